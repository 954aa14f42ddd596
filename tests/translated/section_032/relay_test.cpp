// The relay between event F's lead and the guided walk's walker: the lead's
// pose and cut raising flag 115, its turn of the player until flag 119, the
// walker's entry on 115, its seven later stops as a table, its leave (the yaw
// test on the query's register, the 61st call retiring the guide, raising
// 119 and ending the walk task with the pool sound), and both chains on the
// walk through the handshake.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// These addresses are handler words. A test spawns a task with one, calls the same address, and
// afterwards compares the task's handler word to see which state it was left in.
constexpr uint32_t lead_action5 = 0x8024D424;
constexpr uint32_t lead_turn = 0x8024D564;
constexpr uint32_t walker_enter = 0x8024DA8C;
constexpr uint32_t later_stops = 0x8024DFA4;
constexpr uint32_t walker_leave = 0x8024E324;
// The walker's states get only their own task and the object array as arguments, so this word is
// how they find the guide. SetUp must fill it before a walker state is called.
constexpr uint32_t guide_word = 0x8025A2E4;

class Scene32Relay : public Scene32Events {
protected:
    // The base SetUp has to run first. It fills 0x802520BC..0x80254B48 with vector words, and the
    // seven points lie inside that range, so points written earlier would be overwritten.
    void SetUp() override {
        Scene32Events::SetUp();
        // W points and the guided walk's other points: each its own x.
        const std::pair<uint32_t, float> points[] = {{0x80254208, 1.0f}, {0x80254214, 2.0f}, {0x80254220, 3.0f},
                                                     {0x8025422C, 4.0f}, {0x80254238, 5.0f}, {0x80254244, 7.0f},
                                                     {0x80254250, 6.0f}};
        // Because no two points share an x, the x found in the guide's task names the point it was
        // sent to. For example 2.0 can only be 0x80254214, and 7.0 only 0x80254244.
        for (const auto& [address, x] : points) data.point(address, x, 10.0f * x, 100.0f * x);
        guide = actor(0x80244BF0);
        mem.write_u16(guide.task + 0x28, 2);  // a spawned mover
        mem.write_u32(guide_word, guide.task);
    }
    // Reads the guide's current order back from its task: target x at +0x98, mode byte at +0x91,
    // frame count at +0x94. The float is taken as bits so that all three fit one vector and
    // compare exactly. Tests also write 0 to the mode byte to stand for a guide that has arrived.
    std::vector<uint32_t> move_of() const {
        return {bits_of(mem.f32(guide.task + 0x98)), mem.u8(guide.task + 0x91), mem.u16(guide.task + 0x94)};
    }
    static std::vector<uint32_t> move(float x, uint32_t mode, uint32_t frames) { return {bits_of(x), mode, frames}; }
    SceneActor guide;
};

