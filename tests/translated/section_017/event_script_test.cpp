// The event-script interpreter: its housekeeping (resume moves, live eye,
// actor slots, tracked camera goal, delayed flags and sounds), the endings of
// the command loop, the slot machine and the multi-frame commands.
#include <gtest/gtest.h>

#include <vector>

#include "event_script_fixture.h"

namespace {

using namespace event_script_fixture;
namespace task_fields = velquora::kernel::game_task;

// The two model records are 0x80 bytes apart, exactly the length add_actor clears, and motion
// starts right behind the second one. A larger record would run into its neighbour.
constexpr uint32_t model_a = 0x80547A00;
constexpr uint32_t model_b = 0x80547A80;
constexpr uint32_t motion = 0x80547B00;  // a ScriptMotion record

class EventScript : public EventScriptTest {};

TEST_F(EventScript, InitialisingResetsTheStateAndLeavesWhatItShould) {
    // The fields are filled with nonzero values first, so that a reset shows up as a change and a
    // field left alone keeps a recognisable value.
    mem.write_u8(task + 0x98, 3);
    mem.write_u16(task + 0x9C, 7);
    mem.write_u32(task + 0xA0, 0x1234);
    mem.write_u8(task + 0x9B, 9);
    mem.write_u8(task + 0x90, 4);  // a pending flag set stays
    mem.write_u8(goal_active, 1);
    mem.write_u16(sound_delay, 3);
    mem.write_u32(0x8021B11C, 0x55);  // goal_arg15_ref stays
    mem.write_u32(live_eye, 0x66);
    mem.write_u16(gs::address + 0x354, 5);
    for (uint32_t i = 0; i < 5; ++i) {
        mem.write_u32(slot(i), 0x80500000 + i);
        mem.write_u32(slot(i) + 4, 0x80510000 + i);
        mem.write_u8(slot(i) + 8, 2);
        mem.write_u8(slot(i) + 9, 1);
    }
    // An address other than the default proves that the argument itself becomes the resume point.
    start_script(0x80550100);
    EXPECT_EQ(resume(), 0x80550100u);
    EXPECT_EQ(mem.u8(task + 0x98), 0);
    EXPECT_EQ(mem.u16(task + 0x9C), 0);
    EXPECT_EQ(mem.u32(task + 0xA0), 0u);
    EXPECT_EQ(mem.u8(task + 0x9B), 0);
    EXPECT_EQ(mem.u8(task + 0x90), 4);
    EXPECT_EQ(mem.u8(goal_active), 0);
    EXPECT_EQ(mem.u16(sound_delay), 0);
    EXPECT_EQ(mem.u32(0x8021B11C), 0x55u);
    EXPECT_EQ(mem.u32(live_eye), 0x66u);
    EXPECT_EQ(mem.u16(gs::address + 0x354), 0);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mem.u32(slot(i)), 0u);
        EXPECT_EQ(mem.u32(slot(i) + 4), 0u);
        EXPECT_EQ(mem.u8(slot(i) + 8), 0);
        EXPECT_EQ(mem.u8(slot(i) + 9), 1) << "the done byte is not reset";
    }
}

TEST_F(EventScript, AnEndFirstReturnsOneAfterTheHousekeepingAndLaterCallsStillCountDelays) {
    ScriptBuilder s = script();
    s.end();
    start_script();
    // Both values are written after start_script, which would have set the delay back to 0. A
    // delay of 2 drops to 1 in the first run and fires in the second.
    mem.write_u16(sound_delay, 2);
    mem.write_u16(0x8021B130, 123);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(task + 0x9B), 1) << "the first call counts one resume move";
    EXPECT_EQ(resume(), script_base) << "the resume point stays on the end";
    EXPECT_EQ(static_cast<int32_t>(mem.u32(live_eye)), 1500);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(live_eye + 4)), 2250);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(live_eye + 8)), -3000);
    EXPECT_TRUE(sound->calls().empty());
    EXPECT_EQ(run(), 1u);
    ASSERT_EQ(sound->calls().size(), 1u) << "the delay still counts after the end";
    EXPECT_EQ(sound->calls()[0].a0, 123u);
    // The count stays at 1 because the resume point has not moved between the two runs.
    EXPECT_EQ(mem.u8(task + 0x9B), 1);
}

