/*
 * Checks the text operations built on rx::Regex: replacing every match or only the first by fixed
 * text, a format string or a callback, splitting on a separator pattern, plain-text replacement
 * and stripping trailing space. Each replace call edits its string in place and returns how many
 * matches it replaced, so the tests check both the count and the resulting text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regex/regex.h"

namespace {

struct ReplaceCase {
    std::string pattern;
    std::string text;
    std::string replacement;
    std::string expected;
    std::size_t count;
};

TEST(ReplaceAll, FindsMatchesLeftToRightWithoutOverlap) {
    // For "x*" on "abc" an empty match is found before each character and at the end, four in all,
    // giving "-a-b-c-".
    const std::vector<ReplaceCase> cases = {
        {R"(\s+)", "a  b\n", "_", "a_b_", 2},
        {"x*", "abc", "-", "-a-b-c-", 4},
        {"x*", "xab", "-", "--a-b-", 4},  // after an empty match: one character further
        {"x*", "жя", "-", "-ж-я-", 3},
        {"b$", "abab", "-", "aba-", 1},
        {"aa", "aaaaa", "-", "--a", 2},
        {"a|ab", "abab", "-", "-b-b", 2},
        {"z", "abc", "-", "abc", 0},
        {"$", "ab\n", "-", "ab\n-", 1},
        {"", "", "-", "-", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern «" + c.pattern + "» on «" + c.text + "»");
        // replaceAll rewrites its argument, so each case works on a copy of the const case text.
        std::string text = c.text;
        EXPECT_EQ(rx::replaceAll(rx::Regex(c.pattern), text, c.replacement), c.count);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ReplaceAll, ByFormatAndByCallback) {
    std::string text = "abab";
    // $` is the text before the match and $' the text after it: the first b at 1 gives "[a|ab]",
    // the second at 3 gives "[aba|]".
    EXPECT_EQ(rx::replaceAllFormat(rx::Regex("b"), text, "[$`|$']"), 2u);
    EXPECT_EQ(text, "a[a|ab]a[aba|]");

    text = "Sri Rama Appearance\n";
    rx::replaceAllFormat(rx::Regex(R"((\w+) (\w+))"), text, "$2 $1");
    EXPECT_EQ(text, "Rama Sri Appearance\n");

    text = "one two";
    rx::replaceAll(rx::Regex(R"(\w+)"), text, [](const rx::Match& m) {
        std::string bracketed = "<";
        bracketed += m.str(0);
        return bracketed + ">";
    });
    EXPECT_EQ(text, "<one> <two>");
}

// A pattern that is one set repeated, behind a group that takes no part, goes through the
// set-run shortcut; the group still exists and gives empty text.
TEST(ReplaceAll, GroupsThatTookNoPartInAShortcutGiveEmptyText) {
    std::string text = "abc";
    EXPECT_EQ(rx::replaceAllFormat(rx::Regex("(x){0}[a-z]+"), text, "<$1>"), 1u);
    EXPECT_EQ(text, "<>");
    text = "abc";
    EXPECT_EQ(rx::replaceAllFormat(rx::Regex("(?P<n>x){0}[a-z]+"), text, "<${n}>"), 1u);
    EXPECT_EQ(text, "<>");
}

// A format naming a group the pattern lacks throws only once a match needs it; with no match the
// count is zero, and a throw leaves the text as it was.
TEST(ReplaceAll, FormatErrorsOnlyWhenTheKeyMatches) {
    rx::Regex key("(a) b");
    std::string text = "no match here";
    EXPECT_EQ(rx::replaceAllFormat(key, text, "$2"), 0u);
    text = "xa by";
    EXPECT_THROW(rx::replaceAllFormat(key, text, "$2"), rx::FormatError);
    EXPECT_EQ(text, "xa by");
}

TEST(ReplaceFirst, ReplacesOnlyTheLeftmostMatch) {
    std::string text = "aXbXc";
    EXPECT_EQ(rx::replaceFirst(rx::Regex("X"), text, "-"), 1u);
    EXPECT_EQ(text, "a-bXc");
    EXPECT_EQ(rx::replaceFirstFormat(rx::Regex("(b)X"), text, "$1$1"), 1u);
    EXPECT_EQ(text, "a-bbc");
    EXPECT_EQ(rx::replaceFirst(rx::Regex("z"), text, "-"), 0u);
    EXPECT_EQ(text, "a-bbc");
}

TEST(Split, PiecesIncludeTheEmptyOnesAtEitherEnd) {
    rx::Regex separators(R"([ \t,.;:\r\n\[\]()*+?{}]+)");
    using Pieces = std::vector<std::string_view>;
    // A separator at either end yields an empty piece there, while empty text yields no pieces;
    // U+00A0 is not in this set, so the two words stay joined.
    EXPECT_EQ(rx::split(separators, "Saturday at 6\n"), (Pieces{"Saturday", "at", "6", ""}));
    EXPECT_EQ(rx::split(separators, "(x) y"), (Pieces{"", "x", "y"}));
    EXPECT_EQ(rx::split(separators, "a|b$c\\"), (Pieces{"a|b$c\\"}));
    EXPECT_EQ(rx::split(separators, ""), Pieces{});
    EXPECT_EQ(rx::split(separators, " \n"), (Pieces{"", ""}));
    EXPECT_EQ(rx::split(separators, "слово\u00A0слово"), (Pieces{"слово\u00A0слово"}));
    rx::Regex wide(R"([\s—]+)");
    EXPECT_EQ(rx::split(wide, "\u3000a — b\u2028"), (Pieces{"", "a", "b", ""}));
}

TEST(Split, ReadsTheWholeText) {
    rx::Regex separators("[ ]+");
    try {
        rx::split(separators, "a b\xff");
        FAIL();
    } catch (const rx::Utf8Error& e) {
        // The offset is the byte index of the invalid byte, which lies after the last separator,
        // so split checks the text past its final match.
        EXPECT_EQ(e.offset(), 3u);
    }
}

TEST(ReplaceAllPlain, ReplacesEveryOccurrenceAsPlainText) {
    auto upper = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    std::string text = "Saturday at 6\n";
    EXPECT_EQ(rx::replaceAllPlain(text, "at", upper), 2u);
    EXPECT_EQ(text, "SATurday AT 6\n");

    text = "a|^$\\ a|^$\\";
    // Needle and replacement are plain text, so neither "$1" nor the pattern signs have special
    // meaning.
    EXPECT_EQ(rx::replaceAllPlain(text, "|^$\\", [](std::string_view) { return "$1"; }), 2u);
    EXPECT_EQ(text, "a$1 a$1");

    text = "aaaaa";
    // Matches are taken left to right without overlap and the replacement is not searched again:
    // "aaaaa" gives matches at 0 and 2 and a leftover "a".
    EXPECT_EQ(rx::replaceAllPlain(text, "aa", [](std::string_view) { return "aab"; }), 2u);
    EXPECT_EQ(text, "aabaaba");

    EXPECT_EQ(rx::replaceAllPlain(text, "", upper), 0u);
    EXPECT_EQ(rx::replaceAllPlain(text, "zz", upper), 0u);
    EXPECT_EQ(text, "aabaaba");
}

TEST(StripTrailingSpace, RemovesTheSpaceSet) {
    EXPECT_EQ(rx::stripTrailingSpace("ab \t\u3000\u0085\r\n"), "ab");
    // U+200B is not in the space set, so stripping stops before it.
    EXPECT_EQ(rx::stripTrailingSpace("ab\u200B "), "ab\u200B");
    EXPECT_EQ(rx::stripTrailingSpace(" a b"), " a b");
    EXPECT_EQ(rx::stripTrailingSpace(" \n"), "");
    EXPECT_EQ(rx::stripTrailingSpace(""), "");
    // A truncated multibyte sequence throws instead of being stripped.
    EXPECT_THROW(rx::stripTrailingSpace("a\xc3 "), rx::Utf8Error);
}

}  // namespace
