#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "parser.h"
#include "program.h"
#include "utf8.h"

namespace rx {

namespace {

struct Width {
    int min = 0;
    int max = 0;  // kUnbounded when unbounded
};

int addWidths(int a, int b) {
    if (a == kUnbounded || b == kUnbounded) return kUnbounded;
    return std::min(a + b, 1 << 30);
}

int scaleWidth(int w, int times) {
    if (w == kUnbounded || times == kUnbounded) return times == 0 ? 0 : (w == 0 ? 0 : kUnbounded);
    return std::min<long long>(static_cast<long long>(w) * times, 1 << 30);
}

// The widths of the nodes met so far: a node inside a repetition is emitted once per copy, and
// its width must not be walked again each time.
using WidthCache = std::unordered_map<const Node*, Width>;

Width widthOf(const Node& node, WidthCache& cache);

Width computeWidth(const Node& node, WidthCache& cache) {
    switch (node.kind) {
        case NodeKind::Char:
        case NodeKind::Any:
        case NodeKind::Set:
            return {1, 1};
        case NodeKind::Concat: {
            Width w;
            for (const auto& child : node.children) {
                Width c = widthOf(*child, cache);
                w.min = addWidths(w.min, c.min);
                w.max = addWidths(w.max, c.max);
            }
            return w;
        }
        case NodeKind::Alternation: {
            Width w = widthOf(*node.children.front(), cache);
            for (auto child = node.children.begin() + 1; child != node.children.end(); ++child) {
                Width c = widthOf(**child, cache);
                w.min = std::min(w.min, c.min);
                w.max = (w.max == kUnbounded || c.max == kUnbounded) ? kUnbounded
                                                                     : std::max(w.max, c.max);
            }
            return w;
        }
        case NodeKind::Group:
            return widthOf(*node.children.front(), cache);
        case NodeKind::Repeat: {
            Width c = widthOf(*node.children.front(), cache);
            return {scaleWidth(c.min, node.min), scaleWidth(c.max, node.max)};
        }
        case NodeKind::BackRef:
            return {0, kUnbounded};
        case NodeKind::Empty:
        case NodeKind::Assertion:
        case NodeKind::Look:
            return {0, 0};
    }
    return {0, kUnbounded};
}

Width widthOf(const Node& node, WidthCache& cache) {
    if (node.kind == NodeKind::Char || node.kind == NodeKind::Any || node.kind == NodeKind::Set)
        return {1, 1};
    if (auto known = cache.find(&node); known != cache.end()) return known->second;
    const Width w = computeWidth(node, cache);
    cache.emplace(&node, w);
    return w;
}

// The longest literal that every match of a node contains; `exact` when the node always
// matches exactly `text`.
struct Literal {
    bool exact = false;
    std::string text;
    std::string best;
};

Literal requiredLiteralOf(const Node& node) {
    Literal result;
    switch (node.kind) {
        case NodeKind::Char:
            if (!node.folded) {
                result.exact = true;
                utf8::append(result.text, node.ch);
                result.best = result.text;
            }
            return result;
        case NodeKind::Empty:
        case NodeKind::Assertion:
        case NodeKind::Look:
            result.exact = true;
            return result;
        case NodeKind::Group:
            return requiredLiteralOf(*node.children.front());
        case NodeKind::Repeat: {
            if (node.min < 1) return result;
            Literal child = requiredLiteralOf(*node.children.front());
            if (node.min == 1 && node.max == 1) return child;
            result.best = child.best;
            return result;
        }
        case NodeKind::Concat: {
            result.exact = true;
            std::string run;
            for (const auto& child : node.children) {
                Literal c = requiredLiteralOf(*child);
                if (c.exact) {
                    run += c.text;
                    result.text += c.text;
                    continue;
                }
                result.exact = false;
                if (run.size() > result.best.size()) result.best = run;
                if (c.best.size() > result.best.size()) result.best = c.best;
                run.clear();
            }
            if (run.size() > result.best.size()) result.best = run;
            return result;
        }
        default:
            return result;
    }
}

// The set of a program that is exactly "[set]+": the set, then a greedy loop over it.
int setRunOf(const Regex::Program& program) {
    const auto& insts = program.insts;
    bool run = insts.size() == 4 && insts[0].op == Op::Set && insts[1].op == Op::Star &&
               insts[1].y == 3 && insts[2].op == Op::Set && insts[2].x == insts[0].x &&
               insts[3].op == Op::Match;
    return run ? insts[0].x : -1;
}

bool startsAnchored(const Node& node) {
    switch (node.kind) {
        case NodeKind::Assertion:
            return node.assertion == AssertionKind::TextStart;
        case NodeKind::Concat:
            return !node.children.empty() && startsAnchored(*node.children.front());
        case NodeKind::Group:
            return startsAnchored(*node.children.front());
        case NodeKind::Alternation:
            return std::all_of(node.children.begin(), node.children.end(),
                               [](const auto& child) { return startsAnchored(*child); });
        default:
            return false;
    }
}

unsigned char leadByte(char32_t c) {
    std::string bytes;
    utf8::append(bytes, c);
    return static_cast<unsigned char>(bytes[0]);
}

class Compiler {
  public:
    Compiler(Tree& tree, Regex::Program& program) : tree_(tree), prog_(program) {}

