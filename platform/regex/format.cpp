/*
 * Expands a regex replacement format into output text. Literal runs are copied as they are, and
 * each "$" starts a reference that is resolved against the match and its regex. expand finds the
 * next dollar, writes the text before it, charges one unit and hands off to expandReference. That
 * method picks, by the next character, a group number, a braced name, the whole match, the prefix,
 * the suffix or a literal character. With a session, each write and each reference is charged
 * before it is done, and malformed references throw FormatError.
 */
#include <cstdint>
#include <limits>

#include "matcher.h"
#include "regex.h"

namespace rx {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Appends the expansion to `out`. With a session, every byte written and every reference read
// is work charged to it, before it is done.
class FormatExpander {
  public:
    FormatExpander(std::string_view format, const Match& m, const Regex& re, std::string& out,
                   SearchSession* session)
        : format_(format), m_(m), re_(re), out_(out), session_(session) {}

    void expand() {
        while (pos_ < format_.size()) {
            std::size_t dollar = format_.find('$', pos_);
            if (dollar == std::string_view::npos) {
                write(format_.substr(pos_));
                break;
            }
            write(format_.substr(pos_, dollar - pos_));
            pos_ = dollar + 1;
            charge(1);
            expandReference();
        }
    }

  private:
    std::string_view format_;
    const Match& m_;
    const Regex& re_;
    std::size_t pos_ = 0;
    std::string& out_;
    SearchSession* session_;

    void charge(std::size_t work) {
        if (session_) session_->spend(work, "replacement");
    }

    void write(std::string_view text) {
        charge(text.size());
        out_ += text;
    }

    // Called just after a "$".
    void expandReference() {
        // A "$" at the very end of the format is an error, not a literal dollar.
        if (pos_ >= format_.size()) throw FormatError("invalid format string in regex replace");
        char c = format_[pos_];
        if (isDigit(c)) {
            expandNumber();
        } else if (c == '{') {
            expandName();
        } else {
            ++pos_;
            switch (c) {
                case '&':
                    write(m_.str(0));
                    break;
                case '`':
                    write(m_.prefix());
                    break;
                case '\'':
                    write(m_.suffix());
                    break;
                default:
                    // pos_ was already advanced, so pos_ - 1 is the character after the dollar:
                    // "$$" yields "$" and "$x" yields "x".
                    write(std::string_view(&format_[pos_ - 1], 1));
                    break;  // "$$" and "$" before any other character
            }
        }
    }

    void expandNumber() {
        unsigned long long number = 0;
        bool overflow = false;
        // Takes every digit that follows, so "$12" is group 12, never group 1 followed by "2".
        while (pos_ < format_.size() && isDigit(format_[pos_])) {
            number = number * 10 + static_cast<unsigned>(format_[pos_] - '0');
            if (number > std::numeric_limits<std::uint32_t>::max()) overflow = true;
            // Once past the 32-bit maximum, number is pinned just above it, so more digits cannot
            // wrap the 64-bit value before the throw below.
            if (overflow) number = std::numeric_limits<std::uint32_t>::max() + 1ULL;
            ++pos_;
        }
        if (overflow) throw FormatError("Overflow in integral conversion");
        // Group 0 is the whole match, so numbers 0 to groupCount are accepted.
        if (number > re_.groupCount()) {
            throw FormatError("invalid submatch number " + std::to_string(number));
        }
        write(m_.str(static_cast<std::size_t>(number)));
    }

    void expandName() {
        std::size_t nameStart = pos_ + 1;
        std::size_t end = nameStart;
        while (end < format_.size() && isAsciiLetter(format_[end])) ++end;
        // Only ASCII letters form a name, so "${a1}" stops at "1" and fails here for lack of the
        // closing brace.
        if (end >= format_.size() || format_[end] != '}') {
            throw FormatError("no matching '}' in replacement format");
        }
        if (end == nameStart) throw FormatError("invalid name in ${...} replacement format");
        std::string_view name = format_.substr(nameStart, end - nameStart);
        charge(re_.groupCount() / 8);  // the names are looked up one by one
        auto group = re_.groupNumber(name);
        if (!group) throw FormatError("no submatch named " + std::string(name));
        write(m_.str(*group));
        // Moves past the closing brace only after the group was written.
        pos_ = end + 1;
    }
};

}  // namespace

std::string expandFormat(std::string_view format, const Match& m, const Regex& re) {
    std::string out;
    // No session, so nothing is charged.
    FormatExpander(format, m, re, out, nullptr).expand();
    return out;
}

void expandFormatInto(std::string& out, std::string_view format, const Match& m, const Regex& re,
                      SearchSession& session) {
    // Appends to out rather than replacing it; if spend throws, out keeps what was already
    // written.
    FormatExpander(format, m, re, out, &session).expand();
}

}  // namespace rx
