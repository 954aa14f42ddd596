// The field support overlay's per-frame routines over guest memory, section 14
// loaded in its slot: the field camera behaviour per state, the collision
// probes over a 12-entry probe table, the step effects' busiest row and the
// part points of sixteen parts. The camera system's goal request and the
// effect spawner are constant-cost stand-ins (the goal answers "moving"); for
// the probes and the step effects the cast under section 14's cast wrapper
// hits a fixed surface; elsewhere the second segment's casts run over a scene
// without collidable tasks, so the camera's probes miss.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t camera_state = 0x801E4010;

void answer_zero(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }
// A cast that always hits: a floor-like hit record with a small offset.
void answer_hit(uint8_t* rdram, zephr_context* ctx) {
    zephr::store_u8(rdram, game_state + 0x35A, 3);
    zephr::store_f32(rdram, game_state + 0x360, 1.0f);
    zephr::store_f32(rdram, game_state + 0x368, -0.5f);
    zephr::store_f32(rdram, game_state + 0x36C, 0.25f);
    zephr::store_f32(rdram, game_state + 0x370, 0.125f);
    ctx->r2 = 1;
}
void answer_moving(uint8_t*, zephr_context* ctx) { ctx->r2 = 1; }

// Section 14's code reaches written functions of the second segment directly
// (the casts, the sound and flag services): an entry is patched to answer at
// constant cost (by default the first list's cast, hitting).
struct EntryPatch {
    explicit EntryPatch(zephr_func_t* cast = velquora::section_11::raycast_nearest_skip_surfaces_1,
                         zephr_func_t* answer = answer_hit)
        : written(cast) {
        if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(written), answer)) std::abort();
    }
    ~EntryPatch() { zephr::mods::restore_function_entry(reinterpret_cast<void*>(written), saved); }
    zephr_func_t* const written;
    zephr::mods::EntryWindow saved = zephr::mods::read_entry_window(reinterpret_cast<const void*>(written));
};

void load(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& s = zephr::get_code_section(i);
        if (s.index == index) zephr::announce_load(s.rom, s.ram, s.size);
    }
}

struct Field {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    Field() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        zephr::map_rom_range(0x4E6F40, static_cast<int32_t>(0x80107830), 0x89CF0);
        load(14);
        load(17);
        load(20);
        testbench::write_angle_tables(mem.rdram());
        testbench::register_fake(0x8011AAF4, answer_moving);  // set_camera_goal
        testbench::register_fake(0x8011B260, answer_zero);    // get_camera_state_code
        ctx.r29 = zephr::guest_address(0x80700000u);
        const uint32_t task = 0x80300000, object = 0x80301000, player = 0x80301100, player_record = 0x80302200,
                       camera = 0x80301200, camera_record = 0x80302400;
        mem.write_u32(game_state + 0xDC, task);
        mem.write_u32(task + 0x24, object);
        mem.write_u32(game_state + 0xE0, player);
        mem.write_u32(player + 0x2C, player_record);
        mem.write_u32(game_state + 0xE8, camera);
        mem.write_u32(camera + 0x2C, camera_record);
        mem.write_u8(game_state + 0xF5, 1);
        mem.write_u16(game_state + 0xEF0, 0x104);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(player_record + 4 + 4 * i, 8.0f - 6.0f * static_cast<float>(i));
        mem.write_u16(player_record + 0x12, 0x0345);
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 3.0f * static_cast<float>(i) - 7.0f);
        // A two-point path with a timed segment.
        mem.write_words(0x801BF1A0 + 0x21810, {0x0002000A, 0x00010007, 0});
        mem.write_f32(0x801BF1A0 + 0x217D4, 100.0f);
        mem.write_f32(0x801BF1A0 + 0x217E0, 9.0f);
        mem.write_f32(0x801BF1A0 + 0x217EC, 0.0f);
    }
    ~Field() {
        testbench::clear_section_fakes();
        zephr::reset_section_registry_for_tests();
    }
};

