// The actor's alignment at the engage goal and the counter tests: the turn
// step, the state-5 half turn, the grapple counter, the sidestep, the impact.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Handler addresses are compared with the word at task + 0x1C, which tells which state a task will
// run next.
constexpr uint32_t engage_align_handler = 0x8036AC14, engage_idle_handler = 0x8036B14C, engage_impact_handler = 0x8036B264;
constexpr uint32_t opponent_counter_window = 0x8036A950, classify_engage_angle = 0x80369DEC;
constexpr uint32_t counter_zone_matches = 0x8036AA8C, side_clear_of_walls = 0x8036AB2C;
// Table entries are 32 bytes apart: SetUp puts 71 in the first byte of one and 87 in the first
// byte of the next.
constexpr uint32_t engage_table = 0x80387860, engage_side_byte = 0x8038CC60, impact_count = 0x8038CC62;
// Four consecutive doubles, T0 to T3, read by the angle classification.
constexpr uint32_t thresholds = 0x8038B0A8;

// Sets up an actor (task a) and a target (task b) with a matching table entry and round
// thresholds. The wall raycast and the starts of both counters are faked, so a test decides what
// the ray reports and sees which reaction the align handler picked.
class EngageAlign : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        grapple_counter = std::make_unique<testbench::PatchedEntryFake>(0x8036BA40, velquora::section_156::start_grapple_counter);
        sidestep = std::make_unique<testbench::PatchedEntryFake>(0x8036D938, velquora::section_156::start_sidestep_escape);
        // The first array word has to be read during the call: the handler refills the array with
        // the actor's objects before it returns, so a later look would show object_a only.
        grapple_counter->on_call([this](uint8_t*, zephr_context*) { arrays_at_counter.push_back(mem.u32(object_array)); });
        sidestep->on_call([this](uint8_t*, zephr_context*) { arrays_at_counter.push_back(mem.u32(object_array)); });
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(engage_table + i, 0);
        mem.write_u8(engage_table, 71);
        mem.write_u8(engage_table + 32, 87);
        mem.write_u8(engage_side_byte, 1);
        const double t[4] = {1000.0, 3000.0, 5000.0, 7000.0};
        for (uint32_t i = 0; i < 4; ++i) mem.write_f64(thresholds + 8 * i, t[i]);
        mem.write_u8(record_a + 0x2D8, 7);
        // Equals the first byte of the table entry above, which makes that entry the one for the
        // actor's action.
        mem.write_u8(record_a + 0x2D9, 71);
        mem.write_u16(gs + 0xB98, 0);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
    }
    void TearDown() override {
        // The reverse of the creation order, ahead of the base class.
        sidestep.reset();
        grapple_counter.reset();
        cast.reset();
        CombatMovesTest::TearDown();
    }
    uint32_t call(uint32_t address, std::vector<testbench::GuestArg> args) {
        return testbench::call_guest(rdram(), &ctx, address, args).v0_u32();
    }
    float trig(uint32_t address, uint32_t angle) { return testbench::call_guest(rdram(), &ctx, address, {angle}).f0; }
    // Reads the two-bit field in bits 5 and 6 of the byte: 0x40 gives 2 and 0x60 gives 3.
    uint8_t mirror(uint32_t record) const { return (mem.u8(record + 0x31) >> 5) & 3; }

    std::unique_ptr<testbench::PatchedEntryFake> cast;
    // Bound once the sections are mapped (SetUp): the counters' starts, not written yet.
    std::unique_ptr<testbench::RecordingFake> grapple_counter, sidestep;
    // One element per counter start: the first word of the object array at that moment. The test
    // clears it for each case.
    std::vector<uint32_t> arrays_at_counter;
};

