// The scripted character moves: the move family's idle start and wait (the
// default requests by request mode, the command order, the hand-back), its
// id-7 finish and walk start; the dispatched family's dispatcher, starts,
// pose wait and walk (command 2 before command 1 before the arrival).
#include <bit>

#include "action_fixture.h"

namespace field_test {
namespace {

// Runs one state handler at a time and reads back the handler it installs, so a move is tested as
// a chain of single steps. The move_ states fill the request record at move_request, the dmove_
// states the one at dmove_request, and both families share the same hand-back to character
// control. A handler that still reads 0xDEAD0000 means the state installed nothing.
constexpr uint32_t move_idle_start = 0x801C1B38, move_idle_wait = 0x801C1C1C, move_id7_finish = 0x801C1E2C,
                   move_walk_start = 0x801C2110;
constexpr uint32_t dispatcher = 0x801C3070, dmove_id7_start = 0x801C32EC, dmove_pose_start = 0x801C35B8,
                   dmove_pose_wait = 0x801C3618, dmove_walk_start = 0x801C3828, dmove_walk = 0x801C3888;
constexpr uint32_t move_request = 0x801E0B00, dmove_request = 0x801E0B20;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class Moves : public FieldTaskTest {
protected:
    void SetUp() override {
        FieldTaskTest::SetUp();
        // Both request records start as junk, including the halfword at + 4 that a start must
        // zero, so a field left unwritten fails expect_request. Offsets 0x21960 and 0x21980 are
        // move_request and dmove_request.
        s14.anim_request(0x21960, 0xEEEEEEEE, 0xEEEE, 9.75f, 0xEEEE);
        s14.anim_request(0x21980, 0xEEEEEEEE, 0xEEEE, 9.75f, 0xEEEE);
        mem.write_u32(s->task + 0x2C, 0x0081);
        for (uint32_t v : {0x40u, 0x44u, 0x48u}) mem.write_f32(s->task + v, 7.0f);
        // The move parameters.
        mem.write_u32(game_state + 0xF10, 0x00130007);
        // The parameters turn up in different places: + 0xF10, + 0xF00 and + 0xF08 become the
        // request's id, mode bits and speed, + 0xF04 the walking speed, and + 0xEFC ends in task +
        // 0x54 at the hand-back.
        mem.write_u16(game_state + 0xF00, 0x2200);
        mem.write_f32(game_state + 0xF08, 0.75f);
        mem.write_f32(game_state + 0xF04, 1.25f);
        mem.write_u32(game_state + 0xEFC, 0xABCD);
        mem.write_u16(game_state + 0xEF0, 0xFFFF);
        mem.write_u16(game_state + 0x18E, 2);
    }
    void expect_request(uint32_t at, uint32_t id, uint16_t mode_bits, float speed) {
        EXPECT_EQ(mem.u32(at), id);
        EXPECT_EQ(mem.u16(at + 4), 0u);
        EXPECT_EQ(mem.u16(at + 6), mode_bits);
        EXPECT_EQ(mem.f32(at + 8), speed);
    }
    // From 0x0081, clearing 0x80 and setting 0x20 gives 0x0021; bit 0x01 shows that other flags
    // survive. The vector is compared as raw bits, so it must be plain zero and not -0.0.
    void expect_reset() {
        EXPECT_EQ(mem.u32(s->task + 0x2C), 0x0021u) << "bit 0x80 cleared, bit 0x20 set";
        for (uint32_t v : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.u32(s->task + v), 0u);
    }
    // The halfword at + 0xEF0 starts as 0xFFFF and loses bit 0x40, giving 0xFFBF, while the task's
    // own flags gain bit 0x40. The one at + 0x18E goes from 2 to 3.
    void expect_hand_back() {
        EXPECT_EQ(handler(), character_control_handler);
        EXPECT_EQ(mem.u16(game_state + 0x18E), 3u);
        EXPECT_EQ(mem.u16(game_state + 0x190), 0u);
        EXPECT_EQ(mem.u16(game_state + 0xEF0), 0xFFBFu);
        EXPECT_EQ(mem.u32(s->task + 0x2C) & 0x40, 0x40u) << "the combatant's bit 0x40";
        EXPECT_EQ(mem.u32(s->task + 0x54), 0xABCDu);
    }
};

// Move 7 leaves before the reset and before the request is filled, so the flags, the vector and
// the junk record are as SetUp left them.
TEST_F(Moves, IdleStartWithMoveSevenHandsBackTouchingNothing) {
    mem.write_u16(game_state + 0x192, 7);
    run(move_idle_start);
    EXPECT_EQ(handler(), character_control_handler);
    EXPECT_EQ(mem.u32(move_request), 0xEEEEEEEEu);
    EXPECT_EQ(mem.f32(s->task + 0x40), 7.0f);
    EXPECT_EQ(mem.u32(s->task + 0x2C), 0x0081u);
    EXPECT_FALSE(armed());
}

struct DefaultRequestRow {
    uint16_t request_mode;
    uint32_t id;
    float speed;
    uint32_t frames;
};
class DefaultRequest : public Moves, public ::testing::WithParamInterface<DefaultRequestRow> {};

TEST_P(DefaultRequest, ByRequestMode) {
    const auto row = GetParam();
    mem.write_u16(game_state + 0x190, row.request_mode);
    mem.write_u16(game_state + 0x192, 2);
    run(move_idle_start);
    expect_reset();
    expect_request(move_request, row.id, 0x1100, row.speed);
    EXPECT_TRUE(armed());
    EXPECT_EQ(handler(), move_idle_wait);
    // The frame count is not among the request fields checked above; it shows in the play call
    // that the wait makes. Returning 0 means the request is still running, and the model must not
    // be stepped in that frame.
    play().script_returns({0});
    run(move_idle_wait);
    ASSERT_EQ(play().calls().size(), 1u);
    EXPECT_EQ(play().calls()[0].a2, row.id);
    EXPECT_EQ(play().calls()[0].a3, 0x00001100u);
    EXPECT_EQ(play().calls()[0].stack[0], bits(row.speed));
    EXPECT_EQ(play().calls()[0].stack[1], row.frames);
    EXPECT_EQ(step().calls().size(), 0u) << "the request runs";
}

INSTANTIATE_TEST_SUITE_P(Modes, DefaultRequest,
                         ::testing::Values(DefaultRequestRow{4, 0x01680042, 9.0f, 15},
                                           DefaultRequestRow{1, 0x01680041, 1.0f, 10},
                                           DefaultRequestRow{6, 0x01680041, 1.0f, 10}));

struct CommandRow {
    uint16_t command, move_id;
    uint32_t next;  // 0: stays, 1: the hand-back
};
class IdleWaitCommand : public Moves, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(IdleWaitCommand, TheCommandBeforeMoveSevenBeforeTheEnd) {
    const auto row = GetParam();
    mem.write_u16(game_state + 0x194, row.command);
    mem.write_u16(game_state + 0x192, row.move_id);
    mem.write_u16(game_state + 0x196, 2);
    run(move_idle_wait);  // not armed: the request is done
    EXPECT_EQ(step().calls().size(), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x196), 1u);
    if (row.next == 1) expect_hand_back();
    else EXPECT_EQ(handler(), row.next == 0 ? 0xDEAD0000u : row.next);
}

// Command 1 wins even with move 7 set, and move 7 leaves even without a command. Rows that name
// character_control_handler check the handler alone, since next is then neither 0 nor 1; {2, 3, 1}
// asks for the full hand-back.
INSTANTIATE_TEST_SUITE_P(Commands, IdleWaitCommand,
                         ::testing::Values(CommandRow{1, 3, 0x801C1A34}, CommandRow{1, 7, 0x801C1A34},
                                           CommandRow{0, 7, character_control_handler},
                                           CommandRow{2, 7, character_control_handler}, CommandRow{2, 3, 1},
                                           CommandRow{0, 3, 0}));

TEST_F(Moves, IdleWaitWithoutACommandWaitsEveryFrame) {
    mem.write_u16(game_state + 0x192, 3);
    for (int frame = 0; frame < 3; ++frame) run(move_idle_wait);
    EXPECT_EQ(handler(), 0xDEAD0000u);
    EXPECT_EQ(step().calls().size(), 3u);
    EXPECT_EQ(mem.u16(game_state + 0x196), 1u);
}

TEST_F(Moves, IdSevenFinishAndWalkStart) {
    run(move_id7_finish);
    EXPECT_EQ(step().calls().size(), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x196), 1u);
    EXPECT_EQ(handler(), 0x801C1E74u);
    run(move_walk_start);
    expect_request(move_request, 0x00130007, 0x2200, 0.75f);
    EXPECT_TRUE(armed());
    EXPECT_EQ(handler(), 0x801C2170u);
}

