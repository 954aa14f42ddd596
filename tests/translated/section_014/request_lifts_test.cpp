// The request-driven slides, lifts and risers on the landed walk under the
// move machine's stand-in, v0 checked every frame: the split pair and its
// one game-mode request, the follow-up moves 42 and 103, requests for this
// task and for another, the lift's thirds and handshakes with the collision
// swap, moves 100 and 101, and the riser's absolute placement and sound.
#include "task_move_fixture.h"

namespace move_test {
namespace {

// Drives five mover handlers frame by frame and checks their sub-states, object positions, sounds,
// flags and mode requests. A test describes a move with move(), starts the task in a chosen
// sub-state with mover() and advances it with frames(n), which yields one return value per frame.
// Two shared places in the game state steer the handlers: the word at 0x1A8 holds the address of
// the task asked to move, and the byte at 0x434 carries the handshake of the three-step lift.
constexpr uint32_t split_pair = 0x801D8250, three_step_lift = 0x801D84F4, slide_on_request = 0x801D95C0,
                   lift_on_request = 0x801D9F00, three_step_rise = 0x801DA304;

class RequestLifts : public TaskMoveTest {
protected:
    // Reads the first three objects in order, so an expected list is object 0, 1, 2. The tests
    // below start from heights 1, 2 and 3.
    std::vector<float> heights() const {
        std::vector<float> out;
        for (uint32_t i = 0; i < 3; ++i) out.push_back(mem.f32(record(i) + 0x08));
        return out;
    }
    // A request is the address of a task in one shared word. A handler compares it with its own
    // task and writes 0 when it accepts, so a second movement needs a second request.
    void request_for(uint32_t t) { mem.write_u32(game_state + 0x1A8, t); }
    // Collects the first argument of the calls recorded so far. No test here clears the record, so
    // an expected list grows: {290} after the first request, {290, 290} after the second.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.a0);
        return out;
    }
};

TEST_F(RequestLifts, TheSplitPairMovesApartPlaysAndRequestsTheModeOnceOnTheSixteenthFrame) {
    // A distance of 4 at 2.0 a frame takes two frames: object 0 goes from 10 to 14 and object 1
    // from 10 to 6, while object 2 stays at 10.
    move(9, split_pair, 4, 2.0f);
    mover(9, 1, 0);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(mem.f32(record(0) + 0x04), 14.0f);
    EXPECT_EQ(mem.f32(record(1) + 0x04), 6.0f) << "object 1 the other way";
    EXPECT_EQ(mem.f32(record(2) + 0x04), 10.0f);
    ASSERT_EQ(sub_state(), 2u);
    EXPECT_EQ(action_number(), 5u);
    EXPECT_EQ(mem.u16(game_state + 0x1B8), 0x1100u);
    EXPECT_EQ(mem.u32(game_state + 0x1BC), 0x0168003Eu);
    EXPECT_EQ(mem.u16(game_state + 0x1C4), 10u);
    EXPECT_EQ(frames(15), std::vector<int32_t>(15, 1));
    EXPECT_TRUE(mode_request->calls().empty());
    EXPECT_EQ(frames(1), (std::vector<int32_t>{1})) << "the 16th frame";
    ASSERT_EQ(mode_request->calls().size(), 1u);
    const auto& r = mode_request->calls()[0];
    EXPECT_EQ(r.a0, 16u);
    EXPECT_EQ(r.a1, 261u);
    EXPECT_EQ(r.a2, 6u);
    EXPECT_EQ(r.a3, 1u);
    EXPECT_EQ(r.stack[0], bits(0.0f));
    EXPECT_EQ(mem.u16(game_state + 0x04), 261u);
    mode_request->script_returns({0});
    EXPECT_EQ(frames(30), std::vector<int32_t>(30, 1));
    EXPECT_EQ(mode_request->calls().size(), 1u) << "not retried";
    // Counts the frames since sub-state 2 began: 15 + 1 + 30 = 46. The timer runs on past 16
    // without a second request.
    EXPECT_EQ(timer(), 46.0f);
}

TEST_F(RequestLifts, Flag127SwitchesTheSlideToMove42AtOnce) {
    move(8, slide_on_request, 4, 2.0f);
    move(42, 0, 0, 0.0f, 17);
    mover(8, 1);
    // A nonzero start value, so that the reset of this byte during the switch can be seen.
    mem.write_u8(task + 0x91, 0x48);
    flags.insert(127);
    EXPECT_EQ(frames(1), (std::vector<int32_t>{0}));
    EXPECT_EQ(mem.u8(task + 0x90), 42u);
    EXPECT_EQ(mem.u8(task + 0x91), 0u);
    // The last argument of move 42 is its collision index: 17 gives the offset 4 x 17 = 0x44
    // inside the bank. The same address must reach 0x74, which the handler itself does not have to
    // fill.
    EXPECT_EQ(mem.u32(task + 0x98), 0x80700000u + 0x100 * bank_of_collision + 4 * 17);
    EXPECT_EQ(mem.u32(task + 0x74), mem.u32(task + 0x98)) << "the machine takes it";
    EXPECT_EQ(mem.f32(record(0) + 0x04), 10.0f) << "the object stays";
}

TEST_F(RequestLifts, TheSlideOnRequestAnswersOnlyItsOwnRequests) {
    move(8, slide_on_request, 4, 2.0f);
    mover(8, 0);
    request_for(0x80123450);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80123450u) << "another task's request is left alone";
    EXPECT_EQ(sub_state(), 0u);
    request_for(task);
    frames(1);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0u);
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{290}));
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(mem.f32(record(0) + 0x04), 14.0f);
    frames(3);
    EXPECT_EQ(sub_state(), 2u) << "out until the next request";
    request_for(task);
    frames(1);
    EXPECT_EQ(sub_state(), 3u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{290, 290}));
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(sub_state(), 0u);
    // Two steps of 2.0 back from 14.0 would give 10.0. The value 12.3 shows that the last frame
    // writes a stored position in place of the stepped one.
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x04), 12.3f) << "snapped back";
}

