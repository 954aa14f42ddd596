// The main handlers' test rig: an AI control task under the second combatant
// in fight phase 5 with the own fighter able to act, the fight layer's
// services that the handlers call patched to recording fakes, and the pad,
// record and work-area fields by name.
#pragma once

#include <cstdint>
#include <memory>

#include "ai_family_harness.h"
#include "testbench/angle_tables.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace ai_family_test {

inline constexpr uint32_t pad_a = 0x801BBC8C, pad_b = 0x801BBCAC;
inline constexpr uint32_t can_act = 0x00600000;

// Work area of the control task.
inline constexpr uint32_t ai_step_counter = 0x90, ai_state = 0x91, ai_substate = 0x92, ai_engaged = 0x95;
inline constexpr uint32_t ai_wander_heading = 0x96, ai_timer_98 = 0x98, ai_timer_9a = 0x9A, ai_tick = 0x9C;
inline constexpr uint32_t ai_wander_steps = 0xAC;
// Virtual pad.
inline constexpr uint32_t held = 0x02, pressed = 0x04, stick_x = 0x06, stick_y = 0x08;

class MainHandlerTest : public AiModuleTest {
protected:
    void SetUp() override {
        namespace s20 = velquora::section_20;
        AiModuleTest::SetUp();
        testbench::write_angle_tables(rdram());
        make_ai_tasks(task_b);
        mem.write_u32(record_b + 0x30, can_act);
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u16(gs + 0x232, 0x0800);  // cam_rel 0: stick angles are world headings
        hold94 = patch(s20::ai_hold_counter_94_address, s20::ai_hold_counter_94);
        hold_a8 = patch(s20::ai_hold_counter_a8_address, s20::ai_hold_counter_a8);
        facing = patch(s20::facing_within_side_arc_address, s20::facing_within_side_arc);
        buttons = patch(s20::ai_action_to_buttons_address, s20::ai_action_to_buttons);
        heading = patch(s20::heading_to_opponent_address, s20::heading_to_opponent);
        circle = patch(s20::ai_stick_circle_opponent_address, s20::ai_stick_circle_opponent);
        toward = patch(s20::ai_stick_toward_opponent_address, s20::ai_stick_toward_opponent);
        atan2 = patch(velquora::section_6::atan2_13bit_address, velquora::section_6::atan2_13bit);
        motion = patch(s20::find_in_motion_tables_address, s20::find_in_motion_tables);
        motion->script_returns({}, 255);
        mem.write_u32(task_a + 0x5C, opp_model);  // both tasks: the side decides whose is read
        mem.write_u32(task_b + 0x5C, opp_model);
        raycast = patch(velquora::section_11::raycast_nearest_any_surface_address,
                        velquora::section_11::raycast_nearest_any_surface);
    }
    void TearDown() override {
        hold94.reset();
        hold_a8.reset();
        facing.reset();
        buttons.reset();
        heading.reset();
        circle.reset();
        toward.reset();
        raycast.reset();
        motion.reset();
        atan2.reset();
        AiModuleTest::TearDown();
    }
    static std::unique_ptr<testbench::PatchedEntryFake> patch(uint32_t address, zephr_func_t* written) {
        return std::make_unique<testbench::PatchedEntryFake>(address, written);
    }

    // One frame of the handler at `address` of the loaded module.
    void frame(uint32_t address) { call(address, {control_task, uint32_t{0}}); }

    // The own fighter object (second side) at (100, 5, -50), for the probes.
    static constexpr uint32_t fighter = 0x80320000, kind = 0x80320100;
    void place_own_fighter() {
        mem.write_u32(gs + 0xF0, fighter);
        mem.write_u32(fighter + 0x2C, kind);
        mem.write_f32(kind + 4, 100.0f);
        mem.write_f32(kind + 8, 5.0f);
        mem.write_f32(kind + 0xC, -50.0f);
    }
    void distance(float d) { mem.write_f32(gs + 0xB90, d); }
    void gauge(int16_t g) { mem.write_u16(record_b + 0x06, static_cast<uint16_t>(g)); }
    void work_u8(uint32_t field, uint8_t v) { mem.write_u8(control_task + field, v); }
    void work_s16(uint32_t field, int16_t v) { mem.write_u16(control_task + field, static_cast<uint16_t>(v)); }
    uint8_t u8_of(uint32_t field) const { return mem.u8(control_task + field); }
    int16_t s16_of(uint32_t field) const { return mem.s16(control_task + field); }
    void close_engaged(uint8_t substate, float d = 10.0f) {
        distance(d);
        work_u8(ai_engaged, 1);
        work_u8(ai_substate, substate);
    }
    uint16_t pad_u16(uint32_t field) const { return mem.u16(pad_b + field); }
    int16_t pad_s16(uint32_t field) const { return mem.s16(pad_b + field); }
    void clear_pad() {
        for (uint32_t i = 0; i < 32; i += 2) mem.write_u16(pad_b + i, 0);
    }

    // Sub-state 1 chosen by the own record's counter byte +0x2FC: one frame
    // from step counter 9, the press, the steps in (with `step_arg`), the
    // commits and the sub-state it leaves; a press clears the step counter.
    struct CounterChoice {
        uint8_t count;
        int16_t g;
        uint16_t pressed;
        size_t steps, commits;
        uint8_t substate;
    };
    void expect_counter_choice(uint32_t handler, const CounterChoice& c, uint32_t step_arg) {
        SCOPED_TRACE(int{c.count});
        close_engaged(1);
        clear_pad();
        toward->clear_calls();
        buttons->clear_calls();
        work_u8(ai_step_counter, 9);
        mem.write_u8(record_b + 0x2FC, c.count);
        gauge(c.g);
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), c.pressed);
        ASSERT_EQ(toward->calls().size(), c.steps);
        if (c.steps == 1) {
            EXPECT_EQ(toward->calls()[0].a2, step_arg);
        }
        EXPECT_EQ(buttons->calls().size(), c.commits);
        EXPECT_EQ(u8_of(ai_substate), c.substate);
        EXPECT_EQ(u8_of(ai_step_counter), c.pressed != 0 ? 0 : 9);
    }

    static constexpr uint32_t opp_model = 0x80321000;  // the model record of the opponent's task
    std::unique_ptr<testbench::PatchedEntryFake> hold94, hold_a8, facing, buttons, heading, circle, toward, raycast, motion, atan2;
};

}  // namespace ai_family_test