    void compile() {
        prog_.sets = std::move(tree_.sets);
        for (const CharSet& set : prog_.sets) {
            setBytes_ += sizeof(CharSet) + set.set().ranges().size() * sizeof(RangeSet::Range);
        }
        prog_.groupCount = static_cast<std::size_t>(tree_.groupCount);
        prog_.names = tree_.names;
        prog_.memoize = !tree_.hasBackRefs;
        emitNode(*tree_.root);
        emit({Op::Match});
        checkSize();
        prog_.anchored = startsAnchored(*tree_.root);
        prog_.requiredLiteral = requiredLiteralOf(*tree_.root).best;
        prog_.setRun = setRunOf(prog_);
        setLeadBytes_.resize(prog_.sets.size());
        exitFound_.assign(prog_.stars.size(), false);
        for (bool atTextStart : {true, false}) {
            StartScan& scan = prog_.starts[atTextStart ? 0 : 1];
            computeFirstBytes(atTextStart, scan);
            computePrefix(atTextStart, scan);
        }
        computeLoopExits();
    }

  private:
    Tree& tree_;
    Regex::Program& prog_;
    std::vector<std::optional<std::bitset<256>>> setLeadBytes_;  // by set, once needed
    std::vector<bool> exitFound_;                                // by loop: its exit is known
    std::vector<std::uint32_t> walkStamps_;  // by instruction: the last walk that reached it
    std::uint32_t walkCount_ = 0;
    int lookDepth_ = 0;
    std::size_t fusedAway_ = 0;  // jumps back that the fused loops saved
    const Node* outerRepeat_ = nullptr;
    std::vector<std::int32_t>
        nullableLoopRegisters_;   // of the loops being emitted, outermost first
    std::int32_t loopChain_ = 0;  // nullableLoopRegisters_ as a chain, or -1 when not yet known
    std::map<std::vector<std::int32_t>, std::int32_t> chainIndex_{{{}, 0}};
    WidthCache widths_;
    // Bytes of the compiled form beside the instructions.
    std::size_t setBytes_ = 0;
    std::size_t stringBytes_ = 0;
    std::size_t chainBytes_ = 0;
    std::size_t branchBytes_ = 0;

    int pc() const { return static_cast<int>(prog_.insts.size()); }

    int emit(Inst inst) {
        prog_.insts.push_back(inst);
        return pc() - 1;
    }

    // The memory of the compiled form, and of the registers a search sets up for it. The
    // instructions count as the plain loops would take them, so that the fused loops never
    // change which patterns are too large.
    std::size_t compiledBytes() const {
        return (prog_.insts.size() + fusedAway_) * sizeof(Inst) + setBytes_ + stringBytes_ +
               chainBytes_ + branchBytes_ + static_cast<std::size_t>(prog_.memoCount) / 8 +
               prog_.looks.size() * sizeof(LookInfo) + prog_.stars.size() * sizeof(StarLoop) +
               static_cast<std::size_t>(prog_.registerCount) * sizeof(std::size_t);
    }

