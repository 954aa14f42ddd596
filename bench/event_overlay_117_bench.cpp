// Section 117's state handlers as the event runtime runs them: nine tracks of
// twenty machines, each machine's handler called once per frame through
// get_function on the event world (the ambient and alpha pulse steps, object
// 9's animation, object 8's grow-and-fade, an appearance, the object set-up's
// waiting gate, a track-state gate with the wait test, a camera move with its
// sixteen floats and a constant, mixed). Reports the time per handler call.
// Then one busy step of the module's machines (twenty handlers, one a
// machine: the pulses and animations above with actor 1's arc jump, glide
// and two-segment move, actor 2's arc and walk steps, the camera bounce and
// the moving sound's frames), reported as steps per second, and a
// fixed-state handler through get_function as the floor. The event world
// installs its logged track, wait and timer services once and runs them under
// their patched entries, so a service call costs its log entry and no
// patching.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "event_bench_world.h"
#include "event_handler_frame.h"
#include "section117_fixture.h"

namespace {

class World : public EventBenchWorld<section117::Section117Test> {
public:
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
    // The second half's machines in busy states: actors 1 and 2 in
    // mid-arc, mid-glide and mid-walk on counters and timers that do not end
    // while the benchmark runs, actor 15 busy, the effects and the moving
    // sound's frames on recorders.
    void prepare_actors() {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        using section117::at;
        build_event_records(3, 10);
        for (uint32_t a : {s60::spawn_event_effect_e_address, s60::spawn_event_effect_f_address,
                           s285::step_moving_sound_address, s60::event_actor15_busy_address,
                           s60::event_actor15_is_ready_address})
            world->record(a >= 0x80380000 ? 285 : 60, a);
        world->set_answer(s60::event_actor15_busy_address, 1);
        mem.write_u32(section117::event_frame_number, 100);
        for (uint32_t b : {0u, 1u}) testbench::call_guest(memory(), &ctx, s60::start_event_frame_counter_address, {4u, b});
        mem.write_u32(section117::event_frame_number, 102);
        testbench::call_guest(memory(), &ctx, s60::set_arc_motion_address, {testbench::F32{10.0f}, uint32_t{25}});
        mem.write_u32(at(0xB304), 1'000'000);  // the arc jump's frames
        mem.write_words(at(0xB308), {3, 0});    // state 30: the motion done, the first segment moving
        mem.write_f64(at(0xC188), 1'000'000.0);
        mem.write_f32(at(0xC190), 0.17f);
        world->set_clock_us(0);
        testbench::call_guest(memory(), &ctx, s60::start_event_timer_address, {4u, 0u});
        world->set_clock_us(50'000);  // a third into the glide
        mem.write_u32(at(0xB51C), 0);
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

constexpr uint32_t busy_step[] = {
    0x801E30E4, 0x801E4710, 0x801E5D2C, 0x801E5550, 0x801E5178, 0x801E38B4, 0x801E1F00, 0x801E1C74,
    0x801E71AC,  // actor 1's arc jump
    0x801E7420,  // actor 1's glide
    0x801E7624,  // actor 1's two-segment move
    0x801E7BC8,  // actor 1's fall
    0x801E8CF4,  // actor 2's arc, first part
    0x801E8F3C,  // actor 2's arc, second part
    0x801E9198,  // actor 2's walk
    0x801EA4E0,  // the first camera bounce
    0x801EA840,  // actor 15 busy: the moving sound's frame
    0x801EA8A0,  // actor 15 not ready: the moving sound's frame
    0x801E9CE8,  // actor 15's four-step sequence
    0x801E1E28,  // constant handler
};

// One step of twenty machines; the target is 6,000 steps a second (under 1 %
// of a 16.7 ms frame).
void BM_section117_busy_step(benchmark::State& state) {
    World w;
    w.prepare();
    w.prepare_actors();
    for (auto _ : state) {
        for (uint32_t handler : busy_step) {
            const testbench::CallResult r = testbench::call_guest(w.memory(), &w.ctx, handler, {uint32_t{0}, uint32_t{0}});
            benchmark::DoNotOptimize(r.v0);
        }
        w.world->clear_log();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_section117_busy_step)->Unit(benchmark::kMicrosecond);

// The floor: one fixed-state handler through get_function.
void BM_section117_fixed_state_handler(benchmark::State& state) {
    World w;
    w.prepare();
    for (auto _ : state) {
        const testbench::CallResult r = testbench::call_guest(w.memory(), &w.ctx, 0x801EAEAC, {uint32_t{0}, uint32_t{0}});
        benchmark::DoNotOptimize(r.v0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_section117_fixed_state_handler);

}  // namespace

BENCHMARK_MAIN();
