// Section 38's family oracles (group c): the barrier cue chains and the
// encounter states, two members of each as their handlers' descriptions
// give them. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_038_rows.h"
#include "velquora/section_038/families.h"

namespace section38 {
namespace {

namespace rows = velquora::event_overlay::section_38;
namespace eo = velquora::event_overlay;

// barrier_wait_trip_r1 0x80245DCC (the family's first member): the camera
// at yaw + 7510, eye y 2.0, target y 15.0, cue-1 tag 0x8025C890 number 551,
// cue-2 tag 0x8025C8C8 number 587, latch 0x802588F0, walk-up word
// 0x8025DDB0, next barrier_close_r1 0x80245F8C.
// barrier_wait_trip_r3 0x80248CAC (R3's own angle, yaw + 7965): eye y and
// target y -185.0, tags 0x8025CAF0 334 and 0x8025CB28 370, latch
// 0x80258C18, walk-up word 0x8025DDD0, next barrier_close_r3 0x80248E64.
TEST(FamilyOraclesC038, BarrierCues) {
    using Step = eo::BarrierCueRow::Step;
    const struct {
        uint32_t handler;
        Step step;
        uint16_t angle;
        float eye_y, target_y;
        uint32_t trip_tag, trip_number, hold_tag, hold_number, latch, word, next;
    } members[] = {
        {0x80245DCC, Step::trip, 7510, 2.0f, 15.0f, 0x8025C890, 551, 0x8025C8C8, 587, 0x802588F0, 0x8025DDB0, 0x80245F8C},
        {0x80248CAC, Step::trip, 7965, -185.0f, -185.0f, 0x8025CAF0, 334, 0x8025CB28, 370, 0x80258C18, 0x8025DDD0,
         0x80248E64},
    };
    for (const auto& e : members) {
        const eo::BarrierCueRow* row = testbench::row_at(rows::barrier_cue, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->step, e.step) << std::hex << e.handler;
        EXPECT_EQ(row->camera_angle, e.angle) << std::hex << e.handler;
        EXPECT_EQ(row->eye_y, e.eye_y) << std::hex << e.handler;
        EXPECT_EQ(row->target_y, e.target_y) << std::hex << e.handler;
        EXPECT_EQ(row->trip_tag, e.trip_tag) << std::hex << e.handler;
        EXPECT_EQ(row->trip_number, e.trip_number) << std::hex << e.handler;
        EXPECT_EQ(row->hold_tag, e.hold_tag) << std::hex << e.handler;
        EXPECT_EQ(row->hold_number, e.hold_number) << std::hex << e.handler;
        EXPECT_EQ(row->latch, e.latch) << std::hex << e.handler;
        EXPECT_EQ(row->walkup_word, e.word) << std::hex << e.handler;
        EXPECT_EQ(row->successor, e.next) << std::hex << e.handler;
    }
}

// encounter_setup of E1 0x8024A610 (the family's first member) and
// encounter_keep_prop_hidden of E2 0x8024F078 (the final handler E1 lacks).
// The row keeps the encounter as its index, E1-E4 as 0-3.
TEST(FamilyOraclesC038, Encounters) {
    using Step = eo::EncounterRow::Step;
    const struct {
        uint32_t handler;
        Step step;
        uint8_t encounter;
    } members[] = {{0x8024A610, Step::setup, 0}, {0x8024F078, Step::keep_prop_hidden, 1}};
    for (const auto& e : members) {
        const eo::EncounterRow* row = testbench::row_at(rows::encounter, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->step, e.step) << std::hex << e.handler;
        EXPECT_EQ(row->encounter, e.encounter) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section38