    // Reported at the outermost repetition being expanded, the one that multiplies the rest.
    void checkSize() {
        if (compiledBytes() <= kCompileCeiling) return;
        throw CompileError(kTooLarge, prog_.pattern,
                           outerRepeat_ ? outerRepeat_->offset : prog_.pattern.size());
    }

    std::int32_t currentLoopChain() {
        if (loopChain_ >= 0) return loopChain_;
        auto [known, added] = chainIndex_.try_emplace(
            nullableLoopRegisters_, static_cast<std::int32_t>(prog_.loopChains.size()));
        if (added) {
            prog_.loopChains.push_back(nullableLoopRegisters_);
            chainBytes_ += 2 * (sizeof(std::vector<std::int32_t>) +
                                nullableLoopRegisters_.size() * sizeof(std::int32_t));
        }
        loopChain_ = known->second;
        return loopChain_;
    }

    int emitSplit(int first, int second) {
        Inst inst{Op::Split};
        inst.x = first;
        inst.y = second;
        // A state inside the bodies of loops that can match the empty text also depends on
        // which of those loops began their iteration at this very position (see emitLoop):
        // such a split has one memo state for each count of them, innermost first.
        if (prog_.memoize) {
            inst.memo = prog_.memoCount;
            inst.loops = currentLoopChain();
            int variants = static_cast<int>(nullableLoopRegisters_.size()) + 1;
            prog_.memoCount += variants;
            prog_.memoInLook.resize(static_cast<std::size_t>(prog_.memoCount), lookDepth_ > 0);
        }
        return emit(inst);
    }

    void emitNode(const Node& node) {
        switch (node.kind) {
            case NodeKind::Empty:
                return;
            case NodeKind::Char:
                emitChar(node);
                return;
            case NodeKind::Any:
                emit({node.dotAll ? Op::AnyAll : Op::Any});
                return;
            case NodeKind::Set: {
                Inst inst{Op::Set};
                inst.x = node.set;
                emit(inst);
                return;
            }
            case NodeKind::Concat:
                emitConcat(node);
                return;
            case NodeKind::Alternation:
                emitAlternation(node);
                return;
            case NodeKind::Group:
                emitGroup(node);
                return;
            case NodeKind::Repeat:
                emitRepeat(node);
                return;
            case NodeKind::Assertion: {
                Inst inst{Op::Assert};
                inst.assertion = node.assertion;
                emit(inst);
                return;
            }
            case NodeKind::Look:
                emitLook(node);
                return;
            case NodeKind::BackRef: {
                Inst inst{Op::BackRef};
                inst.x = node.group;
                inst.y = node.folded ? 1 : 0;
                emit(inst);
                return;
            }
        }
    }

    void emitChar(const Node& node) {
        Inst inst{node.folded ? Op::CharFold : Op::Char};
        inst.x = static_cast<std::int32_t>(node.folded ? charset::fold(node.ch) : node.ch);
        emit(inst);
    }

    static bool isPlainChar(const Node& node) {
        return node.kind == NodeKind::Char && !node.folded;
    }

    // Runs of exact characters become one string comparison.
    void emitConcat(const Node& node) {
        const auto& children = node.children;
        for (std::size_t i = 0; i < children.size();) {
            std::size_t end = i;
            while (end < children.size() && isPlainChar(*children[end])) ++end;
            if (end - i >= 2) {
                std::string text;
                for (std::size_t k = i; k < end; ++k) utf8::append(text, children[k]->ch);
                stringBytes_ += sizeof(std::string) + text.size();
                prog_.strings.push_back(std::move(text));
                Inst inst{Op::Str};
                inst.x = static_cast<std::int32_t>(prog_.strings.size() - 1);
                emit(inst);
                i = end;
                continue;
            }
            emitNode(*children[i]);
            ++i;
        }
    }

