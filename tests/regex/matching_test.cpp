#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regex/regex.h"

using namespace std::string_literals;

namespace {

const std::string kUnset = "<unset>";
const std::size_t kNoMatch = rx::npos;

struct MatchCase {
    std::string pattern;
    std::string text;
    std::size_t begin;                // kNoMatch when the pattern must not match
    std::vector<std::string> groups;  // group 0 first; kUnset for a group that took no part
};

std::vector<std::string> groupTexts(const rx::Match& m) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < m.size(); ++i) {
        texts.push_back(m[i].matched() ? std::string(m.str(i)) : kUnset);
    }
    return texts;
}

void expectCase(const MatchCase& c) {
    SCOPED_TRACE("pattern «" + c.pattern + "» on «" + c.text + "»");
    rx::Regex re(c.pattern);
    rx::Match m;
    bool found = re.search(c.text, m);
    if (c.begin == kNoMatch) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(m[0].begin, c.begin);
    EXPECT_EQ(groupTexts(m), c.groups);
}

const std::string kDayLine =
    R"(^\s?([\d]{1,2})\s(\w{3,})\s([\d]{1,5})\s(\w{2,})(\s+)([\w\s()]+)(K|G)\s([\w-]+)(\s+)([\w-]+)([\s]*[*]?))";

