#include "charset.h"

#include <unicode/uchar.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "regex.h"

namespace rx {

CharSet::CharSet(const icu::UnicodeSet& set) : set_(set) {
    set_.freeze();
    for (char32_t c = 0; c < 128; ++c) {
        if (set_.contains(static_cast<UChar32>(c))) ascii_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    hasNonAscii_ = !set_.containsNone(0x80, 0x10FFFF);
}

namespace charset {

namespace {

icu::UnicodeSet fromPattern(const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet set(icu::UnicodeString(pattern), status);
    if (U_FAILURE(status)) throw std::logic_error("ICU set pattern rejected");
    set.freeze();
    return set;
}

icu::UnicodeSet limited(icu::UnicodeSet set) {
    set.retainAll(assigned63());
    set.freeze();
    return set;
}

icu::UnicodeSet categorySet(std::int32_t mask) {
    icu::UnicodeSet set;
    UErrorCode status = U_ZERO_ERROR;
    set.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, mask, status);
    return set;
}

icu::UnicodeSet intPropertySet(UProperty property, std::int32_t value) {
    icu::UnicodeSet set;
    UErrorCode status = U_ZERO_ERROR;
    set.applyIntPropertyValue(property, value, status);
    return set;
}

bool isPropertyNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ' ' || c == '-';
}

// Members of each simple-case-folding class that has more than one member, by folded value.
using CaseClasses = std::unordered_map<char32_t, std::vector<char32_t>>;

const CaseClasses& caseClasses() {
    static const CaseClasses classes = [] {
        CaseClasses result;
        icu::UnicodeSet folding = fromPattern(u"[:Changes_When_Casefolded:]");
        for (int32_t r = 0; r < folding.getRangeCount(); ++r) {
            for (UChar32 c = folding.getRangeStart(r); c <= folding.getRangeEnd(r); ++c) {
                char32_t f = fold(static_cast<char32_t>(c));
                if (f == static_cast<char32_t>(c)) continue;
                auto& members = result[f];
                if (members.empty()) members.push_back(f);
                members.push_back(static_cast<char32_t>(c));
            }
        }
        return result;
    }();
    return classes;
}

}  // namespace

const icu::UnicodeSet& assigned63() {
    static const icu::UnicodeSet set = fromPattern(u"[:Age=6.3:]");
    return set;
}

const icu::UnicodeSet& space() {
    static const icu::UnicodeSet set = fromPattern(
        u"[\\u0009-\\u000D\\u0020\\u0085\\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029"
        u"\\u202F\\u205F\\u3000]");
    return set;
}

const icu::UnicodeSet& digit() {
    static const icu::UnicodeSet set = limited(categorySet(U_GC_ND_MASK));
    return set;
}

const icu::UnicodeSet& word() {
    static const icu::UnicodeSet set = [] {
        icu::UnicodeSet s = intPropertySet(UCHAR_ALPHABETIC, 1);
        s.addAll(
            categorySet(U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK | U_GC_ND_MASK | U_GC_PC_MASK));
        return limited(s);
    }();
    return set;
}

icu::UnicodeSet thawed(const icu::UnicodeSet& set) {
    icu::UnicodeSet copy;
    copy.addAll(set);
    return copy;
}

bool isWord(char32_t c) {
    if (c < 128) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }
    return word().contains(static_cast<UChar32>(c));
}

std::optional<icu::UnicodeSet> property(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (char c : name) {
        if (!isPropertyNameChar(c)) return std::nullopt;
    }
    const std::string key(name);
    std::int32_t mask = u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY_MASK, key.c_str());
    if (mask != UCHAR_INVALID_CODE) return limited(categorySet(mask));
    std::int32_t script = u_getPropertyValueEnum(UCHAR_SCRIPT, key.c_str());
    if (script != UCHAR_INVALID_CODE) return limited(intPropertySet(UCHAR_SCRIPT, script));
    std::int32_t block = u_getPropertyValueEnum(UCHAR_BLOCK, key.c_str());
    if (block != UCHAR_INVALID_CODE) return limited(intPropertySet(UCHAR_BLOCK, block));
    return std::nullopt;
}

char32_t fold(char32_t c) {
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (!assigned63().contains(static_cast<UChar32>(c))) return c;
    auto f = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    return assigned63().contains(static_cast<UChar32>(f)) ? f : c;
}

bool hasCasePartners(char32_t c) {
    return caseClasses().count(fold(c)) > 0;
}

void closeOverCase(icu::UnicodeSet& set) {
    for (const auto& [folded, members] : caseClasses()) {
        for (char32_t m : members) {
            if (set.contains(static_cast<UChar32>(m))) {
                for (char32_t other : members) set.add(static_cast<UChar32>(other));
                break;
            }
        }
    }
}

}  // namespace charset
}  // namespace rx
