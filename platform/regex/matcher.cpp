#include "matcher.h"

#include <algorithm>
#include <cstring>
#include <string>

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

// What one search holds at once, against the ceiling of its budget.
struct MemoryCeiling {
    std::size_t limit = kMemoryCeiling;
    std::size_t stackLimit = kStackCeiling;
    std::size_t stack = 0;
    std::size_t memo = 0;
    std::size_t memoLog = 0;
    std::size_t scans = 0;

    void check() const {
        if (memo + memoLog + scans > limit) exceeded(limit, "memory");
        if (stack > stackLimit) exceeded(stackLimit, "backtracking stack");
    }

    [[noreturn]] static void exceeded(std::size_t bytes, const char* what) {
        throw BudgetExceeded("the search needs more than " + std::to_string(bytes >> 20) +
                             " MiB of " + what);
    }
};

// Moves `pos` (inside valid `text`) past its code point when `set` holds that code point.
inline bool takeSetMember(const CharSet& set, std::string_view text, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        if (!set.containsAsciiByte(b)) return false;
        ++pos;
        return true;
    }
    if (!set.hasNonAscii()) return false;
    std::size_t next = pos;
    if (!set.contains(utf8::decode(text, next))) return false;
    pos = next;
    return true;
}

// Working memory above this is given back when an operation ends.
constexpr std::size_t kRetainedBytes = std::size_t{1} << 20;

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
    std::size_t bytes() const { return frames_.capacity() * sizeof(Frame); }
    void release() {
        std::vector<Frame>().swap(frames_);
        size_ = 0;
    }
    void watch(MemoryCeiling* ceiling) { ceiling_ = ceiling; }

  private:
    static bool isBranch(const Frame& f) {
        return f.kind == Frame::Branch || f.kind == Frame::StarBranch;
    }
    // Doubles, but stops short of the ceiling rather than overshooting it.
    void grow() {
        std::size_t frames = std::max<std::size_t>(64, frames_.size() * 2);
        if (ceiling_) {
            frames = std::min(frames, ceiling_->stackLimit / sizeof(Frame));
            ceiling_->stack = std::max(frames, frames_.size() + 1) * sizeof(Frame);
            ceiling_->check();
        }
        frames_.reserve(frames);
        frames_.resize(frames);
    }

    std::vector<Frame> frames_;
    std::size_t size_ = 0;
    MemoryCeiling* ceiling_ = nullptr;
};

// The memo's bits, allocated in chunks as the search first touches them, so that its memory
// follows the states actually visited rather than the line's length times the pattern's.
class MemoBits {
  public:
    static constexpr std::size_t kChunkWords = 1024;
    static constexpr std::size_t kChunkBits = kChunkWords * 64;

    std::uint64_t& word(std::size_t bit) {
        const std::size_t chunk = bit / kChunkBits;
        if (chunk >= directory_.size() || !directory_[chunk]) allocate(chunk);
        return directory_[chunk][(bit % kChunkBits) / 64];
    }

    void clearBit(std::size_t bit) {
        const std::size_t chunk = bit / kChunkBits;
        if (chunk < directory_.size() && directory_[chunk]) {
            directory_[chunk][(bit % kChunkBits) / 64] &= ~(std::uint64_t{1} << (bit & 63));
        }
    }

    // Zeroes the words `first` to `last`, both included, where they are allocated.
    void clearWords(std::size_t first, std::size_t last) {
        for (std::size_t chunk = first / kChunkWords;
             chunk <= last / kChunkWords && chunk < directory_.size(); ++chunk) {
            if (!directory_[chunk]) continue;
            const std::size_t from = std::max(first, chunk * kChunkWords) - chunk * kChunkWords;
            const std::size_t to =
                std::min(last, chunk * kChunkWords + kChunkWords - 1) - chunk * kChunkWords;
            std::fill(directory_[chunk].get() + from, directory_[chunk].get() + to + 1, 0);
        }
    }

