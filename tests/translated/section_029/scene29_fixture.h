// The fixture of scene module 29's tests: the scene-module rig with section 29
// in the slot and section 153 loaded, and the stand-ins the module's actor
// tests script: the player push, the positional sound, the plain sound, the
// part position and the resource lookup. Actors are rig actors with seven
// parts (part 6 is the intro camera's target), whose contact answers are
// scripted per frame on the two model tests.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_011.h"
#include "velquora/section_029.h"
#include "velquora/section_153.h"

namespace scene29_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t push_value = 0x8024AB44;
inline constexpr uint32_t actor_scale = 0x8024AB40;
inline constexpr uint32_t contact_size = 0x802484F0;
inline constexpr uint32_t contact_params = 0x802484A0;  // twelve 12-byte records
inline constexpr uint32_t actor_records = 0x801BD980;   // 20 records of 224 bytes
inline constexpr uint32_t push_entry = 0x8037BB4C;      // section 153's start_angled_velocity

// The states of the module's actors, by guest address.
namespace actor_states {
inline constexpr uint32_t spawner = 0x80242A90;
inline constexpr uint32_t enter_combat = 0x80243820;
inline constexpr uint32_t choose_approach = 0x802438E4;
inline constexpr uint32_t face_player = 0x80243A4C;
inline constexpr uint32_t ready_attack = 0x80243B88;
inline constexpr uint32_t watch_state = 0x80243C48;
inline constexpr uint32_t strike = 0x80243E38;
inline constexpr uint32_t strike_recover = 0x8024412C;
inline constexpr uint32_t turn_to_lunge = 0x80244248;
inline constexpr uint32_t lunge = 0x80244328;
inline constexpr uint32_t keep_range = 0x80244518;
inline constexpr uint32_t turn_to_player = 0x802445F8;
inline constexpr uint32_t begin_stalk = 0x80244714;
inline constexpr uint32_t stalk = 0x8024476C;
inline constexpr uint32_t wait_contact = 0x802448C8;
inline constexpr uint32_t contact_hold = 0x80244988;
inline constexpr uint32_t turn_away = 0x80244A54;
inline constexpr uint32_t rest_state = 0x80244B3C;
inline constexpr uint32_t take_post = 0x80244C38;
inline constexpr uint32_t guard_post = 0x80244CE0;
inline constexpr uint32_t freeze = 0x80244F98;
inline constexpr uint32_t frozen = 0x80244FDC;
inline constexpr uint32_t wait_distance = 0x80245048;
inline constexpr uint32_t camera_in = 0x80245144;
inline constexpr uint32_t camera_ready = 0x80245244;
inline constexpr uint32_t camera_hold = 0x80245290;
inline constexpr uint32_t intro_wait_contact = 0x8024541C;
inline constexpr uint32_t camera_release = 0x802455D8;
inline constexpr uint32_t pan_to_actor = 0x80245FE4;
inline constexpr uint32_t unload = 0x802468BC;
}  // namespace actor_states

class Scene29Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_section(153);
        load_scene(29);
        push = std::make_unique<testbench::PatchedEntryFake>(push_entry, velquora::section_153::start_angled_velocity);
        push->script_returns({}, 1);
        near_sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::play_sound_at_position_address,
                                                                  velquora::section_11::play_sound_at_position);
        sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::play_sound_alt_address,
                                                             velquora::section_6::play_sound_alt);
        part_position = std::make_unique<testbench::PatchedEntryFake>(
            velquora::section_11::get_part_world_position_address, velquora::section_11::get_part_world_position);
        part_position->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4);
            mem.write_f32(out, part_point[0]);
            mem.write_f32(out + 4, part_point[1]);
            mem.write_f32(out + 8, part_point[2]);
        });
        // Twelve contact parameter records whose words tell them apart.
        for (uint32_t i = 0; i < 12; ++i)
            mem.write_words(contact_params + 12 * i, {0xC0000000 + 0x100 * i, 0xC0000001 + 0x100 * i, 0xC0000002 + 0x100 * i});
    }
    void TearDown() override {
        part_position.reset();
        sound.reset();
        near_sound.reset();
        push.reset();
        SceneModuleTest::TearDown();
    }

    // An actor in `state` with seven parts, its model armed, its first part at (x, y, z) facing `yaw`.
    testbench::SceneActor actor_at(uint32_t state, float x, float y, float z, uint16_t yaw = 0) {
        testbench::SceneActor a = actor(state, 7);
        mem.write_u16(a.model + 0x78, 1);
        mem.write_f32(a.records[0] + 4, x);
        mem.write_f32(a.records[0] + 8, y);
        mem.write_f32(a.records[0] + 0xC, z);
        mem.write_u16(a.records[0] + 0x12, yaw);
        return a;
    }
    void place_player(float x, float y, float z) {
        mem.write_f32(player_record + 4, x);
        mem.write_f32(player_record + 8, y);
        mem.write_f32(player_record + 0xC, z);
    }
    // Per call, in order: the answers of the one-shot contact test's model test
    // (non-zero: met) and of the model collision (non-zero: reports).
    void contacts(std::vector<int32_t> one_shot, std::vector<int32_t> collision, int32_t one_shot_after = 0,
                  int32_t collision_after = 0) {
        services->blend_to_motion_ended.script_returns(std::move(one_shot), one_shot_after);
        services->animate_model_ended.script_returns(std::move(collision), collision_after);
    }
    // The three words of contact record i, as the one-shot test receives them (a2, a3, stack +0x10).
    std::vector<uint32_t> contact_record(uint32_t i) const {
        return {mem.u32(contact_params + 12 * i), mem.u32(contact_params + 12 * i + 4), mem.u32(contact_params + 12 * i + 8)};
    }
    uint32_t push_word() const { return mem.u32(push_value); }
    // The event bits of task word +0x30 (written outside the module) and the end byte of object 6.
    void set_events(const testbench::SceneActor& a, uint32_t bits) { mem.write_u32(a.task + 0x30, bits); }
    void set_end_byte(const testbench::SceneActor& a, uint8_t value) { mem.write_u8(a.records[6] + 0x6A, value); }
    uint32_t armed(const testbench::SceneActor& a) const { return mem.u16(a.model + 0x78); }

    std::unique_ptr<testbench::RecordingFake> push;
    std::unique_ptr<testbench::PatchedEntryFake> near_sound;
    std::unique_ptr<testbench::PatchedEntryFake> sound;
    std::unique_ptr<testbench::PatchedEntryFake> part_position;
    float part_point[3] = {11.5f, -22.25f, 33.75f};
};

inline float f32_of(uint32_t word) { return std::bit_cast<float>(word); }

}  // namespace scene29_test
