// SPDX-License-Identifier: GPL-3.0-or-later
// Running independent pieces of work on several threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ombrelo {

// The number of threads a run takes when none is asked for: one per core.
inline unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// Calls run() on this thread and on up to `helpers` more at once, and returns when every one has
// returned; run() must not throw. The helpers are threads kept waiting for the process's lifetime,
// so a run does not pay for starting threads: that cost is the caller's alone and, on a busy
// machine, as long as a panel's work. A run started while another is under way (from a helper, or
// from a second thread) starts threads of its own instead.
void RunOnThreads(std::size_t helpers, const std::function<void()>& run);

// Calls work(i) for every i below count, on up to `jobs` threads (this one among them), each i
// once. The first exception thrown stops the pieces not yet started and is thrown again here once
// every thread has ended; the pieces already under way finish.
template <typename Work>
void ParallelFor(std::size_t count, unsigned jobs, Work&& work) {
    const std::size_t threads = std::min<std::size_t>(std::max(1u, jobs), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    RunOnThreads(threads - 1, [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const std::size_t i = next.fetch_add(1);
            if (i >= count) return;
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(firstMutex);
                if (!first) first = std::current_exception();
                failed = true;
            }
        }
    });
    if (first) std::rethrow_exception(first);
}

}  // namespace ombrelo
