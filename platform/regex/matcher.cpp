#include "matcher.h"

#include <algorithm>
#include <cstring>

#include "utf8.h"

namespace rx {

namespace {

// A Branch resumes at instruction `index` at position `value`. A StarBranch stands for the
// exits still to try of the greedy one-code-point loop at instruction `index`: at `value`,
// then one code point back at a time down to `low`.
struct Frame {
    enum Kind : std::uint8_t { Branch, StarBranch, RestoreSlot, RestoreRegister } kind;
    std::int32_t index;  // instruction, slot or register
    std::size_t value;   // position or the value to restore
    std::size_t low = 0;
};

// The backtracking stack: a plain array that only grows, so that a push is a store and a
// compare on the hot path.
class FrameStack {
  public:
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    const Frame& back() const { return frames_[size_ - 1]; }
    void pop_back() { --size_; }
    void push_back(const Frame& f) {
        if (size_ == frames_.size()) grow();
        frames_[size_++] = f;
    }
    // Removes the branch frames above `base`, keeping the order of the others.
    void dropBranchesAbove(std::size_t base) {
        std::size_t kept = base;
        for (std::size_t i = base; i < size_; ++i) {
            if (!isBranch(frames_[i])) frames_[kept++] = frames_[i];
        }
        size_ = kept;
    }

  private:
    static bool isBranch(const Frame& f) {
        return f.kind == Frame::Branch || f.kind == Frame::StarBranch;
    }
    void grow() { frames_.resize(std::max<std::size_t>(64, frames_.size() * 2)); }

    std::vector<Frame> frames_;
    std::size_t size_ = 0;
};

// Working memory reused by every search on a thread, so a search allocates nothing once
// the buffers have grown. The memo bits are all zero between searches.
struct Scratch {
    FrameStack stack;
    std::vector<std::size_t> slots;
    std::vector<std::size_t> registers;
    std::vector<std::uint64_t> memo;
    std::vector<std::size_t> lookMemoLog;  // bits set inside lookaround bodies
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

class Matcher {
  public:
    Matcher(const Regex::Program& program, std::string_view text, Scratch& scratch)
        : prog_(program), text_(text), n_(text.size()), s_(scratch) {}

    ~Matcher() {
        clearMainMemo();
        clearLookMemo(0);
    }

    bool search(std::size_t from, Match* m) {
        if (prog_.anchored && from > 0) return false;
        for (std::size_t start = from;;) {
            const StartScan& scan = prog_.starts[start == 0 ? 0 : 1];
            if (scan.firstBytesKnown) {
                start = nextCandidate(scan, start);
                if (start >= n_) return false;
            }
            if (!prefixFits(scan, start)) {
                if (prog_.anchored || start >= n_) return false;
                start += utf8::sequenceLength(byteAt(start));
                continue;
            }
            if (!prepared_) prepare();
            s_.slots[0] = start;
            if (run(0, start, npos)) {
                s_.slots[1] = matchEnd_;
                if (m) fill(*m);
                return true;
            }
            if (prog_.anchored || start >= n_) return false;
            start += utf8::sequenceLength(byteAt(start));
        }
    }

  private:
    const Regex::Program& prog_;
    std::string_view text_;
    std::size_t n_;
    Scratch& s_;
    bool prepared_ = false;
    std::size_t matchEnd_ = 0;
    std::size_t dirtyLow_ = npos;
    std::size_t dirtyHigh_ = 0;

    // Sets the working memory up for the first start position that passes the quick checks,
    // so that a search refused by them costs nothing more.
    void prepare() {
        s_.stack.clear();
        s_.slots.assign((prog_.groupCount + 1) * 2, npos);
        s_.registers.assign(static_cast<std::size_t>(prog_.registerCount), npos);
        if (prog_.memoize && prog_.memoCount > 0) {
            std::size_t words = ((n_ + 1) * static_cast<std::size_t>(prog_.memoCount) + 63) / 64;
            if (s_.memo.size() < words) s_.memo.resize(words, 0);
        }
        prepared_ = true;
    }

