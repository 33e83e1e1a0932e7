// Timings of the pattern facility on lines of 80 and 10,000 bytes: keys with nested
// repetitions (which would take exponential time without memoisation) and plain keys.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/regex/regex.h"

namespace {

// A line of `length` bytes made of `unit` repeated, then `tail`.
std::string lineOf(const std::string& unit, std::size_t length, const std::string& tail) {
    std::string line;
    while (line.size() + tail.size() < length) line += unit;
    line.resize(length - tail.size());
    return line + tail;
}

void searchLine(benchmark::State& state, const char* pattern, const std::string& line) {
    rx::Regex re(pattern);
    rx::Match m;
    for (auto _ : state) {
        bool found = re.search(line, m);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(line.size()));
}

std::size_t lengthArg(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

// "(a|a)*b" on a line of "a" without any "b": every start position fails.
void BM_NestedAlternation(benchmark::State& state) {
    searchLine(state, "(a|a)*b", lineOf("a", lengthArg(state), "\n"));
}

// "(a*)*b": a loop whose body can match the empty text, inside another loop.
void BM_NestedStars(benchmark::State& state) {
    searchLine(state, "(a*)*b", lineOf("a", lengthArg(state), "\n"));
}

// "(\w+\s?)*$" on words that end in "!" and a line feed: "$" holds only at the very end.
void BM_NestedWordRuns(benchmark::State& state) {
    searchLine(state, R"((\w+\s?)*$)", lineOf("word ", lengthArg(state), "!\n"));
}

// The same key anchored, so that no match exists at all.
void BM_NestedWordRunsAnchored(benchmark::State& state) {
    searchLine(state, R"(^(\w+\s?)*$)", lineOf("word ", lengthArg(state), "!\n"));
}

const std::string kCalendarText = "Sri Krishna Janmastami, Appearance of Lord Sri Krishna  ";

// A literal phrase key that occurs only at the end of the line.
void BM_LiteralKey(benchmark::State& state) {
    searchLine(state, "Break fast", lineOf(kCalendarText, lengthArg(state), "Break fast 06:12\n"));
}

// A key with classes and groups, as the dictionaries use them.
void BM_ClassAndGroupKey(benchmark::State& state) {
    searchLine(state, R"((\w+)\s+\((Appearance|Disappearance)\)\s*$)",
               lineOf(kCalendarText, lengthArg(state), "Sri Rama (Appearance)\n"));
}

// The day-line pattern, anchored at the start of the line.
void BM_DayLine(benchmark::State& state) {
    searchLine(
        state,
        R"(^\s?([\d]{1,2})\s(\w{3,})\s([\d]{1,5})\s(\w{2,})(\s+)([\w\s()]+)(K|G)\s([\w-]+)(\s+)([\w-]+)([\s]*[*]?))",
        lineOf("1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma ", lengthArg(state), "*\n"));
}

// A key that does not occur in the line.
void BM_MissingKey(benchmark::State& state) {
    searchLine(state, R"(Gaura Purnima\s)", lineOf(kCalendarText, lengthArg(state), "\n"));
}

// Cutting a line into words at the word separators.
void BM_SplitWords(benchmark::State& state) {
    rx::Regex separators(R"([ \t,.;:\r\n\[\]()*+?{}]+)");
    std::string line = lineOf(kCalendarText, lengthArg(state), "\n");
    for (auto _ : state) {
        auto pieces = rx::split(separators, line);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(line.size()));
}

// Compiling a phrase key, as the run does once for each key.
void BM_CompileKey(benchmark::State& state) {
    for (auto _ : state) {
        rx::Regex re(R"((?i)Sri\s+(\w+)\s+\((Appearance|Disappearance)\))");
        benchmark::DoNotOptimize(re.groupCount());
    }
}

}  // namespace

BENCHMARK(BM_NestedAlternation)->Arg(80)->Arg(10000);
BENCHMARK(BM_NestedStars)->Arg(80)->Arg(10000);
BENCHMARK(BM_NestedWordRuns)->Arg(80)->Arg(10000);
BENCHMARK(BM_NestedWordRunsAnchored)->Arg(80)->Arg(10000);
BENCHMARK(BM_LiteralKey)->Arg(80)->Arg(10000);
BENCHMARK(BM_ClassAndGroupKey)->Arg(80)->Arg(10000);
BENCHMARK(BM_DayLine)->Arg(80)->Arg(10000);
BENCHMARK(BM_MissingKey)->Arg(80)->Arg(10000);
BENCHMARK(BM_SplitWords)->Arg(80)->Arg(10000);
BENCHMARK(BM_CompileKey);