// The test plays the partner by writing 1 and 4; the lift writes the other values. On 1 it answers
// 2 and enters sub-state 1, at the top it writes 3 and enters 2, on 4 it answers 5 and enters 3,
// and at the bottom it writes 0 and returns to 4. The frame that takes a handshake does not move
// the objects, so each movement begins one frame later.
TEST_F(RequestLifts, TheThreeStepLiftRaisesByThirdsAndFollowsTheHandshake) {
    move(10, three_step_lift, 6, 3.0f, 0, 77);
    mover(10, 4);
    // A recognisable collision pointer. The lift parks it at 0x98 and zeroes 0x74 while it rises,
    // then puts it back at 0x74 once it is down, so both places are checked against this value.
    mem.write_u32(task + 0x74, 0xC0DA7A00);
    mem.write_u8(game_state + 0x434, 0);
    EXPECT_EQ(frames(3), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(sub_state(), 4u) << "waits for the partner's 1";
    mem.write_u8(game_state + 0x434, 1);
    frames(1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 2u);
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(mem.u32(task + 0x98), 0xC0DA7A00u);
    EXPECT_EQ(mem.u32(task + 0x74), 0u) << "out of the casts while it moves";
    ASSERT_EQ(point_sound->calls().size(), 1u);
    EXPECT_EQ(point_sound->calls()[0].stack[0], 77u);
    frames(1);
    EXPECT_EQ(heights(), (std::vector<float>{2.0f, 4.0f, 6.0f})) << "1.0, 2.0 and 3.0 a frame";
    frames(1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 3u);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(frames(3), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(sub_state(), 2u) << "handshake 3 does nothing";
    mem.write_u8(game_state + 0x434, 4);
    frames(1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 5u);
    EXPECT_EQ(sub_state(), 3u);
    EXPECT_EQ(heights(), (std::vector<float>{3.0f, 6.0f, 9.0f})) << "the lowering starts on the next frame";
    frames(1);
    EXPECT_EQ(heights(), (std::vector<float>{2.0f, 4.0f, 6.0f}));
    frames(1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 0u);
    EXPECT_EQ(sub_state(), 4u);
    EXPECT_EQ(mem.u32(task + 0x74), 0xC0DA7A00u);
    // Stepping down once more would give 1, 2 and 3; the last frame writes one common height to
    // the three objects.
    EXPECT_EQ(heights(), (std::vector<float>{4.5f, 4.5f, 4.5f})) << "the spawn height";
}

// Where `switches` is true the task turns into move 103 on its first frame and the test returns
// early, so flags_set and sounds are not compared in that row.
struct LiftCase {
    uint8_t move;
    bool flag_327;
    bool switches;
    std::vector<uint32_t> flags_set, sounds;
};
class LiftMoves : public RequestLifts, public ::testing::WithParamInterface<LiftCase> {};
TEST_P(LiftMoves, RiseOnARequestAndLowerOnTheNext) {
    const auto& c = GetParam();
    move(c.move, lift_on_request, 4, 2.0f, 0, 88);
    move(103, 0, 0, 0.0f, 21);
    mover(c.move, 0);
    if (c.flag_327) flags.insert(327);
    if (c.switches) {
        EXPECT_EQ(frames(1), (std::vector<int32_t>{0}));
        EXPECT_EQ(mem.u8(task + 0x90), 103u);
        EXPECT_EQ(mem.u32(task + 0x98), 0x80700000u + 0x100 * bank_of_collision + 4 * 21);
        return;
    }
    request_for(task);
    EXPECT_EQ(frames(1), (std::vector<int32_t>{1}));
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(point_sound->calls().size(), 1u);
    std::vector<uint32_t> set;
    for (const auto& f : flag_setter->calls()) set.push_back(f.a0);
    EXPECT_EQ(set, c.flags_set);
    EXPECT_EQ(sounds(), c.sounds);
    // Left in the word while the lift is rising. The request names another task, yet the end of
    // the rise still sets the word to 0.
    request_for(0x80123450);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(mem.f32(record(0) + 0x08), 5.0f);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0u) << "cleared again when the rise ends";
    request_for(task);
    frames(1);
    EXPECT_EQ(sub_state(), 3u);
    EXPECT_EQ(point_sound->calls().size(), 2u);
    EXPECT_EQ(flag_setter->calls().size(), c.flags_set.size()) << "only a rise sets the flag";
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(sub_state(), 0u);
    // The rise went from 1.0 to 5.0, but the descent ends at 4.5 and not at 1.0: it too finishes
    // by writing a stored height.
    EXPECT_EQ(mem.f32(record(0) + 0x08), 4.5f);
}
// Flag 327 diverts move 100 only; moves 101 and 55 rise with it raised. Setting flag 321 and
// playing sound 1721 belong to move 101 alone among these rows.
INSTANTIATE_TEST_SUITE_P(Moves, LiftMoves,
                         ::testing::Values(LiftCase{100, true, true, {}, {}}, LiftCase{100, false, false, {}, {}},
                                           LiftCase{101, true, false, {321}, {1721}}, LiftCase{55, true, false, {}, {}}));

// The selector byte decides which flag is watched: 5 goes with 369 and 4 with 370. The crossed
// rows raise the flag of the other selector and must leave the stack in sub-state 0.
struct RiseCase {
    uint8_t selector;
    uint32_t flag;
    bool placed;
};
class RiserFlags : public RequestLifts, public ::testing::WithParamInterface<RiseCase> {};
TEST_P(RiserFlags, PlaceTheStackRaisedAtOnceWithoutASound) {
    const auto& c = GetParam();
    move(11, three_step_rise, 9, 1.5f, 0, 66);
    mover(11, 0);
    mem.write_u8(task + 0x9C, c.selector);
    flags.insert(c.flag);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    if (c.placed) {
        EXPECT_EQ(sub_state(), 2u);
        // A distance of 9 gives thirds of 3, 6 and 9, written as heights. Had they been added to
        // the starting 1, 2 and 3, the result would be 4, 8 and 12, as in the normal rise below.
        EXPECT_EQ(heights(), (std::vector<float>{3.0f, 6.0f, 9.0f})) << "D/3, 2D/3, D as heights";
    } else {
        EXPECT_EQ(sub_state(), 0u);
        EXPECT_EQ(heights(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    }
    EXPECT_TRUE(point_sound->calls().empty());
}
INSTANTIATE_TEST_SUITE_P(Selectors, RiserFlags,
                         ::testing::Values(RiseCase{5, 369, true}, RiseCase{5, 370, false}, RiseCase{4, 370, true},
                                           RiseCase{4, 369, false}));

TEST_F(RequestLifts, TheRiserRisesOnceWithItsSoundOnTheFirstFrame) {
    move(11, three_step_rise, 9, 1.5f, 0, 66);
    mover(11, 1);
    // A distance of 9 at 1.5 a frame needs six frames, and the thirds are added to the starting
    // heights: 1 + 3, 2 + 6 and 3 + 9.
    EXPECT_EQ(frames(6), std::vector<int32_t>(6, 1));
    ASSERT_EQ(point_sound->calls().size(), 1u);
    EXPECT_EQ(point_sound->calls()[0].stack[0], 66u);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(heights(), (std::vector<float>{4.0f, 8.0f, 12.0f}));
    frames(3);
    EXPECT_EQ(heights(), (std::vector<float>{4.0f, 8.0f, 12.0f})) << "it stays in sub-state 2";
}

TEST_F(RequestLifts, AStackedObjectOfAnotherKindIsSkipped) {
    move(11, three_step_rise, 9, 1.5f);
    mover(11, 1);
    const uint32_t q0 = record(0), q2 = record(2);
    // Zeroes the word at 0x30 of the middle object. The loop has to pass over that object without
    // stopping: object 0 still gains 3, object 2 still gains 9, and the move still finishes in six
    // frames.
    mem.write_u32(objects_of(task)[1] + 0x30, 0);
    EXPECT_EQ(frames(6), std::vector<int32_t>(6, 1));
    EXPECT_EQ(mem.f32(q0 + 0x08), 4.0f);
    EXPECT_EQ(mem.f32(q2 + 0x08), 12.0f);
    EXPECT_EQ(sub_state(), 2u);
}

}  // namespace
}  // namespace move_test