class Dispatcher : public Moves, public ::testing::WithParamInterface<std::pair<uint16_t, uint32_t>> {};

TEST_P(Dispatcher, InstallsTheStateOfTheIdAfterTheReset) {
    const auto [id, next] = GetParam();
    mem.write_u16(game_state + 0x1D8, id);
    mem.write_u16(game_state + 0x1DA, 5);
    run(dispatcher);
    expect_reset();
    EXPECT_EQ(mem.u16(game_state + 0x1DA), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x1DC), 2u);
    EXPECT_EQ(handler(), next == 0 ? 0xDEAD0000u : next);
}

// Ids 0 and 8 lie outside 1 to 7 and install nothing, yet the reset still happens. Id 1 leads to
// 0x801C3174, where the pose wait also ends, and id 6 to 0x801C3A1C, where the walk goes on
// arrival.
INSTANTIATE_TEST_SUITE_P(Ids, Dispatcher,
                         ::testing::Values(std::pair<uint16_t, uint32_t>{0, 0}, std::pair<uint16_t, uint32_t>{1, 0x801C3174},
                                           std::pair<uint16_t, uint32_t>{2, 0x801C3698},
                                           std::pair<uint16_t, uint32_t>{3, 0x801C3468},
                                           std::pair<uint16_t, uint32_t>{4, 0x801C35B8},
                                           std::pair<uint16_t, uint32_t>{5, 0x801C3828},
                                           std::pair<uint16_t, uint32_t>{6, 0x801C3A1C},
                                           std::pair<uint16_t, uint32_t>{7, 0x801C32EC},
                                           std::pair<uint16_t, uint32_t>{8, 0}));

