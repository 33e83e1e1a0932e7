/*
 * Checks the engine's translation of a calendar against a slower reference built from
 * Plain_passes. The calendar is run through the engine twice: once with the real dictionary, and
 * once with an empty dictionary file, which leaves only the engine's own reshaping of the lines.
 * The second output is then pushed through Plain_passes, using the word and phrase dictionaries
 * that the first run loaded, and compared byte for byte with the first. Page_dictionaries holds
 * the storage that each run fills. On a mismatch, the line of the first differing byte is reported
 * from both texts.
 */
#include "output_check.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "plain_passes.h"

namespace fs = std::filesystem;

namespace {

// Owns the four containers that Выполнить_перевод works with; view() bundles references to them.
// After a run, words and phrases are read out again to build Plain_passes, so the first run's page
// must stay alive for as long as that Plain_passes object exists.
struct Page_dictionaries {
    Словарь words;
    Словарь phrases;
    std::u32string loaded;
    Строки_словаря lines;
    Словари_страницы view() { return {words, phrases, loaded, lines}; }
};

// Any outcome other than Задание_выполнено throws, so a failed run stops the comparison instead of
// comparing an output file that is stale or incomplete.
void translate(const fs::path& calendar, const fs::path& output, const fs::path& dictionary,
               const Опции_перевода& options, Page_dictionaries& page) {
    const std::string outcome =
        Выполнить_перевод(calendar, output, dictionary, options, page.view());
    if (outcome != Ключи_сообщений::Задание_выполнено) {
        throw std::runtime_error("the translation ended with " + outcome);
    }
}

std::size_t line_number_at(std::string_view text, std::size_t offset) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) lines += text[i] == '\n';
    return lines;
}

std::string line_at(std::string_view text, std::size_t offset) {
    // The backward search starts one byte before `offset`, so a feed sitting at `offset` ends the
    // returned line instead of starting it. With "ab\ncd", offset 2 gives "ab" and offset 3 gives
    // "cd". The feed itself is never included.
    const std::size_t begin = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t start = begin == std::string_view::npos || offset == 0 ? 0 : begin + 1;
    return std::string(text.substr(start, text.find('\n', start) - start));
}

// The scan stops at the first unequal byte, or at the length of the shorter text when one is a
// prefix of the other. The prefix before `offset` is identical in both texts, so the line number
// counted in `engine` holds for `plain` too.
std::string first_difference(std::string_view engine, std::string_view plain) {
    std::size_t offset = 0;
    while (offset < engine.size() && offset < plain.size() && engine[offset] == plain[offset]) {
        ++offset;
    }
    std::ostringstream detail;
    detail << "line " << line_number_at(engine, offset) << ": engine \"" << line_at(engine, offset)
           << "\", plain \"" << line_at(plain, offset) << "\"";
    return detail.str();
}

}  // namespace

// All five values given are `on`, so the options are switched on or off together.
Опции_перевода all_options(bool on) {
    return {on, on, on, on, on};
}

std::string read_file(const fs::path& file) {
    // Binary mode keeps line feeds and carriage returns byte for byte, which the exact comparison
    // depends on. A file that cannot be opened throws instead of reading as empty.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Comparison compare_with_plain_passes(const fs::path& calendar, const fs::path& dictionary,
                                     const fs::path& scratch, const Опции_перевода& options) {
    fs::create_directories(scratch);
    const fs::path empty_dictionary = scratch / "empty_dictionary.txt";
    // The temporary stream creates the file, or empties it if it exists, and closes it at the end
    // of the statement. This gives the second run a dictionary with no entries.
    std::ofstream{empty_dictionary};

    Page_dictionaries page;
    translate(calendar, scratch / "engine.txt", dictionary, options, page);
    Page_dictionaries untranslated;
    // The run with the empty dictionary gets a separate page, so its empty containers cannot
    // overwrite the dictionaries loaded by the first run, which are used below.
    translate(calendar, scratch / "cleaned.txt", empty_dictionary, options, untranslated);

    const std::string engine = read_file(scratch / "engine.txt");
    // Plain_passes takes page.words by reference, so `page` must outlive this expression. It does,
    // because it is a local of this function.
    const std::string plain =
        Plain_passes(page.words, page.phrases).translate_lines(read_file(scratch / "cleaned.txt"));
    // The detail text is left empty when the outputs match.
    if (engine == plain) return {true, {}};
    return {false, first_difference(engine, plain)};
}
