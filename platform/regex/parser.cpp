/*
 * Turns a pattern string into a Tree by recursive descent: alternation, then concatenation, then
 * atoms with their quantifiers, then groups, escapes and bracketed sets. One Parser walks the
 * pattern once with a byte position. As it goes it carries the current options, which an option
 * group changes for everything after it, and the capture groups opened so far together with which
 * of them are closed, so that a back reference can only name a finished group. Character sets are
 * stored once in the tree and referenced by index. Every node and stored set is charged against
 * kCompileCeiling, and every set operation against kMaxSetWork, so an oversized pattern throws
 * CompileError at the offset reached.
 */
#include "parser.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>

#include "regex.h"
#include "utf8.h"

namespace rx {

namespace {

// The options "(?imsx)" can switch. Nodes read them as they are made, so a change only affects
// what is parsed after it.
struct Flags {
    bool ignoreCase = false;
    bool multiLine = false;
    bool dotAll = false;
    bool extended = false;
};

// Returns -1 for a byte that is not a hexadecimal digit; parseHex treats any negative value as too
// few digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only ASCII letters are accepted after "\c".
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// The result of an escape sequence: a character, a class, an assertion or a back reference.
struct Escape {
    // Only the field that matches `kind` is meaningful: ch for Character, set for Class, assertion
    // for Assertion, group for BackRef.
    enum Kind { Character, Class, Assertion, BackRef } kind = Character;
    char32_t ch = 0;
    const RangeSet* set = nullptr;  // a class: a shared table's set or one the parser keeps
    AssertionKind assertion = AssertionKind::WordBoundary;
    // Always 1 to 9, because a back reference is a single digit.
    int group = 0;
};

// parsePattern makes one Parser per pattern and calls parse() once on it, because parse() moves
// the tree out.
class Parser {
  public:
    explicit Parser(std::string_view pattern) : pattern_(pattern) {}

    // parseAlternation stops at a ')' it does not own or at the end. So anything left over is a
    // stray ')'; for example "a)b" fails at offset 1.
    Tree parse() {
        tree_.root = parseAlternation(0);
        if (!atEnd()) fail("unmatched closing parenthesis", pos_);
        tree_.groupCount = groupCount_;
        return std::move(tree_);
    }

  private:
    std::string_view pattern_;
    // The byte offset of the next unread input, which is also the offset most errors report.
    std::size_t pos_ = 0;
    Flags flags_;
    Tree tree_;
    // The number of capture groups opened so far; the next group opened gets this value plus one.
    int groupCount_ = 0;
    // Indexed by group number. Entry 0 starts true; parseCapture pushes false when a group opens
    // and sets it true after its body. For example, "(a\1)" fails because group 1 is still open.
    std::vector<bool> closed_{true};
    std::size_t treeBytes_ = 0;  // the nodes and the distinct sets, against kCompileCeiling
    // Every distinct set once: by the class it was taken from, and by its content.
    std::unordered_map<const RangeSet*, int> setByClass_;
    // Only the first set seen with a given hash is remembered here. A different set that collides
    // with it is still stored, but a later copy of that set is not found and is stored again.
    std::unordered_map<std::size_t, int> setByContent_;
    // The class escapes as (?i) and negation leave them, made once per pattern.
    std::map<std::tuple<const RangeSet*, bool, bool>, std::unique_ptr<RangeSet>> classes_;

    // Copies the pattern into the error along with the offset. Because the function is
    // [[noreturn]], each check can be followed by code that assumes it passed.
    [[noreturn]] void fail(const char* reason, std::size_t offset) const {
        throw CompileError(reason, std::string(pattern_), offset);
    }

    // Set operations cost in proportion to the ranges they walk; their sum is bounded, so that
    // no pattern takes long to compile however many sets and classes it joins.
    static constexpr std::size_t kMaxSetWork = std::size_t{1} << 25;
    // The running sum of ranges charged so far; it never decreases during one parse.
    std::size_t setWork_ = 0;

    // Callers charge the sizes of the operands before the operation runs, so the parse fails
    // before it does work past 2^25 ranges in total.
    void chargeSetWork(std::size_t ranges) {
        setWork_ += ranges;
        if (setWork_ > kMaxSetWork) fail(kTooLarge, pos_);
    }

