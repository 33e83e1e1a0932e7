/*
 * Builds the regex dialect's character classes and simple case folding from the generated Unicode
 * tables. The tables are sorted runs that give only a first code point and a value, and they are
 * turned into RangeSets. Every derived set is built on first use in a function-local static and
 * then shared. A CharSet puts a bitmap in front of a RangeSet for code points below 0x800. Folding
 * applies stride and delta runs, with a table for code points below 0x800. Case orbits group the
 * code points that fold alike, so that a set can be closed over case.
 */
#include "charset.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "unicode_tables.h"

namespace rx {

// Code point c is bit c & 63 of word c >> 6; 'A' (65), for example, is bit 1 of word 1. Ranges are
// walked only up to the table's limit, and the RangeSet answers for larger code points.
CharSet::CharSet(RangeSet set) : set_(std::move(set)) {
    for (const auto& [first, last] : set_.ranges()) {
        for (char32_t c = first; c <= last && c < kTableLimit; ++c) {
            table_[c >> 6] |= std::uint64_t{1} << (c & 63);
        }
    }
    hasNonAscii_ = set_.containsAny(0x80, kMaxCodePoint);
}

namespace charset {

namespace {

using unicode::GeneralCategory;
using unicode::ValueRun;

// The last code point of the run at `i`.
char32_t runLast(std::span<const ValueRun> runs, std::size_t i) {
    // A run ends one before the next run starts, and the last run reaches kMaxCodePoint. Runs
    // starting at 0x41 and 0x5B, for example, make the first one cover 0x41 to 0x5A.
    return i + 1 < runs.size() ? runs[i + 1].first - 1 : kMaxCodePoint;
}

template <typename Wanted>
RangeSet codePointsOf(std::span<const ValueRun> runs, Wanted wanted) {
    std::vector<RangeSet::Range> ranges;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (wanted(runs[i].value)) ranges.push_back({runs[i].first, runLast(runs, i)});
    }
    return RangeSet::fromRanges(std::move(ranges));
}

// Bit n of the mask selects general category n, so a mask with several bits, as for a group like
// L, gives their union.
RangeSet categories(std::uint32_t mask) {
    return codePointsOf(unicode::generalCategoryRuns,
                        [mask](std::uint16_t category) { return (mask >> category) & 1u; });
}

// Every set that a property name can stand for, by value, built once.
struct PropertySets {
    std::map<std::uint32_t, RangeSet> categories;  // by mask
    std::vector<RangeSet> scripts;
    std::vector<RangeSet> blocks;
};

// Produces one set per value, indexed by that value. A value below the largest that has no run
// gets a set built from no ranges.
std::vector<RangeSet> setsByValue(std::span<const ValueRun> runs) {
    std::vector<std::vector<RangeSet::Range>> ranges;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].value >= ranges.size()) ranges.resize(runs[i].value + 1u);
        ranges[runs[i].value].push_back({runs[i].first, runLast(runs, i)});
    }
    std::vector<RangeSet> sets;
    for (auto& r : ranges) sets.push_back(RangeSet::fromRanges(std::move(r)));
    return sets;
}

// Built once, on the first call. A category mask gets a set only when some property name uses it,
// and only once even when a short and a long name share it.
const PropertySets& propertySets() {
    static const PropertySets sets = [] {
        PropertySets result;
        for (const auto& name : unicode::propertyNames) {
            if (name.kind == unicode::PropertyKind::GeneralCategory &&
                !result.categories.contains(name.value)) {
                result.categories.emplace(name.value, categories(name.value));
            }
        }
        result.scripts = setsByValue(unicode::scriptRuns);
        result.blocks = setsByValue(unicode::blockRuns);
        return result;
    }();
    return sets;
}

// Lowers only ASCII letters and drops spaces, underscores and hyphens, so "Greek_Extended" and
// "greek-extended" both become "greekextended".
std::string looseName(std::string_view name) {
    std::string loose;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        loose += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return loose;
}