    std::size_t bytes() const {
        return chunks_ * kChunkWords * sizeof(std::uint64_t) +
               directory_.capacity() * sizeof(directory_[0]);
    }
    std::size_t heldBytes() const {
        return bytes() + spare_.size() * kChunkWords * sizeof(std::uint64_t);
    }

    // Takes every chunk out of the memo and keeps it for the next allocations, so that the
    // searches of one operation neither fault fresh pages in nor add up their memory. Every
    // bit must be zero.
    void recycle() {
        for (std::size_t chunk : used_) spare_.push_back(std::move(directory_[chunk]));
        used_.clear();
        chunks_ = 0;
    }
    void release() {
        std::vector<std::unique_ptr<std::uint64_t[]>>().swap(directory_);
        std::vector<std::unique_ptr<std::uint64_t[]>>().swap(spare_);
        std::vector<std::size_t>().swap(used_);
        chunks_ = 0;
    }
    void watch(MemoryCeiling* ceiling) { ceiling_ = ceiling; }

  private:
    void allocate(std::size_t chunk) {
        if (chunk >= directory_.size()) {
            charge(chunks_ * kChunkWords * sizeof(std::uint64_t) +
                   std::max(chunk + 1, directory_.capacity()) * sizeof(directory_[0]));
            directory_.resize(chunk + 1);
        }
        charge(bytes() + kChunkWords * sizeof(std::uint64_t));
        if (spare_.empty()) {
            directory_[chunk] = std::make_unique<std::uint64_t[]>(kChunkWords);
        } else {
            directory_[chunk] = std::move(spare_.back());
            spare_.pop_back();
        }
        used_.push_back(chunk);
        ++chunks_;
    }

    void charge(std::size_t bytes) const {
        if (!ceiling_) return;
        ceiling_->memo = bytes;
        ceiling_->check();
    }

    std::vector<std::unique_ptr<std::uint64_t[]>> directory_;
    std::vector<std::unique_ptr<std::uint64_t[]>> spare_;  // zeroed, out of the directory
    std::vector<std::size_t> used_;                        // chunks in the directory
    std::size_t chunks_ = 0;
    MemoryCeiling* ceiling_ = nullptr;
};

// Working memory reused by every search on a thread, so a search allocates nothing once
// the buffers have grown. The memo bits are all zero between searches.
struct Scratch {
    FrameStack stack;
    std::vector<std::size_t> slots;
    std::vector<std::size_t> registers;
    MemoBits memo;
    std::vector<std::size_t> lookMemoLog;  // bits set inside lookaround bodies
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

// A forward pass over the text for one lookbehind: the body's threads alive at the frontier,
// each started at some earlier position, and for every position up to the frontier whether
// some thread reached the body's end there.
struct SearchSession::LookbehindScan {
    std::vector<std::uint64_t> holds;  // one bit per byte offset
    std::size_t frontier = 0;
    std::vector<std::int32_t> threads;  // consuming instructions waiting at the frontier
    std::vector<std::int32_t> next;
    std::vector<std::pair<std::size_t, std::int32_t>> arrivals;  // after strings that end later
    std::vector<std::uint32_t> stamps;  // by instruction from the body's first: last visit
    std::uint32_t generation = 0;
    std::vector<std::int32_t> work;
    bool accepted = false;
};

void SearchSession::spend(std::uint64_t work, const char* what) {
    if (stepsLeft < 0 || work > static_cast<std::uint64_t>(stepsLeft)) exhausted(what);
    stepsLeft -= static_cast<std::int64_t>(work);
}

void SearchSession::exhausted(const char* what) {
    stepsLeft = -1;
    throw BudgetExceeded(std::string("the ") + what + " needs more than " + std::to_string(steps) +
                         " steps");
}

SearchSession::SearchSession(std::size_t textLength) {
    const WorkBudget budget = workBudget();
    steps = budgetSteps(textLength);
    stepsLeft = static_cast<std::int64_t>(steps);
    memoryLimit = budget.memoryBytes;
    stackLimit = budget.stackBytes;
}

// Gives the thread's working memory back when it has grown large, so that one costly
// operation does not keep it for the rest of the run. The memo bits are all zero here.
SearchSession::~SearchSession() {
    Scratch& scratch = threadScratch();
    if (scratch.memo.heldBytes() > kRetainedBytes) scratch.memo.release();
    if (scratch.lookMemoLog.capacity() * sizeof(std::size_t) > kRetainedBytes) {
        std::vector<std::size_t>().swap(scratch.lookMemoLog);
    }
    if (scratch.stack.bytes() > kRetainedBytes) scratch.stack.release();
}

namespace {

using LookbehindScan = SearchSession::LookbehindScan;

class Matcher {
  public:
    Matcher(const Regex::Program& program, std::string_view text, Scratch& scratch,
            SearchSession& session)
        : prog_(program),
          text_(text),
          n_(text.size()),
          s_(scratch),
          session_(session),
          steps_(session.stepsLeft) {
        ceiling_.limit = session.memoryLimit;
        ceiling_.stackLimit = session.stackLimit;
        ceiling_.stack = s_.stack.bytes();
        ceiling_.memo = s_.memo.bytes();
        ceiling_.memoLog = s_.lookMemoLog.capacity() * sizeof(std::size_t);
        ceiling_.scans = session.scanBytes;
        s_.stack.watch(&ceiling_);
        s_.memo.watch(&ceiling_);
    }