TEST_F(EventScript, DelayedFlagsFireOnTheirCallAndShareOneFlagId) {
    ScriptBuilder s = script();
    // Both commands keep their flag id in the same halfword at task + 0x92, so 701 replaces 700,
    // while the two delays count separately. The commands run after the housekeeping, so counting
    // starts with the second run: the set fires in the third and the clear in the fourth.
    s.command(0x12340021, {700, 2});
    s.command(0x12340022, {701, 3});
    s.command(0x12340016);  // halt
    start_script();
    // Raising 701 beforehand makes the pending clear visible. It also means the set changes
    // nothing on 701, so the proof that the id was replaced is that 700 stays down.
    set_flag(701);
    EXPECT_EQ(run(), 0u);
    EXPECT_FALSE(flag(700));
    EXPECT_EQ(mem.u16(task + 0x92), 701) << "the later command's id";
    run();
    EXPECT_TRUE(flag(701)) << "the clear is pending";
    run();
    EXPECT_TRUE(flag(701)) << "flag 701 set by the set's delay (id 701 shared)";
    EXPECT_FALSE(flag(700));
    run();
    EXPECT_FALSE(flag(701)) << "then cleared on its third call";
}

TEST_F(EventScript, SlotsReadyStopsAtTheFirstUnreadySlot) {
    start_script();
    EXPECT_EQ(call_u32(slots_ready), 1u) << "no slot in use";
    const uint32_t a = add_actor(0, model_a);
    const uint32_t b = add_actor(2, model_b);
    // add_actor has already stored the models, so they are wiped here to show when slots_ready
    // fills them in again from the actor tasks. Slot 1 stays empty and does not hold up the scan.
    mem.write_u32(slot(0) + 4, 0);
    mem.write_u32(slot(2) + 4, 0);
    mem.write_u8(a + 0x63, 0);
    EXPECT_EQ(call_u32(slots_ready), 0u);
    EXPECT_EQ(mem.u32(slot(2) + 4), 0u) << "later slots are not looked at";
    mem.write_u8(a + 0x63, 1);
    // Slot 0 is ready now and gets its model even though the call as a whole still answers 0
    // because of slot 2.
    mem.write_u8(b + 0x63, 0);
    EXPECT_EQ(call_u32(slots_ready), 0u);
    EXPECT_EQ(mem.u32(slot(0) + 4), model_a);
    mem.write_u8(b + 0x63, 1);
    EXPECT_EQ(call_u32(slots_ready), 1u);
    EXPECT_EQ(mem.u32(slot(2) + 4), model_b);
}

