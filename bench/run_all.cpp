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
#include <vector>

#include "output_check.h"
#include "platform/regex/regex.h"
#include "source/engine/engine.h"
#include "source/engine/text_files.h"
#include "source/engine/translation_passes.h"
#include "workload.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::size_t, 3> calendar_sizes{10'000, 100'000, 1'000'000};
constexpr std::array<std::size_t, 4> dictionary_sizes{100, 500, 1'500, 5'000};
constexpr std::array<std::size_t, 2> distinct_word_counts{1'000, 200'000};
constexpr std::size_t word_list_lines = 100'000;  // six words a line
constexpr std::size_t phrase_pass_lines = 1'000;
constexpr std::size_t nested_line_length = 10'000;
constexpr std::uint64_t seed = 2026;

const std::string translate_once_flag = "--translate-once";

class Workload {
  public:
    explicit Workload(fs::path folder) : folder_(std::move(folder)) {}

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
    fs::path output(const std::string& name) const { return folder_ / ("out_" + name + ".txt"); }
    fs::path scratch() const { return folder_ / "check"; }

  private:
    fs::path folder_;
};

fs::path own_folder() {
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
    for (std::string line; lines.size() < count && std::getline(in, line);) {
        lines.push_back(line + "\n");
    }
    return lines;
}

Словарь phrase_dictionary(const std::vector<workload::Entry>& entries) {
    Словарь phrases;
    for (const workload::Entry& entry : entries) {
        if (entry.key.find(' ') != std::string::npos) phrases[entry.key] = entry.value;
    }
    return phrases;
}

// The engine's phrase pass over the lines of one run: each key compiled once.
void phrase_pass_compiled_once(const std::vector<std::string>& lines, const Словарь& phrases) {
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
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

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
const std::string once_name = "phrase_pass/compiled_once/entries:1500";
const std::string per_line_name = "phrase_pass/compiled_per_line/entries:1500";
std::string nested_name(const Nested_case& c) {
    return "nested_key/" + c.label;
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

benchmark::internal::Benchmark* add(const std::string& name,
                                    std::function<void(benchmark::State&)> body) {
    return benchmark::RegisterBenchmark(name.c_str(), std::move(body))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", smallest);
}

void expect_outcome(benchmark::State& state, const std::string& outcome, const char* expected) {
    if (outcome != expected) state.SkipWithError(("outcome " + outcome).c_str());
}

void register_file_benchmarks(const Workload& work) {
    for (std::size_t lines : calendar_sizes) {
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
            const rx::Regex key(nested.key);
            for (auto _ : state) benchmark::DoNotOptimize(key.search(nested.text));
        });
    }
}

// ---- Results -------------------------------------------------------------------------------

// Keeps the fastest time of every benchmark, in seconds, while the console shows the runs.
class Recording_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool timing = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
            if (!timing || run.error_occurred) continue;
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
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

// Runs one translation with 1,500 entries in a fresh process, which reports its peak resident
// set, in kilobytes, through a pipe.
std::optional<long> peak_rss_of_translation(const Workload& work, std::size_t lines) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string calendar = work.calendar(lines).string();
    const std::string output = work.output("rss").string();
    const std::string dictionary = work.dictionary(1'500).string();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        execl(self.c_str(), self.c_str(), translate_once_flag.c_str(), calendar.c_str(),
              output.c_str(), dictionary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string report;
    char chunk[64];
    for (ssize_t n; child > 0 && (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) return std::nullopt;
    return std::stol(report);
}

// The child's side of peak_rss_of_translation.
int translate_once(int argc, char** argv) {
    if (argc != 5) return 2;
    try {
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
    bool met = false;
};

std::optional<double> ratio(const Recording_reporter& results, const std::string& numerator,
                            const std::string& denominator) {
    const auto top = results.seconds(numerator);
    const auto bottom = results.seconds(denominator);
    if (!top || !bottom || *bottom <= 0) return std::nullopt;
    return *top / *bottom;
}

Goal_row at_most(std::string goal, std::optional<double> value, double limit,
                 std::string unit = "x") {
    std::ostringstream text;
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
        if (!seconds) return std::nullopt;
        slowest = std::max(slowest.value_or(0), *seconds * 1000);
    }
    return slowest;
}

std::vector<Goal_row> goal_rows(const Recording_reporter& results, std::optional<long> rss_small_kb,
                                std::optional<long> rss_large_kb) {
    std::optional<double> rss_growth_mb;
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
        if (row.value) std::snprintf(value, sizeof value, "%.2f %s", *row.value, row.unit.c_str());
        std::printf("%-60s %12s %12s  %s\n", row.goal.c_str(), value, row.limit.c_str(),
                    row.value ? (row.met ? "yes" : "NO") : "not measured");
    }
}

void print_rss(std::optional<long> small_kb, std::optional<long> large_kb) {
    const auto mb = [](std::optional<long> kb) {
        return kb ? std::to_string(*kb / 1024) + " MB" : std::string("failed");
    };
    std::printf("\nPeak RSS of one translation (1,500 entries): %s lines %s, %s lines %s\n",
                with_commas(calendar_sizes.front()).c_str(), mb(small_kb).c_str(),
                with_commas(calendar_sizes.back()).c_str(), mb(large_kb).c_str());
}

bool print_output_checks(const Workload& work) {
    bool all_same = true;
    std::printf("\nTranslated output against the plain passes:\n");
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
    const std::string filter = benchmark::GetBenchmarkFilter();
    return filter.empty() || filter == "." || filter == "all";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1] == translate_once_flag) return translate_once(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const Workload work(own_folder() / "workload");
    std::printf("Generating the workload in %s\n", (own_folder() / "workload").c_str());
    work.generate();
    register_file_benchmarks(work);
    register_pattern_benchmarks(work);

    Recording_reporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    const bool all_benchmarks = every_benchmark_chosen();
    benchmark::Shutdown();
    if (!all_benchmarks) return 0;

    const auto rss_small = peak_rss_of_translation(work, calendar_sizes.front());
    const auto rss_large = peak_rss_of_translation(work, calendar_sizes.back());
    print_rss(rss_small, rss_large);
    const bool same = print_output_checks(work);
    print_goals(goal_rows(results, rss_small, rss_large));
    std::printf("\nCores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
    return same ? 0 : 1;
}