    // Closing over case also clears a table of the case orbits.
    static constexpr std::size_t kCaseClosureWork = 16;

    // The running total of tree bytes. Going past kCompileCeiling fails at the current position.
    void account(std::size_t bytes) {
        treeBytes_ += bytes;
        if (treeBytes_ > kCompileCeiling) fail(kTooLarge, pos_);
    }

    // A node as the parser allocates it, with the pointer that holds it.
    std::unique_ptr<Node> makeNode(NodeKind kind) {
        // Charged before allocating, so a tree that would be too large fails before its node
        // exists.
        account(sizeof(Node) + sizeof(std::unique_ptr<Node>));
        auto node = std::make_unique<Node>();
        node->kind = kind;
        return node;
    }

    bool atEnd() const { return pos_ >= pattern_.size(); }
    // Returns '\0' past the end, which reads the same as a NUL byte in the pattern. That is why
    // many callers also test atEnd().
    char peekByte(std::size_t ahead = 0) const {
        return pos_ + ahead < pattern_.size() ? pattern_[pos_ + ahead] : '\0';
    }
    // Compares raw bytes from pos_; it is false when fewer bytes are left than `s` has.
    bool lookingAt(std::string_view s) const { return pattern_.substr(pos_).starts_with(s); }

    // Decodes one code point and moves pos_ past it. Invalid UTF-8 fails at the offset where the
    // sequence started.
    char32_t nextChar() {
        char32_t c;
        std::size_t at = pos_;
        if (!utf8::decodeChecked(pattern_, pos_, c)) fail("invalid UTF-8 in the pattern", at);
        return c;
    }
    // Decodes from a copy of the position, so pos_ is left as it was.
    char32_t peekChar() const {
        std::size_t p = pos_;
        char32_t c;
        if (!utf8::decodeChecked(pattern_, p, c)) fail("invalid UTF-8 in the pattern", pos_);
        return c;
    }

    // Only under the x option, and only for characters in charset::space(). It runs before each
    // atom and around a quantifier's lazy "?", but never inside a set.
    void skipExtendedSpace() {
        while (flags_.extended && !atEnd() && charset::space().contains(peekChar())) {
            nextChar();
        }
    }

    // The depth limit counts group nesting. A pattern with one branch returns its Concat node
    // directly. Otherwise each branch becomes a child, so "a|b|" has three children, the last an
    // empty Concat.
    std::unique_ptr<Node> parseAlternation(int depth) {
        if (depth > kMaxNesting) fail("groups nested too deeply", pos_);
        auto first = parseConcat(depth);
        if (peekByte() != '|' || atEnd()) return first;
        auto alt = makeNode(NodeKind::Alternation);
        alt->children.push_back(std::move(first));
        while (!atEnd() && peekByte() == '|') {
            ++pos_;
            alt->children.push_back(parseConcat(depth));
        }
        return alt;
    }

    // Stops at '|' or ')' without consuming it, leaving that to the caller. lastRepeatable tracks
    // whether the last child may take a quantifier.
    std::unique_ptr<Node> parseConcat(int depth) {
        auto concat = makeNode(NodeKind::Concat);
        bool lastRepeatable = false;
        for (;;) {
            skipExtendedSpace();
            if (atEnd() || peekByte() == '|' || peekByte() == ')') break;
            if (isQuantifierStart()) {
                if (!lastRepeatable) fail("nothing to repeat", pos_);
                auto& last = concat->children.back();
                // The last child is replaced in place by a Repeat that wraps it. Clearing
                // lastRepeatable then keeps a quantifier from applying to a Repeat.
                last = parseQuantifier(std::move(last));
                lastRepeatable = false;
                continue;
            }
            // A '{' always starts a quantifier, while a lone '}' can never be matched to one, so
            // it is rejected here.
            if (peekByte() == '}') fail("'}' with nothing to repeat", pos_);
            bool repeatable = true;
            auto atom = parseAtom(depth, repeatable);
            if (!atom) {
                // A comment leaves the previous atom repeatable; an option setting does not.
                lastRepeatable = lastRepeatable && repeatable;
                continue;
            }
            concat->children.push_back(std::move(atom));
            lastRepeatable = repeatable;
        }
        return concat;
    }

