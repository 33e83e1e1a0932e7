#pragma once
// The syntax tree that the parser builds and the compiler turns into a program.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charset.h"

namespace rx {

enum class NodeKind {
    Empty,  // matches the empty text
    Char,   // one code point, `folded` under (?i)
    Any,    // "."; `dotAll` under (?s)
    Set,    // index into Tree::sets
    Concat,
    Alternation,
    Group,      // `group` > 0 captures
    Repeat,     // min, max (unbounded: kUnbounded), greedy
    Assertion,  // `assertion`
    Look,       // lookahead or lookbehind, `negated`
    BackRef,    // `group`, `folded` under (?i)
};

enum class AssertionKind : std::uint8_t {
    TextStart,
    LineStart,
    TextEnd,
    LineEnd,
    WordBoundary,
    NotWordBoundary
};

inline constexpr int kUnbounded = -1;

struct Node {
    NodeKind kind = NodeKind::Empty;
    char32_t ch = 0;
    bool folded = false;
    bool dotAll = false;
    int set = 0;
    int group = 0;
    int min = 0;
    int max = 0;
    bool greedy = true;
    AssertionKind assertion = AssertionKind::TextStart;
    bool behind = false;
    bool negated = false;
    std::size_t offset = 0;  // where a repetition starts in the pattern
    std::vector<std::unique_ptr<Node>> children;
};

struct Tree {
    std::unique_ptr<Node> root;
    std::vector<CharSet> sets;
    int groupCount = 0;
    std::vector<std::pair<std::string, int>> names;
    bool hasBackRefs = false;
};

}  // namespace rx