    unsigned char byteAt(std::size_t pos) const { return static_cast<unsigned char>(text_[pos]); }

    std::size_t nextCandidate(const StartScan& scan, std::size_t start) const {
        if (scan.singleFirstByte >= 0) {
            const void* hit = std::memchr(text_.data() + start, scan.singleFirstByte, n_ - start);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data())
                       : n_;
        }
        while (start < n_ && !scan.firstBytes[byteAt(start)]) ++start;
        return start;
    }

    // Whether the text from `start` on can hold the first code points every match begins with.
    bool prefixFits(const StartScan& scan, std::size_t start) const {
        for (int k = 0; k < scan.prefixLength; ++k) {
            std::size_t pos = start + static_cast<std::size_t>(k);
            if (pos >= n_) return false;
            unsigned char b = byteAt(pos);
            if (b >= 0x80) return scan.prefix[k].nonAscii;
            if (!scan.prefix[k].ascii[b]) return false;
        }
        return true;
    }

    void fill(Match& m) const {
        m.subject_ = text_;
        m.groups_.resize(prog_.groupCount + 1);
        for (std::size_t g = 0; g <= prog_.groupCount; ++g) {
            std::size_t begin = s_.slots[2 * g];
            std::size_t end = s_.slots[2 * g + 1];
            if (begin == npos || end == npos || end < begin) {
                m.groups_[g] = Span{};
            } else {
                m.groups_[g] = Span{begin, end};
            }
        }
    }

    // Memo bits are laid out position-major so that clearing a range of positions is one
    // contiguous run of words.
    bool visited(int memo, std::size_t pos) {
        std::size_t bit =
            pos * static_cast<std::size_t>(prog_.memoCount) + static_cast<std::size_t>(memo);
        std::uint64_t& word = s_.memo[bit >> 6];
        std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (word & mask) return true;
        word |= mask;
        if (prog_.memoInLook[memo]) {
            s_.lookMemoLog.push_back(bit);
        } else {
            dirtyLow_ = std::min(dirtyLow_, pos);
            dirtyHigh_ = std::max(dirtyHigh_, pos);
        }
        return false;
    }

    // How many of the innermost enclosing loops that can match the empty text began their
    // current iteration at `pos` (their starts only grow inwards, so these are a suffix).
    int loopsBegunAt(std::int32_t memo, std::size_t pos) const {
        const auto& registers = prog_.memoRegisters[static_cast<std::size_t>(memo)];
        int count = 0;
        for (auto r = registers.rbegin(); r != registers.rend(); ++r, ++count) {
            if (s_.registers[static_cast<std::size_t>(*r)] != pos) break;
        }
        return count;
    }

    void clearMainMemo() {
        if (dirtyLow_ == npos) return;
        auto count = static_cast<std::size_t>(prog_.memoCount);
        std::size_t first = dirtyLow_ * count / 64;
        std::size_t last = ((dirtyHigh_ + 1) * count - 1) / 64;
        std::fill(s_.memo.begin() + static_cast<std::ptrdiff_t>(first),
                  s_.memo.begin() + static_cast<std::ptrdiff_t>(last + 1), 0);
        dirtyLow_ = npos;
    }

    void clearLookMemo(std::size_t logStart) {
        for (std::size_t i = logStart; i < s_.lookMemoLog.size(); ++i) {
            std::size_t bit = s_.lookMemoLog[i];
            s_.memo[bit >> 6] &= ~(std::uint64_t{1} << (bit & 63));
        }
        s_.lookMemoLog.resize(logStart);
    }

    bool isWordBefore(std::size_t pos) const {
        if (pos == 0) return false;
        char32_t c = utf8::decodeBackward(text_, pos);
        return charset::isWord(c);
    }