    // '{' counts even when no valid bounds follow, so a literal brace has to be escaped.
    bool isQuantifierStart() const {
        char c = peekByte();
        return c == '*' || c == '+' || c == '?' || c == '{';
    }

    // '*' keeps the defaults of 0 to unbounded, '+' gives 1 to unbounded and '?' gives 0 to 1; '{'
    // reads its bounds. After the quantifier, one '?' makes it lazy.
    std::unique_ptr<Node> parseQuantifier(std::unique_ptr<Node> atom) {
        std::size_t start = pos_;
        int min = 0;
        int max = kUnbounded;
        char c = pattern_[pos_++];
        if (c == '+') {
            min = 1;
        } else if (c == '?') {
            max = 1;
        } else if (c == '{') {
            parseBounds(start, min, max);
        }
        auto repeat = makeNode(NodeKind::Repeat);
        repeat->min = min;
        repeat->max = max;
        repeat->offset = start;
        skipExtendedSpace();
        if (!atEnd() && peekByte() == '?') {
            ++pos_;
            repeat->greedy = false;
        }
        skipExtendedSpace();
        if (!atEnd() && isQuantifierStart()) fail("nothing to repeat", pos_);
        repeat->children.push_back(std::move(atom));
        return repeat;
    }

    // After "{": n}, n,} or n,m}.
    void parseBounds(std::size_t start, int& min, int& max) {
        // Reads decimal digits and fails as soon as the value passes kMaxRepeat, so a long run of
        // digits cannot overflow. It returns false when not even one digit is present.
        auto number = [&](int& out) {
            if (atEnd() || !isAsciiDigit(static_cast<unsigned char>(peekByte()))) return false;
            long value = 0;
            while (!atEnd() && isAsciiDigit(static_cast<unsigned char>(peekByte()))) {
                value = value * 10 + (pattern_[pos_++] - '0');
                if (value > kMaxRepeat) fail("invalid repetition", start);
            }
            out = static_cast<int>(value);
            return true;
        };
        // A leading digit is required, so "{,5}" fails.
        if (!number(min)) fail("invalid repetition", start);
        // "{3}" gives 3 to 3, "{3,}" gives 3 to unbounded, and "{3,5}" gives 3 to 5.
        max = min;
        if (peekByte() == ',' && !atEnd()) {
            ++pos_;
            max = kUnbounded;
            if (peekByte() != '}') {
                if (!number(max)) fail("invalid repetition", start);
                if (max < min) fail("repetition bounds out of order", start);
            }
        }
        if (atEnd() || peekByte() != '}') fail("invalid repetition", start);
        ++pos_;
    }

    // Returns null for a construct that adds nothing to match (a comment, an option setting).
    std::unique_ptr<Node> parseAtom(int depth, bool& repeatable) {
        std::size_t start = pos_;
        char c = peekByte();
        switch (c) {
            case '(':
                return parseGroup(depth, repeatable);
            case '[': {
                ++pos_;
                auto node = makeNode(NodeKind::Set);
                node->set = addSet(parseSet(start, depth));
                return node;
            }
            case '.': {
                ++pos_;
                auto node = makeNode(NodeKind::Any);
                node->dotAll = flags_.dotAll;
                return node;
            }
            // Anchors cannot be repeated. Which assertion they become depends on the multiLine
            // option at this point in the pattern.
            case '^':
            case '$': {
                ++pos_;
                repeatable = false;
                auto node = makeNode(NodeKind::Assertion);
                if (c == '^') {
                    node->assertion =
                        flags_.multiLine ? AssertionKind::LineStart : AssertionKind::TextStart;
                } else {
                    node->assertion =
                        flags_.multiLine ? AssertionKind::LineEnd : AssertionKind::TextEnd;
                }
                return node;
            }
            case '\\':
                return parseEscapeAtom(repeatable);
            default:
                // Any other byte begins a literal code point; the cases above and parseConcat have
                // already taken the special ones.
                return charNode(nextChar());
        }
    }

    std::unique_ptr<Node> charNode(char32_t c) {
        auto node = makeNode(NodeKind::Char);
        node->ch = c;
        // Folding is marked only when the character has case partners, so a "1" under (?i) stays a
        // plain character.
        node->folded = flags_.ignoreCase && charset::hasCasePartners(c);
        return node;
    }