TEST(Matching, Constructs) {
    const std::vector<MatchCase> cases = {
        {"abc", "xxabcx", 2, {"abc"}},
        {"Ж", "аЖ", 2, {"Ж"}},
        {".", "\n\rа", 2, {"а"}},
        {".+", "ab\r\n", 0, {"ab"}},
        {R"(\t\n\r\f\v\0)", "\t\n\r\f\v\0"s, 0, {"\t\n\r\f\v\0"s}},
        {R"(\x41\u0416\U0001F600)", "-AЖ😀", 1, {"AЖ😀"}},
        {R"(\cA\ca\cZ)", "\x01\x01\x1a", 0, {"\x01\x01\x1a"}},
        {R"(\d+)", "ab٣4x", 2, {"٣4"}},
        {R"(\D+)", "12ab3", 2, {"ab"}},
        {R"(\w+)", "—Ёлка_1́—", 3, {"Ёлка_1́"}},
        {R"(\W+)", "ab-+c", 2, {"-+"}},
        {R"(\s+)", "a \u3000\u0085\u2028b", 1, {" \u3000\u0085\u2028"}},
        {R"(\S+)", " \u00A0ab ", 3, {"ab"}},
        {R"(\p{Lu}+)", "abCDe", 2, {"CD"}},
        {R"(\p{Uppercase_Letter}+)", "abÄÖe", 2, {"ÄÖ"}},
        {R"(\p{L}+)", "12ab3", 2, {"ab"}},
        {R"(\p{Cyrillic}+)", "abЖЯc", 2, {"ЖЯ"}},
        {R"(\p{Cyrl}+)", "abЖЯc", 2, {"ЖЯ"}},
        {R"(\p{Greek_and_Coptic}+)", "aβγ", 1, {"βγ"}},
        {R"(\P{L}+)", "ab12c", 2, {"12"}},
        {R"(\bfoo\b)", "afoo foo", 5, {"foo"}},
        {R"(\Bo)", "o oo", 3, {"o"}},
        {R"(\bж)", "ёж ж", 5, {"ж"}},
        {R"((a+)b\1)", "aabaa", 0, {"aabaa", "aa"}},
        {R"((a)(b)\2\1)", "xabba", 1, {"abba", "a", "b"}},
        {R"((?i)(a)\1)", "aA", 0, {"aA", "a"}},
        {R"(\(\.\$\\\{\|\})", "(.$\\{|}", 0, {"(.$\\{|}"}},
        {R"(\q\-)", "q-", 0, {"q-"}},
        {"[a-c]+", "xabcd", 1, {"abc"}},
        {"[^a-c]+", "abxyc", 2, {"xy"}},
        {R"([\d\s]+)", "a1 2b", 1, {"1 2"}},
        {"[[a-c][x-z]]+", "daybz", 1, {"aybz"}},
        {R"([\w&&[^\d]]+)", "12ab3", 2, {"ab"}},
        {"[a-z--[aeiou]]+", "aebcdo", 2, {"bcd"}},
        {"[a-c~~b-d]+", "bcad", 2, {"ad"}},
        {"[ab||yz]+", "cazb", 1, {"azb"}},
        {"[a-c||x&&x]+", "abx", 0, {"abx"}},
        {"[]a]+", "x]a]", 1, {"]a]"}},
        {R"([\w-]+)", "  Delta-theta ", 2, {"Delta-theta"}},
        {"[*]", "a*", 1, {"*"}},
        {R"([\x41-\x43]+)", "ABCD", 0, {"ABC"}},
        {"(a)(?:b)(c)", "abc", 0, {"abc", "a", "c"}},
        {R"((?P<first>\w+) (?P<second>\w+))", "hello world", 0, {"hello world", "hello", "world"}},
        {"a(?=b)", "acab", 2, {"a"}},
        {"a(?!b)", "abac", 2, {"a"}},
        {"(?<=ab)c", "acbabc", 5, {"c"}},
        {"(?<!a)b", "abcb", 3, {"b"}},
        {R"((?<=a\w*)z)", "bzaxxz", 5, {"z"}},
        {R"((?<=^\s*)x)", " y x  x", kNoMatch, {}},
        {R"((?<=^\s*)x)", "  x", 2, {"x"}},
        {R"((?<=(a+))b)", "aab", 2, {"b", "a"}},
        {R"((?=(\w+))\w)", "ab", 0, {"a", "ab"}},
        {"a(?#comment)b", "ab", 0, {"ab"}},
        {"a(?#comment)*b", "aaab", 0, {"aaab"}},
        {"(?i)жук", "ЖУК", 0, {"ЖУК"}},
        {"(?i)k", "\u212A", 0, {"\u212A"}},
        {"(?i)[a-c]+", "xAbC", 1, {"AbC"}},
        {"(?i)straße", "STRASSE", kNoMatch, {}},
        {"a(?i)b", "aB", 0, {"aB"}},
        {"a(?i)b", "AB", kNoMatch, {}},
        {"(?i)a(?-i)b", "AB Ab", 3, {"Ab"}},
        {"(?m)^b", "a\nb", 2, {"b"}},
        {"(?m)a$", "a\nb", 0, {"a"}},
        {"(?m)$", "a\n", 1, {""}},
        {"^b", "a\nb", kNoMatch, {}},
        {"a.b", "a\nb", kNoMatch, {}},
        {"(?s)a.b", "a\nb", 0, {"a\nb"}},
        {"(?s)a.b(?-s).", "a\rb\r", kNoMatch, {}},
        {"(?x) a b c ", "abc", 0, {"abc"}},
        {R"((?x)a\ b [ ])", "a b ", 0, {"a b "}},
        {"(a(?i)b)c", "aBC", 0, {"aBC", "aB"}},  // an option holds to the end of the pattern
        {"Sri Rama (Appearance)", "Sri Rama (Appearance)\n", kNoMatch, {}},
        {"Sri Rama (Appearance)",
         "Sri Rama Appearance\n",
         0,
         {"Sri Rama Appearance", "Appearance"}},
        {R"(Sri Rama \(Appearance\))", "Sri Rama (Appearance)\n", 0, {"Sri Rama (Appearance)"}},
        {"Break fast", "break fast\n", kNoMatch, {}},
        {"(?i)Break fast", "break fast\n", 0, {"break fast"}},
        {"(?x)a +", "aaa", 0, {"aaa"}},
        {"a*", "aaa", 0, {"aaa"}},
        {"a*?", "aaa", 0, {""}},
        {"a+?", "aaa", 0, {"a"}},
        {"a?", "b", 0, {""}},
        {"a??b", "ab", 0, {"ab"}},
        {"a{2}", "aaa", 0, {"aa"}},
        {"a{2,}", "aaaa", 0, {"aaaa"}},
        {"a{2,3}", "aaaa", 0, {"aaa"}},
        {"a{2,3}?", "aaaa", 0, {"aa"}},
        {"a{0}b", "ab", 1, {"b"}},
        {"(K|G)", "xGK", 1, {"G", "G"}},
        {"(a|ab)(c|bcd)", "abcd", 0, {"abcd", "a", "bcd"}},
        {"(a+)(a+)", "aaaa", 0, {"aaaa", "aaa", "a"}},
        {"(.*)x(.*)", "axbxc", 0, {"axbxc", "axb", "c"}},
        {"(a)|b", "b", 0, {"b", kUnset}},
        {R"((a)?b\1)", "b", kNoMatch, {}},
        {"(a|b)*", "abb", 0, {"abb", "b"}},
        {"^a", "ba", kNoMatch, {}},
        {"a$", "a\n", kNoMatch, {}},
        {"a$", "ba", 1, {"a"}},
        {R"(a\n$)", "a\n", 0, {"a\n"}},
        {R"(a\s$)", "a\r\n", kNoMatch, {}},
    };
    for (const auto& c : cases) expectCase(c);
}