    void emitAlternation(const Node& node) {
        std::vector<int> jumpsToEnd;
        const auto& children = node.children;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i + 1 == children.size()) {
                emitNode(*children[i]);
                break;
            }
            int split = emitSplit(0, 0);
            prog_.insts[split].x = pc();
            emitNode(*children[i]);
            jumpsToEnd.push_back(emit({Op::Jmp}));
            prog_.insts[split].y = pc();
        }
        for (int jump : jumpsToEnd) prog_.insts[jump].x = pc();
    }

    void emitGroup(const Node& node) {
        if (node.group == 0) {
            emitNode(*node.children.front());
            return;
        }
        Inst open{Op::Save};
        open.x = node.group * 2;
        emit(open);
        emitNode(*node.children.front());
        Inst close{Op::Save};
        close.x = node.group * 2 + 1;
        emit(close);
    }

    void emitRepeat(const Node& node) {
        const Node& body = *node.children.front();
        bool outermost = outerRepeat_ == nullptr;
        if (outermost) outerRepeat_ = &node;
        for (int i = 0; i < node.min; ++i) {
            const int before = pc();
            emitNode(body);
            checkSize();
            if (pc() == before) break;  // a body that emits nothing, as every copy of it
        }
        if (node.max == kUnbounded) {
            emitLoop(node, body);
        } else {
            emitOptionalCopies(node, body, node.max - node.min);
        }
        checkSize();
        if (outermost) outerRepeat_ = nullptr;
    }

    void setSplitOrder(int split, bool greedy, int bodyPc, int exitPc) {
        prog_.insts[split].x = greedy ? bodyPc : exitPc;
        prog_.insts[split].y = greedy ? exitPc : bodyPc;
    }

    // A loop whose body can match the empty text must not spin: an iteration that consumed
    // nothing leaves the loop and matching goes on after it.
    void emitLoop(const Node& node, const Node& body) {
        if (node.greedy && matchesOneCodePoint(body)) {
            emitStar(body);
            return;
        }
        bool guard = widthOf(body, widths_).min == 0;
        int split = emitSplit(0, 0);
        int bodyPc = pc();
        int reg = prog_.registerCount;
        if (guard) {
            ++prog_.registerCount;
            nullableLoopRegisters_.push_back(reg);
            loopChain_ = -1;
            Inst mark{Op::Mark};
            mark.x = reg;
            emit(mark);
        }
        emitNode(body);
        int check = -1;
        if (guard) {
            nullableLoopRegisters_.pop_back();
            loopChain_ = -1;
            Inst inst{Op::Check};
            inst.x = reg;
            check = emit(inst);
        }
        Inst back{Op::Jmp};
        back.x = split;
        emit(back);
        setSplitOrder(split, node.greedy, bodyPc, pc());
        if (check >= 0) prog_.insts[check].y = pc();
    }

    static bool matchesOneCodePoint(const Node& node) {
        return isPlainChar(node) || node.kind == NodeKind::Set || node.kind == NodeKind::Any;
    }

    // A greedy loop over one code point in place of the loop's split, body and jump back: the
    // matcher runs it without a frame per iteration. It keeps the split's memo state.
    void emitStar(const Node& body) {
        int star = emitSplit(0, 0);
        prog_.insts[star].op = Op::Star;
        emitNode(body);
        prog_.insts[star].x = static_cast<std::int32_t>(prog_.stars.size());
        prog_.insts[star].y = pc();
        prog_.stars.emplace_back();
        ++fusedAway_;
    }

    void emitOptionalCopies(const Node& node, const Node& body, int copies) {
        std::vector<int> splits;
        for (int i = 0; i < copies; ++i) {
            splits.push_back(emitSplit(0, 0));
            emitNode(body);
            checkSize();
        }
        for (std::size_t i = 0; i < splits.size(); ++i) {
            setSplitOrder(splits[i], node.greedy, splits[i] + 1, pc());
        }
    }

