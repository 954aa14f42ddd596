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

// The view record holds eye x, y, z and then target x, y, z as six adjacent floats. That is why
// eye + 4 * i with i from 3 to 5 lands in the target, why {eye, 24} covers both points, and why
// {eye, 12} stops just before the target.
constexpr uint32_t eye = camera_view + 0x30, target = camera_view + 0x3C;

// Drifts and shots are observed in different ways here. A drift adds to the view record in guest
// memory, so tests read the six floats back; a shot goes through section 285's setters, which are
// recorded, so tests read the arguments of the logged calls.
class CameraShots : public testbench::ActionFamilyHarness {
protected:
    CameraShots() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    // The base set-up has to run first, because the pointers go into the guest memory and the
    // recordings onto the world it prepares.
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        // Two links lead to the view: the holder word gives the camera object, and the object's
        // word at +0x2C gives the record whose eye and target the tests fill and read.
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
    // A row gives each shot coordinate either as a module word or as a constant. A module_word of
    // 0 means the constant applies; otherwise the address goes through here() before the float is
    // read from guest memory.
    float value(const eo::FloatSource& s) { return s.module_word != 0 ? mem.f32(here(s.module_word)) : s.constant; }
    // A set_camera_eye / set_camera_target call with (x, y, z) in f12, f14, a2.
    static void expect_triple(const testbench::ServiceCall& c, uint32_t address, float x, float y, float z,
                              const char* what) {
        EXPECT_EQ(c.address, address) << what;
        EXPECT_EQ(c.f12, x) << what;
        EXPECT_EQ(c.f14, y) << what;
        // The third coordinate travels in an integer register, so a2 holds the float's bit
        // pattern. It has to be reinterpreted: converting the integer to float would give an
        // unrelated number.
        EXPECT_EQ(std::bit_cast<float>(c.a2), z) << what;
    }
};

// The two -0.0 entries, target x and target z, expose a needless addition: -0.0 + 0.0 gives +0.0,
// which compares equal as a float but differs in its bits.
const float camera_before[6] = {-3.0f, 2.5f, 7.25f, -0.0f, 1.5f, -0.0f};

