// The gate sequence: the walk-in, the waits on the action results, the opening and the camera's return.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"

namespace {

using scene32_test::object_array;
using testbench::camera_request;

// These are the handlers of the sequence. Most tests here start one state directly, so a state's
// effects can be checked without walking through those before it.
constexpr uint32_t walk_in = 0x80245588;
constexpr uint32_t wait_walk = 0x80245BCC;
constexpr uint32_t count_flag = 0x80245C60;
constexpr uint32_t open_start = 0x80245E8C;
constexpr uint32_t slide_open = 0x80246020;
constexpr uint32_t camera_behind = 0x802463EC;
constexpr uint32_t task_a_word = 0x8025A2A0;
// This guest word holds the address of side task B, or 0 when there is none.
constexpr uint32_t task_b_word = 0x8025A2A4;

class Scene32Gate : public scene32_test::Scene32Test {
protected:
    // The numbers put into guest data here come back in the expectations below, so a change to one
    // needs the other changed too. Actions may start by default; a test that needs them blocked
    // says so.
    void SetUp() override {
        Scene32Test::SetUp();
        actions_ready();
        // These two return in the walk's block: -21.5 at +0x04 and 0.75 at +0x14.
        data.floats(0x80258AA8, {-21.5f, 0.75f});
        data.floats(0x80258AB0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
        // Only five camera values are read here, because the sixth, the eye's first component, is
        // the -330.0 expected below and not part of this table.
        data.floats(0x80258B38, {41.0f, 42.0f, 43.0f, 44.0f, 45.0f, 8.0f});  // ..B48, then the start speed at B4C
        // The panels' speed is multiplied by this after each step; the 1.5 after it is the speed
        // below which they stop.
        data.f64(0x80258B50, 0.5);
        data.f64(0x80258B58, 1.5);
        data.floats(0x80258B60, {51.0f, 52.0f, 53.0f, 54.0f, 55.0f, 56.0f});
        data.u32(0x80258B78, 0x3F400000);
        data.f32(0x80258BA0, 0.25f);
        animate_fake = std::make_unique<testbench::PatchedEntryFake>(velquora::section_32::scene32_lift_grow_light_column_address,
                                                                       velquora::section_32::scene32_lift_grow_light_column);
    }
    void TearDown() override {
        // The patched entry is released before the base fixture is torn down, the reverse of the
        // order in SetUp.
        animate_fake.reset();
        Scene32Test::TearDown();
    }
    // The light column's growth, recorded.
    std::unique_ptr<testbench::PatchedEntryFake> animate_fake;
    const testbench::RecordingFake& animate() const { return *animate_fake; }
};

TEST_F(Scene32Gate, TheWalkInCountsOnlyWhileActionsMayStartAndWalksOnTheThirteenthFrame) {
    const uint32_t t = spawn(walk_in);
    actions_ready(false);
    frames(20);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    actions_ready();
    // Twelve ready frames start nothing and the thirteenth starts action 2. The twenty blocked
    // frames before them do not count.
    frames(12);
    EXPECT_EQ(running_action(), 0);
    frame();
    EXPECT_EQ(running_action(), 2);
    EXPECT_EQ(block_f32(0x00), -304.0f);
    EXPECT_EQ(block_f32(0x04), -21.5f);
    EXPECT_EQ(block_u16(0x0C), 0x1100);
    EXPECT_EQ(block_u32(0x10), 0x0168003Fu);
    EXPECT_EQ(block_f32(0x14), 0.75f);
    EXPECT_EQ(block_u16(0x1A), 0);
    // The result is cleared after it is read whether or not it is the awaited one, so a 3 leaves
    // neither a state change nor a stale value behind.
    action_result(3);
    frame();
    EXPECT_EQ(handler(t), walk_in);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0) << "a result other than 4 is consumed";
    // A 4 ends the state: within one frame the task changes handler, starts action 3, resets its
    // counter and sends the camera cut.
    action_result(4);
    frame();
    EXPECT_EQ(handler(t), 0x80245758u);
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u32(0x04), 0x01680041u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x802587C0u);
    EXPECT_EQ(r.number, 588u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye[0], 1.0f);
    EXPECT_EQ(r.target[2], 6.0f);
    EXPECT_EQ(services->sound.calls().at(0).a0, 7u);
    retire(t);
}

TEST_F(Scene32Gate, TheWalkWaitSendsSideTaskBToTheWalkersExitAndAnimatesTheGateObjectEveryFrame) {
    const uint32_t t = spawn(wait_walk);
    const uint32_t side = spawn(0x80246598);
    mem.write_u32(task_b_word, side);
    // The word at +0x1C is the task's handler. The side task is put at rest first, so that its new
    // handler can only come from the redirect.
    mem.write_u32(side + 0x1C, 0x802453F0);  // resting
    // A counter other than 0 makes the reset on leaving visible.
    mem.write_u16(t + 0x3C, 8);
    action_result(2);
    frame();
    EXPECT_EQ(handler(t), wait_walk);
    action_result(4);
    frame();
    EXPECT_EQ(handler(t), count_flag);
    EXPECT_EQ(handler(side), 0x8024770Cu);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(running_action(), 5);
    EXPECT_EQ(block_u16(0), 4096);
    EXPECT_EQ(block_u32(4), 0x04100022u);
    EXPECT_EQ(block_f32(8), 1.5f);
    EXPECT_EQ(block_u16(0xC), 6);
    // Two frames give two calls, so the column is animated while waiting and also on the frame
    // that leaves the state.
    ASSERT_EQ(animate().calls().size(), 2u);
    EXPECT_EQ(animate().calls()[1].a0, t);
    EXPECT_EQ(animate().calls()[1].a1, object_array);
    retire(side);
    retire(t);
}