    bool isWordAfter(std::size_t pos) const {
        if (pos >= n_) return false;
        char32_t c = utf8::decode(text_, pos);
        return charset::isWord(c);
    }

    bool assertionHolds(AssertionKind kind, std::size_t pos) const {
        switch (kind) {
            case AssertionKind::TextStart:
                return pos == 0;
            case AssertionKind::LineStart:
                return pos == 0 || (pos < n_ && text_[pos - 1] == '\n');
            case AssertionKind::TextEnd:
                return pos == n_;
            case AssertionKind::LineEnd:
                return pos == n_ || text_[pos] == '\n';
            case AssertionKind::WordBoundary:
                return isWordBefore(pos) != isWordAfter(pos);
            case AssertionKind::NotWordBoundary:
                return isWordBefore(pos) == isWordAfter(pos);
        }
        return false;
    }

    bool matchBackRef(const Inst& inst, std::size_t& pos) const {
        std::size_t begin = s_.slots[2 * static_cast<std::size_t>(inst.x)];
        std::size_t end = s_.slots[2 * static_cast<std::size_t>(inst.x) + 1];
        if (begin == npos || end == npos || end < begin) return false;
        std::size_t length = end - begin;
        if (inst.y == 0) {
            if (n_ - pos < length ||
                std::memcmp(text_.data() + pos, text_.data() + begin, length) != 0) {
                return false;
            }
            pos += length;
            return true;
        }
        std::size_t p = pos;
        for (std::size_t q = begin; q < end;) {
            if (p >= n_) return false;
            if (charset::fold(utf8::decode(text_, p)) != charset::fold(utf8::decode(text_, q)))
                return false;
        }
        pos = p;
        return true;
    }

    bool matchSet(const CharSet& set, std::size_t& pos) const {
        if (pos >= n_) return false;
        unsigned char b = byteAt(pos);
        if (b < 0x80) {
            if (!set.containsAsciiByte(b)) return false;
            ++pos;
            return true;
        }
        if (!set.hasNonAscii()) return false;
        std::size_t p = pos;
        if (!set.contains(utf8::decode(text_, p))) return false;
        pos = p;
        return true;
    }

    bool matchChar(char32_t want, std::size_t& pos) const {
        if (pos >= n_) return false;
        if (want < 0x80) {
            if (byteAt(pos) != want) return false;
            ++pos;
            return true;
        }
        std::size_t p = pos;
        if (utf8::decode(text_, p) != want) return false;
        pos = p;
        return true;
    }

    bool matchCharFold(char32_t folded, std::size_t& pos) const {
        if (pos >= n_) return false;
        std::size_t p = pos;
        if (charset::fold(utf8::decode(text_, p)) != folded) return false;
        pos = p;
        return true;
    }

    bool matchString(const std::string& s, std::size_t& pos) const {
        if (n_ - pos < s.size() || std::memcmp(text_.data() + pos, s.data(), s.size()) != 0)
            return false;
        pos += s.size();
        return true;
    }

    bool matchAny(bool dotAll, std::size_t& pos) const {
        if (pos >= n_) return false;
        unsigned char b = byteAt(pos);
        if (!dotAll && (b == '\n' || b == '\r')) return false;
        pos += utf8::sequenceLength(b);
        return true;
    }

    std::size_t previousBoundary(std::size_t pos) const {
        do {
            --pos;
        } while (pos > 0 && (byteAt(pos) & 0xC0u) == 0x80u);
        return pos;
    }

    // Lookbehind of any length: the body must match from some earlier position up to `pos`
    // exactly; the starts are tried from the nearest, within the body's width bounds.
    bool lookBehind(const LookInfo& look, std::size_t pos) {
        std::size_t start = pos;
        int distance = 0;
        for (; distance < look.minWidth; ++distance) {
            if (start == 0) return false;
            start = previousBoundary(start);
        }
        for (;;) {
            if (run(look.body, start, pos)) return true;
            if (start == 0 || (look.maxWidth != kUnbounded && distance >= look.maxWidth))
                return false;
            start = previousBoundary(start);
            ++distance;
        }
    }

