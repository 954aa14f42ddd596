// Section 120's family oracles (second group): the two-phase motions, as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_120_rows.h"
#include "velquora/event_overlay/two_phase_motion.h"

namespace section120 {
namespace {

namespace rows = velquora::event_overlay::section_120;
namespace eo = velquora::event_overlay;
using Call = eo::ActorCall::Kind;
using testbench::LiteralMotion;
using testbench::row_at;

// +offset: section 120's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

constexpr uint32_t actor02_is_ready = 0x801CEDE4, actor02_busy = 0x801CEDD4, actor02_set_target = 0x801CED5C,
                   actor12_is_ready = 0x801D2C10, actor12_busy = 0x801D2C00;

// The first two-phase motion 0x801E3AFC (phase word +0x663C): phase 0 when
// event_actor02_is_ready(), timed 0x02A80034 (1; 0, 0; 3.0); phase 1 when
// event_actor02_busy() gives 0, post 0x02A80034 (1; 0, 256; 10.0), then
// event_actor02_set_target(0); 9 / 8. The one that clears the target
// before its timed motion, 0x801E58A8 (word +0x68D8): 0x02A80045, 3.0 then
// 10.0; 9 / 8. Actor 12's 0x801E5F20 (word +0x6920): slot 2, 0x0320003A,
// 30.0 then 7.0, no extra action; 14 / 13.
TEST(FamilyOraclesB120, TwoPhaseMotions) {
    const struct {
        uint32_t handler, word, ready, busy;
        uint32_t before;  // event_actor02_set_target(0) before the timed motion (0: none)
        LiteralMotion timed, motion;
        uint32_t after;  // event_actor02_set_target(0) after the motion (0: none)
        int32_t n;
    } members[] = {
        {0x801E3AFC, m(0x663C), actor02_is_ready, actor02_busy, 0, {Call::timed_motion, 1, 0x02A80034, 0, 0, 3.0f},
         {Call::motion, 1, 0x02A80034, 0, 256, 10.0f}, actor02_set_target, 8},
        {0x801E58A8, m(0x68D8), actor02_is_ready, actor02_busy, actor02_set_target,
         {Call::timed_motion, 1, 0x02A80045, 0, 0, 3.0f}, {Call::motion, 1, 0x02A80045, 0, 256, 10.0f}, 0, 8},
        {0x801E5F20, m(0x6920), actor12_is_ready, actor12_busy, 0, {Call::timed_motion, 2, 0x0320003A, 0, 0, 30.0f},
         {Call::motion, 2, 0x0320003A, 0, 256, 7.0f}, 0, 13},
    };
    for (const auto& x : members) {
        const eo::TwoPhaseMotionRow* row = row_at(rows::two_phase_motion, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 120) << std::hex << x.handler;
        EXPECT_EQ(row->word, x.word) << std::hex << x.handler;
        EXPECT_EQ(row->ready_test, x.ready) << std::hex << x.handler;
        EXPECT_EQ(row->busy_test, x.busy) << std::hex << x.handler;
        for (const auto& [call, operation] : {std::pair{row->before, x.before}, std::pair{row->after, x.after}}) {
            EXPECT_EQ(call.kind, operation ? Call::value : Call::none) << std::hex << x.handler;
            if (operation) {
                EXPECT_EQ(call.operation, operation) << std::hex << x.handler;
                EXPECT_EQ(call.value, 0u) << std::hex << x.handler;
            }
        }
        testbench::expect_motion(row->timed, x.timed, x.handler);
        testbench::expect_motion(row->motion, x.motion, x.handler);
        EXPECT_EQ(row->n, x.n) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section120
