// SPDX-License-Identifier: GPL-3.0-or-later
// A few threads kept waiting for short pieces of work that a new thread would cost too much for.
#pragma once

#include <cstddef>
#include <functional>

namespace ombrelo {

// Calls work(i) for every i below count, each i once, on this thread and up to jobs - 1 of the
// pool's threads (one per core besides this one, started on first use and kept). While the pool
// is busy with another caller's work, or when called from a piece of a ParallelFor on several
// threads, it runs on this thread alone, so the cores are never asked for twice. The first
// exception thrown stops the pieces not yet started and is thrown again here once the pieces
// under way have ended.
void PoolFor(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

}  // namespace ombrelo
