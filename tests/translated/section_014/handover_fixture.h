// The player's task handed over to section 14's request-mode machine: the
// character task of the field fixture with its request fields, a frame loop
// that runs the handler word the task holds (and moves the task by its
// velocity, as the task's physics would), and a check that a call keeps the
// callee-saved registers.
#pragma once

#include <bit>
#include <cstdint>

#include "action_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "zephr/sections.h"

namespace field_test {

inline uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class HandoverTest : public FieldTaskTest {
protected:
    // Runs the task's installed handler once, as the task walk does.
    void frame() {
        const uint32_t h = handler();
        zephr_func_t* f = zephr::get_function(static_cast<int32_t>(h));
        ASSERT_NE(f, nullptr);
        ctx.r4 = s->task;
        ctx.r5 = s->object_array;
        f(rdram(), &ctx);
        for (uint32_t axis : {0u, 2u}) {
            const uint32_t at = s->record + 0x04 + 4 * axis;
            mem.write_f32(at, mem.f32(at) + mem.f32(s->task + 0x40 + 4 * axis));
        }
    }
    // Calls through get_function with the callee-saved registers and ra set to
    // marks, and checks they (and sp) come back unchanged.
    testbench::CallResult call_kept(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        gpr* r = zephr::gpr_array(&ctx);
        for (int i = 16; i <= 23; ++i) r[i] = 0x5A5A0000 + i;
        r[30] = 0x5A5A001E;
        const testbench::CallResult result = call(address, args);
        for (int i = 16; i <= 23; ++i) EXPECT_EQ(r[i], static_cast<gpr>(0x5A5A0000 + i)) << "s" << i - 16;
        EXPECT_EQ(r[30], static_cast<gpr>(0x5A5A001E)) << "fp";
        return result;
    }
    void run_kept(uint32_t address) { call_kept(address, {s->task, s->object_array}); }
    void set_state(uint32_t offset, uint16_t v) { mem.write_u16(game_state + offset, v); }
};

}  // namespace field_test
