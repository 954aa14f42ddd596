// The escort and walker actors' states.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using scene32_test::object_array;
using testbench::SceneActor;

// Seeds the module data these states read, then leaves each test to start one actor at a given
// handler and step it by frames. The six points hold 1 to 6 in both x and z, so the x of a target
// alone tells which point a state loaded.
class Scene32EscortAndWalker : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        data.point(0x8025294C, 1.0f, 0.0f, 1.0f);
        data.point(0x8025297C, 2.0f, 0.0f, 2.0f);
        data.point(0x802529A0, 3.0f, 0.0f, 3.0f);
        data.point(0x802529AC, 4.0f, 0.0f, 4.0f);
        data.point(0x802529B8, 5.0f, 0.0f, 5.0f);
        data.point(0x802529D0, 6.0f, 0.0f, 6.0f);
        // The fifth of these, 65, turns up again as the last value of the camera block in the turn
        // test.
        data.floats(0x80258BB4, {61.0f, 62.0f, 63.0f, 64.0f, 65.0f});
    }
    // The target lies in the actor's last record, so this holds for actors with different numbers
    // of records.
    float target_x(const SceneActor& a) const { return mem.f32(a.records.back() + 0x5C); }
    void eye_z(float z) { mem.write_f32(camera_record + 0x38, z); }
};

TEST_F(Scene32EscortAndWalker, TheLoopEndGoesOnWithFlag115AndWalksTheLoopAgainWithoutIt) {
    // Without a scripted contact the first frame must leave the state alone. The 9 written to the
    // counter at +0x90 makes the later 0 proof of a reset and not of a counter that had not yet
    // moved.
    const SceneActor a = actor(0x80246874);
    mem.write_u16(a.task + 0x90, 9);
    frame();
    EXPECT_EQ(handler(a.task), 0x80246874u) << "no contact";
    // An empty list followed by 1 makes every call from here on return 1, which the state takes as
    // a contact.
    services->animate_model_ended.script_returns({}, 1);
    frame();
    EXPECT_EQ(handler(a.task), 0x80246920u);
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    // The word at +0x1C is the task's handler. Writing it puts the same actor back at the loop
    // end, this time with flag 115 set, so the other branch is taken and the flag is used up.
    mem.write_u32(a.task + 0x1C, 0x80246874);
    set_flag(115);
    frame();
    EXPECT_EQ(handler(a.task), 0x802469F8u);
    EXPECT_FALSE(flag(115));
    EXPECT_EQ(target_x(a), 2.0f);
    retire(a.task);
}

TEST_F(Scene32EscortAndWalker, BackAtTheLoopStartSound437PlaysOnlyWhileTheCameraEyeIsShortOfZ500) {
    services->blend_to_motion_ended.script_returns({}, 1);
    // The two values sit on either side of a strict bound: 499.5 gives one sound, 500.0 itself
    // gives none.
    for (float z : {499.5f, 500.0f}) {
        SCOPED_TRACE(z);
        // The fake keeps its calls between passes, so without this the second pass would still
        // count the sound of the first.
        services->sound.clear_calls();
        eye_z(z);
        const SceneActor a = actor(0x80246920);
        frame();
        EXPECT_EQ(handler(a.task), 0x80246760u);
        EXPECT_EQ(target_x(a), 1.0f);
        EXPECT_EQ(services->blend_to_motion_ended.calls().back().stack[1], 10u);
        EXPECT_EQ(services->sound.calls().size(), z < 500.0f ? 1u : 0u);
        if (!services->sound.calls().empty()) {
            EXPECT_EQ(services->sound.calls()[0].a0, 437u);
        }
        retire(a.task);
    }
}

