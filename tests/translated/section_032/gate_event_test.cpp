// The gate event: the wait at the gate (the radius bound and both visits), the
// first opening on the walk with its leaves, cues and camera cuts, and the
// camera's return that rearms the wait.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

// These are the handlers of the gate task. The first opening runs from entry through camera_return
// and back to wait_for_player; pushed_back is the other way out of the wait, taken once flag 0x6F
// is set.
constexpr uint32_t entry = 0x802408F0;
constexpr uint32_t wait_for_player = 0x80240C00;
constexpr uint32_t open_sequence = 0x80240E14;
constexpr uint32_t opened_camera = 0x80241130;
constexpr uint32_t message_done = 0x80241214;
constexpr uint32_t camera_return = 0x802412F8;
constexpr uint32_t pushed_back = 0x8024148C;
// SetUp writes this value into the guest's data, and the expected positions are computed from it,
// so both sides change together.
constexpr float gate_z = 444.0f;

class Scene32GateEvent : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        data.f32(0x802581F4, gate_z);
        data.f64(0x80258220, 46.0);  // the first camera cut falls on the frame of the second
    }
};

TEST_F(Scene32GateEvent, ThePlayerExactlyAtTheRadiusIsTakenOverAndTurnedTowardTheGate) {
    struct Case {
        const char* name;
        float x, z;
        bool taken;
        uint16_t yaw;  // atan2 of (50 - x, 444 - z): the angle whose sine and cosine point at the gate
    };
    // The bound is inclusive: a distance of exactly 8.0 is taken and 8.5 is not. Behind the gate
    // the direction is (0, -8), so cos is -1 and the yaw 4096. Aside it is (-8, 0), so sin is -1
    // and the yaw 6144, three quarters of 8192.
    for (const Case& c : {Case{"8.0 behind", 50.0f, gate_z + 8.0f, true, 4096}, Case{"8.0 aside", 58.0f, gate_z, true, 6144},
                          Case{"8.5 behind", 50.0f, gate_z + 8.5f, false, 0}}) {
        SCOPED_TRACE(c.name);
        services->camera.clear_calls();
        place(player_record, c.x, 3.0f, c.z, 100);
        // The movement values start off zero so that a take-over is seen to stop the player, while
        // the case outside the radius must leave them alone.
        mem.write_f32(player_task + 0x40, 2.0f);
        mem.write_f32(player_task + 0x48, -2.0f);
        const uint32_t t = spawn(wait_for_player);
        // Both task counters start at 9, because a reset to 0 could not be seen on a fresh 0.
        mem.write_u16(t + 0x3C, 9);
        mem.write_u16(t + 0x9C, 9);
        call(wait_for_player, {t, object_array});
        if (!c.taken) {
            EXPECT_EQ(handler(t), wait_for_player);
            EXPECT_TRUE(services->camera.calls().empty());
            EXPECT_EQ(mem.f32(player_task + 0x40), 2.0f);
            retire(t);
            continue;
        }
        EXPECT_EQ(handler(t), open_sequence);
        EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
        EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
        EXPECT_EQ(mem.u16(game_state + 0x190), 2);
        EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
        EXPECT_EQ(mem.u16(player_record + 0x12), c.yaw);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u16(t + 0x9C), 0);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        // The recorded call is unpacked into named fields. Number 246 belongs to the opening's
        // view; the visit after the opening asks for number 237 instead.
        const auto r = camera_request(services->camera.calls()[0]);
        EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.owner, r.mode, r.kind}),
                  (std::vector<uint32_t>{0x8025808C, 246, t, 0, 1}));
        EXPECT_EQ((std::vector<float>{r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]}),
                  (std::vector<float>{21.0f, synthetic(0x8025820C), synthetic(0x80258210), 48.5f, 16.5f,
                                      synthetic(0x80258214)}));
        EXPECT_EQ((std::vector<float>{r.eye_time, r.target_time, r.f1, r.f2}), (std::vector<float>{0.0f, 0.0f, 0.0f, 35.0f}));
        EXPECT_EQ(r.w1, -1);
        EXPECT_EQ(r.w2, -1);
        retire(t);
    }
}

TEST_F(Scene32GateEvent, OnceTheGateHasBeenOpenedTheWaitPushesThePlayerBack) {
    // The flag is what tells the two visits apart: the first opening leaves it set, and the wait
    // then takes the other branch at the same radius.
    set_flag(0x6F);
    place(player_record, 50.0f, 0.0f, gate_z + 8.0f, 100);
    const uint32_t t = spawn(wait_for_player);
    mem.write_u16(t + 0x3C, 9);
    call(wait_for_player, {t, object_array});
    EXPECT_EQ(handler(t), pushed_back);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The player was placed with yaw 100. Only the opening branch turns him toward the gate, so
    // the value must survive here.
    EXPECT_EQ(mem.u16(player_record + 0x12), 100) << "no turn";
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.mode, r.kind}), (std::vector<uint32_t>{0x80258050, 237, 0, 1}));
    EXPECT_EQ((std::vector<float>{r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]}),
              (std::vector<float>{synthetic(0x802581F8), synthetic(0x802581FC), synthetic(0x80258200), synthetic(0x80258204),
                                  synthetic(0x80258208), 450.0f}));
}