// Each row is one call of the align handler, so one frame of turning. The step is 128 times the
// size of the speed; a remainder smaller than the step is closed exactly, and only then does the
// handler change.
TEST_F(EngageAlign, TurnsByTheSpeedStepOntoTheTargetHeading) {
    const struct {
        uint8_t state;
        float speed;
        uint16_t yaw, target;
        // A full circle is 8192 units, so yaws are masked with 0x1FFF. From 8100 to 50 the short
        // way is +142, more than one step, and 8100 + 128 = 8228 wraps to 36.
        uint16_t after;
        bool aligned;
    } cases[] = {
        {7, 1.0f, 1000, 2000, 1128, false},  // 128 units a frame at speed 1.0
        {7, 1.0f, 2000, 1000, 1872, false},
        {7, 1.0f, 1900, 2000, 2000, true},   // less than a step left: exactly on the heading
        {7, 1.0f, 2100, 2000, 2000, true},
        {7, 0.5f, 1000, 2000, 1064, false},
        {7, -1.0f, 1000, 2000, 1128, false},  // the step has no sign
        {7, 1.0f, 8100, 50, 36, false},      // across 0: the shorter way, masked
        {5, 1.0f, 6000, 2000, 6096, true},   // state 5: the opposite heading 2000 ^ 0x1000
        {5, 1.0f, 2000, 2000, 2128, false},  // a half turn away: delta -4096 turns by +128
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " yaw " << c.yaw << " target " << c.target);
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_f32(record_a + 0x10, c.speed);
        mem.write_u16(kind_a + 0x12, c.yaw);
        mem.write_u16(kind_b + 0x12, c.target);
        // A nonzero start value makes the clearing visible. The handler zeroes the count in
        // turning frames as well as in aligned ones.
        mem.write_u8(impact_count, 3);
        // Installed again for each row, since an aligned row leaves the impact handler behind.
        mem.write_u32(task_a + 0x1C, engage_align_handler);
        mem.write_u32(task_b + 0x1C, 0x80390000);
        call_handler(engage_align_handler, task_a);
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.after);
        EXPECT_EQ(mem.u8(impact_count), 0);
        EXPECT_EQ(mem.u8(gs + 0x230), 1);
        EXPECT_EQ(handler_of(task_a), c.aligned ? engage_impact_handler : engage_align_handler);
    }
}

// Once aligned: the grapple counter, the sidestep or the impact on both.
TEST_F(EngageAlign, TheTargetCountersOrTheImpactStarts) {
    enum Outcome { grapple, sidestep_escape, impact };
    const struct {
        // A counter needs the ready byte: state 15 then gives the grapple counter and state 14 the
        // sidestep. The sidestep also needs a ray without a hit, so state 14 with ready 1 and wall
        // 1 ends in the impact.
        uint8_t target_state, ready;
        int32_t wall;
        Outcome outcome;
    } cases[] = {
        {15, 1, 0, grapple}, {15, 0, 0, impact},          {14, 1, 0, sidestep_escape},
        {14, 0, 0, impact},  {14, 1, 1, impact},           {0, 1, 0, impact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target state " << int{c.target_state} << " ready " << int{c.ready} << " wall " << c.wall);
        // Equal yaws leave nothing to turn, so the handler goes straight to choosing the outcome
        // within this one call.
        mem.write_u16(kind_a + 0x12, 100);
        mem.write_u16(kind_b + 0x12, 100);
        mem.write_u8(record_b + 0x2D8, c.target_state);
        mem.write_u8(record_b + 0x2DB, c.ready);
        // Neither outcome writes 7. The impact leaves 1 here and a counter leaves 0, so a missed
        // write cannot pass for either.
        mem.write_u8(record_a + 0x2DA, 7);
        mem.write_u8(record_b + 0x2D9, 0);
        mem.write_u32(task_a + 0x1C, engage_align_handler);
        // A marker value for the target's handler. It survives when a counter starts, because the
        // faked start installs nothing, and is replaced on an impact.
        mem.write_u32(task_b + 0x1C, 0x80390000);
        // Sets all three stage bits, so that the check for zero proves they were cleared.
        mem.write_u8(record_a + 0x32, 0xE0);
        // The same answer is scripted first and as the default, so the number of rays cast does
        // not matter.
        cast->script_returns({c.wall}, c.wall);
        grapple_counter->clear_calls();
        sidestep->clear_calls();
        combat->reaction.clear_calls();
        arrays_at_counter.clear();
        call_handler(engage_align_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x32) >> 5, 0) << "the approach stage cleared";
        // 2 is the value without mirroring; the test with the mirrored offset expects 3 from the
        // same set-up with one table byte changed.
        EXPECT_EQ(mirror(record_a), 2);
        EXPECT_EQ(mirror(record_b), 2);
        // These have to be ASSERTs, as the branches below index the first recorded call.
        ASSERT_EQ(grapple_counter->calls().size(), c.outcome == grapple ? 1u : 0u);
        ASSERT_EQ(sidestep->calls().size(), c.outcome == sidestep_escape ? 1u : 0u);
        ASSERT_EQ(combat->reaction.calls().size(), c.outcome == impact ? 1u : 0u);
        if (c.outcome == impact) {
            EXPECT_EQ(combat->reaction.calls()[0].a0, task_a);
            // The float argument travels in an integer register, so its bits are turned back into
            // a float.
            EXPECT_EQ(std::bit_cast<float>(combat->reaction.calls()[0].a1), 1.0f);
            EXPECT_EQ(mem.u8(record_a + 0x2DA), 1);
            // The impact uses up the target's ready byte, even in the rows that start with it at
            // 1. A counter leaves it at 1.
            EXPECT_EQ(mem.u8(record_b + 0x2DB), 0);
            EXPECT_EQ(handler_of(task_a), engage_impact_handler);
            EXPECT_EQ(handler_of(task_b), engage_impact_handler);
        } else {
            const auto& counter = c.outcome == grapple ? grapple_counter->calls()[0] : sidestep->calls()[0];
            EXPECT_EQ(counter.a0, task_b);
            EXPECT_EQ(counter.a1, object_array);
            EXPECT_EQ(arrays_at_counter, (std::vector<uint32_t>{object_b})) << "the target's objects";
            EXPECT_EQ(mem.u32(object_array), object_a) << "refilled with the actor's";
            EXPECT_EQ(mem.u8(record_a + 0x2DA), 0);
            EXPECT_EQ(mem.u8(record_b + 0x2DB), 1);
            // After a grapple counter the actor waits in the idle handler. After a sidestep it
            // still goes on to the impact handler, although no impact reaction was started.
            EXPECT_EQ(handler_of(task_a), c.outcome == grapple ? engage_idle_handler : engage_impact_handler);
            EXPECT_EQ(handler_of(task_b), 0x80390000u) << "the counter's start installs the target's state";
        }
    }
}

