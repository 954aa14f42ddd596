// The pose sequence and the target-tracking camera.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using scene32_test::object_array;
using testbench::camera_request;

// Spawns a task directly in one state, steps whole frames, and judges the state by what it leaves
// behind: the task's handler address, its step index at +0x3C, the player's record and the
// recorded camera and sound requests. SetUp seeds the floats and doubles those states read, so a
// value found in a request can be traced to its address. Positions, running actions and messages
// are set by hand before a frame, because each frame reacts to the state it finds. Each task is
// retired before the next one is spawned, so no old state runs beside it.
constexpr uint32_t pose_wait = 0x8024781C;
constexpr uint32_t pose_sequence = 0x80247B60;
constexpr uint32_t track = 0x802488BC;

class Scene32PoseAndTracking : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        actions_ready();
        // Distinct values per address act as labels: 3 and 4 return as the pose camera's times, 71
        // and 73 in the camera block of the closing pose, 81 as the eye x of the final cut.
        data.floats(0x80258D34, {3.0f, 4.0f});
        data.floats(0x80258D70, {71.0f, 72.0f, 73.0f});
        data.floats(0x80259100, {81.0f, 82.0f, 83.0f, 84.0f, 85.0f});
        data.f64(0x802590F8, 0.5);
    }
    // The tracked task: a pool task whose first object's kind record is at the position.
    uint32_t tracked(float x, float y, float z) {
        const testbench::SceneActor a = actor(0, 1);
        place(a.records[0], x, y, z);
        mem.write_u32(0x8025A2B0, a.task);
        return a.records[0];
    }
};

TEST_F(Scene32PoseAndTracking, ThePlayerInThePoseCircleIsTakenOverWithTheMessage) {
    const uint32_t t = spawn(pose_wait);
    // A z of 250.5 still waits and 250.0 triggers, which pins the edge of the area to within half
    // a unit at x -400.
    place(player_record, -400.0f, 0.0f, 250.5f);
    frame();
    EXPECT_EQ(handler(t), pose_wait);
    place(player_record, -400.0f, 0.0f, 250.0f);
    // Set to a non-zero value first, so that the 0 expected below proves the state cleared it.
    mem.write_f32(player_task + 0x40, 1.0f);
    frame();
    EXPECT_EQ(handler(t), 0x802478B4u);
    EXPECT_TRUE(flag(117));
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(current_message(), 0x80252A44u);
    retire(t);
}

TEST_F(Scene32PoseAndTracking, ThePoseStepIndexAdvancesOncePerFinishedActionAndThePlayerTurnsInStepsZeroAndTwo) {
    const uint32_t t = spawn(pose_sequence);
    mem.write_u16(player_record + 0x12, 100);
    struct Step {
        uint16_t action;
        uint32_t animation;
        float speed;
        uint16_t d;
    };
    const Step steps[] = {{3, 0x03480014, 1.0f, 20}, {4, 0x03480014, 3.0f, 0}, {3, 0x03480015, 1.0f, 20},
                          {4, 0x03480015, 3.0f, 0}};
    uint16_t yaw = 100;
    // The index at +0x3C is raised when a step starts, so it reads v + 1 while step v's action
    // runs. Each pass takes three frames: one that starts the step and two that wait.
    for (uint16_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        frame();  // no action runs: step v starts
        if (v == 0 || v == 2) yaw = static_cast<uint16_t>(yaw + 22);
        EXPECT_EQ(mem.u16(player_record + 0x12), yaw);
        EXPECT_EQ(mem.u16(t + 0x3C), v + 1);
        EXPECT_EQ(running_action(), steps[v].action);
        EXPECT_EQ(block_u32(4), steps[v].animation);
        EXPECT_EQ(block_f32(8), steps[v].speed);
        EXPECT_EQ(block_u16(0xC), steps[v].d) << "action 4 leaves +0x0C unwritten (zero-filled)";
        frames(2);  // the action runs: no step, no turn outside steps 0 and 2
        EXPECT_EQ(mem.u16(t + 0x3C), v + 1);
        // The turn follows the stored index, not the step being performed. Once step 1 has started
        // the index is 2, so both waiting frames turn the player by 22 each, and the frame that
        // starts step 2 adds 22 more: 100, 122, 166, 188.
        if (v + 1 == 2) yaw = static_cast<uint16_t>(yaw + 44);
        EXPECT_EQ(mem.u16(player_record + 0x12), yaw);
        // Marks the action as finished; without it the next pass's first frame would go on waiting
        // instead of starting a step.
        action_running(0);
    }
    EXPECT_EQ(services->camera.calls().size(), 12u) << "one request every frame";
    const auto r = camera_request(services->camera.calls().back());
    EXPECT_EQ(r.number, 262u);
    EXPECT_EQ(r.kind, 2u);
    EXPECT_EQ(r.eye_time, 3.0f);
    EXPECT_EQ(r.target_time, 4.0f);
    // A refused action does not hold the sequence back: the index still goes from 4 to 5 and the
    // handler moves on.
    actions_ready(false);  // step 4's action is refused
    frame();
    EXPECT_EQ(handler(t), 0x80247DA0u);
    EXPECT_EQ(mem.u16(t + 0x3C), 5);
    retire(t);
}

