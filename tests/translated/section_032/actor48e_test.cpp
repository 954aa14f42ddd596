// Actor 48e: its walk, the clamped turn, the walk to its mark compared in
// double, the five talk steps on counter +0x9C with their views, the final
// pose, and the actor's whole run on the walk through the states it shares.
#include <cmath>

#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_014.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::PatchedEntryFake;
using testbench::SceneActor;

// The states in the order the actor passes through them, from placement to actor_idle.
// touch_message and effect_spawn have no test of their own here; the whole run at the end covers
// them.
constexpr uint32_t placement = 0x80249854, walk_to_x = 0x8024990C, turn = 0x80249970, walk_to_z = 0x802499E8,
                   touch_message = 0x80249A84, first_talk = 0x80249B54, move_player = 0x80249CF8,
                   second_view = 0x80249DD0, third_talk = 0x80249F30, fourth_view = 0x80249FC4,
                   final_pose = 0x8024A120, effect_spawn = 0x8024A224, actor_idle = 0x8024A3B4;

// Swaps the model's step offset for a recording fake in each test, so a test can count the drift
// calls. The model does not move by itself as a result, and tests write positions where a walk
// would have ended.
class Scene32Actor48e : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        drift = std::make_unique<PatchedEntryFake>(velquora::section_14::apply_model_step_offset_address,
                                                   velquora::section_14::apply_model_step_offset);
    }
    void TearDown() override {
        // The fake is removed before the base fixture is torn down, the reverse of the order in
        // SetUp. Holding it through a pointer is what allows this order.
        drift.reset();
        Scene32Events::TearDown();
    }
    // A non-zero word marks a message as showing; end_message() is the counterpart that brings it
    // back to 0.
    void message_showing() { mem.write_u32(testbench::scene_modules::current_message, 0x80250000); }
    std::unique_ptr<PatchedEntryFake> drift;
};

TEST_F(Scene32Actor48e, ThePlacementPutsTheActorAtItsStartWithTheFirstPartValues) {
    const SceneActor a = actor(placement);
    // A counter left non-zero, so that the reset to 0 in the placement can be seen. Later states
    // rely on that reset because their first-frame actions depend on a counter of 0.
    mem.write_u16(a.task + 0x9C, 7);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x08), -200.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), -100.0f);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0x800);
    EXPECT_EQ(part_values(a), vector_at(0x80253064));
    EXPECT_EQ(mem.u16(a.task + 0x9C), 0);
    EXPECT_EQ(handler(a.task), walk_to_x);
    EXPECT_TRUE(services->animate_model_ended.calls().empty()) << "no model step in the placement";
}

TEST_F(Scene32Actor48e, TheWalkEndsAtX80AndTheTurnClampsInTheFrameItPasses4061) {
    struct XRow {
        float x;
        bool ends;
    };
    // The end is x at or above 80: equality ends the walk, and so does having overshot to 95.
    for (const XRow& row : {XRow{79.99f, false}, XRow{80.0f, true}, XRow{95.0f, true}}) {
        SCOPED_TRACE(row.x);
        // The fake keeps its calls from row to row; without clearing, the count of one model step
        // per frame would hold for the first row only.
        services->animate_model_ended.clear_calls();
        const SceneActor a = actor(walk_to_x);
        mem.write_f32(a.records[0] + 0x04, row.x);
        frame();
        EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
        EXPECT_EQ(handler(a.task), row.ends ? turn : walk_to_x);
        // Retired so that the next row's frame does not run this actor as well.
        retire(a.task);
    }
    struct TurnRow {
        uint16_t yaw, after;
        bool ends;
    };
    // The turn adds 91 a frame: 0x800 is 2048 and becomes 2139, or 0x85B. 3969 + 91 = 4060 falls
    // one short, 3970 + 91 = 4061 ends exactly, and 4000 + 91 = 4091 is cut back to 4061. The last
    // row would reach 4151 without the clamp.
    for (const TurnRow& row : {TurnRow{0x800, 0x85B, false}, TurnRow{3969, 4060, false}, TurnRow{3970, 4061, true},
                               TurnRow{4000, 4061, true}, TurnRow{4060, 4061, true}}) {
        SCOPED_TRACE(row.yaw);
        const SceneActor a = actor(turn);
        mem.write_u16(a.records[0] + 0x12, row.yaw);
        frame();
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), row.after);
        EXPECT_EQ(handler(a.task), row.ends ? walk_to_z : turn);
        retire(a.task);
    }
}

