// The fade-out sequence's states.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using scene32_test::object_array;

// Checks single states of the fade-out sequence by starting a task directly in the state under
// test and reading the handler address it leaves behind. The states pass control through the
// task's handler and share the frame count at 0x3C, the running action and its parameter block.
// Most of them wait for the running action to end before they start the next one, so the tests set
// that condition by hand. Counters and flags are given stale values first, which makes a reset
// visible.
constexpr uint32_t wait_player = 0x80241928;
constexpr uint32_t idle = 0x802426EC;
constexpr uint32_t objects_out = 0x80241C88;
constexpr uint32_t wait_30 = 0x80241D4C;
constexpr uint32_t walk_on_flag = 0x8024244C;

class Scene32Fade : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        // This is the z of the circle's centre. A player at z 5.0 is then exactly 35 away, and at
        // 5.5 he is 35.5 away.
        data.f32(0x80258550, -30.0f);
        data.floats(0x802585CC, {-12.5f, 77.25f});
        actions_ready();
    }
    // A task with two scenery objects (small kind records) whose alpha bytes are given.
    uint32_t task_with_objects(uint32_t state, uint8_t alpha0, uint8_t alpha1) {
        const uint32_t t = spawn(state);
        for (uint8_t a : {alpha0, alpha1}) {
            const uint32_t o = call_u32(velquora::section_6::create_object_address, {t, testbench::scene_modules::scenery_descriptor});
            mem.write_u8(mem.u32(o + 0x30) + 0x4B, a);
        }
        return t;
    }
    // Walks the task's object list: the head is at 0x24 and the link to the next object at 0x10.
    // It serves indexes 0 and 1 only, as any other index reads object 0.
    uint8_t alpha(uint32_t t, int i) const {
        uint32_t o = mem.u32(t + 0x24);
        if (i == 1) o = mem.u32(o + 0x10);
        return mem.u8(mem.u32(o + 0x30) + 0x4B);
    }
};

TEST_F(Scene32Fade, ThePlayerInTheCircleIsTakenOverAndNothingChangesOutsideIt) {
    const uint32_t t = spawn(wait_player);
    mem.write_f32(player_task + 0x40, 3.0f);
    mem.write_f32(player_task + 0x48, -2.0f);
    mem.write_u8(0x8021B0E4, 1);
    mem.write_u16(t + 0x3C, 9);
    action_result(4);
    mem.write_u16(game_state + 0x18E, 0);
    place(player_record, -65.0f, 0.0f, 5.5f);  // 35.5 from the centre
    // The stale speeds, count and action result are in place before the snapshot, so a state that
    // clears any of them while the player is outside the circle fails here.
    testbench::MemorySnapshot before(rdram());
    call(wait_player, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");

    // A distance equal to the radius counts as inside, so this position already triggers the
    // take-over.
    place(player_record, -65.0f, 0.0f, 5.0f);  // on the circle
    call(wait_player, {t, object_array});
    EXPECT_EQ(handler(t), 0x802419BCu);
    EXPECT_TRUE(flag(120));
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
    EXPECT_EQ(mem.u8(0x8021B0E4), 0);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0) << "the stale result is taken";
}

TEST_F(Scene32Fade, TheFadeTakes16AFrameDownToZeroAndCopiesObjectZerosByteToObjectOne) {
    action_running(2);
    // Object 1 starts at 200 and still ends at 0, which shows its byte is copied and not lowered,
    // since 200 - 16 would leave 184.
    const uint32_t exact = task_with_objects(objects_out, 16, 200);
    call_state(objects_out, exact);
    EXPECT_EQ(alpha(exact, 0), 0);
    EXPECT_EQ(alpha(exact, 1), 0);
    const uint32_t t = task_with_objects(objects_out, 17, 90);
    call_state(objects_out, t);
    EXPECT_EQ(alpha(t, 0), 1);
    EXPECT_EQ(alpha(t, 1), 1);
    // From 1 the byte must stop at 0. A plain subtraction in a byte would wrap round to 241.
    call_state(objects_out, t);
    EXPECT_EQ(alpha(t, 0), 0);
    call_state(objects_out, t);
    EXPECT_EQ(alpha(t, 0), 0);
    EXPECT_EQ(handler(t), objects_out) << "an action still runs";
    EXPECT_TRUE(services->sound.calls().empty());

    action_running(0);
    // A leftover count of 7 would shorten the 30-frame wait that follows, so the state has to
    // clear it on the way out.
    mem.write_u16(t + 0x3C, 7);
    call_state(objects_out, t);
    EXPECT_EQ(handler(t), wait_30);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 426u);
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u16(0), 4096);
    EXPECT_EQ(block_u32(4), 0x04100044u);
    EXPECT_EQ(block_f32(8), 1.0f);
    EXPECT_EQ(block_u16(0xC), 10);
}

// The count runs on to 33 while the action blocks, and frame 34 still advances. The limit is
// therefore a lower bound, and a test for exactly 31 would never let the task go.
TEST_F(Scene32Fade, TheThirtyFrameWaitKeepsCountingWhileAnActionRunsAndAdvancesOnTheFirstFreeFrameFromThe31st) {
    const uint32_t t = spawn(wait_30);
    action_running(5);
    frames(33);
    EXPECT_EQ(handler(t), wait_30);
    EXPECT_EQ(mem.u16(t + 0x3C), 33);
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), 0x80241DD0u);
    EXPECT_EQ(running_action(), 4);
    EXPECT_EQ(block_u16(0), 4096);
    EXPECT_EQ(block_u32(4), 0x04100044u);
    EXPECT_EQ(block_f32(8), 6.0f);
    EXPECT_EQ(block_u16(0xC), 0) << "not written: the zero-filled block";
}

TEST_F(Scene32Fade, TheWalkStartsOnlyWithFlag115SetAndNoMessageShown) {
    struct Row {
        bool flag115;
        bool message_shown;
        bool walks;
    };
    // The walking row comes last on purpose: the block checks after the loop read what that row
    // left behind. The row with both flag and message shows that the flag is used up only when the
    // walk really starts.
    for (const Row& row : {Row{false, false, false}, Row{false, true, false}, Row{true, true, false}, Row{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "flag " << row.flag115 << " message " << row.message_shown);
        action_running(0);
        set_flag(115, row.flag115);
        mem.write_u32(testbench::scene_modules::current_message, row.message_shown ? 0x80252014 : 0);
        const uint32_t t = spawn(walk_on_flag);
        call(walk_on_flag, {t, object_array});
        EXPECT_EQ(handler(t), row.walks ? 0x802424FCu : walk_on_flag);
        EXPECT_EQ(flag(115), row.flag115 && !row.walks);
        EXPECT_EQ(running_action(), row.walks ? 2 : 0);
        retire(t);
    }
    // The first two values come from the pair of floats that SetUp places at 0x802585CC.
    EXPECT_EQ(block_f32(0x00), -12.5f);
    EXPECT_EQ(block_f32(0x04), 77.25f);
    EXPECT_EQ(block_f32(0x08), 0.0f);
    EXPECT_EQ(block_u16(0x0C), 0x1100);
    EXPECT_EQ(block_u32(0x10), 0x01B8001Bu);
    EXPECT_EQ(block_f32(0x14), 1.0f);
    EXPECT_EQ(block_u16(0x18), 0);
    EXPECT_EQ(block_u16(0x1A), 150);
}

}  // namespace
