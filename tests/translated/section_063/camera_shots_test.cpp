// Section 63's camera shots: the clock gates between a fixed shot and a drift
// and the fixed shots, every row through get_function, and the handlers'
// cases of their table spelled out.
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

constexpr uint32_t eye = camera_view + 0x30, target = camera_view + 0x3C;

class CameraShots : public testbench::ActionFamilyHarness {
protected:
    CameraShots() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        mem.write_u32(velquora::globals::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_view);
        for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::set_camera_scalar_address,
                           s285::set_shot_global_float_address})
            world->record(285, a);
    }
    // The camera's eye and target, six fields from eye x.
    void set_camera(const float (&v)[6]) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(eye + 4 * i, v[i]);
    }
    float value(const eo::FloatSource& s) { return s.module_word != 0 ? mem.f32(here(s.module_word)) : s.constant; }
    // A set_camera_eye / set_camera_target call with (x, y, z) in f12, f14, a2.
    static void expect_triple(const testbench::ServiceCall& c, uint32_t address, float x, float y, float z,
                              const char* what) {
        EXPECT_EQ(c.address, address) << what;
        EXPECT_EQ(c.f12, x) << what;
        EXPECT_EQ(c.f14, y) << what;
        EXPECT_EQ(std::bit_cast<float>(c.a2), z) << what;
    }
};

const float camera_before[6] = {-3.0f, 2.5f, 7.25f, -0.0f, 1.5f, -0.0f};

TEST_F(CameraShots, ShotOrDriftGatesDriftBeforeTheirTimeAndShootFromIt) {
    ASSERT_EQ(std::size(rows::clock_shot_drift), 12u);
    for (const eo::ClockShotDriftRow& row : rows::clock_shot_drift) {
        // one microsecond early: the drift, component by component; unchanged fields keep their bits
        set_camera(camera_before);
        world->set_clock_us(row.microseconds - 1);
        HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, {{eye, 24}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        for (uint32_t i = 0; i < 6; ++i) {
            const bool drifts = i < 3 ? row.drifts_eye : row.drifts_target;
            const uint32_t step = i < 3 ? row.eye_steps[i] : row.target_steps[i - 3];
            const uint32_t field = eye + 4 * i;
            if (!drifts || step == eo::drift_unchanged)
                EXPECT_EQ(mem.u32(field), std::bit_cast<uint32_t>(camera_before[i])) << std::hex << row.address << " " << i;
            else
                EXPECT_EQ(mem.f32(field), camera_before[i] + mem.f32(here(step))) << std::hex << row.address << " " << i;
        }
        // at the time exactly: the shot through section 285, and N + 1; the camera record is left to it
        set_camera(camera_before);
        world->set_clock_us(row.microseconds);
        out = run_handler(here(row.address), eo::small_frame_size);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), 3u) << std::hex << row.address;
        EXPECT_EQ(out.calls[0].address, s60::event_clock_reached_us_address);
        expect_triple(out.calls[1], s285::set_camera_eye_address, value(row.eye[0]), value(row.eye[1]), value(row.eye[2]),
                      "eye");
        expect_triple(out.calls[2], s285::set_camera_target_address, value(row.target[0]), value(row.target[1]),
                      value(row.target[2]), "target");
    }
}

TEST_F(CameraShots, AtTwentyThreeAndAHalfSecondsTheFourthShotIsPlaced) {
    world->set_clock_us(23'500'000);
    const HandlerOutcome out = run_handler(here(0x801E7200), eo::small_frame_size);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(out.calls.size(), 3u);
    expect_triple(out.calls[1], s285::set_camera_eye_address, mem.f32(data(0x1A4DC)), 17.0f, -16.0f, "eye");
    expect_triple(out.calls[2], s285::set_camera_target_address, 74.0f, 15.5f, -11.4f, "target");
}

TEST_F(CameraShots, ADriftRunThirtyTimesAddsItsStepThirtyTimes) {
    set_camera(camera_before);
    // steps whose thirty-fold sums are exact
    const uint32_t steps[6] = {0x1A4E0, 0x1A4E4, 0x1A4E8, 0x1A4EC, 0x1A4F0, 0x1A4F4};
    const float step[6] = {0.5f, -0.25f, 0.125f, 1.0f, -2.0f, 0.75f};
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(data(steps[i]), step[i]);
    world->set_clock_us(23'000'000);
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_EQ(run_handler(here(0x801E7200), eo::small_frame_size, {{eye, 24}}).v0, 3);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(eye + 4 * i), camera_before[i] + 30.0f * step[i]) << i;
}

