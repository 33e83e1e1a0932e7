#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regex/regex.h"

namespace {

struct BadPattern {
    std::string pattern;
    std::size_t offset;
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(CompileErrors, CarryTheOffsetOfTheFault) {
    const std::vector<BadPattern> cases = {
        // parentheses and sets that are not closed, a ")" that closes nothing
        {"(ab", 3},
        {"a(b(c)", 6},
        {"ab)", 2},
        {"[ab", 3},
        {"[a[b]", 5},
        {"[]", 2},
        // repetition signs and "}" with nothing to repeat
        {"*a", 0},
        {"a**", 2},
        {"a*??", 3},
        {"a{2}{3}", 4},
        {"(*)", 1},
        {"a|+", 2},
        {"^*", 1},
        {"\\b+", 2},
        {"(?=a)*", 5},
        {"(?i)*", 4},
        {"}", 0},
        {"a}", 1},
        // "{" that does not start a valid repetition; bounds out of order or too large
        {"a{", 1},
        {"a{x}", 1},
        {"a{2", 1},
        {"a{,3}", 1},
        {"a{3,2}", 1},
        {"a{65536}", 1},
        {"a{1,65536}", 1},
        {"a{99999999999999999999}", 1},
        // back references to groups not yet opened or still open
        {"\\1(a)", 0},
        {"(a\\1)", 2},
        {"(a)\\2", 3},
        // a backslash at the very end
        {"ab\\", 2},
        // hexadecimal escapes
        {"\\x4", 0},
        {"a\\xG0", 1},
        {"\\u12", 0},
        {"\\U0011FFFF", 0},
        {"[\\x4]", 1},
        // \c with no ASCII letter
        {"\\c1", 0},
        {"x\\c", 1},
        // malformed "(?" forms
        {"(?", 0},
        {"(?)", 0},
        {"(?<a>x)", 0},
        {"(?y)", 0},
        {"a(?i-m:b)", 1},
        {"(?P<1a>x)", 4},
        {"(?P<>x)", 4},
        {"(?P<a>x)(?P<a>y)", 12},
        {"(?P<a", 0},
        {"(?P=a)", 0},
        {"(?#abc", 6},
        // property names that do not exist
        {"\\p{Nonsense}", 0},
        {"\\p{}", 0},
        {"\\pL", 0},
        {"a\\P{Foo}", 1},
        {"[\\p{Xx}]", 1},
        {"\\p{Lu", 0},
        // ranges and assertions inside sets
        {"[b-a]", 1},
        {"[a-\\d]", 1},
        {"[\\b]", 1},
        // limits
        {repeated("(a)", 501), 1500},
        {"(a{65535}){65535}", 10},
        {"x(?:(?:a?){65535}){65535}", 18},
        // invalid UTF-8 in the pattern itself
        {"ab\xff", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern «" + c.pattern.substr(0, 40) + "»");
        try {
            rx::Regex re(c.pattern);
            ADD_FAILURE() << "compiled";
        } catch (const rx::CompileError& e) {
            EXPECT_EQ(e.offset(), c.offset) << e.reason();
            EXPECT_EQ(e.pattern(), c.pattern);
            EXPECT_FALSE(e.reason().empty());
        }
    }
}

TEST(CompileErrors, LimitsAndEdgesThatCompile) {
    EXPECT_NO_THROW(rx::Regex(repeated("(a)", 500)));
    EXPECT_NO_THROW(rx::Regex("a{65535}"));
    EXPECT_NO_THROW(rx::Regex("a{0,65535}b"));
    EXPECT_NO_THROW(rx::Regex("(?:ab|cd){65535}"));
    // Loops over one code point run fused, but count in the size limit as four instructions.
    EXPECT_NO_THROW(rx::Regex("(?:(?:a+){65535}){8}"));
    EXPECT_THROW(rx::Regex("(?:(?:a+){65535}){9}"), rx::CompileError);
    // Nested loops that can match the empty text around many choices compile quickly.
    EXPECT_NO_THROW(
        rx::Regex(repeated("(?:", 195) + "(?:(?:a?){990}){100}" + repeated(")*", 195) + "[b]"));
    // Joining sets costs in proportion to their ranges, and that work is bounded too.
    EXPECT_THROW(rx::Regex("(?i)[" + repeated("\\w\\d", 100000) + "]"), rx::CompileError);
    EXPECT_NO_THROW(rx::Regex("[\\w" + std::string(500000, 'a') + "]"));
    // Bodies that emit nothing are not copied again and again.
    EXPECT_NO_THROW(rx::Regex("(?:(?:(?:(?#)){65535}){65535}){65535}"));
    EXPECT_NO_THROW(rx::Regex(""));
    EXPECT_NO_THROW(rx::Regex("(?P<имя>x)"));
    EXPECT_NO_THROW(rx::Regex("(?P<_a1>x)"));
    EXPECT_NO_THROW(rx::Regex("(a)\\1"));
    EXPECT_NO_THROW(rx::Regex("[\\w-]"));
    EXPECT_NO_THROW(rx::Regex("[-a]"));
    EXPECT_NO_THROW(rx::Regex("]"));
}

TEST(CompileErrors, ReportSplitsThePatternAtTheFault) {
    EXPECT_EQ(rx::errorReport("reason", "ab(c", 2),
              "reason\nPattern with error: `ab` <--HERE-- `(c`");
    try {
        rx::Regex re("Sri (Rama");
        FAIL();
    } catch (const rx::CompileError& e) {
        EXPECT_EQ(std::string(e.what()), rx::errorReport(e.reason(), "Sri (Rama", 9));
        EXPECT_EQ(std::string(e.what()).substr(e.reason().size()),
                  "\nPattern with error: `Sri (Rama` <--HERE-- ``");
    }
}

// A NUL byte is shown as \0 on both sides of the fault, so what() is not cut at it; the pattern
// itself keeps the byte.
TEST(CompileErrors, ReportShowsNulBytes) {
    using namespace std::string_literals;
    EXPECT_EQ(rx::errorReport("reason", "a\0b(\0"s, 3),
              "reason\nPattern with error: `a\\0b` <--HERE-- `(\\0`");
    try {
        rx::Regex re("a\0b ("s);
        FAIL();
    } catch (const rx::CompileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "parenthesis not closed\nPattern with error: `a\\0b (` <--HERE-- ``");
        EXPECT_EQ(e.pattern(), "a\0b ("s);
    }
}

struct FormatCase {
    std::string format;
    std::string output;  // expected expansion, or the exact message when `error`
    bool error = false;
};

TEST(Formats, ExpandOrFailWithTheExactMessage) {
    rx::Regex re(R"((?P<word>\w+)-(\d+)(x)?)");
    rx::Match m;
    ASSERT_TRUE(re.search("x ab-12 y", m));
    const std::vector<FormatCase> cases = {
        {"plain text", "plain text"},
        {"[$&]", "[ab-12]"},
        {"$0", "ab-12"},
        {"$1/$2", "ab/12"},
        {"$01", "ab"},
        {"<$3>", "<>"},
        {"${word}!", "ab!"},
        {"$`", "x "},
        {"$'", " y"},
        {"$$1", "$1"},
        {"a$ b", "a b"},
        {"$a$é", "aé"},
        {"$4", "invalid submatch number 4", true},
        {"$10", "invalid submatch number 10", true},
        {"$4294967295", "invalid submatch number 4294967295", true},
        {"$4294967296", "Overflow in integral conversion", true},
        {"$99999999999999999999999", "Overflow in integral conversion", true},
        {"${word", "no matching '}' in replacement format", true},
        {"${w0rd}", "no matching '}' in replacement format", true},
        {"${", "no matching '}' in replacement format", true},
        {"${}", "invalid name in ${...} replacement format", true},
        {"${other}", "no submatch named other", true},
        {"ab$", "invalid format string in regex replace", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format «" + c.format + "»");
        if (!c.error) {
            EXPECT_EQ(rx::expandFormat(c.format, m, re), c.output);
            continue;
        }
        try {
            rx::expandFormat(c.format, m, re);
            ADD_FAILURE() << "expanded";
        } catch (const rx::FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.output);
        }
    }
}

TEST(Formats, NamesBeyondAsciiLettersCannotBeReferenced) {
    rx::Regex re("(?P<w1>a)");
    rx::Match m;
    ASSERT_TRUE(re.search("a", m));
    EXPECT_THROW(rx::expandFormat("${w1}", m, re), rx::FormatError);
    EXPECT_EQ(re.groupNumber("w1"), 1u);
}

}  // namespace