// The contact is scripted from the start, so a test made too early would change the state at once.
// Five frames without a single call, then the change on the sixth, fix the length of the delay.
TEST_F(Scene32EscortAndWalker, TheTouchResetTestsNoContactOnItsFirstFiveFramesThenResetsTheParts) {
    const SceneActor a = actor(0x80246E34);
    services->animate_model_ended.script_returns({}, 1);
    // A value other than 0, so that the 0 read after the sixth frame shows the part was reset.
    mem.write_f32(a.records[1] + 0x50, 3.0f);
    frames(5);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    frame();
    EXPECT_EQ(handler(a.task), 0x80246EB8u);
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(mem.f32(a.records[1] + 0x50), 0.0f);
    EXPECT_EQ(mem.u8(a.model + 0x76), 1);
    EXPECT_EQ(services->sound.calls().at(0).a0, 1639u);
    retire(a.task);
}

// The yaw is compared as a signed number and steps only while it is above 1820. The step is not
// clamped: 1821 goes to 1639, below the limit, while 1820 stays.
TEST_F(Scene32EscortAndWalker, TheTurnStepsTheYawBy182DownTo1820AndCutsTheCameraAtThePoint) {
    struct Row {
        int16_t yaw, after;
    };
    const SceneActor a = actor(0x80246F44);
    // The row with -100 guards the sign: read as unsigned it would be 65436, far above 1820, and
    // would step down.
    for (const Row& row : {Row{2002, 1820}, Row{1821, 1639}, Row{1820, 1820}, Row{-100, -100}, Row{8000, 7818}}) {
        mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(row.yaw));
        frame();
        EXPECT_EQ(static_cast<int16_t>(mem.u16(a.records[0] + 0x12)), row.after) << row.yaw;
    }
    EXPECT_EQ(handler(a.task), 0x80246F44u);
    mem.write_u16(a.task + 0x90, 3);
    // One contact of the blend ends the turn. The five frames before ran without it, which is why
    // the handler had not changed.
    services->blend_to_motion_ended.script_returns({1});
    frame();
    EXPECT_EQ(handler(a.task), 0x802470E0u);
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    EXPECT_EQ(target_x(a), 3.0f);
    EXPECT_EQ(camera_block(1), -87.5f);
    EXPECT_EQ(camera_block(5), 65.0f);
    const auto r = testbench::camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x80258A00u);
    EXPECT_EQ(r.number, 1232u);
    // The request carries the same eye height as the camera block, so the cut and the stored block
    // agree.
    EXPECT_EQ(r.eye[1], -87.5f);
    retire(a.task);
}

// The finish finds its side tasks through the words at 0x8025A2A0 and 0x8025A2A4. After 40 frames
// both must still have a handler; the next frame destroys them and sets flag 115.
TEST_F(Scene32EscortAndWalker, TheFinishDestroysBothSideTasksOnItsFortyFirstFrameAndNeverASecondTime) {
    const uint32_t side_a = spawn(0x802453F0);
    const uint32_t side_b = spawn(0x802453F0);
    mem.write_u32(0x8025A2A0, side_a);
    mem.write_u32(0x8025A2A4, side_b);
    const SceneActor a = actor(0x802470E0);
    frames(40);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 40u);
    EXPECT_NE(mem.u32(side_a + 0x1C), 0u);
    frame();
    EXPECT_TRUE(flag(115));
    const uint32_t free_list = mem.u32(velquora::kernel::task_globals::task_free_list);
    // Only the head of the free list is read, and which task is there depends on the order of
    // destruction, so either one will do.
    EXPECT_TRUE(free_list == side_a || free_list == side_b) << "destroyed into the free list";
    EXPECT_EQ(handler(a.task), 0x802470E0u) << "no successor";

    // The freed nodes come back as new tasks; the state running again must leave them alone.
    const uint32_t again_1 = spawn(0x802453F0);
    const uint32_t again_2 = spawn(0x802453F0);
    // Flag 115 is cleared so that finding it set again proves the state's final step really ran a
    // second time, with the new tasks in place.
    set_flag(115, false);
    frame();
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(handler(again_1), 0x802453F0u);
    EXPECT_EQ(handler(again_2), 0x802453F0u);
    // A task destroyed last would be at the head of the list, so neither new task may be found
    // there.
    EXPECT_NE(mem.u32(velquora::kernel::task_globals::task_free_list), again_1);
    EXPECT_NE(mem.u32(velquora::kernel::task_globals::task_free_list), again_2);
    retire(a.task);
}

