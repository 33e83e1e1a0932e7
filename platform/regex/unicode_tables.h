#pragma once
// The Unicode 6.3 character data that the classes and case folding are built from. The tables
// are generated into unicode_tables.cpp by tools/make_unicode_tables.js.

#include <cstdint>
#include <span>
#include <string_view>

namespace rx::unicode {

// The leaf general categories; a mask of categories has bit (1 << category) for each.
// clang-format off
enum GeneralCategory : std::uint8_t {
    Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Pc, Pd, Ps, Pe,
    Pi, Pf, Po, Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co, Cn,
};
// clang-format on

constexpr std::uint32_t categoryMask(GeneralCategory category) {
    return std::uint32_t{1} << category;
}

// A property value that holds from `first` up to the next run's first (the last run, up to
// U+10FFFF). Runs of one table cover every code point.
struct ValueRun {
    char32_t first;
    std::uint16_t value;  // a GeneralCategory, or the index of a script or a block
};

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Simple case folding: every `stride`-th code point from `first` to `last` folds to itself
// plus `delta`.
struct FoldRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

enum class PropertyKind : std::uint8_t { GeneralCategory, Script, Block };

// A name usable in \p{...}, loosely spelled (lower case, no spaces, underscores or hyphens).
// `value` is a mask of general categories, or the index of a script or a block.
struct PropertyName {
    std::string_view looseName;
    PropertyKind kind;
    std::uint32_t value;
};

extern const std::span<const ValueRun> generalCategoryRuns;
extern const std::span<const ValueRun> scriptRuns;
extern const std::span<const ValueRun> blockRuns;
extern const std::span<const CodeRange> alphabetic;        // sorted
extern const std::span<const FoldRun> foldRuns;            // sorted, C and S entries
extern const std::span<const PropertyName> propertyNames;  // sorted by looseName

}  // namespace rx::unicode
