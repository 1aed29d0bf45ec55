// SPDX-License-Identifier: GPL-3.0-or-later
// The threads that runs share: started once, then kept waiting for the next run.
#include "engine/parallel.h"

#include <condition_variable>
#include <cstdint>
#include <vector>

namespace ombrelo {

namespace {

// More helpers than this are not kept: a run asking for more gets these.
constexpr std::size_t MostKept = 256;

class Helpers {
public:
    // Runs `run` on up to `helpers` of the kept threads and this one; false, with nothing run, while
    // another run has them.
    bool Run(std::size_t helpers, const std::function<void()>& run) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (busy_) return false;
            busy_ = true;
            helpers = std::min(helpers, MostKept);
            try {
                while (threads_.size() < helpers) threads_.emplace_back([this] { Wait(); });
            } catch (...) {
                // No more threads to be had: the ones there are and this one do the work.
            }
            task_ = &run;
            wanted_ = std::min(helpers, threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        run();
        std::unique_lock<std::mutex> lock(mutex_);
        task_ = nullptr;  // a helper that wakes only now finds no work: it is all done
        done_.wait(lock, [this] { return running_ == 0; });
        busy_ = false;
        return true;
    }

private:
    void Wait() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return task_ && generation_ != seen && wanted_ > 0; });
            seen = generation_;
            --wanted_;
            ++running_;
            const std::function<void()>* task = task_;
            lock.unlock();
            (*task)();
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* task_ = nullptr;
    std::uint64_t generation_ = 0;
    std::size_t wanted_ = 0;   // helpers still to join the run
    std::size_t running_ = 0;  // helpers in it
    bool busy_ = false;
};

// Never destroyed: its threads wait until the process ends, and a process forked from this one
// (which has none of them) must not wait for them at its exit either.
Helpers& KeptHelpers() {
    static Helpers* helpers = new Helpers;
    return *helpers;
}

}  // namespace

void RunOnThreads(std::size_t helpers, const std::function<void()>& run) {
    if (helpers == 0) {
        run();
        return;
    }
    if (KeptHelpers().Run(helpers, run)) return;
    std::vector<std::thread> started;
    try {
        for (std::size_t t = 0; t < helpers; ++t) started.emplace_back(run);
    } catch (...) {
        // No thread to be had: the ones started and this one do the work.
    }
    run();
    for (std::thread& thread : started) thread.join();
}

}  // namespace ombrelo
