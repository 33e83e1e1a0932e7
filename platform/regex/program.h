#pragma once
// The compiled form of a pattern: instructions for the backtracking matcher, plus what the
// search needs to skip start positions quickly.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "charset.h"
#include "regex.h"
#include "syntax.h"

namespace rx {

enum class Op : std::uint8_t {
    Char,      // x: code point
    CharFold,  // x: folded code point
    Str,       // x: index into strings
    Any,       // any code point but LF and CR
    AnyAll,    // any code point
    Set,       // x: index into sets
    Split,     // try x, then y; memo: state index or -1
    Star,      // greedy loop over the one-code-point instruction that follows; exit: y;
               // x: index into stars; memo as for the split it replaces
    Jmp,       // x: target
    Save,      // x: slot
    Assert,    // assertion
    BackRef,   // x: group, y: 1 when folded
    Look,      // x: index into looks
    LookEnd,   // end of a lookaround body
    Mark,      // x: register; remembers the position where a loop iteration starts
    Check,     // x: register; when the iteration consumed nothing, goes on at y (after the loop)
    Match,
};

struct Inst {
    Op op;
    AssertionKind assertion = AssertionKind::TextStart;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t memo = -1;
    // For a Split or Star with a memo: the registers of the loops that can match the empty
    // text around it, as an index into Program::loopChains.
    std::int32_t loops = 0;
};

// A top-level branch of a lookbehind's body: its code ends with a jump to the body's end,
// except the last branch's, which falls through to it.
struct LookBranch {
    std::int32_t start = 0;  // first instruction
    int minWidth = 0;        // in code points
    int maxWidth = 0;        // kUnbounded when unbounded
};

struct LookInfo {
    std::int32_t body = 0;  // first instruction of the body
    std::int32_t next = 0;  // where matching goes on after a successful assertion
    bool behind = false;
    bool negated = false;
    int minWidth = 0;  // in code points
    int maxWidth = 0;  // kUnbounded when unbounded
    // A lookbehind whose answer at a position depends on the text alone (no back reference in
    // its body, and no group that a positive assertion would keep): found by one forward pass
    // over the text that serves every position.
    bool forwardScan = false;
    // A positive lookbehind that the forward pass does not serve, whose body is an
    // alternation: its branches from the left. Each is tried at all its starts before the
    // next, so that the groups are those of the first branch that matches, as a backtracking
    // reading of the text behind would keep them. Else empty.
    std::vector<LookBranch> branches;
};

// The first code points of every match, one per position from the start, as far as they are
// ASCII: a start is refused when a byte there is outside its position's set.
inline constexpr int kPrefixLength = 8;

struct PrefixPosition {
    std::bitset<128> ascii;  // the ASCII bytes a match can have here
    bool nonAscii = false;   // a non-ASCII code point can stand here; checking stops at it
};

struct StartScan {
    bool firstBytesKnown = false;  // a match must start with one of firstBytes
    std::bitset<256> firstBytes;
    int singleFirstByte = -1;  // the only possible first byte, for memchr
    // Positions 0 .. prefixLength-1 each need a code point, within the position's sets.
    int prefixLength = 0;
    PrefixPosition prefix[kPrefixLength];
};

// A greedy loop over one code point: when `exitKnown`, what follows the loop must begin
// with a code point whose lead byte is in `exitBytes`.
struct StarLoop {
    bool exitKnown = false;
    std::bitset<256> exitBytes;
};

struct Regex::Program {
    std::string pattern;
    std::vector<Inst> insts;
    std::vector<CharSet> sets;
    std::vector<std::string> strings;
    std::vector<LookInfo> looks;
    std::vector<StarLoop> stars;
    std::vector<std::pair<std::string, int>> names;
    std::size_t groupCount = 0;
    int registerCount = 0;
    // Failed (instruction, position) states are remembered unless there are back references.
    bool memoize = false;
    int memoCount = 0;
    std::vector<bool> memoInLook;  // by memo index: the state lies inside a lookaround body
    // The registers of the loops that can match the empty text around a split, outermost
    // first; every split inside the same loops shares one chain, and chain 0 is empty.
    std::vector<std::vector<std::int32_t>> loopChains{{}};
    bool anchored = false;  // starts with "^" outside (?m): tried at offset 0 only
    // The pattern is one set repeated greedily at least once ("[...]+"): the set's index,
    // searched by a plain scan; otherwise -1.
    int setRun = -1;
    // What a start position must look like: [0] for a start at offset 0, [1] for a later one
    // (where every alternative that begins with "^" fails at once).
    StartScan starts[2];
    std::string requiredLiteral;
};

const Regex::Program& programOf(const Regex& re);

// Builds the program from a parsed pattern; throws CompileError when it grows too large.
void compileTree(Tree& tree, Regex::Program& program);

}  // namespace rx
