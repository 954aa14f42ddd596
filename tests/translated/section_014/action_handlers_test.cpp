// The action handlers of actions 2 to 5: the walk's transition before any
// arrival test, the frame limit of 1, a half-turn facing offset, the restart
// bit in each handler, and the blend, play and blend-then-play endings.
#include "handover_fixture.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

// Entries of the four handlers, each run directly as the task's state handler. On finishing or
// restarting they put action_mode back in the task's handler field.
constexpr uint32_t walk = 0x801C2820, blend = 0x801C29BC, play_all = 0x801C2A74, blend_then_play = 0x801C2B00;
constexpr uint32_t action_mode = 0x801C2580;

class ActionHandlers : public HandoverTest {
protected:
    void SetUp() override {
        HandoverTest::SetUp();
        // These three values must arrive unchanged in the animation call, which the walk and
        // blend-then-play tests check.
        s14.anim_request(0x21970, 0x00050006, 0x1100, 1.25f);
        mem.write_u16(s->model + 0x78, 1);  // armed by the action mode
        set_state(0x1B2, 2);
        place(s->record, 0.0f, 0.0f, 0.0f);
        // Walk block: point (0, 20), speed 2.0, offset 0, no limit.
        mem.write_f32(game_state + 0x1B8, 0.0f);
        mem.write_f32(game_state + 0x1BC, 20.0f);
        mem.write_f32(game_state + 0x1C0, 2.0f);
    }
    // A finished action hands the task back, clears the action number at 0x1B2 and sets 0x1A4 to
    // 4. A restart also hands back but leaves both alone.
    void expect_finished() {
        EXPECT_EQ(handler(), action_mode);
        EXPECT_EQ(mem.u16(game_state + 0x1B2), 0u);
        EXPECT_EQ(mem.u16(game_state + 0x1A4), 4u);
    }
};

TEST_F(ActionHandlers, AWalkAlreadyAtThePointRunsItsTransitionFirst) {
    // At 19 the point at 20 is closer than one step of 2.0, so an arrival test on the first frame
    // would succeed at once.
    place(s->record, 0.0f, 0.0f, 19.0f);
    // The 1 reports the transition done. The armed-request fake then disarms it and answers 0, so
    // the walk goes on to its arrival test in that same third frame.
    play().script_returns({0, 0, 1});
    for (int i = 0; i < 2; ++i) {
        run_kept(walk);
        EXPECT_EQ(handler(), 0xDEAD0000u) << "no arrival test while the transition runs";
        EXPECT_EQ(step().calls().size(), 0u);
    }
    run_kept(walk);
    expect_finished();
    EXPECT_EQ(step().calls().size(), 1u);
    // Arrival leaves no motion behind, or the task would drift past the point.
    for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(s->task + 0x40 + 4 * axis), 0.0f);
    const auto& c = play().calls()[0];
    EXPECT_EQ(c.a2, 0x00050006u);
    EXPECT_EQ(c.a3, 0x00001100u);
    EXPECT_EQ(c.stack[0], bits(1.25f));
    EXPECT_EQ(c.stack[1], 10u) << "ten frames";
}

TEST_F(ActionHandlers, AFrameLimitOfOnePlacesTheTaskOnThePointWhenTheTransitionEnds) {
    mem.write_u16(game_state + 0x1D2, 1);
    mem.write_u32(game_state + 0x1E4, 0xFF);  // a saved mask: the override applies
    mem.write_u32(s->task + 0x54, 0xFF);
    play().script_returns({0, 1});
    run_kept(walk);
    EXPECT_EQ(mem.u16(game_state + 0x1D2), 1u) << "not counted while the transition runs";
    run_kept(walk);
    expect_finished();
    EXPECT_EQ(mem.u16(game_state + 0x1D2), 0u);
    EXPECT_EQ(mem.u32(s->task + 0x54), 0u) << "the part mask overridden with 0";
    EXPECT_EQ(mem.f32(s->record + 0x04), 0.0f);
    // The task started at 0 and one step covers only 2.0, so standing at 20 shows it was placed
    // there by the limit, not walked.
    EXPECT_EQ(mem.f32(s->record + 0x0C), 20.0f);
}

