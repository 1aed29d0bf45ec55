// SPDX-License-Identifier: GPL-3.0-or-later
// Running independent pieces of work on several threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

#include "engine/base/worker_pool.h"

namespace ombrelo {

// The number of threads a run takes when none is asked for: one per core.
inline unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

namespace detail {
// Set while this thread runs a piece of a run on several threads (always on the pool's own).
inline thread_local bool sharingCores = false;
}  // namespace detail

// Whether this thread runs a piece of a ParallelFor beside other threads (and should start none).
inline bool SharingCores() { return detail::sharingCores; }

// Calls work(i) for every i below count, on up to `jobs` threads (this one among them), each i
// once: PoolFor's kept threads, so a run pays for no thread started. The first exception thrown
// stops the pieces not yet started and is thrown again here once the pieces under way have ended.
// Called from a piece of another run on several threads, or while another caller has the pool, it
// runs on this thread alone: the cores are taken.
template <typename Work>
void ParallelFor(std::size_t count, unsigned jobs, Work&& work) {
    PoolFor(count, jobs, [&work](std::size_t i) { work(i); });
}

}  // namespace ombrelo