// The actor walks toward negative z and stops once z is at or below the mark. The mark is a double
// and z a float, so z must be widened for the comparison; narrowing the mark instead would end the
// walk one float early for marks a float cannot hold.
TEST_F(Scene32Actor48e, TheWalkToZEndsWhenZAsADoubleReachesTheMark) {
    struct Row {
        double mark;
        float z;
        bool ends;
    };
    // -150.2 rounds up to the float -150.19999695: that float is above the double mark, so it does not end.
    ASSERT_GT(static_cast<double>(static_cast<float>(-150.2)), -150.2);
    // -150.25 is exact in both types, so equality ends the walk and the next float toward zero
    // does not. For -150.2 the nearest float lies above the mark and must go on, while the next
    // float down, about -150.200012, ends it.
    for (const Row& row : {Row{-150.25, -150.25f, true}, Row{-150.25, std::nextafter(-150.25f, 0.0f), false},
                           Row{-150.25, -151.0f, true}, Row{-150.2, static_cast<float>(-150.2), false},
                           Row{-150.2, std::nextafter(static_cast<float>(-150.2), -200.0f), true}}) {
        SCOPED_TRACE(testing::Message() << row.mark << " z " << row.z);
        data.f64(0x80259178, row.mark);
        const SceneActor a = actor(walk_to_z);
        mem.write_f32(a.records[0] + 0x0C, row.z);
        frame();
        EXPECT_EQ(handler(a.task), row.ends ? touch_message : walk_to_z);
        // The part values change only together with the state; until then they are the zeros a
        // fresh actor starts with.
        EXPECT_EQ(part_values(a), row.ends ? vector_at(0x80253070) : (std::vector<uint32_t>{0, 0, 0}));
        retire(a.task);
    }
}

TEST_F(Scene32Actor48e, TheFirstTalkFacesZeroOnItsFirstFrameDriftsWhileAMessageShowsThenShowsItsView) {
    const SceneActor a = actor(first_talk);
    // The yaw the clamped turn leaves behind, so the change to 0 is seen from a realistic start.
    mem.write_u16(a.records[0] + 0x12, 4061);
    message_showing();
    // First frame: the motion is still running. Second frame: it has ended, but the showing
    // message must still hold the state.
    services->animate_model_ended.script_returns({0, 1});
    frame();
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0);
    EXPECT_EQ(mem.u16(a.task + 0x9C), 1);
    // If the actor were faced again on the second frame, this 123 would be overwritten with 0.
    mem.write_u16(a.records[0] + 0x12, 123);
    frame();  // the motion ended while the message shows
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 123) << "only on the first frame";
    ASSERT_EQ(drift->calls().size(), 2u);
    EXPECT_EQ(drift->calls()[1].a0, a.task);
    EXPECT_EQ(drift->calls()[1].a1, bits_of(5.0f));
    EXPECT_EQ(handler(a.task), first_talk);
    end_message();
    services->animate_model_ended.script_returns({1});
    frame();
    // Still two calls: with the message gone the drift stops, even on the frame that leaves the
    // state.
    EXPECT_EQ(drift->calls().size(), 2u);
    EXPECT_EQ(handler(a.task), move_player);
    EXPECT_EQ(current_message(), 0x80253164u);
    EXPECT_EQ(part_values(a), vector_at(0x80253088));
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x80258FECu);
    EXPECT_EQ(r.number, 857u);
    EXPECT_EQ(r.kind, 1u);
    // The view is six consecutive module floats, eye first. Checking the first, and the last at 5
    // * 4 = 20 bytes further, pins both ends of the run.
    EXPECT_EQ(r.eye[0], synthetic(0x80259180));
    EXPECT_EQ(r.target[2], synthetic(0x80259194));
    EXPECT_EQ(r.f2, 35.0f);
}

