#pragma once
// The pattern facility's work budget of this thread, set for one test and restored after it.
// The budget set here has no allowance per byte of text, so a limit of steps is exact.

#include <cstddef>
#include <cstdint>

#include "platform/regex/regex.h"

class ScopedWorkBudget {
  public:
    explicit ScopedWorkBudget(std::uint64_t steps)
        : ScopedWorkBudget(steps, rx::workBudget().memoryBytes) {}
    ScopedWorkBudget(std::uint64_t steps, std::size_t memoryBytes) : before_(rx::workBudget()) {
        rx::setWorkBudget({steps, memoryBytes, before_.stackBytes});
    }
    ~ScopedWorkBudget() { rx::setWorkBudget(before_); }
    ScopedWorkBudget(const ScopedWorkBudget&) = delete;
    ScopedWorkBudget& operator=(const ScopedWorkBudget&) = delete;

  private:
    rx::WorkBudget before_;
};
