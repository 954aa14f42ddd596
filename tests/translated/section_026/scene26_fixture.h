// The fixture of scene module 26's tests: the scene-module rig with section 26
// in the slot, recording stand-ins of the further neighbours its states call
// (the budgeted load, the one-shot contact test, the positional and second
// sound entries, the ray, the fight hand-over, the event script) and the
// module's tasks as the scene makes them.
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
#include "velquora/section_026.h"

namespace scene26_test {

using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;

struct Scene26Services {
    PatchedEntryFake budget_load{s11::load_file_budgeted_address, s11::load_file_budgeted};
    PatchedEntryFake contact{s11::test_task_contact_once_address, s11::test_task_contact_once};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake positional{s11::play_sound_at_position_address, s11::play_sound_at_position};
    PatchedEntryFake ray{s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface};
    PatchedEntryFake fight{s11::switch_to_overlay20_handler_address, s11::switch_to_overlay20_handler};
    PatchedEntryFake script{s17::run_event_script_address, s17::run_event_script};
    Scene26Services() {
        budget_load.script_returns({}, 1);
        fight.script_returns({}, 1);
    }
};

// The ids of the sounds a recording stand-in of a sound entry saw.
inline std::vector<uint32_t> ids(const testbench::RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a0);
    return out;
}
// play_sound_at_position's sound id (a3) of each call.
inline std::vector<uint32_t> positional_ids(const testbench::RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a3);
    return out;
}

// A camera request the module makes: every one carries +0x34 = 0.0, +0x38 = 35.0 and two -1 words.
struct ExpectedCamera {
    uint32_t tag, number, owner, mode, kind;
    float eye_time;
    float eye[3];
    float target_time;
    float target[3];
};
inline void expect_camera(const testbench::RecordedCall& call, const ExpectedCamera& e) {
    const auto c = testbench::camera_request(call);
    EXPECT_EQ(c.tag, e.tag);
    EXPECT_EQ(c.number, e.number);
    EXPECT_EQ(c.owner, e.owner);
    EXPECT_EQ(c.mode, e.mode);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.eye_time, e.eye_time);
    EXPECT_EQ(c.target_time, e.target_time);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.eye[i], e.eye[i]) << "eye " << i;
        EXPECT_EQ(c.target[i], e.target[i]) << "target " << i;
    }
    EXPECT_EQ(c.f1, 0.0f);
    EXPECT_EQ(c.f2, 35.0f);
    EXPECT_EQ(c.w1, -1);
    EXPECT_EQ(c.w2, -1);
}
// create_actor_task_default(task, type, mode 2: the task itself, byte, behaviour) as the stand-in saw it.
inline void expect_becomes_actor(const testbench::RecordedCall& c, uint32_t task, uint32_t type, uint32_t byte_74,
                                 uint32_t behaviour) {
    EXPECT_EQ(c.a0, task);
    EXPECT_EQ(c.a1, type);
    EXPECT_EQ(c.a2, 2u);
    EXPECT_EQ(c.a3, byte_74);
    EXPECT_EQ(c.stack[0], behaviour);
}

class Scene26Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(26);
        more = std::make_unique<Scene26Services>();
        write_bank(128, 0x0128, 0x1128, 10);
    }
    void TearDown() override {
        more.reset();
        SceneModuleTest::TearDown();
    }
    // A scene task of the module with `count` scenery objects made as its set-up makes them.
    uint32_t scenery_task(uint32_t state, uint32_t count) {
        const uint32_t t = spawn(state);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_NE(call_u32(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor}), 0u);
        call(s6::collect_task_objects_address, {t});
        return t;
    }
    // Object i of a task (its object list) and its kind record (scenery: word +0x30, actors: +0x2C).
    uint32_t object_of(uint32_t task, uint32_t i) const {
        uint32_t o = mem.u32(task + 0x24);
        for (uint32_t k = 0; k < i; ++k) o = mem.u32(o + 0x10);
        return o;
    }
    uint32_t scenery(uint32_t task, uint32_t i) const { return mem.u32(object_of(task, i) + 0x30); }
    uint32_t actor_kind(uint32_t task) const { return mem.u32(object_of(task, 0) + 0x2C); }
    // The state called once through the function table, as the walk calls it.
    testbench::CallResult step(uint32_t state, uint32_t task) { return call_state(state, task); }
    void place_player(float x, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x0C, z);
    }
    // A spawn record at `at`: u16 +2 type, s16 +6/+8/+0xA position in tenths, u16 +0xC yaw, +0x10 variant, +0x16 flag.
    void spawn_record(uint32_t task, uint32_t at, uint16_t type, int16_t x10, int16_t y10, int16_t z10,
                      uint16_t variant = 0, uint16_t flag = 0) {
        for (uint32_t i = 0; i < 0x18; i += 4) mem.write_u32(at + i, 0);
        mem.write_u16(at + 0x02, type);
        mem.write_u16(at + 0x06, static_cast<uint16_t>(x10));
        mem.write_u16(at + 0x08, static_cast<uint16_t>(y10));
        mem.write_u16(at + 0x0A, static_cast<uint16_t>(z10));
        mem.write_u16(at + 0x10, variant);
        mem.write_u16(at + 0x16, flag);
        mem.write_u32(task + 0x38, at);
    }
    // The parents of the module task's scene tasks (game_state +0x44 and +0x50), idle root tasks.
    void make_scene_parents() {
        parent_44 = spawn(0x80240F00, 50);
        parent_50 = spawn(0x80240F00, 40);
        mem.write_u32(game_state + 0x44, parent_44);
        mem.write_u32(game_state + 0x50, parent_50);
    }
    uint32_t parent_44 = 0, parent_50 = 0;
    // The byte section 17's display flag lives in (found by clearing it after setting it).
    uint32_t overlay17_flag_byte() {
        call(s17::set_overlay17_flag_36644_address);
        testbench::MemorySnapshot before(rdram());
        call(s17::clear_overlay17_flag_36644_address);
        const auto changed = before.unexpected_changes({}, static_cast<uint32_t>(ctx.r29));
        EXPECT_EQ(changed.size(), 1u);
        return changed.empty() ? 0 : changed[0];
    }
    std::unique_ptr<Scene26Services> more;
};

}  // namespace scene26_test
