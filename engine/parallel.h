// SPDX-License-Identifier: GPL-3.0-or-later
// Running independent pieces of work on several threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrelo {

// The number of threads a run takes when none is asked for: one per core.
inline unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

namespace detail {
// Set while this thread runs a piece of a ParallelFor beside other threads.
inline thread_local bool sharingCores = false;
}  // namespace detail

// Calls work(i) for every i below count, on up to `jobs` threads (this one among them), each i
// once. The first exception thrown stops the pieces not yet started and is thrown again here once
// every thread has ended; the pieces already under way finish. Called from a piece of another
// ParallelFor that runs on several threads, it runs on this thread alone: the cores are taken.
template <typename Work>
void ParallelFor(std::size_t count, unsigned jobs, Work&& work) {
    const std::size_t threads = detail::sharingCores ? 1 : std::min<std::size_t>(std::max(1u, jobs), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    auto run = [&] {
        const bool sharing = detail::sharingCores;
        detail::sharingCores = true;
        struct Restore {
            bool sharing;
            ~Restore() { detail::sharingCores = sharing; }
        } restore{sharing};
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
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    } catch (...) {
        // No thread to be had: the ones started and this one do the work.
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    if (first) std::rethrow_exception(first);
}

}  // namespace ombrelo
