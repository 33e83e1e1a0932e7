#include "range_set.h"

#include <algorithm>

namespace rx {

namespace {

using Range = RangeSet::Range;

// The code points where membership changes, as half-open bounds: a range [first, last] starts
// at `first` and ends at `last + 1`.
class Bounds {
  public:
    explicit Bounds(const std::vector<Range>& ranges) : ranges_(ranges) {}

    // The next place where membership changes; past every range, one beyond U+10FFFF.
    char32_t next() const {
        if (index_ >= ranges_.size()) return kMaxCodePoint + 1;
        return inside_ ? ranges_[index_].last + 1 : ranges_[index_].first;
    }
    bool inside() const { return inside_; }
    void passIfAt(char32_t at) {
        if (next() != at) return;
        if (inside_) ++index_;
        inside_ = !inside_;
    }

  private:
    const std::vector<Range>& ranges_;
    std::size_t index_ = 0;
    bool inside_ = false;
};

// One sweep over the bounds of both sets: a code point is in the result when `keep` says so
// of its membership in `a` and in `b`.
template <typename Keep>
std::vector<Range> combine(const std::vector<Range>& a, const std::vector<Range>& b, Keep keep) {
    std::vector<Range> result;
    Bounds x(a);
    Bounds y(b);
    bool inResult = false;
    char32_t start = 0;
    for (char32_t at = 0; at <= kMaxCodePoint; at = std::min(x.next(), y.next())) {
        x.passIfAt(at);
        y.passIfAt(at);
        bool member = keep(x.inside(), y.inside());
        if (member == inResult) continue;
        if (member) {
            start = at;
        } else {
            result.push_back({start, at - 1});
        }
        inResult = member;
    }
    if (inResult) result.push_back({start, kMaxCodePoint});
    return result;
}

}  // namespace

RangeSet RangeSet::fromRanges(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& l, const Range& r) { return l.first < r.first; });
    RangeSet set;
    for (const Range& r : ranges) {
        if (!set.ranges_.empty() && r.first <= set.ranges_.back().last + 1) {
            set.ranges_.back().last = std::max(set.ranges_.back().last, r.last);
        } else {
            set.ranges_.push_back(r);
        }
    }
    return set;
}

void RangeSet::add(char32_t first, char32_t last) {
    if (!ranges_.empty() && first > ranges_.back().last + 1) {
        ranges_.push_back({first, last});  // the common case while a set is built in order
        return;
    }
    addAll(RangeSet(first, last));
}

void RangeSet::addAll(const RangeSet& other) {
    if (other.ranges_.empty()) return;
    if (ranges_.empty()) {
        ranges_ = other.ranges_;
        return;
    }
    ranges_ = combine(ranges_, other.ranges_, [](bool a, bool b) { return a || b; });
}

void RangeSet::retainAll(const RangeSet& other) {
    ranges_ = combine(ranges_, other.ranges_, [](bool a, bool b) { return a && b; });
}

void RangeSet::removeAll(const RangeSet& other) {
    ranges_ = combine(ranges_, other.ranges_, [](bool a, bool b) { return a && !b; });
}

void RangeSet::complementAll(const RangeSet& other) {
    ranges_ = combine(ranges_, other.ranges_, [](bool a, bool b) { return a != b; });
}

void RangeSet::complement() {
    ranges_ = combine(ranges_, {}, [](bool a, bool) { return !a; });
}

bool RangeSet::contains(char32_t c) const {
    return containsAny(c, c);
}

bool RangeSet::containsAny(char32_t first, char32_t last) const {
    // The first range that ends at or after `first`.
    auto it = std::lower_bound(ranges_.begin(), ranges_.end(), first,
                               [](const Range& r, char32_t c) { return r.last < c; });
    return it != ranges_.end() && it->first <= last;
}

}  // namespace rx
