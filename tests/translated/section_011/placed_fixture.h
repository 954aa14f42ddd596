// A placed or trigger task as its handlers see it: a bare task with its spawn
// record, one object (first in the task's list and in the object array) and
// the object's 80-byte kind record, and a per-frame call of a handler.
#pragma once

#include "state_fixture.h"

namespace state_test {

inline constexpr uint32_t placed_spawn = 0x80310000, placed_object = 0x80311000, placed_kind = 0x80312000;
inline constexpr uint32_t placed_objects = 0x80314000;

class PlacedTaskTest : public StateTest {
protected:
    uint32_t t = 0;
    void SetUp() override {
        StateTest::SetUp();
        t = task(0);
        mem.write_u32(t + 0x38, placed_spawn);
        mem.write_u32(t + 0x24, placed_object);
        mem.write_u32(placed_objects, placed_object);
        mem.write_u32(placed_object + 0x30, placed_kind);
    }
    void run(uint32_t address) { testbench::call_guest(rdram(), &ctx, address, {t, placed_objects}); }

    // The task's bank as type 12 in the bank table: first resource 0x0456 and
    // entry `entry` = 0x06001230.
    void write_task_bank(uint32_t entry) {
        constexpr uint32_t bank = 0x80315000, ids = 0x80315100, entries = 0x80315200;
        mem.write_u16(t + 0x36, 12);
        mem.write_u32(0x80171CEC + 4 * 12, bank);
        mem.write_u32(bank + 0, ids);
        mem.write_u32(bank + 4, entries);
        mem.write_u16(ids, 0x0456);
        mem.write_u32(entries + 4 * entry, 0x06001230);
    }
    // The scene colour 0x41, 0x42, 0x43, 0x44.
    void write_scene_colour() {
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x41 + i));
    }
};

}  // namespace state_test
