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
};

}  // namespace state_test
