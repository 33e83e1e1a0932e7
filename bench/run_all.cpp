// Every benchmark of the engine in one run, side by side, and the goals they must show: the
// ratios are taken between measurements of the same run so that they hold on a busy machine.
//
// The workload is generated at start into "workload/" beside this program. Google Benchmark's
// own flags apply; scripts/bench runs each benchmark five times, interleaved in random order,
// and the goals take the fastest run of each.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "output_check.h"
#include "platform/regex/regex.h"
#include "source/engine/engine.h"
#include "source/engine/text_files.h"
#include "source/engine/translation_passes.h"
#include "workload.h"

namespace fs = std::filesystem;

namespace {

// Line counts of the generated calendars. The smallest and largest are also used for the
// peak-memory measurement, and the first supplies the lines for the phrase-pass benchmarks.
constexpr std::array<std::size_t, 3> calendar_sizes{10'000, 100'000, 1'000'000};
// The goals look up the 500, 1,500 and 5,000 entry benchmarks by name. If one of those sizes were
// dropped, its ratio would come out empty and the goal would show as not measured.
constexpr std::array<std::size_t, 4> dictionary_sizes{100, 500, 1'500, 5'000};
// Goal 5 divides the 200,000-word time by the 1,000-word time.
constexpr std::array<std::size_t, 2> distinct_word_counts{1'000, 200'000};
constexpr std::size_t word_list_lines = 100'000;  // six words a line
constexpr std::size_t phrase_pass_lines = 1'000;
constexpr std::size_t nested_line_length = 10'000;
// Base seed. Each generated file adds its own size to it, so the 10,000-line calendar uses 12,026
// and the word lists use 3,026 and 202,026.
constexpr std::uint64_t seed = 2026;

// When one of these flags is argv[1], main acts as one of the child processes that output_of_self
// starts. It checks for them before Google Benchmark sees the arguments.
const std::string translate_once_flag = "--translate-once";
const std::string bounded_key_flag = "--bounded-key";
// Runs only the budget headrooms and the bounded keys, without any benchmarks.
const std::string bounded_keys_only_flag = "--bounded-keys";
// Every bounded key is run once on each of these line lengths.
constexpr std::array<std::size_t, 2> bounded_line_lengths{100'000, 1'000'000};
// The limits in seconds and MB that goals 7 to 9 use.
constexpr double bounded_seconds_limit = 1;
constexpr double bounded_peak_mb_limit = 256;

// Gives every generated file a fixed name under one folder. Generation and the benchmarks compute
// their paths with the same methods, so they always agree on the files.
class Workload {
  public:
    explicit Workload(fs::path folder) : folder_(std::move(folder)) {}

    // Every file is rewritten on each start.
    void generate() const {
        fs::create_directories(folder_);
        for (std::size_t lines : calendar_sizes) {
            workload::write_calendar(calendar(lines), lines, seed + lines);
        }
        for (std::size_t entries : dictionary_sizes) {
            workload::write_dictionary(dictionary(entries), workload::make_dictionary(entries));
        }
        for (std::size_t distinct : distinct_word_counts) {
            workload::write_word_list_input(word_list_input(distinct), word_list_lines, distinct,
                                            seed + distinct);
        }
    }

    fs::path calendar(std::size_t lines) const {
        return folder_ / ("calendar_" + std::to_string(lines) + ".txt");
    }
    fs::path dictionary(std::size_t entries) const {
        return folder_ / ("dictionary_" + std::to_string(entries) + ".txt");
    }
    fs::path word_list_input(std::size_t distinct) const {
        return folder_ / ("words_" + std::to_string(distinct) + "_distinct.txt");
    }
    // One output file for each kind of run. Each iteration overwrites it.
    fs::path output(const std::string& name) const { return folder_ / ("out_" + name + ".txt"); }
    fs::path scratch() const { return folder_ / "check"; }

  private:
    fs::path folder_;
};

fs::path own_folder() {
    // The folder of the running program, found through the Linux /proc link.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// ---- What is measured ----------------------------------------------------------------------

// The floor: every line read and written unchanged through the engine's own line reader and
// writer.
void copy_lines(const fs::path& from, const fs::path& to) {
    Входной_файл in(from.string());
    Выходной_файл out(to.string());
    for (std::string line; in.Прочитать_строку(line);) out.Записать(line);
    out.Закрыть();
    in.Закрыть();
}

// Fresh dictionaries are made on each call, so every iteration loads the dictionary again within
// the timed time. The outcome key is returned instead of thrown.
std::string translate(const fs::path& calendar, const fs::path& output,
                      const fs::path& dictionary) {
    Словарь words;
    Словарь phrases;
    std::u32string loaded;
    Строки_словаря lines;
    return Выполнить_перевод(calendar.string(), output.string(), dictionary.string(),
                             all_options(true), {words, phrases, loaded, lines});
}

std::vector<std::string> first_lines(const fs::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    // getline strips the line feed, so one is added back. This lets each line end the way a line
    // of the file does. Fewer than `count` lines come back if the file is shorter.
    for (std::string line; lines.size() < count && std::getline(in, line);) {
        lines.push_back(line + "\n");
    }
    return lines;
}

Словарь phrase_dictionary(const std::vector<workload::Entry>& entries) {
    Словарь phrases;
    for (const workload::Entry& entry : entries) {
        // Only keys that contain a space count as phrases. Assigning by key means a repeated key
        // keeps its last value.
        if (entry.key.find(' ') != std::string::npos) phrases[entry.key] = entry.value;
    }
    return phrases;
}

// The engine's phrase pass over the lines of one run: each key compiled once.
void phrase_pass_compiled_once(const std::vector<std::string>& lines, const Словарь& phrases) {
    // The pass is built once, outside the line loop. That single construction is the "compiled
    // once" case being measured.
    Перевод_фраз pass(phrases);
    for (const std::string& line : lines) {
        std::string text = line;
        pass.Перевести_фразы(text);
        benchmark::DoNotOptimize(text);
    }
}

// The phrase pass read literally: every key compiled again for every line.
void phrase_pass_compiled_per_line(const std::vector<std::string>& lines, const Словарь& phrases) {
    const std::vector<std::string_view> keys = Ключи_фраз(phrases);
    for (const std::string& line : lines) {
        std::string text = line;
        for (std::string_view key : keys) {
            // A new Regex is built for every key on every line. The find result is used without a
            // check, so every key that Ключи_фраз returns must be in `phrases`.
            rx::replaceAllFormat(rx::Regex(key), text, phrases.find(key)->second);
        }
        benchmark::DoNotOptimize(text);
    }
}

struct Nested_case {
    std::string label;
    std::string key;
    std::string text;
};

// Three of the lines are exactly 10,000 bytes. The word line grows in 5-byte steps while it is
// shorter than 9,995 bytes, ending at 9,995, and "abc!" makes it 9,999 bytes.
std::vector<Nested_case> nested_cases() {
    const std::string as(nested_line_length, 'a');
    std::string words;
    while (words.size() + 5 < nested_line_length) words += "abcd ";
    return {{"(a|a)*b on a...a", "(a|a)*b", as},
            {"(a|a)*b on a...acb", "(a|a)*b", as.substr(2) + "cb"},
            {"(\\w+\\s?)*$ on a...a!", R"((\w+\s?)*$)", as.substr(1) + "!"},
            {"(\\w+\\s?)*$ on words!", R"((\w+\s?)*$)", words + "abc!"}};
}

// ---- Registration --------------------------------------------------------------------------

std::string with_commas(std::size_t n) {
    // A comma goes before digit i when the number of digits left from i onward is a multiple of
    // three. For 1500, i = 1 leaves 3 digits, which gives "1,500".
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The registration code and the goal rows both build their lookup names from these functions, so
// the names always match.
std::string floor_name(std::size_t lines) {
    return "floor/lines:" + std::to_string(lines);
}
std::string translate_name(std::size_t lines, std::size_t entries) {
    return "translate/lines:" + std::to_string(lines) + "/entries:" + std::to_string(entries);
}
std::string collect_name(std::size_t lines) {
    return "collect/lines:" + std::to_string(lines);
}
std::string distinct_name(std::size_t distinct) {
    return "collect/distinct_words:" + std::to_string(distinct);
}
// The size in the name is only text. The dictionary size itself is set by make_dictionary(1'500)
// in register_pattern_benchmarks.
const std::string once_name = "phrase_pass/compiled_once/entries:1500";
const std::string per_line_name = "phrase_pass/compiled_per_line/entries:1500";
std::string nested_name(const Nested_case& c) {
    return "nested_key/" + c.label;
}

double smallest(const std::vector<double>& values) {
    // The "min" statistic. Google Benchmark computes it only when repetitions are requested, and
    // the reporter then keeps that aggregate.
    return *std::min_element(values.begin(), values.end());
}

benchmark::internal::Benchmark* add(const std::string& name,
                                    std::function<void(benchmark::State&)> body) {
    // Times are real time, shown in milliseconds.
    return benchmark::RegisterBenchmark(name.c_str(), std::move(body))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", smallest);
}

void expect_outcome(benchmark::State& state, const std::string& outcome, const char* expected) {
    // A run marked with an error is ignored by Recording_reporter, so a failed translation leaves
    // its goal not measured instead of giving a false time.
    if (outcome != expected) state.SkipWithError(("outcome " + outcome).c_str());
}

void register_file_benchmarks(const Workload& work) {
    for (std::size_t lines : calendar_sizes) {
        // `work` is captured by reference, so the Workload must outlive the benchmark runs. In
        // main it lives until the program returns.
        add(floor_name(lines), [&work, lines](benchmark::State& state) {
            for (auto _ : state) copy_lines(work.calendar(lines), work.output("floor"));
        });
    }
    for (std::size_t lines : calendar_sizes) {
        for (std::size_t entries : dictionary_sizes) {
            add(translate_name(lines, entries), [&work, lines, entries](benchmark::State& state) {
                for (auto _ : state) {
                    expect_outcome(state,
                                   translate(work.calendar(lines), work.output("translate"),
                                             work.dictionary(entries)),
                                   Ключи_сообщений::Задание_выполнено);
                }
            });
        }
    }
    const auto add_collection = [&work](const std::string& name, fs::path input) {
        // The path is moved into the capture, so each registered benchmark owns its own input
        // path.
        add(name, [&work, input = std::move(input)](benchmark::State& state) {
            for (auto _ : state) {
                expect_outcome(state,
                               Выполнить_сбор_слов(input.string(), work.output("collect").string()),
                               Ключи_сообщений::Словарь_заполнен);
            }
        });
    };
    for (std::size_t lines : calendar_sizes)
        add_collection(collect_name(lines), work.calendar(lines));
    for (std::size_t distinct : distinct_word_counts) {
        add_collection(distinct_name(distinct), work.word_list_input(distinct));
    }
}

void register_pattern_benchmarks(const Workload& work) {
    // Shared pointers let both phrase-pass benchmarks use one copy of the lines and phrases. That
    // copy outlives this function.
    auto lines = std::make_shared<std::vector<std::string>>(
        first_lines(work.calendar(calendar_sizes[0]), phrase_pass_lines));
    auto phrases = std::make_shared<Словарь>(phrase_dictionary(workload::make_dictionary(1'500)));
    add(once_name, [lines, phrases](benchmark::State& state) {
        for (auto _ : state) phrase_pass_compiled_once(*lines, *phrases);
    });
    add(per_line_name, [lines, phrases](benchmark::State& state) {
        for (auto _ : state) phrase_pass_compiled_per_line(*lines, *phrases);
    });
    for (const Nested_case& nested : nested_cases()) {
        add(nested_name(nested), [nested](benchmark::State& state) {
            // The key is compiled once, outside the timing loop, so only the search is measured.
            const rx::Regex key(nested.key);
            for (auto _ : state) benchmark::DoNotOptimize(key.search(nested.text));
        });
    }
}

// ---- Keys that would run without end or exhaust the memory --------------------------------

std::optional<long> own_peak_rss_kb();

// Runs this program again with `arguments` and returns what it printed, or nothing when it
// could not run or did not exit with 0.
std::optional<std::string> output_of_self(const std::vector<std::string>& arguments) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The argument pointers come from `self` and `arguments`, which both live until execv. The
    // const_cast is there because execv takes non-const char pointers.
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        // In the child, standard output goes to the pipe's write end. execv returns only on
        // failure, and _exit then leaves without running the exit handlers or flushing buffers
        // copied from the parent.
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its copy of the write end, or the read below would never see end of
    // file after the child exits.
    close(pipe_ends[1]);
    std::string report;
    char chunk[64];
    // Output is read in 64-byte chunks until end of file or an error. When fork failed, `child` is
    // negative, so nothing is read and the check below returns nothing.
    for (ssize_t n; child > 0 && (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
    // A child that was killed by a signal, or that exited with a nonzero code, gives no result. It
    // is then reported as "failed to run".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return report;
}

// A phrase key on one long line. Each must end within the limits, with a result or the
// pattern facility's budget report; where `right` is given, the result must be that. The
// matches are replaced by `format`, a replacement format.
struct Bounded_key {
    std::string label;
    std::string key;
    // Builds the test line from its length in bytes.
    std::function<std::string(std::size_t)> line;                // of that many bytes
    // When empty, any outcome other than the error cases is accepted as "result".
    std::function<bool(const std::string&, std::size_t)> right;  // result, line length
    // With the default "z", every match becomes one "z".
    std::string format = "z";
};

// The unit is repeated and cut so that `tail` ends the line at exactly `length` bytes, so `tail`
// must not be longer than `length`. repeated("ab", 5) gives "ababa", and repeated("a", 5, "!")
// gives "aaaa!".
std::string repeated(const std::string& unit, std::size_t length, const std::string& tail = "") {
    std::string line;
    while (line.size() + tail.size() < length) line += unit;
    line.resize(length - tail.size());
    return line + tail;
}

// "(?:a?){1000}(?:b?){1000}..." over the letters, 750 bytes long.
std::string optional_letter_runs() {
    std::string key;
    // Each group "(?:x?){1000}" is 12 bytes, and groups are added while the key stays within 750
    // bytes. That gives 62 groups and 744 bytes, cycling through a to z twice and then a to j.
    for (char letter = 'a'; key.size() + 12 <= 750; letter = letter == 'z' ? 'a' : letter + 1) {
        key += std::string("(?:") + letter + "?){1000}";
    }
    return key;
}

bool all_replaced(const std::string& result, std::size_t length) {
    // Checks that every byte of the line became "z", that is, that each single character was
    // matched and replaced.
    return result == std::string(length, 'z');
}

// "(?:(?:(?:...(?:(?:a?){990}){100})*...)*)*[b]": 195 loops that can match the empty text around
// 99,000 choices, 1 kB of key.
std::string nested_empty_loops() {
    std::string key;
    // The key is 195 openers of 3 bytes, a 20-byte core, 195 closers of 2 bytes and an 8-byte
    // tail, which totals 1,003 bytes. The core allows 990 × 100 = 99,000 optional letters.
    for (int i = 0; i < 195; ++i) key += "(?:";
    key += "(?:(?:a?){990}){100}";
    for (int i = 0; i < 195; ++i) key += ")*";
    return key + "[b](?# )";
}

std::string many_whole_matches() {
    std::string format;
    // A 2,000-byte format that replaces each match with 1,000 copies of itself.
    for (int i = 0; i < 1000; ++i) format += "$&";
    return format;
}

std::string as(std::size_t n) {
    // Serves directly as the line builder for keys tested on a run of "a".
    return std::string(n, 'a');
}

const std::vector<Bounded_key>& bounded_keys() {
    // Built once, on the first call. The parent and the child are the same program, so an index
    // passed on the command line names the same key in both.
    static const std::vector<Bounded_key> keys = {
        {"(?:.{0,1000}){100}x", "(?:.{0,1000}){100}x",
         [](std::size_t n) { return std::string(n, 'a'); }, nullptr},
        {"750-byte (?:a?){1000}(?:b?){1000}...", optional_letter_runs(),
         [](std::size_t n) { return repeated("ab", n); }, nullptr},
        {"(a+)+\\1$", "(a+)+\\1$", [](std::size_t n) { return repeated("a", n, "!"); }, nullptr},
        {"(?<=^.*)y", "(?<=^.*)y", [](std::size_t n) { return std::string(n, 'y'); }, all_replaced},
        {"(?=.*!)(?=.*!)(?=.*x)", "(?=.*!)(?=.*!)(?=.*x)",
         [](std::size_t n) { return repeated("a", n, "!"); }, nullptr},
        {"(?<=(?<=(?<=^.*).*).*)y", "(?<=(?<=(?<=^.*).*).*)y",
         [](std::size_t n) { return std::string(n, 'y'); }, all_replaced},
        {"(?<!x.*)(?<=^(?:y|yy)*)y", "(?<!x.*)(?<=^(?:y|yy)*)y",
         [](std::size_t n) { return std::string(n, 'y'); }, all_replaced},
        {"^(\\w+\\s?)*$ on words!", R"(^(\w+\s?)*$)",
         [](std::size_t n) { return repeated("word ", n, "!"); }, nullptr},
        {"(?:a|b|ab)*c on abab...", "(?:a|b|ab)*c", [](std::size_t n) { return repeated("ab", n); },
         nullptr},
        {"(?i)(a*)\\1[x]", "(?i)(a*)\\1[x](?# )", as, nullptr},
        {"(a*)\\1[x]", "(a*)\\1[x](?# )", as, nullptr},
        {"(.+)\\1+[x]", "(.+)\\1+[x](?# )", as, nullptr},
        {"a|(?:(?:(?:b?)*){180}){180}", "a|(?:(?:(?:b?)*){180}){180}(?# )", as, all_replaced},
        {"1 kB of nested loops around (?:a?){990}", nested_empty_loops(), as, nullptr},
        {"[a ] -> $'", "[a ](?# )", [](std::size_t n) { return repeated("a ", n); }, nullptr, "$'"},
        {"[a ] -> 1000 x $&", "[a ](?# )", [](std::size_t n) { return repeated("a ", n); }, nullptr,
         many_whole_matches()},
        {"()(?:a|a)*\\1b: cheap steps only", "()(?:a|a)*\\1b", as, nullptr},
    };
    return keys;
}

std::string bounded_name(const Bounded_key& key, std::size_t length) {
    // For example, "(a+)+\1$ on 100,000 bytes".
    return key.label + " on " + with_commas(length) + " bytes";
}

struct Bounded_outcome {
    double seconds = 0;
    long peak_kb = 0;
    std::string outcome;  // "result", "right", "WRONG", "budget: ..." or "compile: ..."
};

// Seconds per step of a run stopped by the step budget, whose report names the steps; none for
// any other outcome.
std::optional<double> seconds_per_step(const Bounded_outcome& result) {
    // Reads the number after "needs more than " in a step-budget report and divides the run's
    // seconds by it. For example, 0.5 s with 2,000,000 steps gives 2.5e-7 s per step. Any other
    // outcome gives nothing.
    const std::string marker = "needs more than ";
    const auto at = result.outcome.find(marker);
    if (result.outcome.rfind("budget: ", 0) != 0 || at == std::string::npos) return std::nullopt;
    const std::string rest = result.outcome.substr(at + marker.size());
    if (rest.find(" steps") == std::string::npos) return std::nullopt;
    return result.seconds / std::stod(rest);
}

std::optional<Bounded_outcome> parse_outcome(const std::optional<std::string>& report) {
    if (!report) return std::nullopt;
    Bounded_outcome result;
    char outcome[512] = "";
    // Expects "seconds peak-kB outcome", with the outcome taken up to the line end and cut at 511
    // characters. Any other shape gives nothing.
    if (std::sscanf(report->c_str(), "%lf %ld %511[^\n]", &result.seconds, &result.peak_kb,
                    outcome) != 3) {
        return std::nullopt;
    }
    result.outcome = outcome;
    return result;
}

// The child's side: one key on one line, timed; prints seconds, peak RSS and the outcome.
int run_bounded_key(int argc, char** argv) {
    // The arguments are the program, the flag, the key index and the line length. at() throws on
    // an index outside the list.
    if (argc != 4) return 2;
    const Bounded_key& key = bounded_keys().at(std::stoul(argv[2]));
    const std::size_t length = std::stoul(argv[3]);
    // The line is built before the clock starts, so the time covers compiling the key, replacing
    // and the result check.
    std::string line = key.line(length);
    std::string outcome = "result";
    const auto start = std::chrono::steady_clock::now();
    try {
        rx::replaceAllFormat(rx::Regex(key.key), line, key.format);
        if (key.right) outcome = key.right(line, length) ? "right" : "WRONG";
    } catch (const rx::BudgetExceeded& error) {
        outcome = std::string("budget: ") + error.what();
    } catch (const rx::CompileError& error) {
        outcome = "compile: " + error.reason();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto peak = own_peak_rss_kb();
    // This printed line is exactly what parse_outcome reads back. The peak is shown as 0 when it
    // cannot be read.
    std::printf("%.6f %ld %s\n", seconds, peak.value_or(0), outcome.c_str());
    return 0;
}

// Runs one key in a fresh process, so that its peak resident set is its own.
std::optional<Bounded_outcome> bounded_outcome(std::size_t index, std::size_t length) {
    return parse_outcome(
        output_of_self({bounded_key_flag, std::to_string(index), std::to_string(length)}));
}

// A word entry of the word pass on one line, run the way a translation runs it.
struct Bounded_word {
    std::string label;
    std::string word;
    std::string translation;
    std::function<std::string()> line;
    std::function<bool(const std::string&)> right;  // the result must be this, when given
};

const std::vector<Bounded_word>& bounded_words() {
    static const std::vector<Bounded_word> words = {
        {"word pass: Sun = Вс on 4 MB of \"Sun \"", "Sun", "Вс",
         [] { return repeated("Sun ", 4'000'000); },
         [](const std::string& result) { return result == repeated("Вс ", 5'000'000); }},
        {"word pass: a = aa on 30 words \"a\"", "a", "aa", [] { return repeated("a ", 60); },
         nullptr},
    };
    return words;
}

const std::string bounded_word_flag = "--bounded-word";

// The child's side: one word entry on one line, timed.
int run_bounded_word(int argc, char** argv) {
    if (argc != 3) return 2;
    const Bounded_word& word = bounded_words().at(std::stoul(argv[2]));
    // A dictionary with this single word entry.
    const Словарь words = {{word.word, word.translation}};
    const rx::Regex separators(Фиксированные_шаблоны::Текст_разделителей_слов);
    // The word pass gets the same separator pattern that Plain_passes uses.
    Перевод_слов pass(words, separators);
    std::string line = word.line();
    std::string outcome = "result";
    const auto start = std::chrono::steady_clock::now();
    try {
        pass.Перевести_слова(line);
        if (word.right) outcome = word.right(line) ? "right" : "WRONG";
    } catch (const Слишком_дорогой_ключ& error) {
        outcome = std::string("budget: ") + error.what();
        // Only the report's first line is kept, because parse_outcome reads the outcome only up to
        // a line feed.
        outcome.resize(outcome.find('\n'));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto peak = own_peak_rss_kb();
    std::printf("%.6f %ld %s\n", seconds, peak.value_or(0), outcome.c_str());
    return 0;
}

std::optional<Bounded_outcome> bounded_word_outcome(std::size_t index) {
    return parse_outcome(output_of_self({bounded_word_flag, std::to_string(index)}));
}

struct Bounded_summary {
    std::optional<double> slowest_seconds;
    std::optional<double> largest_peak_mb;
    // The word-pass rows expect the result checked as right for the entry with a check, and a
    // budget report for the one without.
    std::optional<double> lookbehind_1mb_seconds;  // only when its output is right
    std::optional<double> step_cost_ratio;         // costliest step / cheapest step
    std::optional<double> sun_seconds;             // word pass, right output
    std::optional<double> doubling_seconds;        // word pass, budget report
    bool all_right = true;
};

// Runs every key at both line lengths, then every word entry, each in its own process, and prints
// one row per run. The slowest time and largest peak are kept only when every run produced a
// report and none was WRONG. Otherwise goal 7 shows as not measured. The step-cost ratio covers
// only runs stopped by the step budget.
Bounded_summary print_bounded_keys() {
    Bounded_summary summary;
    double slowest = 0;
    double largest = 0;
    bool all_measured = true;
    std::printf(
        "\nKeys on long lines (default budget: %s steps and %s a byte of the line, %s MiB "
        "of memory):\n",
        with_commas(rx::kDefaultWorkBudget.steps).c_str(),
        with_commas(rx::kDefaultWorkBudget.stepsPerByte).c_str(),
        with_commas(rx::kDefaultWorkBudget.memoryBytes >> 20).c_str());
    std::printf("  %-58s %9s %9s %8s  %s\n", "key and line", "seconds", "peak MB", "ns/step",
                "outcome");
    std::optional<double> cheapest;
    std::optional<double> costliest;
    for (std::size_t index = 0; index < bounded_keys().size(); ++index) {
        const Bounded_key& key = bounded_keys()[index];
        for (std::size_t length : bounded_line_lengths) {
            const auto result = bounded_outcome(index, length);
            if (!result) {
                all_measured = false;
                std::printf("  %-58s failed to run\n", bounded_name(key, length).c_str());
                continue;
            }
            const double peak_mb = result->peak_kb / 1024.0;
            slowest = std::max(slowest, result->seconds);
            largest = std::max(largest, peak_mb);
            if (result->outcome == "WRONG") summary.all_right = false;
            // This goal takes the time of this single key, only at 1 MB, and only when the output
            // was checked as right.
            if (key.key == "(?<=^.*)y" && length == 1'000'000 && result->outcome == "right") {
                summary.lookbehind_1mb_seconds = result->seconds;
            }
            const auto per_step = seconds_per_step(*result);
            char per_step_text[32] = "";
            if (per_step) {
                std::snprintf(per_step_text, sizeof per_step_text, "%.1f", *per_step * 1e9);
                // The first per-step value seeds both the cheapest and the costliest.
                cheapest = std::min(cheapest.value_or(*per_step), *per_step);
                costliest = std::max(costliest.value_or(*per_step), *per_step);
            }
            std::printf("  %-58s %9.3f %9.1f %8s  %s\n", bounded_name(key, length).c_str(),
                        result->seconds, peak_mb, per_step_text, result->outcome.c_str());
        }
    }
    // The ratio needs at least one run that was stopped by steps.
    if (cheapest && costliest) summary.step_cost_ratio = *costliest / *cheapest;
    for (std::size_t index = 0; index < bounded_words().size(); ++index) {
        const Bounded_word& word = bounded_words()[index];
        const auto result = bounded_word_outcome(index);
        if (!result) {
            all_measured = false;
            std::printf("  %-58s failed to run\n", word.label.c_str());
            continue;
        }
        const double peak_mb = result->peak_kb / 1024.0;
        slowest = std::max(slowest, result->seconds);
        largest = std::max(largest, peak_mb);
        if (result->outcome == "WRONG") summary.all_right = false;
        // A word entry with a check counts only when its result is right, and one without a check
        // counts only when it stops with a budget report. The time goes to the Sun or the doubling
        // goal accordingly.
        const bool expected =
            word.right ? result->outcome == "right" : result->outcome.rfind("budget: ", 0) == 0;
        if (expected)
            (word.right ? summary.sun_seconds : summary.doubling_seconds) = result->seconds;
        std::printf("  %-58s %9.3f %9.1f %8s  %s\n", word.label.c_str(), result->seconds, peak_mb,
                    "", result->outcome.c_str());
    }
    if (all_measured && summary.all_right) {
        summary.slowest_seconds = slowest;
        summary.largest_peak_mb = largest;
    }
    return summary;
}

// ---- How far below the work budget real translations stay ----------------------------------

// Runs on a thread of its own, whose pattern facility starts without working memory, so that
// all the memory the translation's searches need is counted against the budget.
bool translates_within(const fs::path& calendar, const fs::path& dictionary, const fs::path& output,
                       rx::WorkBudget budget) {
    bool done = false;
    // The budget is set inside the new thread, before the translation, and join waits for it to
    // finish. Any exception counts as not succeeding within the budget.
    std::thread([&] {
        rx::setWorkBudget(budget);
        try {
            done = translate(calendar, output, dictionary) == Ключи_сообщений::Задание_выполнено;
        } catch (const std::exception&) {
            done = false;
        }
    }).join();
    return done;
}

// The least value in 1..high for which `passes` holds (passes(high) must hold).
std::uint64_t least_passing(const std::function<bool(std::uint64_t)>& passes, std::uint64_t high) {
    // Throughout the search, passes(high) holds and low is taken to fail; 0 itself is never tried.
    // The gap is halved until the two are adjacent, which assumes that passing stays true above
    // the least passing value. For example, with high 8 and passing from 5 upward: 4 fails, 6
    // passes, 5 passes, giving 5.
    std::uint64_t low = 0;  // fails
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (passes(middle) ? high : low) = middle;
    }
    return high;
}

// The least budget, part by part, under which the translation still succeeds: what its
// costliest operation needs.
void print_budget_headroom(const std::string& label, const fs::path& calendar,
                           const fs::path& dictionary, const fs::path& output) {
    const rx::WorkBudget standard = rx::kDefaultWorkBudget;
    // Each search below needs the full default budget to pass, so the searches are skipped when it
    // does not.
    if (!translates_within(calendar, dictionary, output, standard)) {
        std::printf("  %s: FAILS under the default budget\n", label.c_str());
        return;
    }
    // Each part of the budget is searched on its own, with the other two parts left at their
    // defaults.
    const std::uint64_t steps = least_passing(
        [&](std::uint64_t value) {
            return translates_within(calendar, dictionary, output,
                                     {value, standard.memoryBytes, standard.stackBytes});
        },
        standard.steps);
    const std::uint64_t memory = least_passing(
        [&](std::uint64_t value) {
            return translates_within(calendar, dictionary, output,
                                     {standard.steps, value, standard.stackBytes});
        },
        standard.memoryBytes);
    const std::uint64_t stack = least_passing(
        [&](std::uint64_t value) {
            return translates_within(calendar, dictionary, output,
                                     {standard.steps, standard.memoryBytes, value});
        },
        standard.stackBytes);
    // Each "times" figure divides the default part by the least passing value.
    std::printf(
        "  %s:\n    costliest operation needs %s steps (budget %.0f times more), "
        "%s bytes of memo (%.0f times), %s bytes of stack (%.0f times)\n",
        label.c_str(), with_commas(steps).c_str(),
        static_cast<double>(standard.steps) / static_cast<double>(steps),
        with_commas(memory).c_str(),
        static_cast<double>(standard.memoryBytes) / static_cast<double>(memory),
        with_commas(stack).c_str(),
        static_cast<double>(standard.stackBytes) / static_cast<double>(stack));
}

void print_budget_headrooms(const Workload& work) {
    std::printf("\nWork budget headroom (least budget under which each translation succeeds):\n");
    print_budget_headroom("fixture calendar with its dictionary",
                          fs::path(FIXTURE_DIR) / "gcal_mayapur_2026.txt",
                          fs::path(FIXTURE_DIR) / "ru_small_dictionary.txt", work.output("budget"));
    print_budget_headroom("generated 10,000 lines with 5,000 entries", work.calendar(10'000),
                          work.dictionary(5'000), work.output("budget"));
}

// ---- Results -------------------------------------------------------------------------------

// Keeps the fastest time of every benchmark, in seconds, while the console shows the runs.
class Recording_reporter : public benchmark::ConsoleReporter {
  public:
    // Keeps, for each benchmark name, the smallest time over plain iteration runs and "min"
    // aggregates, skipping runs that ended in an error. Repetitions share the same name, so the
    // fastest repetition wins. The console then prints the runs as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool timing = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
            if (!timing || run.error_occurred) continue;
            // The adjusted time is in the run's own unit, milliseconds here, and dividing by that
            // unit's multiplier turns it into seconds.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.function_name;
            const auto known = seconds_.find(name);
            if (known == seconds_.end() || seconds < known->second) seconds_[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> seconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        if (found == seconds_.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::map<std::string, double> seconds_;
};

// The peak resident set of this process's address space, in kilobytes. Read from VmHWM: the
// ru_maxrss of getrusage and wait4 would keep the peak of the forked copy of this process
// from before its exec, which holds the whole benchmark's memory.
std::optional<long> own_peak_rss_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // A line looks like "VmHWM:     1234 kB". stol skips the leading spaces and stops at "
        // kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

// Runs one translation with 1,500 entries in a fresh process, which reports its peak resident
// set, in kilobytes.
std::optional<long> peak_rss_of_translation(const Workload& work, std::size_t lines) {
    // The child prints its peak in kilobytes on one line. An empty report, or a child that failed,
    // gives nothing.
    const auto report =
        output_of_self({translate_once_flag, work.calendar(lines).string(),
                        work.output("rss").string(), work.dictionary(1'500).string()});
    if (!report || report->empty()) return std::nullopt;
    return std::stol(*report);
}

// The child's side of peak_rss_of_translation.
int translate_once(int argc, char** argv) {
    // The arguments are the program, the flag, the calendar, the output and the dictionary.
    if (argc != 5) return 2;
    try {
        // Exit code 1 makes output_of_self return nothing in the parent.
        if (translate(argv[2], argv[3], argv[4]) != Ключи_сообщений::Задание_выполнено) return 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    const auto peak = own_peak_rss_kb();
    if (!peak) return 1;
    std::printf("%ld\n", *peak);
    return 0;
}

struct Goal_row {
    std::string goal;
    std::optional<double> value;
    std::string unit;
    std::string limit;
    // Stays false when no value was measured.
    bool met = false;
};

std::optional<double> ratio(const Recording_reporter& results, const std::string& numerator,
                            const std::string& denominator) {
    const auto top = results.seconds(numerator);
    const auto bottom = results.seconds(denominator);
    // Gives nothing when either benchmark is missing, for example because it was filtered out or
    // failed, or when the denominator is not positive.
    if (!top || !bottom || *bottom <= 0) return std::nullopt;
    return *top / *bottom;
}

Goal_row at_most(std::string goal, std::optional<double> value, double limit,
                 std::string unit = "x") {
    std::ostringstream text;
    // Default stream formatting prints a whole limit without decimals, for example "<= 25 x".
    text << "<= " << limit << ' ' << unit;
    const bool met = value && *value <= limit;
    return {std::move(goal), value, std::move(unit), text.str(), met};
}

Goal_row at_least(std::string goal, std::optional<double> value, double limit) {
    std::ostringstream text;
    text << ">= " << limit << " x";
    const bool met = value && *value >= limit;
    return {std::move(goal), value, "x", text.str(), met};
}

std::optional<double> slowest_nested_search_ms(const Recording_reporter& results) {
    std::optional<double> slowest;
    for (const Nested_case& nested : nested_cases()) {
        const auto seconds = results.seconds(nested_name(nested));
        // A single missing case leaves the whole goal unmeasured. Seconds are converted to
        // milliseconds.
        if (!seconds) return std::nullopt;
        slowest = std::max(slowest.value_or(0), *seconds * 1000);
    }
    return slowest;
}

std::vector<Goal_row> bounded_goal_rows(const Bounded_summary& bounded) {
    return {
        at_most("7. keys on 100 kB and 1 MB lines, slowest (right or budget)",
                bounded.slowest_seconds, bounded_seconds_limit, "s"),
        at_most("7. keys on 100 kB and 1 MB lines, largest peak RSS", bounded.largest_peak_mb,
                bounded_peak_mb_limit, "MB"),
        at_most("8. (?<=^.*)y over 1 MB of y, right output", bounded.lookbehind_1mb_seconds,
                bounded_seconds_limit, "s"),
        at_most("9. word pass, Sun = Вс on 4 MB, right output", bounded.sun_seconds,
                bounded_seconds_limit, "s"),
        at_most("9. word pass, a = aa on 30 words, budget report", bounded.doubling_seconds,
                bounded_seconds_limit, "s"),
        at_most("10. keys stopped by steps, costliest / cheapest step", bounded.step_cost_ratio,
                20),
    };
}

std::vector<Goal_row> goal_rows(const Recording_reporter& results, std::optional<long> rss_small_kb,
                                std::optional<long> rss_large_kb) {
    std::optional<double> rss_growth_mb;
    // The growth is the large run's peak minus the small run's peak, converted from kilobytes to
    // MB.
    if (rss_small_kb && rss_large_kb) rss_growth_mb = (*rss_large_kb - *rss_small_kb) / 1024.0;
    return {
        at_most("1. translation, 100,000 lines, 1,500 entries / floor",
                ratio(results, translate_name(100'000, 1'500), floor_name(100'000)), 25),
        at_most("2. translation, 5,000 / 500 entries (100,000 lines)",
                ratio(results, translate_name(100'000, 5'000), translate_name(100'000, 500)), 2),
        at_most("3. translation, 1,000,000 / 100,000 lines (1,500 entries)",
                ratio(results, translate_name(1'000'000, 1'500), translate_name(100'000, 1'500)),
                11),
        at_most("3. peak RSS, 1,000,000 lines minus 10,000 lines", rss_growth_mb, 10, "MB"),
        at_least("4. phrase pass, compiled per line / compiled once",
                 ratio(results, per_line_name, once_name), 50),
        at_most("5. word collection, 200,000 / 1,000 distinct words",
                ratio(results, distinct_name(200'000), distinct_name(1'000)), 2),
        at_most("6. nested-quantifier keys, slowest search, 10,000 chars",
                slowest_nested_search_ms(results), 100, "ms"),
    };
}

void print_goals(const std::vector<Goal_row>& rows) {
    std::printf("\n%-60s %12s %12s  %s\n", "Goal", "measured", "limit", "met");
    for (const Goal_row& row : rows) {
        char value[32] = "n/a";
        // A missing value shows as "n/a" with "not measured"; otherwise the row shows "yes" or
        // "NO".
        if (row.value) std::snprintf(value, sizeof value, "%.2f %s", *row.value, row.unit.c_str());
        std::printf("%-60s %12s %12s  %s\n", row.goal.c_str(), value, row.limit.c_str(),
                    row.value ? (row.met ? "yes" : "NO") : "not measured");
    }
}

void print_rss(std::optional<long> small_kb, std::optional<long> large_kb) {
    const auto mb = [](std::optional<long> kb) {
        // Integer division rounds the peak down to whole MB.
        return kb ? std::to_string(*kb / 1024) + " MB" : std::string("failed");
    };
    std::printf("\nPeak RSS of one translation (1,500 entries): %s lines %s, %s lines %s\n",
                with_commas(calendar_sizes.front()).c_str(), mb(small_kb).c_str(),
                with_commas(calendar_sizes.back()).c_str(), mb(large_kb).c_str());
}

bool print_output_checks(const Workload& work) {
    bool all_same = true;
    std::printf("\nTranslated output against the plain passes:\n");
    // Three calendar and dictionary pairs, each checked with the options on and off, makes six
    // comparisons. They share one scratch folder, so each comparison overwrites the files of the
    // one before.
    const std::array<std::pair<std::size_t, std::size_t>, 3> checked{
        {{10'000, 1'500}, {10'000, 5'000}, {100'000, 1'500}}};
    for (const auto& [lines, entries] : checked) {
        for (bool on : {true, false}) {
            const Comparison result = compare_with_plain_passes(
                work.calendar(lines), work.dictionary(entries), work.scratch(), all_options(on));
            all_same = all_same && result.same;
            std::printf("  %s lines, %s entries, options %s: %s %s\n", with_commas(lines).c_str(),
                        with_commas(entries).c_str(), on ? "on " : "off",
                        result.same ? "same" : "DIFFERENT", result.detail.c_str());
        }
    }
    return all_same;
}

// With a filter, only the chosen benchmarks run: no memory measurement, output check or goals.
bool every_benchmark_chosen() {
    // An empty filter, ".", or "all" means every benchmark was chosen.
    const std::string filter = benchmark::GetBenchmarkFilter();
    return filter.empty() || filter == "." || filter == "all";
}

}  // namespace

int main(int argc, char** argv) {
    // Child runs are dispatched before Initialize, so Google Benchmark never sees their flags.
    // They also do not regenerate the workload.
    if (argc > 1 && argv[1] == translate_once_flag) return translate_once(argc, argv);
    if (argc > 1 && argv[1] == bounded_key_flag) return run_bounded_key(argc, argv);
    if (argc > 1 && argv[1] == bounded_word_flag) return run_bounded_word(argc, argv);
    if (argc > 1 && argv[1] == bounded_keys_only_flag) {
        // The headroom measurement needs the 10,000-line calendar and the 5,000-entry dictionary,
        // so the workload is generated here too. This mode always exits with 0.
        const Workload work(own_folder() / "workload");
        work.generate();
        print_budget_headrooms(work);
        print_goals(bounded_goal_rows(print_bounded_keys()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const Workload work(own_folder() / "workload");
    std::printf("Generating the workload in %s\n", (own_folder() / "workload").c_str());
    work.generate();
    register_file_benchmarks(work);
    register_pattern_benchmarks(work);

    Recording_reporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    // The filter is read before Shutdown.
    const bool all_benchmarks = every_benchmark_chosen();
    benchmark::Shutdown();
    if (!all_benchmarks) return 0;

    // Peak memory is measured after the benchmarks, in separate processes, so the benchmark's own
    // memory is not counted.
    const auto rss_small = peak_rss_of_translation(work, calendar_sizes.front());
    const auto rss_large = peak_rss_of_translation(work, calendar_sizes.back());
    print_rss(rss_small, rss_large);
    const bool same = print_output_checks(work);
    print_budget_headrooms(work);
    const Bounded_summary bounded = print_bounded_keys();
    std::vector<Goal_row> goals = goal_rows(results, rss_small, rss_large);
    for (Goal_row& row : bounded_goal_rows(bounded)) goals.push_back(std::move(row));
    print_goals(goals);
    std::printf("\nCores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
    // The exit code depends only on the output check. An unmet goal does not change it.
    return same ? 0 : 1;
}
