#pragma once
// Holds the engine's translation of a calendar against the plain passes: the engine run with
// an empty dictionary gives the calendar as the cleaning and the day-block filter leave it, and
// the plain passes then translate that line by line. The filter decides by line kinds alone and
// no generated entry adds or removes a line feed, so both must give the same bytes.

#include <filesystem>
#include <string>

#include "source/engine/engine.h"

struct Comparison {
    bool same = false;
    std::string detail;  // where the first difference is, when there is one
};

Опции_перевода all_options(bool on);

Comparison compare_with_plain_passes(const std::filesystem::path& calendar,
                                     const std::filesystem::path& dictionary,
                                     const std::filesystem::path& scratch,
                                     const Опции_перевода& options);

std::string read_file(const std::filesystem::path& file);
