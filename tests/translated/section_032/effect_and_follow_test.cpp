// The effect actor's last states and the follow sequence's entry and camera cut.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using scene32_test::object_array;
using testbench::camera_request;

// Steps single states of an actor and of a follow sequence, with camera, animation and bank
// answers scripted frame by frame. Each test spawns a task directly in the state of interest, runs
// frames and checks the next handler together with the messages, flags, actions and camera
// requests left behind. SetUp writes recognisable numbers into the data tables, so an expected
// value shows which table entry it came from.
class Scene32EffectAndFollow : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        actions_ready();
        data.point(0x8025307C, 9.0f, 8.0f, 7.0f);
        data.floats(0x802591E0, {2.0f, 3.0f, 0.625f});
        data.floats(0x802592E4, {91.0f, 92.0f, 93.0f, 94.0f, 95.0f});
    }
};

TEST_F(Scene32EffectAndFollow, TheTouchMessagePushesWithoutContactAndOnContactStartsAction3AndTheMessage) {
    testbench::PatchedEntryFake push{velquora::section_14::apply_model_step_offset_address,
                                     velquora::section_14::apply_model_step_offset};
    const testbench::SceneActor a = actor(0x80249A84);
    // Planted so that the zero expected after contact shows the reset.
    mem.write_u16(a.task + 0x9C, 6);
    frame();
    ASSERT_EQ(push.calls().size(), 1u);
    EXPECT_EQ(push.calls()[0].a0, a.task);
    // The float travels in an integer register, so it is compared as raw bits.
    EXPECT_EQ(push.calls()[0].a1, 0x40A00000u) << "5.0 as float bits";
    services->animate_model_ended.script_returns({1});
    frame();
    EXPECT_EQ(push.calls().size(), 1u);
    EXPECT_EQ(handler(a.task), 0x80249B54u);
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u16(0), 4096);
    EXPECT_EQ(block_u16(0xC), 15);
    EXPECT_EQ(current_message(), 0x802530C4u);
    EXPECT_EQ(mem.f32(a.records[0] + 0x5C), 9.0f);
    EXPECT_EQ(mem.u16(a.task + 0x9C), 0);
    retire(a.task);
}

TEST_F(Scene32EffectAndFollow, TheEffectSpawnsOnTheFirstFrameWithTheCameraArrivedAndAContact) {
    testbench::PatchedEntryFake effect{velquora::section_11::spawn_task_from_table_75c40_address,
                                       velquora::section_11::spawn_task_from_table_75c40};
    const testbench::SceneActor a = actor(0x8024A224);
    frames(10);
    EXPECT_TRUE(services->camera.calls().empty()) << "no request before the 11th frame";
    services->camera.script_returns({1, 0, 0}, 0);
    // Paired with the camera answers, this gives moving with contact, arrived without contact,
    // then arrived with contact. The contact of the first frame is not remembered: both conditions
    // must hold in one frame.
    services->animate_model_ended.script_returns({1, 0, 1});
    frame();  // moving, contact
    frame();  // arrived, no contact
    EXPECT_EQ(handler(a.task), 0x8024A224u);
    EXPECT_TRUE(effect.calls().empty());
    frame();  // arrived with contact: created or not (too few free slots), the state ends
    EXPECT_EQ(services->camera.calls().size(), 3u);
    const auto r = camera_request(services->camera.calls()[2]);
    EXPECT_EQ(r.number, 992u);
    EXPECT_EQ(r.kind, 2u);
    EXPECT_EQ(r.eye_time, 2.0f);
    EXPECT_EQ(r.target_time, 3.0f);
    ASSERT_EQ(effect.calls().size(), 1u);
    const auto& c = effect.calls()[0];
    EXPECT_EQ(c.f12, 120.0f);
    EXPECT_EQ(c.f14, -190.0f);
    // Under the MIPS o32 calling convention the first two floats go in f12 and f14 and the third
    // in a2, so z is read back from its bits.
    EXPECT_EQ(std::bit_cast<float>(c.a2), -440.0f);
    EXPECT_EQ(c.a3, 0u);
    // 0x3F200000 is 0.625, the third float that SetUp writes at 0x802591E0, and 0xFFFFFFFC is -4.
    const uint32_t stack[] = {0, 0, 0, 255, 255, 255, 0, 128, 128, 128, 0xFFFFFFFC, 0x3F200000, 0, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(c.stack[i], stack[i]) << "stack word " << i;
    EXPECT_EQ(services->sound.calls().at(0).a0, 443u);
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(handler(a.task), 0x8024A3B4u);
    retire(a.task);
}

TEST_F(Scene32EffectAndFollow, TheFollowEntryWaitsForTheBankAndIdlesWhenFlag118IsSet) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        set_flag(118, done);
        // The bank answers 0 once and 1 from then on, so the first frame must leave the task where
        // it is, whatever flag 118 says.
        services->bank.script_returns({0}, 1);
        const uint32_t t = spawn(0x8024A3C0);
        mem.write_u16(t + 0x3C, 12);
        frame();
        EXPECT_EQ(handler(t), 0x8024A3C0u);
        frame();
        EXPECT_EQ(handler(t), done ? 0x8024A984u : 0x8024A434u);
        // The count of 12 survives on the path that goes idle and is cleared on the path that
        // starts the sequence.
        EXPECT_EQ(mem.u16(t + 0x3C), done ? 12 : 0);
        retire(t);
    }
}

TEST_F(Scene32EffectAndFollow, TheFollowCameraCutWaitsForTheMessageAndDoesNotTestTheAction) {
    const uint32_t t = spawn(0x8024A644);
    // A nonzero current message is enough to hold the state back.
    mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
    frame();
    EXPECT_FALSE(flag(115));
    end_message();
    actions_ready(false);  // refused: the state goes on all the same
    frame();
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(handler(t), 0x8024A780u);
    EXPECT_EQ(camera_block(3), -75.0f);
    // 94.0 is the fourth of the five floats at 0x802592E4; -75.0 is not taken from that table.
    EXPECT_EQ(camera_block(4), 94.0f);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x802591F0u);
    EXPECT_EQ(r.number, 323u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.target[0], -75.0f);
    retire(t);
    actions_ready();
    // A second task runs the same state with the module ready, to check the action and its block,
    // which the refused run could not show.
    const uint32_t accepted = spawn(0x8024A644);
    frame();
    EXPECT_EQ(running_action(), 4);
    EXPECT_EQ(block_u16(0), 0x1100);
    EXPECT_EQ(block_u32(4), 0x0348007Au);
    EXPECT_EQ(block_f32(8), 10.0f);
    retire(accepted);
}

}  // namespace
