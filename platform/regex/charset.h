#pragma once
// Character classes of the dialect as frozen range sets with a bitmap in front of them, and the
// simple case folding used by (?i). Every class and the folding come from the Unicode 6.3
// tables in unicode_tables.cpp.

#include <cstdint>
#include <string_view>

#include "range_set.h"

namespace rx {

class CharSet {
  public:
    CharSet() = default;
    explicit CharSet(RangeSet set);

    bool contains(char32_t c) const {
        if (c < kTableLimit) return (table_[c >> 6] >> (c & 63)) & 1u;
        return set_.contains(c);
    }
    // For a byte below 0x80.
    bool containsAsciiByte(unsigned char b) const { return (table_[b >> 6] >> (b & 63)) & 1u; }
    bool hasNonAscii() const { return hasNonAscii_; }
    const RangeSet& set() const { return set_; }

  private:
    // Code points of one or two UTF-8 bytes are looked up in the bitmap.
    static constexpr char32_t kTableLimit = 0x800;

    std::uint64_t table_[kTableLimit / 64] = {};
    bool hasNonAscii_ = false;
    RangeSet set_;
};

namespace charset {

// The 25 white-space code points of \s.
const RangeSet& space();
// General category Nd.
const RangeSet& digit();
// Alphabetic, Mn, Mc, Me, Nd and Pc.
const RangeSet& word();

bool isWord(char32_t c);
// General category L.
bool isLetter(char32_t c);

// A general category (short or long name, or a group such as L or C), a script or a block,
// with case, spaces, underscores and hyphens ignored; null for a name that Unicode 6.3 lacks.
const RangeSet* property(std::string_view name);

// Simple case folding (the C and S mappings).
char32_t fold(char32_t c);
// Whether another code point folds like `c`.
bool hasCasePartners(char32_t c);
// Adds to `set` every code point that folds like one of its members.
void closeOverCase(RangeSet& set);

}  // namespace charset
}  // namespace rx
