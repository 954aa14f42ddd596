// The counter-flag alpha ramps of the event overlays (a step routine on a
// signed counter word and a rising flag word, writing the alpha byte +0x4B of
// an object array element's record): a counter outside 0..30 gives a negative
// value, which the byte conversion stores as 0xFF, with the counter and flag
// after each step.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "testbench/event_cast.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "zephr/sections.h"

namespace testbench {

struct CounterFlagAlphaRamp {
    uint32_t step, counter, flag, element;
};

// Runs `ramp.step` through get_function once per counter below. The low byte
// of each truncation would be 0xAB, 0xE7, 0xF8 and 0xF8.
inline void check_negative_ramp_values_store_ff(GuestMemory& mem, zephr_context& ctx,
                                                const CounterFlagAlphaRamp& ramp) {
    const struct {
        int32_t counter;
        uint32_t flag;
        int32_t counter_after;
        uint32_t flag_after;
    } cases[] = {
        // 40 / 30 = 1.3333334f; x -255 = -340.0 (nearest float); + 255 = -85.0.
        // 41 reaches 31: the flag turns to rising and the counter restarts.
        {40, 0, 0, 1},
        // -3 / 30 = -0.1f; x 255 = -25.5, truncated -25.
        {-3, 1, -2, 1},
        // 31 / 30 = 1.0333333f; x -255 = -263.5 (nearest float); + 255 = -8.5, truncated -8.
        {31, 0, 0, 1},
        // -1 / 30 = -0.033333335f; x 255 = -8.5 (nearest float), truncated -8.
        {-1, 1, 0, 1},
    };
    const uint32_t alpha = EventCast::record(ramp.element) + 0x4B;
    for (const auto& c : cases) {
        mem.write_u32(ramp.counter, static_cast<uint32_t>(c.counter));
        mem.write_u32(ramp.flag, c.flag);
        mem.write_u8(alpha, 0x3C);
        const MemorySnapshot before(mem.rdram());
        const uint32_t entry_sp = static_cast<uint32_t>(ctx.r29);
        zephr::get_function(static_cast<int32_t>(ramp.step))(mem.rdram(), &ctx);
        const auto where = [&] {
            return ::testing::Message() << std::hex << ramp.step << std::dec << " counter " << c.counter;
        };
        EXPECT_EQ(before.describe_unexpected({{alpha, 1}, {ramp.counter, 4}, {ramp.flag, 4}}, entry_sp, 0), "")
            << where();
        EXPECT_EQ(mem.u8(alpha), 0xFFu) << where();
        EXPECT_EQ(mem.s32(ramp.counter), c.counter_after) << where();
        EXPECT_EQ(mem.u32(ramp.flag), c.flag_after) << where();
    }
}

}  // namespace testbench
