// SPDX-License-Identifier: GPL-3.0-or-later
// The stop flag of each thread.
#include "engine/base/stop.h"

namespace ombrelo {

namespace {
// Keeps one pointer per thread to the flag in force: a StopScope saves the pointer before it and
// puts it back on leaving, so nested scopes must end in reverse order.
thread_local const std::atomic<bool>* current = nullptr;
}  // namespace

StopScope::StopScope(const std::atomic<bool>* flag) noexcept : previous_(current) { current = flag; }

StopScope::~StopScope() { current = previous_; }

const std::atomic<bool>* ThreadStopFlag() noexcept { return current; }

bool StopRequested() noexcept { return current && current->load(std::memory_order_relaxed); }

void ThrowIfStopRequested() {
    if (StopRequested()) throw WorkStopped("stopped: the values it was made for have changed");
}

}  // namespace ombrelo