    // Zeroes what the search marked. A large memo keeps its chunks aside for the next search
    // of the same operation, which would otherwise fault the same pages in again; the session
    // gives large buffers back when the operation ends.
    ~Matcher() {
        s_.stack.watch(nullptr);
        s_.memo.watch(nullptr);
        clearMainMemo();
        clearLookMemo(0);
        if (s_.memo.bytes() > kRetainedBytes) s_.memo.recycle();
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
    SearchSession& session_;
    std::int64_t& steps_;
    MemoryCeiling ceiling_;
    bool prepared_ = false;
    std::size_t matchEnd_ = 0;
    // The main memo's marks: the first few one by one, and the positions they span. Clearing
    // the span costs in proportion to the pattern's memo states, so once the marks are too many
    // to clear one by one, the words of the span are charged as it grows.
    static constexpr std::size_t kMarkLog = 64;
    std::size_t markLog_[kMarkLog];
    std::size_t marks_ = 0;
    std::size_t dirtyLow_ = npos;
    std::size_t dirtyHigh_ = 0;
    std::size_t chargedWords_ = 0;

    // Sets the working memory up for the first start position that passes the quick checks,
    // so that a search refused by them costs nothing more.
    // The loop registers keep what an earlier search left in them: a register is read only by
    // the loop whose iteration set it, and by what lies inside that iteration.
    void prepare() {
        const std::size_t slots = (prog_.groupCount + 1) * 2;
        spend(1 + slots / 16);
        s_.stack.clear();
        s_.slots.assign(slots, npos);
        const auto registers = static_cast<std::size_t>(prog_.registerCount);
        if (s_.registers.size() < registers) s_.registers.resize(registers, npos);
        prepared_ = true;
    }

    [[noreturn]] void outOfSteps() const { session_.exhausted("search"); }

    void spend(std::size_t steps) {
        steps_ -= static_cast<std::int64_t>(steps);
        if (steps_ < 0) outOfSteps();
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

    void fill(Match& m) {
        spend(1 + prog_.groupCount / 8);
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
        std::uint64_t& word = s_.memo.word(bit);
        std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (word & mask) return true;
        word |= mask;
        if (prog_.memoInLook[memo]) {
            if (s_.lookMemoLog.size() == s_.lookMemoLog.capacity()) growLookMemoLog();
            s_.lookMemoLog.push_back(bit);
        } else {
            if (marks_ < kMarkLog) markLog_[marks_] = bit;
            if (++marks_ > kMarkLog) marks_ = kMarkLog + 1;
            markedMain(pos, pos);
        }
        return false;
    }

    // Main memo marks were set at the positions `low` to `high`.
    void markedMain(std::size_t low, std::size_t high) {
        dirtyLow_ = std::min(dirtyLow_, low);
        dirtyHigh_ = std::max(dirtyHigh_, high);
        if (marks_ <= kMarkLog) return;
        const std::size_t words = dirtyWords();
        if (words < chargedWords_ + 16) return;
        const std::size_t blocks = (words - chargedWords_) / 16;
        spend(blocks);
        chargedWords_ += blocks * 16;
    }

    std::size_t firstDirtyWord() const {
        return dirtyLow_ * static_cast<std::size_t>(prog_.memoCount) / 64;
    }
    std::size_t lastDirtyWord() const {
        return ((dirtyHigh_ + 1) * static_cast<std::size_t>(prog_.memoCount) - 1) / 64;
    }
    std::size_t dirtyWords() const { return lastDirtyWord() - firstDirtyWord() + 1; }

    void growLookMemoLog() {
        const std::size_t entries = std::max<std::size_t>(64, s_.lookMemoLog.capacity() * 2);
        ceiling_.memoLog = entries * sizeof(std::size_t);
        ceiling_.check();
        s_.lookMemoLog.reserve(entries);
    }

    // How many of the innermost enclosing loops that can match the empty text began their
    // current iteration at `pos` (their starts only grow inwards, so these are a suffix).
    int loopsBegunAt(const Inst& split, std::size_t pos) {
        const auto& registers = prog_.loopChains[static_cast<std::size_t>(split.loops)];
        int count = 0;
        for (auto r = registers.rbegin(); r != registers.rend(); ++r, ++count) {
            if (s_.registers[static_cast<std::size_t>(*r)] != pos) break;
        }
        steps_ -= count;
        return count;
    }

    // The span's words were charged as they were marked (see markedMain).
    void clearMainMemo() {
        if (dirtyLow_ == npos) return;
        if (marks_ <= kMarkLog) {
            for (std::size_t i = 0; i < marks_; ++i) s_.memo.clearBit(markLog_[i]);
        } else {
            s_.memo.clearWords(firstDirtyWord(), lastDirtyWord());
        }
        marks_ = 0;
        chargedWords_ = 0;
        dirtyLow_ = npos;
        dirtyHigh_ = 0;
    }

    void clearLookMemo(std::size_t logStart) {
        for (std::size_t i = logStart; i < s_.lookMemoLog.size(); ++i) {
            s_.memo.clearBit(s_.lookMemoLog[i]);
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

    // Compares in blocks, charging a step for every 64 bytes compared (about the time of one
    // instruction), so that a long comparison costs in proportion to its length.
    bool sameBytes(const char* a, const char* b, std::size_t length) {
        constexpr std::size_t kBlock = 256;
        for (std::size_t done = 0; done < length; done += kBlock) {
            const std::size_t block = std::min(kBlock, length - done);
            spend(block / 64);
            if (std::memcmp(a + done, b + done, block) != 0) return false;
        }
        return true;
    }

    bool matchBackRef(const Inst& inst, std::size_t& pos) {
        std::size_t begin = s_.slots[2 * static_cast<std::size_t>(inst.x)];
        std::size_t end = s_.slots[2 * static_cast<std::size_t>(inst.x) + 1];
        if (begin == npos || end == npos || end < begin) return false;
        std::size_t length = end - begin;
        if (inst.y == 0) {
            if (n_ - pos < length || !sameBytes(text_.data() + pos, text_.data() + begin, length)) {
                return false;
            }
            pos += length;
            return true;
        }
        return matchBackRefFolded(begin, end, pos);
    }

    // Under (?i): code point by code point, each a step; equal bytes need no folding.
    bool matchBackRefFolded(std::size_t begin, std::size_t end, std::size_t& pos) {
        std::size_t p = pos;
        std::size_t q = begin;
        std::size_t compared = 0;
        bool same = true;
        for (; q < end; ++compared) {
            if (p >= n_) {
                same = false;
                break;
            }
            const unsigned char x = byteAt(p);
            if (x == byteAt(q)) {
                const std::size_t length = utf8::sequenceLength(x);
                if (length == 1 || std::memcmp(text_.data() + p, text_.data() + q, length) == 0) {
                    p += length;
                    q += length;
                    continue;
                }
            }
            if (charset::fold(utf8::decode(text_, p)) != charset::fold(utf8::decode(text_, q))) {
                same = false;
                break;
            }
        }
        spend(compared);
        if (!same) return false;
        pos = p;
        return true;
    }

    bool matchSet(const CharSet& set, std::size_t& pos) const {
        return pos < n_ && takeSetMember(set, text_, pos);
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

    bool matchString(const std::string& s, std::size_t& pos) {
        if (n_ - pos < s.size() || text_[pos] != s[0] ||
            !sameBytes(text_.data() + pos, s.data(), s.size()))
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
    // exactly. The starts are tried from the nearest, within the body's width bounds; when the
    // branches are listed, within each branch's own bounds, a branch only after the one before
    // it failed at all its starts. Every run must end at `pos`, so a state that failed in one
    // run fails in the others, and the memo serves them all.
    bool lookBehind(const LookInfo& look, std::size_t pos) {
        if (look.branches.empty()) {
            return lookBehindFrom(look.body, look.minWidth, look.maxWidth, pos);
        }
        for (const LookBranch& branch : look.branches) {
            if (lookBehindFrom(branch.start, branch.minWidth, branch.maxWidth, pos)) return true;
        }
        return false;
    }

    // Runs the code at `pc` (the body or one of its branches) up to the body's end at `pos`,
    // from the starts `minWidth` to `maxWidth` code points back, the nearest first. The walk to
    // the nearest start is charged, as it is taken again for every branch.
    bool lookBehindFrom(std::int32_t pc, int minWidth, int maxWidth, std::size_t pos) {
        std::size_t start = pos;
        int distance = 0;
        for (; distance < minWidth; ++distance) {
            if (start == 0) break;
            start = previousBoundary(start);
        }
        spend(static_cast<std::size_t>(distance));
        if (distance < minWidth) return false;
        for (;;) {
            if (run(pc, start, pos)) return true;
            if (start == 0 || (maxWidth != kUnbounded && distance >= maxWidth)) return false;
            start = previousBoundary(start);
            ++distance;
        }
    }

    // Whether the lookbehind's body matches some stretch of the text that ends at `pos`: its
    // forward pass, shared by every search of the session, is taken on as far as `pos`.
    bool lookbehindHolds(std::int32_t index, const LookInfo& look, std::size_t pos) {
        LookbehindScan& scan = lookbehindScan(index, look);
        while (scan.frontier < pos) scanNextPosition(scan, look);
        return (scan.holds[pos >> 6] >> (pos & 63)) & 1u;
    }

    LookbehindScan& lookbehindScan(std::int32_t index, const LookInfo& look) {
        auto& scans = session_.lookbehinds;
        if (scans.size() < prog_.looks.size()) {
            spend(prog_.looks.size() / 16);
            scans.resize(prog_.looks.size());
        }
        auto& scan = scans[static_cast<std::size_t>(index)];
        if (scan) return *scan;
        const auto bodySize = static_cast<std::size_t>(look.next - look.body);
        const std::size_t bytes = (n_ / 64 + 1) * sizeof(std::uint64_t) +
                                  bodySize * 4 * sizeof(std::int32_t) + sizeof(LookbehindScan);
        ceiling_.scans += bytes;
        session_.scanBytes += bytes;
        ceiling_.check();
        scan = std::make_unique<LookbehindScan>();
        scan->holds.assign(n_ / 64 + 1, 0);
        scan->stamps.assign(bodySize, 0);
        beginPosition(*scan);
        addThread(*scan, look, look.body, 0, scan->threads);
        endPosition(*scan, 0);
        return *scan;
    }

    void beginPosition(LookbehindScan& scan) {
        if (++scan.generation == 0) {
            std::fill(scan.stamps.begin(), scan.stamps.end(), 0);
            scan.generation = 1;
        }
        scan.accepted = false;
    }

    void endPosition(LookbehindScan& scan, std::size_t pos) {
        if (scan.accepted) scan.holds[pos >> 6] |= std::uint64_t{1} << (pos & 63);
        scan.frontier = pos;
    }

    // Moves the frontier one code point on: every waiting thread that can take the code point
    // goes on, the strings that end here deliver theirs, and a new thread starts.
    void scanNextPosition(LookbehindScan& scan, const LookInfo& look) {
        const std::size_t here = scan.frontier;
        const std::size_t next = here + utf8::sequenceLength(byteAt(here));
        beginPosition(scan);
        scan.next.clear();
        spend(scan.threads.size() + scan.arrivals.size() + 1);
        for (const std::int32_t pc : scan.threads) advanceThread(scan, look, pc, here, next);
        for (std::size_t i = 0; i < scan.arrivals.size();) {
            if (scan.arrivals[i].first != next) {
                ++i;
                continue;
            }
            const std::int32_t pc = scan.arrivals[i].second;
            scan.arrivals[i] = scan.arrivals.back();
            scan.arrivals.pop_back();
            addThread(scan, look, pc, next, scan.next);
        }
        addThread(scan, look, look.body, next, scan.next);
        scan.threads.swap(scan.next);
        endPosition(scan, next);
    }

    void advanceThread(LookbehindScan& scan, const LookInfo& look, std::int32_t pc,
                       std::size_t here, std::size_t next) {
        const Inst& inst = prog_.insts[static_cast<std::size_t>(pc)];
        std::size_t pos = here;
        if (inst.op == Op::Star) {
            if (consumeOne(prog_.insts[static_cast<std::size_t>(pc) + 1], pos)) {
                addThread(scan, look, pc, next, scan.next);
            }
            return;
        }
        if (inst.op == Op::Str) {
            if (!matchString(prog_.strings[static_cast<std::size_t>(inst.x)], pos)) return;
            if (pos == next) {
                addThread(scan, look, pc + 1, next, scan.next);
            } else {
                scan.arrivals.emplace_back(pos, pc + 1);
            }
            return;
        }
        if (consumeOne(inst, pos)) addThread(scan, look, pc + 1, next, scan.next);
    }

    bool consumeOne(const Inst& inst, std::size_t& pos) const {
        switch (inst.op) {
            case Op::Char:
                return matchChar(static_cast<char32_t>(inst.x), pos);
            case Op::CharFold:
                return matchCharFold(static_cast<char32_t>(inst.x), pos);
            case Op::Set:
                return matchSet(prog_.sets[static_cast<std::size_t>(inst.x)], pos);
            case Op::Any:
            case Op::AnyAll:
                return matchAny(inst.op == Op::AnyAll, pos);
            default:
                return false;
        }
    }

    // Follows the instructions that consume nothing from `start` at `pos`, adding to `threads`
    // those that wait for a code point, and noting when the body's end is reached.
    void addThread(LookbehindScan& scan, const LookInfo& look, std::int32_t start, std::size_t pos,
                   std::vector<std::int32_t>& threads) {
        scan.work.push_back(start);
        while (!scan.work.empty()) {
            const std::int32_t pc = scan.work.back();
            scan.work.pop_back();
            std::uint32_t& stamp = scan.stamps[static_cast<std::size_t>(pc - look.body)];
            if (stamp == scan.generation) continue;
            stamp = scan.generation;
            spend(1);
            const Inst& inst = prog_.insts[static_cast<std::size_t>(pc)];
            switch (inst.op) {
                case Op::Jmp:
                    scan.work.push_back(inst.x);
                    break;
                case Op::Split:
                    scan.work.push_back(inst.y);
                    scan.work.push_back(inst.x);
                    break;
                case Op::Check:
                    scan.work.push_back(inst.y);
                    scan.work.push_back(pc + 1);
                    break;
                case Op::Save:
                case Op::Mark:
                    scan.work.push_back(pc + 1);
                    break;
                case Op::Assert:
                    if (assertionHolds(inst.assertion, pos)) scan.work.push_back(pc + 1);
                    break;
                case Op::Look:
                    if (nestedLookHolds(inst.x, pos)) {
                        scan.work.push_back(prog_.looks[static_cast<std::size_t>(inst.x)].next);
                    }
                    break;
                case Op::LookEnd:
                    scan.accepted = true;
                    break;
                case Op::Star:
                    threads.push_back(pc);
                    scan.work.push_back(inst.y);
                    break;
                default:
                    threads.push_back(pc);
                    break;
            }
        }
    }

    // A lookaround inside a forward-scanned body: only its answer counts, so whatever its body
    // set is undone at once.
    bool nestedLookHolds(std::int32_t index, std::size_t pos) {
        const std::size_t base = s_.stack.size();
        const bool holds = lookAround(index, pos);
        unwindTo(base);
        return holds;
    }

    // Runs a lookaround body on its own part of the stack. A positive assertion keeps the
    // groups its body set (their restore frames stay for later backtracking) but none of
    // the body's alternatives; a negative one keeps nothing.
    bool lookAround(std::int32_t index, std::size_t pos) {
        const LookInfo& look = prog_.looks[static_cast<std::size_t>(index)];
        if (look.forwardScan) return lookbehindHolds(index, look, pos) != look.negated;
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

    void dropBranchesAbove(std::size_t base) {
        spend((s_.stack.size() - base) / 8);
        s_.stack.dropBranchesAbove(base);
    }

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
            if (--steps_ < 0) outOfSteps();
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
                    if (inst.memo >= 0 && visited(inst.memo + loopsBegunAt(inst, pos), pos)) {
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
                case Op::Look:
                    ok = lookAround(inst.x, pos);
                    pc = prog_.looks[static_cast<std::size_t>(inst.x)].next;
                    break;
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
        const std::size_t start = pos;
        if (memo < 0) {
            while (matchOne(pos)) continue;
            spend(pos - start);
            return pos;
        }
        std::size_t last = npos;
        if (star.loops != 0 || prog_.memoInLook[static_cast<std::size_t>(memo)]) {
            while (!visited(memo + loopsBegunAt(star, pos), pos)) {
                last = pos;
                if (!matchOne(pos)) break;
            }
            spend(pos - start);
            return last;
        }
        // The common case, marked here without the bookkeeping of visited().
        const std::size_t first = pos;
        const auto count = static_cast<std::size_t>(prog_.memoCount);
        for (;;) {
            std::size_t bit = pos * count + static_cast<std::size_t>(memo);
            std::uint64_t& word = s_.memo.word(bit);
            std::uint64_t mask = std::uint64_t{1} << (bit & 63);
            if (word & mask) break;
            word |= mask;
            last = pos;
            if (!matchOne(pos)) break;
        }
        if (last != npos) {
            marks_ = kMarkLog + 1;  // a run of marks: cleared as a span
            markedMain(first, last);
        }
        spend(pos - start);
        return last;
    }

    // Moves `exit` down (one code point at a time, not below `low`) to the nearest position
    // where what follows the loop can begin; false when there is none.
    bool nextExit(const Inst& star, std::size_t& exit, std::size_t low) {
        const StarLoop& loop = prog_.stars[static_cast<std::size_t>(star.x)];
        if (!loop.exitKnown) return true;
        const std::size_t from = exit;
        for (;;) {
            if (exit < n_ && loop.exitBytes[byteAt(exit)]) break;
            if (exit <= low) {
                spend(from - exit);
                return false;
            }
            exit = previousBoundary(exit);
        }
        spend(from - exit);
        return true;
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
    bool consume(std::size_t& pos) const { return takeSetMember(set_, text_, pos); }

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

bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m,
               SearchSession& session) {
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
    Matcher matcher(program, text, threadScratch(), session);
    return matcher.search(from, m);
}

bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m) {
    SearchSession session(text.size());
    return runSearch(program, text, from, m, session);
}

}  // namespace rx
