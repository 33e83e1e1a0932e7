/*
 * Translates text the direct way, to serve as a reference for the engine. Each line goes first
 * through every phrase key, in order of pattern length with the longest first, and then through
 * the word pass. The word pass cuts the line at the word separators and replaces each piece,
 * longest first, with its dictionary value. Phrase keys are compiled once, in the constructor. The
 * word dictionary is held by reference, so the Словарь passed in must outlive the object.
 */
#include "plain_passes.h"

#include <algorithm>

#include "source/engine/fixed_patterns.h"

namespace {

// Keys are ordered by the length of their pattern text, with the longest first. The sort is
// stable, so keys of equal length keep the order in which the dictionary lists them.
std::vector<std::pair<rx::Regex, std::string>> compiled_longest_first(const Словарь& phrases) {
    std::vector<std::pair<rx::Regex, std::string>> compiled;
    for (const auto& [key, value] : phrases) compiled.emplace_back(rx::Regex(key), value);
    std::stable_sort(compiled.begin(), compiled.end(), [](const auto& a, const auto& b) {
        return a.first.pattern().size() > b.first.pattern().size();
    });
    return compiled;
}

}  // namespace

Plain_passes::Plain_passes(const Словарь& words, const Словарь& phrases)
    : words_(words),
      phrases_(compiled_longest_first(phrases)),
      separators_(Фиксированные_шаблоны::Текст_разделителей_слов) {}

std::string Plain_passes::translate(std::string line) const {
    return word_pass(phrase_pass(std::move(line)));
}

std::string Plain_passes::translate_lines(std::string_view text) const {
    std::string out;
    while (!text.empty()) {
        // `end` is the index just past the next line feed, or the rest of the text when no feed
        // remains. For "ab\ncd", the first end is 3, and then the npos from find is clamped to 1,
        // giving 2. A last line without a feed is therefore still translated.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        out += translate(std::string(text.substr(0, end)));
        text.remove_prefix(end);
    }
    return out;
}

std::string Plain_passes::phrase_pass(std::string line) const {
    for (const auto& [key, value] : phrases_) rx::replaceAllFormat(key, line, value);
    return line;
}

std::string Plain_passes::word_pass(std::string line) const {
    std::vector<std::string> pieces;
    for (std::string_view piece : rx::split(separators_, line)) pieces.emplace_back(piece);
    // Longer pieces are replaced first. The sort is stable, so pieces of equal length keep the
    // order in which they appear in the line.
    std::stable_sort(pieces.begin(), pieces.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    // A piece that is not in the dictionary is replaced by itself, which leaves it unchanged.
    const auto translation = [this](std::string_view occurrence) {
        const auto found = words_.find(occurrence);
        return found != words_.end() ? found->second : std::string(occurrence);
    };
    for (const std::string& piece : pieces) {
        // Empty pieces from the split are skipped, so no empty search text reaches
        // replaceAllPlain.
        if (!piece.empty()) rx::replaceAllPlain(line, piece, translation);
    }
    return line;
}
