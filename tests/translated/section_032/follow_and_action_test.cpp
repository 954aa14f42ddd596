// Event D's camera settle (its goal behind the player taken afresh every
// frame; on arrival the holding request, action 1, section 17's flag and four
// music ids) and the director's camera cut on its fourth call, its take-over
// on flag 122 with no field action requested, and its pose on flag 119.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

// Each handler is started on its own with spawn and then run through call, so one call stands for
// one frame of that state.
constexpr uint32_t settle = 0x8024A7C8;
constexpr uint32_t seq_camera = 0x8024E67C;
constexpr uint32_t seq_action5 = 0x8024ED80;

class Scene32FollowAndAction : public Scene32Events {};

TEST_F(Scene32FollowAndAction, TheSettleAimsThirtyBehindAndTwentyAboveThePlayerAsHeStandsNow) {
    // The eye is the player minus 30 times (sin, cos) of his yaw, with 20 added to the height. For
    // yaw 2048, a quarter turn, sin is 1 and cos 0: x is 100 - 30 = 70 and z stays -50. For 4096
    // cos is -1, so z is -50 + 30 = -20.
    struct Row {
        int16_t yaw;
        std::vector<float> eye;  // for the player at (100.0, 10.0, -50.0)
    };
    const std::vector<Row> rows{{0, {100.0f, 30.0f, -80.0f}},
                                {2048, {70.0f, 30.0f, -50.0f}},
                                {4096, {100.0f, 30.0f, -20.0f}},
                                {-2048, {130.0f, 30.0f, -50.0f}}};
    // With an empty list each call gets the fallback value 1, which the handler takes as a camera
    // still on its way.
    events->camera_move.script_returns({}, 1);
    const uint32_t t = spawn(settle);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        events->camera_move.clear_calls();
        place(player_record, 100.0f, 10.0f, -50.0f, row.yaw);
        // The snapshot comes after the player is placed, so that write does not count and a change
        // can only come from the handler.
        testbench::MemorySnapshot before(rdram());
        call(settle, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {}), "") << "still moving: nothing else";
        ASSERT_EQ(events->camera_move.calls().size(), 1u);
        const auto& c = events->camera_move.calls()[0];
        // The floats travel as raw 32-bit words in the argument registers and on the stack, so
        // they are reinterpreted bit by bit, not converted.
        const auto f = [](uint32_t w) { return std::bit_cast<float>(w); };
        EXPECT_EQ(c.a0, t);
        EXPECT_EQ((std::vector<float>{f(c.a1), f(c.a2), f(c.a3)}), row.eye);
        // The target is the player himself with 17 added to the height: 10 + 17 = 27.
        EXPECT_EQ((std::vector<float>{f(c.stack[0]), f(c.stack[1]), f(c.stack[2]), f(c.stack[3]), f(c.stack[4])}),
                  (std::vector<float>{100.0f, 27.0f, -50.0f, synthetic(0x802592F8), 35.0f}));
        EXPECT_EQ(handler(t), settle);
    }
    // A moving player: the next goal from where he is.
    events->camera_move.clear_calls();
    // The same task is called again with new coordinates, so a goal remembered from the rows above
    // would show. The expected height is -2 + 20 = 18 for the eye and -2 + 17 = 15 for the target,
    // and the eye's z is 4 - 30 = -26.
    place(player_record, 0.5f, -2.0f, 4.0f, 0);
    call(settle, {t, object_array});
    const auto& c = events->camera_move.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]}),
              (std::vector<uint32_t>{bits_of(0.5f), bits_of(18.0f), bits_of(-26.0f), bits_of(0.5f), bits_of(15.0f), bits_of(4.0f)}));
    retire(t);
}

