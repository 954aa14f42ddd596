// Section 138's family oracles (second group): the camera moves that run
// the bob step, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/scalar_shot_move_step_routine.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;

// +offset: section 138's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }
testbench::LiteralFloat mf(uint32_t offset) { return testbench::module_float(m(offset)); }

// 0x801E1EE0: from 0.0 s to +0x5C4C s; eye from the saved eye (+0x5D70,
// +0x5D74, +0x5D78) to (0.0, +0x5C50, +0x5C54); target from the saved
// target (+0x5D80, +0x5D84, +0x5D88) to (0.0, 13.0, +0x5C58); scalar
// +0x5C48 at both ends; at the end keeps the eye and target at +0x5D70 and
// +0x5D80 and gives 4, else the bob step (0x801E1C28) and 3.
// 0x801E2058: from 0.0 s to 2.0 s; eye from the saved eye to (0.0,
// +0x5C60, +0x5C64); target from the saved target to (0.0, 13.0, 121.5);
// scalar +0x5C5C; 6 at the end (nothing kept), else the bob step and 5.
TEST(FamilyOraclesB138, CameraMovesWithTheBobStep) {
    const struct {
        uint32_t handler;
        std::vector<F> values;
        int32_t own, next;
        uint32_t kept_eye, kept_target;
    } members[] = {
        {0x801E1EE0,
         {F{0.0f}, mf(0x5C4C), mf(0x5D70), mf(0x5D74), mf(0x5D78), F{0.0f}, mf(0x5C50), mf(0x5C54), mf(0x5D80), mf(0x5D84),
          mf(0x5D88), F{0.0f}, F{13.0f}, mf(0x5C58), mf(0x5C48), mf(0x5C48)},
         3, 4, m(0x5D70), m(0x5D80)},
        {0x801E2058,
         {F{0.0f}, F{2.0f}, mf(0x5D70), mf(0x5D74), mf(0x5D78), F{0.0f}, mf(0x5C60), mf(0x5C64), mf(0x5D80), mf(0x5D84),
          mf(0x5D88), F{0.0f}, F{13.0f}, F{121.5f}, mf(0x5C5C), mf(0x5C5C)},
         5, 6, 0, 0},
    };
    for (const auto& x : members) {
        const eo::ScalarShotMoveStepRoutineRow* row = nullptr;
        for (const auto& r : rows::scalar_shot_move_step_routine)
            if (r.move.address == x.handler) row = &r;
        ASSERT_NE(row, nullptr) << std::hex << x.handler;
        EXPECT_EQ(row->move.section, 138) << std::hex << x.handler;
        testbench::expect_float_sources(row->move.values, 16, x.values, x.handler, "value");
        EXPECT_EQ(row->move.own, x.own) << std::hex << x.handler;
        EXPECT_EQ(row->move.next, x.next) << std::hex << x.handler;
        EXPECT_EQ(row->routine, 0x801E1C28u) << std::hex << x.handler;
        EXPECT_EQ(row->kept_eye, x.kept_eye) << std::hex << x.handler;
        EXPECT_EQ(row->kept_target, x.kept_target) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section138
