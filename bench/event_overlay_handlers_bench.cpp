// Section 66's state handlers as the event runtime runs them: nine tracks of
// twenty machines, each machine's handler called once per frame through
// get_function on the event world (waits gates, track-copy gates, arm-waits
// steps, clock gates, message gates and constants mixed as in the module).
// Reports the time per handler call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "section66_fixture.h"
#include "testbench/guest_call.h"

namespace {

class World : public section66::Section66Test {
public:
    World() { SetUp(); }
    ~World() override { TearDown(); }
    void TestBody() override {}
    using Section66Test::ctx;
    using Section66Test::mem;
    using Section66Test::world;
    uint8_t* memory() { return rdram(); }
};

// One handler per shape, repeated over the 180 machines of a frame.
constexpr uint32_t frame_handlers[] = {
    0x801EA0B8,  // waits gate
    0x801EB684,  // track-copy gate (528-byte frame, a whole record copied)
    0x801E958C,  // arm-waits step, one triple
    0x801EEE58,  // arm-waits step, three triples
    0x801E8774,  // clock gate
    0x801E8BF0,  // timed-message gate
    0x801E8B10,  // clear-waits step
    0x801E9E78,  // constant handler
    0x801EE264,  // the message and machine-slot gate
};

void BM_handlers_per_frame(benchmark::State& state) {
    World w;
    w.world->set_state(3, 0, 2);
    std::vector<uint32_t> machines;
    for (int i = 0; i < 9 * 20; ++i) machines.push_back(frame_handlers[i % std::size(frame_handlers)]);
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
BENCHMARK(BM_handlers_per_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
