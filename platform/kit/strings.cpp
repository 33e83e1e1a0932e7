// Interface strings: string files, the main and fallback tables, translation of keys.
#include <QFile>
#include <algorithm>
#include <array>

#include "internal.h"

namespace kit {

namespace {

// Filled by loadLanguageTables; UIStringTranslator::get reads the main table first and the
// fallback table second.
StringTable mainStrings;
StringTable fallbackStrings;

using Lines = std::vector<std::u32string_view>;

Lines splitAt(std::u32string_view text, std::u32string_view separator) {
    // The result always has at least one piece, and a trailing separator leaves an empty last
    // piece. For example, "a\r\nb\r\n" split at "\r\n" gives "a", "b" and "".
    Lines lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::u32string_view::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Cuts the text at CRLF, LF and CR and keeps the cut giving most lines; ties go to CRLF,
// then LF.
Lines splitLines(std::u32string_view text) {
    // For "a\nb\nc\r\nd", CRLF gives 2 lines and LF gives 4, so LF wins and the line "c\r" keeps
    // its CR. For pure CRLF text, LF and CR only tie with CRLF, so CRLF is kept.
    Lines best = splitAt(text, U"\r\n");
    for (std::u32string_view separator : {std::u32string_view(U"\n"), std::u32string_view(U"\r")}) {
        Lines lines = splitAt(text, separator);
        if (lines.size() > best.size()) best = std::move(lines);
    }
    return best;
}

std::u32string_view trimBlanks(std::u32string_view text) {
    // Only spaces and tabs count; other whitespace, such as a byte-order mark, stays.
    const auto isBlank = [](char32_t c) { return c == U' ' || c == U'\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

const std::u32string* nonEmpty(const std::u32string* text) {
    // An empty translation counts as missing, so lookup moves on to the next table or the default
    // text.
    return text && !text->empty() ? text : nullptr;
}

void loadStringFile(std::string_view fileName, StringTable& table,
                    const std::vector<std::string>& resourceDirs) {
    if (const EmbeddedResource* own =
            embeddedResourceList().findResource("std_" + std::string(fileName)))
        table.load({reinterpret_cast<const char*>(own->data.data()), own->data.size()});
    if (const EmbeddedResource* builtIn = embeddedResourceList().findResource(fileName))
        table.load({reinterpret_cast<const char*>(builtIn->data.data()), builtIn->data.size()});
    for (const std::string& dir : resourceDirs) table.loadFile(appendPath(dir, "i18n", fileName));
}

}  // namespace

// The key is kept with its default text, so value() translates on each call and follows language
// changes.
UIString UIString::fromId(std::string key, std::u32string defaultText) {
    UIString result;
    result.id_ = std::move(key);
    result.text_ = std::move(defaultText);
    return result;
}

// Without an id, value() returns the text unchanged.
UIString UIString::fromRaw(std::u32string text) {
    UIString result;
    result.text_ = std::move(text);
    return result;
}

UIString UIString::fromRaw(std::string_view utf8Text) {
    return fromRaw(toUTF32(utf8Text));
}

std::u32string UIString::value() const {
    if (id_.empty()) return text_;
    return UIStringTranslator::get(id_, text_);
}

void StringTable::load(std::string_view fileBytes) {
    detail::parseStringFile(fileBytes, *this);
}

bool StringTable::loadFile(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    // Only a failure to open returns false; an empty file loads nothing and still counts as
    // loaded.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    load({bytes.constData(), static_cast<std::size_t>(bytes.size())});
    return true;
}

const std::u32string* StringTable::find(std::string_view key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second;
}

std::u32string UIStringTranslator::get(std::string_view key, std::u32string_view defaultText) {
    if (const std::u32string* text = nonEmpty(mainStrings.find(key))) return *text;
    if (const std::u32string* text = nonEmpty(fallbackStrings.find(key))) return *text;
    if (!defaultText.empty()) return std::u32string(defaultText);
    // For example, key "ok" with no entry in either table and an empty default gives
    // "UNTRANSLATED: ok".
    return U"UNTRANSLATED: " + toUTF32(key);
}

StringTable& UIStringTranslator::mainTable() {
    return mainStrings;
}

StringTable& UIStringTranslator::fallbackTable() {
    return fallbackStrings;
}

namespace detail {

void parseStringFile(std::string_view bytes, StringTable& table) {
    const std::u32string text = toUTF32(bytes);  // a byte-order mark stays in the first line
    for (std::u32string_view line : splitLines(text)) {
        // The first '=' splits key from value, so values may contain '='. For example, " title =
        // Hi=there" gives key "title" and value " Hi=there", because the value is not trimmed.
        const std::size_t equals = line.find(U'=');
        // Lines without '=' or starting with it are skipped, which also skips blank lines.
        if (equals == std::u32string_view::npos || equals == 0) continue;
        const std::u32string_view key = trimBlanks(line.substr(0, equals));
        // A key made only of blanks, as in " = x", is skipped as well.
        if (key.empty()) continue;
        table.set(toUTF8(key), std::u32string(line.substr(equals + 1)));
    }
}

void loadLanguageTables(std::string_view code, const std::vector<std::string>& resourceDirs) {
    // Both tables are emptied first, so keys from the previous language never survive.
    mainStrings.clear();
    fallbackStrings.clear();
    // For English, the fallback table stays empty because it would repeat the main one.
    if (code == "en") {
        loadStringFile("en.ini", mainStrings, resourceDirs);
        return;
    }
    loadStringFile(std::string(code) + ".ini", mainStrings, resourceDirs);
    loadStringFile("en.ini", fallbackStrings, resourceDirs);
}

}  // namespace detail

}  // namespace kit
