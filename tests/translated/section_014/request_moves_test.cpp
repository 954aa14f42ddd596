// The movement sub-modes of both families: each set-up's triple and next
// handler; each main handler under commands 0 to 3 (next handler, status and
// the hand-back's fields); the walk already near its target; the approach's
// release before arrival; step and face with its part mask and its status in
// the first family only; play once and the second family's hold step.
#include "handover_fixture.h"

namespace field_test {
namespace {

// Drives the movement handlers of two request families and checks what each one installs next. A
// set-up fills its family's animation triple, arms it and installs a main handler; that handler
// then reads the family's command and answers in its status, at 0x194 and 0x196 for the first
// family, 0x1DA and 0x1DC for the second. From there control passes to a stand set-up, to the
// family's dispatcher or, on a release, to `control`. `stays` is expected where a handler leaves
// itself installed.
constexpr uint32_t control = 0x801E5010;
constexpr uint32_t stays = 0xDEAD0000;
constexpr uint32_t triple_a = 0x801E0B00, triple_b = 0x801E0B20;  // S14+0x21960, +0x21980

class RequestMoves : public HandoverTest {
protected:
    void SetUp() override {
        HandoverTest::SetUp();
        set_state(0x18E, 2);
        set_state(0x190, 1);
        // The hand-back is visible because of these values: 0x0041 must lose bit 0x40 and become
        // 0x0001, and the mask 0xFFFF must replace the 0x3 written to the task below.
        mem.write_u16(game_state + 0xEF0, 0x0041);
        mem.write_u32(game_state + 0xEFC, 0x0000FFFF);
        mem.write_u32(s->task + 0x54, 0x3);
        mem.write_u32(s->task + 0x2C, 0x80);
        // The requested animation and the walk.
        mem.write_u32(game_state + 0xF10, 0x00070008);
        mem.write_u16(game_state + 0xF00, 0x2200);
        mem.write_f32(game_state + 0xF08, 0.5f);
        mem.write_f32(game_state + 0xF04, 2.0f);
        mem.write_f32(game_state + 0x198, 0.0f);
        // The target is x 0, z 50 and the walker starts at the origin, 50 away. Tests that need an
        // arrival place the record closer.
        mem.write_f32(game_state + 0x1A0, 50.0f);
        place(s->record, 0.0f, 0.0f, 0.0f);
    }
    // A triple takes twelve bytes: a word for the id, a halfword for the frame, a halfword for the
    // mode and a float for the rate. Filling it is not enough; it must also be armed.
    void expect_triple(uint32_t at, uint32_t id, uint16_t mode, float rate) {
        EXPECT_EQ(mem.u32(at), id);
        EXPECT_EQ(mem.u16(at + 4), 0u) << "frame 0";
        EXPECT_EQ(mem.u16(at + 6), mode);
        EXPECT_EQ(mem.f32(at + 8), rate);
        EXPECT_TRUE(armed());
    }
    // Shared by the handlers that obey a release. It expects state 3 and mode 0 in place of the 2
    // and 1 from SetUp, with `control` installed.
    void expect_handed_back() {
        EXPECT_EQ(handler(), control);
        EXPECT_EQ(mem.u16(game_state + 0x18E), 3u);
        EXPECT_EQ(mem.u16(game_state + 0x190), 0u);
        EXPECT_EQ(mem.u16(game_state + 0xEF0), 0x0001u);
        EXPECT_EQ(mem.u32(s->task + 0x2C) & 0x40, 0x40u) << "the current combatant's bit 0x40";
        EXPECT_EQ(mem.u32(s->task + 0x54), 0xFFFFu);
    }
};

// `standing` marks set-ups that stop the task and use a fixed animation; the others take the one
// requested in SetUp. `steps` is the number of animation steps made during the set-up itself: 1
// for the first family's standing row, 0 for the rest.
struct SetupRow {
    uint32_t setup, next, triple;
    bool standing;
    uint32_t steps;
};
class Setups : public RequestMoves, public ::testing::WithParamInterface<SetupRow> {};
TEST_P(Setups, FillTheFamilysTripleArmAndInstallTheMainHandler) {
    const SetupRow row = GetParam();
    for (uint32_t axis = 0; axis < 3; ++axis) mem.write_f32(s->task + 0x40 + 4 * axis, 1.0f);
    run_kept(row.setup);
    EXPECT_EQ(handler(), row.next);
    if (row.standing) {
        expect_triple(row.triple, 0x01680041, 0x1100, 1.0f);
        // The task starts with 0x80, so 0x20 means that bit 0x80 was cleared and bit 0x20 was set.
        EXPECT_EQ(mem.u32(s->task + 0x2C), 0x20u);
        for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(s->task + 0x40 + 4 * axis), 0.0f);
    } else {
        expect_triple(row.triple, 0x00070008, 0x2200, 0.5f);
    }
    EXPECT_EQ(step().calls().size(), row.steps);
}
INSTANTIATE_TEST_SUITE_P(Rows, Setups,
                         ::testing::Values(SetupRow{0x801C1D90, 0x801C1E2C, triple_a, true, 1},
                                           SetupRow{0x801C1EE0, 0x801C1F40, triple_a, false, 0},
                                           SetupRow{0x801C2030, 0x801C2090, triple_a, false, 0},
                                           SetupRow{0x801C22A0, 0x801C2300, triple_a, false, 0},
                                           SetupRow{0x801C3174, 0x801C31FC, triple_b, true, 0},
                                           SetupRow{0x801C3468, 0x801C34C8, triple_b, false, 0},
                                           SetupRow{0x801C3698, 0x801C36F8, triple_b, false, 0}));

struct CommandRow {
    uint32_t main;
    bool second;  // the second family's command and status
    uint16_t command;
    uint32_t next;  // control = handed back
    uint16_t status;
};
class Commands : public RequestMoves, public ::testing::WithParamInterface<CommandRow> {};
TEST_P(Commands, TheMainHandlerFollowsTheCommand) {
    const CommandRow row = GetParam();
    const uint32_t command = row.second ? 0x1DA : 0x194, status = row.second ? 0x1DC : 0x196;
    set_state(command, row.command);
    // Starts at 2 so that both outcomes can be told apart: a handler that reports writes 1, one
    // that does not report leaves the 2.
    set_state(status, 2);
    run_kept(row.main);
    if (row.next == control) expect_handed_back();
    else EXPECT_EQ(handler(), row.next);
    EXPECT_EQ(mem.u16(game_state + status), row.status);
    EXPECT_EQ(mem.u16(game_state + (row.second ? 0x196 : 0x1DC)), 0u) << "the other family's status";
}
// Builds four commands for each of eight handlers, 32 rows. The table shows how the handlers
// differ: those that wait for a command react to 1 and 2, the next pair to 2 only, the walks to 1
// only, and the approach to 1 and 2.
std::vector<CommandRow> command_rows() {
    std::vector<CommandRow> rows;
    // The wait-for-command handlers (one code, three functions).
    for (auto [main, second, dispatcher] : {std::tuple{0x801C1F40u, false, 0x801C1A34u},
                                            std::tuple{0x801C31FCu, true, 0x801C3070u},
                                            std::tuple{0x801C34C8u, true, 0x801C3070u}}) {
        rows.push_back({main, second, 0, stays, 1});
        rows.push_back({main, second, 1, dispatcher, 1});
        rows.push_back({main, second, 2, control, 1});
        rows.push_back({main, second, 3, stays, 1});
    }
    for (auto [main, second] : {std::pair{0x801C1E74u, false}, std::pair{0x801C33FCu, true}})
        for (uint16_t c = 0; c < 4; ++c) rows.push_back({main, second, c, c == 2 ? control : stays, 2});
    // Walks far from the target: command 1 stands, 2 is not obeyed.
    for (auto [main, second, stand] :
         {std::tuple{0x801C2170u, false, 0x801C1B38u}, std::tuple{0x801C36F8u, true, 0x801C3174u}})
        for (uint16_t c = 0; c < 4; ++c) rows.push_back({main, second, c, c == 1 ? stand : stays, 2});
    // The approach is still 50 from its target here, so arrival plays no part: command 1 goes to
    // the stand set-up and command 2 hands back.
    for (uint16_t c = 0; c < 4; ++c)
        rows.push_back({0x801C2300, false, c, c == 1 ? 0x801C1B38u : c == 2 ? control : stays, 2});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Rows, Commands, ::testing::ValuesIn(command_rows()));

TEST_F(RequestMoves, AWalkAlreadyNearItsTargetStandsOnTheFirstFrame) {
    // Only 2 short of the target at z 50, so the walk ends in its first run.
    place(s->record, 0.0f, 0.0f, 48.0f);
    // The hold-step test below sets the same halfword and sees play() called. Here neither play()
    // nor step() may run, so the arrival has to leave the handler ahead of both.
    mem.write_u16(s->model + 0x78, 1);
    run_kept(0x801C2170);
    EXPECT_EQ(handler(), 0x801C1B38u);
    EXPECT_GT(mem.f32(s->task + 0x48), 1.99f) << "turned and given its velocity";
    EXPECT_EQ(play().calls().size(), 0u) << "no transition";
    EXPECT_EQ(step().calls().size(), 0u) << "no animation step";
}

TEST_F(RequestMoves, CommandOneDuringAWalkArmsAndStands) {
    set_state(0x194, 1);
    run_kept(0x801C2170);
    EXPECT_EQ(handler(), 0x801C1B38u);
    EXPECT_TRUE(armed());
}

TEST_F(RequestMoves, TheApproachObeysAReleaseBeforeItsArrivalTest) {
    // At 1 from the target the approach would also count as arrived and install 0x801C2494.
    // Getting `control` instead proves that command 2 is looked at first.
    place(s->record, 0.0f, 0.0f, 49.0f);
    set_state(0x194, 2);
    run_kept(0x801C2300);
    expect_handed_back();
}

TEST_F(RequestMoves, TheApproachStepsOntoTheTargetOnceWithinThree) {
    place(s->record, 0.0f, 0.0f, 48.0f);
    run_kept(0x801C2300);
    // The distance is 2, inside the limit of 3. The handler installed is the first family's step
    // and face, exercised on its own by StepAndFace.
    EXPECT_EQ(handler(), 0x801C2494u);
    EXPECT_TRUE(armed());
}

struct FaceRow {
    uint32_t handler, stand, status;
    uint16_t status_at_end;
};
class StepAndFace : public RequestMoves, public ::testing::WithParamInterface<FaceRow> {};
// The record starts half a unit short of the target, and the height 7 comes from the player's
// record. Half a turn is 4096 of 8192 units, so sixteen frames of 256 complete it and the
// seventeenth finds nothing left to turn and installs the stand set-up.
TEST_P(StepAndFace, PartZeroOnlyUntilItFacesTheLookAtPoint) {
    const FaceRow row = GetParam();
    place(s->record, 0.0f, 7.0f, 49.5f);
    place(s->player_record, 0.0f, 7.0f, 0.0f);  // the height stepped to
    mem.write_f32(game_state + 0xF14, 0.0f);
    mem.write_f32(game_state + 0xF18, -100.0f);  // behind: half a turn to go
    mem.write_words(0x80388500, {0x00090001, 0x00000100, bits(1.0f)});
    set_state(row.status, 2);
    int frames = 0;
    // The limit of 40 frames keeps a handler that never finishes from hanging the test; the frame
    // count below would then fail.
    while (handler() != row.stand && frames < 40) {
        // Written again before each run, so the 1 read afterwards proves that the handler sets the
        // mask every frame and not just on the first.
        mem.write_u32(s->task + 0x54, 0x77);
        run_kept(row.handler);
        EXPECT_EQ(mem.u32(s->task + 0x54), 1u) << "frame " << frames;
        if (handler() != row.stand) {
            EXPECT_EQ(mem.u16(game_state + row.status), 2u);
        }
        ++frames;
    }
    EXPECT_EQ(handler(), row.stand);
    EXPECT_EQ(frames, 17) << "sixteen turns of 256, then the turn reports facing";
    EXPECT_EQ(mem.u16(game_state + row.status), row.status_at_end);
    EXPECT_TRUE(armed());
    EXPECT_EQ(mem.f32(s->record + 0x0C), 50.0f) << "placed on the target";
    EXPECT_EQ(mem.f32(s->record + 0x08), 7.0f);
    EXPECT_EQ(step().calls().at(0).a1, s->model);
}
// Both families start at status 2. The first reports 1 when it is done; the second leaves the 2 in
// place.
INSTANTIATE_TEST_SUITE_P(Families, StepAndFace,
                         ::testing::Values(FaceRow{0x801C2494, 0x801C1B38, 0x196, 1},
                                           FaceRow{0x801C3A1C, 0x801C3174, 0x1DC, 2}));

TEST_F(RequestMoves, PlayOnceStandsWhenTheAnimationEnds) {
    // The step returns 0 while the animation runs and 1 when it ends, so the first run keeps the
    // handler and the second leaves it.
    step().script_returns({0, 1});
    run_kept(0x801C2090);
    EXPECT_EQ(handler(), stays);
    run_kept(0x801C2090);
    EXPECT_EQ(handler(), 0x801C1B38u);
}

TEST_F(RequestMoves, TheSecondFamilysHoldStepBlendsStepsAndHolds) {
    s14.anim_request(0x21980, 0x01680041, 0x1100, 1.0f);
    mem.write_u16(s->model + 0x78, 1);
    // The blend is unfinished on the first run and finished on the second. Only then may the
    // handler step the animation, write status 1 and install 0x801C33FC, so the first run must end
    // without a step.
    play().script_returns({0, 1});
    run_kept(0x801C3374);
    EXPECT_EQ(handler(), stays);
    EXPECT_EQ(step().calls().size(), 0u);
    run_kept(0x801C3374);
    EXPECT_EQ(handler(), 0x801C33FCu);
    EXPECT_EQ(step().calls().size(), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x1DC), 1u);
    EXPECT_EQ(play().calls()[0].a2, 0x01680041u);
    EXPECT_EQ(play().calls()[0].stack[1], 10u);
}

}  // namespace
}  // namespace field_test
