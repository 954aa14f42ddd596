// The two-mover scene's staging and talks: the stage on flag 125 (the second
// mover's attached model, the object array refilled for the scene task), the
// two five-step talks as one table (held while the first mover walks or a
// message shows, counts of 5 and more doing nothing), the player's move and
// the three shots acting on their 26th, 41st and 31st calls.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// The stage and the two talks are called directly with a task and the shared object array, so one
// call is one step and no other task runs in between.
constexpr uint32_t stage = 0x8024C3D8;
constexpr uint32_t first_talk = 0x8024C630;
constexpr uint32_t second_talk = 0x8024CF30;
constexpr uint32_t attached_descriptor = 0x802541C4;

// The fixture gives the scene its two movers, puts their task addresses into the words where the
// scene looks for them, and fills the seven points they are sent to with values that identify the
// point.
class Scene32PairTalk : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // P0..P6: point i at (i + 1, 10 (i + 1), 100 (i + 1)).
        for (uint32_t i = 0; i < 7; ++i) {
            // Point 2, for example, is (3, 30, 300), so the x of a target alone tells which point
            // was chosen, and a swapped coordinate shows as well.
            const float x = static_cast<float>(i + 1);
            data.point(0x80253968 + 12 * i, x, 10.0f * x, 100.0f * x);
        }
        first = actor(0x80244BF0);
        // The second mover gets 13 parts because the stage attaches its model to object 12, the
        // last of them.
        second = actor(0x80244BF0, 13);
        for (const SceneActor* a : {&first, &second}) mem.write_u16(a->task + 0x28, 2);  // spawned movers
        mem.write_u32(0x8025A2D4, first.task);
        mem.write_u32(0x8025A2D8, second.task);
        write_bank(610, 0x0610, 0x1610);
        data.object_descriptor(attached_descriptor, 0x0200, 0x30, 0x0003, 1);
    }
    // The point a mover was last sent to (its target x) and how (byte +0x91: 1 full, 2 timed; halfword +0x94 frames).
    float target_x(const SceneActor& a) const { return mem.f32(a.task + 0x98); }
    // The floats are turned into their bits so that the target, mode and frames fit in one vector
    // and are compared exactly.
    std::vector<uint32_t> move_of(const SceneActor& a) const {
        return {bits_of(mem.f32(a.task + 0x98)), bits_of(mem.f32(a.task + 0x9C)), bits_of(mem.f32(a.task + 0xA0)),
                mem.u8(a.task + 0x91), mem.u16(a.task + 0x94)};
    }
    // Builds the expected counterpart of move_of in the same order. point_move(2, 2, 10) stands
    // for the target (3, 30, 300), mode 2 and 10 frames.
    static std::vector<uint32_t> point_move(uint32_t i, uint32_t mode, uint32_t frames) {
        const float x = static_cast<float>(i + 1);
        return {bits_of(x), bits_of(10.0f * x), bits_of(100.0f * x), mode, frames};
    }
    // Reads ten bytes although the shots write nine; the tenth shows whether a write ran past the
    // end.
    std::vector<uint8_t> colours() const {
        std::vector<uint8_t> c;
        for (uint32_t i = 0; i < 10; ++i) c.push_back(mem.u8(game_state + 0xF20 + i));
        return c;
    }
    SceneActor first, second;
};