    // The index of the set in the tree, shared by every node that has the same set.
    int addSet(RangeSet set) {
        chargeSetWork(set.ranges().size());
        std::size_t hash = set.ranges().size();
        for (const auto& [first, last] : set.ranges()) {
            hash = (hash * 31 + first) * 31 + last;
        }
        // Stores the index the set is about to receive, since emplace_back below appends it at
        // sets.size().
        auto [known, added] = setByContent_.try_emplace(hash, static_cast<int>(tree_.sets.size()));
        if (!added && tree_.sets[static_cast<std::size_t>(known->second)].set() == set) {
            return known->second;
        }
        account(sizeof(CharSet) + set.ranges().size() * sizeof(RangeSet::Range));
        tree_.sets.emplace_back(std::move(set));
        return static_cast<int>(tree_.sets.size()) - 1;
    }

    // Cached by the address of the class set. These addresses come from the shared tables or from
    // classes_, which lives as long as the parser.
    int addClassSet(const RangeSet* set) {
        auto known = setByClass_.find(set);
        if (known != setByClass_.end()) return known->second;
        const int index = addSet(*set);
        setByClass_.emplace(set, index);
        return index;
    }

    // Maps each kind of escape to its node. A back reference is folded whenever ignoreCase is on,
    // and it marks the tree as having back references.
    std::unique_ptr<Node> parseEscapeAtom(bool& repeatable) {
        Escape e = parseEscape(false);
        switch (e.kind) {
            case Escape::Character:
                return charNode(e.ch);
            case Escape::Class: {
                auto node = makeNode(NodeKind::Set);
                node->set = addClassSet(e.set);
                return node;
            }
            case Escape::Assertion: {
                repeatable = false;
                auto node = makeNode(NodeKind::Assertion);
                node->assertion = e.assertion;
                return node;
            }
            case Escape::BackRef: {
                auto node = makeNode(NodeKind::BackRef);
                node->group = e.group;
                node->folded = flags_.ignoreCase;
                tree_.hasBackRefs = true;
                return node;
            }
        }
        return nullptr;
    }

    // With inSet true, "\b", "\B" and back references fail. An escape not listed gives its
    // character literally, so "\." is '.' and "\q" is 'q'.
    Escape parseEscape(bool inSet) {
        std::size_t start = pos_;
        ++pos_;  // the backslash
        if (atEnd()) fail("backslash at the end of the pattern", start);
        char32_t c = nextChar();
        Escape e;
        e.kind = Escape::Character;
        switch (c) {
            case 't':
                e.ch = '\t';
                return e;
            case 'n':
                e.ch = '\n';
                return e;
            case 'r':
                e.ch = '\r';
                return e;
            case 'f':
                e.ch = '\f';
                return e;
            case 'v':
                e.ch = '\v';
                return e;
            case '0':
                e.ch = 0;
                return e;
            case 'x':
                // Exactly 2, 4 or 8 digits follow, with no braces; "\x4" followed by a non-digit
                // fails.
                e.ch = parseHex(start, 2);
                return e;
            case 'u':
                e.ch = parseHex(start, 4);
                return e;
            case 'U':
                e.ch = parseHex(start, 8);
                return e;
            case 'c': {
                char32_t letter = atEnd() ? 0 : nextChar();
                if (!isAsciiLetter(letter)) fail("\\c must be followed by an ASCII letter", start);
                // The code is the letter modulo 32, so 'A' (65) and 'a' (97) both give 1, and 'Z'
                // (90) gives 26.
                e.ch = letter % 32;
                return e;
            }
            case 'd':
            case 'D':
                return classEscape(charset::digit(), c == 'D');
            case 'w':
            case 'W':
                return classEscape(charset::word(), c == 'W');
            case 's':
            case 'S':
                return classEscape(charset::space(), c == 'S');
            case 'p':
            case 'P':
                return classEscape(parseProperty(start), c == 'P');
            case 'b':
            case 'B':
                if (inSet) fail("word boundary inside a set", start);
                e.kind = Escape::Assertion;
                e.assertion =
                    c == 'b' ? AssertionKind::WordBoundary : AssertionKind::NotWordBoundary;
                return e;
            default:
                break;
        }
        // Only one digit is read, so "\12" is a reference to group 1 followed by a literal '2'.
        if (c >= '1' && c <= '9') {
            if (inSet) fail("back reference inside a set", start);
            int group = static_cast<int>(c - '0');
            // A number above the groups opened so far is a forward reference and fails.
            if (group > groupCount_) fail("reference to a group not yet opened", start);
            if (!closed_[group]) fail("reference to a group that is still open", start);
            e.kind = Escape::BackRef;
            e.group = group;
            return e;
        }
        e.ch = c;
        return e;
    }