TEST_F(Scene32Relay, TheLeadWaitsForNoActionThenPosesCutsAndRaisesFlag115) {
    ActionLog actions;
    const uint32_t t = spawn(lead_action5);
    action_running(3);
    // An empty list of allowed ranges makes this the strictest check: a single changed byte in
    // memory fails it, the lead's own handler word included.
    testbench::MemorySnapshot busy(rdram());
    call(lead_action5, {t, object_array});
    EXPECT_EQ(unexpected_changes(busy, {}), "") << "an action runs";
    EXPECT_TRUE(actions.started.empty());

    action_running(0);
    call(lead_action5, {t, object_array});
    EXPECT_EQ(handler(t), lead_turn);
    EXPECT_TRUE(flag(115));
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& a = actions.started[0];
    EXPECT_EQ(a.id, 5u);
    EXPECT_TRUE(a.with_block);
    // The block is read by offset, big-endian: a halfword at 0, a word at 4, a float at 8 and a
    // halfword at 0xC. The bytes checked next lie in the gaps between these fields and after the
    // last one.
    EXPECT_EQ((std::vector<uint32_t>{a.u16(0), a.u32(4), bits_of(a.f32(8)), a.u16(0xC)}),
              (std::vector<uint32_t>{0x1100, 0x0348007A, bits_of(10.0f), 20}));
    for (uint32_t i : {2u, 3u, 0xEu, 0x10u, 0x1Fu}) EXPECT_EQ(a.block[i], 0) << "unwritten byte " << i << " zero-filled";
    // synthetic(address) encodes where a float was loaded from, so a wrong load shows up as
    // another number. For 0x80259A70 the offset 0x1A70 is 6768, a quarter of that is 1692, and the
    // value is 2692.0. The -117.0 is expected as a plain constant instead.
    const std::vector<float> view{synthetic(0x80259A70), -117.0f, synthetic(0x80259A74), synthetic(0x80259A78),
                                  synthetic(0x80259A7C), synthetic(0x80259A80)};
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto v = camera_request(services->camera.calls()[0]);
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x80259850, 331, t, 0, 1}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}), view);
    EXPECT_EQ((std::vector<float>{v.eye_time, v.target_time, v.f1, v.f2}), (std::vector<float>{0.0f, 0.0f, 0.0f, 35.0f}));
    EXPECT_EQ((std::vector<int32_t>{v.w1, v.w2}), (std::vector<int32_t>{-1, -1}));
    // The same six numbers must also stand in the camera block, eye first and then target, not
    // just in the request.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), view[static_cast<size_t>(i)]);
    retire(t);
}

TEST_F(Scene32Relay, TheLeadTurnsThePlayerWithTheSignExtendedYawEveryFrameUntilFlag119) {
    // Faking the interpolation separates the state's own work, which is passing the arguments and
    // storing the answer, from the angle arithmetic. The scripted answers therefore need not be
    // plausible headings.
    testbench::PatchedEntryFake lerp{velquora::section_17::lerp_angle_shortest_address,
                                     velquora::section_17::lerp_angle_shortest};
    struct Turn {
        uint16_t yaw;
        uint32_t a0;     // as passed: sign-extended
        int32_t answer;  // the service's v0
        uint16_t stored;
    };
    // Each row has a purpose. 0xF000 must arrive as 0xFFFFF000, which a zero-extending load would
    // miss. The answer 0x12345 must be stored as 0x2345, its low halfword. Heading 0 shows that
    // reaching the target does not end the state.
    const std::vector<Turn> turns{{0x0100, 0x00000100, 0x00F3, 0x00F3},
                                  {0x1F00, 0x00001F00, 0x1F08, 0x1F08},
                                  {0xF000, 0xFFFFF000, 0x12345, 0x2345},
                                  {0x0000, 0x00000000, 0x0000, 0x0000}};
    const uint32_t t = spawn(lead_turn);
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.yaw);
        lerp.clear_calls();
        lerp.script_returns({turn.answer});
        mem.write_u16(player_record + 0x12, turn.yaw);
        call(lead_turn, {t, object_array});
        ASSERT_EQ(lerp.calls().size(), 1u);
        // The target heading is 0, and 0x3D4CCCCD is the bit pattern of 0.05f, the fraction turned
        // per frame.
        EXPECT_EQ((std::vector<uint32_t>{lerp.calls()[0].a0, lerp.calls()[0].a1, lerp.calls()[0].a2}),
                  (std::vector<uint32_t>{turn.a0, 0, 0x3D4CCCCD}));
        EXPECT_EQ(mem.u16(player_record + 0x12), turn.stored);
        EXPECT_EQ(handler(t), lead_turn) << "keeps turning, also at heading 0";
    }
    // The flag is looked at in addition to the turn, not instead of it: this call still makes one
    // interpolation, then clears 119 and installs the next handler.
    set_flag(119);
    lerp.clear_calls();
    call(lead_turn, {t, object_array});
    EXPECT_EQ(lerp.calls().size(), 1u) << "turned in the frame the flag comes";
    EXPECT_FALSE(flag(119));
    EXPECT_EQ(handler(t), 0x8024D5DCu);
    retire(t);
}

