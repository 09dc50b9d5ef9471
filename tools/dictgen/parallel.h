// The generator's plain parallel loop: items handed out one at a time from
// a shared counter, so workers that draw slow items do not hold up the rest.
// Results must be stored by item index, which keeps them independent of the
// number of threads.
#pragma once
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace dictgen {

// Runs fn(i) for i in [0, n) on `threads` threads (at least one).
template <typename Fn>
void ParallelIndex(int n, int threads, Fn fn) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++) fn(i);
        });
    for (auto& th : pool) th.join();
}

}  // namespace dictgen
