#include "charset.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "unicode_tables.h"

namespace rx {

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

std::string looseName(std::string_view name) {
    std::string loose;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        loose += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return loose;
}

// Every code point that simple case folding changes, with what it folds to, sorted by the
// latter: the members of one orbit other than its folded form stand together.
using FoldPair = std::pair<char32_t, char32_t>;  // (folded, source)

const std::vector<FoldPair>& foldSources() {
    static const std::vector<FoldPair> pairs = [] {
        std::vector<FoldPair> result;
        for (const auto& run : unicode::foldRuns) {
            for (char32_t c = run.first; c <= run.last; c += run.stride) {
                result.emplace_back(static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta),
                                    c);
            }
        }
        std::sort(result.begin(), result.end());
        return result;
    }();
    return pairs;
}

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

char32_t fold(char32_t c) {
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    auto runs = unicode::foldRuns;
    auto it = std::upper_bound(runs.begin(), runs.end(), c,
                               [](char32_t k, const auto& run) { return k < run.first; });
    if (it == runs.begin()) return c;
    --it;
    if (c > it->last || (c - it->first) % it->stride != 0) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + it->delta);
}

bool hasCasePartners(char32_t c) {
    const char32_t folded = fold(c);
    if (folded != c) return true;
    const auto& sources = foldSources();
    auto it = std::lower_bound(sources.begin(), sources.end(), FoldPair{folded, 0});
    return it != sources.end() && it->first == folded;
}

void closeOverCase(RangeSet& set) {
    const auto& sources = foldSources();
    std::vector<RangeSet::Range> added;
    for (auto begin = sources.begin(); begin != sources.end();) {
        const char32_t folded = begin->first;
        auto end = std::find_if(begin, sources.end(),
                                [folded](const FoldPair& p) { return p.first != folded; });
        bool touched = set.contains(folded) || std::any_of(begin, end, [&](const FoldPair& p) {
                           return set.contains(p.second);
                       });
        if (touched) {
            added.push_back({folded, folded});
            for (auto p = begin; p != end; ++p) added.push_back({p->second, p->second});
        }
        begin = end;
    }
    if (!added.empty()) set.addAll(RangeSet::fromRanges(std::move(added)));
}

}  // namespace charset
}  // namespace rx