TEST_F(CameraShots, UnchangedComponentsKeepTheirExactBits) {
    // 0x801F1EA0 leaves eye x as it was, 0x801F2C5C target y and z: a -0.0 stays -0.0.
    const float negative_zero[6] = {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f};
    set_camera(negative_zero);
    world->set_clock_us(29'099'998);
    EXPECT_EQ(run_handler(here(0x801F1EA0), eo::small_frame_size, {{eye, 24}}).v0, 8);
    EXPECT_EQ(mem.u32(eye), 0x80000000u);
    EXPECT_EQ(mem.f32(eye + 4), -0.0f + mem.f32(data(0x1B290)));
    EXPECT_EQ(mem.f32(target + 8), -0.0f + mem.f32(data(0x1B2A0)));
    set_camera(negative_zero);
    world->set_clock_us(63'599'998);
    EXPECT_EQ(run_handler(here(0x801F2C5C), eo::small_frame_size, {{eye, 24}}).v0, 14);
    EXPECT_EQ(mem.f32(target), -0.0f + mem.f32(data(0x1B474)));
    EXPECT_EQ(mem.u32(target + 4), 0x80000000u);
    EXPECT_EQ(mem.u32(target + 8), 0x80000000u);
}

TEST_F(CameraShots, EyeOnlyDriftsLeaveTheTargetAlone) {
    set_camera(camera_before);
    world->set_clock_us(33'899'999);
    EXPECT_EQ(run_handler(here(0x801E755C), eo::small_frame_size, {{eye, 12}}).v0, 5);
    EXPECT_EQ(mem.f32(eye + 8), camera_before[2] + mem.f32(data(0x1A580)));
}

TEST_F(CameraShots, FixedShotsRunAsTheirActionLists) {
    ASSERT_EQ(std::size(rows::gated_actions), 3u);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(CameraShots, TheOpeningShotsWriteTheirValuesOnEveryRun) {
    for (int run = 0; run < 2; ++run) {
        HandlerOutcome out = run_handler(here(0x801E1BE0), 32, {}, 0x1C);
        EXPECT_EQ(out.v0, 1);
        ASSERT_EQ(out.calls.size(), 2u);
        expect_triple(out.calls[0], s285::set_camera_eye_address, mem.f32(data(0x1A0D0)), mem.f32(data(0x1A0D4)), 540.0f,
                      "eye");
        expect_triple(out.calls[1], s285::set_camera_target_address, mem.f32(data(0x1A0D8)), 90.5f, -49.8f, "target");
    }
    const HandlerOutcome out = run_handler(here(0x801E283C), 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls[0].address, s285::set_camera_scalar_address);
    EXPECT_EQ(out.calls[0].f12, mem.f32(data(0x1A18C)));
    expect_triple(out.calls[1], s285::set_camera_eye_address, mem.f32(data(0x1A190)), mem.f32(data(0x1A194)), 27.1f, "eye");
    expect_triple(out.calls[2], s285::set_camera_target_address, mem.f32(data(0x1A198)), mem.f32(data(0x1A19C)), -3.6f,
                  "target");
}

TEST_F(CameraShots, TheActorIsPlacedOnlyInTheRunThatReachesItsTime) {
    build_event_records(1, 0);
    const uint32_t record = testbench::event_family::actor_record(0);
    for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, 0xCDCDCDCD);
    world->set_clock_us(115'869'999);
    HandlerOutcome out = run_handler(here(0x801E2CAC), 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(115'870'000);
    out = run_handler(here(0x801E2CAC), 32, {{record + 4, 12}, {record + 0x12, 2}}, 0x1C);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[1].f12, mem.f32(data(0x1A230)));
    expect_triple(out.calls[2], s285::set_camera_eye_address, mem.f32(data(0x1A234)), mem.f32(data(0x1A238)), 22.8f, "eye");
    expect_triple(out.calls[3], s285::set_camera_target_address, mem.f32(data(0x1A23C)), mem.f32(data(0x1A240)), -3.5f,
                  "target");
    EXPECT_EQ(mem.f32(record + 4), 24.0f);
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), 0.0f);
    EXPECT_EQ(mem.u16(record + 0x12), 6144u);
}

}  // namespace
}  // namespace section63
