// Event C, the first-visit talk: its waits on the message and the support
// module, its actions and camera work, the camera's return that ends the task,
// and the whole event on the walk through the pose states it shares.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

// Runs event C's states singly and then from the entry to the end of the task. Its states wait on
// four things: the open message, the readiness of the support module, the running action and the
// arrival of the camera. A test holds one of them back, checks that the handler stays and nothing
// starts, then releases it and checks what the same frame starts. Flag 0x75 guards the entry and
// is up once the event has run, which keeps it from running again.
constexpr uint32_t entry = 0x802477E0, trigger = 0x8024781C, walk_player = 0x802478B4, first_motion = 0x80247A2C,
                   motion_loop = 0x80247AAC, pose_steps = 0x80247B60, camera_glide = 0x80247DA0,
                   pose_action3 = 0x80247FA4, motion_hold = 0x8024800C, pose_action5 = 0x8024806C,
                   last_message = 0x80248108, end_sound = 0x8024814C, camera_return = 0x80248190;

class Scene32EventC : public Scene32Events {
protected:
    // A nonzero word here counts as an open message; the address itself is not used by these
    // tests.
    void message_showing() { mem.write_u32(testbench::scene_modules::current_message, 0x80250000); }
    // Looks at the head of the kernel's free list only, so it must be asked before another task is
    // freed in front of this one.
    bool freed(uint32_t t) const { return mem.u32(velquora::kernel::task_globals::task_free_list) == t; }
};

// The entry tests the flag each frame instead of ending when it finds it set, so clearing 0x75
// later still opens the way to the trigger.
TEST_F(Scene32EventC, TheEntryLeadsToTheTriggerOnlyWhileFlag0x75IsClear) {
    set_flag(0x75);
    const uint32_t t = spawn(entry);
    frames(3);
    EXPECT_EQ(handler(t), entry);
    set_flag(0x75, false);
    frame();
    EXPECT_EQ(handler(t), trigger);
}

TEST_F(Scene32EventC, TheWalkWaitsForBothTheMessageAndTheSupportModule) {
    struct Row {
        bool idle, ready;
    };
    // Each condition is tried without the other. Just the last row has both, and only there may
    // the action, view and sound come.
    for (const Row& row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(testing::Message() << "message idle " << row.idle << ", ready " << row.ready);
        ActionLog actions;
        services->camera.clear_calls();
        services->sound.clear_calls();
        // Closes what the row before may have left open; the row then opens a message only if it
        // needs one.
        end_message();
        if (!row.idle) message_showing();
        actions_ready(row.ready);
        const uint32_t t = spawn(walk_player);
        frame();
        const bool goes = row.idle && row.ready;
        EXPECT_EQ(handler(t), goes ? first_motion : walk_player);
        EXPECT_EQ(actions.started.size(), goes ? 1u : 0u);
        if (goes) {
            const StartedAction& a = actions.started[0];
            EXPECT_EQ(a.id, 2u);
            // Action 2's block begins with three floats, so its mode, animation and rate lie at
            // +0xC, +0x10 and +0x14. In the blocks of actions 3 and 4 they lie at +0, +4 and +8.
            EXPECT_EQ(a.f32(0x00), synthetic(0x80258CFC));
            EXPECT_EQ(a.f32(0x04), 200.0f);
            EXPECT_EQ(a.f32(0x08), synthetic(0x80258D00));
            EXPECT_EQ(a.u16(0x0C), 0x1100);
            EXPECT_EQ(a.u32(0x10), 0x0168003Eu);
            EXPECT_EQ(a.f32(0x14), 1.0f);
            EXPECT_EQ(a.u16(0x18), 0);
            EXPECT_EQ(a.u16(0x1A), 120);
            const auto r = camera_request(services->camera.calls().at(0));
            EXPECT_EQ(r.tag, 0x80258BD0u);
            EXPECT_EQ(r.number, 191u);
            EXPECT_EQ(r.kind, 1u);
            // The first and the last of the six view floats are compared. They lie in a row in the
            // module: 0x80258D04 + 5 * 4 = 0x80258D18.
            EXPECT_EQ(r.eye[0], synthetic(0x80258D04));
            EXPECT_EQ(r.target[2], synthetic(0x80258D18));
            EXPECT_EQ(services->sound.calls().at(0).a0, 7u);
        } else {
            EXPECT_TRUE(services->camera.calls().empty());
        }
        retire(t);
    }
}

