// One frame of the event runtime over guest memory, section 60 loaded in its
// slot: nine tracks of twenty machines stepped through the dispatcher (each
// machine's handler a constant-cost test handler of the fake event overlay),
// 32 armed waits polled and 32 keyed timers tested; the event task's run
// state over a timeline phase with the same nine tracks; and the light
// list's drift and rebuild with five lights. The section-285 track services
// run as the test bench's contract stand-ins.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "testbench/section60_image.h"
#include "velquora/game_code.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace fx = testbench::section60_fixture;
namespace s60 = velquora::section_60;

// A machine handler that stays in state 1.
void stay(uint8_t*, zephr_context* ctx) { ctx->r2 = 1; }

void load(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& s = zephr::get_code_section(i);
        if (s.index == index) zephr::announce_load(s.rom, s.ram, s.size);
    }
}

struct EventFrame {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    testbench::EventImage image{mem};
    EventFrame() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        load(285);
        load(60);
        testbench::bind_section60_stand_ins();
        testbench::register_fake(fx::handler(1), stay);
        ctx.r29 = zephr::guest_address(0x80700000u);
        image.tracks();
        call(s60::reset_all_event_tracks_address);
        mem.write_u32(0x801DE828, 1);  // timeline mode
        const uint32_t table = image.handler_table({fx::handler(1), fx::handler(1)});
        const std::vector<uint32_t> machines(20, table);
        image.descriptors(0, {std::vector<std::vector<uint32_t>>(9, machines)});
        for (uint32_t t = 0; t < 9; ++t) mem.write_u32(fx::track(t) + 0x1E8, 0x10000);
        std::vector<uint32_t> waits;
        for (uint32_t k = 0; k < 32; ++k) waits.insert(waits.end(), {k % 9, k % 20, 1});
        ctx.r4 = 32;
        ctx.r5 = zephr::guest_address(image.words(waits));
        zephr::find_mapped_function(static_cast<int32_t>(s60::arm_event_waits_address))(mem.rdram(), &ctx);
        call(0x801C0C7C);
        mem.write_f64(0x801DCED8, 1'000'000.0);
        for (uint32_t k = 0; k < 32; ++k) {
            ctx.r4 = 7;
            ctx.r5 = k;
            call(s60::start_event_timer_address, false);
        }
    }
    void call(uint32_t address, bool clear_arguments = true) {
        if (clear_arguments) ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0;
        zephr::get_function(static_cast<int32_t>(address))(mem.rdram(), &ctx);
    }
};

void BM_event_frame_9x20_machines_32_waits_32_timers(benchmark::State& state) {
    EventFrame frame;
    zephr_func_t* const dispatch = zephr::get_function(static_cast<int32_t>(s60::dispatch_track_command_address));
    zephr_func_t* const satisfied = zephr::get_function(static_cast<int32_t>(s60::event_waits_satisfied_address));
    zephr_func_t* const reached = zephr::get_function(static_cast<int32_t>(s60::event_timer_reached_seconds_address));
    uint8_t* const rdram = frame.mem.rdram();
    zephr_context& ctx = frame.ctx;
    const float five = 5.0f;
    for (auto _ : state) {
        for (uint32_t t = 0; t < 9; ++t) {
            ctx.r4 = 0;
            ctx.r5 = t;
            ctx.r6 = zephr::guest_address(0x80420000u);
            dispatch(rdram, &ctx);
        }
        satisfied(rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
        for (uint32_t k = 0; k < 32; ++k) {
            ctx.r4 = 7;
            ctx.r5 = k;
            ctx.r6 = std::bit_cast<uint32_t>(five);
            reached(rdram, &ctx);
            benchmark::DoNotOptimize(ctx.r2);
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_event_frame_9x20_machines_32_waits_32_timers);

// The run state of the event task: the frame's clock and timeline work, then
// the nine tracks dispatched as their services do.
void BM_event_task_run_9x20_machines(benchmark::State& state) {
    EventFrame frame;
    // The second segment, for the requested game mode the skip test reads.
    zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                         velquora::section_11::size);
    frame.image.cue_phases(0, {frame.image.cues({fx::Cue{0, 0x1FF, 0x80010000},
                                                 fx::Cue{3'600'000'000ull, 0x1FF, 0, 0, 0, true}})});
    frame.call(s60::reset_event_clock_address);
    zephr_func_t* const run = zephr::get_function(static_cast<int32_t>(s60::event_task_run_address));
    zephr_func_t* const dispatch = zephr::get_function(static_cast<int32_t>(s60::dispatch_track_command_address));
    uint8_t* const rdram = frame.mem.rdram();
    zephr_context& ctx = frame.ctx;
    for (auto _ : state) {
        ctx.r4 = zephr::guest_address(0x80500000u);
        ctx.r5 = zephr::guest_address(0x8008DA88u);
        run(rdram, &ctx);
        for (uint32_t t = 0; t < 9; ++t) {
            ctx.r4 = 0;
            ctx.r5 = t;
            ctx.r6 = zephr::guest_address(0x80420000u);
            dispatch(rdram, &ctx);
        }
        benchmark::DoNotOptimize(ctx.r2);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_event_task_run_9x20_machines);

// The light layer's per-frame light work: five drifting lights, then the list rebuilt.
void BM_light_list_rebuild_5_lights(benchmark::State& state) {
    EventFrame frame;
    frame.mem.write_u32(0x801DAB80, 0x80620000);
    frame.mem.write_u32(0x801DAB84, 0x80620100);
    frame.mem.write_u32(0x801DAB20, 5);
    for (uint32_t c = 0; c < 5; ++c) frame.mem.write_words(0x801E0C40 + 36 * c, {1, 1, 1, 0, 1, 0, 0xFF, 0, 3});
    zephr_func_t* const drift = zephr::get_function(static_cast<int32_t>(s60::step_light_direction_drift_address));
    zephr_func_t* const build = zephr::get_function(static_cast<int32_t>(s60::build_light_display_list_address));
    uint8_t* const rdram = frame.mem.rdram();
    for (auto _ : state) {
        drift(rdram, &frame.ctx);
        build(rdram, &frame.ctx);
        benchmark::DoNotOptimize(frame.ctx.r2);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_light_list_rebuild_5_lights);

}  // namespace

BENCHMARK_MAIN();
