// Classes and case folding follow Unicode 6.3 exactly, including where later versions of
// Unicode changed a property, and (?i) sets close every operand over case first.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/regex/regex.h"
#include "platform/regex/utf8.h"

namespace {

std::string utf8(char32_t c) {
    std::string out;
    rx::utf8::append(out, c);
    return out;
}

std::string hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Whether the pattern matches the one code point, as a whole.
struct CodePointCase {
    const char* pattern;
    char32_t codePoint;
    bool matches;
};

void expectCases(const std::vector<CodePointCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("pattern «") + c.pattern + "» on " + hex(c.codePoint));
        const rx::Regex re("^(?:" + std::string(c.pattern) + ")$");
        EXPECT_EQ(re.search(utf8(c.codePoint)), c.matches);
    }
}

TEST(Unicode63, ClassesOfTheReportedCases) {
    expectCases({
        // Enclosed and squared Latin capitals are not Alphabetic in 6.3.
        {R"(\w)", 0x1F130, false},
        {R"(\w)", 0x1F149, false},
        {R"(\w)", 0x1F150, false},
        {R"(\w)", 0x1F169, false},
        {R"(\w)", 0x1F170, false},
        {R"(\w)", 0x1F189, false},
        {R"(\W)", 0x1F130, true},
        // Unassigned in 6.3: U+0378 still is, U+20BD came in 7.0.
        {R"(\p{Cn})", 0x0378, true},
        {R"(\p{Cn})", 0x20BD, true},
        {R"(\p{Unassigned})", 0x0378, true},
        {R"(\p{C})", 0x20BD, true},
        {R"(\p{Other})", 0x0378, true},
        {R"(\P{Cn})", 0x0378, false},
        {R"(\P{Cn})", 0x20AC, true},
        // Categories that moved after 6.3.
        {R"(\p{Lu})", 0x13A0, false},
        {R"(\p{Lu})", 0x13F4, false},
        {R"(\p{Lo})", 0x13A0, true},
        {R"(\p{Ll})", 0x10D0, false},
        {R"(\p{Ll})", 0x10FF, false},
        {R"(\p{Lo})", 0x19B0, false},
        {R"(\p{Lo})", 0x19C9, false},
        {R"(\p{Mc})", 0x19B0, true},
        {R"(\p{Ps})", 0xFD3E, true},
        {R"(\p{Pe})", 0xFD3F, true},
        {R"(\p{Pe})", 0xFD3E, false},
        // Scripts that moved after 6.3.
        {R"(\p{Arabic})", 0x0660, false},
        {R"(\p{Arabic})", 0x0669, false},
        {R"(\p{Common})", 0x0660, true},
        // A block holds its unassigned code points.
        {R"(\p{Yi_Syllables})", 0xA48D, true},
        {R"(\p{Yi_Syllables})", 0xA48F, true},
    });
}

// Code points where a later version of Unicode differs from 6.3, so that tables made from
// another version fail here.
TEST(Unicode63, TablesHoldThe63ValuesWhereLaterVersionsDiffer) {
    expectCases({
        // General categories that later versions changed.
        {R"(\p{Po})", 0x166D, true},
        {R"(\p{So})", 0x166D, false},
        {R"(\p{Mn})", 0x1734, true},
        {R"(\p{Lo})", 0x1885, true},
        {R"(\p{Mn})", 0x1886, false},
        {R"(\p{Mc})", 0x1BAC, true},
        {R"(\p{Mc})", 0x1CF2, true},
        {R"(\p{Mc})", 0xA9BD, true},
        // Assigned from 7.0 on.
        {R"(\p{Cn})", 0x037F, true},
        {R"(\p{Cn})", 0x08A1, true},
        {R"(\p{Cn})", 0x0AF9, true},
        {R"(\p{Cn})", 0x1C80, true},
        {R"(\p{Cn})", 0x20BE, true},
        {R"(\p{Cn})", 0xA7AE, true},
        {R"(\p{Cn})", 0xAB30, true},
        {R"(\p{Cn})", 0x1F57A, true},
        {R"(\p{L})", 0x1C80, false},
        // Scripts that later versions changed.
        {R"(\p{Common})", 0x0589, true},
        {R"(\p{Armenian})", 0x0589, false},
        {R"(\p{Devanagari})", 0x0953, true},
        {R"(\p{Inherited})", 0x0954, false},
        {R"(\p{Kayah_Li})", 0xA92E, true},
        {R"(\p{Common})", 0xFDFD, true},
        {R"(\p{Unknown})", 0x08A1, true},
        // Blocks that came later.
        {R"(\p{No_Block})", 0x1C80, true},
        {R"(\p{No_Block})", 0x1F900, true},
        {R"(\p{Combining_Diacritical_Marks})", 0x036F, true},
        // Case pairs that came later.
        {R"((?i)\u0432)", 0x1C80, false},
        {R"((?i)\u03F3)", 0x037F, false},
        {R"((?i)\u025C)", 0xA7AB, false},
        {R"((?i)\u026A)", 0xA7AE, false},
        {R"((?i)\u13A0)", 0xAB70, false},
        {R"((?i)\u13F0)", 0x13F8, false},
        {R"((?i)\u10D0)", 0x1C90, false},
        {R"((?i)\p{Lu})", 0x13A0, false},
    });
}

