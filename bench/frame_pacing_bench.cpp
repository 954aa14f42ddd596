// How late `preciseSleep` wakes up when pacing frames at 60, 120 and
// 144 Hz: each iteration sleeps until the next frame time and reports the
// mean and the worst wake-up error in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "lumbrix/frame_pacing.h"

namespace {

void BM_PreciseSleepWakeUpError(benchmark::State& state) {
    const auto rate = static_cast<std::int64_t>(state.range(0));
    const std::int64_t period = 1000000000 / rate;
    std::int64_t next = Lumbrix::steadyNowNs() + period;
    double total = 0.0;
    double worst = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Lumbrix::preciseSleep(next);
        const double late = static_cast<double>(Lumbrix::steadyNowNs() - next) / 1000.0;
        total += late;
        worst = std::max(worst, late);
        frames++;
        next += period;
    }
    state.counters["mean_error_us"] = frames != 0 ? total / static_cast<double>(frames) : 0.0;
    state.counters["worst_error_us"] = worst;
}

BENCHMARK(BM_PreciseSleepWakeUpError)->Arg(60)->Arg(120)->Arg(144)->Iterations(120)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