TEST_F(EventScript, TheSlotMachineStartsAtOnceOrThroughTheBlendThenTurnsUntilDone) {
    mem.write_words(motion, {0x01680500, 0x00000000, 0x3F800000});
    // With an empty list, each call gets the fallback value 16. The command divides the whole turn
    // by it: -4096 / 16 = -256 per step.
    last_frame->script_returns({}, 16);
    ScriptBuilder s = script();
    s.command(0x1234000C, {motion, word(scaled(0.0f)), word(-4096), 0});
    s.command(0x12340016);
    start_script();
    add_actor(0, model_a);
    // A nonzero value, so that the start of the motion can be seen writing 0 here.
    mem.write_f32(gs::address + 0x438, 9.0f);
    EXPECT_EQ(run(), 0u) << "the start yields";
    EXPECT_EQ(mem.u8(slot(0) + 8), 1);
    EXPECT_EQ(mem.u16(model_a + 0x78), 1);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(0) + 0x14)), -256) << "-4096 over the last frame 16";
    EXPECT_EQ(mem.u16(gs::address + 0x354), 1);
    const uint16_t yaw0 = mem.u16(actor_record(0) + 0x12);
    // Drops the calls recorded so far, so the count of one below belongs to the next run alone.
    animation->vec5c_mask.clear_calls();
    run();
    EXPECT_EQ(mem.u8(slot(0) + 8), 2) << "speed 0: running at once";
    ASSERT_EQ(animation->vec5c_mask.calls().size(), 1u);
    EXPECT_EQ(animation->vec5c_mask.calls()[0].a1, 0x01680500u);
    EXPECT_FLOAT_EQ(mem.f32(gs::address + 0x438), 0.0f);
    EXPECT_EQ(mem.u16(actor_record(0) + 0x12), static_cast<uint16_t>(yaw0 - 256)) << "and the first step in that call";
    // The rig's step ends the motion at frame 12: the turning stops with the done byte.
    int calls = 1;
    // The limit of 40 keeps a motion that does not finish from hanging the test; the assertion
    // after the loop then reports it.
    while (mem.u8(slot(0) + 9) == 0 && calls < 40) {
        run();
        ++calls;
    }
    ASSERT_NE(mem.u8(slot(0) + 9), 0);
    const uint16_t yaw_done = mem.u16(actor_record(0) + 0x12);
    // The run that sets the done byte does not turn the actor, hence calls - 1. Were calls 5, the
    // yaw would have moved by 4 * -256 = -1024. The cast makes the expected value wrap at 16 bits
    // as the stored yaw does.
    EXPECT_EQ(yaw_done, static_cast<uint16_t>(yaw0 - 256 * (calls - 1)));
    run();
    EXPECT_EQ(mem.u16(actor_record(0) + 0x12), yaw_done) << "no turning once done";
}

TEST_F(EventScript, AStartWithASpeedRunsThroughTheArmedBlendAndALastFrameOfZeroGivesNoTurn) {
    mem.write_words(motion, {0x01680501, 0x00000000, 0x3F800000});
    // The turn of 1000 cannot be divided by a last frame of 0; the stored step must come out as 0
    // instead.
    last_frame->script_returns({}, 0);
    ScriptBuilder s = script();
    s.command(0x1234000C, {motion, word(scaled(3.0f)), word(1000), 1});
    s.command(0x12340016);
    start_script();
    add_actor(1, model_b);
    run();
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(1) + 0x14)), 0);
    EXPECT_FLOAT_EQ(mem.f32(slot(1) + 0x10), 3.0f);
    // The first run only arms the blend. These two are its first and second calls, and the third,
    // further down, moves the slot to state 2.
    run();
    run();
    EXPECT_EQ(mem.u8(slot(1) + 8), 1) << "the blend of 3 calls runs";
    run();
    EXPECT_EQ(mem.u8(slot(1) + 8), 2);
}

TEST_F(EventScript, StartingWaitsOnAStartingSlotAndRestartsARunningOne) {
    mem.write_words(motion, {0x01680502, 0x00000000, 0x3F800000});
    ScriptBuilder s = script();
    const uint32_t start = s.command(0x1234000E, {motion, 0, 0});
    const uint32_t after = s.command(0x12340016);
    start_script();
    add_actor(0, model_a);
    mem.write_u8(slot(0) + 8, 1);
    mem.write_u16(model_a + 0x78, 0);
    // The slot machine turns state 1 into 2 in this call's housekeeping, before the command runs.
    mem.write_f32(slot(0) + 0x10, 0.0f);
    // Slot state, speed and motion are set by hand as if an earlier command had begun a start.
    // With speed 0 the housekeeping finishes it at once, so the command finds a running slot and
    // puts it back to state 1.
    mem.write_u32(slot(0) + 0x0C, motion);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(resume(), after) << "state 2 by the time the command runs: restarted";
    EXPECT_EQ(mem.u8(slot(0) + 8), 1);
    // Moving the resume point back repeats the command without start_script, which would clear the
    // slot. The speed of 5 and the model's 1 at +0x78 now keep the slot in state 1 through the
    // housekeeping.
    mem.write_u32(task + 0x94, start);
    mem.write_u8(slot(0) + 8, 1);
    mem.write_f32(slot(0) + 0x10, 5.0f);
    mem.write_u16(model_a + 0x78, 1);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(resume(), start) << "a slot still starting: the command waits";
}

