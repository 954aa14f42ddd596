// Section 144's state handlers as the event runtime runs them: one synthetic
// full event step of nine tracks of twenty machines, machine i running
// handler i mod N through get_function on the event world, with the ambient
// pulse and the two blinkers active, the line moves and fades on running
// frame counters, the footstep tests, the turn, and gates that keep waiting.
// The time per iteration is one step; the target is under 1 % of a 16.7 ms
// frame (167 us).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "event_bench_world.h"
#include "event_handler_frame.h"
#include "section144_fixture.h"

namespace {

class World : public EventBenchWorld<section144::Section144Test> {
public:
    void prepare() {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        for (uint32_t a : {s60::set_event_ambient_color_address, s60::event_actor01_motion_is_address,
                           s60::event_actor02_motion_is_address, s60::event_actor24_set_part_colour_address})
            world->record(60, a);
        world->record(285, s285::play_positional_sound_address);
        world->set_answer(s60::event_actor01_motion_is_address, 1);  // footsteps on every step
        set_frames(7, false);                                         // every counter running
        mem.write_words(section144::blink_a_counter, {0, 1, 0, 1});
        mem.write_words(0x801E9248, {0, 1});  // the ambient pulse, rising
        world->set_clock_us(1'000'000);
        world->set_state(3, 0, 2);  // the track-3 shot keeps waiting
        world->set_state(7, 0, 5);  // the track-7 gates keep waiting
    }
};

constexpr uint32_t step_handlers[] = {
    0x801E3F98,  // the ambient pulse with both blinkers
    0x801E4774,  // the 30-frame line move
    0x801E48EC,  // the 15-frame line move with its footsteps
    0x801E4E74,  // the 60-frame line move with its footsteps
    0x801E5458,  // actor 2's footsteps
    0x801E6424,  // the turn of the level 2 body
    0x801E67E4,  // the fade to half
    0x801E691C,  // the fade out with the sinking and jitter
    0x801E30C8,  // the 240-frame alpha fade
    0x801E2F88,  // the 10-frame float fade
    0x801E1DD8,  // the track-3 shot (waiting)
    0x801E4AB0,  // a track-7 gate with waits (waiting)
    0x801E1C6C,  // a clock-gated shot (waiting)
    0x801E799C,  // constant handler
};

void BM_section144_event_step(benchmark::State& state) {
    World w;
    w.prepare();
    bench::run_handler_frames(state, w, step_handlers);
}
BENCHMARK(BM_section144_event_step)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
