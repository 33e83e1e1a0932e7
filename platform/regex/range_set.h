#pragma once
// A set of code points kept as sorted ranges, with the set operations that classes need.

#include <vector>

namespace rx {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

class RangeSet {
  public:
    struct Range {
        char32_t first;
        char32_t last;
        bool operator==(const Range&) const = default;
    };

    RangeSet() = default;
    RangeSet(char32_t first, char32_t last) { ranges_.push_back({first, last}); }
    // From ranges in any order, overlapping or not.
    static RangeSet fromRanges(std::vector<Range> ranges);

    void add(char32_t c) { add(c, c); }
    void add(char32_t first, char32_t last);
    void addAll(const RangeSet& other);         // union
    void retainAll(const RangeSet& other);      // intersection
    void removeAll(const RangeSet& other);      // difference
    void complementAll(const RangeSet& other);  // symmetric difference
    void complement();                          // within U+0000..U+10FFFF

    bool contains(char32_t c) const;
    bool containsAny(char32_t first, char32_t last) const;
    bool empty() const { return ranges_.empty(); }
    // Sorted, disjoint and never adjacent.
    const std::vector<Range>& ranges() const { return ranges_; }
    bool operator==(const RangeSet&) const = default;

  private:
    std::vector<Range> ranges_;
};

}  // namespace rx