TEST(Unicode63, WordBoundariesNextToFormerWordCharacters) {
    const std::string text = "a" + utf8(0x1F130) + "b";
    EXPECT_EQ(rx::Regex(R"(\b\W\b)").search(text), true);
    EXPECT_EQ(rx::Regex(R"(a\B)").search(text), false);
    rx::Match m;
    ASSERT_TRUE(rx::Regex(R"(\w+)").search(text, m, 1));
    EXPECT_EQ(m.str(0), "b");
}

TEST(Unicode63, NamesThat63LacksDoNotCompile) {
    for (const char* pattern : {R"(\p{Adlam})", R"(\p{Adlm})", R"(\P{Latin_Extended_E})",
                                R"([\p{Cyrillic_Extended_C}])", R"(\p{Latf})"}) {
        SCOPED_TRACE(pattern);
        try {
            rx::Regex re(pattern);
            ADD_FAILURE() << "compiled";
        } catch (const rx::CompileError& e) {
            EXPECT_EQ(e.reason(), "unknown property name");
        }
    }
}

TEST(Unicode63, NamesAreMatchedLooselyWithTheirAliases) {
    expectCases({
        {R"(\p{Cyrl})", 0x0416, true},
        {R"(\p{cyrillic})", 0x0416, true},
        {R"(\p{Old Italic})", 0x10300, true},
        {R"(\p{old-italic})", 0x10300, true},
        {R"(\p{Latin-1 Supplement})", 0x00E9, true},
        {R"(\p{Latin_1_Sup})", 0x00E9, true},
        {R"(\p{Cyrillic_Supplementary})", 0x0500, true},
        {R"(\p{Greek})", 0x03E2, false},  // the script: U+03E2 is Coptic
        {R"(\p{Greek_and_Coptic})", 0x03E2, true},
        {R"(\p{LC})", 0x01C5, true},
        {R"(\p{L&})", 0x01C5, true},
        {R"(\p{Cased_Letter})", 0x02B0, false},
        {R"(\p{digit})", 0x0663, true},
        {R"(\p{Combining_Mark})", 0x0301, true},
        {R"(\p{Zzzz})", 0x0378, true},
        {R"(\p{Unknown})", 0x0041, false},
        {R"(\p{No_Block})", 0xAB30, true},
    });
}

TEST(Unicode63, CaseFoldingOrbits) {
    expectCases({
        // 1FBE; C; 03B9: the orbit of iota holds U+0345, U+0399, U+03B9 and U+1FBE.
        {R"((?i)\u1FBE)", 0x1FBE, true},
        {R"((?i)\u1FBE)", 0x03B9, true},
        {R"((?i)\u1FBE)", 0x0399, true},
        {R"((?i)\u1FBE)", 0x0345, true},
        {R"((?i)[\u03B9])", 0x1FBE, true},
        {R"((?i)\u0345)", 0x1FBE, true},
        // S entries and orbits of three.
        {R"((?i)\u00DF)", 0x1E9E, true},
        {R"((?i)k)", 0x212A, true},
        {R"((?i)\u01C5)", 0x01C4, true},
        {R"((?i)\u01C5)", 0x01C6, true},
        {R"((?i)s)", 0x017F, true},
        // Full folding only (F entries) is not simple folding.
        {R"((?i)\u00DF)", 's', false},
    });
}

TEST(Unicode63, CaseInsensitiveSetsCloseEveryOperandFirst) {
    for (const char* pattern :
         {R"((?i)[\w--k])", R"((?i)[\w--[k]])", R"((?i)[^k])", R"((?i)[^[k]])",
          R"((?i)[\w--\u212A])", R"((?i)[\w~~[kK]])", R"((?i)[\w--K-K])"}) {
        expectCases({{pattern, 'k', false}, {pattern, 'K', false}, {pattern, 0x212A, false}});
    }
    for (const char* pattern : {R"((?i)[a-z&&K])", R"((?i)[a-z&&[K]])", R"((?i)[a-c||K])",
                                R"((?i)[\p{Ll}&&\u212A])", R"((?i)[\p{Lu}&&k])"}) {
        expectCases({{pattern, 'k', true}, {pattern, 'K', true}, {pattern, 0x212A, true}});
    }
    expectCases({
        {R"((?i)[\w--k])", 'b', true},
        {R"((?i)[\w--k])", 'B', true},
        {R"((?i)[^k])", 'b', true},
        {R"((?i)\P{Lu})", 'a', false},
        {R"((?i)[\w~~[kK]])", 'b', true},
        {R"([a-z&&K])", 'k', false},
    });
}

}  // namespace
