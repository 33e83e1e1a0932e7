// Lookbehinds found by one forward pass over the text, checked against the backtracking way
// they were found before; and the work budget that stops a search which would run too long.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/regex/regex.h"
#include "work_budget.h"

namespace {

struct LookbehindCase {
    std::string pattern;
    std::string text;
    std::string replaced;  // every match replaced by "_"
};

// Nested and variable-length lookbehinds, positive and negative, with and without groups.
TEST(Lookbehind, NestedAndVariableLength) {
    const std::vector<LookbehindCase> cases = {
        {"(?<=^.*)y", "yyy", "___"},
        {"(?<=^a*)b", "aab ab b", "aa_ ab b"},
        {"(?<=a|bc)d", "ad bd bcd d", "a_ bd bc_ d"},
        {"(?<=a.{0,2})x", "ax a1x a12x a123x", "a_ a1_ a12_ a123x"},
        {"(?<=(?:ab)+)c", "abc ababc bc", "ab_ abab_ bc"},
        {"(?<!^.*z.*)a", "aa z aa", "__ z aa"},
        {"(?<!a+)b", "b ab aab", "_ ab aab"},
        {"(?<=(?<=^x).*)y", "xyy ay", "x__ a_"},
        {"(?<=(?<=^x).*)y", "xyy\nay", "x__\nay"},
        {"(?<=(?<!a)b+)c", "bc abc bbc", "b_ abc bb_"},
        {"(?<=x(?=y)y)z", "xyz xz", "xy_ xz"},
        {"(?<=\\bw+)!", "ww! aw!", "ww_ aw!"},
        {"(?<=ж+)ы", "жжы ы", "жж_ ы"},
        {"(?<=a*)", "ab", "_a_b_"},
        {"(?<=(a+))b", "aab", "aa_"},
        {"(?<=(a)\\1)b", "aab ab", "aa_ ab"},
        {"(?<=$)", "ab", "ab_"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        rx::replaceAll(rx::Regex(c.pattern), text, "_");
        EXPECT_EQ(text, c.replaced) << c.pattern << " on " << c.text;
    }
}

// Patterns rich in lookbehinds, each in two forms: as generated, where a lookbehind without
// back references is found by the forward pass, and with "()\N" at the start of every
// lookbehind body, which matches the empty text but makes the matcher try each start by
// backtracking, as it did before the forward pass.
class LookbehindPatterns {
  public:
    explicit LookbehindPatterns(std::uint32_t seed) : rng_(seed) {}

    // Both forms; false when the pattern holds no lookbehind.
    bool next(std::string& scanned, std::string& backtracked) {
        lookbehinds_ = 0;
        static const std::vector<std::string> options = {"", "", "", "(?i)", "(?s)", "(?m)"};
        const std::string pattern = options[static_cast<std::size_t>(pick(0, 5))] + alternation(0);
        if (lookbehinds_ == 0) return false;
        scanned.clear();
        backtracked.clear();
        int marker = 0;
        for (char c : pattern) {
            if (c == kMarker) {
                backtracked += "()\\" + std::to_string(++marker);
                continue;
            }
            scanned += c;
            backtracked += c;
        }
        return true;
    }

    std::string text() {
        static const std::vector<std::string> alphabet = {"a", "b", "ж", " ", "\n", "1", "A", "Ж"};
        std::string out;
        for (int i = pick(0, 12); i > 0; --i) out += alphabet[pick(0, 7)];
        return out;
    }

  private:
    static constexpr char kMarker = '\x01';
    std::mt19937 rng_;
    int lookbehinds_ = 0;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    std::string alternation(int depth) {
        std::string out = concat(depth);
        while (depth < 3 && pick(0, 4) == 0) out += "|" + concat(depth);
        return out;
    }

    std::string concat(int depth) {
        std::string out;
        for (int i = pick(1, 3); i > 0; --i) out += item(depth);
        return out;
    }

    std::string item(int depth) {
        static const std::vector<std::string> atoms = {"a",   "b",   "ж",    " ",   ".",
                                                       "\\w", "\\s", "[ab]", "\\d", "\\n"};
        static const std::vector<std::string> anchors = {"^", "$", "\\b"};
        static const std::vector<std::string> signs = {"*",  "+",     "?",     "{0,2}",
                                                       "*?", "{1,3}", "{0,2}?"};
        const int kind = pick(0, depth >= 3 ? 4 : 9);
        if (kind <= 3) {
            std::string atom = atoms[static_cast<std::size_t>(pick(0, 9))];
            return pick(0, 2) == 0 ? atom + signs[static_cast<std::size_t>(pick(0, 6))] : atom;
        }
        if (kind == 4) return anchors[static_cast<std::size_t>(pick(0, 2))];
        if (kind == 5) {
            return "(?:" + alternation(depth + 1) + ")" +
                   (pick(0, 1) == 0 ? signs[static_cast<std::size_t>(pick(0, 6))] : "");
        }
        if (kind <= 7 && lookbehinds_ < 9) {
            ++lookbehinds_;
            return std::string(kind == 6 ? "(?<=" : "(?<!") + kMarker + alternation(depth + 1) +
                   ")";
        }
        return std::string(kind == 8 ? "(?=" : "(?!") + alternation(depth + 1) + ")";
    }
};

std::string wholeMatches(const rx::Regex& re, const std::string& text) {
    std::string out;
    for (std::size_t from = 0; from <= text.size(); ++from) {
        if ((static_cast<unsigned char>(text[from]) & 0xC0u) == 0x80u) continue;
        rx::Match m;
        out += re.search(text, m, from)
                   ? std::to_string(m[0].begin) + "-" + std::to_string(m[0].end) + " "
                   : "none ";
    }
    std::string replaced = text;
    rx::replaceAll(re, replaced, "_");
    return out + "| " + replaced;
}

TEST(Lookbehind, ForwardPassAgreesWithBacktracking) {
    LookbehindPatterns gen(11);
    int compared = 0;
    int failures = 0;
    for (int p = 0; p < 4000 && failures < 10; ++p) {
        std::string scanned;
        std::string backtracked;
        if (!gen.next(scanned, backtracked)) continue;
        const rx::Regex fast(scanned);
        const rx::Regex slow(backtracked);
        for (int t = 0; t < 10; ++t) {
            const std::string text = gen.text();
            const std::string expected = wholeMatches(slow, text);
            const std::string actual = wholeMatches(fast, text);
            ++compared;
            if (expected != actual) {
                ++failures;
                ADD_FAILURE() << "pattern «" << scanned << "» text «" << text << "»\nbacktracking "
                              << expected << "\nforward pass " << actual;
                break;
            }
        }
    }
    EXPECT_GT(compared, 20000);
}

std::string budgetReport(const std::string& pattern, std::string text) {
    try {
        rx::replaceAll(rx::Regex(pattern), text, "x");
    } catch (const rx::BudgetExceeded& e) {
        return e.what();
    }
    return "no report";
}

TEST(WorkBudget, StopsAKeyThatWouldRunTooLong) {
    const ScopedWorkBudget budget(10'000, rx::kMemoryCeiling);
    EXPECT_EQ(budgetReport(R"((a+)+\1$)", std::string(30, 'a') + "!"),
              "the search needs more than 10000 steps");
    // The searches of one replacement share the budget: each of these is cheap alone.
    EXPECT_EQ(budgetReport("(?=.*!)", std::string(1000, 'a') + "!"),
              "the search needs more than 10000 steps");
    EXPECT_EQ(budgetReport("a", std::string(1000, 'a')), "no report");
}

struct CostlyCase {
    std::string pattern;
    std::string format;
    std::string text;
    std::string outcome;  // the report, or the text after replacing every match
};

// Work that takes no instruction of its own is charged too: each case runs few instructions
// but compares, clears or writes far more than the budget allows, or must finish within it.
TEST(WorkBudget, ChargesAllTheWork) {
    const ScopedWorkBudget budget(20'000, rx::kMemoryCeiling);
    const std::string as(2000, 'a');
    const std::string longer(4000, 'a');
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += "a ";
        return text;
    }();
    const std::vector<CostlyCase> cases = {
        // back references compare bytes, case-folded or not
        {"^(a*)\\1[x]", "y", longer, "the search needs more than 20000 steps"},
        {"^(?i)(a*)\\1[x]", "y", as, "the search needs more than 20000 steps"},
        // a long literal compared at every start
        {"[a]" + std::string(999, 'a') + "x", "y", longer,
         "the search needs more than 20000 steps"},
        // a memo of many states per position, cleared after every search
        {"a|(?:(?:(?:b?)*){180}){180}", "y", as, std::string(2000, 'y')},
        // the bytes that the replacement writes
        {"[a ]", "$'", words, "the replacement needs more than 20000 steps"},
        {"[a ]",
         [] {
             std::string many;
             for (int i = 0; i < 1000; ++i) many += "$&";
             return many;
         }(),
         words, "the replacement needs more than 20000 steps"},
        {"a", "bb", as, std::string(4000, 'b')},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        std::string outcome;
        try {
            rx::replaceAllFormat(rx::Regex(c.pattern), text, c.format);
            outcome = text;
        } catch (const rx::BudgetExceeded& e) {
            outcome = e.what();
        }
        EXPECT_TRUE(outcome == c.outcome) << c.pattern.substr(0, 40) << " -> "
                                          << c.format.substr(0, 8) << ": " << outcome.substr(0, 80);
    }
}

TEST(WorkBudget, StopsASearchThatNeedsTooMuchMemory) {
    const ScopedWorkBudget budget(rx::kDefaultWorkBudget.steps, std::size_t{1} << 20);
    EXPECT_EQ(budgetReport("(?:.{0,100}){50}x", std::string(20'000, 'a')),
              "the search needs more than 1 MiB of memory");
    EXPECT_EQ(budgetReport("(?<=^.*)y", std::string(20'000'000, 'y')),
              "the search needs more than 1 MiB of memory");
}

// A pattern with many choices on a long line: its memo grows with the states visited, so a
// match found early costs little, and one far off is still found within the ceiling.
TEST(WorkBudget, MemoGrowsWithTheWorkDone) {
    const ScopedWorkBudget budget(rx::kDefaultWorkBudget.steps, std::size_t{4} << 20);
    const rx::Regex key("(?:a?){1000}(?:b?){1000}c");
    std::string line(1'000'000, 'a');
    line[10] = 'c';
    rx::Match m;
    ASSERT_TRUE(key.search(line, m));
    EXPECT_EQ(m[0].begin, 0u);
    EXPECT_EQ(m[0].end, 11u);
}

}  // namespace
