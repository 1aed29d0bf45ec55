// SPDX-License-Identifier: GPL-3.0-or-later
// Work given up part way: whoever started a long computation on a thread (a preview whose values
// have changed since) raises a flag, and the engine's long loops, polling it, stop at once.
#pragma once

#include <atomic>

#include "engine/base/error.h"

namespace ombrelo {

// Thrown from a loop that found the flag of its thread raised.
class WorkStopped : public Error {
public:
    using Error::Error;
};

// The flag the work on this thread polls while the scope lives (the innermost of nested scopes).
class StopScope {
public:
    explicit StopScope(const std::atomic<bool>* flag) noexcept;
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// The flag of this thread's scope; nullptr outside any scope.
const std::atomic<bool>* ThreadStopFlag() noexcept;
// Whether the flag of this thread's scope is raised; false outside any scope.
bool StopRequested() noexcept;
// Throws WorkStopped when it is.
void ThrowIfStopRequested();

}  // namespace ombrelo
