// Section 93's family oracles (group c): the camera shots that re-aim the
// particle effect as they end, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/camera_shot_effect_record.h"
#include "velquora/event_overlay/section_093_rows.h"

namespace section93 {
namespace {

namespace rows = velquora::event_overlay::section_93;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using F = testbench::LiteralFloat;
using testbench::LiteralAction;
using testbench::module_float;

// The module's link base: its floats are named by their module offsets.
constexpr uint32_t m = 0x801E1BE0;
constexpr uint32_t set_camera_scalar = 0x8038BE98, start_shot_timer = 0x8038BED4, start_camera_move_timer = 0x8038C158;

// 0x801E1E3C, the shot of the plain kind (the family's first member):
// 0.0 to 4.0 s, eye from (205.7, 9.8, [+0x33A0]) to ([+0x33A4], 9.5,
// [+0x33A8]), target from ([+0x33AC], 43.0, 83.5) to ([+0x33B0], [+0x33B4],
// [+0x33B8]); as it ends set_camera_scalar(13.5) and start_shot_timer, then
// the record [+0x3620] with 40.0, 50.0, 50.0, 0.5, [+0x33BC], [+0x33C0];
// 2, then 4.
// 0x801E2A24, a scalar shot whose record word 3 is a module float: 0.0 to
// 5.0 s, eye from (62.0, -0.3, [+0x354C]) to ([+0x3550], [+0x3554],
// [+0x3558]), target from ([+0x355C], [+0x3560], [+0x3564]) to ([+0x3568],
// [+0x356C], [+0x3570]), scalar [+0x3548] to [+0x3548]; the record 30.0,
// 50.0, -130.0, [+0x3574], [+0x3578], [+0x357C], then the restart; 15,
// then 16.
TEST(FamilyOraclesC093, CameraShotEffectRecords) {
    const struct {
        uint32_t handler;
        bool scalar;
        std::vector<F> values;
        std::vector<LiteralAction> before;
        std::vector<F> words;
        std::vector<LiteralAction> after;
        int32_t own, next;
    } members[] = {
        {0x801E1E3C, false,
         {F{0.0f}, F{4.0f}, F{205.7f}, F{9.8f}, module_float(m + 0x33A0), module_float(m + 0x33A4), F{9.5f},
          module_float(m + 0x33A8), module_float(m + 0x33AC), F{43.0f}, F{83.5f}, module_float(m + 0x33B0),
          module_float(m + 0x33B4), module_float(m + 0x33B8), F{}, F{}},
         {{Act::call_floats, set_camera_scalar, {}, 0.0f, {F{13.5f}}}, {Act::call, start_shot_timer}},
         {F{40.0f}, F{50.0f}, F{50.0f}, F{0.5f}, module_float(m + 0x33BC), module_float(m + 0x33C0)},
         {},
         2, 4},
        {0x801E2A24, true,
         {F{0.0f}, F{5.0f}, F{62.0f}, F{-0.3f}, module_float(m + 0x354C), module_float(m + 0x3550),
          module_float(m + 0x3554), module_float(m + 0x3558), module_float(m + 0x355C), module_float(m + 0x3560),
          module_float(m + 0x3564), module_float(m + 0x3568), module_float(m + 0x356C), module_float(m + 0x3570),
          module_float(m + 0x3548), module_float(m + 0x3548)},
         {},
         {F{30.0f}, F{50.0f}, F{-130.0f}, module_float(m + 0x3574), module_float(m + 0x3578), module_float(m + 0x357C)},
         {{Act::call, start_camera_move_timer}},
         15, 16},
    };
    for (const auto& e : members) {
        const eo::CameraShotEffectRecordRow* row = testbench::row_at(rows::camera_shot_effect_record, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 93) << std::hex << e.handler;
        EXPECT_EQ(row->scalar, e.scalar) << std::hex << e.handler;
        testbench::expect_float_sources(row->values, std::size(row->values), e.values, e.handler, "value");
        testbench::expect_actions(row->before, row->before_count, e.before, e.handler);
        EXPECT_EQ(row->record, m + 0x3620) << std::hex << e.handler;
        testbench::expect_float_sources(row->words, std::size(row->words), e.words, e.handler, "record word");
        testbench::expect_actions(row->after, row->after_count, e.after, e.handler);
        EXPECT_EQ(row->own, e.own) << std::hex << e.handler;
        EXPECT_EQ(row->next, e.next) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section93
