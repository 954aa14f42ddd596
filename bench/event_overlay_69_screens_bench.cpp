// Section 69's light flicker, its eight-object spawn and the effect
// timeline's state 61 as the event runtime calls them, through get_function
// on the section's test world: the flicker before 10.8 s stepping its
// counter through all 30 values (the light-colour calls on the world's
// recorders), the spawn of the eight-object group (its creation, collection
// and bank calls on recorders, its poses and scales stored through the object
// array), and state 61 past 10.8 s with its once-word cleared before each
// call, so every call makes its seven flare spawns (on a recorder). Reported
// in calls per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section69_bench_world.h"
#include "testbench/guest_call.h"

namespace {

class World : public bench::Section69World {
public:
    // The eight objects of the group, each with its second kind record.
    void build_group() {
        mem.write_u32(0x8038D8CC, 0x80690000);
        mem.write_u32(0x8038D8D0, 0x8008DA88);
        for (uint32_t i = 0; i < 8; ++i) {
            mem.write_u32(0x8008DA88 + 4 * i, 0x80691000 + 0x100 * i);
            mem.write_u32(0x80691000 + 0x100 * i + 0x30, 0x80692000 + 0x100 * i);
        }
    }
};

void run_calls(benchmark::State& state, World& w, uint32_t handler, uint32_t reset_word = 0) {
    constexpr int calls_per_round = 240;
    for (auto _ : state) {
        for (int i = 0; i < calls_per_round; ++i) {
            if (reset_word != 0) w.mem.write_u32(reset_word, 0);
            const testbench::CallResult r = testbench::call_guest(w.memory(), &w.ctx, handler, {uint32_t{0}, uint32_t{0}});
            benchmark::DoNotOptimize(r.v0);
        }
        w.world->clear_log();
    }
    state.SetItemsProcessed(state.iterations() * calls_per_round);
}

void BM_flicker(benchmark::State& state) {
    World w;
    w.world->set_clock_us(5'000'000);
    w.mem.write_u32(0x80207908, 0);
    run_calls(state, w, 0x801FB994);
}
BENCHMARK(BM_flicker);

void BM_eight_object_spawn(benchmark::State& state) {
    World w;
    w.build_group();
    run_calls(state, w, 0x801FC008);
}
BENCHMARK(BM_eight_object_spawn);

void BM_timeline_state_61(benchmark::State& state) {
    World w;
    w.world->record(60, velquora::section_60::spawn_event_flare_address);
    w.world->set_clock_us(11'000'000);
    run_calls(state, w, 0x801FF4DC, 0x80207A4C);
}
BENCHMARK(BM_timeline_state_61);

}  // namespace

BENCHMARK_MAIN();