TEST_F(Scene32FollowAndAction, OnArrivalTheSettleHoldsTheCameraStartsAction1SetsTheFlagAndStartsFourMusicIds) {
    ActionLog actions;
    // A return of 0 means the camera has arrived, so a single call must do the whole arrival.
    events->camera_move.script_returns({}, 0);
    const std::vector<float> camera{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    // The eye lies at +0x30 to +0x38 and the target at +0x3C to +0x44. Six different values make a
    // swapped or shifted component visible.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, camera[i]);
    mem.write_u8(overlay17_flag, 0);
    const uint32_t t = spawn(settle);
    call(settle, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024A984u);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto v = camera_request(services->camera.calls()[0]);
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x8025922C, 350, t, 2, 1}));
    // The request repeats the camera's current eye and target with both times 0, so the view is
    // held where the move ended.
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}), camera);
    EXPECT_EQ((std::vector<float>{v.eye_time, v.target_time, v.f1, v.f2}), (std::vector<float>{0.0f, 0.0f, 0.0f, 35.0f}));
    EXPECT_EQ((std::vector<int32_t>{v.w1, v.w2}), (std::vector<int32_t>{-1, -1}));
    ASSERT_EQ(actions.started.size(), 1u);
    EXPECT_EQ(actions.started[0].id, 1u);
    // Action 1 is started without a parameter block, unlike the pose on flag 119, whose block is
    // checked field by field.
    EXPECT_FALSE(actions.started[0].with_block);
    EXPECT_EQ(mem.u8(overlay17_flag), 1);
    std::vector<uint32_t> music;
    // Only the low 16 bits of the argument are compared as the music id.
    for (const auto& m : events->music.calls()) music.push_back(m.a0 & 0xFFFF);
    EXPECT_EQ(music, (std::vector<uint32_t>{38, 39, 40, 41}));
    retire(t);
}

TEST_F(Scene32FollowAndAction, TheDirectorCutsOnTheCallThatFindsItsCounterAt3AndKeepsCounting) {
    struct Row {
        uint16_t counter, after;
        bool cut;
    };
    const auto s = synthetic;
    const std::vector<float> view{s(0x8025A040), -126.5f, s(0x8025A044), s(0x8025A048), s(0x8025A04C), s(0x8025A050)};
    // The counter is compared with 3 before it is incremented, so a task that starts at 0 cuts on
    // its fourth call. The rows at 2 and 4 show that the neighbours do not cut, and 0xFFFF shows
    // the 16-bit counter wrapping to 0 without a cut.
    for (const Row& row : {Row{0, 1, false}, Row{2, 3, false}, Row{3, 4, true}, Row{4, 5, false}, Row{0xFFFF, 0, false}}) {
        SCOPED_TRACE(row.counter);
        services->camera.clear_calls();
        const uint32_t t = spawn(seq_camera);
        mem.write_u16(t + 0x3C, row.counter);
        testbench::MemorySnapshot before(rdram());
        call(seq_camera, {t, object_array});
        // Every call may write the two-byte counter. The cut may also write 24 bytes, the six
        // floats of the camera block.
        std::vector<testbench::GuestRange> allowed{{t + 0x3C, 2}};
        if (row.cut) allowed.push_back({game_state + 0x1E8, 24});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(mem.u16(t + 0x3C), row.after);
        EXPECT_EQ(handler(t), seq_camera) << "no flag 122";
        ASSERT_EQ(services->camera.calls().size(), row.cut ? 1u : 0u);
        if (row.cut) {
            const auto v = camera_request(services->camera.calls()[0]);
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
                      (std::vector<uint32_t>{0x80259B3C, 618, t, 0, 1}));
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}), view);
            EXPECT_EQ((std::vector<float>{v.eye_time, v.target_time, v.f1, v.f2}),
                      (std::vector<float>{0.0f, 0.0f, 0.0f, s(0x8025A054)}));
            // The cut stores the same six numbers in the camera block that it sends in the
            // request, so the two must agree.
            for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), view[static_cast<size_t>(i)]);
        }
        retire(t);
    }
}

