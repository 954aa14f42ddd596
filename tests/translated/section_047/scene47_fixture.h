// The fixture of scene module 47's tests: the scene-module rig with section
// 153 loaded and section 47 in the slot, recording stand-ins over the
// neighbours whose answers a test scripts (the random draws, fades, rumble,
// animation, particles, the section-17 sound and push services, section
// 153's push and effect, the camera move, the mover spawner and the combat
// hand-over), placed tasks with spawn records and the module's data.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_047.h"
#include "velquora/section_153.h"

namespace scene47_test {

using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordedCall;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s47 = velquora::section_47;
namespace s153 = velquora::section_153;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t gs = testbench::scene_modules::game_state;
inline constexpr uint32_t handler_word = velquora::kernel::game_task::state_handler;
inline constexpr uint32_t nearest = 0x80246C60;
inline constexpr uint32_t opponent_word = 0x80246C70;
inline constexpr uint32_t input_block = 0x80089354;
inline constexpr uint32_t records = 0x80580000;  // the tests' spawn records and scene-list records
inline constexpr GuestRange pool_heap{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size};
inline constexpr GuestRange kernel_lists{0x80089000, 0x1000};

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline float as_float(uint32_t w) { return std::bit_cast<float>(w); }

struct Scene47Services {
    PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake rumble{s6::rumble_pak_init_all_address, s6::rumble_pak_init_all};
    PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    PatchedEntryFake particle{s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40};
    PatchedEntryFake level{s17::set_sound_level_by_distance_address, s17::set_sound_level_by_distance};
    PatchedEntryFake pan{s17::set_sound_pan_by_bearing_address, s17::set_sound_pan_by_bearing};
    PatchedEntryFake contact_push{s17::try_start_angled_velocity_address, s17::try_start_angled_velocity};
    PatchedEntryFake band_push{s153::start_angled_velocity_address, s153::start_angled_velocity};
    PatchedEntryFake effect{s153::spawn_effect_task_at_address, s153::spawn_effect_task_at};
    PatchedEntryFake camera_move{s14::camera_move_toward_goal_address, s14::camera_move_toward_goal};
    PatchedEntryFake mover{s11::spawn_task_from_table_83300_address, s11::spawn_task_from_table_83300};
    PatchedEntryFake fight{s11::switch_to_overlay20_handler_address, s11::switch_to_overlay20_handler};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake save_sounds{s11::save_playing_sound_ids_address, s11::save_playing_sound_ids};
    PatchedEntryFake singleton{s17::ensure_overlay17_singleton_task_address, s17::ensure_overlay17_singleton_task};
    PatchedEntryFake model_slot{s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address};
    PatchedEntryFake models{s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry};
    PatchedEntryFake bank_entry{s11::get_bank_entry_address_address, s11::get_bank_entry_address};
};
// The collision model address the bank-entry stand-in gives.
inline constexpr uint32_t collision_model = 0x80123450;

inline std::vector<uint32_t> a0s(const testbench::RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a0);
    return out;
}

class Scene47Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_section(153);
        load_scene(47);
        more = std::make_unique<Scene47Services>();
        more->particle.script_returns({}, 1);
        mem.write_u32(gs + 0x3C, spawn(s47::scene47_barrier_idle_address, 50));  // the default parent
        for (uint32_t a = records; a < records + 0x400; a += 4) mem.write_u32(a, 0);
        more->bank_entry.script_returns({}, static_cast<int32_t>(collision_model));
    }
    void TearDown() override {
        more.reset();
        SceneModuleTest::TearDown();
    }
    // A task in `state` with a spawn record at the given centre (times 10) and mode byte.
    uint32_t placed(uint32_t state, int16_t x10 = 0, int16_t y10 = 0, int16_t z10 = 0, uint8_t mode = 0) {
        const uint32_t t = spawn(state);
        const uint32_t r = records + 0x20 * next_record_++;
        mem.write_u16(r + 0x06, static_cast<uint16_t>(x10));
        mem.write_u16(r + 0x08, static_cast<uint16_t>(y10));
        mem.write_u16(r + 0x0A, static_cast<uint16_t>(z10));
        mem.write_u8(r + 0x10, mode);
        mem.write_u32(t + 0x38, r);
        return t;
    }
    void place_player(float x, float z, float y = 0.0f) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x08, y);
        mem.write_f32(player_record + 0x0C, z);
    }
    void camera_eye(float x, float y, float z) {
        mem.write_f32(camera_record + 0x30, x);
        mem.write_f32(camera_record + 0x34, y);
        mem.write_f32(camera_record + 0x38, z);
    }
    // Runs `state` once through the function table on task t (as the walk calls it).
    void run(uint32_t state, uint32_t t) { call_state(state, t); }
    std::vector<testbench::SeenCameraRequest> camera_requests() const {
        std::vector<testbench::SeenCameraRequest> out;
        for (const auto& c : services->camera.calls()) out.push_back(testbench::camera_request(c));
        return out;
    }
    // The (index, bank, entry) of each set_indexed_object_bank_entry call.
    std::vector<std::vector<uint32_t>> model_calls() const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : more->models.calls()) out.push_back({c.a1, c.a2, c.a3});
        return out;
    }
    std::unique_ptr<Scene47Services> more;

private:
    uint32_t next_record_ = 0;
};

}  // namespace scene47_test
