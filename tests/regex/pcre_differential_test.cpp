// Generates patterns and texts in the part of the dialect that PCRE2 speaks the same way and
// compares every match and group with PCRE2's. The seed is fixed, so a failure repeats.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/regex/regex.h"

namespace {

const std::vector<std::string> kLiterals = {"a",   "b",   "A", "ж", " ", "-",
                                            "\\n", "\\.", "1", "K", "s"};
const std::vector<std::string> kClasses = {".",     "\\d",    "\\w",  "\\s",   "\\W",    "\\S",
                                           "\\D",   "[ab]",   "[^a]", "[a-c]", "[\\w-]", "[^\\s]",
                                           "[а-я]", "[a\\d]", "[-.]", "[^k]",  "[j-l]",  "[^s-t]"};
const std::vector<std::string> kAnchors = {"^", "$", "\\b", "\\B"};

class PatternGenerator {
  public:
    explicit PatternGenerator(std::uint32_t seed) : rng_(seed) {}

    // Patterns with back references are matched without memoisation, so they keep few
    // repetitions: nested ones could take exponential time on both sides.
    std::string pattern() {
        for (;;) {
            std::string p = anyPattern();
            if (!hasBackRef_ || repetitions_ <= 2) return p;
        }
    }

    std::string anyPattern() {
        groups_ = 0;
        repetitions_ = 0;
        hasBackRef_ = false;
        fromStartOnly_ = false;
        closed_.clear();
        std::string options;
        if (chance(0.15)) options += "(?i)";
        if (chance(0.1)) options += "(?m)";
        if (chance(0.1)) options += "(?s)";
        bool nullable = false;
        return options + alternation(0, nullable);
    }

    // Searching from an offset, PCRE2 10.42 reads no text before the offset less its longest
    // lookbehind, as if the text began there; a lookbehind nested in another one, or a "\b" or
    // "\B" at a lookbehind's far end, looks further back. Such patterns are searched from the
    // start only.
    bool fromStartOnly() const { return fromStartOnly_; }

    // Characters whose classes and case partners are the same in Unicode 6.3 and in PCRE2's
    // newer tables, the Kelvin sign and the long s among them for (?i).
    std::string text() {
        static const std::vector<std::string> alphabet = {
            "a", "b", "A", "ж", "Ж", "1", " ", "-", "\n", ".", "k", "\u212A", "\u017F"};
        std::string out;
        int length = pick(0, 12);
        for (int i = 0; i < length; ++i)
            out += alphabet[pick(0, static_cast<int>(alphabet.size()) - 1)];
        return out;
    }

  private:
    std::mt19937 rng_;
    int groups_ = 0;
    int repetitions_ = 0;
    bool hasBackRef_ = false;
    bool fromStartOnly_ = false;
    std::vector<int> closed_;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <typename T>
    const T& oneOf(const std::vector<T>& items) {
        return items[pick(0, static_cast<int>(items.size()) - 1)];
    }

    std::string alternation(int depth, bool& nullable) {
        std::string out = concat(depth, nullable);
        while (depth < 3 && chance(0.2)) {
            bool branchNullable = true;
            out += '|';
            if (!chance(0.1)) out += concat(depth, branchNullable);
            nullable = nullable || branchNullable;
        }
        return out;
    }

    std::string concat(int depth, bool& nullable) {
        std::string out;
        nullable = true;
        int items = pick(1, depth == 0 ? 5 : 3);
        for (int i = 0; i < items; ++i) {
            bool itemNullable = false;
            out += quantified(depth, itemNullable);
            nullable = nullable && itemNullable;
        }
        return out;
    }

    std::string quantified(int depth, bool& nullable) {
        bool repeatable = true;
        std::string a = atom(depth, nullable, repeatable);
        if (!repeatable || !chance(0.3)) return a;
        static const std::vector<std::string> signs = {"*",     "+",     "?",   "{2}",
                                                       "{0,2}", "{1,3}", "{2,}"};
        const std::string& sign = oneOf(signs);
        ++repetitions_;
        if (sign == "*" || sign == "?" || sign == "{0,2}") nullable = true;
        return a + sign + (chance(0.3) ? "?" : "");
    }

    // PCRE2 takes a lookbehind only when each of its top-level branches has a fixed width;
    // the widths of the branches differ, and their groups are open to later back references.
    std::string lookbehind(int depth) {
        std::string body = fixedWidth(depth);
        for (int i = pick(0, 2); i > 0; --i) body += "|" + fixedWidth(depth);
        return (chance(0.5) ? "(?<=" : "(?<!") + body + ")";
    }

    std::string fixedWidth(int depth) {
        std::string out;
        for (int i = pick(depth > 3 ? 1 : 0, 3); i > 0; --i) {
            switch (pick(0, depth > 3 ? 2 : 5)) {
                case 0:
                    out += oneOf(kLiterals);
                    break;
                case 1:
                    out += oneOf(kClasses);
                    break;
                case 2: {
                    const std::string& anchor = oneOf(kAnchors);
                    fromStartOnly_ = fromStartOnly_ || anchor == "\\b" || anchor == "\\B";
                    out += anchor;
                    break;
                }
                case 3:
                    out += oneOf(kLiterals) + "{2}";
                    break;
                case 4: {
                    int number = ++groups_;
                    std::string body = fixedWidth(depth + 1);
                    if (number <= 9) closed_.push_back(number);
                    out += "(" + body + ")" + (chance(0.2) ? "{2}" : "");
                    break;
                }
                default:
                    fromStartOnly_ = true;
                    out += lookbehind(depth + 1);
                    break;
            }
        }
        return out;
    }

