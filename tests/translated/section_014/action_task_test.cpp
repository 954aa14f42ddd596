// The overlay-14 action task: the idle state's table over action ids 0 to 8,
// action 6 from the walk to the closing turn, the frame limit, the restart
// bit in every state, action 5's end, and the small accessors.
#include <bit>
#include <cmath>
#include <numbers>

#include "action_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace field_test {
namespace {

// Runs one handler of the action task at a time and checks the next handler, the animation request
// and the fields in game_state. Idle reads the action number at +0x1B2, fills the request from the
// parameters at +0x1B8 onward and installs the action's handler. Actions 5 and 6 end by clearing
// the number, putting result 4 at +0x1A4 and returning to idle. The tests write the fields
// directly instead of going through the starter, so the fixture sets state 2 and mode 2 itself.
constexpr uint32_t idle = 0x801C2580, wait_end = 0x801C2BDC, walk_to_point = 0x801C2C80, closing_turn = 0x801C2E20;
// Holds the animation id at +0, a halfword at +4, the mode bits at +6 and the speed at +8.
constexpr uint32_t request = 0x801E0B10;  // the action task's AnimRequest

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class ActionTask : public FieldTaskTest {
protected:
    // The two parameter groups and the request get different values, so a test can tell which
    // group was loaded and whether the request was touched.
    void SetUp() override {
        FieldTaskTest::SetUp();
        mem.write_u16(game_state + 0x18E, 2);
        mem.write_u16(game_state + 0x190, 2);
        // Parameters of actions 3, 4, 5 ...
        mem.write_u16(game_state + 0x1B8, 0x1234);
        mem.write_u32(game_state + 0x1BC, 0x00AA00BB);
        mem.write_f32(game_state + 0x1C0, 2.5f);
        // ... and of actions 2 and 6.
        mem.write_u16(game_state + 0x1C4, 0x5678);
        mem.write_u32(game_state + 0x1C8, 0x00CC00DD);
        mem.write_f32(game_state + 0x1CC, 3.5f);
        s14.anim_request(0x21970, 0xEEEEEEEE, 0xEEEE, 9.75f, 0xEEEE);
        // 0x4000 is the flag that some actions clear; bit 0 is there to show that the rest of the
        // word survives.
        mem.write_u32(s->task + 0x2C, 0x4001);
    }
    void start(uint16_t id) { mem.write_u16(game_state + 0x1B2, id); }
};

struct IdleRow {
    uint16_t id;
    uint32_t next;          // 0: the handler stays
    uint32_t request_id;    // 0: the request stays
    uint16_t mode_bits;
    float speed;
    bool bit_4000_cleared;
    bool mask_call;
};

class IdleTable : public ActionTask, public ::testing::WithParamInterface<IdleRow> {};

// The handler reads 0xDEAD0000 before the run, and keeps that value only if idle installs nothing.
TEST_P(IdleTable, StartsTheActionOfTheId) {
    const IdleRow row = GetParam();
    testbench::PatchedEntryFake mask(set_parts_animation_by_mask, velquora::section_11::set_objects_vec5c_by_mask);
    start(row.id);
    run(idle);
    EXPECT_EQ(handler(), row.next == 0 ? 0xDEAD0000u : row.next);
    if (row.request_id != 0) {
        EXPECT_EQ(mem.u32(request), row.request_id);
        EXPECT_EQ(mem.u16(request + 4), 0u);
        EXPECT_EQ(mem.u16(request + 6), row.mode_bits);
        EXPECT_EQ(mem.f32(request + 8), row.speed);
        EXPECT_TRUE(armed());
        EXPECT_EQ(mem.u32(s->task + 0x2C), row.bit_4000_cleared ? 0x0001u : 0x4001u);
        EXPECT_EQ(state_u16(0x1B2), row.id) << "the id stays while the action runs";
    } else {
        EXPECT_EQ(mem.u32(request), 0xEEEEEEEEu);
        EXPECT_FALSE(armed());
    }
    // Only action 4 makes the mask call. It passes its own parameters: the id in a1, the mode bits
    // in a2 and the speed as raw bits in a3.
    ASSERT_EQ(mask.calls().size(), row.mask_call ? 1u : 0u);
    if (row.mask_call) {
        const auto& c = mask.calls()[0];
        EXPECT_EQ(c.a0, s->object_array);
        EXPECT_EQ(c.a1, 0x00AA00BBu);
        EXPECT_EQ(c.a2, 0x00001234u);
        EXPECT_EQ(c.a3, bits(2.5f));
        EXPECT_EQ(c.stack[0], 0x00FFFFFFu);
    }
    // Numbers 7 and 8 start nothing and hand the task back to the character control. Unlike action
    // 1, they leave the mode at 2.
    if (row.id >= 7) {
        EXPECT_EQ(state_u16(0x18E), 0u);
        EXPECT_EQ(state_u16(0x1B2), 0u);
        EXPECT_EQ(state_u16(0x190), 2u) << "the request mode stays";
    }
}

// Actions 3, 4 and 5 read the group at +0x1B8, actions 2 and 6 the group at +0x1C4. Number 1 ends
// the task and has its own test.
INSTANTIATE_TEST_SUITE_P(
    Ids, IdleTable,
    ::testing::Values(IdleRow{0, 0, 0, 0, 0.0f, false, false},
                      IdleRow{2, 0x801C2820, 0x00CC00DD, 0x5678, 3.5f, true, false},
                      IdleRow{3, 0x801C29BC, 0x00AA00BB, 0x1234, 2.5f, false, false},
                      IdleRow{4, 0x801C2A74, 0x00AA00BB, 0x1234, 2.5f, true, true},
                      IdleRow{5, 0x801C2B00, 0x00AA00BB, 0x1234, 2.5f, false, false},
                      IdleRow{6, 0x801C2C80, 0x00CC00DD, 0x5678, 3.5f, true, false},
                      IdleRow{7, character_control_handler, 0, 0, 0.0f, false, false},
                      IdleRow{8, character_control_handler, 0, 0, 0.0f, false, false}));

// The saved speed at +0x1E0 goes into the request and the saved mask at +0x1E4 into the task,
// after which the saved mask is cleared. Flag 0x40 is added to 0x4001, giving 0x4041.
TEST_F(ActionTask, IdOneEndsTheTaskAndRestoresTheSavedSpeedAndPartMask) {
    start(1);
    mem.write_f32(game_state + 0x1E0, 4.25f);
    mem.write_u32(game_state + 0x1E4, 0x77);
    mem.write_u32(s->task + 0x54, 0x11);
    mem.write_u16(game_state + 0x1A4, 4);
    run(idle);
    EXPECT_EQ(handler(), character_control_handler);
    EXPECT_EQ(state_u16(0x18E), 0u);
    EXPECT_EQ(state_u16(0x1B2), 0u);
    EXPECT_EQ(state_u16(0x190), 0u);
    EXPECT_EQ(mem.f32(request + 8), 4.25f);
    EXPECT_EQ(mem.u32(request), 0xEEEEEEEEu) << "only the speed word is restored";
    EXPECT_EQ(mem.u32(s->task + 0x54), 0x77u);
    EXPECT_EQ(mem.u32(game_state + 0x1E4), 0u);
    EXPECT_EQ(mem.u32(s->task + 0x2C), 0x4041u);
    EXPECT_EQ(state_u16(0x1A4), 0u) << "the result is taken";
}

class WalkToPoint : public ActionTask {
protected:
    // Action 6 reads +0x1B8 to +0x1C0 as point and walking speed, so the base values there are
    // overwritten. This has to happen before idle runs, because idle loads the request from the
    // parameters.
    void SetUp() override {
        ActionTask::SetUp();
        mem.write_f32(game_state + 0x1B8, 0.0f);   // point x
        mem.write_f32(game_state + 0x1BC, 30.0f);  // point z
        mem.write_f32(game_state + 0x1C0, 2.0f);   // walking speed
        mem.write_u16(game_state + 0x1C4, 0x1100);
        mem.write_u16(game_state + 0x1D0, 0x0400);  // facing offset
        mem.write_u16(game_state + 0x1D4, 0x0800);  // final heading
        start(6);
        run(idle);
        ASSERT_EQ(handler(), walk_to_point);
    }
};

TEST_F(WalkToPoint, TurnsWithTheOffsetYawAndRunsNoStopTestWhileTheRequestIsBusy) {
    place(s->record, 0.0f, 0.0f, 29.0f, 0);  // within 1.5 of the point already
    // 0 means still playing and 1 finished. Already inside the radius, the character would arrive
    // in frame 1 if busy frames ran the stop test.
    play().script_returns({0, 0, 0, 1});      // busy three frames
    for (int frame = 1; frame <= 3; ++frame) {
        run(walk_to_point);
        // The turn sees yaw + 0x400 and steps it toward the point's heading 0 by 0x80.
        const int32_t turned = 0x400 - 0x80 * frame;
        // In frame 1 the yaw 0 is offset to 0x400, turned to 0x380 and stored without the offset
        // as -0x80; frame 3 stores -0x180.
        EXPECT_EQ(mem.s16(s->record + 0x12), turned - 0x400) << frame;
        // 8192 units are a full turn, so 0x380 is 39.375 degrees and the speed of 2 splits into
        // about 1.27 in x and 1.55 in z.
        const double a = turned * 2.0 * std::numbers::pi / 8192.0;
        EXPECT_NEAR(mem.f32(s->task + 0x40), 2.0 * std::sin(a), 1e-4) << "the velocity follows the offset yaw";
        EXPECT_NEAR(mem.f32(s->task + 0x48), 2.0 * std::cos(a), 1e-4);
        EXPECT_EQ(handler(), walk_to_point) << frame;
        EXPECT_EQ(step().calls().size(), 0u) << "no step and no stop test while busy";
    }
    ASSERT_EQ(play().calls().size(), 3u);
    EXPECT_EQ(play().calls()[0].a0, s->object_array);
    EXPECT_EQ(play().calls()[0].a1, s->model);
    EXPECT_EQ(play().calls()[0].a2, 0x00CC00DDu);
    EXPECT_EQ(play().calls()[0].a3, 0x00001100u);
    EXPECT_EQ(play().calls()[0].stack[0], bits(3.5f));
    EXPECT_EQ(play().calls()[0].stack[1], 10u);

    run(walk_to_point);  // the request is done: step, stop test, arrival
    EXPECT_EQ(step().calls().size(), 1u);
    EXPECT_EQ(handler(), closing_turn);
    EXPECT_FALSE(armed());
    for (uint32_t v : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.u32(s->task + v), 0u);
    // Arrival loads the closing animation: a new id and cleared mode bits.
    EXPECT_EQ(mem.u32(request), 0x01680041u);
    EXPECT_EQ(mem.u16(request + 6), 0u);
    EXPECT_EQ(mem.f32(request + 8), 3.5f) << "the speed word stays";
}

// The placements bracket the radius, 30 - 28.4 = 1.6 and 30 - 28.6 = 1.4; the result at exactly
// 1.5 is not pinned.
TEST_F(WalkToPoint, WithoutALimitStopsOnlyWithinOnePointFiveOfThePoint) {
    play().script_returns({1}, 1);  // never busy
    place(s->record, 0.0f, 0.0f, 28.4f, 0);
    run(walk_to_point);
    EXPECT_EQ(handler(), walk_to_point) << "1.6 away";
    place(s->record, 0.0f, 0.0f, 28.6f, 0);
    run(walk_to_point);
    EXPECT_EQ(handler(), closing_turn) << "1.4 away";
    EXPECT_EQ(mem.f32(s->record + 0x0C), 28.6f) << "no snap without a limit";
}

class FrameLimit : public WalkToPoint, public ::testing::WithParamInterface<bool> {};

// The character starts about 30 from the point, so only the limit at +0x1D2 can end the walk. It
// counts from 1 to 0 in this frame and the record is moved onto (0, 30). The task's mask is zeroed
// only when a saved one exists to restore later.
TEST_P(FrameLimit, ALimitOfOneSnapsOntoThePointAndClearsASavedMaskOnly) {
    const bool saved = GetParam();
    mem.write_u16(game_state + 0x1D2, 1);
    mem.write_u32(game_state + 0x1E4, saved ? 0x55u : 0u);
    mem.write_u32(s->task + 0x54, 0x99);
    place(s->record, 5.0f, 0.0f, 0.0f, 0);
    play().script_returns({1});
    run(walk_to_point);
    EXPECT_EQ(state_u16(0x1D2), 0u);
    EXPECT_EQ(mem.f32(s->record + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(s->record + 0x0C), 30.0f);
    EXPECT_EQ(handler(), closing_turn);
    EXPECT_EQ(mem.u32(s->task + 0x54), saved ? 0u : 0x99u);
}

INSTANTIATE_TEST_SUITE_P(SavedMask, FrameLimit, ::testing::Bool());

// Both frames write the blended yaw to the player's record, but only a finished animation ends the
// action. The handler is run directly, so the task still names walk_to_point until then.
TEST_F(WalkToPoint, TheClosingTurnBlendsTowardTheHeadingAndEndsWithResultFour) {
    testbench::RecordingFake lerp({17, 0x801FD284});
    lerp.script_returns({0x0123, 0x0234});
    mem.write_u16(s->player_record + 0x12, 0x0050);
    play().script_returns({0, 1});
    run(closing_turn);
    EXPECT_EQ(handler(), walk_to_point) << "unchanged while the request runs";
    EXPECT_EQ(mem.u16(s->player_record + 0x12), 0x0123u);
    ASSERT_EQ(lerp.calls().size(), 1u);
    EXPECT_EQ(lerp.calls()[0].a0, 0x0050u);
    EXPECT_EQ(lerp.calls()[0].a1, 0x0800u);
    EXPECT_EQ(lerp.calls()[0].a2, 0x3DCCCCCDu) << "0.1 as bits in a2";
    EXPECT_EQ(play().calls()[0].stack[1], 25u);
    EXPECT_EQ(state_u16(0x1A4), 0u) << "not done yet";

    run(closing_turn);
    EXPECT_EQ(mem.u16(s->player_record + 0x12), 0x0234u);
    EXPECT_EQ(state_u16(0x1B2), 0u);
    EXPECT_EQ(state_u16(0x1A4), 4u);
    EXPECT_EQ(handler(), idle);
}

class Restart : public ActionTask, public ::testing::WithParamInterface<uint32_t> {};

// A restart takes two frames. The running handler clears bit 0 alone (0x8001 becomes 0x8000) and
// goes idle without moving, turning or playing; idle then starts number 3, already waiting in
// +0x1B2.
TEST_P(Restart, TheRunningStateGoesIdleAndIdleStartsTheNewIdNextFrame) {
    const uint32_t state = GetParam();
    mem.write_u32(s->task + 0x1C, state);
    start(3);
    mem.write_u16(game_state + 0x1B4, 0x8001);
    place(s->record, 1.0f, 2.0f, 3.0f, 0x0111);
    run(state);
    EXPECT_EQ(handler(), idle);
    EXPECT_EQ(state_u16(0x1B4), 0x8000u);
    EXPECT_EQ(step().calls().size(), 0u);
    EXPECT_EQ(play().calls().size(), 0u);
    EXPECT_EQ(mem.u16(s->record + 0x12), 0x0111u) << "nothing else this frame";
    run(idle);
    EXPECT_EQ(handler(), 0x801C29BCu);
}

INSTANTIATE_TEST_SUITE_P(States, Restart, ::testing::Values(wait_end, walk_to_point, closing_turn));

// The model step's return decides: 0 keeps the handler and 1 ends the action. The setter's calls
// are counted because memory could not tell two writes from one.
TEST_F(ActionTask, ActionFiveEndsWhenTheModelFinishesWritingTheIdTwice) {
    testbench::PatchedEntryFake set_id(0x801C3BAC, velquora::section_14::set_overlay14_action_id);
    start(5);
    step().script_returns({0, 1});
    run(wait_end);
    EXPECT_EQ(handler(), 0xDEAD0000u);
    EXPECT_EQ(set_id.calls().size(), 0u);
    run(wait_end);
    EXPECT_EQ(handler(), idle);
    ASSERT_EQ(set_id.calls().size(), 2u);
    EXPECT_EQ(set_id.calls()[1].a0, 0u);
    EXPECT_EQ(state_u16(0x1A4), 4u);
    EXPECT_EQ(step().calls()[0].a0, s->object_array);
    EXPECT_EQ(step().calls()[0].a1, s->model);
}

TEST_F(ActionTask, TheAccessors) {
    EXPECT_EQ(call(0x801C3B48, {uint32_t{0x10004}}).v0, 1u);
    EXPECT_EQ(state_u16(0x1A4), 4u);
    call(0x801C3B94, {uint32_t{0xCAFEF00D}});
    EXPECT_EQ(mem.u32(game_state + 0x1AC), 0xCAFEF00Du);
    mem.write_u16(game_state + 0x1B2, 0x8006);
    EXPECT_EQ(call(0x801C3BBC).v0, 0x8006u) << "zero-extended";

    // A save happens only while +0x1E4 is zero, so the first mask 0x0F outlives the second call.
    // The mask setter is the reverse and writes only while a mask is saved.
    mem.write_u32(s->task + 0x54, 0x0F);
    call(0x801C3BC8);
    mem.write_u32(s->task + 0x54, 0xF0);
    call(0x801C3BC8);
    EXPECT_EQ(mem.u32(game_state + 0x1E4), 0x0Fu) << "the second save keeps the first mask";
    call(0x801C3C3C, {uint32_t{0x3C}});
    EXPECT_EQ(mem.u32(s->task + 0x54), 0x3Cu);
    mem.write_u32(game_state + 0x1E4, 0);
    call(0x801C3C3C, {uint32_t{0x77}});
    EXPECT_EQ(mem.u32(s->task + 0x54), 0x3Cu) << "no saved mask: left alone";
}

// Both the task's byte and the pointer at game_state +0xE0 must be nonzero. The byte is set again
// before the pointer is cleared, so the last 0 can only come from the pointer.
TEST_F(ActionTask, TheCombatantFlagNeedsAPlayerObject) {
    mem.write_u8(s->task + 0x63, 1);
    EXPECT_EQ(call(0x801C3D90).v0, 1u);
    mem.write_u8(s->task + 0x63, 0);
    EXPECT_EQ(call(0x801C3D90).v0, 0u);
    mem.write_u8(s->task + 0x63, 1);
    mem.write_u32(game_state + 0xE0, 0);
    EXPECT_EQ(call(0x801C3D90).v0, 0u);
}

}  // namespace
}  // namespace field_test
