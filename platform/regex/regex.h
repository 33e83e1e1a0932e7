#pragma once
// The pattern facility: a backtracking regular-expression engine over UTF-8 text.
//
// A compiled Regex is immutable and may be shared and reused. Every position it reports
// is a byte offset into the subject text. Nothing here knows about calendars.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rx {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// A pattern that does not compile. what() is the full report built by errorReport().
class CompileError : public std::runtime_error {
  public:
    CompileError(std::string reason, std::string pattern, std::size_t offset);
    const std::string& reason() const { return reason_; }
    const std::string& pattern() const { return pattern_; }
    std::size_t offset() const { return offset_; }  // byte offset of the fault in the pattern

  private:
    std::string reason_;
    std::string pattern_;
    std::size_t offset_;
};

// "%s\nPattern with error: `%s` <--HERE-- `%s`": the reason, the pattern before the fault
// and the rest of the pattern, each part as patternInReport() shows it.
std::string errorReport(std::string_view reason, std::string_view pattern, std::size_t offset);

// A pattern as a report quotes it: a NUL byte as `\0`, so that a report read as a C string
// (what()) is not cut at the byte.
std::string patternInReport(std::string_view pattern);

// A replacement format that cannot be expanded; what() is the message alone.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A search that needs more work than its budget allows (see WorkBudget); what() says which
// limit it reached.
class BudgetExceeded : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The work that the searches of one operation over one text (a search, a replacement of every
// match, a split) may do together: steps of the matcher, `steps` plus `stepsPerByte` for each
// byte of the text, so that work in proportion to the text is never stopped; and the memory a
// search holds at once: its memo and lookbehind passes, and apart from them its backtracking
// stack, which a long line fills with one frame per choice even where nothing is costly.
struct WorkBudget {
    std::uint64_t steps;
    std::size_t memoryBytes;
    std::size_t stackBytes;
    std::uint64_t stepsPerByte = 0;
};
inline constexpr std::size_t kMemoryCeiling = std::size_t{64} << 20;
inline constexpr std::size_t kStackCeiling = std::size_t{128} << 20;
inline constexpr WorkBudget kDefaultWorkBudget{10'000'000, kMemoryCeiling, kStackCeiling, 32};

// The most memory that compiling one pattern may take for its syntax tree, and apart from it
// for its compiled form (instructions, literal strings, sets, memo tables); a pattern that
// needs more does not compile.
inline constexpr std::size_t kCompileCeiling = std::size_t{64} << 20;

// The budget of the operations on the calling thread; tests set a small one.
WorkBudget workBudget();
void setWorkBudget(WorkBudget budget);
// The steps that this thread's budget gives the work over a text of `textLength` bytes.
std::uint64_t budgetSteps(std::size_t textLength);

// Text that is not valid UTF-8 where a pattern reads it.
class Utf8Error : public std::runtime_error {
  public:
    explicit Utf8Error(std::size_t offset);
    std::size_t offset() const { return offset_; }  // byte offset of the bad sequence

  private:
    std::size_t offset_;
};

// One group of a match as a byte range; a group that took no part has begin == npos.
struct Span {
    std::size_t begin = npos;
    std::size_t end = npos;
    bool matched() const { return begin != npos; }
    std::size_t length() const { return matched() ? end - begin : 0; }
};

class Regex;

// The result of a search: group 0 is the whole match, then groups 1..groupCount().
class Match {
  public:
    std::size_t size() const { return groups_.size(); }
    const Span& operator[](std::size_t i) const { return groups_[i]; }
    std::string_view str(std::size_t i) const;  // empty for a group that took no part
    std::string_view subject() const { return subject_; }
    std::string_view prefix() const;  // the subject before the match
    std::string_view suffix() const;  // the subject after the match, to its very end

    // Filled by Regex::search.
    std::vector<Span> groups_;
    std::string_view subject_;
};

class Regex {
  public:
    // Compiles the pattern with no options set; throws CompileError.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(const Regex&);
    Regex& operator=(Regex&&) noexcept;

    const std::string& pattern() const;
    std::size_t groupCount() const;                                       // without group 0
    std::optional<std::size_t> groupNumber(std::string_view name) const;  // (?P<name>..)

    // A text that every match contains, byte for byte, or empty when none is known. Lets a
    // caller skip patterns that cannot match a line before running the matcher.
    const std::string& requiredLiteral() const;

    // Leftmost-first match that starts at or after byte `from` (which must lie on a code
    // point boundary). Throws Utf8Error when the text it reads is not valid UTF-8.
    bool search(std::string_view text, Match& m, std::size_t from = 0) const;
    bool search(std::string_view text, std::size_t from = 0) const;
    // The same for text already checked by validateUtf8: lets a caller that runs many
    // patterns over one text validate it once.
    bool searchValidated(std::string_view text, Match& m, std::size_t from = 0) const;
    bool searchValidated(std::string_view text, std::size_t from = 0) const;

    struct Program;  // the compiled form, private to the facility

  private:
    friend const Program& programOf(const Regex& re);

    std::shared_ptr<const Program> prog_;
};

// Expands a replacement format for one match; throws FormatError.
std::string expandFormat(std::string_view format, const Match& m, const Regex& re);

// Replace operations work in place on `text` and return the number of matches replaced;
// `text` is left untouched when nothing matches. Replace-all finds matches left to right,
// each search going on where the previous match ended (after an empty match, one code point
// further on), and stops after a match that ends at the end of the text.
std::size_t replaceFirst(const Regex& re, std::string& text, std::string_view fixed);
std::size_t replaceAll(const Regex& re, std::string& text, std::string_view fixed);
std::size_t replaceFirstFormat(const Regex& re, std::string& text, std::string_view format);
std::size_t replaceAllFormat(const Regex& re, std::string& text, std::string_view format);
std::size_t replaceAll(const Regex& re, std::string& text,
                       const std::function<std::string(const Match&)>& replacement);

// The same operations for a text already checked by validateUtf8; each of them keeps a valid
// text valid, so that a caller can validate a text once and go on changing it.
std::size_t replaceFirstValidated(const Regex& re, std::string& text, std::string_view fixed);
std::size_t replaceAllValidated(const Regex& re, std::string& text, std::string_view fixed);
std::size_t replaceAllFormatValidated(const Regex& re, std::string& text, std::string_view format);

// The pieces between the matches, in order: an empty piece before a match at the start and
// after a match at the end; an empty text gives no piece; a text without a match, one piece.
std::vector<std::string_view> split(const Regex& re, std::string_view text);
// The same into `pieces` (emptied first), for a text already checked by validateUtf8.
void splitValidated(const Regex& re, std::string_view text, std::vector<std::string_view>& pieces);

// The first occurrence of `needle` (plain text) in `text` at or after `from`, or npos; in time
// linear in the text, whatever the needle.
std::size_t findPlain(std::string_view text, std::string_view needle, std::size_t from = 0);

// Every occurrence of `needle` (plain text, non-overlapping, left to right) replaced by
// replacement(occurrence). Returns the number replaced; an empty needle replaces nothing.
std::size_t replaceAllPlain(std::string& text, std::string_view needle,
                            const std::function<std::string(std::string_view)>& replacement);
// The same for any callable, without the cost of std::function on a hot path.
template <typename Replacement>
std::size_t replaceAllPlainWith(std::string& text, std::string_view needle,
                                const Replacement& replacement);

// The text without the white space (the \s set) at its end.
std::string_view stripTrailingSpace(std::string_view text);
std::string_view stripTrailingSpaceValidated(std::string_view text);

// Throws Utf8Error at the first invalid sequence.
void validateUtf8(std::string_view text);

// Membership in the \s set: exactly 25 code points.
bool isSpace(char32_t c);

// Builds the new text in one pass, so that the work is linear in the text and the output.
template <typename Replacement>
std::size_t replaceAllPlainWith(std::string& text, std::string_view needle,
                                const Replacement& replacement) {
    if (needle.empty()) return 0;
    std::size_t found = findPlain(text, needle);
    if (found == npos) return 0;
    std::string out;
    std::size_t count = 0;
    std::size_t last = 0;
    for (; found != npos; found = findPlain(text, needle, last)) {
        out.append(text, last, found - last);
        out += replacement(std::string_view(text).substr(found, needle.size()));
        last = found + needle.size();
        ++count;
    }
    out.append(text, last);
    text.swap(out);
    return count;
}

}  // namespace rx