TEST_F(Scene32EventC, TheMotionStatesStartTheirActionOnlyWhenNoActionRuns) {
    struct Row {
        uint32_t state, action, animation;
        uint16_t mode;
        float rate;
        uint16_t blend;  // 0: not written
        uint32_t next;
        uint32_t message, music;  // 0: none
    };
    // Only the first motion brings a message and music with it; the zeros in the other rows are
    // checked as "no message" and "no call".
    for (const Row& row : {Row{first_motion, 3, 0x03480017, 0x1000, 1.0f, 20, motion_loop, 0x80252A84, 124},
                           Row{motion_loop, 4, 0x03480017, 0, 3.0f, 0, pose_steps, 0, 0},
                           Row{motion_hold, 4, 0x03480017, 0, 3.0f, 0, pose_action5, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        ActionLog actions;
        end_message();
        events->music.clear_calls();
        action_running(5);
        const uint32_t t = spawn(row.state);
        // A nonzero count makes the reset visible that the motion loop does for the pose steps
        // after it.
        mem.write_u16(t + 0x3C, 9);
        frame();
        EXPECT_EQ(handler(t), row.state);
        EXPECT_TRUE(actions.started.empty());
        // The same task goes on in the next frame once the action is idle, so the waiting frame
        // has changed nothing that the start depends on.
        action_running(0);
        frame();
        EXPECT_EQ(handler(t), row.next);
        ASSERT_EQ(actions.started.size(), 1u);
        const StartedAction& a = actions.started[0];
        EXPECT_EQ(a.id, row.action);
        EXPECT_EQ(a.u16(0x00), row.mode);
        EXPECT_EQ(a.u32(0x04), row.animation);
        EXPECT_EQ(a.f32(0x08), row.rate);
        EXPECT_EQ(a.u16(0x0C), row.blend);
        EXPECT_EQ(current_message(), row.message);
        EXPECT_EQ(events->music.calls().size(), row.music != 0 ? 1u : 0u);
        if (row.music != 0) {
            EXPECT_EQ(events->music.calls()[0].a0, row.music);
        }
        // This state prepares the six floats of the camera block but makes no camera request. The
        // call list is not cleared between rows, so the check covers the row before as well.
        if (row.state == motion_loop) {
            EXPECT_EQ(mem.u16(t + 0x3C), 0);
            EXPECT_EQ(camera_block(0), synthetic(0x80258D1C));
            EXPECT_EQ(camera_block(5), synthetic(0x80258D30));
            EXPECT_TRUE(services->camera.calls().empty()) << "the block only";
        }
        retire(t);
    }
}

TEST_F(Scene32EventC, TheGlideRepeatsItsMoveUntilArrivalAndStartsTheWalkAndMessageInThatFrame) {
    ActionLog actions;
    // Six different values, 10 to 15, show that the glide takes its eye from the first three and
    // its target from the last three.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * i, 10.0f + static_cast<float>(i));
    // 1 means still moving and 0 arrived. The frame with the open message makes no call, so it
    // uses none of these.
    services->camera.script_returns({1, 1, 0});
    message_showing();
    const uint32_t t = spawn(camera_glide);
    frame();
    EXPECT_TRUE(services->camera.calls().empty()) << "nothing while a message shows";
    end_message();
    frames(2);
    EXPECT_EQ(handler(t), camera_glide);
    EXPECT_TRUE(actions.started.empty());
    frame();
    // Two moves, then the one that arrives, then the cut in the same frame. Index 2 is therefore
    // the last glide and index 3 the new view.
    ASSERT_EQ(services->camera.calls().size(), 4u);
    const auto glide = camera_request(services->camera.calls()[2]);
    EXPECT_EQ(glide.tag, 0x80258C48u);
    EXPECT_EQ(glide.number, 332u);
    EXPECT_EQ(glide.kind, 2u);
    EXPECT_EQ(glide.eye_time, synthetic(0x80258D50));
    EXPECT_EQ(glide.target_time, 4294967296.0f);
    EXPECT_EQ(glide.eye[0], 10.0f);
    EXPECT_EQ(glide.target[2], 15.0f);
    const auto cut = camera_request(services->camera.calls()[3]);
    EXPECT_EQ(cut.tag, 0x80258C84u);
    EXPECT_EQ(cut.number, 343u);
    EXPECT_EQ(cut.kind, 1u);
    EXPECT_EQ(cut.eye[2], 201.0f);
    EXPECT_EQ(cut.eye[0], synthetic(0x80258D54));
    EXPECT_EQ(cut.target[0], synthetic(0x80258D5C));
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& a = actions.started[0];
    EXPECT_EQ(a.id, 2u);
    EXPECT_EQ(a.f32(0x00), synthetic(0x80258D68));
    EXPECT_EQ(a.f32(0x04), 188.0f);
    EXPECT_EQ(a.f32(0x08), synthetic(0x80258D6C));
    EXPECT_EQ(a.u32(0x10), 0x0168003Eu);
    EXPECT_EQ(a.u16(0x1A), 90);
    // The message and the walk both start in the arrival frame, and the state changes without
    // waiting for either.
    EXPECT_EQ(current_message(), 0x80252B64u);
    EXPECT_EQ(handler(t), pose_action3);
}

// A message started too early would replace the one on screen, as there is a single word for the
// current message.
TEST_F(Scene32EventC, TheLastMessageWaitsForTheOneShowing) {
    message_showing();
    const uint32_t t = spawn(last_message);
    frame();
    EXPECT_EQ(handler(t), last_message);
    end_message();
    frame();
    EXPECT_EQ(current_message(), 0x80252DECu);
    EXPECT_EQ(handler(t), end_sound);
}

// The two camera returns, of event C (20 behind, ending its task) and of the carrier ride (40 behind, into the ride's
// idle state with its scene byte cleared).
TEST_F(Scene32EventC, TheCameraReturnsBehindThePlayerThenHoldsGivesControlBackAndEnds) {
    struct Row {
        uint32_t state;
        // Kept as a double so that the expected position is rounded to float once, after the
        // multiplication and subtraction.
        double back;
        uint32_t fraction, tag, number, second_music, successor;  // successor 0: the task ends
        bool clears_scene_byte;
    };
    for (const Row& row : {Row{camera_return, 20.0, 0x80258D7C, 0x80258CC0, 459, 51, 0, false},
                           Row{0x8024965C, 40.0, 0x80259174, 0x80258F90, 701, 50, 0x80249810, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        ActionLog actions;
        services->camera.clear_calls();
        events->music.clear_calls();
        events->camera_move.clear_calls();
        // The first frame finds the camera still moving, so nothing else may happen; the second
        // finds it arrived and does all the rest.
        events->camera_move.script_returns({1, 0});
        mem.write_u8(overlay17_flag, 0);
        // Set in both rows: the ride has to clear this byte and event C has to leave it at 1.
        mem.write_u8(game_state + 0xBA2, 1);
        mem.write_f32(player_record + 0x04, 10.0f);
        mem.write_f32(player_record + 0x08, -3.0f);
        mem.write_f32(player_record + 0x0C, 7.0f);
        mem.write_u16(player_record + 0x12, 1024);  // an eighth of a turn
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 50.0f + static_cast<float>(i));
        const uint32_t t = spawn(row.state);
        frame();
        EXPECT_EQ(handler(t), row.state);
        EXPECT_TRUE(actions.started.empty());
        const auto& m = events->camera_move.calls().at(0);
        // Sine and cosine come from the program's own functions, because the results are compared
        // bit by bit and the host's library could differ in the last place.
        const double s = call(velquora::section_6::sin_13bit_address, {uint32_t{1024}}).f0;
        const double k = call(velquora::section_6::cos_13bit_address, {uint32_t{1024}}).f0;
        // At an eighth of a turn sine and cosine are both about 0.707, so 20 behind gives x = 10 -
        // 14.14 = -4.14 and z = 7 - 14.14 = -7.14. The eye is 20 above the player's -3, at 17, in
        // both rows.
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3}),
                  (std::vector<uint32_t>{t, bits_of(static_cast<float>(10.0 - row.back * s)), bits_of(17.0f),
                                         bits_of(static_cast<float>(7.0 - row.back * k))}));
        // The camera aims at the player's own x and z, 17 above the feet position: -3 + 17 = 14.
        EXPECT_EQ((std::vector<uint32_t>{m.stack[0], m.stack[1], m.stack[2], m.stack[3], m.stack[4]}),
                  (std::vector<uint32_t>{bits_of(10.0f), bits_of(14.0f), bits_of(7.0f), bits_of(synthetic(row.fraction)),
                                         bits_of(35.0f)}));
        frame();
        if (row.successor == 0) {
            EXPECT_TRUE(freed(t)) << "the task destroyed itself";
        } else {
            EXPECT_EQ(handler(t), row.successor);
        }
        // The hold repeats the six floats of the camera record as they stand, 50 to 55, so the
        // view does not jump when the move ends.
        const auto hold = camera_request(services->camera.calls().at(0));
        EXPECT_EQ(hold.tag, row.tag);
        EXPECT_EQ(hold.number, row.number);
        EXPECT_EQ(hold.mode, 2u);
        EXPECT_EQ(hold.kind, 1u);
        EXPECT_EQ(hold.eye[0], 50.0f);
        EXPECT_EQ(hold.target[2], 55.0f);
        ASSERT_EQ(actions.started.size(), 1u);
        EXPECT_EQ(actions.started[0].id, 1u);
        EXPECT_FALSE(actions.started[0].with_block);
        EXPECT_EQ(mem.u8(overlay17_flag), 1);
        EXPECT_EQ(mem.u8(game_state + 0xBA2), row.clears_scene_byte ? 0 : 1);
        ASSERT_EQ(events->music.calls().size(), 2u);
        EXPECT_EQ(events->music.calls()[0].a0, 38u);
        EXPECT_EQ(events->music.calls()[1].a0, row.second_music);
        // A task that has destroyed itself is already on the free list and must not be retired
        // again.
        if (row.successor != 0) retire(t);
    }
}