    // Under (?i) a class is closed over case before it is negated, as a set operand is.
    Escape classEscape(const RangeSet& set, bool negated) {
        Escape e;
        e.kind = Escape::Class;
        e.set = &set;
        if (!flags_.ignoreCase && !negated) return e;
        auto& made = classes_[{&set, flags_.ignoreCase, negated}];
        if (!made) {
            made = std::make_unique<RangeSet>(set);
            if (flags_.ignoreCase) charset::closeOverCase(*made);
            if (negated) made->complement();
        }
        e.set = made.get();
        return e;
    }

    // Reads exactly `digits` digits and checks the bound after each one. "\U00110000" reaches
    // 0x110000 only on its last digit and fails there.
    char32_t parseHex(std::size_t start, int digits) {
        char32_t value = 0;
        for (int i = 0; i < digits; ++i) {
            int d = atEnd() ? -1 : hexValue(peekByte());
            if (d < 0) fail("too few hexadecimal digits", start);
            ++pos_;
            value = value * 16 + static_cast<char32_t>(d);
            if (value > 0x10FFFF) fail("code point above 10FFFF", start);
        }
        return value;
    }

    // The name is the text up to the first '}' and is looked up in charset::property; afterwards
    // pos_ moves past that '}'.
    const RangeSet& parseProperty(std::size_t start) {
        if (atEnd() || peekByte() != '{') fail("property name expected", start);
        std::size_t close = pattern_.find('}', pos_);
        if (close == std::string_view::npos) fail("property name not closed", start);
        std::string_view name = pattern_.substr(pos_ + 1, close - pos_ - 1);
        const RangeSet* set = charset::property(name);
        if (!set) fail("unknown property name", start);
        pos_ = close + 1;
        return *set;
    }

    // Sets. Operators from loosest to tightest: ||, ~~, &&, --, then plain juxtaposition. Under
    // (?i) every operand is closed over case first, so that the operators and a leading "^"
    // work on whole case orbits.
    RangeSet parseSet(std::size_t start, int depth) {
        // Nested sets share the nesting limit with groups through depth.
        if (depth > kMaxNesting) fail("sets nested too deeply", start);
        bool negated = false;
        // Only a '^' right after '[' negates. Under (?i) the items have already been closed over
        // case by then.
        if (peekByte() == '^' && !atEnd()) {
            ++pos_;
            negated = true;
        }
        bool first = true;
        RangeSet set = parseSetOperands(depth, first);
        if (atEnd()) fail("set not closed", pattern_.size());
        ++pos_;  // ']'
        if (negated) {
            chargeSetWork(set.ranges().size());
            set.complement();
        }
        return set;
    }

    // The set operators, loosest first, with what each does to its left operand.
    struct SetOperator {
        std::string_view token;
        void (RangeSet::*apply)(const RangeSet&);
    };
    // A position in this array is the precedence level: 0, "||", is the loosest.
    static constexpr SetOperator kSetOperators[] = {{"||", &RangeSet::addAll},
                                                    {"~~", &RangeSet::complementAll},
                                                    {"&&", &RangeSet::retainAll},
                                                    {"--", &RangeSet::removeAll}};