TEST_F(Scene32Relay, TheWalkerComesInOnFlag115FromBelowItsFirstPoint) {
    const uint32_t t = spawn(walker_enter);
    // A nonzero stop counter is planted so that the reset to 0 on entry can be seen. The call
    // without flag 115 must leave even this value alone.
    mem.write_u16(t + 0x90, 9);
    testbench::MemorySnapshot before(rdram());
    call(walker_enter, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "") << "no flag 115";
    set_flag(115);
    // The heading 300 is a marker. The entry writes the guide's position at +4, +8 and +0xC but
    // must keep the halfword at +0x12.
    mem.write_u16(guide.records[0] + 0x12, 300);
    call(walker_enter, {t, object_array});
    EXPECT_FALSE(flag(115));
    EXPECT_EQ(handler(t), 0x8024DB10u);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    EXPECT_EQ(move_of(), move(2.0f, 2, 20)) << "W0, timed over 20 frames";
    const uint32_t r = guide.records[0];
    // As floats the three words are 590.8, -130.0 and 110.7. They are compared as bits, so no
    // rounding can hide a different constant.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(r + 4), mem.u32(r + 8), mem.u32(r + 0xC), mem.u16(r + 0x12)}),
              (std::vector<uint32_t>{0x4413B333, 0xC3020000, 0x42DD6666, 300}));
    retire(t);
}

TEST_F(Scene32Relay, TheSevenLaterStopsAdvanceOnlyWithTheWalkerStandingAndNoMessage) {
    // One row describes what the state does for counter value c. if_idle marks a message that must
    // become current without a call to the message service, while a row with a message and if_idle
    // false expects exactly one call.
    struct Stop {
        uint16_t c;
        std::vector<uint32_t> move;
        uint32_t message;
        bool if_idle;
        uint32_t cut_tag, cut_number;  // 0: no cut
        std::vector<float> cut;
        uint32_t next;
    };
    const auto s = synthetic;
    // Counters 0 to 2 send the guide to the same point and differ only in their message. Counter 5
    // adds a camera cut, and counter 6 has a cut but no message and is the one row that leaves the
    // state.
    const std::vector<Stop> table{
        {0, move(4.0f, 1, 0), 0x802546C4, true, 0, 0, {}, later_stops},
        {1, move(4.0f, 1, 0), 0x80254760, true, 0, 0, {}, later_stops},
        {2, move(4.0f, 1, 0), 0x802547D4, true, 0, 0, {}, later_stops},
        {3, move(7.0f, 1, 0), 0x80254864, true, 0, 0, {}, later_stops},
        {4, move(2.0f, 1, 0), 0x80254940, true, 0, 0, {}, later_stops},
        {5, move(5.0f, 1, 0), 0x802549F0, false, 0x802599E8, 699,
         {s(0x80259AE8), s(0x80259AEC), s(0x80259AF0), s(0x80259AF4), s(0x80259AF8), 110.0f}, later_stops},
        {6, move(6.0f, 2, 10), 0, false, 0x80259A28, 717,
         {s(0x80259AFC), -117.0f, s(0x80259B00), s(0x80259B04), s(0x80259B08), s(0x80259B0C)}, 0x8024E2BC},
    };
    for (const Stop& st : table) {
        SCOPED_TRACE(st.c);
        services->camera.clear_calls();
        services->message.clear_calls();
        const uint32_t t = spawn(later_stops);
        mem.write_u16(t + 0x90, st.c);
        // -1.0 is no point's x, so it reveals a move ordered too early. The two blocking
        // conditions are then tried one at a time: guide walking with no message, then guide
        // standing with a message. The checks after the second call cover both.
        mem.write_f32(guide.task + 0x98, -1.0f);
        mem.write_u16(guide.task + 0x94, 0);
        mem.write_u8(guide.task + 0x91, 1);
        end_message();
        call(later_stops, {t, object_array});
        mem.write_u8(guide.task + 0x91, 0);
        mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
        call(later_stops, {t, object_array});
        EXPECT_EQ(mem.u16(t + 0x90), st.c) << "held";
        EXPECT_EQ(mem.f32(guide.task + 0x98), -1.0f);
        end_message();
        call(later_stops, {t, object_array});
        EXPECT_EQ(handler(t), st.next);
        // The counter goes up on the last stop too, so it reads 7 when the handler has already
        // changed.
        EXPECT_EQ(mem.u16(t + 0x90), st.c + 1);
        EXPECT_EQ(move_of(), st.move);
        EXPECT_EQ(current_message(), st.message);
        EXPECT_EQ(services->message.calls().size(), st.message != 0 && !st.if_idle ? 1u : 0u);
        ASSERT_EQ(services->camera.calls().size(), st.cut_tag != 0 ? 1u : 0u);
        if (st.cut_tag != 0) {
            const auto v = camera_request(services->camera.calls()[0]);
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
                      (std::vector<uint32_t>{st.cut_tag, st.cut_number, t, 0, 1}));
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}), st.cut);
            EXPECT_EQ((std::vector<float>{v.eye_time, v.target_time, v.f1, v.f2}), (std::vector<float>{0.0f, 0.0f, 0.0f, 35.0f}));
        }
        retire(t);
    }
    // Counters beyond the table start no move, message or cut and do not change the handler. Only
    // the two counter bytes may differ afterwards.
    for (uint16_t c : {7, 8, 0xFFFF}) {
        SCOPED_TRACE(c);
        end_message();
        mem.write_u8(guide.task + 0x91, 0);
        const uint32_t t = spawn(later_stops);
        mem.write_u16(t + 0x90, c);
        testbench::MemorySnapshot before(rdram());
        call(later_stops, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0x90, 2}}), "");
        EXPECT_EQ(handler(t), later_stops);
        retire(t);
    }
}