TEST(Matching, DayLine) {
    const std::vector<MatchCase> cases = {
        {kDayLine,
         "1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma   *\n",
         0,
         {"1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma   *", "1", "Jan", "2020", "We", "  ",
          "Alpha (Beta)   ", "G", "Delta-theta", "  ", "Sigma", "   *"}},
        {kDayLine,
         "1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma\r\n",
         0,
         {"1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma\r\n", "1", "Jan", "2020", "We", "  ",
          "Alpha (Beta)   ", "G", "Delta-theta", "  ", "Sigma", "\r\n"}},
        // Group 6 is greedy: the letter is the last K or G followed by the tail.
        {kDayLine,
         "1 Jan 2020 We  Alpha G Beta   K Delta   Sigma",
         0,
         {"1 Jan 2020 We  Alpha G Beta   K Delta   Sigma", "1", "Jan", "2020", "We", "  ",
          "Alpha G Beta   ", "K", "Delta", "   ", "Sigma", ""}},
        {kDayLine,
         "\t1 Jan 2020 We  Alpha  K Delta Sigma\n",
         0,
         {"\t1 Jan 2020 We  Alpha  K Delta Sigma\n", "1", "Jan", "2020", "We", "  ", "Alpha  ", "K",
          "Delta", " ", "Sigma", "\n"}},
        {kDayLine, "  1 Jan 2020 We  Alpha  K Delta Sigma\n", kNoMatch, {}},
        {kDayLine, "1 Jan 2020 We  Alpha  G Delta\n", kNoMatch, {}},
        {kDayLine, "1 Jan 2020 We  Alpha  G  Delta Sigma\n", kNoMatch, {}},
        {kDayLine, "1 Jan 2020 We  Alpha, K Delta Sigma\n", kNoMatch, {}},
        {kDayLine, "1 Ja 2020 We  Alpha K Delta Sigma\n", kNoMatch, {}},
        {kDayLine, "1 Jan 202020 We  Alpha K Delta Sigma\n", kNoMatch, {}},
        {R"(\,\sGaurabda\s)", "Alpha Masa, Gaurabda 534\n", 10, {", Gaurabda "}},
        {"^[ ]{2,}", "    Break fast 06:12\n", 0, {"    "}},
        {R"(Break\sfast\s)", "    Break\tfast\n", 4, {"Break\tfast\n"}},
    };
    for (const auto& c : cases) expectCase(c);
}

TEST(Matching, SearchFromOffsetAndAnchors) {
    rx::Regex word(R"(\w+)");
    rx::Match m;
    ASSERT_TRUE(word.search("ab cd", m, 2));
    EXPECT_EQ(m[0].begin, 3u);
    EXPECT_EQ(m.prefix(), "ab ");
    EXPECT_EQ(m.suffix(), "");
    rx::Regex anchored("^a");
    EXPECT_FALSE(anchored.search("aa", m, 1));
    rx::Regex boundary(R"(\bb)");
    EXPECT_FALSE(boundary.search("ab", m, 1));  // the character before `from` still counts
}

