// Actor 11's machine of the four-actor cast (the variant with the yaw step,
// the walk and the half turn) played to its end through the runtime's own
// track step (the machine alone on track 6): the
// cast set-up step binds the slots on the runtime's own services, a stand-in
// actor takes the posted motions from its real mailboxes (ready two frames
// after each, its timed motion ending three frames after it took it, its
// motion record counting frames), track 7's first machine climbs one state
// every three frames with the armed waits satisfied, and the frames are
// 33,334 us so the 2.0 s walk makes 60 calls.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "cast_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section66::cast {
namespace {

using testbench::EventCast;
using Taken = StandInActor::Taken;

// The machine's handler table is the test's choice: no handler returns 4,
// so the actor step 0x801F0978 stands at state 3 after the constant
// 0x801F0958 (which gives 3), and the other constant 0x801F0968 at the
// state 4 that nothing reaches. The rest is in address order.
const std::vector<uint32_t> actor11_machine = {
    0x801F0830, 0x801F0874, 0x801F0958, 0x801F0978, 0x801F0968, 0x801F09C8, 0x801F0A08, 0x801F0A5C, 0x801F0AB0,
    0x801F0AEC, 0x801F0DB4, 0x801F0E08, 0x801F0E5C, 0x801F0E74, 0x801F0FDC, 0x801F1030, 0x801F1048, 0x801F10E8,
    0x801F113C, 0x801F118C, 0x801F11CC, 0x801F1220, 0x801F1270, 0x801F12B0, 0x801F1304, 0x801F1358, 0x801F1370,
    0x801F1508, 0x801F155C, 0x801F15B0, 0x801F1600, 0x801F1640, 0x801F1694, 0x801F16A4};
constexpr int32_t end_state = 33;
constexpr int32_t walk_state = 9, turn_state = 26;

class Actor11WalkScenario : public CastRuntime {
protected:
    void SetUp() override {
        CastRuntime::SetUp();
        world->record(285, velquora::section_285::play_positional_sound_address);
        ASSERT_EQ(call(0x801F0160, {0xBEEF, 0}).v0_s32(), 1);
        cast.build_chain(6);
        mem.write_f32(0x801F5A40, 4.0f);   // the walk's end z
        mem.write_f32(0x801F5A44, 0.75f);  // the footstep's base volume
        world->set_state(4, 0, 2);
        world->arm({{5, 0, 0}});
        world->set_state(5, 0, 0);
    }
    EventCast cast{mem};
};

TEST_F(Actor11WalkScenario, ThePlacementWalkStepSeriesAndTurnComeInOrderWithTheFootstepsAtTheirFrames) {
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000, 7, 33'334);
    ASSERT_EQ(stepper.add(6, actor11_machine), 0u);
    StandInActor actor(mem, actor11, 2, 3);
    const uint32_t record = EventCast::kind(3);
    std::vector<int32_t> states{0};
    std::vector<uint32_t> footstep_counts;
    int turn_frames = 0, walk_frames = 0;
    int frame = 0;
    for (; frame < 3000 && world->state(6, 0) != end_state; ++frame) {
        world->set_state(7, 0, frame / 3);
        world->clear_log();
        const int32_t before = world->state(6, 0);
        ASSERT_TRUE(stepper.frame()) << "state " << before;
        turn_frames += before == turn_state;
        walk_frames += before == walk_state;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address != velquora::section_285::play_positional_sound_address) continue;
            EXPECT_EQ(c.a3, 1657u);
            EXPECT_EQ(c.f12, mem.f32(record + 4)) << "the footstep at the position after the step";
            EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(mem.f32(record + 0xC)));
            footstep_counts.push_back(actor.count());
        }
        if (world->state(6, 0) != states.back()) states.push_back(world->state(6, 0));
        actor.frame();
    }
    ASSERT_EQ(world->state(6, 0), end_state) << "after " << frame << " frames";
    std::vector<int32_t> expected_states;
    for (int32_t s = 0; s <= end_state; ++s)
        if (s != 4) expected_states.push_back(s);
    EXPECT_EQ(states, expected_states);
    EXPECT_EQ(actor.taken(), (std::vector<Taken>{{0x03200000, 0, 0x1001, 1.0f, false},    // placed
                                                 {0x03200005, 0, 0x1000, 2.0f, false},    // the first step
                                                 {0x01680003, 0, 0x1100, 1.0f, false},    // the walk
                                                 {0x03200000, 0, 0, 15.0f, true},         // its closing motion
                                                 {0x0320000A, 0, 0x1000, 5.0f, false},    // the step series
                                                 {0x0320000B, 0, 0x1000, 6.0f, false},
                                                 {0x0320000B, 0, 0x1000, 6.0f, false},
                                                 {0x0320000C, 0, 0x1000, 5.0f, false},
                                                 {0x03200006, 0, 0x1000, 5.0f, false},    // the latch
                                                 {0x03200019, 0, 0x1000, 5.0f, false},
                                                 {0x03200002, 0, 0x1000, 3.0f, false},
                                                 {0x03200012, 0, 0x1000, 3.0f, false}}));  // after the turn
    // The walk motion's count reaches 20 and 40 while walking: one footstep each.
    EXPECT_EQ(footstep_counts, (std::vector<uint32_t>{20, 40}));
    // 60 walking calls from x 5120 to 31.5 (steps of a float sum), z from -11 to 4.
    EXPECT_NEAR(mem.f32(record + 4), 31.5f, 0.01f);
    EXPECT_NEAR(mem.f32(record + 0xC), 4.0f, 0.001f);
    EXPECT_GE(walk_frames, 62) << "the start, 60 steps, and the closing motion's wait";
    // The yaw step's 2958, then 91 per turning call: all of the turn's calls but its start and its end.
    const int turning_calls = turn_frames - 2;
    EXPECT_EQ(turning_calls, 44) << "1.5 s reached at the 45th call of 33,334 us frames";
    EXPECT_EQ(static_cast<int16_t>(mem.u16(record + 0x12)), static_cast<int16_t>(2958 + 91 * turning_calls));
    EXPECT_EQ(mem.u32(actor11.target), 0u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), end_state);
}

}  // namespace
}  // namespace section66::cast