TEST_F(CameraShots, ShotOrDriftGatesDriftBeforeTheirTimeAndShootFromIt) {
    // The count is pinned so that a row added to or lost from the table shows up here, since the
    // loop below would simply run over whatever is left.
    ASSERT_EQ(std::size(rows::clock_shot_drift), 12u);
    for (const eo::ClockShotDriftRow& row : rows::clock_shot_drift) {
        // one microsecond early: the drift, component by component; unchanged fields keep their bits
        set_camera(camera_before);
        // The last microsecond before the row's time; together with the run at exactly
        // row.microseconds it fixes the gate as "reached at or after", with no slack on either
        // side.
        world->set_clock_us(row.microseconds - 1);
        // The handler may write the 24 bytes of eye and target in this run, and N is expected
        // back, so the same handler would be run again on the next frame.
        HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, {{eye, 24}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        // A drift asks the clock and calls none of the recorded setters, which shows that its
        // additions go straight into the view record.
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        for (uint32_t i = 0; i < 6; ++i) {
            // Fields 0 to 2 belong to the eye and 3 to 5 to the target, so field 4 takes
            // target_steps[1], the step of target y.
            const bool drifts = i < 3 ? row.drifts_eye : row.drifts_target;
            const uint32_t step = i < 3 ? row.eye_steps[i] : row.target_steps[i - 3];
            const uint32_t field = eye + 4 * i;
            // A field can stay put for two reasons: the row does not drift that point at all, or
            // it marks this one component as unchanged. Both are compared as raw bits, because a
            // float comparison would accept +0.0 in place of -0.0.
            if (!drifts || step == eo::drift_unchanged)
                EXPECT_EQ(mem.u32(field), std::bit_cast<uint32_t>(camera_before[i])) << std::hex << row.address << " " << i;
            else
                EXPECT_EQ(mem.f32(field), camera_before[i] + mem.f32(here(step))) << std::hex << row.address << " " << i;
        }
        // at the time exactly: the shot through section 285, and N + 1; the camera record is left to it
        set_camera(camera_before);
        world->set_clock_us(row.microseconds);
        // No writable range is passed here: with the setters recorded, the shot run has no reason
        // to touch the view record itself.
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

// One row spelled out with literal values, so the result does not rest on the row table the loop
// test reads. The first call is the clock gate, hence the eye at index 1 and the target at index
// 2.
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
    // The chosen steps replace the image's words before the first run. They are short binary
    // fractions, so repeated addition does not round.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(data(steps[i]), step[i]);
    // Half a second before this handler's gate at 23.5 s. The clock stands still over the thirty
    // runs, so each one drifts and returns 3.
    world->set_clock_us(23'000'000);
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_EQ(run_handler(here(0x801E7200), eo::small_frame_size, {{eye, 24}}).v0, 3);
    // Eye x, for example, starts at -3.0 and gains 30 * 0.5 = 15.0, ending at exactly 12.0. A step
    // applied twice in a run, or a start value reloaded between runs, would miss that.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(eye + 4 * i), camera_before[i] + 30.0f * step[i]) << i;
}

TEST_F(CameraShots, UnchangedComponentsKeepTheirExactBits) {
    // 0x801F1EA0 leaves eye x as it was, 0x801F2C5C target y and z: a -0.0 stays -0.0.
    const float negative_zero[6] = {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f};
    set_camera(negative_zero);
    world->set_clock_us(29'099'998);
    EXPECT_EQ(run_handler(here(0x801F1EA0), eo::small_frame_size, {{eye, 24}}).v0, 8);
    // 0x80000000 is the bit pattern of -0.0. Had the handler added a zero step instead of skipping
    // the field, the word would now be 0.
    EXPECT_EQ(mem.u32(eye), 0x80000000u);
    EXPECT_EQ(mem.f32(eye + 4), -0.0f + mem.f32(data(0x1B290)));
    EXPECT_EQ(mem.f32(target + 8), -0.0f + mem.f32(data(0x1B2A0)));
    // The first handler has moved some of the fields, so all six go back to -0.0 before the second
    // one runs.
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
    // The writable range ends after eye z, so a write to any target component would fall outside
    // what the run is allowed to change.
    EXPECT_EQ(run_handler(here(0x801E755C), eo::small_frame_size, {{eye, 12}}).v0, 5);
    EXPECT_EQ(mem.f32(eye + 8), camera_before[2] + mem.f32(data(0x1A580)));
}

TEST_F(CameraShots, ActionListRowsRunThroughTheHarness) {
    // the fixed shots, the last cut and the two plain light set-ups
    ASSERT_EQ(std::size(rows::gated_actions), 6u);
    // The services named by the rows have to be recorded before the first check, which compares
    // the calls each handler makes with its row.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

// These two handlers make no clock call, so no time is set. Running the first one twice shows that
// it keeps no "already done" state: both runs return 1 and send the same eye and target.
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
    // This handler sets the camera scalar before it places the eye and target, so the two points
    // move up to indices 1 and 2.
    EXPECT_EQ(out.calls[0].address, s285::set_camera_scalar_address);
    EXPECT_EQ(out.calls[0].f12, mem.f32(data(0x1A18C)));
    expect_triple(out.calls[1], s285::set_camera_eye_address, mem.f32(data(0x1A190)), mem.f32(data(0x1A194)), 27.1f, "eye");
    expect_triple(out.calls[2], s285::set_camera_target_address, mem.f32(data(0x1A198)), mem.f32(data(0x1A19C)), -3.6f,
                  "target");
}

TEST_F(CameraShots, TheActorIsPlacedOnlyInTheRunThatReachesItsTime) {
    build_event_records(1, 0);
    const uint32_t record = testbench::event_family::actor_record(0);
    // The filler covers +4 to +0x13, so the zeros expected at +8 and +0xC must have been written
    // by the handler and cannot be left over from an empty record.
    for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, 0xCDCDCDCD);
    world->set_clock_us(115'869'999);
    // One microsecond early the handler gets no writable range, so the actor's record has to stay
    // as filled, and the clock is the single call.
    HandlerOutcome out = run_handler(here(0x801E2CAC), 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(115'870'000);
    // Two ranges are open: the three position floats at +4 and the halfword at +0x12. The halfword
    // at +0x10 between them stays closed although the filler covers it.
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

constexpr uint32_t clock = s60::event_clock_reached_us_address;
constexpr uint32_t set_eye = s285::set_camera_eye_address, set_target = s285::set_camera_target_address;

// The calls listed for a case show how the thresholds are tested. 0x801E6FDC asks for 11.5 s
// first, since one clock call is enough there, while 0x801E8718 starts with its earlier time and
// asks again only once that is reached.
TEST_F(CameraShots, GatesWithSeveralRowsTestTheirThresholdsInOrder) {
    // Neighbouring cases sit one microsecond apart around a threshold. Where both give the same
    // result and calls, as 0x801E6FDC does at 8'499'999 and 8'500'000, this table cannot tell them
    // apart; the drift test below checks the fields themselves.
    const struct {
        uint32_t handler;
        uint64_t us;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E28A4, 50'999'999, 6, {clock, clock}},
        {0x801E28A4, 51'000'000, 6, {clock, clock, set_eye, set_target}},
        {0x801E28A4, 57'299'999, 6, {clock, clock, set_eye, set_target}},
        {0x801E28A4, 57'300'000, 6, {clock, clock}},
        {0x801E28A4, 66'300'000, 7, {clock, clock}},
        {0x801E6FDC, 8'499'999, 1, {clock, clock}},
        {0x801E6FDC, 8'500'000, 1, {clock, clock}},
        {0x801E6FDC, 11'500'000, 2, {clock, set_eye, set_target}},
        {0x801E70C4, 19'499'999, 2, {clock, clock}},
        {0x801E70C4, 19'500'000, 2, {clock, clock}},
        {0x801E70C4, 21'000'000, 3, {clock, set_eye, set_target}},
        {0x801E8718, 84'416'665, 15, {clock}},
        {0x801E8718, 84'416'666, 15, {clock, clock, set_eye, set_target}},
        {0x801E8718, 85'416'666, 16, {clock, clock, set_eye, set_target, set_eye, set_target}},
        {0x801E87E0, 87'916'665, 16, {clock}},
        {0x801E87E0, 87'916'666, 17, {clock, set_eye, set_target}},
        {0x801E8A08, 91'916'665, 18, {clock, set_eye, set_target}},
        {0x801E8A08, 91'916'666, 19, {clock}},
        {0x801E9958, 121'016'665, 30, {clock, set_eye, set_target}},
        {0x801E9958, 121'016'666, 31, {clock}},
        {0x801F3034, 72'533'332, 18, {clock}},
        {0x801F3034, 72'533'333, 18, {clock, clock}},
        {0x801F3034, 74'533'333, 19, {clock, clock, set_eye, set_target}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        // One set of ranges serves all cases: the camera fields for the drifts, and the word at
        // data(0x197B4), which 0x801E87E0 clears in its shot run.
        const HandlerOutcome out =
            run_handler(here(c.handler), eo::small_frame_size, {{eye, 24}, {data(0x197B4), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " at " << c.us;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " at " << c.us;
    }
}

TEST_F(CameraShots, TheFirstShotOfTheOpeningIsWrittenOnEveryRunAndTheSecondFromFiveAndAHalfSeconds) {
    for (const auto& [us, result] : {std::pair<uint64_t, int32_t>{5'499'999, 0}, {5'500'000, 1}}) {
        world->set_clock_us(us);
        const HandlerOutcome out = run_handler(here(0x801E6F20), eo::small_frame_size);
        EXPECT_EQ(out.v0, result) << us;
        // Five calls are made whatever the time: two scalar settings, the first eye and target,
        // and the clock test. Reaching 5.5 s adds the second eye and target after them.
        ASSERT_EQ(out.calls.size(), result == 0 ? 5u : 7u) << us;
        EXPECT_EQ(out.calls[0].address, s285::set_shot_global_float_address);
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ(out.calls[1].address, s285::set_camera_scalar_address);
        EXPECT_EQ(out.calls[1].f12, mem.f32(data(0x1A490)));
        expect_triple(out.calls[2], set_eye, -195.0f, 2.0f, -102.0f, "first eye");
        expect_triple(out.calls[3], set_target, mem.f32(data(0x1A494)), 10.0f, 63.0f, "first target");
        EXPECT_EQ(out.calls[4].address, clock);
        // Calls 5 and 6 exist only when the gate was reached, so the early case must stop here.
        if (result == 0) continue;
        expect_triple(out.calls[5], set_eye, mem.f32(data(0x1A498)), mem.f32(data(0x1A49C)), -36.6f, "second eye");
        expect_triple(out.calls[6], set_target, mem.f32(data(0x1A4A0)), mem.f32(data(0x1A4A4)), -32.5f, "second target");
    }
}

TEST_F(CameraShots, BothShotsOfTheTwinShotAreWrittenInOneRunTheSecondLast) {
    // This time has passed both of the handler's thresholds, 84'416'666 and 85'416'666, so the two
    // clock tests fill calls 0 and 1 and both shots follow.
    world->set_clock_us(85'416'666);
    const HandlerOutcome out = run_handler(here(0x801E8718), eo::small_frame_size);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(out.calls.size(), 6u);
    expect_triple(out.calls[2], set_eye, mem.f32(data(0x1A844)), mem.f32(data(0x1A848)), -10.0f, "first eye");
    expect_triple(out.calls[3], set_target, mem.f32(data(0x1A84C)), mem.f32(data(0x1A850)), -9.2f, "first target");
    expect_triple(out.calls[4], set_eye, mem.f32(data(0x1A854)), mem.f32(data(0x1A858)), -15.7f, "second eye");
    expect_triple(out.calls[5], set_target, mem.f32(data(0x1A85C)), mem.f32(data(0x1A860)), -9.2f, "second target");
}

TEST_F(CameraShots, TheRisingShotRaisesEyeAndTargetHeightByOneStepAndStopsAtSixtySixPointThree) {
    // 0.375 is exact in binary, so four runs add exactly 4 * 0.375 = 1.5 to each height: eye y
    // goes from 2.5 to 4.0 and target y from 1.5 to 3.0.
    mem.write_f32(data(0x1A1A0), 0.375f);
    set_camera(camera_before);
    world->set_clock_us(60'000'000);
    for (int run = 0; run < 4; ++run)
        EXPECT_EQ(run_handler(here(0x801E28A4), eo::small_frame_size, {{eye + 4, 4}, {target + 4, 4}}).v0, 6);
    // The indices left out, 1 and 4, are the two heights. The x and z fields keep their bits,
    // including the -0.0 of target x and z.
    for (uint32_t i : {0u, 2u, 3u, 5u}) EXPECT_EQ(mem.u32(eye + 4 * i), std::bit_cast<uint32_t>(camera_before[i])) << i;
    EXPECT_EQ(mem.f32(eye + 4), camera_before[1] + 1.5f);
    EXPECT_EQ(mem.f32(target + 4), camera_before[4] + 1.5f);
    world->set_clock_us(66'300'000);
    // With no writable range passed, this run may not raise the camera any further; it just moves
    // on to 7.
    EXPECT_EQ(run_handler(here(0x801E28A4), eo::small_frame_size).v0, 7);
    // before 57.3 s, from 51 s: the shot
    world->set_clock_us(51'000'000);
    const HandlerOutcome out = run_handler(here(0x801E28A4), eo::small_frame_size);
    expect_triple(out.calls[2], set_eye, mem.f32(data(0x1A1A4)), mem.f32(data(0x1A1A8)), 90.0f, "eye");
    expect_triple(out.calls[3], set_target, 71.5f, mem.f32(data(0x1A1AC)), 75.4f, "target");
}

// 0x801F3034 appears twice because it has two drifts: one before its threshold at 72'533'333 and
// another between that and 74'533'333, each with its own six steps.
TEST_F(CameraShots, DriftsOfTheMultiRowGatesMoveTheFieldsOfTheirRow) {
    const struct {
        uint32_t handler;
        uint64_t us;
        uint32_t steps[6];  // D+ offsets of the eye x .. target z steps, 0 for a field left alone
    } cases[] = {
        {0x801E6FDC, 9'000'000, {0x1A4B0, 0x1A4B4, 0x1A4B8, 0, 0, 0}},
        {0x801E70C4, 10'000'000, {0x1A4CC, 0x1A4C8, 0x1A4D0, 0x1A4D4, 0x1A4C8, 0x1A4D8}},
        {0x801E87E0, 80'000'000, {0x1A870, 0x1A874, 0x1A878, 0x1A87C, 0x1A880, 0x1A884}},
        {0x801F3034, 73'000'000, {0x1B4D4, 0x1B4D8, 0x1B4DC, 0x1B4E0, 0x1B4E4, 0x1B4E8}},
        {0x801F3034, 70'000'000, {0x1B4EC, 0x1B4F0, 0x1B4F4, 0x1B4F8, 0x1B4FC, 0x1B500}},
    };
    for (const auto& c : cases) {
        // Each field gets a different multiple of 1/16, so a step applied to the wrong field
        // changes the result. The values and their sums with camera_before are exact.
        for (uint32_t i = 0; i < 6; ++i)
            if (c.steps[i] != 0) mem.write_f32(data(c.steps[i]), 0.0625f * static_cast<float>(i + 1));
        set_camera(camera_before);
        world->set_clock_us(c.us);
        run_handler(here(c.handler), eo::small_frame_size, {{eye, 24}});
        for (uint32_t i = 0; i < 6; ++i) {
            // The step is read back from memory because fields may share one. In the 0x801E70C4
            // case 0x1A4C8 serves both heights: it is written as 0.125 for eye y, then as 0.3125
            // for target y, and both fields are expected to move by 0.3125.
            const float expected = c.steps[i] != 0 ? camera_before[i] + mem.f32(data(c.steps[i])) : camera_before[i];
            EXPECT_EQ(mem.u32(eye + 4 * i), std::bit_cast<uint32_t>(expected)) << std::hex << c.handler << " " << i;
        }
    }
}

TEST_F(CameraShots, TheCueStageWordIsClearedOnlyByTheShotRun) {
    const uint32_t stage = data(0x197B4);
    mem.write_u32(stage, 1);
    world->set_clock_us(87'916'665);
    // The stage word is not among the writable ranges of this early run, which has to leave it at
    // 1 while the camera drifts.
    run_handler(here(0x801E87E0), eo::small_frame_size, {{eye, 24}});
    EXPECT_EQ(mem.u32(stage), 1u);
    world->set_clock_us(87'916'666);
    // At the threshold the roles swap: the stage word may be written and the view record may not.
    const HandlerOutcome out = run_handler(here(0x801E87E0), eo::small_frame_size, {{stage, 4}});
    EXPECT_EQ(mem.u32(stage), 0u);
    expect_triple(out.calls[1], set_eye, mem.f32(data(0x1A864)), mem.f32(data(0x1A868)), -9.6f, "eye");
    expect_triple(out.calls[2], set_target, mem.f32(data(0x1A86C)), 11.5f, -8.1f, "target");
}

TEST_F(CameraShots, HeldShotsAndTheLateShotsWriteTheirValues) {
    // Time 0 lies before the thresholds of 0x801E8A08 and 0x801E9958. These two place their shot
    // while the time has not come and stop once it has, the reverse of the other gates in this
    // test.
    world->set_clock_us(0);
    HandlerOutcome out = run_handler(here(0x801E8A08), eo::small_frame_size);
    expect_triple(out.calls[1], set_eye, mem.f32(data(0x1A894)), mem.f32(data(0x1A898)), 2.8f, "eye");
    expect_triple(out.calls[2], set_target, mem.f32(data(0x1A89C)), mem.f32(data(0x1A8A0)), -11.0f, "target");
    out = run_handler(here(0x801E9958), eo::small_frame_size);
    expect_triple(out.calls[1], set_eye, -81.5f, 11.5f, -52.8f, "eye");
    expect_triple(out.calls[2], set_target, -168.0f, mem.f32(data(0x1ABC0)), -32.0f, "target");
    world->set_clock_us(11'500'000);
    out = run_handler(here(0x801E6FDC), eo::small_frame_size);
    expect_triple(out.calls[1], set_eye, 87.0f, mem.f32(data(0x1A4A8)), -8.2f, "eye");
    expect_triple(out.calls[2], set_target, 73.5f, mem.f32(data(0x1A4AC)), -12.4f, "target");
    world->set_clock_us(21'000'000);
    out = run_handler(here(0x801E70C4), eo::small_frame_size);
    expect_triple(out.calls[1], set_eye, mem.f32(data(0x1A4BC)), mem.f32(data(0x1A4C0)), -9.2f, "eye");
    expect_triple(out.calls[2], set_target, -196.0f, mem.f32(data(0x1A4C4)), -1.3f, "target");
    world->set_clock_us(74'533'333);
    out = run_handler(here(0x801F3034), eo::small_frame_size);
    // Two thresholds were tested before this shot, so eye and target are calls 2 and 3; the shots
    // above needed one test and sit at 1 and 2.
    expect_triple(out.calls[2], set_eye, mem.f32(data(0x1B4D0)), 948.0f, 23.5f, "eye");
    expect_triple(out.calls[3], set_target, -15.5f, 0.0f, 15.5f, "target");
}

}  // namespace
}  // namespace section63
