// One event frame of overlay handlers as the runtime runs them: nine tracks
// of twenty machines, machine i running handler i mod N, each called through
// get_function with the track command's arguments 0 and 0, the event world's
// log cleared after each frame. Reports the items and the time per call.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "testbench/guest_call.h"

namespace bench {

template <typename World>
void run_handler_frames(benchmark::State& state, World& w, std::span<const uint32_t> handlers) {
    std::vector<uint32_t> machines;
    for (size_t i = 0; i < 9 * 20; ++i) machines.push_back(handlers[i % handlers.size()]);
    for (auto _ : state) {
        for (uint32_t handler : machines) {
            const testbench::CallResult r = testbench::call_guest(w.memory(), &w.ctx, handler, {uint32_t{0}, uint32_t{0}});
            benchmark::DoNotOptimize(r.v0);
        }
        w.world->clear_log();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(machines.size()));
    // Seconds per call, printed with its SI prefix (n for nanoseconds).
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * machines.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench
