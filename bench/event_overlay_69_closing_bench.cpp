// Section 69's closing machines as the event runtime runs them: nine tracks
// of twenty machines, each machine's handler called once per frame through
// get_function on the section's test world, mixing the families of these
// machines: the track-gated message start, the wait, the four-triple arm,
// the effect-d spawn past its time, the positioning on the actor chain, the
// two-phase sound step, the frameless scene-flag step with its two words,
// the message start with its sound, the set-up's bank loads and bindings,
// the track-copy gate, the track-and-waits gate and the advance. Reported
// per frame (to set against a 16.7 ms frame) and per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "event_handler_frame.h"
#include "section69_bench_world.h"

namespace {

constexpr uint32_t frame_handlers[] = {
    0x801F9C88,  // message start behind track 6
    0x801F9D5C,  // waits gate
    0x801F9DB4,  // arm-waits step, four triples
    0x801FFA44,  // effect-d spawn at 4.8 s
    0x801FFFD4,  // positioning of actor 12 from module floats, then its motion
    0x80201024,  // the sound machine's two-phase step
    0x801F99B0,  // the screen machine's frameless scene-flag step
    0x80200CCC,  // message start with sound 8
    0x801FFDD0,  // four bank loads and five slots' bindings
    0x80200254,  // track-copy gate (528-byte frame)
    0x801F9594,  // track-and-waits gate
    0x801FFD60,  // advance
};

void prepare(bench::Section69World& w) {
    w.world->record(60, velquora::section_60::spawn_event_effect_d_address);
    w.world->set_clock_us(11'000'000);
    w.world->set_state(6, 0, 2);
    w.world->set_state(7, 0, 40);
    w.mem.write_u32(0x801D8D60, 0x80655500);
    w.mem.write_u32(0x80207D60, 1);  // the sound step's second phase: the clock and sound 366 every call
    w.cast.build_chain(7);
}

void BM_closing_machines_frame(benchmark::State& state) {
    bench::Section69World w;
    prepare(w);
    bench::run_handler_frames(state, w, frame_handlers);
}
BENCHMARK(BM_closing_machines_frame)->Unit(benchmark::kMicrosecond);

// Each handler of the mix alone, 180 calls a frame (the argument is its index above).
void BM_closing_handler(benchmark::State& state) {
    bench::Section69World w;
    prepare(w);
    const uint32_t handler[] = {frame_handlers[state.range(0)]};
    bench::run_handler_frames(state, w, handler);
}
BENCHMARK(BM_closing_handler)->DenseRange(0, std::size(frame_handlers) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