TEST_F(Moves, TheDispatcherWithIdZeroResetsAndRewritesEveryFrame) {
    for (int frame = 0; frame < 2; ++frame) {
        // The fields are dirtied again before each run, so the second frame proves that the reset
        // is repeated and not done once.
        mem.write_u32(s->task + 0x2C, 0x0081);
        mem.write_f32(s->task + 0x44, 7.0f);
        mem.write_u16(game_state + 0x1DA, 1);
        mem.write_u16(game_state + 0x1DC, 1);
        run(dispatcher);
        expect_reset();
        EXPECT_EQ(mem.u16(game_state + 0x1DA), 0u);
        EXPECT_EQ(mem.u16(game_state + 0x1DC), 2u);
    }
}

TEST_F(Moves, TheDispatchedStarts) {
    run(dmove_id7_start);
    expect_reset();
    expect_request(dmove_request, 0x01680041, 0x1100, 1.0f);
    EXPECT_TRUE(armed());
    EXPECT_EQ(handler(), 0x801C3374u);
    // Clears what the previous start left, the request and the armed mark at model + 0x78, so the
    // next start has to set both itself.
    s14.anim_request(0x21980, 0, 0, 0.0f);
    mem.write_u16(s->model + 0x78, 0);
    run(dmove_pose_start);
    expect_request(dmove_request, 0x00130007, 0x2200, 0.75f);
    EXPECT_TRUE(armed());
    EXPECT_EQ(handler(), dmove_pose_wait);
    s14.anim_request(0x21980, 0, 0, 0.0f);
    mem.write_u16(s->model + 0x78, 0);
    run(dmove_walk_start);
    expect_request(dmove_request, 0x00130007, 0x2200, 0.75f);
    EXPECT_TRUE(armed());
    EXPECT_EQ(handler(), dmove_walk);
}