TEST_F(ActionHandlers, AHalfTurnOffsetWalksTowardThePointFacingAway) {
    // Angles wrap at 0x2000, so 4096 is half a turn. The offset changes the facing only: the
    // motion still heads for the point at nearly the full 2.0.
    mem.write_u16(game_state + 0x1D0, 4096);
    mem.write_u16(s->record + 0x12, 4096);
    play().script_returns({1});
    run_kept(walk);
    EXPECT_EQ(handler(), 0xDEAD0000u);
    EXPECT_GT(mem.f32(s->task + 0x48), 1.99f) << "the motion goes toward the point";
    EXPECT_EQ(mem.u16(s->record + 0x12) & 0x1FFF, 4096u) << "the body faces away";
}

class RestartBit : public ActionHandlers, public ::testing::WithParamInterface<uint32_t> {};
TEST_P(RestartBit, SendsTheTaskBackToTheActionModeOnThatFrame) {
    set_state(0x1B4, 0x8003);
    // A value other than the 4 a finished action writes, so the check below can tell a restart
    // from a finish.
    set_state(0x1A4, 1);
    run_kept(GetParam());
    EXPECT_EQ(handler(), action_mode);
    EXPECT_EQ(mem.u16(game_state + 0x1B4), 0x8002u) << "only bit 0 cleared";
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 1u);
    // The bit is tested before any animation work, so the frame that restarts plays and steps
    // nothing.
    EXPECT_EQ(play().calls().size(), 0u);
    EXPECT_EQ(step().calls().size(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Handlers, RestartBit, ::testing::Values(walk, blend, play_all, blend_then_play));

TEST_F(ActionHandlers, TheBlendEndsOverTheBlocksFrameCount) {
    set_state(0x1B2, 3);
    // The blend length comes from the block at 0x1C4 and must reach the call as its last argument,
    // where the walk passes a fixed ten.
    mem.write_u16(game_state + 0x1C4, 17);
    play().script_returns({0, 1});
    run_kept(blend);
    EXPECT_EQ(handler(), 0xDEAD0000u);
    run_kept(blend);
    expect_finished();
    EXPECT_EQ(play().calls()[0].stack[1], 17u);
    EXPECT_EQ(play().calls()[0].a1, s->model);
}

TEST_F(ActionHandlers, ThePlayEndsWhenTheAnimationDoes) {
    set_state(0x1B2, 4);
    // This handler ends on the result of the animation step, not on that of a blend request.
    step().script_returns({0, 1});
    run_kept(play_all);
    EXPECT_EQ(handler(), 0xDEAD0000u);
    run_kept(play_all);
    expect_finished();
}

TEST_F(ActionHandlers, BlendThenPlayPutsTheAnimationOnEveryPartAndWaitsForTheEnd) {
    set_state(0x1B2, 5);
    mem.write_u16(game_state + 0x1C4, 12);
    testbench::PatchedEntryFake mask(set_parts_animation_by_mask, velquora::section_11::set_objects_vec5c_by_mask);
    play().script_returns({0, 1});
    run_kept(blend_then_play);
    EXPECT_EQ(mask.calls().size(), 0u);
    run_kept(blend_then_play);
    // The end of the blend does not finish the action: a second handler takes over to wait for the
    // animation, so the action number must survive.
    EXPECT_EQ(handler(), 0x801C2BDCu);
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 5u) << "the number stays set";
    ASSERT_EQ(mask.calls().size(), 1u);
    EXPECT_EQ(mask.calls()[0].a0, s->object_array);
    EXPECT_EQ(mask.calls()[0].a1, 0x00050006u);
    EXPECT_EQ(mask.calls()[0].a2, 0x00001100u);
    EXPECT_EQ(mask.calls()[0].a3, bits(1.25f));
    // The mask has the low 24 bits set, one for each part it can select.
    EXPECT_EQ(mask.calls()[0].stack[0], 0x00FFFFFFu);
}

}  // namespace
}  // namespace field_test
