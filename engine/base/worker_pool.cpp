// SPDX-License-Identifier: GPL-3.0-or-later
// The pool's threads wait on one condition for the next piece of work and take its pieces in turn.
#include "engine/base/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/parallel.h"

namespace ombrelo {

namespace {

class WorkerPool {
public:
    // Kept to the program's end: its threads wait on the condition, holding nothing.
    static WorkerPool& Instance() {
        static WorkerPool* const pool = new WorkerPool(DefaultJobs() - 1);
        return *pool;
    }

    // False when the pool is busy: the caller does the work alone.
    bool Run(std::size_t count, unsigned helpers, const std::function<void(std::size_t)>& work) {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            StartThreads();
            work_ = &work;
            count_ = count;
            next_ = 0;
            failed_ = false;
            first_ = nullptr;
            open_ = true;
            admitted_ = 0;
            wanted_ = std::min<std::size_t>(helpers, threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        detail::sharingCores = true;
        Pieces();
        detail::sharingCores = false;
        std::unique_lock<std::mutex> lock(mutex_);
        open_ = false;  // no thread joins once this one is done with its pieces
        done_.wait(lock, [this] { return running_ == 0; });
        work_ = nullptr;
        if (first_) std::rethrow_exception(first_);
        return true;
    }

private:
    explicit WorkerPool(unsigned size) : size_(size) {}

    void StartThreads() {
        while (threads_.size() < size_) {
            try {
                threads_.emplace_back([this] { Wait(); });
            } catch (...) {
                size_ = static_cast<unsigned>(threads_.size());  // no more threads to be had
            }
        }
    }

    void Wait() {
        detail::sharingCores = true;  // what a piece starts runs on this thread alone
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (!open_ || admitted_ >= wanted_) continue;
            ++admitted_;
            ++running_;
            lock.unlock();
            Pieces();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    void Pieces() {
        for (;;) {
            if (failed_.load(std::memory_order_relaxed)) return;
            const std::size_t i = next_.fetch_add(1);
            if (i >= count_) return;
            try {
                (*work_)(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorMutex_);
                if (!first_) first_ = std::current_exception();
                failed_ = true;
            }
        }
    }

    std::mutex busy_;   // held by the caller whose work the pool does
    std::mutex mutex_;  // guards what follows but the counters
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    unsigned size_;
    std::uint64_t generation_ = 0;
    bool open_ = false;
    std::size_t admitted_ = 0, wanted_ = 0, running_ = 0;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex errorMutex_;
    std::exception_ptr first_;
};

}  // namespace

void PoolFor(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, jobs), count) - 1;
    if (helpers > 0 && !detail::sharingCores && WorkerPool::Instance().Run(count, static_cast<unsigned>(helpers), work)) return;
    for (std::size_t i = 0; i < count; ++i) work(i);
}

}  // namespace ombrelo