TEST_F(EventScript, WaitFramesAndRepeatBlocksCountTheirCalls) {
    {
        ScriptBuilder s = script();
        s.command(0x1234001E, {0});
        const uint32_t after = s.command(0x12340016);
        start_script();
        run();
        EXPECT_EQ(mem.u8(task + 0x98), 1);
        run();
        EXPECT_EQ(resume(), after) << "c1 = 0: continues on the second call";
        // The counter is lowered even from 0 and wraps to 0xFFFF, so a wait of 0 still costs one
        // extra call.
        EXPECT_EQ(mem.u16(task + 0x9C), 0xFFFF);
    }
    for (uint32_t n : {0u, 2u}) {
        SCOPED_TRACE(n);
        ScriptBuilder s = script();
        const uint32_t block = s.command(0x1234001C, {0x80547C00, 0});  // a marker the block rewrites
        s.command(0x1234001D, {0x80547C04, word(scaled(1.5f))});
        // The 6 is the length of the block in cells: two commands with two parameters each make 2
        // * 3. Adding a command to the block means raising this number too.
        s.command(0x1234001F, {n, 6});
        const uint32_t after = s.command(0x12340016);
        (void)block;
        start_script();
        mem.write_u32(0x80547C00, 0xFFFFFFFF);
        run();  // the block on the way in, then the repeat's first arrival
        EXPECT_EQ(mem.u32(0x80547C00), 0u);
        EXPECT_EQ(mem.u8(task + 0x98), 1);
        int calls = 1;
        int block_runs = 1;
        // The marker is set to 0xFFFFFFFF ahead of each run and the block writes 0 over it, so a 0
        // afterwards means the block ran in that call. For n = 2 this ends with 4 block runs, the
        // one on the way in included.
        while (resume() != after && calls < 20) {
            mem.write_u32(0x80547C00, 0xFFFFFFFF);
            run();
            ++calls;
            if (mem.u32(0x80547C00) == 0) ++block_runs;
        }
        EXPECT_EQ(resume(), after);
        EXPECT_EQ(block_runs, static_cast<int>(n) + 2) << "once on the way in and N + 1 more times";
        EXPECT_FLOAT_EQ(mem.f32(0x80547C04), 1.5f);
        EXPECT_EQ(mem.u8(task + 0x98), 0);
    }
}

TEST_F(EventScript, AWaitFramesInsideARepeatBlockWaitsInsteadOfLooping) {
    ScriptBuilder s = script();
    s.command(0x1234001E, {3});
    s.command(0x1234001F, {1, 2});
    s.command(0x12340016);
    start_script();
    // Written after start_script, which resets the byte to 0. Waits and repeats share it, and with
    // 2 in it the wait neither begins its own count nor lets the script go on to the repeat.
    mem.write_u8(task + 0x98, 2);
    const uint32_t at = resume();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(resume(), at);
    EXPECT_EQ(mem.u8(task + 0x98), 2) << "the shared byte stays";
}

TEST_F(EventScript, AWordThatIsNoCommandEndsTheCallAsAWait) {
    ScriptBuilder s = script();
    s.command(0x12340040);
    start_script();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(resume(), script_base);
    // A second run gives the same answer: the resume point stays on the unknown word, so the
    // script neither ends nor skips it.
    EXPECT_EQ(run(), 0u);
}