TEST_F(Scene32EscortAndWalker, TheWalkerIsPlacedWithItsFirstTarget) {
    const SceneActor a = actor(0x80247184);
    // The 4 is there to be cleared: the placing state must start the walker with this counter at
    // 0.
    mem.write_u16(a.task + 0x92, 4);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), -300.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x08), -114.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 378.0f);
    EXPECT_EQ(target_x(a), 4.0f);
    EXPECT_EQ(mem.u16(a.task + 0x92), 0);
    EXPECT_EQ(handler(a.task), 0x8024723Cu);
    retire(a.task);
}

TEST_F(Scene32EscortAndWalker, TheWalkerReachesItsPointsAndClearsItsCounters) {
    // The first call returns 0 and later ones 1, so the first of the two frames waits and the
    // second reaches the point.
    services->blend_to_motion_ended.script_returns({0}, 1);
    const SceneActor a = actor(0x802472D4);
    mem.write_u16(a.task + 0x92, 4);
    mem.write_u16(a.task + 0x3C, 4);
    frames(2);
    EXPECT_EQ(handler(a.task), 0x80247380u);
    EXPECT_EQ(target_x(a), 5.0f);
    EXPECT_EQ(mem.u16(a.task + 0x92), 0);
    EXPECT_EQ(mem.u16(a.task + 0x3C), 0);
    // Moves the same walker straight to a later state, whose contact on the next frame must load
    // the sixth point.
    mem.write_u32(a.task + 0x1C, 0x8024770C);
    frame();
    EXPECT_EQ(handler(a.task), 0x802477B0u);
    EXPECT_EQ(target_x(a), 6.0f);
    retire(a.task);
}

// The counter at +0x3C rises once a frame and the sound belongs to the value 20 alone: 30 more
// frames take it to 50 without another sound.
TEST_F(Scene32EscortAndWalker, ThePacingWalkerRetargetsOnTwoContactsLeavesOnTheThirdAndSounds438OnItsTwentiethFrame) {
    eye_z(100.0f);
    const SceneActor a = actor(0x80247380);
    frames(19);
    EXPECT_TRUE(services->sound.calls().empty());
    frame();
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 438u);
    EXPECT_EQ(mem.u16(a.task + 0x3C), 20);
    frames(30);
    EXPECT_EQ(services->sound.calls().size(), 1u) << "once per counter run";
    services->animate_model_ended.script_returns({1, 1, 1});
    frame();
    // The value is 1 and not 0 because the contact clears the counter and the same frame then
    // counts itself.
    EXPECT_EQ(mem.u16(a.task + 0x3C), 1) << "a contact restarts the counter";
    EXPECT_EQ(target_x(a), 5.0f);
    frame();
    EXPECT_EQ(handler(a.task), 0x80247380u);
    frame();
    EXPECT_EQ(handler(a.task), 0x80247498u);
    retire(a.task);

    // The same twenty frames with the eye at z 600 must stay silent, so the sound depends on the
    // camera as well as on the count.
    eye_z(600.0f);
    services->sound.clear_calls();
    const SceneActor far = actor(0x80247380);
    frames(20);
    EXPECT_TRUE(services->sound.calls().empty()) << "the eye is past z 500";
    retire(far.task);
}

TEST_F(Scene32EscortAndWalker, Flag119BeatsAThirdContactInTheSameFrame) {
    const SceneActor a = actor(0x80247380);
    // With 2 contacts already counted, the one scripted here is the third and would by itself lead
    // to 0x80247498. Flag 119 is set too and must win, leading to 0x8024770C.
    mem.write_u16(a.task + 0x92, 2);
    services->animate_model_ended.script_returns({1});
    set_flag(119);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024770Cu);
    EXPECT_FALSE(flag(119));
    retire(a.task);
}

}  // namespace
