// Section 14's coloured effects on the game's task core, through the effect
// harness: a spawn with its 32-object set-up per kind-group range (the effect
// destroyed again each round so the pools stay level), and one walk frame of
// 40 live effects of 32 objects each: standard effects, sparkles, columns;
// and the ground shadow's update over a stand-in ground ray.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "testbench/angle_tables.h"
#include "testbench/effect_harness.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/resident_sections.h"
#include "testbench/section_stand_ins.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace hd = testbench::effect_harness_data;

void load(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& s = zephr::get_code_section(i);
        if (s.index == index) zephr::announce_load(s.rom, s.ram, s.size);
    }
}

struct Effects {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    std::unique_ptr<testbench::EffectHarness> fx;
    explicit Effects(uint32_t objects) {
        testbench::register_resident_sections();
        zephr::map_rom_range(0x4E6F40, static_cast<int32_t>(0x80107830), 0x89CF0);
        load(14);
        testbench::write_angle_tables(mem.rdram());
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000u);
        fx = std::make_unique<testbench::EffectHarness>(mem, ctx);
        fx->start(64, objects);
    }
    ~Effects() {
        fx.reset();
        testbench::clear_section_fakes();
        zephr::reset_section_registry_for_tests();
    }
    testbench::EffectSpawn spawn_args(uint16_t lifetime) const {
        testbench::EffectSpawn s;
        s.kind = 1;
        s.count = 32;
        s.lifetime = lifetime;
        for (uint32_t i = 0; i < 16; ++i) s.colours[i] = static_cast<uint8_t>(16 * i);
        return s;
    }
};