TEST_F(Moves, ThePoseWaitsForTheRequestAndThenTheModel) {
    mem.write_u16(s->model + 0x78, 1);
    // Frame by frame: play returns 0 and the model is not stepped; play returns 1 and step runs in
    // that same frame, returning 0; then the request is done, so step alone runs and its 1 ends
    // the wait.
    play().script_returns({0, 1});
    step().script_returns({0, 1});
    run(dmove_pose_wait);  // the request runs
    EXPECT_EQ(step().calls().size(), 0u);
    run(dmove_pose_wait);  // done, the model not yet
    EXPECT_EQ(handler(), 0xDEAD0000u);
    run(dmove_pose_wait);
    EXPECT_EQ(handler(), 0x801C3174u);
    EXPECT_EQ(play().calls().at(0).stack[1], 10u);
}

struct WalkRow {
    uint16_t command;
    float z;  // the target lies at (0, 10); the task at (0, z)
    uint32_t next;  // 1: the hand-back, 0: stays
    bool armed_after;
};
class DispatchedWalk : public Moves, public ::testing::WithParamInterface<WalkRow> {};

TEST_P(DispatchedWalk, CommandTwoBeatsCommandOneBeatsTheArrival) {
    const auto row = GetParam();
    mem.write_f32(game_state + 0x198, 0.0f);
    mem.write_f32(game_state + 0x1A0, 10.0f);
    mem.write_u16(game_state + 0x1DA, row.command);
    mem.write_u16(game_state + 0xF0C, 0x0200);
    place(s->record, 0.0f, 0.0f, row.z, 0);
    play().script_returns({1}, 1);
    run(dmove_walk);
    if (row.next == 1) expect_hand_back();
    else EXPECT_EQ(handler(), row.next == 0 ? 0xDEAD0000u : row.next);
    EXPECT_EQ(armed(), row.armed_after);
    // The steering ran with the facing offset: 0x200 turned toward heading 0 by 0x80, less the offset.
    EXPECT_EQ(mem.s16(s->record + 0x12), -0x80);
}

// With the target at z = 10, a task at 8 is 2 away and counts as arrived, while one at 6 is 4 away
// and does not. The command rows also use 8, so they win over an arrival that holds at the same
// time. Command 1 and the arrival leave a request armed; the hand-back does not.
INSTANTIATE_TEST_SUITE_P(Order, DispatchedWalk,
                         ::testing::Values(WalkRow{2, 8.0f, 1, false}, WalkRow{1, 8.0f, 0x801C3174, true},
                                           WalkRow{0, 8.0f, 0x801C3A1C, true}, WalkRow{0, 6.0f, 0, false}));

TEST_F(Moves, TheDispatchedWalkPlaysItsRequestAndStepsOnceItIsDone) {
    mem.write_f32(game_state + 0x1A0, 10.0f);
    place(s->record, 0.0f, 0.0f, 0.0f, 0);
    mem.write_u16(s->model + 0x78, 1);
    play().script_returns({0, 1});
    run(dmove_walk);
    EXPECT_EQ(step().calls().size(), 0u);
    run(dmove_walk);
    EXPECT_EQ(step().calls().size(), 1u);
    // It is still 1.25 after two runs, so the speed from game_state + 0xF04 is set and not added
    // up. Heading 0 puts it wholly on the axis at + 0x48.
    EXPECT_NEAR(mem.f32(s->task + 0x48), 1.25f, 1e-6) << "the walking speed along the heading";
}

}  // namespace
}  // namespace field_test
