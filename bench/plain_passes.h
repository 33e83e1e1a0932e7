#pragma once
// The phrase and word passes done the plain way, with nothing but the pattern facility: every
// phrase key tried on every line, every piece sought in the line. The benchmarks hold the
// engine's output against it.

#include <string>
#include <utility>
#include <vector>

#include "platform/regex/regex.h"
#include "source/engine/engine.h"

class Plain_passes {
  public:
    Plain_passes(const Словарь& words, const Словарь& phrases);

    // One line, terminator included, through the phrase pass and then the word pass.
    std::string translate(std::string line) const;

    // Every line of `text` translated on its own; a line ends after its line feed.
    std::string translate_lines(std::string_view text) const;

  private:
    std::string phrase_pass(std::string line) const;
    std::string word_pass(std::string line) const;

    const Словарь& words_;
    std::vector<std::pair<rx::Regex, std::string>> phrases_;  // longest key first
    rx::Regex separators_;
};
