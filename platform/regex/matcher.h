#pragma once
// Leftmost-first backtracking over a compiled program, with an explicit stack.

#include <string_view>
#include <vector>

#include "program.h"

namespace rx {

// Searches valid UTF-8 `text` for the first match starting at or after `from`; fills `m`
// when it is not null.
bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m);

// Splits valid `text` as split() does when the program is a run of one set ("[...]+"), by a
// plain scan; false (leaving `pieces` alone) for any other program.
bool splitSetRun(const Regex::Program& program, std::string_view text,
                 std::vector<std::string_view>& pieces);

}  // namespace rx
