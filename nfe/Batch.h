#pragma once
// Runs one piece of work per file on every core and hands the results back to the calling thread in
// file order, holding only a window of results at a time: a folder of any size is read with the
// memory of a few files. No widgets.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace nfe {

struct BatchControl {
    int threads = 0;                              // 0: every core
    const std::atomic<bool>* cancel = nullptr;    // stops taking new files once set
    // Called on the calling thread while it waits and after each result (done, total); keeps a
    // screen responsive and its progress up to date.
    std::function<void(int, int)> progress;
};

// work(i) runs on the worker threads and must touch nothing shared but what it only reads;
// fold(i, result) runs on the calling thread for i = 0, 1, 2, ... in order. Returns how many
// results were folded: fewer than n when cancelled. An exception of either stops the workers and
// reaches the caller once they have ended.
template <typename R, typename Work, typename Fold>
int runInOrder(int n, Work work, Fold fold, const BatchControl& control = {}) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = std::max(1, std::min(n, control.threads > 0 ? control.threads : int(cores)));
    const int window = std::max(16, threads * 8);
    std::vector<std::optional<R>> pending(static_cast<size_t>(window));
    std::mutex m;
    std::condition_variable ready, room;
    int next = 0, folded = 0;
    bool stop = false;
    std::exception_ptr failure;
    auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

    auto worker = [&] {
        for (;;) {
            int i;
            {
                std::unique_lock lock(m);
                room.wait(lock, [&] { return stop || next >= n || next < folded + window; });
                if (stop || next >= n) return;
                i = next++;
            }
            try {
                R r = work(i);
                std::lock_guard lock(m);
                pending[size_t(i % window)].emplace(std::move(r));
            } catch (...) {
                std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
                stop = true;
            }
            ready.notify_one();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);

    try {
        while (folded < n) {
            std::optional<R> r;
            {
                std::unique_lock lock(m);
                while (!pending[size_t(folded % window)] && !cancelled() && !failure) {
                    if (control.progress) {
                        lock.unlock();
                        control.progress(folded, n);
                        lock.lock();
                        if (pending[size_t(folded % window)] || cancelled() || failure) break;
                        ready.wait_for(lock, std::chrono::milliseconds(50));
                    } else {
                        ready.wait_for(lock, std::chrono::milliseconds(200));
                    }
                }
                if (cancelled() || failure) break;
                r = std::move(pending[size_t(folded % window)]);
                pending[size_t(folded % window)].reset();
            }
            fold(folded, std::move(*r));
            {
                std::lock_guard lock(m);
                ++folded;
            }
            room.notify_all();
            if (control.progress && (folded % 16 == 0 || folded == n)) control.progress(folded, n);
        }
    } catch (...) {
        std::lock_guard lock(m);
        if (!failure) failure = std::current_exception();
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    room.notify_all();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return folded;
}

} // namespace nfe
