// Section 132's family oracles (group c): the frame-counter walks with footsteps, as their handlers'
// descriptions give them. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in one of these rows fails
// here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/frame_counter_walk_footsteps.h"
#include "velquora/event_overlay/section_132_rows.h"

namespace section132 {
namespace {

namespace rows = velquora::event_overlay::section_132;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

// The module's load address: its words and floats are named by their offsets.
constexpr uint32_t m = 0x801E1BE0;

// func_801E42EC_7BE86C (the family's first member): counter (4, 0) over 15
// frames; K1.x := +0x5B20 * t + -2.5, then K1.z := +0x5B28 + +0x5B24 * t;
// footsteps of actor 01 (0x01B8001B at 24, else 60) at K1, sound 1661,
// volume +0x5B2C, distance 1.0; 15 once reached, else 14.
// func_801E510C_7BF68C (actor 2, counter (4, 1), constants only):
// 135 frames; K2.z := t * 83.5 + 105.5; footsteps of actor 02 at K2, volume
// +0x5B4C; 22, else 21.
TEST(FamilyOraclesC132, FrameCounterWalks) {
    const struct {
        uint32_t handler, key_b, frames;
        std::vector<eo::WalkStore> stores;
        uint32_t body, motion_is;
        F loudness;
        int32_t own, next;
    } members[] = {
        {0x801E42EC, 0, 15,
         {{1, 0x4, {0.0f, m + 0x5B20}, {-2.5f, 0}}, {1, 0xC, {0.0f, m + 0x5B24}, {0.0f, m + 0x5B28}}}, 1, 0x801CE2D0,
         module_float(m + 0x5B2C), 14, 15},
        {0x801E510C, 1, 135, {{2, 0xC, {83.5f, 0}, {105.5f, 0}}}, 2, 0x801CEE30, module_float(m + 0x5B4C), 21, 22},
    };
    for (const auto& e : members) {
        const eo::FrameCounterWalkFootstepsRow* row = testbench::row_at(rows::frame_counter_walk_footsteps, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 132) << std::hex << e.handler;
        EXPECT_EQ(row->key_a, 4u) << std::hex << e.handler;
        EXPECT_EQ(row->key_b, e.key_b) << std::hex << e.handler;
        EXPECT_EQ(row->frames, e.frames) << std::hex << e.handler;
        ASSERT_EQ(row->store_count, e.stores.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.stores.size(); ++i) {
            EXPECT_EQ(row->stores[i].body, e.stores[i].body) << std::hex << e.handler << " store " << i;
            EXPECT_EQ(row->stores[i].offset, e.stores[i].offset) << std::hex << e.handler << " store " << i;
            const eo::FloatSource got[2] = {row->stores[i].scale, row->stores[i].base};
            testbench::expect_float_sources(got, 2,
                                            {F{e.stores[i].scale.constant, e.stores[i].scale.module_word},
                                             F{e.stores[i].base.constant, e.stores[i].base.module_word}},
                                            e.handler, "store");
        }
        EXPECT_EQ(row->footstep_body, e.body) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.motion_is, e.motion_is) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.motion, 0x01B8001Bu) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.first, 24u) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.second, 60u) << std::hex << e.handler;
        EXPECT_EQ(row->footsteps.sound, 1661u) << std::hex << e.handler;
        testbench::expect_float_source(row->footsteps.loudness, e.loudness, e.handler, "loudness", 0);
        EXPECT_EQ(row->footsteps.distance, 1.0f) << std::hex << e.handler;
        EXPECT_EQ(row->own, e.own) << std::hex << e.handler;
        EXPECT_EQ(row->next, e.next) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section132
