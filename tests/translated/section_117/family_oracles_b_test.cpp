// Section 117's family oracles (second group): the object appearances, as their handlers' descriptions give them
// (the first member of each family where it lives here, and members with an
// unusual value). The family harness takes what it expects from the rows;
// these literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/object_appearance.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// +offset: section 117's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

// The first object appearance 0x801E4EE0: once track 0's first machine is
// at 17, object 7 at (+0xC12C, 10.5, +0xC130) turned 6999, no scale,
// start_event_frame_counter(3, 7); 6 / 5. Series B's state 7, 0x801E56CC:
// track 4 at 30, object 8 at (+0xC148, +0xC14C, -78.5) turned 7161, scale
// 1.0, 1.0, counter (3, 8); 8 / 7.
TEST(FamilyOraclesB117, ObjectAppearances) {
    using K = eo::ClockOrTrackCondition::Kind;
    const struct {
        uint32_t handler, track;
        int32_t threshold;
        uint32_t element;
        std::vector<F> position;
        uint32_t yaw;
        bool scales;
        int32_t n;
    } members[] = {
        {0x801E4EE0, 0, 17, 7, {module_float(m(0xC12C)), F{10.5f}, module_float(m(0xC130))}, 6999, false, 5},
        {0x801E56CC, 4, 30, 8, {module_float(m(0xC148)), module_float(m(0xC14C)), F{-78.5f}}, 7161, true, 7},
    };
    for (const auto& x : members) {
        const eo::ObjectAppearanceRow* row = row_at(rows::object_appearance, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 117) << std::hex << x.handler;
        EXPECT_EQ(row->condition.kind, K::track) << std::hex << x.handler;
        EXPECT_EQ(row->condition.track, x.track) << std::hex << x.handler;
        EXPECT_EQ(row->condition.threshold, x.threshold) << std::hex << x.handler;
        EXPECT_EQ(row->element, x.element) << std::hex << x.handler;
        testbench::expect_float_sources(row->position, 3, x.position, x.handler, "position");
        EXPECT_EQ(row->yaw, x.yaw) << std::hex << x.handler;
        EXPECT_EQ(row->scales, x.scales) << std::hex << x.handler;
        if (x.scales) {
            EXPECT_EQ(std::vector<float>(row->scale, row->scale + 2), (std::vector<float>{1.0f, 1.0f})) << std::hex << x.handler;
        }
        EXPECT_EQ(row->key_a, 3u) << std::hex << x.handler;
        EXPECT_EQ(row->key_b, x.element) << std::hex << x.handler;
        EXPECT_EQ(row->n, x.n) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section117