TEST_F(Scene32PoseAndTracking, TheClosingPoseStatesWaitForNoActionAndTheMessage) {
    const uint32_t a3 = spawn(0x80247FA4);
    action_running(2);
    frame();
    EXPECT_EQ(handler(a3), 0x80247FA4u);
    action_running(0);
    frame();
    EXPECT_EQ(handler(a3), 0x8024800Cu);
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u32(4), 0x03480017u);
    EXPECT_EQ(block_u16(0xC), 20);
    retire(a3);

    // The state above left action 3 running, and the next one would otherwise find it active.
    action_running(0);
    const uint32_t a5 = spawn(0x8024806C);
    mem.write_u16(a5 + 0x3C, 5);
    frame();
    EXPECT_EQ(handler(a5), 0x80248108u);
    EXPECT_EQ(running_action(), 5);
    EXPECT_EQ(block_u16(0), 0x1100);
    EXPECT_EQ(block_u32(4), 0x0348007Au);
    EXPECT_EQ(block_f32(8), 5.0f);
    EXPECT_EQ(mem.u16(a5 + 0x3C), 0);
    EXPECT_EQ(camera_block(0), 71.0f);
    EXPECT_EQ(camera_block(2), 73.0f);
    retire(a5);

    const uint32_t end = spawn(0x8024814C);
    // The closing state waits on this message, so the first frame must stay silent and only the
    // frame after its end plays sound 7.
    mem.write_u32(testbench::scene_modules::current_message, 0x80252A44);
    frame();
    EXPECT_TRUE(services->sound.calls().empty());
    end_message();
    frame();
    EXPECT_EQ(services->sound.calls().at(0).a0, 7u);
    EXPECT_EQ(handler(end), 0x80248190u);
    retire(end);
}

TEST_F(Scene32PoseAndTracking, TrackingWithKOneMeetsTheObjectAndWithKZeroStaysPut) {
    for (double k : {1.0, 0.0}) {
        SCOPED_TRACE(k);
        data.f64(0x802590F0, k);
        // Stores eye 1, 2, 3 followed by target 4, 5, 6, the starting point from which the target
        // is tracked.
        for (int i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i), 1.0f + static_cast<float>(i));
        const uint32_t record = tracked(10.0f, 20.0f, 30.0f);
        const uint32_t t = spawn(track);
        mem.write_f32(t + 0x90, 8.0f);
        // The checks read call 0, so requests from the previous k must go first.
        services->camera.clear_calls();
        frame();
        if (k == 1.0) {
            EXPECT_EQ(camera_block(3), 10.0f);
            // The aim point lies 15 above the object: 20 + 15.
            EXPECT_EQ(camera_block(4), 35.0f);
            EXPECT_EQ(camera_block(5), 30.0f);
        } else {
            EXPECT_EQ(camera_block(3), 4.0f);
            EXPECT_EQ(camera_block(4), 5.0f);
            EXPECT_EQ(camera_block(5), 6.0f);
        }
        const auto r = camera_request(services->camera.calls().at(0));
        EXPECT_EQ(r.number, 406u);
        EXPECT_EQ(r.eye[0], 1.0f);
        EXPECT_EQ(r.eye[1], 2.0f);
        // The eye's z ignores k and uses the offset from before this frame's decay, 8 + 30 + 30,
        // while the stored offset is already 4.
        EXPECT_EQ(r.eye[2], 68.0f) << "offset 8 + z 30 + 30";
        EXPECT_EQ(r.target[0], camera_block(3));
        EXPECT_EQ(mem.f32(t + 0x90), 4.0f) << "the offset decays";
        EXPECT_EQ(handler(t), track);
        retire(t);
        retire(mem.u32(0x8025A2B0));
        (void)record;
    }
}

TEST_F(Scene32PoseAndTracking, AnObjectPastZMinus250GetsOneTrackingRequestAndTheFinalCutOnTheSameFrame) {
    data.f64(0x802590F0, 1.0);
    // One unit past the limit, so a single frame must both track and finish.
    tracked(0.0f, 0.0f, -251.0f);
    place(player_record, 0.0f, 0.0f, 100.0f);
    const uint32_t t = spawn(track);
    mem.write_u16(t + 0x3C, 7);
    frame();
    ASSERT_EQ(services->camera.calls().size(), 2u);
    EXPECT_EQ(camera_request(services->camera.calls()[0]).number, 406u);
    const auto cut = camera_request(services->camera.calls()[1]);
    EXPECT_EQ(cut.number, 421u);
    EXPECT_EQ(cut.tag, 0x80258E00u);
    EXPECT_EQ(cut.target[1], -187.0f);
    EXPECT_EQ(cut.eye[0], 81.0f);
    EXPECT_EQ(mem.f32(player_record + 0x0C), 80.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(handler(t), 0x80248B7Cu);
    retire(t);
}

}  // namespace
