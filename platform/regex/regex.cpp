/*
 * Implements the Regex handle: construction parses the pattern and compiles the tree into a
 * Program held behind a shared pointer, so copies share one immutable compiled form. Searches
 * check the text as UTF-8 unless the caller uses the Validated forms, then hand the program to
 * runSearch. It also builds compile-error reports and keeps each thread's work budget.
 */
#include "regex.h"

#include <algorithm>
#include <limits>

#include "matcher.h"
#include "parser.h"
#include "program.h"
#include "utf8.h"

namespace rx {

// The offset is clamped first so that substr cannot throw: an offset of 10 in a 4-byte pattern
// shows the whole pattern before the marker and nothing after it.
std::string errorReport(std::string_view reason, std::string_view pattern, std::size_t offset) {
    offset = std::min(offset, pattern.size());
    std::string report(reason);
    report += "\nPattern with error: `";
    report += patternInReport(pattern.substr(0, offset));
    report += "` <--HERE-- `";
    report += patternInReport(pattern.substr(offset));
    report += "`";
    return report;
}

std::string patternInReport(std::string_view pattern) {
    std::string shown;
    shown.reserve(pattern.size());
    for (const char byte : pattern) {
        if (byte == '\0') {
            shown += "\\0";
        } else {
            shown += byte;
        }
    }
    return shown;
}

// The base is built before the members, so errorReport still reads `reason` and `pattern` before
// they are moved into the fields.
CompileError::CompileError(std::string reason, std::string pattern, std::size_t offset)
    : std::runtime_error(errorReport(reason, pattern, offset)),
      reason_(std::move(reason)),
      pattern_(std::move(pattern)),
      offset_(offset) {}

Utf8Error::Utf8Error(std::size_t offset)
    : std::runtime_error("invalid UTF-8 at byte " + std::to_string(offset)), offset_(offset) {}

void validateUtf8(std::string_view text) {
    std::size_t bad = utf8::firstInvalid(text);
    if (bad != npos) throw Utf8Error(bad);
}

std::string_view Match::str(std::size_t i) const {
    const Span& span = groups_[i];
    return span.matched() ? subject_.substr(span.begin, span.end - span.begin) : std::string_view{};
}

std::string_view Match::prefix() const {
    return subject_.substr(0, groups_[0].begin);
}

std::string_view Match::suffix() const {
    return subject_.substr(groups_[0].end);
}

// prog_ is set only after parsing and compiling both succeed; when either throws, no Regex comes
// into being.
Regex::Regex(std::string_view pattern) {
    auto program = std::make_shared<Program>();
    program->pattern = std::string(pattern);
    Tree tree = parsePattern(pattern);
    compileTree(tree, *program);
    prog_ = std::move(program);
}

Regex::~Regex() = default;
Regex::Regex(const Regex&) = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(const Regex&) = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

const Regex::Program& programOf(const Regex& re) {
    return *re.prog_;
}

namespace {
// Each thread starts with the default budget, and setWorkBudget changes only the calling thread's.
thread_local WorkBudget currentBudget = kDefaultWorkBudget;
}  // namespace

WorkBudget workBudget() {
    return currentBudget;
}

void setWorkBudget(WorkBudget budget) {
    currentBudget = budget;
}

// The sum saturates at the largest int64_t value, and the `+ 1` keeps the division defined for an
// empty text; with the default budget a 1000-byte text gets 10,000,000 + 32 * 1000 = 10,032,000
// steps.
std::uint64_t budgetSteps(std::size_t textLength) {
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t base = std::min(kMost, currentBudget.steps);
    const std::uint64_t perByte = currentBudget.stepsPerByte > kMost / (textLength + 1)
                                      ? kMost
                                      : currentBudget.stepsPerByte * textLength;
    return base + std::min(perByte, kMost - base);
}

const std::string& Regex::pattern() const {
    return prog_->pattern;
}

std::size_t Regex::groupCount() const {
    return prog_->groupCount;
}

// A linear scan that returns the first entry whose name matches.
std::optional<std::size_t> Regex::groupNumber(std::string_view name) const {
    for (const auto& [groupName, number] : prog_->names) {
        if (groupName == name) return static_cast<std::size_t>(number);
    }
    return std::nullopt;
}

const std::string& Regex::requiredLiteral() const {
    return prog_->requiredLiteral;
}

// The whole text is validated, even the part before `from`.
bool Regex::search(std::string_view text, Match& m, std::size_t from) const {
    validateUtf8(text);
    return runSearch(*prog_, text, from, &m);
}

bool Regex::searchValidated(std::string_view text, Match& m, std::size_t from) const {
    return runSearch(*prog_, text, from, &m);
}

bool Regex::searchValidated(std::string_view text, std::size_t from) const {
    return runSearch(*prog_, text, from, nullptr);
}

bool Regex::search(std::string_view text, std::size_t from) const {
    validateUtf8(text);
    return runSearch(*prog_, text, from, nullptr);
}

}  // namespace rx
