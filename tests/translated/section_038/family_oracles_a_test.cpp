// Section 38's family oracles (group a): for the barrier spawners, room R1's
// first member and its fourth, whose barrier yaw differs from its angles, and
// R3's second, whose yaw differs too, as their handlers' descriptions give
// them. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_038_rows.h"

namespace section38 {
namespace {

namespace rows = velquora::event_overlay::section_38;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

// The module is loaded at 0x802408F0; "m X" is the float at 0x802408F0 + X.
// barrier_init_r1a: flags 296, 280, 276, scene 42; return point (260.0, 0.0,
// 450.0) / 682; closed (202.0, 0.0, 348.0) / 682; trip line (205.0, m
// 0x1C010); walk-up (m 0x1C014, 0.0, 458.0) / 682; R1a's colours; +0x2A0 =
// 500.0; BSS word 0x8025DDB0; cues 0x80245DCC / 0x80246284.
// barrier_init_r1d: 299, 283, 279, 42; (272.0, 0.0, -446.0) / 2730; (201.0,
// 0.0, m 0x1C02C) / 3413; (205.0, m 0x1C030); (280.0, 0.0, -449.0) / 2730;
// R1d's colours; 500.0; 0x8025DDB0; 0x80245DCC / 0x80246284.
// barrier_init_r3b: 297, 295, 293, 46; (55.0, -200.0, -600.0) / 3072;
// (-20.0, -200.0, m 0x1C270) / 4096; (-20.0, -470.0); (60.0, -200.0, -610.0)
// / 3072; R3's colours; 500.0; 0x8025DDD0; 0x80248CAC / 0x8024915C.
// The colours are +0xF20..+0xF2E and +0xF32..+0xF35, s8 fields signed.
TEST(FamilyOraclesA038, BarrierSpawners) {
    const std::vector<int> r1a_colours = {40, 40, 40, 255, 255, 255, -40, 125, 30, 150, 100, 100, 100, 0, 90, 22, 12, 28, 124},
                           r1d_colours = {100, 100, 70, 1, 80, 255, 11, 25, 11, 157, 80, 255, -11, -34, 37, 60, 20, 50, 170},
                           r3_colours = {1, 1, 1, 255, 255, 255, 85, 125, 70, 200, 200, 150, -85, 125, -70, 0, 130, 130, 176};
    const struct {
        uint32_t handler;
        uint16_t return_flag, done_flag, trigger_flag, scene;
        std::vector<F> return_point;
        uint16_t return_angle;
        std::vector<F> closed;
        uint16_t yaw;
        std::vector<F> trip, walkup;
        uint16_t walkup_angle;
        const std::vector<int>& colours;
        float environment;
        uint32_t word, first_cue, idle;
    } members[] = {
        {0x802450B0, 296, 280, 276, 42, {F{260.0f}, F{0.0f}, F{450.0f}}, 682, {F{202.0f}, F{0.0f}, F{348.0f}}, 682,
         {F{205.0f}, module_float(0x8025C900)}, {module_float(0x8025C904), F{0.0f}, F{458.0f}}, 682, r1a_colours, 500.0f,
         0x8025DDB0, 0x80245DCC, 0x80246284},
        {0x80245A80, 299, 283, 279, 42, {F{272.0f}, F{0.0f}, F{-446.0f}}, 2730, {F{201.0f}, F{0.0f}, module_float(0x8025C91C)},
         3413, {F{205.0f}, module_float(0x8025C920)}, {F{280.0f}, F{0.0f}, F{-449.0f}}, 2730, r1d_colours, 500.0f, 0x8025DDB0,
         0x80245DCC, 0x80246284},
        {0x80248964, 297, 295, 293, 46, {F{55.0f}, F{-200.0f}, F{-600.0f}}, 3072,
         {F{-20.0f}, F{-200.0f}, module_float(0x8025CB60)}, 4096, {F{-20.0f}, F{-470.0f}}, {F{60.0f}, F{-200.0f}, F{-610.0f}},
         3072, r3_colours, 500.0f, 0x8025DDD0, 0x80248CAC, 0x8024915C},
    };
    for (const auto& m : members) {
        const eo::BarrierSpawnerRow* row = testbench::row_at(rows::barrier_spawner, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->return_flag, m.return_flag) << std::hex << m.handler;
        EXPECT_EQ(row->done_flag, m.done_flag) << std::hex << m.handler;
        EXPECT_EQ(row->trigger_flag, m.trigger_flag) << std::hex << m.handler;
        EXPECT_EQ(row->scene, m.scene) << std::hex << m.handler;
        testbench::expect_float_sources(row->return_point, 3, m.return_point, m.handler, "return point");
        EXPECT_EQ(row->return_angle, m.return_angle) << std::hex << m.handler;
        testbench::expect_float_sources(row->closed, 3, m.closed, m.handler, "closed");
        EXPECT_EQ(row->yaw, m.yaw) << std::hex << m.handler;
        testbench::expect_float_sources(row->trip, 2, m.trip, m.handler, "trip");
        testbench::expect_float_sources(row->walkup, 3, m.walkup, m.handler, "walk-up");
        EXPECT_EQ(row->walkup_angle, m.walkup_angle) << std::hex << m.handler;
        std::vector<uint8_t> colours;
        for (int c : m.colours) colours.push_back(static_cast<uint8_t>(c));
        EXPECT_EQ(std::vector<uint8_t>(row->colours, row->colours + 19), colours) << std::hex << m.handler;
        EXPECT_EQ(row->environment_2a0, m.environment) << std::hex << m.handler;
        EXPECT_EQ(row->walkup_word, m.word) << std::hex << m.handler;
        EXPECT_EQ(row->first_cue, m.first_cue) << std::hex << m.handler;
        EXPECT_EQ(row->idle, m.idle) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section38
