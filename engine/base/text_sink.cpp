// SPDX-License-Identifier: GPL-3.0-or-later
// The request a program makes of its system for the large buffers its texts fill.
#include "engine/base/text_sink.h"

#include <atomic>

namespace ombrelo {

namespace {

std::atomic<LargeBufferAdvice> installed{nullptr};

}  // namespace

void SetLargeBufferAdvice(LargeBufferAdvice advice) { installed.store(advice, std::memory_order_relaxed); }

void AdviseLargeBuffer(void* data, std::size_t bytes) {
    if (const LargeBufferAdvice advice = installed.load(std::memory_order_relaxed)) advice(data, bytes);
}

}  // namespace ombrelo
