// The two fighters of a fight for the fight layer's tests: section 20 loaded
// at its link address, the 13-bit angle tables, both combatant tasks
// (game_state+0xDC and +0xEC) with their first objects and kind records, the
// player object at game_state+0xE0 and the opponent's task named through the
// word game_state+0x448 points at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include "testbench/angle_tables.h"
#include "testbench/guest_call.h"
#include "testbench/overlay_sections.h"

namespace fight_test {

inline constexpr uint32_t gs = 0x801BBBF0;
inline constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
inline constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;
inline constexpr uint32_t object_a = 0x80302000, object_b = 0x80302100;
inline constexpr uint32_t kind_a = 0x80303000, kind_b = 0x80303100;
inline constexpr uint32_t opponent_slot = 0x80304000;

class TwoFightersTest : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(20);
        testbench::write_angle_tables(rdram());
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        mem.write_u32(gs + 0xE0, object_a);
        mem.write_u32(gs + 0x448, opponent_slot);
        mem.write_u32(opponent_slot, task_b);
        mem.write_u32(task_a + 0x24, object_a);
        mem.write_u32(task_b + 0x24, object_b);
        mem.write_u32(object_a + 0x2C, kind_a);
        mem.write_u32(object_b + 0x2C, kind_b);
        for (uint32_t i = 0; i < 0x20; i += 4) {
            mem.write_u32(kind_a + i, 0);
            mem.write_u32(kind_b + i, 0);
        }
    }
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    // A call that ends the program, with its stdout on stderr for the death test.
    void call_to_the_end(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        call(address, args);
    }
};

}  // namespace fight_test