TEST_F(Scene32PairTalk, TheStageWaitsForFlag125ThenPlacesBothMoversAndAttachesAModelToTheSecondsObject12) {
    const uint32_t t = with_scenery(stage, 2);
    // The first call is made with the flag clear and must leave memory exactly as it was, hence
    // the empty list of allowed changes.
    testbench::MemorySnapshot idle(rdram());
    call(stage, {t, object_array});
    EXPECT_EQ(unexpected_changes(idle, {}), "") << "nothing before flag 125";

    set_flag(125);
    // The counter and the yaw start with other values, so that the reset to 0 and the new yaw of
    // 6144 are visible.
    mem.write_u16(t + 0x92, 9);
    mem.write_u16(second.records[0] + 0x12, 5);
    call(stage, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024C5B4u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), synthetic(0x80259728 + 4 * i)) << i;
    EXPECT_EQ(move_of(first), point_move(2, 2, 10)) << "P2, timed over 10 frames";
    EXPECT_EQ(mem.u16(t + 0x92), 0);
    const uint32_t b = second.records[0];
    // The position is compared as raw words, which checks the exact bits and avoids decimal
    // rounding in the test.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(b + 4), mem.u32(b + 8), mem.u32(b + 0xC), mem.u16(b + 0x12)}),
              (std::vector<uint32_t>{0xC43E1333, 0x00000000, 0xC0C33333, 6144}));

    const uint32_t child = mem.u32(second.parts[12] + 0x08);  // the parent's first child
    ASSERT_NE(child, 0u) << "attached to object 12";
    // The link is checked in both directions: the parent names the child at +0x08, and the child
    // names its parent at +0x0C.
    EXPECT_EQ(mem.u32(child + 0x0C), second.parts[12]) << "its parent";
    EXPECT_EQ(mem.u8(child + 0x22), 1);
    const uint32_t r = mem.u32(child + 0x2C);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(r + 0x28), mem.u16(r + 0x00), mem.u16(r + 0x2C)}),
              (std::vector<uint32_t>{0x10, 0x0610, 0x1610})) << "bank 610 entry 0 and its ids";
    EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC), mem.f32(r + 0x18), mem.f32(r + 0x1C),
                                  mem.f32(r + 0x20)}),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f}));
    EXPECT_EQ(mem.u16(r + 0x12), 0);
    // These bits must be set; the mask leaves the rest of the word open.
    EXPECT_EQ(mem.u32(r + 0x24) & 0x00040015u, 0x00040015u);
    // The shared array holds the scene task's objects again.
    EXPECT_EQ(mem.u32(object_array), object_of(t, 0));
    EXPECT_EQ(mem.u32(object_array + 4), object_of(t, 1));
    retire(t);
}

TEST_F(Scene32PairTalk, TheStageSkipsTheModelWhenNoObjectIsCreatedAndStillHandsOver) {
    testbench::PatchedEntryFake refused{velquora::section_6::create_child_object_address,
                                        velquora::section_6::create_child_object};
    // Each creation answers 0, the case where no object could be made.
    refused.script_returns({}, 0);
    const uint32_t t = with_scenery(stage, 1);
    set_flag(125);
    testbench::MemorySnapshot before(rdram());
    call(stage, {t, object_array});
    ASSERT_EQ(refused.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{refused.calls()[0].a0, refused.calls()[0].a1}),
              (std::vector<uint32_t>{second.task, second.parts[12]}));
    // The list names the writes that remain allowed without a model: the camera block of six
    // floats, the first mover's move, the second mover's position and yaw, the step counter and
    // the handler. A write through the missing child would fall outside it.
    EXPECT_EQ(unexpected_changes(before, {{game_state + 0x1E8, 24},
                                          {first.task + 0x90, 1},
                                          {first.task + 0x91, 1},
                                          {first.task + 0x94, 2},
                                          {first.task + 0x98, 12},
                                          {second.records[0] + 4, 12},
                                          {second.records[0] + 0x12, 2},
                                          {t + 0x92, 2},
                                          {t + 0x1C, 4}}),
              "");
    EXPECT_EQ(handler(t), 0x8024C5B4u);
    retire(t);
}

TEST_F(Scene32PairTalk, ASecondMoverWithoutAnObject12GetsNoModel) {
    // With three parts this mover has no object 12, so the stage must compare the index with the
    // collected count before using the array entry.
    const SceneActor small = actor(0x80244BF0, 3);
    mem.write_u16(small.task + 0x28, 2);
    mem.write_u32(0x8025A2D8, small.task);
    const uint32_t t = with_scenery(stage, 1);
    // Entries past the collected three still name the 13-part mover's objects.
    call(velquora::section_6::collect_task_objects_address, {second.task});
    set_flag(125);
    call(stage, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024C5B4u);
    EXPECT_EQ(mem.u32(second.parts[12] + 0x08), 0u) << "no child on a stale entry";
    for (uint32_t part : small.parts) EXPECT_EQ(mem.u32(part + 0x08), 0u);
    EXPECT_EQ(mem.u16(small.records[0] + 0x12), 6144) << "still placed";
    retire(t);
    retire(small.task);
}

