// Section 69's family oracle for the camera shot with its steps: shot A, the
// family's first member (it sets the eye and the target and restarts the
// shot timer as it ends), and the event camera's shot whose end time is a
// module float, as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using F = testbench::LiteralFloat;
using testbench::LiteralAction;
using testbench::module_float;

constexpr uint32_t set_eye = 0x8038BD50, set_target = 0x8038BD88, start_shot_timer = 0x8038BED4;

TEST(FamilyOracles69, ShotAAndTheShotWithAModuleEndTime) {
    const struct {
        uint32_t handler;
        std::vector<F> values;  // start, end, eye from and to, target from and to; no scalar
        std::vector<LiteralAction> steps;
        int32_t own, next;
    } members[] = {
        {0x801F3C80,
         {F{0.0f}, F{4.0f}, F{201.3f}, F{27.1f}, module_float(0x80208A54), module_float(0x80208A58),
          module_float(0x80208A5C), module_float(0x80208A60), module_float(0x80208A64), F{0.0f}, module_float(0x80208A68),
          module_float(0x80208A6C), module_float(0x80208A70), F{0.0f}, F{}, F{}},
         {{Act::call_floats, set_eye, {}, 0.0f, {module_float(0x80208A74), module_float(0x80208A78), F{11.3f}}},
          {Act::call_floats, set_target, {}, 0.0f, {module_float(0x80208A7C), module_float(0x80208A80), F{0.0f}}},
          {Act::call, start_shot_timer}},
         1, 2},
        {0x801F5574,
         {F{0.0f}, module_float(0x80208BA4), F{-11.1f}, F{6.4f}, module_float(0x80208BA8), F{4.0f}, F{6.0f},
          module_float(0x80208BAC), F{5.5f}, module_float(0x80208B9C), module_float(0x80208BA0), F{5.5f},
          module_float(0x80208B9C), module_float(0x80208BA0), F{}, F{}},
         {{Act::call, start_shot_timer}},
         10, 11},
    };
    for (const auto& m : members) {
        const eo::CameraShotStepsRow* row = testbench::row_at(rows::camera_shot_steps, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_FALSE(row->scalar) << std::hex << m.handler;
        testbench::expect_float_sources(row->values, std::size(row->values), m.values, m.handler, "value");
        testbench::expect_actions(row->steps, row->step_count, m.steps, m.handler);
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section69
