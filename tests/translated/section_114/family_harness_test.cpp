// Section 114's family harness: every row of every family table through
// get_function in the cases that tell its results apart, and the camera
// moves through the move contract of the shared module's routine.
#include <gtest/gtest.h>

#include "section114_fixture.h"
#include "velquora/event_overlay/section_114_rows.h"

namespace section114 {
namespace {

namespace rows = velquora::event_overlay::section_114;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::GuestRange;
using testbench::event_family::bits;

// Runs the handlers behind the generated row tables in a simulated event world and compares return
// values, recorded calls and memory with what each row predicts. Most tests loop over one table
// and give each row to a check from the shared fixture; the track gates, the bank set-up and the
// camera moves spell their cases out here. Expectations taken from a row show that handler and row
// agree, so a few tests also pin literal numbers.
class FamilyHarness : public Section114Test {};

// The loops in the other tests pass over whatever rows exist, so a lost row would go unnoticed
// there. These counts make it fail, and they must change together with the tables.
TEST_F(FamilyHarness, TheTablesHoldEveryFamilyMemberOfTheModule) {
    EXPECT_EQ(std::size(rows::constant), 49u);
    EXPECT_EQ(std::size(rows::track_copy_gate), 2u);
    EXPECT_EQ(std::size(rows::track_waits_gate), 61u);
    EXPECT_EQ(std::size(rows::gated_actions), 87u);
    EXPECT_EQ(std::size(rows::scalar_shot_move), 12u);
    EXPECT_EQ(std::size(rows::timer_lerp_gate), 1u);
    EXPECT_EQ(std::size(rows::light_fade_gate), 1u);
    EXPECT_EQ(std::size(rows::light_set_prelude), 1u);
    EXPECT_EQ(std::size(rows::bank_load), 1u);
    EXPECT_EQ(std::size(rows::sub_state_sequence), 14u);
    EXPECT_EQ(std::size(rows::scene_flag_gate), 4u);
    EXPECT_EQ(std::size(rows::timed_message_start), 11u);
    EXPECT_EQ(std::size(rows::message_start_sound), 1u);
    EXPECT_EQ(std::size(rows::timed_message_gate), 12u);
    EXPECT_EQ(std::size(rows::arm_waits), 25u);
    EXPECT_EQ(std::size(rows::waits_gate), 25u);
    EXPECT_EQ(std::size(rows::clear_waits), 25u);
}

TEST_F(FamilyHarness, FixedStateHandlersOpenNoFrameAndReturnTheirState) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackCopyTestsPassOnceTheFirstMachineIsInStateTwoOrLater) {
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        // The test's name promises state two, so a row with another threshold stops the test
        // before its check runs.
        ASSERT_EQ(row.threshold, 2) << std::hex << row.address;
        check_track_copy_gate(row);
    }
}

TEST_F(FamilyHarness, TrackStateGatesNeedTrack7AtTheirThresholdAndTheWaitsReached) {
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) {
        // The cases below script track 7 directly; a row that watched another track would be
        // tested against a state nobody set.
        ASSERT_EQ(row.track, 7u);
        // With a threshold of 10 the states are 9, 10, 10, 10 and 15. State 9 fails although its
        // wait is reached, 10 passes only with a wait that is both armed and reached, and 15 shows
        // that the test is "at least", not "equal".
        const struct {
            int32_t state;
            bool armed, reached, passes;
        } cases[] = {
            {row.threshold - 1, true, true, false}, {row.threshold, false, false, false},
            {row.threshold, true, false, false},    {row.threshold, true, true, true},
            {row.threshold + 5, true, true, true},
        };
        for (const auto& c : cases) {
            world->set_state(7, 0, c.state);
            // The armed wait asks for state 6 on machine 1 of track 2, so the 7 set below
            // satisfies it and the 5 does not. With an empty list the gate is expected to stay
            // shut.
            world->arm(c.armed ? std::vector<testbench::EventWorld::Wait>{{2, 1, 6}} : std::vector<testbench::EventWorld::Wait>{});
            world->set_state(2, 1, c.reached ? 7 : 5);
            const HandlerOutcome out = run_framed(row.address, 24, 0x14);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            std::vector<uint32_t> expected{s60::get_event_track_address};
            // The waits are asked about only once the track has reached its threshold. In the
            // first case they would hold, yet the only call expected is the track lookup.
            if (c.state >= row.threshold) expected.push_back(s60::event_waits_satisfied_address);
            EXPECT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        }
    }
}

TEST_F(FamilyHarness, GatedActionRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(FamilyHarness, CameraMovesPassTheirSixteenFloatsAndWaitForTheMoveToEnd) {
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(FamilyHarness, TheSlideOfObjectOneInterpolatesUntilTheTimerRunsOut) {
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

TEST_F(FamilyHarness, TheLightFadeRunsUntilTheRuntimeReportsItsEnd) {
    for (const eo::LightFadeGateRow& row : rows::light_fade_gate) check_light_fade_gate(row);
}

TEST_F(FamilyHarness, TheBankSetUpLoadsBothObjectBanksAndCountsEach) {
    // Both callees are recorded before the handler runs, so that their order and arguments can be
    // read from the outcome.
    world->record(60, s60::load_bank_resources_address);
    world->record(285, s285::count_bank_record_address);
    const HandlerOutcome out = run_framed(0x801E38A4, 24, 0x14);
    EXPECT_EQ(out.v0, 1);
    // This has to be an ASSERT: the lines below index calls 0 and 2, which a shorter list would
    // not have.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address,
                                     s60::load_bank_resources_address, s285::count_bank_record_address}));
    // Loads and counts alternate, so calls 0 and 2 are the two loads, each with its own bank
    // number and destination address.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{1097, 0x8038DD90}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{166, 0x8038DDA8}));
}