    // Runs a lookaround body on its own part of the stack. A positive assertion keeps the
    // groups its body set (their restore frames stay for later backtracking) but none of
    // the body's alternatives; a negative one keeps nothing.
    bool lookAround(const LookInfo& look, std::size_t pos) {
        std::size_t base = s_.stack.size();
        std::size_t logStart = s_.lookMemoLog.size();
        bool found = look.behind ? lookBehind(look, pos) : run(look.body, pos, npos);
        // A lookahead body that failed leaves only failed states, which stay failed for
        // every later start; a lookbehind's states depend on where it must end.
        if (found || look.behind) clearLookMemo(logStart);
        if (look.negated) {
            if (found) unwindTo(base);
            return !found;
        }
        if (found) dropBranchesAbove(base);
        return found;
    }

    void unwindTo(std::size_t base) {
        while (s_.stack.size() > base) {
            restore(s_.stack.back());
            s_.stack.pop_back();
        }
    }

    void dropBranchesAbove(std::size_t base) { s_.stack.dropBranchesAbove(base); }

    void restore(const Frame& f) {
        if (f.kind == Frame::RestoreSlot) {
            s_.slots[static_cast<std::size_t>(f.index)] = f.value;
        } else if (f.kind == Frame::RestoreRegister) {
            s_.registers[static_cast<std::size_t>(f.index)] = f.value;
        }
    }

    // Executes from `pc` at `pos` until Match (or, in a lookaround body, LookEnd at
    // `requiredEnd` when that is set) or until every alternative above the current stack
    // height has failed. Recursion happens only into lookaround bodies, so its depth is
    // bounded by the pattern, never by the text.
    bool run(std::int32_t pc, std::size_t pos, std::size_t requiredEnd) {
        const std::size_t base = s_.stack.size();
        const Inst* insts = prog_.insts.data();
        for (;;) {
            const Inst& inst = insts[pc];
            bool ok = true;
            switch (inst.op) {
                case Op::Char:
                    ok = matchChar(static_cast<char32_t>(inst.x), pos);
                    ++pc;
                    break;
                case Op::CharFold:
                    ok = matchCharFold(static_cast<char32_t>(inst.x), pos);
                    ++pc;
                    break;
                case Op::Str:
                    ok = matchString(prog_.strings[static_cast<std::size_t>(inst.x)], pos);
                    ++pc;
                    break;
                case Op::Any:
                case Op::AnyAll:
                    ok = matchAny(inst.op == Op::AnyAll, pos);
                    ++pc;
                    break;
                case Op::Set:
                    ok = matchSet(prog_.sets[static_cast<std::size_t>(inst.x)], pos);
                    ++pc;
                    break;
                case Op::Split:
                    if (inst.memo >= 0 && visited(inst.memo + loopsBegunAt(inst.memo, pos), pos)) {
                        ok = false;
                        break;
                    }
                    s_.stack.push_back({Frame::Branch, inst.y, pos});
                    pc = inst.x;
                    break;
                case Op::Star:
                    ok = runStar(pc, pos);
                    break;
                case Op::Jmp:
                    pc = inst.x;
                    break;
                case Op::Save:
                    s_.stack.push_back(
                        {Frame::RestoreSlot, inst.x, s_.slots[static_cast<std::size_t>(inst.x)]});
                    s_.slots[static_cast<std::size_t>(inst.x)] = pos;
                    ++pc;
                    break;
                case Op::Assert:
                    ok = assertionHolds(inst.assertion, pos);
                    ++pc;
                    break;
                case Op::BackRef:
                    ok = matchBackRef(inst, pos);
                    ++pc;
                    break;
                case Op::Look: {
                    const LookInfo& look = prog_.looks[static_cast<std::size_t>(inst.x)];
                    ok = lookAround(look, pos);
                    pc = look.next;
                    break;
                }
                case Op::LookEnd:
                    if (requiredEnd == npos || pos == requiredEnd) return true;
                    ok = false;
                    break;
                case Op::Mark:
                    s_.stack.push_back({Frame::RestoreRegister, inst.x,
                                        s_.registers[static_cast<std::size_t>(inst.x)]});
                    s_.registers[static_cast<std::size_t>(inst.x)] = pos;
                    ++pc;
                    break;
                case Op::Check:
                    pc = s_.registers[static_cast<std::size_t>(inst.x)] == pos ? inst.y : pc + 1;
                    break;
                case Op::Match:
                    matchEnd_ = pos;
                    return true;
            }
            if (ok) continue;
            if (!backtrack(base, pc, pos)) return false;
        }
    }

