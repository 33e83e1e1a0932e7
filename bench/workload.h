#pragma once
// Generated workloads for the benchmarks: calendars in the layout that GCal writes, dictionaries
// in the style a user writes, and word lists with a chosen number of distinct words. Every file
// depends on its size and seed only, so two runs measure the same bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace workload {

// splitmix64: the same seed gives the same sequence with every standard library, which the
// standard distributions do not promise.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }

  private:
    std::uint64_t state_;
};

// A capitalised three-syllable name such as "Gopinatha". Indices below name_capacity() give
// pairwise different names.
std::string name(std::size_t index);
inline constexpr std::size_t name_capacity = 150 * 150 * 150;

// How many names the calendar's events draw from; names from index names_in_calendar on never
// occur in a generated calendar.
inline constexpr std::size_t names_in_calendar = 4000;

// Latin letters to Cyrillic ones, keeping a leading capital; everything else is copied.
std::string cyrillic(std::string_view latin);

// Exactly `lines` lines with CRLF line ends, the last one without a line end.
void write_calendar(const std::filesystem::path& file, std::size_t lines, std::uint64_t seed);

struct Entry {
    std::string key;
    std::string value;
};

// `entries` entries with unique keys: a tenth phrase keys (literal phrases, groups, classes and
// alternation), the rest words, nine in ten of which occur in a generated calendar.
std::vector<Entry> make_dictionary(std::size_t entries);

// One "key = value" line per entry, LF line ends.
void write_dictionary(const std::filesystem::path& file, const std::vector<Entry>& entries);

// Event-like lines whose words are exactly `distinct` different words, each used at least once.
void write_word_list_input(const std::filesystem::path& file, std::size_t lines,
                           std::size_t distinct, std::uint64_t seed);

}  // namespace workload