TEST_F(FamilyHarness, TheLightSetPreludeCreatesTheLightSetFromTheRuntimesWords) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    EXPECT_EQ(rows::light_set_prelude[0].address, 0x801E3548u);
    check_light_set_prelude(rows::light_set_prelude[0]);
}

// ---- the camera moves on the shared module's routine ---------------------------------

class CameraMoves : public Section114Test {
protected:
    static constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
    // The routine finds the camera through a chain: the holder points to the object, whose word at
    // 0x2C points to the record. The scalar makes timer values microseconds, so 2,000,000 stands
    // for 2 s.
    void SetUp() override {
        Section114Test::SetUp();
        mem.write_u32(g::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        mem.write_f64(g::shot_scalar_us_per_second, 1'000'000.0);
    }
    std::vector<float> camera() const {
        std::vector<float> v;
        // The order matters, not just the set: two triples, then the single float at 0x1C. The
        // expected vectors are built in the same order, and set_camera fills the same seven
        // offsets.
        for (uint32_t o : {0x30u, 0x34u, 0x38u, 0x3Cu, 0x40u, 0x44u, 0x1Cu}) v.push_back(mem.f32(camera_record + o));
        return v;
    }
    void set_camera(float v) {
        for (uint32_t o : {0x30u, 0x34u, 0x38u, 0x3Cu, 0x40u, 0x44u, 0x1Cu}) mem.write_f32(camera_record + o, v);
    }
};

TEST_F(CameraMoves, EachMoveGoesHalfWayAtHalfItsTimeAndEndsAtItsEndTime) {
    // 0x2C bytes from 0x1C end at 0x48, just past the last float at 0x44, so the range spans all
    // seven fields.
    const GuestRange camera_range{camera_record + 0x1C, 0x2C};
    const GuestRange timers[] = {{testbench::event_world::timer_slots, 32 * 16}, {testbench::event_world::timer_count, 4}};
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) {
        float v[16];
        for (int i = 0; i < 16; ++i) v[i] = value(row.values[i]);
        // The expected fraction is elapsed time divided by v[1], which is right only for a move
        // that starts at zero.
        ASSERT_EQ(v[0], 0.0f) << "every move starts at once";
        const uint64_t end_us = static_cast<uint64_t>(static_cast<double>(v[1]) * 1e6);
        start_timer(0, 8000, end_us / 2);
        // A marker value in all seven fields shows up any that the handler leaves unwritten.
        set_camera(-1.0f);
        EXPECT_EQ(run_framed(row.address, 72, 0x44, {camera_range}).v0, row.own) << std::hex << row.address;
        // The floats are compared exactly, so the fraction is worked out from the truncated
        // microseconds instead of being taken as 0.5. For a 4 s move it is 2,000,000 / 1e6 / 4 =
        // 0.5.
        const float half = static_cast<float>(static_cast<double>(end_us / 2) / 1e6) / v[1];
        std::vector<float> expected;
        // Each triple has its start values before its end values: 2 to 4 and 5 to 7, then 8 to 10
        // and 11 to 13, with 14 and 15 for the single float. From 10 to 20 at half time gives (20
        // - 10) * 0.5 + 10 = 15.
        for (int i = 0; i < 3; ++i) expected.push_back((v[5 + i] - v[2 + i]) * half + v[2 + i]);
        for (int i = 0; i < 3; ++i) expected.push_back((v[11 + i] - v[8 + i]) * half + v[8 + i]);
        expected.push_back((v[15] - v[14]) * half + v[14]);
        EXPECT_EQ(camera(), expected) << std::hex << row.address;

        // Just past the end time the handler must return the next state, leave the camera at its
        // markers and give up timer 8000.
        start_timer(0, 8000, end_us + 8);
        set_camera(-1.0f);
        EXPECT_EQ(run_framed(row.address, 72, 0x44, {std::begin(timers), std::end(timers)}).v0, row.next)
            << std::hex << row.address;
        EXPECT_EQ(camera(), std::vector<float>(7, -1.0f)) << "the move that ends writes nothing";
        EXPECT_EQ(world->timer_slot(0, 8000), 0u);
    }
}

// The start values are literals here, so a wrong start value in the row cannot also shift the
// expectation.
TEST_F(CameraMoves, TheFirstMoveIsPinnedToTheScenesNumbers) {
    start_timer(0, 8000, 1'000'000);  // a quarter of its 4 s
    run_framed(0x801E1C54, 72, 0x44, {{camera_record + 0x1C, 0x2C}});
    EXPECT_EQ(mem.f32(camera_record + 0x30), (float_at(0x8404) - 16.3f) * 0.25f + 16.3f);
    EXPECT_EQ(mem.f32(camera_record + 0x34), (float_at(0x8408) - 2.6f) * 0.25f + 2.6f);
    EXPECT_EQ(mem.f32(camera_record + 0x38), (float_at(0x840C) - 157.0f) * 0.25f + 157.0f);
    // Unlike the three floats above, this one is expected at its module value with no blending.
    EXPECT_EQ(mem.f32(camera_record + 0x1C), float_at(0x8400));
}

}  // namespace
}  // namespace section114