    // The loop split of a greedy one-code-point loop, run at once over every iteration: each
    // position the loop reaches goes through the split's memo as it would one frame at a time,
    // and the exits are then tried from the furthest position back, skipping those where
    // what follows the loop cannot begin.
    bool runStar(std::int32_t& pc, std::size_t& pos) {
        const Inst& star = prog_.insts[static_cast<std::size_t>(pc)];
        const std::size_t low = pos;
        std::size_t last = advanceStar(star, prog_.insts[static_cast<std::size_t>(pc) + 1], pos);
        if (last == npos || !nextExit(star, last, low)) return false;
        if (last > low) s_.stack.push_back({Frame::StarBranch, pc, previousBoundary(last), low});
        pc = star.y;
        pos = last;
        return true;
    }

    // Consumes the loop's code points from `pos` on; returns the furthest position the loop's
    // split was entered at, or npos when its memo refused the first one.
    std::size_t advanceStar(const Inst& star, const Inst& body, std::size_t pos) {
        switch (body.op) {
            case Op::Char: {
                const auto c = static_cast<char32_t>(body.x);
                return advanceStarWith(star, pos, [&](std::size_t& p) { return matchChar(c, p); });
            }
            case Op::Set: {
                const CharSet& set = prog_.sets[static_cast<std::size_t>(body.x)];
                return advanceStarWith(star, pos, [&](std::size_t& p) { return matchSet(set, p); });
            }
            default: {
                const bool dotAll = body.op == Op::AnyAll;
                return advanceStarWith(star, pos,
                                       [&](std::size_t& p) { return matchAny(dotAll, p); });
            }
        }
    }

    template <typename MatchOne>
    std::size_t advanceStarWith(const Inst& star, std::size_t pos, MatchOne matchOne) {
        const std::int32_t memo = star.memo;
        if (memo < 0) {
            while (matchOne(pos)) continue;
            return pos;
        }
        std::size_t last = npos;
        if (!prog_.memoRegisters[static_cast<std::size_t>(memo)].empty() ||
            prog_.memoInLook[static_cast<std::size_t>(memo)]) {
            while (!visited(memo + loopsBegunAt(memo, pos), pos)) {
                last = pos;
                if (!matchOne(pos)) break;
            }
            return last;
        }
        // The common case, marked here without the bookkeeping of visited().
        const std::size_t first = pos;
        const auto count = static_cast<std::size_t>(prog_.memoCount);
        for (;;) {
            std::size_t bit = pos * count + static_cast<std::size_t>(memo);
            std::uint64_t& word = s_.memo[bit >> 6];
            std::uint64_t mask = std::uint64_t{1} << (bit & 63);
            if (word & mask) break;
            word |= mask;
            last = pos;
            if (!matchOne(pos)) break;
        }
        if (last != npos) {
            dirtyLow_ = std::min(dirtyLow_, first);
            dirtyHigh_ = std::max(dirtyHigh_, last);
        }
        return last;
    }