TEST_F(EventScript, ATrackedGoalFollowsItsPointUntilTheCameraArrivesAndARefusalKeepsIt) {
    ScriptBuilder s = script();
    s.command(0x1234002D, {word(1000), word(2000), word(3000), 2});
    s.command(0x1234002D, {word(-1000), 0, word(500), 3});
    s.command(0x1234002F, {2, 3, word(scaled(4.0f)), word(scaled(30.0f))});
    s.command(0x12340031);
    const uint32_t after = s.command(0x12340016);
    start_script();
    // The first answer goes to the command's own request, the next three to the tracked ones: 2
    // refuses, 1 means still moving and 0 means arrived. Only the 0 clears goal_active and lets
    // 0x12340031 pass.
    neighbours->camera_goal.script_returns({0, 2, 1, 0}, 0);
    run();
    EXPECT_EQ(mem.u8(goal_active), 1);
    ASSERT_EQ(goals(858).size(), 1u);
    expect_goal(goals(858)[0], 0x8021A21C, 858, task, 2, 4.0f, {1.0f, 2.0f, 3.0f}, 4294967296.0f, {-1.0f, 0.0f, 0.5f},
                0.0f, 30.0f, 0, 0);
    // Two points of 12 bytes come before point 2, so its x lies at +24. The 7000 is in thousandths
    // and reaches the camera request as 7.0.
    mem.write_u32(point_base + 24, word(7000));  // point 2's x moves
    run();
    ASSERT_EQ(goals(242).size(), 1u);
    EXPECT_EQ(goals(242)[0].stack[2], std::bit_cast<uint32_t>(7.0f)) << "the goal follows the point";
    EXPECT_EQ(mem.u8(goal_result), 2);
    EXPECT_EQ(mem.u8(goal_active), 1) << "refused: offered again";
    EXPECT_NE(resume(), after) << "0x12340031 waits";
    run();
    EXPECT_EQ(mem.u8(goal_result), 1);
    run();
    EXPECT_EQ(mem.u8(goal_result), 0);
    EXPECT_EQ(mem.u8(goal_active), 0);
    EXPECT_EQ(resume(), after);
    run();
    // Still three after a fifth run, because the arrival in the fourth ended the tracking.
    EXPECT_EQ(goals(242).size(), 3u) << "no more tracked requests";
}

TEST_F(EventScript, ATrackedTargetReadsTheLiveEyeAtEveryCall) {
    ScriptBuilder s = script();
    s.command(0x1234002C, {word(10000), word(20000), word(30000), word(scaled(2.0f)), word(scaled(40.0f))});
    s.command(0x12340016);
    start_script();
    // The fallback of 1 keeps the goal under way, so the second run makes a tracked request
    // instead of finding the goal closed.
    neighbours->camera_goal.script_returns({0, 1, 1}, 1);
    run();
    ASSERT_EQ(goals(799).size(), 1u);
    expect_goal(goals(799)[0], 0x8021A11C, 799, task, 2, 2.0f, {1.5f, 2.25f, -3.0f}, 4294967296.0f, {10.0f, 20.0f, 30.0f},
                0.0f, 40.0f, 0, 0);
    // The housekeeping copies the camera's eye into live_eye before it sends the request. In the
    // opposite order, the request would still carry the old 1.5.
    camera_at({8.0f, 9.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
    run();
    ASSERT_EQ(goals(242).size(), 1u);
    EXPECT_EQ(goals(242)[0].stack[2], std::bit_cast<uint32_t>(8.0f)) << "the eye refreshed before the request";
}

TEST_F(EventScript, APointSoundKeepsItsCommandTimePosition) {
    ScriptBuilder s = script();
    s.command(0x1234002D, {word(1000), word(2000), word(3000), 4});
    s.command(0x12340034, {55, 2, 4, word(scaled(0.5f)), word(scaled(2.0f))});
    // Overwrites point 4 in the same run that queued the sound. The sound must still play at (1,
    // 2, 3), which shows that the position was copied when its command ran.
    s.command(0x1234002D, {0, 0, 0, 4});
    s.command(0x12340016);
    start_script();
    run();
    EXPECT_TRUE(point_sound->calls().empty());
    run();
    EXPECT_TRUE(point_sound->calls().empty());
    // The command's delay of 2 is not counted in the run that reads it, so it drops to 1 in the
    // second run and fires in this third one.
    run();
    ASSERT_EQ(point_sound->calls().size(), 1u);
    const auto& c = point_sound->calls()[0];
    EXPECT_FLOAT_EQ(c.f12, 1.0f);
    EXPECT_FLOAT_EQ(c.f14, 2.0f);
    // The third coordinate arrives in an integer register, so its bit pattern is compared and not
    // a float value.
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(c.a3, 55u);
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(0.5f)) << "argument 5";
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(2.0f)) << "argument 6";
}

}  // namespace