    void emitLook(const Node& node) {
        const Node& body = *node.children.front();
        LookInfo info;
        info.behind = node.behind;
        info.negated = node.negated;
        Width w = widthOf(body, widths_);
        info.minWidth = w.min;
        info.maxWidth = w.max;
        prog_.looks.push_back(info);
        int index = static_cast<int>(prog_.looks.size()) - 1;
        Inst look{Op::Look};
        look.x = index;
        emit(look);
        prog_.looks[index].body = pc();
        ++lookDepth_;
        // The body runs on its own and never reaches the ends of the enclosing loops.
        std::vector<std::int32_t> enclosingLoops;
        enclosingLoops.swap(nullableLoopRegisters_);
        loopChain_ = -1;
        emitNode(body);
        nullableLoopRegisters_.swap(enclosingLoops);
        loopChain_ = -1;
        --lookDepth_;
        emit({Op::LookEnd});
        prog_.looks[index].next = pc();
        LookInfo& added = prog_.looks[index];
        added.forwardScan = node.behind && scansForward(added);
        if (node.behind && !node.negated && !added.forwardScan &&
            body.kind == NodeKind::Alternation) {
            added.branches = branchesOf(body, added.body);
            branchBytes_ += added.branches.size() * sizeof(LookBranch);
        }
    }

    // The branches of an alternation emitted at `at`: each but the last is entered through the
    // split before it, whose second way leads to the next split or to the last branch.
    std::vector<LookBranch> branchesOf(const Node& alternation, std::int32_t at) {
        std::vector<LookBranch> branches;
        for (const auto& child : alternation.children) {
            LookBranch branch;
            const Width w = widthOf(*child, widths_);
            branch.minWidth = w.min;
            branch.maxWidth = w.max;
            branch.start = at;
            if (branches.size() + 1 < alternation.children.size()) {
                const Inst& split = prog_.insts[static_cast<std::size_t>(at)];
                branch.start = split.x;
                at = split.y;
            }
            branches.push_back(branch);
        }
        return branches;
    }

    bool scansForward(const LookInfo& look) const {
        for (int at = look.body; at < look.next; ++at) {
            Op op = prog_.insts[static_cast<std::size_t>(at)].op;
            if (op == Op::BackRef || (op == Op::Save && !look.negated)) return false;
        }
        return true;
    }

    void computeFirstBytes(bool atTextStart, StartScan& scan) {
        std::bitset<256> bytes;
        if (!firstBytesFrom(0, atTextStart, bytes)) return;
        scan.firstBytesKnown = true;
        scan.firstBytes = bytes;
        if (bytes.count() == 1) {
            for (int b = 0; b < 256; ++b) {
                if (bytes.test(b)) scan.singleFirstByte = b;
            }
        }
    }

    // For every greedy one-code-point loop, the bytes that what follows it can begin with, so
    // that the matcher skips the exits where the rest cannot match. The loops are taken from
    // the last one back, so that a walk that reaches a later loop takes that loop's exit as
    // found instead of walking on through it: a long run of loops costs linear time.
    void computeLoopExits() {
        for (auto inst = prog_.insts.rbegin(); inst != prog_.insts.rend(); ++inst) {
            if (inst->op != Op::Star) continue;
            StarLoop& loop = prog_.stars[static_cast<std::size_t>(inst->x)];
            loop.exitKnown = firstBytesFrom(inst->y, true, loop.exitBytes);
            exitFound_[static_cast<std::size_t>(inst->x)] = true;
        }
    }