    std::string atom(int depth, bool& nullable, bool& repeatable) {
        int kind = pick(0, depth >= 3 ? 3 : 9);
        nullable = false;
        switch (kind) {
            case 0:
            case 1:
                return oneOf(kLiterals);
            case 2:
            case 3:
                return oneOf(kClasses);
            case 4:
            case 5: {
                int number = ++groups_;
                std::string body = alternation(depth + 1, nullable);
                if (number <= 9) closed_.push_back(number);  // back references go to \9
                return "(" + body + ")";
            }
            case 6:
                return "(?:" + alternation(depth + 1, nullable) + ")";
            case 7: {
                repeatable = false;
                bool bodyNullable = false;
                std::string body = alternation(depth + 1, bodyNullable);
                nullable = true;
                return (chance(0.5) ? "(?=" : "(?!") + body + ")";
            }
            case 8: {
                repeatable = false;
                nullable = true;
                if (chance(0.5)) return oneOf(kAnchors);
                return lookbehind(depth + 1);
            }
            default: {
                if (closed_.empty()) return oneOf(kLiterals);
                repeatable = false;
                nullable = true;
                hasBackRef_ = true;
                // Wrapped, so that a digit after it cannot make PCRE2 read an octal escape.
                return "(?:\\" + std::to_string(oneOf(closed_)) + ")";
            }
        }
    }
};

// PCRE2 10.42 misses matches such as "(?=a)\d?a" on "a" through its start-of-match
// optimisation, so that is turned off.
constexpr std::uint32_t kPcreOptions =
    PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_NO_START_OPTIMIZE;

struct Pcre2Code {
    pcre2_code* code = nullptr;
    ~Pcre2Code() { pcre2_code_free(code); }
};

struct Pcre2MatchData {
    pcre2_match_data* data = nullptr;
    ~Pcre2MatchData() { pcre2_match_data_free(data); }
};

using Groups = std::vector<std::pair<std::size_t, std::size_t>>;

// Every group as (begin, end), (npos, npos) when unset; empty when there is no match;
// nullopt when PCRE2 gave up (its match limit).
std::optional<Groups> pcreMatch(const Pcre2Code& code, const std::string& text, std::size_t from,
                                std::size_t groups) {
    Pcre2MatchData md;
    md.data = pcre2_match_data_create_from_pattern(code.code, nullptr);
    int rc = pcre2_match(code.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                         md.data, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return Groups{};
    if (rc < 0) return std::nullopt;
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(md.data);
    Groups result;
    for (std::size_t g = 0; g <= groups; ++g) {
        bool set = static_cast<int>(g) < rc && ovector[2 * g] != PCRE2_UNSET;
        result.emplace_back(set ? ovector[2 * g] : rx::npos, set ? ovector[2 * g + 1] : rx::npos);
    }
    return result;
}

Groups ownMatch(const rx::Regex& re, const std::string& text, std::size_t from) {
    rx::Match m;
    if (!re.search(text, m, from)) return {};
    Groups result;
    for (std::size_t g = 0; g < m.size(); ++g) result.emplace_back(m[g].begin, m[g].end);
    return result;
}

std::size_t codePointBoundaryAtOrAfter(const std::string& text, std::size_t pos) {
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0u) == 0x80u) ++pos;
    return pos;
}

TEST(PcreDifferential, GeneratedPatternsMatchLikePcre2) {
    PatternGenerator gen(10);
    int compared = 0;
    int failures = 0;
    for (int p = 0; p < 10000 && failures < 20; ++p) {
        std::string pattern = gen.pattern();
        Pcre2Code pcre;
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        pcre.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  kPcreOptions, &error, &errorOffset, nullptr);
        if (!pcre.code) continue;
        std::unique_ptr<rx::Regex> own;
        try {
            own = std::make_unique<rx::Regex>(pattern);
        } catch (const rx::CompileError& e) {
            ADD_FAILURE() << e.what();
            ++failures;
            continue;
        }
        for (int t = 0; t < 25; ++t) {
            std::string text = gen.text();
            std::size_t from = t % 3 == 0 && !gen.fromStartOnly()
                                   ? codePointBoundaryAtOrAfter(text, text.size() / 2)
                                   : 0;
            std::optional<Groups> pcreGroups = pcreMatch(pcre, text, from, own->groupCount());
            if (!pcreGroups) continue;
            const Groups& expected = *pcreGroups;
            Groups actual = ownMatch(*own, text, from);
            ++compared;
            if (expected != actual) {
                ++failures;
                ADD_FAILURE() << "pattern «" << pattern << "» text «" << text << "» from " << from
                              << ": PCRE2 " << (expected.empty() ? "no match" : "matches")
                              << (expected.empty() ? ""
                                                   : " at " + std::to_string(expected[0].first) +
                                                         "-" + std::to_string(expected[0].second))
                              << ", ours " << (actual.empty() ? "no match" : "matches")
                              << (actual.empty() ? ""
                                                 : " at " + std::to_string(actual[0].first) + "-" +
                                                       std::to_string(actual[0].second));
                break;
            }
        }
    }
    EXPECT_GT(compared, 150000);
}

}  // namespace