// The search refuses start positions by the first code points a match needs, and runs a
// greedy loop over one code point in one go, trying only the exits where the rest can begin.
TEST(Matching, ShortcutsKeepTheLeftmostFirstMatch) {
    const std::vector<MatchCase> cases = {
        {R"(((^-{3,})|(^\s?DATE)|(\d\d\w\d\d\s\d\d)))",
         "x 12 2026 12a34 56",
         10,
         {"12a34 56", "12a34 56", kUnset, kUnset, "12a34 56"}},
        {"(?i)kelvin", "\u212Aelvin", 0, {"\u212Aelvin"}},
        {"ab\u0416c|abd", "xabЖc", 1, {"abЖc"}},
        {R"([\w\s]+(K|G)\s)", "abc K de G xyz", 0, {"abc K de G ", "G"}},
        {R"(\w+(?=ж)ж)", "abжжc", 0, {"abжж"}},
        {R"((?:\w+\s)*?x\w*y)", "ab xcd xy", 0, {"ab xcd xy"}},
        {".*ё", "aёbёc", 0, {"aёbё"}},
        {"a[^x]*b", "aЖbЖb", 0, {"aЖbЖb"}},
        {R"(\s*$)", "ab  ", 2, {"  "}},
        {R"(\d+\.)", "12 345.", 3, {"345."}},
        {"(x){0}[a-z]+", "1abc", 1, {"abc", kUnset}},
        {"(?P<n>x){0}(y){0}[a-z]+", "abc", 0, {"abc", kUnset, kUnset}},
    };
    for (const auto& c : cases) expectCase(c);
    rx::Regex dayOrService(R"(^\d|\d\d:)");
    rx::Match m;
    ASSERT_TRUE(dayOrService.search("1 12:30", m, 1));  // "^" fails away from the start
    EXPECT_EQ(m[0].begin, 2u);
}

TEST(Matching, UnicodeSpotChecks) {
    rx::Regex space(R"(^\s$)");
    for (const char* c : {"\u0085", "\u200A", "\u3000", "\u1680", "\u202F", "\t", "\r"}) {
        EXPECT_TRUE(space.search(c)) << c;
    }
    for (const char* c : {"\u200B", "\u180E", "\uFEFF", "x"}) EXPECT_FALSE(space.search(c)) << c;
    for (char32_t c = 0; c < 0x3001; ++c) {
        bool expected = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 ||
                        c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
                        c == 0x202F || c == 0x205F || c == 0x3000;
        EXPECT_EQ(rx::isSpace(c), expected) << std::hex << static_cast<unsigned>(c);
    }

    rx::Regex word(R"(^\w$)");
    // A combining mark, a Cyrillic letter, a Roman numeral, a circled letter, connector
    // punctuation and an Arabic-Indic digit are word characters.
    for (const char* c : {"\u0301", "ж", "\u2167", "\u24B6", "\u203F", "\u0663"}) {
        EXPECT_TRUE(word.search(c)) << c;
    }
    // "½" is No, "-" is Pd; U+08A1 and U+A7AD were first assigned after Unicode 6.3.
    for (const char* c : {"½", "-", "\u08A1", "\uA7AD", "\U0001F600"})
        EXPECT_FALSE(word.search(c)) << c;

    rx::Regex digit(R"(^\d$)");
    EXPECT_TRUE(digit.search("\u0BE6"));   // Tamil digit zero, assigned in 4.1
    EXPECT_FALSE(digit.search("\u2155"));  // a vulgar fraction is No
    EXPECT_FALSE(digit.search("\uA9F0"));  // Myanmar Tai Laing digit zero, assigned in 7.0

    rx::Regex newLetter(R"(^\p{L}$)");
    EXPECT_FALSE(newLetter.search("\u08A1"));
    EXPECT_TRUE(newLetter.search("\u08A0"));  // assigned in 6.1
}

TEST(Matching, NestedQuantifiersStayPolynomial) {
    std::string as(10000, 'a');
    EXPECT_FALSE(rx::Regex("(a|a)*b").search(as));
    EXPECT_FALSE(rx::Regex("(a*)*b").search(as));
    std::string words;
    while (words.size() < 10000) words += "word ";
    words += "!";
    EXPECT_FALSE(rx::Regex(R"(^(\w+\s?)*$)").search(words));
    EXPECT_FALSE(rx::Regex(R"((\w+\s?)*!x)").search(words));
    EXPECT_FALSE(rx::Regex(R"((?=(\w+\s?)*x)w)").search(words));
}

TEST(Matching, LongLinesDoNotExhaustTheStack) {
    std::string line(1 << 20, 'a');
    line += "\n";
    rx::Match m;
    ASSERT_TRUE(rx::Regex(R"((a|b)*\n)").search(line, m));
    EXPECT_EQ(m[0].length(), line.size());
    ASSERT_TRUE(rx::Regex(R"((?:(a)\1|a)+$)").search(line.substr(0, 1 << 20), m));
    EXPECT_EQ(m[0].length(), 1u << 20);
    ASSERT_TRUE(rx::Regex(R"((?<=^a*)\n)").search(line, m));
    EXPECT_EQ(m[0].begin, 1u << 20);
}

