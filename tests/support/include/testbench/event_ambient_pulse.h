// The grey-red ambient pulse of the event overlays (a counter word, a rising
// flag word and three module floats of the last colour): one step from each
// listed counter and flag, with the colour it sends and stores and the
// counter and flag it leaves. Rising, red = t * 215 + 40 and green = t * -40
// + 40; falling, red = t * -215 + 255 and green = t * 40 (t = c / 30, each
// truncated to a signed word, a negative word taken as -1, then its low
// byte); blue is green; at c + 1 = 31 the flag flips.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_world.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"

namespace testbench {

struct AmbientPulseStep {
    int32_t c;
    uint32_t flag;
    uint32_t red, green;
    int32_t counter_after;
    uint32_t flag_after;
};

inline const std::vector<AmbientPulseStep>& grey_red_ambient_steps() {
    static const std::vector<AmbientPulseStep> steps = {
        {0, 1, 40, 40, 1, 1},  {1, 1, 47, 38, 2, 1},  {15, 1, 147, 20, 16, 1}, {30, 1, 255, 0, 0, 0},
        {0, 0, 255, 0, 1, 0},  {1, 0, 247, 1, 2, 0},  {30, 0, 40, 40, 0, 1},
        // Past the end of the rise: red 269.33 keeps its low byte 13 (269 - 256);
        // green -2.67 truncates to -2, which is taken as -1: byte 255, not 254.
        {32, 1, 13, 255, 0, 0}};
    return steps;
}

// Runs `step` once per listed case; `frame` is the bytes below sp the step
// and its service call may write.
inline void check_grey_red_ambient_pulse(GuestMemory& mem, EventWorld& world, const std::function<void()>& step,
                                         uint32_t sp, uint32_t frame, uint32_t counter, uint32_t flag,
                                         uint32_t colours, uint32_t set_ambient) {
    for (const AmbientPulseStep& c : grey_red_ambient_steps()) {
        mem.write_u32(counter, static_cast<uint32_t>(c.c));
        mem.write_u32(flag, c.flag);
        world.clear_log();
        const MemorySnapshot before(mem.rdram());
        step();
        EXPECT_EQ(before.describe_unexpected({{counter, 4}, {flag, 4}, {colours, 12}, {sp - frame, frame}}, sp, 0), "")
            << c.c << " " << c.flag;
        ASSERT_EQ(world.calls().size(), 1u);
        const ServiceCall& set = world.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{set.address, set.a0, set.a1, set.a2}),
                  (std::vector<uint32_t>{set_ambient, c.red, c.green, c.green}))
            << c.c << " " << c.flag;
        EXPECT_EQ((std::vector<float>{mem.f32(colours), mem.f32(colours + 4), mem.f32(colours + 8)}),
                  (std::vector<float>{static_cast<float>(c.red), static_cast<float>(c.green),
                                      static_cast<float>(c.green)}))
            << c.c << " " << c.flag;
        EXPECT_EQ(mem.s32(counter), c.counter_after) << c.c << " " << c.flag;
        EXPECT_EQ(mem.u32(flag), c.flag_after) << c.c << " " << c.flag;
    }
}

}  // namespace testbench
