// Section 81's message machine as the event runtime runs it: its 170 states
// in one handler table, stepped by the runtime's own step_track_machines
// once per frame, every message finishing on its first run call and every
// wait list met as soon as it is armed, so the machine runs from state 0 to
// its idle end and starts again. Reports the time per frame, which is one
// handler call with the runtime's step around it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "event_bench_world.h"
#include "section81_fixture.h"
#include "section81_handlers.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/event_overlay/section_081_rows.h"

namespace {

namespace rows = velquora::event_overlay::section_81;

class World : public EventBenchWorld<section81::Section81Test> {
public:
    // The machine's handlers in address order; every wait triple {8, k, 5}
    // with track 8's machines at 5; messages one call long.
    std::vector<uint32_t> prepare() {
        const std::vector<uint32_t> handlers = section81::handlers_between(0x801E6FD8, 0x801E9630);
        for (const auto& row : rows::arm_waits)
            for (uint32_t j = 0; j < row.count; ++j) mem.write_words(row.list + 12 * j, {8, j, 5});
        for (uint32_t m = 0; m < 3; ++m) world->set_state(8, m, 5);
        world->set_message_length(1);
        world->set_clock_us(0);
        return handlers;
    }
};

void BM_section81_message_machine_frame(benchmark::State& state) {
    World w;
    const std::vector<uint32_t> handlers = w.prepare();
    testbench::RuntimeTrackStepper stepper(*w.world, w.mem, w.memory(), &w.ctx, 0x80740000);
    stepper.add(5, handlers);
    w.world->set_state(5, 0, 0);
    int64_t runs = 0;
    for (auto _ : state) {
        if (!stepper.frame()) state.SkipWithError("a state without a handler");
        if (w.world->state(5, 0) == 169) {
            w.world->set_state(5, 0, 0);
            ++runs;
        }
        w.world->clear_log();
    }
    if (runs == 0 && state.iterations() > 1000) state.SkipWithError("the machine did not reach 169");
    state.SetItemsProcessed(state.iterations());
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_section81_message_machine_frame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
