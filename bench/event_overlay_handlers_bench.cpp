// Section 66's state handlers as the event runtime runs them: nine tracks of
// twenty machines, each machine's handler called once per frame through
// get_function on the event world (waits gates, track-copy gates, arm-waits
// steps, clock gates, message gates and constants mixed as in the module).
// Reports the time per handler call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "event_handler_frame.h"
#include "section66_fixture.h"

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
    bench::run_handler_frames(state, w, frame_handlers);
}
BENCHMARK(BM_handlers_per_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