// Three states share one rule: the motion must have ended and the message must be gone in the same
// frame. Each row then names the message, part values and next state, and where there is one, the
// view.
TEST_F(Scene32Actor48e, EachTalkStepWaitsForTheMotionEndAndTheMessageThenTakesItsTurn) {
    struct Row {
        uint32_t state, message, vector, next;
        uint32_t tag, number, first_float;  // 0: no view
        bool moves_player;
    };
    for (const Row& row : {Row{move_player, 0x802532B4, 0x80253094, second_view, 0, 0, 0, true},
                           Row{second_view, 0x80253300, 0x80253088, third_talk, 0x8025902C, 903, 0x80259198, false},
                           Row{third_talk, 0x80253410, 0x802530A0, fourth_view, 0, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        services->camera.clear_calls();
        const SceneActor a = actor(row.state);
        // Neither, the motion alone, the message alone: no step.
        message_showing();
        // While the message shows, the first frame has neither condition met and the second has
        // the motion's end alone.
        services->animate_model_ended.script_returns({0, 1});
        frames(2);
        end_message();
        // Now the message is gone but the motion still runs; this half alone must not advance the
        // state either.
        services->animate_model_ended.script_returns({0});
        frame();
        EXPECT_EQ(handler(a.task), row.state);
        EXPECT_EQ(current_message(), 0u);
        services->animate_model_ended.script_returns({1});
        frame();
        EXPECT_EQ(handler(a.task), row.next);
        EXPECT_EQ(current_message(), row.message);
        EXPECT_EQ(part_values(a), vector_at(row.vector));
        EXPECT_EQ(services->camera.calls().size(), row.tag != 0 ? 1u : 0u);
        if (row.tag != 0) {
            const auto r = camera_request(services->camera.calls()[0]);
            EXPECT_EQ(r.tag, row.tag);
            EXPECT_EQ(r.number, row.number);
            EXPECT_EQ(r.eye[0], synthetic(row.first_float));
            EXPECT_EQ(r.target[2], synthetic(row.first_float + 20));
        }
        if (row.moves_player) {
            EXPECT_EQ((std::vector<float>{mem.f32(player_record + 0x04), mem.f32(player_record + 0x08),
                                          mem.f32(player_record + 0x0C)}),
                      (std::vector<float>{100.0f, -200.0f, -180.0f}));
        }
        EXPECT_TRUE(drift->calls().empty()) << "only the first talk drifts";
        retire(a.task);
        // The step has just shown its own message; it is cleared so that nothing is left showing
        // for the next row.
        end_message();
    }
}

TEST_F(Scene32Actor48e, TheFourthViewSetsItsOwnDistanceAndNoMessage) {
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(fourth_view);
    // Must come back as 0, because the final pose moves the actor only when it finds the counter
    // at 0.
    mem.write_u16(a.task + 0x9C, 33);
    frame();
    EXPECT_EQ(handler(a.task), final_pose);
    EXPECT_EQ(current_message(), 0u);
    EXPECT_EQ(part_values(a), vector_at(0x802530AC));
    EXPECT_EQ(mem.u16(a.task + 0x9C), 0);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x8025906Cu);
    EXPECT_EQ(r.number, 944u);
    EXPECT_EQ(r.kind, 1u);
    // Five floats come from consecutive module addresses, but the target's y is a fixed -184
    // placed between them. An index that simply ran through six floats would shift the last value.
    EXPECT_EQ((std::vector<float>{r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]}),
              (std::vector<float>{synthetic(0x802591B0), synthetic(0x802591B4), synthetic(0x802591B8),
                                  synthetic(0x802591BC), -184.0f, synthetic(0x802591C0)}));
    EXPECT_EQ(r.f2, synthetic(0x802591C4));
    EXPECT_EQ(r.w1, -1);
}

TEST_F(Scene32Actor48e, TheFinalPoseMovesToX112Point5OnItsFirstFrameAndLeavesTheLastGlidesBlock) {
    const SceneActor a = actor(final_pose);
    mem.write_f32(a.records[0] + 0x04, 80.0f);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 112.5f);
    // Moved away by hand after the first frame: were the pose to set x on each frame, it would
    // return to 112.5.
    mem.write_f32(a.records[0] + 0x04, 90.0f);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 90.0f) << "only while the counter was 0";
    services->animate_model_ended.script_returns({1});
    frame();
    EXPECT_EQ(handler(a.task), effect_spawn);
    // The six camera floats are written although no camera request is made, so whatever reads the
    // block next finds this view.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), synthetic(0x802591C8 + 4 * static_cast<uint32_t>(i)));
    EXPECT_TRUE(services->camera.calls().empty()) << "the block only";
    EXPECT_EQ(part_values(a), vector_at(0x802530B8));
    EXPECT_EQ(mem.u16(a.task + 0x9C), 0);
}

// The actor on the walk: its motions end at once, messages are read at once, the camera arrives at once; the test
// moves it to x 80 and to its mark as its walks would.
TEST_F(Scene32Actor48e, TheActorRunsFromItsPlacementToItsRestAndSignalsTheCarrier) {
    // This mark is exact as a float, so the z written in the loop satisfies the comparison by
    // equality.
    data.f64(0x80259178, -150.25);
    // With no list of answers, the second argument answers each call: motions report their end at
    // once here, and camera moves report arrival with 0.
    services->animate_model_ended.script_returns({}, 1);
    services->camera.script_returns({}, 0);
    const SceneActor a = actor(placement);
    // The limit of 200 frames turns a stuck state into a failed comparison of the state list
    // instead of an endless loop.
    for (int f = 0; f < 200 && handler(a.task) != actor_idle; ++f) {
        if (handler(a.task) == walk_to_x) mem.write_f32(a.records[0] + 0x04, 80.0f);
        if (handler(a.task) == walk_to_z) mem.write_f32(a.records[0] + 0x0C, -150.25f);
        // Clears, before each frame, any message the previous one put up; otherwise the talk steps
        // would wait until the limit.
        end_message();
        actions_ready();
        frame();
    }
    std::vector<uint32_t> states;
    // Repeated entries are folded into one, so the list shows the order of the states and not the
    // time spent in them. It begins with walk_to_x, the state the first frame leads to.
    for (uint32_t h : trace(a.task))
        if (states.empty() || states.back() != h) states.push_back(h);
    const std::vector<uint32_t> expected{walk_to_x,  turn,        walk_to_z,   touch_message, first_talk,
                                         move_player, second_view, third_talk, fourth_view,   final_pose,
                                         effect_spawn, actor_idle};
    EXPECT_EQ(states, expected);
    // The carrier's arrival state counts only while this flag is set, so this is the link between
    // the two sequences.
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 112.5f);
}

}  // namespace