TEST_F(Scene32Relay, TheLeaveTurnsOnlyBelow6144AsTheQuerysRegisterSays) {
    testbench::PatchedEntryFake yaw_query{velquora::section_11::get_task_yaw_address, velquora::section_11::get_task_yaw};
    testbench::PatchedEntryFake turn{velquora::section_11::add_task_yaw_address, velquora::section_11::add_task_yaw};
    // The limit is exact: 6143 still turns and 6144 does not. 0xFFFF must not turn either, which
    // rules out reading the answer as a signed halfword, where it would be -1 and fall below the
    // limit.
    const std::vector<std::pair<int32_t, bool>> rows{{0, true}, {4096, true}, {6143, true}, {6144, false},
                                                     {8191, false}, {0xFFFF, false}};
    // One task serves all six rows, which is possible because the leave does not end before its
    // 61st call.
    const uint32_t t = spawn(walker_leave);
    for (const auto& [answer, turns] : rows) {
        SCOPED_TRACE(answer);
        yaw_query.script_returns({answer});
        turn.clear_calls();
        call(walker_leave, {t, object_array});
        ASSERT_EQ(turn.calls().size(), turns ? 1u : 0u);
        if (turns) {
            EXPECT_EQ((std::vector<uint32_t>{turn.calls()[0].a0, turn.calls()[0].a1}), (std::vector<uint32_t>{guide.task, 113}));
        }
    }
    retire(t);
}