// Differs from the unmirrored cases only in the table byte, and both records must change together:
// one mirrored fighter alone would no longer fit the other.
TEST_F(EngageAlign, AMirroredOffsetMirrorsBothCombatants) {
    mem.write_u8(engage_table + 1, 0x10);  // side code 2 against side 1
    mem.write_u16(kind_a + 0x12, 100);
    mem.write_u16(kind_b + 0x12, 100);
    call_handler(engage_align_handler, task_a);
    EXPECT_EQ(mirror(record_a), 3);
    EXPECT_EQ(mirror(record_b), 3);
}

// Only some states have a window at all: state 7 is refused at yaw 4096, where state 6 is
// accepted. With stance 0 the edges are uneven: 2048 is out, 2049 is in and 6144 is still in.
// Stance 1 moves the window, so that yaw 0 is in and 6144 is out.
TEST_F(EngageAlign, TheCounterWindow) {
    // Task a asks about task b: its side facing is 4096 at a side facing of 0.
    const struct {
        uint8_t state;
        uint32_t stance;
        uint16_t yaw;
        uint32_t open;
    } cases[] = {
        {6, 0, 4096, 1}, {8, 0, 2048, 0}, {12, 0, 2049, 1}, {19, 0, 6144, 1}, {6, 0, 1, 0},
        {6, 1, 0, 1},    {6, 1, 4096, 1}, {6, 1, 6144, 0},  {7, 0, 4096, 0},  {0, 0, 4096, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " stance " << c.stance << " yaw " << c.yaw);
        mem.write_u8(record_a + 0x2D8, c.state);
        set_status(record_b, 19, 2, c.stance);
        mem.write_u16(kind_b + 0x12, c.yaw);
        EXPECT_EQ(call(opponent_counter_window, {task_a}), c.open);
    }
}

