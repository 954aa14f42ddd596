// The AI families' oracles: for the entries, the decision starts and the
// move-kind functions, the first module's member and members with unusual
// values, as the modules' descriptions give them, held against the rows the
// members run (velquora/ai_family_rows.h). The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in one of
// these rows fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/ai_family.h"
#include "velquora/ai_family_rows.h"

namespace {

using testbench::row_of_section;
using namespace velquora::ai_family;

// Module 159's entry: reset, then the main handler 0x8038CFF4. Module 171's
// and 189's: reset, halfword +0x98 := 3 and 5, main handler 0x8038CFFC.
// Module 177's: reset, halfword +0x96 := the heading to the opponent, main
// handler 0x8038D000. Module 207's: the owner's model record byte +0x9C := 1
// and a random eighth turn, main handler 0x8038D048. Module 243's: the byte
// after its data block (0x8038DCB0) := 0, main handler 0x8038CFFC. Module
// 261's: reset, byte +0xA0 := 0, main handler 0x8038CFF8.
TEST(FamilyOraclesAi, Entries) {
    const struct {
        uint16_t section;
        EntryShape shape;
        uint32_t main_handler, param;
    } members[] = {
        {159, EntryShape::standard, 0x8038CFF4, 0},       {171, EntryShape::wait_98, 0x8038CFFC, 3},
        {177, EntryShape::heading, 0x8038D000, 0},        {189, EntryShape::wait_98, 0x8038CFFC, 5},
        {207, EntryShape::model_flag_turn, 0x8038D048, 0}, {243, EntryShape::clear_after_block, 0x8038CFFC, 0x8038DCB0},
        {261, EntryShape::clear_a0, 0x8038CFF8, 0},
    };
    for (const auto& m : members) {
        const EntryRow* row = row_of_section(rows::entries, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->shape, m.shape) << m.section;
        EXPECT_EQ(row->main_handler, m.main_handler) << m.section;
        EXPECT_EQ(row->param, m.param) << m.section;
    }
}

// A preset of the decision task's work area: width (1 byte, 2 halfword), offset, value.
struct LiteralPreset {
    uint8_t width;
    uint16_t offset, value;
};
void expect_presets(std::span<const Preset> presets, const std::vector<LiteralPreset>& expected, uint16_t section,
                    const char* which) {
    ASSERT_EQ(presets.size(), expected.size()) << section << ' ' << which;
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].width, expected[i].width) << section << ' ' << which << ' ' << i;
        EXPECT_EQ(presets[i].offset, expected[i].offset) << section << ' ' << which << ' ' << i;
        EXPECT_EQ(presets[i].value, expected[i].value) << section << ' ' << which << ' ' << i;
    }
}

// Module 159's decision start 0x8038D94C: reset, byte +0xA0 := 3, chooser
// 0x8038D830, follow-up 0x8038D9DC. Module 186's 0x8038D9D0: clear, then
// ai_choice_flags (halfword +0x9A) := 0 and byte +0xA0 := 1; chooser
// 0x8038D834, follow-up 0x8038DA54. Module 231's 0x8038D6DC: reset, nothing
// before its chooser 0x8038D5F8, halfword +0x98 := 5 after it, follow-up
// 0x8038D76C. Module 267's 0x8038DC8C: clear, byte +0xA0 := 7 and halfword
// +0x98 := 0; chooser 0x8038DA10, follow-up 0x8038DD10. Module 279's
// 0x8038D97C: reset, byte +0xA0 := 99; chooser 0x8038D800, follow-up
// 0x8038DA0C.
TEST(FamilyOraclesAi, DecisionStarts) {
    const struct {
        uint16_t section;
        uint32_t address;
        StartClear clear;
        std::vector<LiteralPreset> before, after;
        uint32_t chooser, follow_up;
    } members[] = {
        {159, 0x8038D94C, StartClear::reset, {{1, 0xA0, 3}}, {}, 0x8038D830, 0x8038D9DC},
        {186, 0x8038D9D0, StartClear::clear, {{2, 0x9A, 0}, {1, 0xA0, 1}}, {}, 0x8038D834, 0x8038DA54},
        {231, 0x8038D6DC, StartClear::reset, {}, {{2, 0x98, 5}}, 0x8038D5F8, 0x8038D76C},
        {267, 0x8038DC8C, StartClear::clear, {{1, 0xA0, 7}, {2, 0x98, 0}}, {}, 0x8038DA10, 0x8038DD10},
        {279, 0x8038D97C, StartClear::reset, {{1, 0xA0, 99}}, {}, 0x8038D800, 0x8038DA0C},
    };
    for (const auto& m : members) {
        const DecisionStartRow* row = row_of_section(rows::decision_starts, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->address, m.address) << m.section;
        EXPECT_EQ(row->clear, m.clear) << m.section;
        expect_presets({row->before, row->before_count}, m.before, m.section, "before");
        expect_presets({row->after, row->after_count}, m.after, m.section, "after");
        EXPECT_EQ(row->chooser, m.chooser) << m.section;
        EXPECT_EQ(row->follow_up, m.follow_up) << m.section;
    }
}

// Module 159's move-kind function 0x8038DBA4: steps 0 and 1 the default
// action, step 2 move kind 1 with a full gauge, else the default action.
// Module 168's 0x8038D900: step 0 kind 0, step 1 the default action, step 2
// the default action with a full gauge, else kind 0. Module 192's 0x8038D9D8:
// with a full gauge kind 2 beyond the distance 13.0, else kind 0. Module
// 222's 0x8038DA4C: the choice by the opponent's stats. Module 246's
// 0x8038DDD4: kind 0 nearer than 15.0, else the default action. Module 267's
// 0x8038DFDC: a roll of three. Module 279's 0x8038DC3C: kind 2 with a full
// gauge, else kind 0.
TEST(FamilyOraclesAi, MoveKinds) {
    using A = MoveAction;
    const struct {
        uint16_t section;
        uint32_t address;
        MoveShape shape;
        std::vector<MoveAction> actions;
        double far;
    } members[] = {
        {159, 0x8038DBA4, MoveShape::step, {A::default_action, A::default_action, A::kind1, A::default_action}, 0.0},
        {168, 0x8038D900, MoveShape::step, {A::kind0, A::default_action, A::default_action, A::kind0}, 0.0},
        {192, 0x8038D9D8, MoveShape::gauge_far, {}, 13.0},
        {222, 0x8038DA4C, MoveShape::call, {A::opponent_stats}, 0.0},
        {246, 0x8038DDD4, MoveShape::near, {}, 15.0},
        {267, 0x8038DFDC, MoveShape::roll, {}, 0.0},
        {279, 0x8038DC3C, MoveShape::gauge, {A::kind2, A::kind0}, 0.0},
    };
    for (const auto& m : members) {
        const MoveKindRow* row = row_of_section(rows::move_kinds, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->address, m.address) << m.section;
        EXPECT_EQ(row->shape, m.shape) << m.section;
        EXPECT_EQ(std::vector<MoveAction>(row->actions, row->actions + row->action_count), m.actions) << m.section;
        EXPECT_EQ(row->distance, m.far) << m.section;
    }
}

}  // namespace