TEST_F(Scene32PairTalk, BothTalksStepOnlyWithTheFirstMoverStandingAndNoMessage) {
    struct Step {
        uint32_t state;
        uint16_t s;
        std::vector<uint32_t> move;  // the first mover's move after the step (point, mode, frames); empty: none
        uint32_t message;            // 0: none started
        bool if_idle;                // started by start_message_if_idle
        uint32_t next;
    };
    // Each row is one step of a talk. Steps 0 to 3 send the first mover to a point and start a
    // message. In step 4 the first talk starts a message without a move, the second moves without
    // a message, and both cut the camera and go on to the next state.
    const std::vector<Step> table{
        {first_talk, 0, point_move(2, 1, 0), 0x802539BC, false, first_talk},
        {first_talk, 1, point_move(4, 1, 0), 0x80253A64, false, first_talk},
        {first_talk, 2, point_move(4, 1, 0), 0x80253BA8, true, first_talk},
        {first_talk, 3, point_move(4, 1, 0), 0x80253C60, true, first_talk},
        {first_talk, 4, {}, 0x80253D50, false, 0x8024C824},
        {second_talk, 0, point_move(3, 1, 0), 0x80253ED4, true, second_talk},
        {second_talk, 1, point_move(4, 1, 0), 0x80253F68, true, second_talk},
        {second_talk, 2, point_move(0, 2, 20), 0x8025401C, true, second_talk},
        {second_talk, 3, point_move(5, 1, 0), 0x802540D0, true, second_talk},
        {second_talk, 4, point_move(1, 2, 10), 0, false, 0x8024D134},
    };
    for (const Step& st : table) {
        SCOPED_TRACE(testing::Message() << std::hex << st.state << " step " << st.s);
        services->camera.clear_calls();
        services->message.clear_calls();
        const uint32_t t = spawn(st.state);
        mem.write_u16(t + 0x92, st.s);
        // No point has a negative x, so a target that still reads -1 proves that no move was
        // started.
        for (uint32_t o : {0x98u, 0x9Cu, 0xA0u}) mem.write_f32(first.task + o, -1.0f);
        mem.write_u16(first.task + 0x94, 0);
        // Walking, then standing under a message: held.
        mem.write_u8(first.task + 0x91, 1);
        end_message();
        call(st.state, {t, object_array});
        mem.write_u8(first.task + 0x91, 0);
        mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
        call(st.state, {t, object_array});
        EXPECT_EQ(mem.u16(t + 0x92), st.s) << "held";
        EXPECT_EQ(target_x(first), -1.0f);
        end_message();
        call(st.state, {t, object_array});
        EXPECT_EQ(mem.u16(t + 0x92), st.s + 1);
        EXPECT_EQ(handler(t), st.next);
        if (st.move.empty()) {
            EXPECT_EQ(target_x(first), -1.0f) << "not sent";
        } else {
            EXPECT_EQ(move_of(first), st.move);
        }
        EXPECT_EQ(current_message(), st.message);
        // The message fake counts direct starts. A start through the idle check does not reach it,
        // so the count tells the two ways apart while current_message confirms the result of both.
        EXPECT_EQ(services->message.calls().size(), st.message != 0 && !st.if_idle ? 1u : 0u);
        if (st.s == 4) {
            ASSERT_EQ(services->camera.calls().size(), 1u);
            const auto v = camera_request(services->camera.calls()[0]);
            // The cut's six coordinates are consecutive floats from this address, eye first and
            // then target, and the same six must end up in the camera block.
            const uint32_t floats = st.state == first_talk ? 0x80259758 : 0x80259814;
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind, static_cast<uint32_t>(v.w1),
                                             static_cast<uint32_t>(v.w2)}),
                      (std::vector<uint32_t>{st.state == first_talk ? 0x80259538u : 0x802596D0u,
                                             st.state == first_talk ? 572u : 801u, t, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF}));
            EXPECT_EQ((std::vector<float>{v.eye_time, v.eye[0], v.eye[1], v.eye[2], v.target_time, v.target[0], v.target[1],
                                          v.target[2], v.f1, v.f2}),
                      (std::vector<float>{0.0f, synthetic(floats), synthetic(floats + 4), synthetic(floats + 8), 0.0f,
                                          synthetic(floats + 12), synthetic(floats + 16), synthetic(floats + 20), 0.0f,
                                          st.state == first_talk ? synthetic(0x80259770) : 35.0f}));
            for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), synthetic(floats + 4 * static_cast<uint32_t>(i)));
        } else {
            EXPECT_TRUE(services->camera.calls().empty());
        }
        retire(t);
    }
    // Counts of 5 and more only count: the jump is never reached.
    for (uint32_t state : {first_talk, second_talk}) {
        // 0xFFFF checks the wrap of the 16-bit counter: one more makes it 0, while the state and
        // the rest of memory stay as they were.
        for (uint16_t s : {5, 6, 0xFFFF}) {
            SCOPED_TRACE(testing::Message() << std::hex << state << " count " << s);
            end_message();
            mem.write_u8(first.task + 0x91, 0);
            const uint32_t t = spawn(state);
            mem.write_u16(t + 0x92, s);
            testbench::MemorySnapshot before(rdram());
            call(state, {t, object_array});
            EXPECT_EQ(unexpected_changes(before, {{t + 0x92, 2}}), "");
            EXPECT_EQ(mem.u16(t + 0x92), static_cast<uint16_t>(s + 1));
            EXPECT_EQ(handler(t), state);
            retire(t);
        }
    }
}