// A lookbehind tries its top-level branches from the left, each at all its starts (the nearest
// first) before the next, so the groups are those of the first branch that matches even when
// a later branch would match nearer.
TEST(Matching, LookbehindBranchesFromTheLeft) {
    struct Case {
        std::string pattern;
        std::string text;
        std::size_t from;
        std::vector<std::pair<std::size_t, std::size_t>> groups;  // {npos, npos}: unset
    };
    constexpr std::size_t u = rx::npos;
    const std::vector<Case> cases = {
        {R"((?<=(a)|)\1)", "aa", 0, {{1, 2}, {0, 1}}},
        {"(?<=(ab)|(b))x", "abx", 0, {{2, 3}, {0, 2}, {u, u}}},
        {"(?<=(.)|)", "9", 1, {{1, 1}, {0, 1}}},
        {"(?<=(ab)|(b))x", "cbx", 0, {{2, 3}, {u, u}, {1, 2}}},  // the last branch
        {"(?<=(abc)|(bc)|(c))x", "zbcx", 0, {{3, 4}, {u, u}, {1, 3}, {u, u}}},
        {"(?<=(ab)||(b))x", "bx", 0, {{1, 2}, {u, u}, {u, u}}},    // an empty branch between
        {"(?<=(a+b)|(b))x", "aabx", 0, {{3, 4}, {1, 3}, {u, u}}},  // a branch's nearest start
        {"(?<=(a)|b(?<=(a)b|(b)))x", "abx", 0, {{2, 3}, {u, u}, {0, 1}, {u, u}}},
        {R"((?:(?<=(a)|)\1)+y)", "aaay", 0, {{1, 4}, {1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern «" + c.pattern + "» on «" + c.text + "»");
        rx::Match m;
        std::vector<std::pair<std::size_t, std::size_t>> groups;  // empty: no match
        if (rx::Regex(c.pattern).search(c.text, m, c.from)) {
            for (std::size_t g = 0; g < m.size(); ++g) groups.emplace_back(m[g].begin, m[g].end);
        }
        EXPECT_EQ(groups, c.groups);
    }
}

// An iteration that matches the empty text ends the loop; matching goes on after it, and
// backtracking can still return into that iteration.
TEST(Matching, EmptyIterationsEndTheLoop) {
    const std::vector<MatchCase> cases = {
        {"(a*)*b", "aab", 0, {"aab", ""}},   {R"((a*)*b\1)", "aab", 0, {"aab", ""}},
        {"(?:|a)*", "aaa", 0, {""}},         {"(|a)*b", "aab", 0, {"aab", ""}},
        {"(|a)+?c", "aac", 0, {"aac", "a"}}, {R"((\b|a)*x)", "aax", 0, {"aax", "a"}},
    };
    for (const auto& c : cases) expectCase(c);
}

TEST(Matching, RequiredLiteral) {
    EXPECT_EQ(rx::Regex("Sri Rama (Appearance)").requiredLiteral(), "Sri Rama Appearance");
    EXPECT_EQ(rx::Regex(R"(Break\sfast\s)").requiredLiteral(), "Break");
    EXPECT_EQ(rx::Regex("ab(cdef)+g").requiredLiteral(), "cdef");
    EXPECT_EQ(rx::Regex("(?i)Break fast").requiredLiteral(), " ");
    EXPECT_EQ(rx::Regex("a|b").requiredLiteral(), "");
    EXPECT_EQ(rx::Regex("x(?:abc)?y").requiredLiteral(), "x");
    EXPECT_EQ(rx::Regex("(?=abc)d").requiredLiteral(), "d");
}

TEST(Matching, InvalidUtf8IsReportedWithItsOffset) {
    rx::Regex re("b");
    for (const auto& [text, offset] : std::vector<std::pair<std::string, std::size_t>>{
             {"a\xff", 1},
             {"ab\xc3", 2},
             {"\xc0\xaf", 0},           // overlong
             {"x\xed\xa0\x80", 1},      // surrogate
             {"xy\xf4\x90\x80\x80", 2}  // above U+10FFFF
         }) {
        try {
            re.search(text);
            ADD_FAILURE() << "no error for offset " << offset;
        } catch (const rx::Utf8Error& e) {
            EXPECT_EQ(e.offset(), offset);
        }
    }
}

}  // namespace