void BM_run_field_camera_behaviour(benchmark::State& state) {
    Field field;
    const auto camera_case = static_cast<uint8_t>(state.range(0));
    zephr_func_t* behaviour = zephr::get_function(static_cast<int32_t>(0x801BF1C0));
    for (auto _ : state) {
        field.mem.write_u8(camera_state, camera_case);
        field.mem.write_u8(camera_state + 2, 0);
        field.ctx.r4 = zephr::guest_address(0x80555000u);
        behaviour(field.mem.rdram(), &field.ctx);
        benchmark::DoNotOptimize(field.ctx.r2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_run_field_camera_behaviour)->DenseRange(1, 15);

// Twelve enabled probes (ground, the side probe, ceiling, lower ground, lower and
// upper wall and six wall probes), every cast hitting.
void BM_probe_task_part_collisions_12_entries(benchmark::State& state) {
    Field field;
    EntryPatch cast;
    const uint16_t masks[12] = {0x1, 0x2, 0x20, 0x40, 0x400, 0x800, 0x4, 0x8, 0x10, 0x80, 0x100, 0x200};
    uint32_t enabled = 0;
    for (uint32_t i = 0; i < 12; ++i) {
        field.mem.write_u16(0x801BF1A0 + 0x21990 + 4 * i, masks[i]);
        field.mem.write_u16(0x801BF1A0 + 0x21990 + 4 * i + 2, static_cast<uint16_t>(i));
        enabled |= masks[i];
    }
    field.mem.write_u16(0x801BF1A0 + 0x21990 + 48, 0);
    field.mem.write_u32(game_state + 0xEC0, enabled);
    const uint32_t task = 0x80300000;
    field.mem.write_u32(0x80301000 + 0x2C, 0x80302000);
    field.mem.write_u32(task + 0x2C, 0x100);  // contact flags on, push-out off: the position stays put
    zephr_func_t* probe = zephr::get_function(static_cast<int32_t>(0x801C5A5C));
    for (auto _ : state) {
        field.ctx.r4 = zephr::guest_address(task);
        probe(field.mem.rdram(), &field.ctx);
        benchmark::DoNotOptimize(field.ctx.r2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_probe_task_part_collisions_12_entries);

// The step handler's busiest row: 0x1680040 at rate 0.0 on frame 0 fires all six foot events.
void BM_step_effects_busiest_row(benchmark::State& state) {
    Field field;
    EntryPatch cast;
    EntryPatch spawner(velquora::section_14::spawn_particle_task, answer_zero);  // the particle spawner is written
    field.mem.write_u8(game_state + 0x35B, 3);
    field.mem.write_u16(game_state + 0x04, 77);
    field.mem.write_f64(0x8018D530, 1.0 / 4535.0);
    const uint32_t model = 0x80303000;
    field.mem.write_u32(0x80300000 + 0x5C, model);
    field.mem.write_u32(model + 0x1C, 0x1680040);
    field.mem.write_u16(model + 0x20, 0);
    field.mem.write_f32(model + 0x24, 0.0f);
    zephr_func_t* handler = zephr::get_function(static_cast<int32_t>(0x801C8E84));
    for (auto _ : state) {
        field.mem.write_u8(game_state + 0x35B, 3);
        field.ctx.r4 = zephr::guest_address(0x80300000u);
        handler(field.mem.rdram(), &field.ctx);
        benchmark::DoNotOptimize(field.ctx.r2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_step_effects_busiest_row);

// The part points of a task with all sixteen parts selected, in modes 0 and 1.
void BM_update_task_part_points_16_parts(benchmark::State& state) {
    Field field;
    const uint32_t task = 0x80300000, record = 0x80302000;
    field.mem.write_u32(0x80301000 + 0x2C, record);
    field.mem.write_u32(task + 0x54, 0xFFFF);
    field.mem.write_bytes(task + 0x4C, {4, 32, 8, 0xFE});
    field.mem.write_f64(0x801BF1A0 + 0x23C28, 0.75);
    field.mem.write_f64(0x801BF1A0 + 0x23C30, 0.5);
    for (uint32_t i = 0; i < 16; ++i) field.mem.write_u32(0x801BF1A0 + 0x21990 + 4 * i, (1u << (16 + i)) | i);
    field.mem.write_u32(0x801BF1A0 + 0x21990 + 64, 0);
    for (uint32_t i = 0; i < 3; ++i) field.mem.write_f32(record + 4 + 4 * i, 10.0f * static_cast<float>(i) - 3.0f);
    field.mem.write_u16(record + 0x12, 0x0456);
    const auto mode = static_cast<uint32_t>(state.range(0));
    zephr_func_t* update = zephr::get_function(static_cast<int32_t>(0x801C4A5C));
    for (auto _ : state) {
        field.ctx.r4 = zephr::guest_address(task);
        field.ctx.r5 = mode;
        update(field.mem.rdram(), &field.ctx);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_task_part_points_16_parts)->Arg(0)->Arg(1);

// One actor's sound update per call with a new frame each time (its frame
// pair reset): the sight cast misses, the ground cast hits. Types 48 (the
// step table), 7 (the variant table) and 41 out of a fight with a player
// animation whose rule casts ahead.
void BM_update_actor_sounds(benchmark::State& state) {
    Field field;
    EntryPatch ground;
    EntryPatch sight(velquora::section_11::raycast_nearest_skip_surfaces_2, answer_zero);
    const uint32_t task = 0x80300000, model = 0x80303000, base = 0x801BF1A0;
    field.mem.write_u32(0x80301000 + 0x2C, 0x80302000);
    field.mem.write_u32(task + 0x5C, model);
    field.mem.write_u16(game_state + 0x04, 9);
    field.mem.write_u8(base + 0x22500 + 9, 2);
    for (uint32_t c = 0; c < 8; ++c) field.mem.write_u16(base + 0x22440 + 32 + 2 * c, static_cast<uint16_t>(1646 + c));
    field.mem.write_words(base + 0x22620, {0x1900050, 0x04080C01, 0x1900060, 0x02040602, 0});
    for (uint32_t i = 0; i < 16; ++i) field.mem.write_u16(base + 0x22600 + 2 * i, static_cast<uint16_t>(4000 + i));
    for (uint32_t i = 0; i < 6; ++i) field.mem.write_f64(base + 0x24B90 + 8 * i, 10.0 * (i + 1));
    const auto type = static_cast<uint16_t>(state.range(0));
    field.mem.write_u16(model + 0x0E, type);
    field.mem.write_u8(model + 0x74, 3);
    field.mem.write_u32(model + 0x1C, type == 41 ? 0x168001E : 0x1900050);
    field.mem.write_u16(model + 0x20, type == 41 ? 8 : 4);
    field.mem.write_f32(model + 0x24, 1.0f);
    zephr_func_t* update = zephr::get_function(static_cast<int32_t>(0x801DE7EC));
    for (auto _ : state) {
        field.mem.write_u32(task + 0x6C, 0);
        field.mem.write_u8(velquora::globals::sound_request_count, 0);  // the sound queue never fills
        field.ctx.r4 = zephr::guest_address(task);
        field.ctx.r5 = zephr::guest_address(model);
        update(field.mem.rdram(), &field.ctx);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_actor_sounds)->Arg(48)->Arg(7)->Arg(41);

// Every task-move callback of both families in turn through the function
// lookup, with the services they call answering at once.
void BM_task_move_callbacks(benchmark::State& state) {
    Field field;
    namespace s6 = velquora::section_6;
    namespace s11 = velquora::section_11;
    EntryPatch music(s6::play_music, answer_zero), sound(s6::play_sound, answer_zero);
    EntryPatch set(s11::game_flag_set, answer_zero), clear(s11::game_flag_clear, answer_zero);
    EntryPatch test(s11::game_flag_test, answer_moving), bank(s11::get_bank_entry_address, answer_zero);
    EntryPatch model(s11::set_task_model_address_40, answer_zero), area(s11::get_current_area_id, answer_zero);
    EntryPatch goal(s11::set_camera_goal, answer_zero);
    testbench::register_section_fake({17, 0x801FC720}, answer_zero);  // set_sound_cue
    testbench::register_section_fake({17, 0x801FCBA8}, answer_zero);  // play_music_if_idle
    testbench::register_fake(0x80150314, answer_zero);                // set_door_type
    testbench::register_fake(0x801505AC, answer_zero);                // get_game_state_list_entry
    constexpr uint32_t callbacks[] = {
        0x801D6AD0,0x801D6BC4,0x801D6C98,0x801D6D48,0x801D6D70,0x801D6DC4,0x801D6E18,0x801D6E6C,0x801D6EC0,0x801D6F80,
        0x801D7040,0x801D7078,0x801D70BC,0x801D7108,0x801D714C,0x801D7174,0x801D71E4,0x801D7218,0x801D725C,0x801D7294,
        0x801D72D4,0x801D7308,0x801D7330,0x801D7364,0x801D7398,0x801D73DC,0x801D7420,0x801D7464,0x801D74B0,0x801D74C0,
        0x801D750C,0x801D7558,0x801D758C,0x801D75D0,0x801D7614,0x801D7658,0x801D769C,0x801D770C,0x801D7740,0x801D778C,
        0x801D77D0,0x801D7824,0x801D784C,0x801D78A0,0x801D78F4,0x801D791C,0x801D7960,0x801D79DC,0x801D7A20,0x801D7A64,
        0x801D7A98,0x801D7ADC,0x801D7B20,0x801D7B64,0x801D7BA8,0x801D7BEC,0x801D7C30,0x801D7C64,0x801D7CA8,0x801D7CEC,
        0x801D7D30,0x801D7D7C,0x801D7DB0,0x801D7DE4,0x801D7E28,0x801D7E6C,0x801D7EA0,0x801D7EE4,0x801DA758,0x801DA790,
        0x801DA7C8,0x801DA800,0x801DA858,0x801DA890,0x801DA8C4,0x801DA8F8,0x801DA92C,0x801DA954,0x801DA988,0x801DA9C0,
        0x801DA9E8,0x801DAA10,0x801DAA44,0x801DAA78,0x801DAAA0,0x801DAAC8,0x801DAAF0,0x801DAB18,0x801DAB4C,0x801DAB80,
        0x801DABB4,0x801DABDC};
    const uint32_t task = 0x80300000;
    field.mem.write_u8(task + 0x91, 0x40);
    size_t i = 0;
    for (auto _ : state) {
        field.mem.write_u8(task + 0x92, static_cast<uint8_t>(1 + (i & 1)));
        field.ctx.r4 = zephr::guest_address(task);
        LOOKUP_FUNC(callbacks[i % std::size(callbacks)])(field.mem.rdram(), &field.ctx);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["callbacks"] = static_cast<double>(std::size(callbacks));
}
BENCHMARK(BM_task_move_callbacks);

}  // namespace

BENCHMARK_MAIN();
