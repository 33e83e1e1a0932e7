#pragma once
// Pattern text to syntax tree. Faults raise CompileError with the byte offset of the fault.

#include <string_view>

#include "syntax.h"

namespace rx {

inline constexpr int kMaxGroups = 500;
inline constexpr int kMaxRepeat = 65535;
inline constexpr int kMaxNesting = 200;

// The report of a pattern whose syntax tree or compiled form would outgrow kCompileCeiling.
inline constexpr const char* kTooLarge = "the pattern is too large";

Tree parsePattern(std::string_view pattern);

}  // namespace rx
