// The operations built on search: replacing, splitting, plain-text replacing, stripping.

#include <cstring>

#include "charset.h"
#include "matcher.h"
#include "program.h"
#include "regex.h"
#include "utf8.h"

namespace rx {

namespace {

// Calls onMatch for every match in valid `text`, left to right, without overlap: after an
// empty match the search goes on one code point further, and it stops after a match that
// ends at the end.
// The searches share one session: one work budget, and the lookbehinds' passes over the text.
template <typename OnMatch>
std::size_t forEachMatch(const Regex& re, std::string_view text, SearchSession& session,
                         OnMatch onMatch) {
    const Regex::Program& program = programOf(re);
    Match m;
    std::size_t count = 0;
    std::size_t from = 0;
    while (from <= text.size() && runSearch(program, text, from, &m, session)) {
        onMatch(m);
        ++count;
        std::size_t end = m[0].end;
        if (end == text.size()) break;
        from = m[0].begin == end ? end + utf8::sequenceLength(static_cast<unsigned char>(text[end]))
                                 : end;
    }
    return count;
}

// Replaces the first match, or every match, of valid `text`, building the result in `out`,
// whose buffer `text` then takes over (and the other way round). `replacement(out, m, session)`
// appends the replacement of one match. Every byte written is work of the operation, charged
// to its budget before it is written, so a result that would outgrow the budget is never built.
template <typename Replacement>
std::size_t replaceEach(const Regex& re, std::string& text, const Replacement& replacement,
                        bool all, std::string& out) {
    SearchSession session(text.size());
    out.clear();
    std::size_t last = 0;
    std::size_t count = 0;
    auto copy = [&](std::size_t length) {
        session.spend(length, "replacement");
        out.append(text, last, length);
    };
    auto onMatch = [&](const Match& m) {
        copy(m[0].begin - last);
        replacement(out, m, session);
        last = m[0].end;
    };
    if (all) {
        count = forEachMatch(re, text, session, onMatch);
    } else {
        Match m;
        if (runSearch(programOf(re), text, 0, &m, session)) {
            onMatch(m);
            count = 1;
        }
    }
    if (count == 0) return 0;
    copy(text.size() - last);
    text.swap(out);
    return count;
}

// Replacements that cannot reach back into the facility build their result here, so that a
// replacement allocates nothing once the buffers have grown.
template <typename Replacement>
std::size_t replaceEach(const Regex& re, std::string& text, const Replacement& replacement,
                        bool all) {
    thread_local std::string out;
    return replaceEach(re, text, replacement, all, out);
}

auto fixedText(std::string_view fixed) {
    return [fixed](std::string& out, const Match&, SearchSession& session) {
        session.spend(fixed.size(), "replacement");
        out += fixed;
    };
}

auto formatted(std::string_view format, const Regex& re) {
    return [format, &re](std::string& out, const Match& m, SearchSession& session) {
        expandFormatInto(out, format, m, re, session);
    };
}

// A caller's replacement, charged once it has been made.
auto called(const std::function<std::string(const Match&)>& replacement) {
    return [&replacement](std::string& out, const Match& m, SearchSession& session) {
        const std::string text = replacement(m);
        session.spend(text.size(), "replacement");
        out += text;
    };
}

}  // namespace

std::size_t replaceFirst(const Regex& re, std::string& text, std::string_view fixed) {
    validateUtf8(text);
    return replaceFirstValidated(re, text, fixed);
}

std::size_t replaceAll(const Regex& re, std::string& text, std::string_view fixed) {
    validateUtf8(text);
    return replaceAllValidated(re, text, fixed);
}

std::size_t replaceFirstFormat(const Regex& re, std::string& text, std::string_view format) {
    validateUtf8(text);
    return replaceEach(re, text, formatted(format, re), false);
}

std::size_t replaceAllFormat(const Regex& re, std::string& text, std::string_view format) {
    validateUtf8(text);
    return replaceAllFormatValidated(re, text, format);
}

std::size_t replaceAll(const Regex& re, std::string& text,
                       const std::function<std::string(const Match&)>& replacement) {
    validateUtf8(text);
    std::string out;  // the callback may itself replace
    return replaceEach(re, text, called(replacement), true, out);
}

std::size_t replaceFirstValidated(const Regex& re, std::string& text, std::string_view fixed) {
    return replaceEach(re, text, fixedText(fixed), false);
}

std::size_t replaceAllValidated(const Regex& re, std::string& text, std::string_view fixed) {
    return replaceEach(re, text, fixedText(fixed), true);
}

std::size_t replaceAllFormatValidated(const Regex& re, std::string& text, std::string_view format) {
    return replaceEach(re, text, formatted(format, re), true);
}

std::vector<std::string_view> split(const Regex& re, std::string_view text) {
    validateUtf8(text);
    std::vector<std::string_view> pieces;
    splitValidated(re, text, pieces);
    return pieces;
}

void splitValidated(const Regex& re, std::string_view text, std::vector<std::string_view>& pieces) {
    if (splitSetRun(programOf(re), text, pieces)) return;
    pieces.clear();
    if (text.empty()) return;
    std::size_t last = 0;
    SearchSession session(text.size());
    forEachMatch(re, text, session, [&](const Match& m) {
        pieces.push_back(text.substr(last, m[0].begin - last));
        last = m[0].end;
    });
    pieces.push_back(text.substr(last));
}

std::size_t findPlain(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size()) return npos;
    // glibc's memmem is linear in the haystack for every needle (the two-way algorithm).
    const void* hit =
        ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

std::size_t replaceAllPlain(std::string& text, std::string_view needle,
                            const std::function<std::string(std::string_view)>& replacement) {
    return replaceAllPlainWith(text, needle, replacement);
}

std::string_view stripTrailingSpace(std::string_view text) {
    validateUtf8(text);
    return stripTrailingSpaceValidated(text);
}

std::string_view stripTrailingSpaceValidated(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t before = end;
        if (!isSpace(utf8::decodeBackward(text, before))) break;
        end = before;
    }
    return text.substr(0, end);
}

bool isSpace(char32_t c) {
    if (c < 128) return (c >= 0x09 && c <= 0x0D) || c == 0x20;
    return charset::space().contains(c);
}

}  // namespace rx