// The orbits of simple case folding that have more than one member: the code points that fold
// to one value, that value included.
struct CaseOrbits {
    std::vector<char32_t> members;  // orbit by orbit
    // Orbit i is members[starts[i]] up to members[starts[i + 1]].
    std::vector<std::uint32_t> starts;
    // Lets the orbit of any member be found by binary search.
    std::vector<std::pair<char32_t, std::uint32_t>> byMember;  // (member, orbit), sorted

    std::size_t count() const { return starts.size() - 1; }
    std::size_t size(std::size_t orbit) const { return starts[orbit + 1] - starts[orbit]; }
};

// A fold run maps c to c + delta for c from first to last in steps of stride. Sorting the pairs by
// folded value groups each orbit as its folded value followed by its sources. If X and Y both fold
// to x, the orbit is x, X, Y. The last starts entry closes the final orbit, and it also makes
// count() zero when there are no pairs.
const CaseOrbits& caseOrbits() {
    static const CaseOrbits orbits = [] {
        std::vector<std::pair<char32_t, char32_t>> pairs;  // (folded, source)
        for (const auto& run : unicode::foldRuns) {
            for (char32_t c = run.first; c <= run.last; c += run.stride) {
                pairs.emplace_back(static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta),
                                   c);
            }
        }
        std::sort(pairs.begin(), pairs.end());
        CaseOrbits result;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i == 0 || pairs[i].first != pairs[i - 1].first) {
                result.starts.push_back(static_cast<std::uint32_t>(result.members.size()));
                result.members.push_back(pairs[i].first);
            }
            result.members.push_back(pairs[i].second);
        }
        result.starts.push_back(static_cast<std::uint32_t>(result.members.size()));
        for (std::uint32_t orbit = 0; orbit < result.count(); ++orbit) {
            for (auto m = result.starts[orbit]; m < result.starts[orbit + 1]; ++m) {
                result.byMember.emplace_back(result.members[m], orbit);
            }
        }
        std::sort(result.byMember.begin(), result.byMember.end());
        return result;
    }();
    return orbits;
}

// A CharSet over word(), giving isWord the bitmap lookup.
const CharSet& wordSet() {
    static const CharSet set(word());
    return set;
}

const CharSet& letterSet() {
    static const CharSet set(categories(
        unicode::categoryMask(GeneralCategory::Lu) | unicode::categoryMask(GeneralCategory::Ll) |
        unicode::categoryMask(GeneralCategory::Lt) | unicode::categoryMask(GeneralCategory::Lm) |
        unicode::categoryMask(GeneralCategory::Lo)));
    return set;
}

}  // namespace

// 0x09 to 0x0D covers five code points and 0x2000 to 0x200A eleven. With the eight single ones and
// the pair 0x2028 to 0x2029, that makes the 25 of \s.
const RangeSet& space() {
    static const RangeSet set = RangeSet::fromRanges({{0x09, 0x0D},
                                                      {0x20, 0x20},
                                                      {0x85, 0x85},
                                                      {0xA0, 0xA0},
                                                      {0x1680, 0x1680},
                                                      {0x2000, 0x200A},
                                                      {0x2028, 0x2029},
                                                      {0x202F, 0x202F},
                                                      {0x205F, 0x205F},
                                                      {0x3000, 0x3000}});
    return set;
}

const RangeSet& digit() {
    static const RangeSet set = categories(unicode::categoryMask(GeneralCategory::Nd));
    return set;
}

const RangeSet& word() {
    static const RangeSet set = [] {
        std::vector<RangeSet::Range> ranges;
        for (const auto& r : unicode::alphabetic) ranges.push_back({r.first, r.last});
        RangeSet s = RangeSet::fromRanges(std::move(ranges));
        s.addAll(categories(unicode::categoryMask(GeneralCategory::Mn) |
                            unicode::categoryMask(GeneralCategory::Mc) |
                            unicode::categoryMask(GeneralCategory::Me) |
                            unicode::categoryMask(GeneralCategory::Nd) |
                            unicode::categoryMask(GeneralCategory::Pc)));
        return s;
    }();
    return set;
}

bool isWord(char32_t c) {
    return wordSet().contains(c);
}

bool isLetter(char32_t c) {
    return letterSet().contains(c);
}