TEST_F(Scene32Gate, WithoutSideTaskBTheWalkWaitSkipsTheRedirectAndMovesOn) {
    const uint32_t t = spawn(wait_walk);
    // With 0 in the word there is no task to redirect, and the handler must not write through it.
    mem.write_u32(task_b_word, 0);
    action_result(4);
    testbench::MemorySnapshot before(rdram());
    call(wait_walk, {t, object_array});
    EXPECT_EQ(handler(t), count_flag);
    // The permitted changes are the task's handler and counter, the consumed result, and the
    // started action with its 0x20-byte block. A stray redirect would appear as one more change.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x3C, 2}, {game_state + 0x1A4, 2}, {game_state + 0x1B2, 2},
                                          {game_state + 0x1B8, 0x20}}), "");
}

TEST_F(Scene32Gate, TheCountFlagStateSetsFlag119OnceOnItsSixthFrameAndLeavesOnTheFinishedAction) {
    const uint32_t t = spawn(count_flag);
    frames(5);
    EXPECT_FALSE(flag(119));
    frame();
    EXPECT_TRUE(flag(119));
    // The flag is cleared by hand so that a second setting during the next twenty frames would be
    // seen.
    set_flag(119, false);
    frames(20);
    EXPECT_FALSE(flag(119)) << "the counter passes 5 once";
    action_result(4);
    frame();
    EXPECT_EQ(handler(t), 0x80245CE4u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The frames run so far are 5 + 1 + 20 + 1 = 27, with one animation call for each.
    EXPECT_EQ(animate().calls().size(), 27u);
    retire(t);

    // A new task begins with its counter at 0, so the result on its third frame comes before the
    // flag is due.
    const uint32_t early = spawn(count_flag);
    frames(2);
    action_result(4);
    frame();
    EXPECT_EQ(handler(early), 0x80245CE4u);
    EXPECT_FALSE(flag(119)) << "a result before the sixth frame: no flag";
    retire(early);
}

TEST_F(Scene32Gate, TheOpenStartCuesAction5OnFrame31AndWaitsPastFrame90WhileFlag115IsClear) {
    const uint32_t t = spawn(open_start);
    frames(30);
    EXPECT_EQ(running_action(), 0);
    frame();
    EXPECT_EQ(running_action(), 5);
    EXPECT_EQ(block_u16(0), 0x1100);
    EXPECT_EQ(block_u32(4), 0x01680041u);
    EXPECT_TRUE(flag(115));
    // The flag set with the cue is withdrawn. The next 65 frames bring the total to 96, past 90,
    // and the task still waits, so the count alone is not enough.
    set_flag(115, false);
    frames(65);
    EXPECT_EQ(handler(t), open_start);
    // With the count already passed, the flag releases the task on the next frame and is cleared
    // by it.
    set_flag(115);
    frame();
    EXPECT_EQ(handler(t), slide_open);
    EXPECT_FALSE(flag(115));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The start speed loaded from guest data goes to the task's +0x40, where slide_open reads it
    // and slows it down.
    EXPECT_EQ(mem.f32(t + 0x40), 8.0f);
    EXPECT_EQ(camera_block(0), -330.0f);
    EXPECT_EQ(camera_block(5), 45.0f);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.number, 823u);
    EXPECT_EQ(r.eye[0], -330.0f);
    retire(t);
}