// The event on the walk: the player at the trigger point, messages read at once, actions finished at once, the
// camera arriving at once.
TEST_F(Scene32EventC, TheEventRunsOnceFromItsEntryToTheTasksEndAndMarksFlag0x75) {
    services->camera.script_returns({}, 0);
    events->camera_move.script_returns({}, 0);
    mem.write_f32(player_record + 0x04, -400.0f);
    mem.write_f32(player_record + 0x0C, 200.0f);
    const uint32_t t = spawn(entry);
    // Messages, actions and readiness are renewed before each frame, because the states start new
    // ones on the way. The loop ends with the task, or after 100 frames if a state never lets go.
    for (int f = 0; f < 100 && !freed(t); ++f) {
        end_message();
        actions_ready();
        action_running(0);
        frame();
    }
    ASSERT_TRUE(freed(t));
    std::vector<uint32_t> states;
    for (uint32_t h : trace(t))
        if (states.empty() || states.back() != h) states.push_back(h);
    // The entry is missing because the trace holds the handler after each frame, and the first
    // frame has already moved on to the trigger.
    const std::vector<uint32_t> expected{trigger,     walk_player,  first_motion, motion_loop, pose_steps,
                                         camera_glide, pose_action3, motion_hold, pose_action5, last_message,
                                         end_sound,    camera_return};
    EXPECT_EQ(states, expected);
    // The flag was clear when the entry let the event through, so the run itself has raised it.
    EXPECT_TRUE(flag(0x75));
}

}  // namespace