    // The operands joined by the operator at `level` and by every tighter one.
    RangeSet parseSetOperands(int depth, bool& first, std::size_t level = 0) {
        // Each level parses operands of the next tighter level and joins them from left to right,
        // so "--" binds tighter than "&&". For example, "[a-z&&[aeiou]--e]" gives a-z intersected
        // with (aeiou minus e), which is a, i, o, u. The shared `first` lets only the very first
        // item of the set be ']'.
        if (level == std::size(kSetOperators)) return parseSetItems(depth, first);
        RangeSet left = parseSetOperands(depth, first, level + 1);
        const SetOperator& op = kSetOperators[level];
        while (lookingAt(op.token)) {
            pos_ += op.token.size();
            const RangeSet right = parseSetOperands(depth, first, level + 1);
            chargeSetWork(left.ranges().size() + right.ranges().size());
            (left.*op.apply)(right);
        }
        return left;
    }

    // Any of the four tokens ends an operand, so "--" is never read as a range.
    bool atSetOperator() const {
        return std::any_of(std::begin(kSetOperators), std::end(kSetOperators),
                           [this](const SetOperator& op) { return lookingAt(op.token); });
    }

    // The operand between two operators: characters, ranges, escapes and nested sets.
    RangeSet parseSetItems(int depth, bool& first) {
        RangeSet set;
        for (;;) {
            if (atEnd()) fail("set not closed", pattern_.size());
            char c = peekByte();
            // A "]" first in a set is a member, as in "[]]".
            if (c == ']' && !first) break;
            if (atSetOperator()) break;
            first = false;
            // A nested set is parsed one level deeper and merged into this operand.
            if (c == '[') {
                std::size_t nested = pos_++;
                const RangeSet inner = parseSet(nested, depth + 1);
                chargeSetWork(set.ranges().size() + inner.ranges().size());
                set.addAll(inner);
                continue;
            }
            std::size_t itemStart = pos_;
            // An item is either an escape or one literal code point.
            Escape item = c == '\\' ? parseEscape(true)
                                    : Escape{Escape::Character, nextChar(), nullptr, {}, 0};
            if (item.kind == Escape::Class) {
                chargeSetWork(set.ranges().size() + item.set->ranges().size());
                set.addAll(*item.set);
                continue;
            }
            char32_t low = item.ch;
            // The '-' makes a range only when neither '-' nor ']' follows it and it is not the
            // last byte. So in "[a-]" both 'a' and '-' are members, and "[a--b]" is a difference.
            if (peekByte() == '-' && !lookingAt("--") && peekByte(1) != ']' &&
                pos_ + 1 < pattern_.size()) {
                ++pos_;
                char32_t high = parseRangeEnd(itemStart);
                if (high < low) fail("range out of order", itemStart);
                chargeSetWork(set.ranges().size());
                set.add(low, high);
            } else {
                // A character already present is not added again or charged.
                if (!set.contains(low)) {
                    chargeSetWork(set.ranges().size());
                    set.add(low);
                }
            }
        }
        if (flags_.ignoreCase) {
            // The charge covers the ranges plus kCaseClosureWork for the table of case orbits that
            // closing clears.
            chargeSetWork(set.ranges().size() + kCaseClosureWork);
            charset::closeOverCase(set);
        }
        return set;
    }

    // A nested set or a class escape cannot end a range, so "[a-\d]" fails.
    char32_t parseRangeEnd(std::size_t itemStart) {
        if (peekByte() == '[') fail("invalid range", itemStart);
        if (peekByte() != '\\') return nextChar();
        Escape end = parseEscape(true);
        if (end.kind != Escape::Character) fail("invalid range", itemStart);
        return end.ch;
    }

    // Groups and the "(?" forms.
    std::unique_ptr<Node> parseGroup(int depth, bool& repeatable) {
        std::size_t start = pos_;
        ++pos_;
        // "(" not followed by "?" opens an unnamed capture group.
        if (peekByte() != '?' || atEnd()) return parseCapture(start, depth, "");
        ++pos_;
        if (lookingAt(":")) {
            ++pos_;
            auto group = makeNode(NodeKind::Group);
            group->children.push_back(parseGroupBody(depth));
            return group;
        }
        if (lookingAt("P<")) {
            pos_ += 2;
            std::string name = parseGroupName(start);
            return parseCapture(start, depth, name);
        }
        // pos_ is left on '=' or '!', which parseLook reads to tell a negative look from a
        // positive one.
        if (lookingAt("=") || lookingAt("!")) return parseLook(depth, false, repeatable);
        if (lookingAt("<=") || lookingAt("<!")) {
            // Skips the '<', so parseLook sees '=' or '!' just as it does for a lookahead.
            ++pos_;
            return parseLook(depth, true, repeatable);
        }
        // A comment runs to the first ')', with no nesting and no escapes.
        if (lookingAt("#")) {
            std::size_t close = pattern_.find(')', pos_);
            if (close == std::string_view::npos) fail("comment not closed", pattern_.size());
            pos_ = close + 1;
            return nullptr;
        }
        // Anything else after "(?" must be an option setting. It cannot be repeated, so "a(?i)*"
        // fails.
        parseOptions(start);
        repeatable = false;
        return nullptr;
    }