    // The lead bytes of the first code point that every path from `start` consumes, found by
    // following the instructions that consume nothing. False when some path can match (or do
    // something unknown) before consuming. Away from the text's start, "^" ends a path.
    bool firstBytesFrom(int start, bool atTextStart, std::bitset<256>& bytes) {
        if (walkStamps_.empty()) walkStamps_.assign(prog_.insts.size(), 0);
        const std::uint32_t walk = ++walkCount_;
        std::vector<int> work{start};
        while (!work.empty()) {
            int at = work.back();
            work.pop_back();
            if (walkStamps_[at] == walk) continue;
            walkStamps_[at] = walk;
            const Inst& inst = prog_.insts[at];
            switch (inst.op) {
                case Op::Char:
                    bytes.set(leadByte(static_cast<char32_t>(inst.x)));
                    break;
                case Op::CharFold:
                    addFoldedLeadBytes(static_cast<char32_t>(inst.x), bytes);
                    break;
                case Op::Str:
                    bytes.set(static_cast<unsigned char>(prog_.strings[inst.x][0]));
                    break;
                case Op::Set:
                    bytes |= setLeadBytes(inst.x);
                    break;
                case Op::Any:
                case Op::AnyAll:
                    return false;
                case Op::Star:
                    work.push_back(at + 1);
                    if (!atTextStart || !exitFound_[static_cast<std::size_t>(inst.x)]) {
                        work.push_back(inst.y);
                    } else if (const StarLoop& loop = prog_.stars[inst.x]; loop.exitKnown) {
                        bytes |= loop.exitBytes;
                    } else {
                        return false;
                    }
                    break;
                case Op::Split:
                case Op::Jmp:
                case Op::Look:
                case Op::Assert:
                case Op::Check:
                case Op::Save:
                case Op::Mark:
                    followEmptyStep(at, atTextStart, [&](int next) { work.push_back(next); });
                    break;
                case Op::BackRef:
                case Op::LookEnd:
                case Op::Match:
                    return false;
            }
        }
        return true;
    }

    // Calls `follow` with every instruction that the one at `at`, which consumes nothing, goes
    // on at. Away from the text's start, "^" goes on nowhere.
    template <typename Follow>
    void followEmptyStep(int at, bool atTextStart, Follow follow) const {
        const Inst& inst = prog_.insts[at];
        switch (inst.op) {
            case Op::Split:
                follow(inst.x);
                follow(inst.y);
                return;
            case Op::Jmp:
                follow(inst.x);
                return;
            case Op::Look:
                follow(prog_.looks[inst.x].next);
                return;
            case Op::Assert:
                if (atTextStart || inst.assertion != AssertionKind::TextStart) follow(at + 1);
                return;
            case Op::Check:
                follow(inst.y);
                follow(at + 1);
                return;
            case Op::Save:
            case Op::Mark:
                follow(at + 1);
                return;
            default:
                return;
        }
    }

    const std::bitset<256>& setLeadBytes(int set) {
        auto& cached = setLeadBytes_[static_cast<std::size_t>(set)];
        if (!cached) {
            cached.emplace();
            addSetLeadBytes(prog_.sets[static_cast<std::size_t>(set)], *cached);
        }
        return *cached;
    }

    // Follows every path from the start through the first kPrefixLength code points while
    // they are ASCII, collecting the bytes each position can hold. A path that can end the
    // match (or whose next step is not known) leaves every later position unconstrained.
    void computePrefix(bool atTextStart, StartScan& scan) {
        int open = kPrefixLength;
        std::vector<std::uint8_t> seen(prog_.insts.size(), 0);  // bit k: reached at position k
        std::vector<std::pair<int, int>> work{{0, 0}};
        auto follow = [&](int at, int k) {
            if (k < open) work.emplace_back(at, k);
        };
        while (!work.empty()) {
            auto [at, k] = work.back();
            work.pop_back();
            if (k >= open || (seen[at] >> k) & 1u) continue;
            seen[at] |= static_cast<std::uint8_t>(1u << k);
            const Inst& inst = prog_.insts[at];
            PrefixPosition& here = scan.prefix[k];
            switch (inst.op) {
                case Op::Char:
                case Op::CharFold:
                case Op::Set:
                case Op::Any:
                case Op::AnyAll:
                    if (addCodePoint(inst, here)) follow(at + 1, k + 1);
                    break;
                case Op::Str:
                    if (int length = addString(prog_.strings[inst.x], scan, k); length > 0) {
                        follow(at + 1, k + length);
                    }
                    break;
                case Op::Star:
                    if (addCodePoint(prog_.insts[at + 1], here)) follow(at, k + 1);
                    follow(inst.y, k);
                    break;
                case Op::Split:
                case Op::Jmp:
                case Op::Look:
                case Op::Assert:
                case Op::Check:
                case Op::Save:
                case Op::Mark:
                    followEmptyStep(at, atTextStart, [&](int next) { follow(next, k); });
                    break;
                case Op::BackRef:
                case Op::LookEnd:
                case Op::Match:
                    open = std::min(open, k);
                    break;
            }
        }
        scan.prefixLength = open;
    }

