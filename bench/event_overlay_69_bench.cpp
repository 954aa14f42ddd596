// Section 69's state handlers as the event runtime calls them, through
// get_function on the runtime's own services: the advance (no frame, no call) and the
// track-and-waits gate below its state (one track query) and at it (the
// track and the armed waits asked, not satisfied), in calls per second; and
// the section's 1676 functions mapped and unmapped as the overlay comes into
// the event slot and leaves it again, in microseconds per map and unmap.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "testbench/event_world.h"
#include "testbench/guest_call.h"
#include "testbench/overlay_sections.h"
#include "zephr/overlays.h"

namespace {

// Sections 60, 285 and 69 in their slots with the runtime's own track and
// wait services unpatched (the test world's logging would dominate): the
// nine track records and the 32 wait slots written where the runtime keeps them.
class World : public testbench::OverlaySectionsTest {
public:
    World() {
        SetUp();
        load_section(60);
        load_section(285);
        load_section(69);
        using namespace testbench::event_world;
        for (uint32_t n = 0; n < track_count; ++n) {
            const uint32_t record = track_records + track_record_stride * n;
            mem.write_u32(track_table + 4 * n, record);
            for (uint32_t i = 0; i < track_record_size; i += 4) mem.write_u32(record + i, 0);
        }
        for (uint32_t i = 0; i < wait_slot_count; ++i)
            mem.write_words(wait_slots + wait_slot_size * i, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0});
        mem.write_words(wait_slots, {3, 1, 40, 0});  // armed, and short: machine (3, 1) is at 0
        mem.write_u32(waits_armed, 1);
    }
    ~World() override { TearDown(); }
    void TestBody() override {}
    void set_state(uint32_t track, uint32_t machine, int32_t state) {
        using namespace testbench::event_world;
        mem.write_u32(mem.u32(track_table + 4 * track) + machine_state_offset(machine), static_cast<uint32_t>(state));
    }
    using OverlaySectionsTest::ctx;
    uint8_t* memory() { return rdram(); }
};

void run_calls(benchmark::State& state, World& w, uint32_t handler) {
    constexpr int calls_per_round = 256;
    for (auto _ : state) {
        for (int i = 0; i < calls_per_round; ++i) {
            const testbench::CallResult r = testbench::call_guest(w.memory(), &w.ctx, handler, {uint32_t{0}, uint32_t{0}});
            benchmark::DoNotOptimize(r.v0);
        }
    }
    state.SetItemsProcessed(state.iterations() * calls_per_round);
}

void BM_advance_dispatch(benchmark::State& state) {
    World w;
    run_calls(state, w, 0x801E1CF8);  // advance to 3
}
BENCHMARK(BM_advance_dispatch);

// Arg 0: track 7's first machine below the gate's 61; 1: at it, the waits asked and short.
void BM_track_wait_dispatch(benchmark::State& state) {
    World w;
    w.set_state(7, 0, state.range(0) == 0 ? 60 : 61);
    run_calls(state, w, 0x801E222C);
}
BENCHMARK(BM_track_wait_dispatch)->Arg(0)->Arg(1);

void BM_map_and_unmap_section(benchmark::State& state) {
    World w;
    constexpr uint32_t rom = 0x7002A0, ram = 0x801E1BE0, size = 0x27230;
    for (auto _ : state) {
        zephr::evict_load_range(ram, size);
        zephr::announce_load(rom, ram, size);
    }
    benchmark::DoNotOptimize(zephr::find_mapped_function(static_cast<int32_t>(0x801E1CF8)));
    state.counters["functions"] = 1676;
}
BENCHMARK(BM_map_and_unmap_section)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
