// The door camera: the easing task (its end on the eye alone), the glide
// (its time from the distance and the placement after arrival), the framing
// eye stopped by a wall, the leave hook, and the arrival hook.
#include "door_fixture.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
// Runs the door's camera code on guest memory and checks the poses it leaves in the game state and
// the requests it sends to the recorded set_camera_goal. Framing and camera start each hang a task
// under the door, which walk() then advances by one frame per call, while the leave and arrival
// hooks are called directly. The factor tables are filled with small chosen numbers, so each
// expected coordinate can be worked out by hand from the door at (10, 2, 5), its width of 16 and
// its depth of 20.
constexpr uint32_t camera_start = 0x8014F940, frame_door = 0x8014F400, leave_camera_hook = 0x8014D254,
                   arrival_hook = 0x8014FB38, ease = 0x8014FF14, glide = 0x801501C0;
constexpr uint32_t ease_descriptor = 0x801826AC, glide_descriptor = 0x801826C0;
constexpr uint32_t factors = 0x80190688, ease_factors = 0x801906D0;

class DoorCamera : public DoorTest {
protected:
    // The order matters: the descriptors must be in place before a task is created from them, and
    // the first walk must set up the door's models before first_kind can follow the pointers to
    // one. Only then is the door's handler cleared.
    void SetUp() override {
        DoorTest::SetUp();
        mem.write_words(ease_descriptor, {0x410, 3, 0, 0x8014FEE0, 0});
        mem.write_words(glide_descriptor, {0x411, 3, 0, 0x80150198, 0});
        door = make_door();
        walk();                            // set-up
        mem.write_u32(door + 0x1C, 0);     // from here on only the camera task runs
        kind = first_kind(door);
        mem.write_f32(kind + 4, 10.0f);
        mem.write_f32(kind + 8, 2.0f);
        mem.write_f32(kind + 0xC, 5.0f);
        mem.write_u16(kind + 0x12, 0);
        // The comments below count these from 1, so F4 is 4.0, F6 is 0.25 and F7 is 7.0.
        const double f[7] = {1.0, 2.0, 3.0, 4.0, 5.0, 0.25, 7.0};
        for (uint32_t i = 0; i < 7; ++i) mem.write_f64(factors + 8 * i, f[i]);
    }
    uint32_t camera_task() const { return mem.u32(door + 0x08); }  // the door's first child
    float f(uint32_t a) const { return mem.f32(a); }
    uint32_t door = 0, kind = 0;
};

TEST_F(DoorCamera, TheEaseEndsOnTheEyeAloneAndFreesTheBusyWord) {
    // The first factor is the share of the remaining way covered per frame: from 0 towards 3, x
    // goes to 1.5 and then to 2.25.
    mem.write_f64(ease_factors, 0.5);
    mem.write_f64(ease_factors + 8, 1.0);
    mem.write_f64(ease_factors + 16, 1.0);
    // With no result scripted the ray reports no hit, so the framing keeps its own eye.
    testbench::PatchedEntryFake cast(s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface);
    testbench::call_guest(rdram(), &ctx, frame_door, {door});
    ASSERT_NE(camera_task(), 0u);
    // Override the framing: the eye 3 away on x; the target far away.
    mem.write_f32(gs + 0x1E8, 0.0f);
    // These writes must follow the framing call, which fills the goal fields itself. The current
    // eye is at 0x1E8 and its goal at 0x334; the current target is at 0x1F4 and its goal at 0x340.
    mem.write_f32(gs + 0x1EC, 0.0f);
    mem.write_f32(gs + 0x1F0, 0.0f);
    mem.write_f32(gs + 0x334, 3.0f);
    mem.write_f32(gs + 0x338, 0.0f);
    mem.write_f32(gs + 0x33C, 0.0f);
    mem.write_f32(gs + 0x1F4, 0.0f);
    mem.write_f32(gs + 0x340, 1000.0f);
    // The task's address is kept because the door's child pointer is 0 once the task has ended.
    const uint32_t task = camera_task();
    // The first walk only takes the busy word and installs the handler; the eye starts to move on
    // the next one.
    walk();  // ease start
    EXPECT_EQ(mem.u32(camera_busy), 1u);
    EXPECT_EQ(handler(task), static_cast<uint32_t>(ease));
    walk();  // x 1.5: still 1.5 away
    EXPECT_EQ(f(gs + 0x1E8), 1.5f);
    EXPECT_EQ(f(gs + 0x1F4), 500.0f) << "the target moves half way";
    EXPECT_EQ(camera_task(), task);
    // The eye is now 0.75 from its goal, which ends the task even though the target is still far
    // from 1000.
    walk();  // x 2.25: within 1.0
    EXPECT_EQ(camera_task(), 0u) << "destroyed";
    EXPECT_EQ(mem.u32(camera_busy), 0u);
    EXPECT_EQ(mem.u8(gs + 0x2AC), 1);
    const auto& last = goal->calls().back();
    EXPECT_EQ(last.a0, 0x801904E8u);
    EXPECT_EQ(last.a1, 2187u);
    EXPECT_EQ(last.a2, task);
    EXPECT_EQ(last.stack[0], 1u);
    // The last request carries the eye where it stopped, 2.25, not the goal of 3.0.
    EXPECT_EQ(last.stack[2], fbits(2.25f));
    EXPECT_EQ(last.stack[10], fbits(35.0f));
}