// lower_bound needs propertyNames sorted by loose name; an empty or unmatched key gives null.
// Every general-category name has its mask in propertySets, so at() finds it there. Scripts and
// blocks are indexed by the value their runs carry.
const RangeSet* property(std::string_view name) {
    const std::string key = looseName(name);
    auto names = unicode::propertyNames;
    auto it = std::lower_bound(
        names.begin(), names.end(), key,
        [](const auto& entry, const std::string& k) { return entry.looseName < k; });
    if (key.empty() || it == names.end() || it->looseName != key) return nullptr;
    const PropertySets& sets = propertySets();
    switch (it->kind) {
        case unicode::PropertyKind::GeneralCategory:
            return &sets.categories.at(it->value);
        case unicode::PropertyKind::Script:
            return &sets.scripts.at(it->value);
        case unicode::PropertyKind::Block:
            return &sets.blocks.at(it->value);
    }
    return nullptr;
}

namespace {

// Takes the last run that starts at or before c. Then c folds only if it lies within that run and
// a whole number of strides from its start. A run from 0x100 to 0x12F with stride 2 and delta 1
// would fold 0x100 to 0x101 and leave 0x101 as it is.
char32_t foldByRuns(char32_t c) {
    auto runs = unicode::foldRuns;
    auto it = std::upper_bound(runs.begin(), runs.end(), c,
                               [](char32_t k, const auto& run) { return k < run.first; });
    if (it == runs.begin()) return c;
    --it;
    if (c > it->last || (c - it->first) % it->stride != 0) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + it->delta);
}

// The folds of the code points of one and two UTF-8 bytes, looked up directly: they are most
// of what a case-insensitive comparison meets.
constexpr char32_t kFoldTableLimit = 0x800;

// Filled once from foldByRuns, so it always agrees with the run lookup.
const std::array<char16_t, kFoldTableLimit>& foldTable() {
    static const auto table = [] {
        std::array<char16_t, kFoldTableLimit> folds{};
        for (char32_t c = 0; c < kFoldTableLimit; ++c) {
            folds[c] = static_cast<char16_t>(foldByRuns(c));
        }
        return folds;
    }();
    return table;
}

}  // namespace

// ASCII needs only A to Z lowered. Below 0x800 the table answers, and larger code points go to the
// binary search over runs.
char32_t fold(char32_t c) {
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < kFoldTableLimit) return foldTable()[c];
    return foldByRuns(c);
}

// The pair (c, 0) sorts no later than any (c, orbit) entry, so lower_bound lands on c's first
// entry when c belongs to an orbit.
bool hasCasePartners(char32_t c) {
    const auto& index = caseOrbits().byMember;
    auto it =
        std::lower_bound(index.begin(), index.end(), std::pair<char32_t, std::uint32_t>{c, 0});
    return it != index.end() && it->first == c;
}

// Counts the members of each orbit that the set holds, in one pass over its ranges; an orbit
// partly held is then added whole.
void closeOverCase(RangeSet& set) {
    const CaseOrbits& orbits = caseOrbits();
    const auto& index = orbits.byMember;
    // Counts how many members of each orbit the set holds; touched lists each orbit once, on its
    // first hit.
    std::vector<std::uint8_t> held(orbits.count(), 0);
    std::vector<std::uint32_t> touched;
    for (const auto& [first, last] : set.ranges()) {
        auto it = std::lower_bound(index.begin(), index.end(), first,
                                   [](const auto& entry, char32_t c) { return entry.first < c; });
        for (; it != index.end() && it->first <= last; ++it) {
            if (held[it->second]++ == 0) touched.push_back(it->second);
        }
    }
    std::vector<RangeSet::Range> added;
    for (std::uint32_t orbit : touched) {
        // A wholly held orbit needs nothing. A partly held one is added whole: if the set holds
        // only X of the orbit x, X, Y, then x, X and Y are added.
        if (held[orbit] == orbits.size(orbit)) continue;
        for (auto m = orbits.starts[orbit]; m < orbits.starts[orbit + 1]; ++m) {
            added.push_back({orbits.members[m], orbits.members[m]});
        }
    }
    if (!added.empty()) set.addAll(RangeSet::fromRanges(std::move(added)));
}

}  // namespace charset
}  // namespace rx