TEST_F(Scene32PairTalk, ThePlayerIsMovedInXAndZOnly) {
    const uint32_t t = spawn(0x8024C824);
    // The height is given a known value, and the snapshot allows changes to x, z and the handler
    // alone.
    mem.write_f32(player_record + 8, 77.0f);
    testbench::MemorySnapshot before(rdram());
    call(0x8024C824, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {{player_record + 4, 4}, {player_record + 0xC, 4}, {t + 0x1C, 4}}), "");
    EXPECT_EQ((std::vector<float>{mem.f32(player_record + 4), mem.f32(player_record + 8), mem.f32(player_record + 0xC)}),
              (std::vector<float>{synthetic(0x80259774), 77.0f, synthetic(0x80259778)}));
    EXPECT_EQ(handler(t), 0x8024C87Cu);
    retire(t);
}

TEST_F(Scene32PairTalk, TheThreeShotsActOnTheir26th41stAnd31stCalls) {
    struct Shot {
        // One row describes a shot by the call on which it acts, the request it may repeat up to
        // then, and what the acting call does: an optional cut, new colours, a fade and the next
        // state.
        uint32_t state;
        int acting_call;
        bool moving_every_call;       // a kind-2 request on every call
        uint32_t moving_tag, moving_number, moving_floats;
        uint32_t cut_tag, cut_number;  // 0: no cut
        std::vector<float> cut_values;  // eye x, y, z, target x, y, z, f2
        std::vector<uint8_t> colours;  // empty: unchanged
        uint32_t fade_frames, fade_mode;
        uint32_t next;
    };
    const auto s = synthetic;
    // The second shot has no cut and leaves the colours alone. The first has no repeated move, so
    // its camera stays silent until call 26, when the cut comes.
    const std::vector<Shot> shots{
        {0x8024C8F0, 26, false, 0, 0, 0, 0x80259578, 637,
         {s(0x8025977C), s(0x80259780), s(0x80259784), s(0x80259788), 12.5f, -6.0f, 35.0f},
         {100, 100, 100, 100, 100, 100, 0x9C, 0, 0, 0x5A}, 8, 2, 0x8024CA84},
        {0x8024CA84, 41, true, 0x802595B8, 661, 0x8025978C, 0, 0, {}, {}, 20, 1, 0x8024CBB0},
        {0x8024CBB0, 31, true, 0x802595F8, 684, 0x802597AC, 0x80259644, 711,
         {s(0x802597CC), s(0x802597D0), s(0x802597D4), s(0x802597D8), s(0x802597DC), s(0x802597E0), s(0x802597E4)},
         {117, 108, 64, 255, 176, 128, 0, 64, 0, 0x5A}, 8, 2, 0x8024CDE8},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(testing::Message() << std::hex << shot.state);
        services->camera.clear_calls();
        events->fade.clear_calls();
        // The ten colour bytes start as 0x5A, which serves both the shot that must change nothing
        // and the tenth byte that no shot may touch.
        for (uint32_t i = 0; i < 10; ++i) mem.write_u8(game_state + 0xF20 + i, 0x5A);
        mem.write_f32(second.task + 0x98, -1.0f);
        mem.write_u16(input_block, 2);
        const uint32_t t = spawn(shot.state);
        // These are the calls before the acting one. For the first shot that is 25 calls, after
        // which the counter must read 25 and no fade may have been started.
        for (int i = 1; i < shot.acting_call; ++i) call(shot.state, {t, object_array});
        EXPECT_EQ(handler(t), shot.state);
        EXPECT_EQ(mem.u16(t + 0x90), shot.acting_call - 1);
        EXPECT_TRUE(events->fade.calls().empty());
        EXPECT_EQ(services->camera.calls().size(), shot.moving_every_call ? static_cast<size_t>(shot.acting_call - 1) : 0u);
        // Clearing the list leaves just the requests of the acting call, so their number and order
        // can be checked exactly.
        services->camera.clear_calls();
        call(shot.state, {t, object_array});
        EXPECT_EQ(handler(t), shot.next);
        EXPECT_EQ(mem.u16(t + 0x90), 0);
        EXPECT_EQ(mem.u16(input_block), 0);
        ASSERT_EQ(events->fade.calls().size(), 1u);
        const auto& f = events->fade.calls()[0];
        // The fade takes the task and three colour values of 255 in registers; the frames and the
        // mode follow on the stack with a 0 after each.
        EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
                  (std::vector<uint32_t>{t, 255, 255, 255, shot.fade_frames, 0, shot.fade_mode, 0}));
        EXPECT_EQ(colours(), shot.colours.empty() ? std::vector<uint8_t>(10, 0x5A) : shot.colours);
        const auto& calls = services->camera.calls();
        ASSERT_EQ(calls.size(), (shot.moving_every_call ? 1u : 0u) + (shot.cut_tag != 0 ? 1u : 0u));
        if (shot.moving_every_call) {
            const auto v = camera_request(calls[0]);
            // The moving request reads eight floats in a row: eye time, eye x, y, z, target time,
            // target x, y, z. Index 5 is therefore the target's x, at 20 bytes from the start.
            const auto f32 = [&](uint32_t i) { return s(shot.moving_floats + 4 * i); };
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
                      (std::vector<uint32_t>{shot.moving_tag, shot.moving_number, t, 0, 2}));
            EXPECT_EQ((std::vector<float>{v.eye_time, v.eye[0], v.eye[1], v.eye[2], v.target_time, v.target[0], v.target[1],
                                          v.target[2], v.f1, v.f2}),
                      (std::vector<float>{f32(0), f32(1), f32(2), f32(3), f32(4), f32(5), f32(6), f32(7), 0.0f, 35.0f}));
            EXPECT_EQ((std::vector<int32_t>{v.w1, v.w2}), (std::vector<int32_t>{-1, -1}));
        }
        if (shot.cut_tag != 0) {
            // When a call makes both requests, the cut is the last one, after the repeated move.
            const auto v = camera_request(calls.back());
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
                      (std::vector<uint32_t>{shot.cut_tag, shot.cut_number, t, 0, 1}));
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2], v.f2}),
                      shot.cut_values);
            EXPECT_EQ((std::vector<float>{v.eye_time, v.target_time, v.f1}), (std::vector<float>{0.0f, 0.0f, 0.0f}));
            // The cut also stores its eye and target in the camera block; the seventh value of the
            // row, the request's f2, is not part of it.
            for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), shot.cut_values[static_cast<size_t>(i)]);
        }
        // Point 6 has x = 7, the sign that the second mover was sent there. The other two shots
        // must leave the -1 written before the calls.
        EXPECT_EQ(target_x(second), shot.state == 0x8024C8F0 ? 7.0f : -1.0f) << "the second mover sent to P6 by the first";
        retire(t);
    }
}

}  // namespace