TEST_F(DoorCamera, AGlideFrom120AwayTakesTenAndPlacesTheGoalOnlyAfterArriving) {
    // The camera's eye is put at (130, 0, 5), which is 130 - 10 = 120 from the door along x and
    // level with it in z.
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(camera_kind + 0x30 + 4 * i, i == 0 ? 130.0f : i == 1 ? 0.0f : 5.0f);
    mem.write_f32(gs + 0x328, 7.0f);
    mem.write_f32(gs + 0x198, 11.0f);
    mem.write_f32(gs + 0x1A0, 12.0f);
    testbench::call_guest(rdram(), &ctx, camera_start, {door});
    EXPECT_EQ(f(gs + 0x200), 10.0f);
    EXPECT_EQ(f(gs + 0x334), 7.0f);
    EXPECT_EQ(f(gs + 0x340), 11.0f);
    EXPECT_EQ(f(gs + 0x344), 15.0f);
    EXPECT_EQ(f(gs + 0x348), 12.0f);
    EXPECT_EQ(f(gs + 0x1E8), 130.0f) << "the camera's eye is the start";
    const uint32_t task = camera_task();
    ASSERT_NE(task, 0u);
    // The glide repeats its request each frame for as long as the result is non-zero; the 0 on the
    // third request means it has arrived.
    goal->script_returns({1, 1, 0});
    walk();  // glide start
    walk();
    walk();
    EXPECT_EQ(goal->calls().size(), 2u);
    EXPECT_EQ(camera_task(), task);
    walk();  // arrived: the placement follows
    // The start frame sends no request and the next two send one each. The arrival frame sends
    // two: the glide's last request and the placement.
    ASSERT_EQ(goal->calls().size(), 4u);
    EXPECT_EQ(goal->calls()[2].a0, 0x80190548u);
    EXPECT_EQ(goal->calls()[2].a1, 2223u);
    EXPECT_EQ(goal->calls()[2].stack[0], 2u);
    EXPECT_EQ(goal->calls()[2].stack[1], fbits(10.0f));
    EXPECT_EQ(goal->calls()[2].stack[5], fbits(10.0f));
    EXPECT_EQ(goal->calls()[3].a0, 0x80190580u);
    EXPECT_EQ(goal->calls()[3].a1, 2232u);
    EXPECT_EQ(goal->calls()[3].a3, 2u);
    EXPECT_EQ(goal->calls()[3].stack[0], 1u);
    EXPECT_EQ(camera_task(), 0u);
    EXPECT_EQ(mem.u8(gs + 0x2AC), 1);
    EXPECT_EQ(f(gs + 0x1E8), 7.0f);
}

TEST_F(DoorCamera, TheFramingEyeStandsBeforeTheDoorAndStopsAtAWall) {
    testbench::PatchedEntryFake cast(s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface);
    mem.write_u8(door + 0x92, 1);
    testbench::call_guest(rdram(), &ctx, frame_door, {door});
    // Side 1 at yaw 0: eye z = 5 + (F4 4.0 x 16 + 50), x = 10; y = the model's 2 + 20.
    EXPECT_EQ(f(gs + 0x334), 10.0f);
    EXPECT_EQ(f(gs + 0x338), 22.0f);
    EXPECT_EQ(f(gs + 0x33C), 5.0f + 114.0f);
    // Target: z + (F7 7.0 + 0.5 x 20), y + F6 0.25 x 16 + 10.
    EXPECT_EQ(f(gs + 0x348), 5.0f + 17.0f);
    // 0.25 x 16 + 10 = 14, with nothing added for the model's height of 2.
    EXPECT_EQ(f(gs + 0x344), 14.0f);
    ASSERT_EQ(cast.calls().size(), 1u);
    EXPECT_EQ(cast.calls()[0].f12, 10.0f);
    mem.write_u8(door + 0x92, 2);
    cast.script_returns({1});
    cast.on_call([](uint8_t* r, zephr_context*) {
        zephr::store_f32(r, gs + 0x380, 1.0f);
        zephr::store_f32(r, gs + 0x384, 2.0f);
        zephr::store_f32(r, gs + 0x388, 3.0f);
    });
    testbench::call_guest(rdram(), &ctx, frame_door, {door});
    EXPECT_EQ(f(gs + 0x334), 1.0f);
    EXPECT_EQ(f(gs + 0x338), 2.0f);
    EXPECT_EQ(f(gs + 0x33C), 3.0f);
}

