// Section 114's state handlers on the family library as the event runtime
// runs them: nine tracks of twenty machines, each machine's handler called
// once per frame through get_function on the event world (clock gates with
// actions, camera moves with their sixteen floats, shot set-ups, track-state
// gates, the timer gate with its interpolation, motion posts, the object row
// and constants mixed). Reports the time per handler call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "event_handler_frame.h"
#include "section114_fixture.h"

namespace {

class World : public section114::Section114Test {
public:
    World() { SetUp(); }
    ~World() override { TearDown(); }
    void TestBody() override {}
    using Section114Test::ctx;
    using Section114Test::mem;
    using Section114Test::world;
    uint8_t* memory() { return rdram(); }
    void prepare() {
        build_event_records(2, 5);
        set_up_camera();
        world->set_clock_us(20'000'000);
        start_timer(3, 1, 500'000);
        world->set_state(7, 0, 10);
        world->arm({{8, 0, 0}});
    }
};

constexpr uint32_t frame_handlers[] = {
    0x801E1D28,  // clock gate starting the move timer
    0x801E1C54,  // camera move with a scalar (sixteen floats)
    0x801E25C8,  // shot set-up: scalar, eye, target
    0x801E23E8,  // track-state gate with the wait test
    0x801E3DD8,  // timer gate interpolating object 1's x
    0x801E4644,  // timed motion post
    0x801E3E88,  // the object row shown
    0x801E23C8,  // constant handler
};

void BM_scene_handlers_per_frame(benchmark::State& state) {
    World w;
    w.prepare();
    bench::run_handler_frames(state, w, frame_handlers);
}
BENCHMARK(BM_scene_handlers_per_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