    // The number is taken before the body is parsed, so groups are numbered by their opening
    // parenthesis; in "((a)b)" the outer group is 1 and the inner one is 2.
    std::unique_ptr<Node> parseCapture(std::size_t start, int depth, const std::string& name) {
        if (groupCount_ >= kMaxGroups) fail("too many groups", start);
        int number = ++groupCount_;
        closed_.push_back(false);
        if (!name.empty()) tree_.names.emplace_back(name, number);
        auto group = makeNode(NodeKind::Group);
        group->group = number;
        group->children.push_back(parseGroupBody(depth));
        closed_[number] = true;
        return group;
    }

    // parseAlternation stops only at ')' or at the end, so when it is not at the end the byte it
    // stopped on is ')'.
    std::unique_ptr<Node> parseGroupBody(int depth) {
        auto body = parseAlternation(depth + 1);
        if (atEnd()) fail("parenthesis not closed", pattern_.size());
        ++pos_;  // ')'
        return body;
    }

    // The first character must be '_' or a letter; after that, ASCII digits are also allowed. An
    // empty name and a name used before both fail.
    std::string parseGroupName(std::size_t start) {
        std::size_t nameStart = pos_;
        bool firstChar = true;
        while (!atEnd() && peekByte() != '>') {
            char32_t c = nextChar();
            bool ok = c == '_' || charset::isLetter(c) || (!firstChar && isAsciiDigit(c));
            if (!ok) fail("invalid group name", nameStart);
            firstChar = false;
        }
        if (atEnd()) fail("group name not closed", start);
        if (firstChar) fail("invalid group name", nameStart);
        std::string name(pattern_.substr(nameStart, pos_ - nameStart));
        ++pos_;  // '>'
        for (const auto& [existing, number] : tree_.names) {
            if (existing == name) fail("duplicate group name", nameStart);
        }
        return name;
    }

    // pos_ is on '=' or '!'. A look is never repeatable.
    std::unique_ptr<Node> parseLook(int depth, bool behind, bool& repeatable) {
        auto look = makeNode(NodeKind::Look);
        look->behind = behind;
        look->negated = pattern_[pos_] == '!';
        ++pos_;
        look->children.push_back(parseGroupBody(depth));
        repeatable = false;
        return look;
    }

    // "(?imsx-imsx)": options on before the "-", off after it, for the rest of the pattern.
    void parseOptions(std::size_t start) {
        bool on = true;
        bool any = false;
        Flags flags = flags_;
        while (!atEnd() && peekByte() != ')') {
            char c = pattern_[pos_++];
            // Only the first '-' switches to turning options off; a second '-' falls through and
            // fails as an unknown option.
            if (c == '-' && on) {
                on = false;
                continue;
            }
            bool* flag = c == 'i'   ? &flags.ignoreCase
                         : c == 'm' ? &flags.multiLine
                         : c == 's' ? &flags.dotAll
                         : c == 'x' ? &flags.extended
                                    : nullptr;
            if (!flag) fail("malformed (? form", start);
            *flag = on;
            any = true;
        }
        // Changes go to a copy and are kept only when ')' closes the form with at least one
        // option, so "(?)" and "(?-)" fail. flags_ is not restored when the enclosing group ends,
        // so in "(a(?i)b)c" the 'c' is matched ignoring case too.
        if (atEnd() || !any) fail("malformed (? form", start);
        ++pos_;
        flags_ = flags;
    }
};

}  // namespace

// The entry point: it throws CompileError for a malformed or oversized pattern.
Tree parsePattern(std::string_view pattern) {
    return Parser(pattern).parse();
}

}  // namespace rx