    // Each adder records one code point (or set) at a position and tells whether a path
    // through it stays all-ASCII, so that the next position is checked as well.
    bool addCodePoint(const Inst& inst, PrefixPosition& here) const {
        switch (inst.op) {
            case Op::Char:
                return addCodePoint(static_cast<char32_t>(inst.x), here);
            case Op::CharFold:
                return addFoldedCodePoint(static_cast<char32_t>(inst.x), here);
            case Op::Set:
                return addSet(prog_.sets[inst.x], here);
            case Op::Any:
            case Op::AnyAll: {
                std::bitset<128> any;
                any.set();
                if (inst.op == Op::Any) any.reset('\n').reset('\r');
                here.ascii |= any;
                here.nonAscii = true;
                return true;
            }
            default:
                return false;
        }
    }

    static bool addCodePoint(char32_t c, PrefixPosition& here) {
        if (c < 0x80) {
            here.ascii.set(c);
            return true;
        }
        here.nonAscii = true;
        return false;
    }

    static bool addFoldedCodePoint(char32_t folded, PrefixPosition& here) {
        RangeSet partners(folded, folded);
        charset::closeOverCase(partners);
        bool ascii = false;
        for (const auto& [first, last] : partners.ranges()) {
            for (char32_t c = first; c <= last; ++c) ascii = addCodePoint(c, here) || ascii;
        }
        return ascii;
    }

    static bool addSet(const CharSet& set, PrefixPosition& here) {
        bool ascii = false;
        for (unsigned b = 0; b < 128; ++b) {
            if (set.containsAsciiByte(static_cast<unsigned char>(b))) {
                here.ascii.set(b);
                ascii = true;
            }
        }
        if (set.hasNonAscii()) here.nonAscii = true;
        return ascii;
    }

    // The number of positions the string fills when it is ASCII throughout, else 0.
    static int addString(const std::string& text, StartScan& scan, int k) {
        int length = 0;
        for (std::size_t i = 0; i < text.size(); ++i, ++length) {
            if (k + length >= kPrefixLength) return length;
            if (!addCodePoint(static_cast<unsigned char>(text[i]), scan.prefix[k + length])) {
                return 0;
            }
        }
        return length;
    }

    static void addFoldedLeadBytes(char32_t folded, std::bitset<256>& bytes) {
        RangeSet partners(folded, folded);
        charset::closeOverCase(partners);
        addRangesLeadBytes(partners, bytes);
    }

    static void addSetLeadBytes(const CharSet& set, std::bitset<256>& bytes) {
        for (unsigned b = 0; b < 128; ++b) {
            if (set.containsAsciiByte(static_cast<unsigned char>(b))) bytes.set(b);
        }
        if (set.hasNonAscii()) addRangesLeadBytes(set.set(), bytes);
    }

    static void addRangesLeadBytes(const RangeSet& set, std::bitset<256>& bytes) {
        for (auto [low, high] : set.ranges()) {
            for (; low < 0x80 && low <= high; ++low) bytes.set(low);
            if (low > high) continue;
            for (unsigned b = leadByte(low); b <= leadByte(high); ++b) bytes.set(b);
        }
    }
};

}  // namespace

void compileTree(Tree& tree, Regex::Program& program) {
    Compiler(tree, program).compile();
}

}  // namespace rx
