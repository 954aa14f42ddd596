// The fixture of scene module 50's tests: the scene-module rig with section
// 50 in the slot (its BSS from 0x80257150 zeroed), recording stand-ins of the
// neighbours whose answers a test scripts, the event-script entries of
// section 17 as stand-ins, the model banks the module's objects take, and
// placed tasks with spawn records.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_050.h"

namespace scene50_test {

using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s50 = velquora::section_50;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
inline constexpr uint32_t bss_start = 0x80257150;
inline constexpr uint32_t lift_sound_step = 0x80257150;
inline constexpr uint32_t retire_actor = 0x80127014;
inline constexpr uint32_t retire_task = 0x80126EAC;
inline constexpr uint32_t loader_busy = 0x8008D550;  // the file loader's byte: mode requests are refused while set
inline constexpr uint32_t display_bit = 0x40000000;
inline constexpr uint32_t scene_display = 0x8017AF38;
inline constexpr testbench::GuestRange pool_heap{testbench::scene_modules::heap_start,
                                                 testbench::scene_modules::heap_size};
inline constexpr testbench::GuestRange kernel_lists{0x80089000, 0x1000};

inline uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }

inline std::vector<uint32_t> a0s(const RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a0);
    return out;
}
// The model word a bank entry gives in the rig's banks: entry i of bank b is 0x10 + 0x100 * i.
inline constexpr uint32_t entry_word(uint32_t i) { return 0x10 + 0x100 * i; }

struct Scene50Services {
    PatchedEntryFake from_descriptor{s11::create_task_from_descriptor_address, s11::create_task_from_descriptor};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake positional{s11::play_sound_at_position_address, s11::play_sound_at_position};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    // A pointer: a test may end it and let the sound driver's own queue take the changes.
    std::unique_ptr<PatchedEntryFake> sound_param =
        std::make_unique<PatchedEntryFake>(s6::set_playing_sound_param_address, s6::set_playing_sound_param);
    PatchedEntryFake model_slot{s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address};
    PatchedEntryFake approach{s11::player_in_approach_sector_address, s11::player_in_approach_sector};
    PatchedEntryFake move{s11::move_task_toward_point_address, s11::move_task_toward_point};
    PatchedEntryFake resource{s6::resource_address_at_address, s6::resource_address_at};
};
// move_task_toward_point(task, (200, -1200, -741), speed 1.0) as a stand-in saw it: the drifting objects' goal.
inline void expect_drift_goal(const testbench::RecordedCall& m, uint32_t task) {
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
              (std::vector<uint32_t>{task, bits_of(200.0f), bits_of(-1200.0f), bits_of(-741.0f), bits_of(1.0f)}));
}
using testbench::ScriptStandIns;

class Scene50Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(50);
        more = std::make_unique<Scene50Services>();
        if (!real_scripts) scripts = std::make_unique<ScriptStandIns>();
        for (uint32_t b : {3u, 0x500u, 0x501u, 0x502u, 0x507u, 0x508u})
            write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(0x1000 + b), 32);
    }
    void TearDown() override {
        scripts.reset();
        more.reset();
        SceneModuleTest::TearDown();
    }

    void place_player(float x, float y, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x08, y);
        mem.write_f32(player_record + 0x0C, z);
    }
    void player_ready(bool ready = true) { mem.write_u8(player_task + 0x63, ready ? 1 : 0); }
    void camera_eye(float x, float y, float z) {
        mem.write_f32(camera_record + 0x30, x);
        mem.write_f32(camera_record + 0x34, y);
        mem.write_f32(camera_record + 0x38, z);
    }
    void camera_target(float x, float y, float z) {
        mem.write_f32(camera_record + 0x3C, x);
        mem.write_f32(camera_record + 0x40, y);
        mem.write_f32(camera_record + 0x44, z);
    }
    // A zeroed 32-byte spawn record for a task; the caller fills what it needs.
    uint32_t spawn_record(uint32_t task) {
        const uint32_t at = next_record_;
        next_record_ += 0x20;
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(at + i, 0);
        mem.write_u32(task + 0x38, at);
        return at;
    }
    // A placed task in `state` with a spawn record at tenths (x, y, z) and the given type.
    uint32_t placed(uint32_t state, int16_t x = 0, int16_t y = 0, int16_t z = 0, uint16_t type = 0x502) {
        const uint32_t t = spawn(state, 10, type);
        const uint32_t r = spawn_record(t);
        mem.write_u16(r + 0x06, static_cast<uint16_t>(x));
        mem.write_u16(r + 0x08, static_cast<uint16_t>(y));
        mem.write_u16(r + 0x0A, static_cast<uint16_t>(z));
        return t;
    }
    // A task that a slot or word names and whose handler word is 0: the walk skips it.
    uint32_t parked() {
        const uint32_t t = spawn(0x80000000);
        mem.write_u32(t + 0x1C, 0);
        return t;
    }
    // Environment colour bytes +0xF20.. of game_state.
    uint8_t env(uint32_t offset) const { return mem.u8(game_state + 0xF20 + offset); }
    void set_env(uint32_t offset, uint8_t v) { mem.write_u8(game_state + 0xF20 + offset, v); }

    std::unique_ptr<Scene50Services> more;
    std::unique_ptr<ScriptStandIns> scripts;
    bool real_scripts = false;  // set by a fixture's constructor: the real interpreter runs

private:
    uint32_t next_record_ = 0x80570000;
};

}  // namespace scene50_test
