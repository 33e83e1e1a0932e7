// The kit's UTF-8 <-> UTF-32 conversions.
#include <gtest/gtest.h>

#include "kit.h"

namespace {

// One decoding example: a description that is printed on failure, the UTF-8 input bytes, and the
// code points toUTF32 must give.
struct DecodingCase {
    const char* what;
    std::string utf8;
    std::u32string text;
};

class Decoding : public testing::TestWithParam<DecodingCase> {};

TEST_P(Decoding, GivesTheCodePoints) {
    const DecodingCase& c = GetParam();
    EXPECT_EQ(kit::toUTF32(c.utf8), c.text) << c.what;
}

// The cases expect one U+FFFD for each byte that cannot start or continue a valid sequence. An
// overlong two-byte form gives two, an encoded surrogate three, and a four-byte value beyond
// U+10FFFF four. Tests are named by index, because the descriptions contain characters gtest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Decoding,
    testing::Values(
        DecodingCase{"Cyrillic and a character beyond 16 bits", "Ом \xF0\x9F\x98\x80",
                     U"Ом \U0001F600"},
        DecodingCase{"a leading byte-order mark is kept", "\xEF\xBB\xBFk", U"\uFEFFk"},
        DecodingCase{"a zero byte is a character", std::string("a\0b", 3),
                     std::u32string(U"a\0b", 3)},
        DecodingCase{"a stray continuation byte", "a\x80z", U"a\uFFFDz"},
        DecodingCase{"a sequence cut short inside the text", "a\xE2\x82z", U"a\uFFFD\uFFFDz"},
        DecodingCase{"a sequence cut short at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        DecodingCase{"an overlong form", "a\xC0\xAFz", U"a\uFFFD\uFFFDz"},
        DecodingCase{"an encoded surrogate", "a\xED\xA0\x80z", U"a\uFFFD\uFFFD\uFFFDz"},
        DecodingCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<DecodingCase>& info) { return std::to_string(info.index); });

// Converting to UTF-32 and back must give the same bytes, including the byte-order mark, the tab,
// CR LF and a four-byte character.
TEST(Encoding, RoundTripKeepsTheText) {
    const std::string text = "\xEF\xBB\xBFЕкадаши\t\U0001F600\r\n";
    EXPECT_EQ(kit::toUTF8(kit::toUTF32(text)), text);
}

// Surrogate halves and values above 0x10FFFF each become one U+FFFD when encoded, while 0x1F600 is
// written as a real character.
TEST(Encoding, ValuesThatAreNoCodePointBecomeReplacementCharacters) {
    const std::u32string text{U'A', 0xD800, 0x110000, 0x1F600, 0xDC00, U'B'};
    EXPECT_EQ(kit::toUTF8(text), "A\uFFFD\uFFFD\U0001F600\uFFFDB");
}

}  // namespace
