// Section 87's family oracles (group c): the actor walks on a keyed frame
// counter, as their handlers' descriptions give them. The family harness
// takes what it expects from the rows; these literals do not, so a wrong
// cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/section_087_rows.h"

namespace section87 {
namespace {

namespace rows = velquora::event_overlay::section_87;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

// The module's link base: its floats are named by their module offsets.
constexpr uint32_t m = 0x801E1BE0;

// 0x801E4AC8, actor 1's walk (the family's first member): frame counter
// (4, 0) over 55 frames, ready test event_actor01_is_ready, X0 m+0x7A3C,
// DX -2.25, Z0 m+0x7A44, DZ m+0x7A40, footsteps while
// event_actor01_motion_is(0x02A80023, 30 or 50) with sound 1637, loudness
// m+0x7A48 and distance 1.0; 21, then 22.
// 0x801E6B88, actor 5's walk (slot 2, no footsteps, a constant DZ): counter
// (4, 2) over 55 frames, event_actor05_is_ready, X0 m+0x7B18, DX m+0x7B14,
// Z0 m+0x7B1C, DZ 3.5; 16, then 17.
TEST(FamilyOraclesC087, ActorWalkFrames) {
    const struct {
        uint32_t handler, slot, ready, key_b, frames;
        std::vector<F> x0_dx_z0_dz;
        uint32_t motion_is, motion, first, second, sound;
        F loudness;
        float distance;
        int32_t own, next;
    } members[] = {
        {0x801E4AC8, 0, 0x801CE284, 0, 55,
         {module_float(m + 0x7A3C), F{-2.25f}, module_float(m + 0x7A44), module_float(m + 0x7A40)}, 0x801CE2D0, 0x02A80023,
         30, 50, 1637, module_float(m + 0x7A48), 1.0f, 21, 22},
        {0x801E6B88, 2, 0x801D0408, 2, 55,
         {module_float(m + 0x7B18), module_float(m + 0x7B14), module_float(m + 0x7B1C), F{3.5f}}, 0, 0, 0, 0, 0, F{}, 1.0f,
         16, 17},
    };
    for (const auto& e : members) {
        const eo::ActorWalkFramesRow* row = testbench::row_at(rows::actor_walk_frames, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 87) << std::hex << e.handler;
        EXPECT_EQ(row->slot, e.slot) << std::hex << e.handler;
        EXPECT_EQ(row->ready, e.ready) << std::hex << e.handler;
        EXPECT_EQ(row->key_b, e.key_b) << std::hex << e.handler;
        EXPECT_EQ(row->frames, e.frames) << std::hex << e.handler;
        const eo::FloatSource walk[4] = {row->x0, row->dx, row->z0, row->dz};
        testbench::expect_float_sources(walk, 4, e.x0_dx_z0_dz, e.handler, "walk");
        EXPECT_EQ(row->footsteps.motion_is, e.motion_is) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.motion, e.motion) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.first, e.first) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.second, e.second) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.sound, e.sound) << std::hex << e.handler;
        if (e.motion_is != 0) {
            testbench::expect_float_source(row->footsteps.loudness, e.loudness, e.handler, "loudness", 0);
            EXPECT_EQ(row->footsteps.distance, e.distance) << std::hex << e.handler;
        }
        EXPECT_EQ(row->own, e.own) << std::hex << e.handler;
        EXPECT_EQ(row->next, e.next) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section87
