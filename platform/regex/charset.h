#pragma once
// Character classes of the dialect as frozen ICU sets, with an ASCII bitmap in front of
// them, and the simple case folding used by (?i). Every property set is limited to the
// code points assigned by Unicode 6.3.

#include <unicode/uniset.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace rx {

class CharSet {
  public:
    CharSet() = default;
    explicit CharSet(const icu::UnicodeSet& set);

    bool contains(char32_t c) const {
        if (c < 128) return (ascii_[c >> 6] >> (c & 63)) & 1u;
        return set_.contains(static_cast<UChar32>(c));
    }
    bool containsAsciiByte(unsigned char b) const { return (ascii_[b >> 6] >> (b & 63)) & 1u; }
    bool hasNonAscii() const { return hasNonAscii_; }
    const icu::UnicodeSet& set() const { return set_; }

  private:
    std::uint64_t ascii_[2] = {0, 0};
    bool hasNonAscii_ = false;
    icu::UnicodeSet set_;
};

namespace charset {

// Code points assigned by Unicode 6.3.
const icu::UnicodeSet& assigned63();
// The 25 white-space code points of \s.
const icu::UnicodeSet& space();
// General category Nd.
const icu::UnicodeSet& digit();
// Alphabetic, Mn, Mc, Me, Nd and Pc.
const icu::UnicodeSet& word();

bool isWord(char32_t c);

// A modifiable copy (copies of frozen ICU sets stay frozen).
icu::UnicodeSet thawed(const icu::UnicodeSet& set);

// A general category (short or long name), a script or a block; nullopt for an unknown name.
std::optional<icu::UnicodeSet> property(std::string_view name);

// Simple case folding restricted to the code points of Unicode 6.3.
char32_t fold(char32_t c);
// Whether another code point folds like `c`.
bool hasCasePartners(char32_t c);
// Adds to `set` every code point that folds like one of its members.
void closeOverCase(icu::UnicodeSet& set);

}  // namespace charset
}  // namespace rx
