/*
 * Checks and encodes UTF-8: decodeChecked strictly reads one sequence, firstInvalid walks a whole
 * text with it after skipping ASCII in eight-byte blocks, and append writes a code point in its
 * shortest form.
 */
#include "utf8.h"

#include "regex.h"

namespace rx::utf8 {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0u) == 0x80u;
}

}  // namespace

// Requires pos < text.size(). Lead bytes C0, C1 and F5 to FF are refused at once. For E2 82 AC the
// payload builds 0x2, then 0x82, then 0x20AC. `c` is written even when false is returned.
bool decodeChecked(std::string_view text, std::size_t& pos, char32_t& c) {
    const std::size_t n = text.size();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    }
    std::size_t len;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        min = 0x80;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        min = 0x800;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        min = 0x10000;
        c = lead & 0x07u;
    } else {
        return false;
    }
    if (pos + len > n) return false;
    for (std::size_t i = 1; i < len; ++i) {
        if (!isContinuation(byte(pos + i))) return false;
        c = (c << 6) | (byte(pos + i) & 0x3Fu);
    }
    // The per-length minimum rejects overlong forms such as E0 80 80, which decodes to 0.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    pos += len;
    return true;
}

std::size_t firstInvalid(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        // Runs of ASCII are the common case: skip them eight bytes at a time.
        while (pos + 8 <= n) {
            unsigned long long word;
            __builtin_memcpy(&word, text.data() + pos, 8);
            // A set high bit in any of the eight bytes ends the skip, and decodeChecked then
            // resumes at the start of that block.
            if (word & 0x8080808080808080ULL) break;
            pos += 8;
        }
        if (pos >= n) break;
        char32_t c;
        if (!decodeChecked(text, pos, c)) return pos;
    }
    return npos;
}

// The caller must pass a code point no higher than U+10FFFF. For example, U+00E9 becomes C3 A9.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace rx::utf8
