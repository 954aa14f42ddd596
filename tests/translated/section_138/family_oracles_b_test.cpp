// Section 138's family oracles (second group): the ambient pulse routine,
// the camera moves that run the bob step, and the word pair routines that
// set the pulses' start values, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counter_flag_ambient_pulse.h"
#include "velquora/event_overlay/module_word_pair_routine.h"
#include "velquora/event_overlay/scalar_shot_move_step_routine.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::row_at;

// +offset: section 138's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }
testbench::LiteralFloat mf(uint32_t offset) { return testbench::module_float(m(offset)); }

// ev138_pulse_ambient (0x801E3E8C), the family's first member: counter
// +0x570C, direction flag +0x5710, last red, green, blue floats from
// 0x801E72F4.
TEST(FamilyOraclesB138, AmbientPulse) {
    const eo::CounterFlagAmbientPulseRow* row = row_at(rows::counter_flag_ambient_pulse, 0x801E3E8C);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 138);
    EXPECT_EQ(row->counter, m(0x570C));
    EXPECT_EQ(row->flag, m(0x5710));
    EXPECT_EQ(row->colours, 0x801E72F4u);
}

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

// 0x801E3AAC: +0x56FC := 0, +0x5700 := 1 (alpha pulse A's start);
// 0x801E3E74: +0x570C := 0, +0x5710 := 1 (the ambient pulse's start).
TEST(FamilyOraclesB138, PulseStartWords) {
    const struct {
        uint32_t handler;
        std::vector<uint32_t> words;
    } members[] = {{0x801E3AAC, {m(0x56FC), m(0x5700)}}, {0x801E3E74, {m(0x570C), m(0x5710)}}};
    for (const auto& x : members) {
        const eo::ModuleFlagPairRow* row = row_at(rows::module_word_pair_routine, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 138) << std::hex << x.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + 2), x.words) << std::hex << x.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->values, row->values + 2), (std::vector<uint32_t>{0, 1})) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section138
