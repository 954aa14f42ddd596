// Section 69's family oracles: for the camera shot with its steps, shot A,
// the family's first member (it sets the eye and the target and restarts
// the shot timer as it ends), and the event camera's shot whose end time is
// a module float; for the track gates, shot gates, camera set-ups and timed
// messages, the first row of the table and a member with an unusual value;
// as their handlers' descriptions give them. The family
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

// The first track-and-waits gate (track 7 at 19, 6, no action) and the one
// that starts the shot timer as it passes at 39 (7); the first track-copy
// gate (track 3 at 2, 0) and the one on track 4.
TEST(FamilyOracles69, TrackGates) {
    using Action = eo::GateAction::Kind;
    const struct {
        uint32_t handler, track;
        int32_t threshold, n;
        Action action;
        bool waits;
    } members[] = {{0x801E1E7C, 7, 19, 6, Action::none, true},
                   {0x801E1ED0, 7, 39, 7, Action::shot_timer, true},
                   {0x801E3684, 3, 2, 0, Action::none, false},
                   {0x801E3D4C, 4, 2, 0, Action::none, false}};
    for (const auto& m : members) {
        const eo::TrackActionGateRow* row =
            m.waits ? testbench::row_at(rows::track_waits_gate, m.handler) : testbench::row_at(rows::track_copy_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->track, m.track) << std::hex << m.handler;
        EXPECT_EQ(row->threshold, m.threshold) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        EXPECT_EQ(row->action.kind, m.action) << std::hex << m.handler;
    }
}

// The first shot gate (0 to 5.5 s, 5) and the one with constants in both
// target vectors (0 to 3 s, 43); the first camera set-up (eye and target
// from module floats and constants, no shot timer, 4) and the one with a
// negative target z (21).
TEST(FamilyOracles69, ShotGatesAndCameraSetUps) {
    const struct {
        uint32_t handler;
        std::vector<F> times, eye_start, eye_end, target_start, target_end;
        int32_t n;
    } shots[] = {
        {0x801E9954, {F{0.0f}, F{5.5f}}, {F{16.6f}, F{39.9f}, module_float(0x802088AC)},
         {module_float(0x802088B0), module_float(0x802088B4), F{49.5f}},
         {module_float(0x802088A0), module_float(0x802088A4), module_float(0x802088A8)},
         {module_float(0x802088A0), module_float(0x802088A4), module_float(0x802088A8)}, 5},
        {0x801EA710, {F{0.0f}, F{3.0f}}, {F{20.4f}, F{4.7f}, module_float(0x80208950)},
         {module_float(0x80208954), module_float(0x80208958), module_float(0x8020895C)},
         {F{4.5f}, F{10.0f}, module_float(0x8020894C)}, {module_float(0x80208960), F{11.0f}, module_float(0x8020894C)}, 43},
    };
    for (const auto& m : shots) {
        const eo::ShotInterpolationRow* row = testbench::row_at(rows::shot_interpolation, m.handler);
        ASSERT_NE(row, nullptr);
        const eo::FloatSource times[2] = {row->start_time, row->end_time};
        testbench::expect_float_sources(times, 2, m.times, m.handler, "time");
        testbench::expect_float_sources(row->eye_start, 3, m.eye_start, m.handler, "eye start");
        testbench::expect_float_sources(row->eye_end, 3, m.eye_end, m.handler, "eye end");
        testbench::expect_float_sources(row->target_start, 3, m.target_start, m.handler, "target start");
        testbench::expect_float_sources(row->target_end, 3, m.target_end, m.handler, "target end");
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
    const struct {
        uint32_t handler;
        std::vector<F> eye, target;
        int32_t n;
    } setups[] = {
        {0x801E1D08, {module_float(0x8020876C), module_float(0x80208770), F{90.2f}}, {module_float(0x80208774), F{6.5f}, F{57.3f}},
         4},
        {0x801E23E4, {module_float(0x802087E0), module_float(0x802087E4), F{19.9f}}, {module_float(0x802087E8), F{13.5f}, F{-28.6f}},
         21},
    };
    for (const auto& m : setups) {
        const eo::ShotSetupRow* row = testbench::row_at(rows::shot_setup, m.handler);
        ASSERT_NE(row, nullptr);
        testbench::expect_float_sources(row->eye, 3, m.eye, m.handler, "eye");
        testbench::expect_float_sources(row->target, 3, m.target, m.handler, "target");
        EXPECT_FALSE(row->starts_shot_timer) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first timed message start (record 0x802015D0 at once, 47) and the
// next (0x802016FC, 55); the first timed-message gate (47) and the one that
// goes on to 97.
TEST(FamilyOracles69, TimedMessages) {
    const struct {
        uint32_t handler, record;
        int32_t n;
    } starts[] = {{0x801E7A6C, 0x802015D0, 47}, {0x801E7C50, 0x802016FC, 55}};
    for (const auto& m : starts) {
        const eo::TimedMessageStartRow* row = testbench::row_at(rows::timed_message_start, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->delay, 0.0f) << std::hex << m.handler;
        EXPECT_EQ(row->record, m.record) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        EXPECT_FALSE(row->clears_first) << std::hex << m.handler;
    }
    const struct {
        uint32_t handler;
        int32_t n;
    } gates[] = {{0x801E7AA0, 47}, {0x801E8628, 97}};
    for (const auto& m : gates) {
        const eo::PlainRow* row = testbench::row_at(rows::timed_message_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section69