TEST_F(Scene32Gate, ThePanelsSlideFromTheSixteenthFrameWithPanelFourMirroringPanelThree) {
    const uint32_t t = spawn(slide_open);
    // The sliding panels are objects 3 and 4, so five objects are needed. Collecting them fills
    // object_array, which the lookups below depend on.
    for (int i = 0; i < 5; ++i) call_u32(velquora::section_6::create_object_address, {t, testbench::scene_modules::scenery_descriptor});
    call(velquora::section_6::collect_task_objects_address, {t});
    // Each entry in the array is four bytes, so +12 is object 3 and +16 is object 4. The object's
    // word at +0x30 leads to the record whose +4 is moved.
    const uint32_t p3 = mem.u32(mem.u32(object_array + 12) + 0x30);
    const uint32_t p4 = mem.u32(mem.u32(object_array + 16) + 0x30);
    mem.write_f32(p3 + 4, 10.0f);
    // Panel four starts at an unrelated 99.0: it is set to the negative of panel three's position
    // and does not move by a step of its own.
    mem.write_f32(p4 + 4, 99.0f);
    mem.write_f32(t + 0x40, 8.0f);
    frames(15);
    EXPECT_EQ(mem.f32(p3 + 4), 10.0f);
    EXPECT_TRUE(services->sound.calls().empty());
    frame();
    EXPECT_EQ(services->sound.calls().at(0).a0, 441u);
    // The step is taken before the speed is halved: 10 - 8 = 2 with the speed then 4, next 2 - 4 =
    // -2 with speed 2, then -2 - 2 = -4 with speed 1, which is below 1.5 and ends the slide.
    EXPECT_EQ(mem.f32(p3 + 4), 2.0f);
    EXPECT_EQ(mem.f32(p4 + 4), -2.0f);
    EXPECT_EQ(mem.f32(t + 0x40), 4.0f);
    frame();
    EXPECT_EQ(mem.f32(p3 + 4), -2.0f);
    EXPECT_EQ(mem.f32(p4 + 4), 2.0f);
    EXPECT_EQ(handler(t), slide_open) << "speed 2.0 is not below 1.5";
    frame();
    EXPECT_EQ(mem.f32(t + 0x40), 1.0f);
    EXPECT_EQ(handler(t), 0x802461CCu);
    EXPECT_EQ(mem.u32(t + 0x44), 0x3F400000u);
    EXPECT_EQ(camera_request(services->camera.calls().at(0)).number, 861u);
    EXPECT_EQ(camera_block(3), 54.0f);
    EXPECT_EQ(services->sound.calls().size(), 1u);

    // A start speed below the stop speed still moves the panels once.
    mem.write_u32(t + 0x1C, slide_open);
    mem.write_u16(t + 0x3C, 15);
    mem.write_f32(t + 0x40, 1.0f);
    frame();
    // The stop test comes after the step, so a speed of 1.0 still takes the panel from -4 to -5
    // before the state ends.
    EXPECT_EQ(mem.f32(p3 + 4), -5.0f);
    EXPECT_EQ(handler(t), 0x802461CCu);
    retire(t);
}

TEST_F(Scene32Gate, TheCameraComesBackBehindThePlayerThenHoldsAndControlReturns) {
    testbench::PatchedEntryFake move{velquora::section_14::camera_move_toward_goal_address,
                                     velquora::section_14::camera_move_toward_goal};
    testbench::PatchedEntryFake music{velquora::section_6::play_music_address, velquora::section_6::play_music};
    // The first frame finds the camera still moving and the second finds it arrived.
    move.script_returns({1, 0});
    const uint32_t t = spawn(camera_behind);
    place(player_record, 10.0f, 2.0f, 30.0f, 0);  // yaw 0: sin 0, cos 1
    place(camera_record, 0.0f, 0.0f, 0.0f);
    mem.write_f32(camera_record + 0x30, 7.0f);
    mem.write_f32(camera_record + 0x44, 9.0f);
    mem.write_u8(0x8021B0E4, 0);
    frame();
    EXPECT_EQ(handler(t), camera_behind);
    ASSERT_EQ(move.calls().size(), 1u);
    const auto& c = move.calls()[0];
    EXPECT_EQ(c.a0, t);
    EXPECT_EQ(std::bit_cast<float>(c.a1), 10.0f);
    EXPECT_EQ(std::bit_cast<float>(c.a2), 22.0f);
    // The eye is 40 behind the player: 30 - 40 * 1 = -10 in z, with 2 + 20 = 22 for its height.
    // The target is the player with 17 added, 19.
    EXPECT_EQ(std::bit_cast<float>(c.a3), -10.0f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[0]), 10.0f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[1]), 19.0f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[2]), 30.0f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[3]), 0.25f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[4]), 35.0f);
    EXPECT_TRUE(services->camera.calls().empty());
    place(player_record, 10.0f, 2.0f, 30.0f, 2048);  // a quarter turn: sin 1, cos 0
    frame();
    // The goal is computed again from the new yaw, also on the arrival frame: x is 10 - 40 * 1 =
    // -30 and z stays 30.
    EXPECT_EQ(std::bit_cast<float>(move.calls()[1].a1), -30.0f);
    EXPECT_EQ(std::bit_cast<float>(move.calls()[1].a3), 30.0f);
    EXPECT_EQ(handler(t), 0x802453F0u);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.number, 935u);
    EXPECT_EQ(r.mode, 2u);
    // The hold takes its view from the camera record, where 7.0 and 9.0 were placed, and not from
    // the goal just computed.
    EXPECT_EQ(r.eye[0], 7.0f);
    EXPECT_EQ(r.target[2], 9.0f);
    EXPECT_EQ(running_action(), 1);
    EXPECT_EQ(mem.u8(0x8021B0E4), 1);
    ASSERT_EQ(music.calls().size(), 2u);
    EXPECT_EQ(music.calls()[0].a0, 38u);
    EXPECT_EQ(music.calls()[1].a0, 49u);
    retire(t);
}

}  // namespace
