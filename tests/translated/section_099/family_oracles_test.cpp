// Section 99's family oracle for the clock gate that places an event object
// (kept apart from the clock gate with a placement by its visible byte): the
// first row and the one at 7.23 s that leaves the object hidden, as their
// handlers' descriptions give them. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in one of
// these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_object_placement.h"
#include "velquora/event_overlay/section_099_rows.h"

namespace section99 {
namespace {

namespace rows = velquora::event_overlay::section_99;
namespace eo = velquora::event_overlay;
using testbench::LiteralFloat;

// Object 2 at 3 s to (49, 158, 49) turned 6144 and shown (5, 6); object 2 at
// 7233333 us to (49, -116, 49), not shown (11, 12); object 3 at 5.5 s to
// (49, -69, 49), not shown (8, 9).
TEST(FamilyOracles99, ClockGatesThatPlaceAnObject) {
    const struct {
        uint32_t handler, clock_us, object;
        float y;
        bool shows;
        int32_t own, next;
    } members[] = {{0x801E393C, 3'000'000, 2, 158.0f, true, 5, 6},
                   {0x801E3C78, 7'233'333, 2, -116.0f, false, 11, 12},
                   {0x801E4048, 5'500'000, 3, -69.0f, false, 8, 9}};
    for (const auto& m : members) {
        const eo::ClockObjectPlacementRow* row = testbench::row_at(rows::clock_object_placement, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 99) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(row->object, m.object) << std::hex << m.handler;
        testbench::expect_float_sources(row->position, 3, {LiteralFloat{49.0f}, LiteralFloat{m.y}, LiteralFloat{49.0f}},
                                        m.handler, "position");
        EXPECT_EQ(row->yaw, 6144u) << std::hex << m.handler;
        EXPECT_EQ(row->shows, m.shows) << std::hex << m.handler;
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section99