// Range 0: kind group 2 (a model); 1: group 8 (a bank entry address); 2: group 14 (animated).
void BM_spawn_with_32_object_setup(benchmark::State& state) {
    static constexpr uint8_t groups[3] = {2, 8, 14};
    Effects e(64);
    // The fan's set-up keeps the spawned count (the single effect's would make one object).
    e.fx->kinds({{1, groups[state.range(0)], hd::effect_setup_fan}});
    const testbench::EffectSpawn args = e.spawn_args(100);
    uint8_t* rdram = e.mem.rdram();
    for (auto _ : state) {
        const uint32_t task = e.fx->spawn(args);
        testbench::call_guest(rdram, &e.ctx, velquora::section_6::collect_task_objects_address, {task});
        testbench::call_guest(rdram, &e.ctx, hd::effect_setup_fan, {task, hd::object_array});
        if (e.mem.u32(task + 0x1C) != hd::effect_update_fan) state.SkipWithError("the set-up failed");
        testbench::call_guest(rdram, &e.ctx, velquora::section_6::destroy_task_address, {task});
        e.fx->start_animation().clear_calls();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_spawn_with_32_object_setup)->DenseRange(0, 2);

void BM_frame_of_40_standard_effects(benchmark::State& state) {
    Effects e(40 * 32 + 8);
    e.fx->kinds({{1, 2, hd::effect_setup_fan}});
    // Fan set-ups make the 32 objects; the standard update then runs on each.
    for (int i = 0; i < 40; ++i) e.fx->spawn(e.spawn_args(65535));
    e.fx->frame();
    for (uint32_t t = e.mem.u32(e.fx->parent() + 0x08); t != 0; t = e.mem.u32(t)) {
        if (e.mem.u32(t + 0x1C) != hd::effect_update_fan) state.SkipWithError("a set-up failed");
        e.mem.write_u32(t + 0x1C, hd::effect_update_standard);
    }
    for (auto _ : state) e.fx->frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_frame_of_40_standard_effects);

// A walk frame of 40 live effects of 32 objects whose kind runs `setup`; the
// section constants they read set to moderate values, their lives long.
void frame_of_40(benchmark::State& state, uint32_t setup, uint32_t update, uint16_t lifetime, int64_t items_per_frame = 1) {
    Effects e(40 * 32 + 8);
    const uint32_t s14 = 0x801BF1A0;
    e.mem.write_f64(s14 + 0x243F0, 1.5);
    e.mem.write_f64(s14 + 0x243F8, 0.0005);  // column spacing: D = lifetime / 2000
    e.mem.write_f32(s14 + 0x24400, 0.5f);
    e.mem.write_f32(s14 + 0x24430, 0.0f);    // the sparkle does not sink
    e.fx->kinds({{1, 2, setup}, {6, 2, hd::effect_setup_fan}});
    for (int i = 0; i < 40; ++i) e.fx->spawn(e.spawn_args(lifetime));
    e.fx->frame();
    for (uint32_t t = e.mem.u32(e.fx->parent() + 0x08); t != 0; t = e.mem.u32(t))
        if (e.mem.u32(t + 0x1C) != update) state.SkipWithError("a set-up failed");
    for (auto _ : state) e.fx->frame();
    state.SetItemsProcessed(state.iterations() * items_per_frame);
}

void BM_frame_of_40_sparkles(benchmark::State& state) { frame_of_40(state, 0x801D03F4, 0x801D0594, 65535); }
BENCHMARK(BM_frame_of_40_sparkles);

// Columns of 32 objects with a life of 60000 frames (spacing 30): each frame
// shows one object in turn; no burst is reached while the benchmark runs.
void BM_frame_of_40_columns(benchmark::State& state) { frame_of_40(state, 0x801CF1D0, 0x801CF2D4, 60000); }
BENCHMARK(BM_frame_of_40_columns);

// 40 rotating helices of 32 objects; items are object updates.
void BM_helix_object_updates(benchmark::State& state) {
    frame_of_40(state, 0x801D3FE0, 0x801D42BC, 65535, 40 * 32);
}
BENCHMARK(BM_helix_object_updates);

// The ground shadow's per-frame update under a model task with two objects,
// the ground ray a stand-in that always hits 5 below the model.
void BM_ground_shadow_update(benchmark::State& state) {
    Effects e(16);
    uint8_t* rdram = e.mem.rdram();
    const uint32_t s14 = 0x801BF1A0, state_record = 0x801BBBF0;
    const uint32_t model = 0x80641000, record = 0x80642000;
    e.mem.write_words(s14 + 0x22314, {hd::template_id, hd::template_key, 0x0000000C, 0});
    e.mem.write_f32(s14 + 0x24564, 0.5f);
    for (uint32_t off : {0x24568u, 0x24570u, 0x24578u, 0x24580u}) e.mem.write_f64(s14 + off, 1.0);
    e.mem.write_words(0x80632000, {0x600, 0x8, 0, 0, 0});
    const uint32_t owner =
        testbench::call_guest(rdram, &e.ctx, velquora::section_6::create_task_address, {e.fx->parent(), 0x80632000u}).v0_u32();
    const uint32_t first =
        testbench::call_guest(rdram, &e.ctx, velquora::section_6::create_object_address, {owner, hd::object_template}).v0_u32();
    e.mem.write_u32(first + 0x2C, record);
    e.mem.write_u8(first + 0x22, 1);
    e.mem.write_f32(record + 0x08, 20.0f);
    e.mem.write_u16(record + 0x12, 1000);
    e.mem.write_u32(owner + 0x5C, model);
    e.mem.write_u8(owner + 0x63, 1);
    e.mem.write_f32(model + 0xB0, 9.0f);
    e.mem.write_f32(model + 0xB8, 18.0f);
    e.mem.write_f32(state_record + 0x360, 1.0f);
    e.mem.write_words(0x80633000, {0x600, 0x8, 0, 0, 0});
    const uint32_t shadow = testbench::call_guest(rdram, &e.ctx, velquora::section_6::create_task_address, {owner, 0x80633000u}).v0_u32();
    testbench::PatchedEntryFake ray(velquora::section_11::raycast_nearest_any_surface_address,
                                    velquora::section_11::raycast_nearest_any_surface);
    ray.on_call([&e, state_record](uint8_t*, zephr_context* c) {
        c->r2 = 1;
        e.mem.write_f32(state_record + 0x384, 15.0f);
    });
    testbench::call_guest(rdram, &e.ctx, velquora::section_6::collect_task_objects_address, {shadow});
    testbench::call_guest(rdram, &e.ctx, 0x801D6024, {shadow, hd::object_array});
    if (e.mem.u32(shadow + 0x1C) != 0x801D6280) state.SkipWithError("the set-up failed");
    for (auto _ : state) {
        testbench::call_guest(rdram, &e.ctx, 0x801D6280, {shadow, hd::object_array});
        ray.clear_calls();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ground_shadow_update);

}  // namespace

BENCHMARK_MAIN();