TEST_F(Scene32Relay, TheLeaveRetiresTheGuideOnIts61stCallRaises119AndEndsTheWalkTaskWithThePoolSound) {
    const uint32_t t = spawn(walker_leave);
    // From 6000 the guide turns to 6113 and then to 6226. The third frame finds 6226, at or above
    // 6144, so the heading stays there for the rest of the 60 frames.
    mem.write_u16(guide.records[0] + 0x12, 6000);
    for (int i = 1; i <= 60; ++i) frame();
    EXPECT_EQ(handler(t), walker_leave);
    EXPECT_EQ(mem.u16(guide.records[0] + 0x12), 6000 + 2 * 113) << "turned while below 6144";
    EXPECT_FALSE(flag(119));
    EXPECT_EQ(handler(guide.task), 0x80244BF0u);
    frame();  // the 61st call
    EXPECT_TRUE(flag(119));
    EXPECT_EQ(handler(guide.task), velquora::section_11::task_removal_countdown_address) << "retired";
    // The state ends its own task, so its node is already back in the pool when it returns. A
    // handler word stored after that would land in free memory or in whichever task gets the node
    // next.
    EXPECT_NE(handler(t), 0x8024E3B0u) << "no handler stored into the freed node";
    // The freed node is the pool's next: a new task takes it and runs its own handler on the walk.
    const uint32_t again = spawn(0x80244BF0);
    EXPECT_EQ(again, t);
    frame();
    EXPECT_EQ(handler(again), 0x80244BF0u);
    // The guide's own removal destroys it on its 31st frame.
    frames(29);
    // The frame that ran the new task was the first of the guide's countdown, so these 29 bring it
    // to 30 and the guide must still exist.
    EXPECT_EQ(handler(guide.task), velquora::section_11::task_removal_countdown_address);
    frame();
    EXPECT_EQ(object_count(guide.task), 0u) << "destroyed with its objects";
    retire(again);
}

TEST_F(Scene32Relay, TheLeadAndTheWalkerHandTheSceneToEachOtherThroughFlags115And119) {
    actions_ready();
    action_running(2);  // the lead's walk is still running
    // The interpolation is real in this test. The start heading must be large enough to shrink
    // visibly on every frame of the twelve stops, since turned_frame demands a strict decrease.
    mem.write_u16(player_record + 0x12, 0x0800);
    const uint32_t lead = spawn(lead_action5);
    const uint32_t walk = spawn(walker_enter);
    frames(3);
    EXPECT_EQ(handler(lead), lead_action5);
    EXPECT_EQ(handler(walk), walker_enter) << "no flag 115 yet";
    action_running(0);
    frame();
    EXPECT_EQ(handler(lead), lead_turn);
    // The walker took 115 in the same walk or takes it on the next frame.
    frame();
    EXPECT_FALSE(flag(115));
    EXPECT_EQ(handler(walk), 0x8024DB10u);
    // Twelve stops: each once the guide has arrived and the message is over.
    // Meanwhile the lead turns the player a twentieth of the way toward heading 0 every frame.
    const auto turned_frame = [&] {
        const uint16_t before = mem.u16(player_record + 0x12);
        frame();
        EXPECT_LT(mem.u16(player_record + 0x12), before);
    };
    // Each stop takes two frames. The first runs while the guide still has its order, and the
    // second follows the cleared mode byte and the ended message, so the walker may move on.
    for (int stop = 0; stop < 12; ++stop) {
        SCOPED_TRACE(stop);
        turned_frame();
        EXPECT_EQ(handler(lead), lead_turn);
        mem.write_u8(guide.task + 0x91, 0);
        end_message();
        turned_frame();
    }
    EXPECT_EQ(handler(walk), 0x8024E2BCu);
    EXPECT_EQ(mem.f32(guide.task + 0x98), 6.0f) << "sent to W4";
    mem.write_u8(guide.task + 0x91, 0);
    frame();
    ASSERT_EQ(handler(walk), walker_leave);
    EXPECT_EQ(mem.f32(guide.task + 0x98), 6.0f) << "the turn-away's last point";
    // The same 61-call count as in the leave's own test, now on the walk: nothing is raised after
    // 60 frames, and the next one ends the walk task.
    frames(60);
    EXPECT_FALSE(flag(119));
    EXPECT_EQ(handler(lead), lead_turn);
    frame();
    EXPECT_EQ(object_count(walk), 0u) << "the walk task ended";
    EXPECT_EQ(handler(guide.task), velquora::section_11::task_removal_countdown_address);
    // One more frame gives the lead time to see 119 whichever of the two tasks the walk runs
    // first.
    frame();
    EXPECT_EQ(handler(lead), 0x8024D5DCu) << "the lead took 119";
    EXPECT_FALSE(flag(119));
    retire(lead);
}

}  // namespace