TEST_F(Scene32GateEvent, TheOpeningCountsOnlyWhileActionsMayStart) {
    // The sequence turns two leaves, so the task needs two scenery objects before it runs.
    const uint32_t t = with_scenery(open_sequence, 2);
    actions_ready(false);
    frames(5);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    actions_ready();
    // Frames spent while actions may not start are not made up later: five blocked frames and five
    // ready ones give 5, not 10.
    frames(5);
    EXPECT_EQ(mem.u16(t + 0x3C), 5);
}

TEST_F(Scene32GateEvent, TheFirstOpeningOnTheWalkSwingsTheLeavesAndTheCameraReturnRearmsTheWait) {
    ActionLog actions;
    testbench::PatchedEntryFake result{velquora::section_14::take_overlay14_action_result_address,
                                       velquora::section_14::take_overlay14_action_result};
    // The first poll gets 4 and each later one 0, so the result that starts action 3 is seen once.
    result.script_returns({4}, 0);
    const uint32_t t = spawn(entry);
    frames(3);
    ASSERT_EQ(handler(t), wait_for_player);
    const uint32_t left = scenery(t, 0);
    const uint32_t right = scenery(t, 1);
    // The player stands exactly 8.0 behind the gate, which is still within the radius.
    place(player_record, 50.0f, 0.0f, gate_z + 8.0f);
    frame();
    ASSERT_EQ(handler(t), open_sequence);
    actions_ready();  // section 14 has taken the player over
    // The wait has already sent its own camera request; clearing it leaves the loop with the
    // opening's requests alone.
    services->camera.clear_calls();

    // Frame k of the opening has the count c = k - 1.
    std::vector<uint32_t> turning;
    // c is the counter's value before the frame runs. The bound of 200 ends the test if the
    // sequence never leaves its state.
    for (uint32_t c = 0; handler(t) == open_sequence; ++c) {
        ASSERT_LT(c, 200u);
        // The yaw is stored in 16 bits without a sign, and the left leaf turns below zero: the
        // first step stores 0xFFEA, which the cast reads as -22.
        const int16_t before = static_cast<int16_t>(mem.u16(left + 0x12));
        const size_t sounds = services->sound.calls().size();
        const size_t polls = result.calls().size();
        const size_t cameras = services->camera.calls().size();
        frame();
        const int16_t after = static_cast<int16_t>(mem.u16(left + 0x12));
        if (after != before) {
            EXPECT_EQ(after, before - 22) << "count " << c;
            turning.push_back(c);
        }
        // The right leaf is the exact negative of the left on every frame, also on those where
        // neither moves.
        EXPECT_EQ(static_cast<int16_t>(mem.u16(right + 0x12)), -after);
        if (c == 15) {
            ASSERT_EQ(services->sound.calls().size(), sounds + 1);
            EXPECT_EQ(services->sound.calls().back().a0, 331u);
            EXPECT_EQ(after, -22) << "the leaves move on the frame of the cue";
        }
        // The running total must still be 0 here, so this covers every earlier frame as well as
        // this one.
        if (c == 21) {
            EXPECT_EQ(result.calls().size(), 0u) << "no poll before the walk";
        }
        if (c == 22) {
            EXPECT_EQ(result.calls().size(), polls + 1) << "the result is polled on the frame of the walk";
            // Both actions start within one frame: the walk is started, the poll then returns 4,
            // and that starts action 3. A poll made before the walk would give another order.
            ASSERT_EQ(actions.started.size(), 2u);
            const StartedAction& walk = actions.started[0];
            EXPECT_EQ(walk.id, 2u);
            // The wait turned the player to face the gate (yaw 4096): x - 8.0 * sin, z - 8.0 * cos.
            EXPECT_EQ(walk.f32(0x00), 50.0f);
            // The player's z is 444 + 8 = 452 and the cosine of yaw 4096 is -1, so 452 - 8 * (-1)
            // = 460, which is gate_z + 16. The sine is 0 and leaves x at 50.
            EXPECT_EQ(walk.f32(0x04), gate_z + 16.0f);
            EXPECT_EQ(walk.f32(0x08), synthetic(0x80258218));
            EXPECT_EQ(walk.u16(0x0C), 0x1102);
            EXPECT_EQ(walk.u32(0x10), 0x01680003u);
            EXPECT_EQ(walk.f32(0x14), 1.0f);
            EXPECT_EQ(walk.u16(0x18), 0x1000);
            EXPECT_EQ(walk.u16(0x1A), 0);
            const StartedAction& turn = actions.started[1];
            EXPECT_EQ(turn.id, 3u) << "result 4 on the walk's frame starts action 3 at once";
            EXPECT_EQ((std::vector<uint32_t>{turn.u16(0), turn.u32(4), bits_of(turn.f32(8)), turn.u16(0xC)}),
                      (std::vector<uint32_t>{0, 0x01680041, bits_of(1.0f), 20}));
        }
        if (c == 46) {
            // The old size is the index of the first new request, so the cut is read before the
            // move. The order matters: the cut sets the view at once with kind 1, and the move of
            // kind 2 then travels from there with its own times.
            ASSERT_EQ(services->camera.calls().size(), cameras + 2);
            const auto cut = camera_request(services->camera.calls()[cameras]);
            const auto move = camera_request(services->camera.calls()[cameras + 1]);
            EXPECT_EQ((std::vector<uint32_t>{cut.tag, cut.number, cut.mode, cut.kind}),
                      (std::vector<uint32_t>{0x802580C8, 309, 0, 1}));
            EXPECT_EQ((std::vector<float>{cut.eye[0], cut.eye[1], cut.eye[2], cut.target[0], cut.target[1], cut.target[2]}),
                      (std::vector<float>{synthetic(0x80258228), 30.0f, synthetic(0x8025822C), synthetic(0x80258230), 28.5f,
                                          450.0f}));
            EXPECT_EQ((std::vector<uint32_t>{move.tag, move.number, move.mode, move.kind}),
                      (std::vector<uint32_t>{0x80258104, 315, 0, 2}));
            EXPECT_EQ((std::vector<float>{move.eye_time, move.eye[0], move.eye[1], move.eye[2], move.target_time,
                                          move.target[0], move.target[1], move.target[2], move.f1, move.f2}),
                      (std::vector<float>{synthetic(0x80258234), synthetic(0x80258238), synthetic(0x8025823C),
                                          synthetic(0x80258240), synthetic(0x80258244), synthetic(0x80258248),
                                          synthetic(0x8025824C), 450.0f, 0.0f, 35.0f}));
        } else if (handler(t) == open_sequence) {
            // The frame that leaves the sequence is exempt, since this check applies only while
            // the task is still in open_sequence.
            EXPECT_EQ(services->camera.calls().size(), cameras) << "count " << c;
        }
    }
    // Counts 15 to 105 inclusive make 91 steps, and 91 * 22 = 2002, the angle each leaf ends at.
    ASSERT_EQ(turning.size(), 91u);
    EXPECT_EQ(turning.front(), 15u);
    EXPECT_EQ(turning.back(), 105u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(left + 0x12)), -2002);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(right + 0x12)), 2002);
    EXPECT_EQ(handler(t), opened_camera);
    // The counter goes back to 0 as the state changes, so the next state does not inherit the
    // opening's count.
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(actions.started.size(), 2u) << "action 3 once";

    // The door's message, then the camera's return behind the player.
    frame();
    ASSERT_EQ(handler(t), message_done);
    // The task waits in message_done for the message to end, so without this call the walk would
    // go no further.
    end_message();
    frame();
    ASSERT_EQ(handler(t), camera_return);
    EXPECT_TRUE(flag(0x6F));
    // Two frames report a camera still moving and the third its arrival, so the hold must not be
    // sent before the third.
    events->camera_move.script_returns({1, 1, 0});
    // +0x30 is the first component of the eye and +0x44 the last of the target. These two markers
    // must turn up in the holding request.
    mem.write_f32(camera_record + 0x30, 7.0f);
    mem.write_f32(camera_record + 0x44, 9.0f);
    services->camera.clear_calls();
    frames(2);
    EXPECT_EQ(handler(t), camera_return);
    EXPECT_TRUE(services->camera.calls().empty());
    // The player faces yaw 4096 (cos -1): the eye 40.0 behind him is at larger z.
    const auto& m = events->camera_move.calls().at(0);
    // The player stands at height 0, so the eye is at 20 and the target at 17. His z is 452, and
    // 40 behind him is 452 + 40 = 492.
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0], m.stack[1], m.stack[2], m.stack[3], m.stack[4]}),
              (std::vector<uint32_t>{t, bits_of(50.0f), bits_of(20.0f), bits_of(gate_z + 8.0f + 40.0f), bits_of(50.0f),
                                     bits_of(17.0f), bits_of(gate_z + 8.0f), bits_of(synthetic(0x80258280)),
                                     bits_of(35.0f)}));
    // The arrival frame does three things: it sends the hold, starts action 1 without a block and
    // puts the task back in the wait.
    frame();
    EXPECT_EQ(handler(t), wait_for_player);
    const auto hold = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{hold.tag, hold.number, hold.mode, hold.kind}),
              (std::vector<uint32_t>{0x802581B8, 369, 2, 1}));
    EXPECT_EQ(hold.eye[0], 7.0f);
    EXPECT_EQ(hold.target[2], 9.0f);
    ASSERT_EQ(actions.started.size(), 3u);
    EXPECT_EQ(actions.started[2].id, 1u);
    EXPECT_FALSE(actions.started[2].with_block);

    // Rearmed: the player still at the gate is pushed back this time.
    frame();
    // The player has not left the radius, so the rearmed wait reacts on its very first frame, this
    // time with flag 0x6F set.
    EXPECT_EQ(handler(t), pushed_back);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(left + 0x12)), -2002) << "the opening never runs again";
}

}  // namespace