TEST_F(DoorCamera, TheLeaveHookFramesOnceAndWaitsForTheBusyWord) {
    testbench::PatchedEntryFake framing(frame_door, s11::door_camera_frame_door);
    mem.write_f32(door + 0x94, 0.0f);
    // The framing is replaced and starts no task, so the test sets and clears the busy word by
    // hand.
    mem.write_u32(camera_busy, 1);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, leave_camera_hook, {door}).v0_s32(), 1);
    EXPECT_EQ(framing.calls().size(), 1u);
    // While the word is set the hook returns 1 and does not frame again.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, leave_camera_hook, {door}).v0_s32(), 1);
    EXPECT_EQ(framing.calls().size(), 1u);
    mem.write_u32(camera_busy, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, leave_camera_hook, {door}).v0_s32(), 0);
    // State 1 with counter 0 is also where the passage hooks begin to open the door.
    EXPECT_EQ(mem.u8(door + 0x93), 1);
    EXPECT_EQ(mem.f32(door + 0x94), 0.0f);
}

TEST_F(DoorCamera, TheArrivalHookWithoutADoorPassedOnlyRecordsThePose) {
    mem.write_u16(kind + 0x12, 0x123);
    mem.write_u8(gs + 0x3A7, 0);
    // The -1 stands in for a player position that the hook must leave alone when no door was
    // passed.
    mem.write_f32(gs + 0x198, -1.0f);
    testbench::call_guest(rdram(), &ctx, arrival_hook, {door});
    EXPECT_TRUE(goal->calls().empty());
    EXPECT_EQ(f(gs + 0x198), -1.0f);
    EXPECT_EQ(f(gs + 0x3A8), 10.0f);
    EXPECT_EQ(f(gs + 0x3AC), 2.0f);
    EXPECT_EQ(f(gs + 0x3B0), 5.0f);
    // The yaw is recorded as a float of its raw units: 0x123 is 291.
    EXPECT_EQ(f(gs + 0x3B4), 291.0f);
}

TEST_F(DoorCamera, TheArrivalHookFramesTheDoorThePlayerCameThrough) {
    mem.write_f64(0x801906C0, 1.0);
    mem.write_f64(0x801906C8, 2.0);
    mem.write_u8(gs + 0x3A7, 2);  // side 2: the yaw as it is
    testbench::call_guest(rdram(), &ctx, arrival_hook, {door});
    // Hook index 5: 25 along the yaw (+z); camera point 0.5 x 20 + 5 + G2 2.0 along z, 15 up.
    EXPECT_EQ(f(gs + 0x198), 10.0f);
    // Side 2 puts the player at 5 + 25 = 30. Side 1 turns the direction round, giving 5 - 25 = -20
    // further down.
    EXPECT_EQ(f(gs + 0x1A0), 30.0f);
    EXPECT_EQ(f(gs + 0x19C), 2.0f);
    EXPECT_EQ(mem.u16(gs + 0x32), 0);
    EXPECT_EQ(f(gs + 0x330), 5.0f + 17.0f);
    EXPECT_EQ(f(gs + 0x32C), 15.0f);
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(goal->calls()[0].a0, 0x801904A0u);
    EXPECT_EQ(goal->calls()[0].a1, 2138u);
    EXPECT_EQ(goal->calls()[0].a3, 2u);
    // The door's height of 2 plus 18.
    EXPECT_EQ(goal->calls()[0].stack[7], fbits(20.0f)) << "the walk point 18 up";
    mem.write_u8(gs + 0x3A7, 1);  // side 1: half a turn
    testbench::call_guest(rdram(), &ctx, arrival_hook, {door});
    EXPECT_EQ(f(gs + 0x1A0), -20.0f);
    EXPECT_EQ(mem.u16(gs + 0x32), 0x1000);
}

}  // namespace
}  // namespace state_test
