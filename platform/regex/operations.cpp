// The operations built on search: replacing, splitting, plain-text replacing, stripping.

#include "charset.h"
#include "regex.h"
#include "utf8.h"

namespace rx {

namespace {

// Calls onMatch for every match, left to right, without overlap: after an empty match the
// search goes on one code point further, and it stops after a match that ends at the end.
template <typename OnMatch>
std::size_t forEachMatch(const Regex& re, std::string_view text, OnMatch onMatch) {
    validateUtf8(text);
    Match m;
    std::size_t count = 0;
    std::size_t from = 0;
    while (from <= text.size() && re.searchValidated(text, m, from)) {
        onMatch(m);
        ++count;
        std::size_t end = m[0].end;
        if (end == text.size()) break;
        from = m[0].begin == end ? end + utf8::sequenceLength(static_cast<unsigned char>(text[end]))
                                 : end;
    }
    return count;
}

std::size_t replaceEach(const Regex& re, std::string& text,
                        const std::function<std::string(const Match&)>& replacement, bool all) {
    std::string out;
    std::size_t last = 0;
    std::size_t count = 0;
    auto onMatch = [&](const Match& m) {
        out.append(text, last, m[0].begin - last);
        out += replacement(m);
        last = m[0].end;
    };
    if (all) {
        count = forEachMatch(re, text, onMatch);
    } else {
        Match m;
        if (re.search(text, m)) {
            onMatch(m);
            count = 1;
        }
    }
    if (count == 0) return 0;
    out.append(text, last, std::string::npos);
    text = std::move(out);
    return count;
}

}  // namespace

std::size_t replaceFirst(const Regex& re, std::string& text, std::string_view fixed) {
    return replaceEach(
        re, text, [&](const Match&) { return std::string(fixed); }, false);
}

std::size_t replaceAll(const Regex& re, std::string& text, std::string_view fixed) {
    return replaceEach(
        re, text, [&](const Match&) { return std::string(fixed); }, true);
}

std::size_t replaceFirstFormat(const Regex& re, std::string& text, std::string_view format) {
    return replaceEach(
        re, text, [&](const Match& m) { return expandFormat(format, m, re); }, false);
}

std::size_t replaceAllFormat(const Regex& re, std::string& text, std::string_view format) {
    return replaceEach(
        re, text, [&](const Match& m) { return expandFormat(format, m, re); }, true);
}

std::size_t replaceAll(const Regex& re, std::string& text,
                       const std::function<std::string(const Match&)>& replacement) {
    return replaceEach(re, text, replacement, true);
}

std::vector<std::string_view> split(const Regex& re, std::string_view text) {
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        validateUtf8(text);
        return pieces;
    }
    std::size_t last = 0;
    forEachMatch(re, text, [&](const Match& m) {
        pieces.push_back(text.substr(last, m[0].begin - last));
        last = m[0].end;
    });
    pieces.push_back(text.substr(last));
    return pieces;
}

std::size_t replaceAllPlain(std::string& text, std::string_view needle,
                            const std::function<std::string(std::string_view)>& replacement) {
    if (needle.empty()) return 0;
    std::size_t found = text.find(needle);
    if (found == std::string::npos) return 0;
    std::string out;
    std::size_t last = 0;
    std::size_t count = 0;
    while (found != std::string::npos) {
        out.append(text, last, found - last);
        out += replacement(std::string_view(text).substr(found, needle.size()));
        last = found + needle.size();
        ++count;
        found = text.find(needle, last);
    }
    out.append(text, last, std::string::npos);
    text = std::move(out);
    return count;
}

std::string_view stripTrailingSpace(std::string_view text) {
    validateUtf8(text);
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
    return charset::space().contains(static_cast<UChar32>(c));
}

}  // namespace rx
