// SPDX-License-Identifier: GPL-3.0-or-later
// The worker pool and ParallelFor on it: every piece once, faults passed on, no threads taken twice.
#include "engine/base/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/parallel.h"

namespace ombrelo {
namespace {

// PoolFor, and ParallelFor on top of it for any callable.
using PieceRun = void (*)(std::size_t, unsigned, const std::function<void(std::size_t)>&);
const PieceRun Runs[] = {
    PoolFor,
    [](std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
        ParallelFor(count, jobs, [&](std::size_t i) { work(i); });
    },
};

TEST(WorkerPool, EveryPieceOnceAndTheFirstFaultThrown) {
    for (const PieceRun run : Runs) {
        for (const unsigned jobs : {1u, 4u, 64u}) {
            for (int round = 0; round < 3; ++round) {
                std::vector<int> done(1000, 0);
                run(done.size(), jobs, [&](std::size_t i) { ++done[i]; });
                EXPECT_EQ(std::count(done.begin(), done.end(), 1), 1000);
                EXPECT_THROW(run(100, jobs, [](std::size_t i) {
                                 if (i == 42) throw Error("piece 42");
                             }),
                             Error);
            }
        }
        run(0, 4, [](std::size_t) { FAIL(); });
    }
}

TEST(WorkerPool, WithinOtherThreadsWorkItTakesNoThreadsAndTwoCallersBothFinish) {
    // From the pieces of a ParallelFor on several threads: each piece's pieces on its own thread.
    std::atomic<int> elsewhere{0}, pieces{0};
    ParallelFor(8, 4, [&](std::size_t) {
        const std::thread::id self = std::this_thread::get_id();
        PoolFor(50, 16, [&](std::size_t) {
            ++pieces;
            if (std::this_thread::get_id() != self) ++elsewhere;
        });
    });
    EXPECT_EQ(pieces, 400);
    EXPECT_EQ(elsewhere, 0);
    // Two callers at once: the one that finds the pool busy does its work alone.
    std::vector<int> a(5000, 0), b(5000, 0);
    std::thread other([&] { PoolFor(b.size(), 8, [&](std::size_t i) { ++b[i]; }); });
    PoolFor(a.size(), 8, [&](std::size_t i) { ++a[i]; });
    other.join();
    EXPECT_EQ(std::count(a.begin(), a.end(), 1), 5000);
    EXPECT_EQ(std::count(b.begin(), b.end(), 1), 5000);
}

}  // namespace
}  // namespace ombrelo