TEST_F(Scene32FollowAndAction, TheDirectorTakesThePlayerOnFlag122OnlyWhileNoFieldActionIsRequested) {
    struct Row {
        bool flag_122;
        uint16_t request;  // game_state +0x18E
        uint16_t counter;
        bool takes;
    };
    // Flag 122 is needed and the request must be 0: requests 1 and 2 both block the take-over. The
    // last row has the counter at 3, so the cut and the take-over happen in the same call.
    const std::vector<Row> rows{{false, 0, 0, false}, {true, 1, 0, false}, {true, 2, 7, false},
                                {true, 0, 7, true},   {true, 0, 3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flag_122 << " " << row.request << " " << row.counter);
        services->camera.clear_calls();
        set_flag(122, row.flag_122);
        mem.write_u16(game_state + 0x18E, row.request);
        // The 5 here and the 3.0 and 4.0 below are markers. They differ from what a take-over
        // writes, so both a take-over and an untouched state can be recognised.
        mem.write_u16(game_state + 0x190, 5);
        mem.write_f32(player_task + 0x40, 3.0f);
        mem.write_f32(player_task + 0x48, 4.0f);
        const uint32_t t = spawn(seq_camera);
        mem.write_u16(t + 0x3C, row.counter);
        call(seq_camera, {t, object_array});
        EXPECT_EQ(handler(t), row.takes ? 0x8024E7ECu : seq_camera);
        EXPECT_EQ(services->camera.calls().size(), row.counter == 3 ? 1u : 0u) << "the cut also in the frame it hands over";
        if (row.takes) {
            // A take-over writes 2 and 1 to the two state fields and resets the task's counter,
            // even when that counter stood at 7.
            EXPECT_EQ((std::vector<uint32_t>{mem.u16(game_state + 0x190), mem.u16(game_state + 0x18E), mem.u16(t + 0x3C)}),
                      (std::vector<uint32_t>{2, 1, 0}));
            EXPECT_EQ((std::vector<float>{mem.f32(player_task + 0x40), mem.f32(player_task + 0x48)}),
                      (std::vector<float>{0.0f, 0.0f}));
        } else {
            EXPECT_EQ((std::vector<uint32_t>{mem.u16(game_state + 0x190), mem.u16(game_state + 0x18E)}),
                      (std::vector<uint32_t>{5, row.request}));
            EXPECT_EQ(mem.f32(player_task + 0x40), 3.0f);
        }
        retire(t);
    }
    // The flag outlives the loop's tasks, and the last row set it.
    set_flag(122, false);
}

TEST_F(Scene32FollowAndAction, OnFlag119TheDirectorPlaysSound370AndStartsThePose) {
    ActionLog actions;
    const uint32_t t = spawn(seq_action5);
    testbench::MemorySnapshot before(rdram());
    call(seq_action5, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "") << "no flag 119";
    // The handler clears the flag when it acts on it, which the next check confirms.
    set_flag(119);
    call(seq_action5, {t, object_array});
    EXPECT_FALSE(flag(119));
    EXPECT_EQ(handler(t), 0x8024EE04u);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0 & 0xFFFF, 370u);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& a = actions.started[0];
    EXPECT_EQ(a.id, 5u);
    EXPECT_EQ((std::vector<uint32_t>{a.u16(0), a.u32(4), bits_of(a.f32(8)), a.u16(0xC)}),
              (std::vector<uint32_t>{0x1000, 0x01900016, bits_of(1.0f), 20}));
    // Bytes 2 and 3 lie between the halfword at 0 and the word at 4, 0xE follows the halfword at
    // 0xC, and 0x1F is the last of the block's 0x20 bytes. Stale bytes from an earlier action
    // would show here.
    for (uint32_t i : {2u, 3u, 0xEu, 0x1Fu}) EXPECT_EQ(a.block[i], 0) << "unwritten byte " << i << " zero-filled";
    retire(t);
}

}  // namespace
