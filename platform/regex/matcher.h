#pragma once
// Leftmost-first backtracking over a compiled program, with an explicit stack.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace rx {

// What the searches of one operation over one text share: the work budget, which they spend
// together, and what the forward-scanned lookbehinds have learnt about the text. Valid for one
// text only, which must not change while the session lives.
class SearchSession {
  public:
    explicit SearchSession(std::size_t textLength);
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    struct LookbehindScan;  // the matcher's own

    // Takes `work` steps from the budget; throws BudgetExceeded naming `what` (the search, the
    // replacement) when they are not left.
    void spend(std::uint64_t work, const char* what);
    [[noreturn]] void exhausted(const char* what);

    std::uint64_t steps;  // the budget for this text
    std::int64_t stepsLeft;
    std::size_t memoryLimit;
    std::size_t stackLimit;
    std::size_t scanBytes = 0;
    std::vector<std::unique_ptr<LookbehindScan>> lookbehinds;  // by look, once needed
};

// Searches valid UTF-8 `text` for the first match starting at or after `from`; fills `m`
// when it is not null. Throws BudgetExceeded when the session's budget runs out.
bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m,
               SearchSession& session);
// The same as one operation of its own.
bool runSearch(const Regex::Program& program, std::string_view text, std::size_t from, Match* m);

// Appends the expansion of a replacement format for one match to `out`, charging the session
// for every byte it writes; throws FormatError or BudgetExceeded.
void expandFormatInto(std::string& out, std::string_view format, const Match& m, const Regex& re,
                      SearchSession& session);

// Splits valid `text` as split() does when the program is a run of one set ("[...]+"), by a
// plain scan; false (leaving `pieces` alone) for any other program.
bool splitSetRun(const Regex::Program& program, std::string_view text,
                 std::vector<std::string_view>& pieces);

}  // namespace rx
