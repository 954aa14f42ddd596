// Section 117's state handlers as the event runtime runs them: nine tracks of
// twenty machines, each machine's handler called once per frame through
// get_function on the event world (the ambient and alpha pulse steps, object
// 9's animation, object 8's grow-and-fade, an appearance, the object set-up's
// waiting gate, a track-state gate with the wait test, a camera move with its
// sixteen floats and a constant, mixed). Reports the time per handler call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "event_handler_frame.h"
#include "section117_fixture.h"

namespace {

class World : public section117::Section117Test {
public:
    World() { SetUp(); }
    ~World() override { TearDown(); }
    void TestBody() override {}
    using Section117Test::ctx;
    using Section117Test::mem;
    using Section117Test::world;
    uint8_t* memory() { return rdram(); }
    void prepare() {
        namespace s60 = velquora::section_60;
        build_event_records(0, 10);
        set_up_camera();
        section117::free_frame_counters(mem);
        mem.write_u32(section117::event_frame_number, 100);
        for (uint32_t k : {8u, 9u}) testbench::call_guest(memory(), &ctx, s60::start_event_frame_counter_address, {3u, k});
        mem.write_u32(section117::event_frame_number, 105);  // five frames into both counters
        mem.write_words(section117::at(section117::layout::ambient_direction), {1, 0});
        mem.write_words(section117::at(section117::layout::alpha_direction), {1, 0});
        start_timer(0, 8000, 500'000);
        world->set_clock_us(1'000'000);
        world->set_state(7, 0, 10);  // below the gate's 12: the waits are not asked
        world->set_state(2, 0, 1);   // the object set-up keeps waiting
    }
};

constexpr uint32_t frame_handlers[] = {
    0x801E30E4,  // ambient pulse step
    0x801E4710,  // object 2's alpha pulse step
    0x801E5D2C,  // object 9's animation
    0x801E5550,  // object 8's grow-and-fade
    0x801E5178,  // object 7's appearance at 1,149,999 us (waiting)
    0x801E38B4,  // the object set-up waiting for track 2
    0x801E1F00,  // track-state gate on track 7
    0x801E1C74,  // camera move with a scalar (sixteen floats)
    0x801E1E28,  // constant handler
};

void BM_section117_handlers_per_frame(benchmark::State& state) {
    World w;
    w.prepare();
    bench::run_handler_frames(state, w, frame_handlers);
}
BENCHMARK(BM_section117_handlers_per_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
