#pragma once
// Pattern text to syntax tree. Faults raise CompileError with the byte offset of the fault.

#include <string_view>

#include "syntax.h"

namespace rx {

inline constexpr int kMaxGroups = 500;
inline constexpr int kMaxRepeat = 1000;
inline constexpr int kMaxNesting = 200;

Tree parsePattern(std::string_view pattern);

}  // namespace rx
