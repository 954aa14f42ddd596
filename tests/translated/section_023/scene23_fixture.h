// The fixture of scene module 23's tests: the scene-module rig with section 23
// in the slot and section 156 at its link address (the intro camera's shot
// services live there), the module's task descriptors, and recording
// stand-ins for the neighbours the intro and the lights call.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_023.h"
#include "velquora/section_156.h"

namespace scene23_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t gs = testbench::scene_modules::game_state;

// The module's addresses the tests name.
namespace m23 {
inline constexpr uint32_t intro_entry = 0x802408F0;
inline constexpr uint32_t intro_setup = 0x8024092C;
inline constexpr uint32_t intro_play = 0x80240BD4;
inline constexpr uint32_t idle_handler = 0x80240D98;
inline constexpr uint32_t spawn_intro_camera = 0x80240DA4;
inline constexpr uint32_t camera_start = 0x80240F44;
inline constexpr uint32_t camera_run = 0x80240FA0;
inline constexpr uint32_t camera_finish = 0x80240FE4;
inline constexpr uint32_t intro_entries = 0x80248C48;
inline constexpr uint32_t intro_index = 0x80249500;
inline constexpr uint32_t camera_descriptor = 0x80248DA8;
inline constexpr uint32_t set_palette_color = 0x80241010;
inline constexpr uint32_t blend_palette_colors = 0x80241054;
inline constexpr uint32_t spawn_color_cycle = 0x80241304;
inline constexpr uint32_t cycle_start = 0x80241340;
inline constexpr uint32_t cycle_run = 0x80241378;
inline constexpr uint32_t cycle_finish = 0x802415B8;
inline constexpr uint32_t lights_setup_a = 0x802415D8;
inline constexpr uint32_t lights_idle = 0x80241640;
inline constexpr uint32_t lights_setup_b = 0x8024164C;
inline constexpr uint32_t lights_setup_c = 0x802416B4;
inline constexpr uint32_t lights_sweep_setup = 0x8024171C;
inline constexpr uint32_t lights_sweep = 0x8024175C;
inline constexpr uint32_t palette = 0x80248DC0;
inline constexpr uint32_t cycle_records = 0x80248DDC;
inline constexpr uint32_t cycle_descriptor = 0x80248E78;
}  // namespace m23

// Section 156's shot services the intro camera calls (unwritten there).
namespace m156 {
inline constexpr uint32_t try_reaction_shot = 0x80374E88;        // the shot set-up: 0 for a null pointer
inline constexpr uint32_t reset_camera_path_cursor = 0x8037488C;  // loads the shot block
inline constexpr uint32_t step_camera_path = 0x80374994;         // one frame; 1 when the shot ends
}  // namespace m156

class Scene23Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_section(156);
        load_scene(23);
        data.task_descriptor(m23::camera_descriptor, 0x23, 20, m23::camera_start);
        data.task_descriptor(m23::cycle_descriptor, 0x24, 20, m23::cycle_start);
        mem.write_u16(gs + 0x2C, 10);  // game mode 10: section 20 hands its intro to the module
        shot_setup = std::make_unique<testbench::PatchedEntryFake>(m156::try_reaction_shot, velquora::section_156::try_reaction_shot);
        shot_setup->on_call([](uint8_t*, zephr_context* cx) {
            cx->r2 = static_cast<uint32_t>(cx->r5) == 0 ? 0 : 1;  // the contract: 0 for no parameters
        });
        shot_load = std::make_unique<testbench::PatchedEntryFake>(m156::reset_camera_path_cursor, velquora::section_156::reset_camera_path_cursor);
        shot_step = std::make_unique<testbench::PatchedEntryFake>(m156::step_camera_path, velquora::section_156::step_camera_path);
    }
    void TearDown() override {
        shot_step.reset();
        shot_load.reset();
        shot_setup.reset();
        SceneModuleTest::TearDown();
    }

    // Intro entry k: animation id, speed, cue frame, action byte and the shot pointer.
    void intro_entry(uint32_t k, uint32_t id, float speed, uint8_t cue, uint8_t action, uint32_t shot) {
        const uint32_t e = m23::intro_entries + 16 * k;
        data.u32(e, id);
        data.f32(e + 4, speed);
        mem.write_u8(e + 8, cue);
        mem.write_u8(e + 9, action);
        data.u32(e + 0xC, shot);
    }
    uint32_t intro_camera_task() const { return mem.u32(gs + 0x1118); }

    std::unique_ptr<testbench::RecordingFake> shot_setup, shot_load, shot_step;
    testbench::PatchedEntryFake rng{velquora::section_11::rng_next_address, velquora::section_11::rng_next};
    testbench::PatchedEntryFake last_frame{velquora::section_6::get_anim_last_frame_address,
                                           velquora::section_6::get_anim_last_frame};
    testbench::PatchedEntryFake actor_action{velquora::section_11::start_actor_task_action_address,
                                       velquora::section_11::start_actor_task_action};
};

// The pad driver's addresses the tests name, and its task on a side-1 combatant.
namespace pad23 {
inline constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
inline constexpr uint32_t pad_clear = 0x80242E30, spawn_pad_driver = 0x80242E58, pad_decide = 0x80242ED4;
inline constexpr uint32_t pad_dispatch = 0x8024308C, stick_step = 0x80243174, step_confirm = 0x802432F8;
inline constexpr uint32_t step_cycle = 0x8024334C, menu_open = 0x80243454, list_open = 0x802438A4;
inline constexpr uint32_t press_b_finish = 0x80243D8C, press_a_finish = 0x80243DDC, pad_finish = 0x80243E2C;
inline constexpr uint32_t descriptor = 0x80248F20;
inline constexpr uint32_t pad = 0x80561C00;  // the combatant's virtual pad
}  // namespace pad23

// A combatant task on side 1 (game_state+0xDC) with its virtual pad, an action
// task, zeroed combatant records and the pad driver's descriptor.
class PadDriverTest : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        data.task_descriptor(pad23::descriptor, 0x25, 20, pad23::pad_decide, pad23::pad_clear);
        for (uint32_t r : {pad23::record_a, pad23::record_b})
            for (uint32_t i = 0; i < 0x2E0; i += 4) mem.write_u32(r + i, 0);
        combatant = spawn(0);
        mem.write_u32(gs + 0xDC, combatant);
        mem.write_u32(combatant + 0x68, pad23::pad);
        action_task = spawn(0);
    }
    // A pad driver of the combatant with the action task in its word +0x2C.
    uint32_t driver() {
        const uint32_t p = call(pad23::spawn_pad_driver, {combatant}).v0_u32();
        EXPECT_NE(p, 0u);
        mem.write_u32(p + 0x2C, action_task);
        return p;
    }
    uint32_t combatant = 0, action_task = 0;
};

}  // namespace scene23_test