// Zone 1 lies strictly between T0 and T1, zone 0 between T2 and T3, and the rest is zone 2. Angle
// 2096 gives t = 2000, zone 1; 3096 gives t = 1000, exactly T0, so zone 2. States 6 and 8 ignore
// the thresholds: angle 0 has t = 4096, which would be zone 2, yet state 6 expects 0, and -1 gives
// 1.
TEST_F(EngageAlign, TheAngleZones) {
    // t = ((4096 + 0) - angle) & 0x1FFF against T0..T3 = 1000, 3000, 5000, 7000.
    const struct {
        uint8_t state;
        int32_t angle;
        uint32_t zone;
    } cases[] = {
        {4, 2096, 1}, {4, 3096, 2}, {4, 1096, 2}, {4, -1904, 0}, {4, 4096 - 5001, 0}, {4, 4096 - 7000, 2},
        {4, 4096, 2}, {6, 0, 0},    {6, -1, 1},   {8, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " angle " << c.angle);
        mem.write_u8(record_a + 0x2D8, c.state);
        // A negative angle is passed as its two's complement word, so -1 arrives as 0xFFFFFFFF.
        EXPECT_EQ(call(classify_engage_angle, {task_a, static_cast<uint32_t>(c.angle)}), c.zone);
    }
}

TEST_F(EngageAlign, TheZoneMatchesTheActionByte) {
    const struct {
        // The action byte is compared with the zone only while the opponent's window is open. Yaw
        // 2096 is zone 1, so action 1 matches and action 0 does not, while opponent state 7 lets
        // action 2 through at the same yaw.
        uint8_t opponent_state, action;
        uint16_t yaw;
        uint32_t matches;
    } cases[] = {
        {7, 2, 2096, 1},  // the window is shut: 1 whatever the zone
        {6, 1, 2096, 1},  // zone 1
        {6, 0, 2096, 0},
        {6, 0, 0x1FFF & (4096 - 6000), 1},  // zone 0
        {6, 2, 4096, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opponent state " << int{c.opponent_state} << " action " << int{c.action});
        // State 4 takes the threshold rule for zones, not the sign rule of states 6 and 8.
        mem.write_u8(record_a + 0x2D8, 4);
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u8(record_b + 0x2D8, c.opponent_state);
        mem.write_u16(kind_a + 0x12, c.yaw);
        mem.write_u16(kind_b + 0x12, 0);  // task b's window looks at task a's yaw against its side facing 0
        EXPECT_EQ(call(counter_zone_matches, {task_a}), c.matches);
    }
}

// The probe is a level ray of 20 units from the actor's position, a quarter turn (2048) to one
// side: yaw + 2048 for a nonzero action byte, yaw - 2048 for zero. Any hit means the side is not
// clear.
TEST_F(EngageAlign, TheSideProbe) {
    place(kind_a, 1.0f, 2.0f, 3.0f, 1000);
    const struct {
        uint8_t action;
        int32_t hit;
        uint32_t clear;
    } cases[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 1}, {5, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " hit " << c.hit);
        mem.write_u8(record_a + 0x2D9, c.action);
        cast->clear_calls();
        cast->script_returns({c.hit});
        // For action 0 the angle is -1048, handed over as an unsigned word.
        const uint32_t g = c.action != 0 ? 1000 + 2048 : static_cast<uint32_t>(1000 - 2048);
        // Uses the guest's own sine and cosine, so the end point can be compared for exact
        // equality.
        const float s = trig(velquora::section_6::sin_13bit_address, g), co = trig(velquora::section_6::cos_13bit_address, g);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(side_clear_of_walls, {task_a}), c.clear);
        ASSERT_EQ(cast->calls().size(), 1u);
        const auto& r = cast->calls()[0];
        EXPECT_EQ(r.f12, 1.0f);
        EXPECT_EQ(r.f14, 2.0f);
        // The first two floats arrive in f12 and f14; the third and fourth come as raw bits in a2
        // and a3, and the rest lie on the stack.
        EXPECT_EQ(std::bit_cast<float>(r.a2), 3.0f);
        // The sum is formed in double and rounded once at the end. Computing it in float could
        // differ in the last bit and fail the exact comparison.
        EXPECT_EQ(std::bit_cast<float>(r.a3), static_cast<float>(1.0 + 20.0 * static_cast<double>(s)));
        EXPECT_EQ(std::bit_cast<float>(r.stack[0]), 2.0f);
        EXPECT_EQ(std::bit_cast<float>(r.stack[1]), static_cast<float>(3.0 + 20.0 * static_cast<double>(co)));
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// No range is allowed to change, which includes the handler word at +0x1C: an idle actor stays
// idle until something else installs another state.
TEST_F(EngageAlign, TheIdleHandlerChangesNothing) {
    const testbench::MemorySnapshot before(rdram());
    call_handler(engage_idle_handler, task_a);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
