#pragma once
// UTF-8 decoding for the matcher. Texts are validated once before matching, so the
// decoders here trust their input; validation reports the first bad sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace rx::utf8 {

// Byte offset of the first invalid sequence (overlong forms, surrogates and code points
// above U+10FFFF included), or npos when the whole text is valid.
std::size_t firstInvalid(std::string_view text);

// Length in bytes of the sequence whose lead byte is `lead`.
inline std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Decodes the code point at `pos` of valid text and advances `pos` past it.
inline char32_t decode(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    if (lead < 0xE0) {
        char32_t c = ((lead & 0x1Fu) << 6) | (byte(pos + 1) & 0x3Fu);
        pos += 2;
        return c;
    }
    if (lead < 0xF0) {
        char32_t c =
            ((lead & 0x0Fu) << 12) | ((byte(pos + 1) & 0x3Fu) << 6) | (byte(pos + 2) & 0x3Fu);
        pos += 3;
        return c;
    }
    char32_t c = ((lead & 0x07u) << 18) | ((byte(pos + 1) & 0x3Fu) << 12) |
                 ((byte(pos + 2) & 0x3Fu) << 6) | (byte(pos + 3) & 0x3Fu);
    pos += 4;
    return c;
}

// Decodes the code point that ends at `pos` of valid text and moves `pos` to its start.
inline char32_t decodeBackward(std::string_view text, std::size_t& pos) {
    std::size_t start = pos - 1;
    while ((static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) --start;
    std::size_t cursor = start;
    pos = start;
    return decode(text, cursor);
}

// Decodes one code point of possibly invalid text at `pos`; returns false (leaving `pos`)
// when the sequence there is not valid.
bool decodeChecked(std::string_view text, std::size_t& pos, char32_t& c);

void append(std::string& out, char32_t c);

}  // namespace rx::utf8
