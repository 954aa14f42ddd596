// The event effects of section 60 on the game's task core, through the
// effects' world: a seeded burst of 60 box particles and the walk frame that
// runs their set-ups (the particles destroyed again each round so the pools
// stay level), and the screen capture's strip list built into its heap block
// (freed again each round); and a frame of 60 drift particles with a running
// colour transition.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/resident_sections.h"
#include "testbench/section60_effects.h"
#include "testbench/section_stand_ins.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

void load(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& s = zephr::get_code_section(i);
        if (s.index == index) zephr::announce_load(s.rom, s.ram, s.size);
    }
}

struct Effects {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    std::unique_ptr<testbench::EffectWorld> world;
    Effects() {
        testbench::register_resident_sections();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        load(285);
        load(60);
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000u);
        world = std::make_unique<testbench::EffectWorld>(mem, ctx);
        world->start(100, 100);
    }
    ~Effects() {
        world.reset();
        testbench::clear_section_fakes();
        zephr::reset_section_registry_for_tests();
    }
    void call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        testbench::call_guest(mem.rdram(), &ctx, address, args);
    }
};

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

void BM_burst_60_particles_and_one_frame(benchmark::State& state) {
    Effects fx;
    const std::vector<testbench::GuestArg> burst{testbench::F32{100.0f}, testbench::F32{4.0f}, bits(50.0f), bits(2.0f),
                                                 bits(10.0f), bits(3.0f), bits(0.5f), bits(0.0f)};
    for (auto _ : state) {
        fx.call(s60::seed_event_effect_random_address);
        fx.call(s60::burst_particles_in_box_address, burst);
        fx.world->frame();
        for (uint32_t task : fx.world->tasks()) fx.call(s6::destroy_task_address, {task});
    }
    state.counters["bursts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_burst_60_particles_and_one_frame);

void BM_screen_capture_build_list(benchmark::State& state) {
    Effects fx;
    fx.world->set_expansion_memory(static_cast<bool>(state.range(0)));
    const uint32_t task = fx.world->plain_task(false);
    for (auto _ : state) {
        fx.call(s60::screen_capture_build_list_address, {task, testbench::section60_effects::object_array});
        fx.call(s6::heap_free_address, {fx.mem.u32(velquora::globals::screen_capture_list)});
    }
    state.counters["lists_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_screen_capture_build_list)->Arg(0)->Arg(1);

// One walk frame of 60 drift particles (camera-facing, gusting, falling) and a
// running colour transition that rebuilds its display list.
void BM_frame_of_60_drift_particles_and_colour_transition(benchmark::State& state) {
    Effects fx;
    const std::vector<testbench::GuestArg> burst{testbench::F32{100.0f}, testbench::F32{4.0f}, bits(50.0f), bits(2.0f),
                                                 bits(10.0f), bits(3.0f), bits(0.5f), bits(0.0f)};
    fx.call(s60::seed_event_effect_random_address);
    fx.call(s60::burst_particles_in_box_address, burst);
    const std::vector<testbench::GuestArg> transition{0u, 0u, 0u, 0u, 255u, 128u, 64u, 255u, 60000u};
    fx.call(s60::start_color_transition_address, transition);
    for (int f = 0; f < 3; ++f) fx.world->frame();  // the set-ups and the transition's state copy
    for (auto _ : state) {
        fx.world->frame();
        if (fx.mem.u32(velquora::globals::color_transition_running) == 0) fx.call(s60::set_color_transition_address, transition);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_frame_of_60_drift_particles_and_colour_transition);

}  // namespace

BENCHMARK_MAIN();