    // Moves `exit` down (one code point at a time, not below `low`) to the nearest position
    // where what follows the loop can begin; false when there is none.
    bool nextExit(const Inst& star, std::size_t& exit, std::size_t low) const {
        const StarLoop& loop = prog_.stars[static_cast<std::size_t>(star.x)];
        if (!loop.exitKnown) return true;
        for (;;) {
            if (exit < n_ && loop.exitBytes[byteAt(exit)]) return true;
            if (exit <= low) return false;
            exit = previousBoundary(exit);
        }
    }

    // The next exit of a loop's frame: false when none of its exits is left.
    bool resumeStar(const Frame& f, std::int32_t& pc, std::size_t& pos) {
        const Inst& star = prog_.insts[static_cast<std::size_t>(f.index)];
        std::size_t exit = f.value;
        if (!nextExit(star, exit, f.low)) return false;
        if (exit > f.low) {
            s_.stack.push_back({Frame::StarBranch, f.index, previousBoundary(exit), f.low});
        }
        pc = star.y;
        pos = exit;
        return true;
    }

    // Pops to the most recent alternative above `base`, undoing group and register changes.
    bool backtrack(std::size_t base, std::int32_t& pc, std::size_t& pos) {
        while (s_.stack.size() > base) {
            Frame f = s_.stack.back();
            s_.stack.pop_back();
            if (f.kind == Frame::Branch) {
                pc = f.index;
                pos = f.value;
                return true;
            }
            if (f.kind == Frame::StarBranch && resumeStar(f, pc, pos)) return true;
            restore(f);
        }
        return false;
    }
};

// The runs of one set's code points in valid text: the matches of "[set]+".
class SetRuns {
  public:
    SetRuns(const CharSet& set, std::string_view text) : set_(set), text_(text) {}

    // The leftmost run that starts at or after `from`, taken whole; false when there is none.
    bool next(std::size_t from, std::size_t& begin, std::size_t& end) const {
        begin = from;
        end = from;
        while (begin < text_.size() && !consume(end)) {
            begin += utf8::sequenceLength(static_cast<unsigned char>(text_[begin]));
            end = begin;
        }
        if (begin >= text_.size()) return false;
        while (end < text_.size() && consume(end)) continue;
        return true;
    }

  private:
    bool consume(std::size_t& pos) const {
        auto b = static_cast<unsigned char>(text_[pos]);
        if (b < 0x80) {
            if (!set_.containsAsciiByte(b)) return false;
            ++pos;
            return true;
        }
        std::size_t next = pos;
        if (!set_.hasNonAscii() || !set_.contains(utf8::decode(text_, next))) return false;
        pos = next;
        return true;
    }

    const CharSet& set_;
    std::string_view text_;
};

}  // namespace

bool splitSetRun(const Regex::Program& program, std::string_view text,
                 std::vector<std::string_view>& pieces) {
    if (program.setRun < 0) return false;
    const SetRuns runs(program.sets[static_cast<std::size_t>(program.setRun)], text);
    pieces.clear();
    if (text.empty()) return true;
    std::size_t last = 0;
    for (std::size_t begin = 0, end = 0; runs.next(last, begin, end); last = end) {
        pieces.push_back(text.substr(last, begin - last));
    }
    pieces.push_back(text.substr(last));
    return true;
}

bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m) {
    if (from > text.size()) return false;
    if (program.setRun >= 0) {
        const SetRuns runs(program.sets[static_cast<std::size_t>(program.setRun)], text);
        std::size_t begin = 0;
        std::size_t end = 0;
        if (!runs.next(from, begin, end)) return false;
        if (m) {
            m->subject_ = text;
            m->groups_.assign(program.groupCount + 1, Span{});
            m->groups_[0] = Span{begin, end};
        }
        return true;
    }
    Matcher matcher(program, text, threadScratch());
    return matcher.search(from, m);
}

}  // namespace rx
