// Section 120's hand-written scenes: the clock-gated placement shot, the
// actor tasks, the sounds on actor 1's frames, the later shots with their
// placements, the alpha pulse, the byte of object 2, the actor binding,
// actor 1's four phases and the screen fade with its sound.
#include <gtest/gtest.h>

#include "section120_fixture.h"

namespace section120 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

// Runs the section's handlers by guest address and checks three things: the value returned, the
// services called with their arguments, and the guest memory changed. The expect helpers read the
// world's call log by index, and that index starts again at 0 with each run_handler, so they have
// to be used before the next run. Ranges passed with a run name the guest bytes that the handler
// may write.
class ActorScenes : public Section120Test {
protected:
    // Reads a float from the section's own data, so the expected value has exactly the bits the
    // handler loads and needs no rounded decimal in the test.
    float f(uint32_t offset) const { return mem.f32(at(offset)); }
    // Shorthand for handlers with a 32-byte frame. With the default empty list the run grants no
    // guest range to write, so a handler that places or turns something needs its range named.
    HandlerOutcome run32(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(address, 32, std::move(allowed), 0x1C);
    }
    // The first four arguments travel in a0 to a3. The float comes fifth, so it lies on the guest
    // stack and is compared by its bits as stack word 0.
    void expect_motion(size_t index, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float v) {
        const ServiceCall& c = world->calls().at(index);
        EXPECT_EQ(c.address, service) << index;
        EXPECT_EQ(c.a0, slot) << index;
        // std::hex stays in force for the rest of the message, so a failure here prints its index
        // in hexadecimal too.
        EXPECT_EQ(c.a1, motion) << std::hex << index;
        EXPECT_EQ(c.a2, p1) << index;
        EXPECT_EQ(c.a3, p2) << index;
        EXPECT_EQ(stack_word(index, 0), bits(v)) << index;
    }
    // A shot is four calls in a row from index: the global float, fixed at 5, then the scalar, the
    // eye and the target. The first two floats of a vector arrive in f12 and f14, but the third
    // arrives in a2 as raw bits, hence bits(ez) and bits(tz). The at() comes first for every call,
    // so a log that is too short throws before the unchecked index is used.
    void expect_shot(size_t index, float scalar, float ex, float ey, float ez, float tx, float ty, float tz) {
        const auto& c = world->calls();
        EXPECT_EQ(c.at(index).address, s285::set_shot_global_float_address);
        EXPECT_EQ(c[index].f12, 5.0f);
        EXPECT_EQ(c.at(index + 1).address, s285::set_camera_scalar_address);
        EXPECT_EQ(c[index + 1].f12, scalar);
        EXPECT_EQ(c.at(index + 2).address, s285::set_camera_eye_address);
        EXPECT_EQ(c[index + 2].f12, ex);
        EXPECT_EQ(c[index + 2].f14, ey);
        EXPECT_EQ(c[index + 2].a2, bits(ez));
        EXPECT_EQ(c.at(index + 3).address, s285::set_camera_target_address);
        EXPECT_EQ(c[index + 3].f12, tx);
        EXPECT_EQ(c[index + 3].f14, ty);
        EXPECT_EQ(c[index + 3].a2, bits(tz));
    }
    // The position is three floats at +4, +8 and +0xC, and the yaw is a halfword at +0x12.
    void expect_placed(uint32_t n, float x, float y, float z, uint16_t yaw) {
        const uint32_t k = EventCast::kind(n);
        EXPECT_EQ(mem.f32(k + 4), x) << n;
        EXPECT_EQ(mem.f32(k + 8), y) << n;
        EXPECT_EQ(mem.f32(k + 0xC), z) << n;
        EXPECT_EQ(mem.u16(k + 0x12), yaw) << n;
    }
    // Sixteen bytes from +4 end just before +0x14, which takes in the three floats and the yaw at
    // +0x12. The halfword at +0x10 falls inside the range as well, so a write there goes
    // unreported.
    static GuestRange placement_of(uint32_t n) { return {EventCast::kind(n) + 4, 0x10}; }
};

TEST_F(ActorScenes, ClockGatedPlacementShotAndMotionAtTimeZero) {
    // The handler asks for time 0, so a clock at 0 already passes the gate and everything happens
    // in the first call.
    world->set_clock_us(0);
    const HandlerOutcome out = run32(0x801E2130, {placement_of(1)});
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(out.calls.size(), 5u);
    EXPECT_EQ(out.calls[0].address, s60::event_clock_reached_us_address);
    EXPECT_EQ(out.calls[0].a0, 0u);
    EXPECT_EQ(out.calls[0].a1, 0u);
    expect_placed(1, -113.0f, 10.5f, 30.0f, 0x1800);
    // This shot makes no global float call, so expect_shot does not fit. Calls 1 to 3 are the
    // scalar, the eye and the target, and the motion follows as call 4.
    EXPECT_EQ(out.calls[1].address, s285::set_camera_scalar_address);
    EXPECT_EQ(out.calls[1].f12, f(0x70A8));
    EXPECT_EQ(out.calls[2].f12, f(0x70AC));
    EXPECT_EQ(out.calls[2].f14, -2.5f);
    EXPECT_EQ(out.calls[2].a2, bits(42.0f));
    EXPECT_EQ(out.calls[3].f12, f(0x70B0));
    EXPECT_EQ(out.calls[3].f14, f(0x70B4));
    EXPECT_EQ(out.calls[3].a2, bits(31.6f));
    expect_motion(4, s60::post_actor_motion_address, 0, 0x02A80037, 0, 1, 1.0f);
}

TEST_F(ActorScenes, ActorTasksUnderTheAnchorThenRelease) {
    const HandlerOutcome out = run_handler(0x801E3314, 24);
    EXPECT_EQ(out.v0, 2);
    // The whole order is compared first, and a mismatch ends the test, so the indexing below stays
    // inside the log. Both create_task calls take the same task and differ only in a1.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, create_task_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ(out.calls[0].a0, EventCast::task(0));
    EXPECT_EQ(out.calls[0].a1, 0x801DAC5Cu);
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[3].a0, EventCast::task(0));
    EXPECT_EQ(out.calls[3].a1, 0x801DAD14u);
}

TEST_F(ActorScenes, SoundsOnActorOnesFramesFortyFiveAndSixtySix) {
    // Three different coordinates, so a sound played with two of them swapped would fail below.
    const uint32_t k1 = EventCast::kind(1);
    mem.write_f32(k1 + 4, 1.5f);
    mem.write_f32(k1 + 8, 2.5f);
    mem.write_f32(k1 + 0xC, 3.5f);
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    HandlerOutcome out = run32(0x801E350C);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_is_ready_address});
    // With the actor not ready and the motion test answering 0, the handler has to ask for both
    // frames, 45 and then 66, and still return 6.
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    world->set_answer(s60::event_actor01_motion_is_address, 0);
    out = run32(0x801E350C);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(out.calls.size(), 3u) << "both frames asked, no sound";
    EXPECT_EQ(out.calls[1].a0, 0x01B8003Au);
    EXPECT_EQ(out.calls[1].a1, 45u);
    EXPECT_EQ(out.calls[2].a1, 66u);
    // The set answer holds for whichever frame is asked, so the first question, frame 45, already
    // succeeds and the sound takes the place of the second question.
    world->set_answer(s60::event_actor01_motion_is_address, 1);
    out = run32(0x801E350C);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address,
                                     s285::play_positional_sound_address}))
        << "frame 45 found: 66 not asked";
    // The sound is placed at actor 1's position, with x and y in f12 and f14 and z as bits in a2.
    // The fifth and sixth arguments are stack words 0 and 1.
    EXPECT_EQ(out.calls[2].f12, 1.5f);
    EXPECT_EQ(out.calls[2].f14, 2.5f);
    EXPECT_EQ(out.calls[2].a2, bits(3.5f));
    EXPECT_EQ(out.calls[2].a3, 1655u);
    EXPECT_EQ(stack_word(2, 0), bits(f(0x70B8)));
    EXPECT_EQ(stack_word(2, 1), bits(1.0f));
}

TEST_F(ActorScenes, TurnMotionAndSoundOnceActorOneIsFree) {
    // While the actor is busy the handler makes its one query and returns 8, and no range is
    // allowed because it must not turn the actor yet.
    world->set_answer(s60::event_actor01_busy_address, 1);
    HandlerOutcome out = run32(0x801E35E4);
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(out.calls.size(), 1u);
    world->set_answer(s60::event_actor01_busy_address, 0);
    const uint32_t k1 = EventCast::kind(1);
    // Only the two bytes of the yaw may change here, so the handler may turn the actor but not
    // move it.
    out = run32(0x801E35E4, {{k1 + 0x12, 2}});
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(mem.u16(k1 + 0x12), 0x1800u);
    ASSERT_EQ(out.calls.size(), 3u);
    expect_motion(1, s60::post_actor_motion_address, 0, 0x0168003F, 0, 256, 1.0f);
    EXPECT_EQ(out.calls[2].address, s285::play_positional_sound_address);
    EXPECT_EQ(out.calls[2].f12, mem.f32(k1 + 4));
    EXPECT_EQ(stack_word(2, 0), bits(f(0x70BC)));

    // The second handler asks nothing before it acts: its only call is the motion. It writes x
    // alone, so the four bytes at +4 are the whole allowed range.
    out = run32(0x801E36A8, {{k1 + 4, 4}});
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(mem.f32(k1 + 4), 5120.0f);
    ASSERT_EQ(out.calls.size(), 1u);
    expect_motion(0, s60::post_actor_motion_address, 0, 0x0168003F, 0, 4352, 1.0f);
}

TEST_F(ActorScenes, LaterShotsWithTheirSoundPlacementsAndMotions) {
    HandlerOutcome out = run_handler(0x801E3F70, 24);
    EXPECT_EQ(out.v0, 1);
    // Four calls for the shot and one for the sound, whose number is read from sounds().
    ASSERT_EQ(out.calls.size(), 5u);
    expect_shot(0, f(0x70C0), f(0x70C4), 12.5f, -10.8f, f(0x70C8), 14.5f, -40.2f);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{114});

    // The placements are plain memory writes and add nothing to the log, so the seven calls are
    // the four of the shot and three motions. The motions name slots 2 and 3, while the placements
    // are checked in kinds 3 and 4.
    out = run32(0x801E4060, {placement_of(3), placement_of(4)});
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(out.calls.size(), 7u);
    expect_shot(0, f(0x70CC), f(0x70D0), f(0x70D4), -3.9f, f(0x70D8), f(0x70DC), -35.9f);
    expect_motion(4, s60::post_actor_motion_address, 0, 0x0348007A, 0, 256, 10.0f);
    expect_motion(5, s60::post_actor_motion_address, 2, 0x0320001A, 0, 256, 10.0f);
    expect_motion(6, s60::post_actor_motion_address, 3, 0x0320001A, 0, 256, 10.0f);
    expect_placed(3, -217.0f, 0.0f, f(0x70E0), 200);
    expect_placed(4, f(0x70E4), 0.0f, f(0x70E8), 0x800);

    // The same two objects are placed again at new positions. Slot 0 gets no motion this time,
    // which leaves six calls.
    out = run32(0x801E4318, {placement_of(3), placement_of(4)});
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(out.calls.size(), 6u);
    expect_shot(0, f(0x70EC), f(0x70F0), 12.5f, -10.8f, f(0x70F4), 14.5f, -40.2f);
    expect_motion(4, s60::post_actor_motion_address, 2, 0x03200039, 0, 1, 1.0f);
    expect_motion(5, s60::post_actor_motion_address, 3, 0x0320001A, 0, 256, 10.0f);
    expect_placed(3, f(0x70F8), 0.0f, f(0x70FC), 0x800);
    expect_placed(4, f(0x7100), 0.0f, f(0x7104), 0x120);
}

TEST_F(ActorScenes, AlphaPulseClimbsOverThirtyStepsAndFallsBack) {
    // The pulse keeps a direction word at 0x6570 and a step count at 0x6574. The expected alphas
    // fit 255 * c / 30 cut to a whole number: c = 1 gives 8, c = 2 gives 17 and c = 29 gives 246.
    // While climbing c is the step itself, and while falling it is 29 minus the step.
    const uint32_t alpha = EventCast::record(2) + 0x4B;
    mem.write_u32(at(0x6570), 1);
    mem.write_u32(at(0x6574), 0);
    // The eight bytes at 0x6570 cover both the direction and the step word.
    const std::vector<GuestRange> allowed = {{alpha, 1}, {at(0x6570), 8}};
    // This call does not go through run_handler, so the lambda seeds the callee-saved registers
    // and copies memory itself before each step. It returns the alpha, and GoogleTest's ASSERT
    // macros need a void function, so its checks use EXPECT.
    const auto step = [&] {
        const SavedRegisters saved = seed_callee_saved();
        const testbench::MemorySnapshot before(rdram());
        zephr::get_function(0x801E2EFC)(rdram(), &ctx);  // called directly, as its call handlers call it
        EXPECT_TRUE(read_callee_saved() == saved);
        EXPECT_EQ(before.describe_unexpected(allowed, sp(), 0), "");
        return mem.u8(alpha);
    };
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(mem.u32(at(0x6574)), 1u);
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(step(), 17);
    // Steps 3 to 28 are 26 calls, which leaves s = 29 as the thirtieth and last step of the climb.
    for (int s = 3; s < 29; ++s) step();
    EXPECT_EQ(step(), 246) << "s = 29";
    EXPECT_EQ(mem.u32(at(0x6574)), 0u);
    EXPECT_EQ(mem.u32(at(0x6570)), 0u) << "the direction toggled";
    // The peak shows on two steps in a row, because the fall starts again from c = 29. The alpha
    // therefore stops at 246 and does not reach 255.
    EXPECT_EQ(step(), 246) << "c = 29 after the toggle";
    EXPECT_EQ(step(), 238);
    // Steps 2 to 29 of the fall bring c down to 0. The thirtieth step sets the direction back to
    // 1, so the pulse repeats.
    for (int s = 2; s < 30; ++s) step();
    EXPECT_EQ(mem.u8(alpha), 0);
    EXPECT_EQ(mem.u32(at(0x6570)), 1u);
}

TEST_F(ActorScenes, ObjectTwoHidden) {
    const uint32_t visible = EventCast::array_object(2) + 0x22;
    // The frame size passed is 0, and the single byte at +0x22 is all that the handler may write.
    const HandlerOutcome out = run_handler(0x801E4FC4, 0, {{visible, 1}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u8(visible), 0);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(ActorScenes, BindingCountsThreeSlotsAndBindsFour) {
    const HandlerOutcome out = run_handler(0x801E5190, 24);
    EXPECT_EQ(out.v0, 1);
    const uint32_t load = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address;
    const uint32_t motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    // Fourteen calls: three groups of four, each a load, a slot count and two bindings, and then a
    // lone pair of bindings. The fourth actor is bound without a load or a count of its own.
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{load, next, motion, timed, load, next, motion, timed, load,
                                                                next, motion, timed, motion, timed}));
    const uint32_t banks[3][2] = {{41, 0x801E0A48}, {45, 0x801E0A60}, {47, 0x801E0A78}};
    const uint32_t mailboxes[4][2] = {{0x801DAC70, 0x801DAC74}, {0x801DAD28, 0x801DAD2C}, {0x801DB314, 0x801DB318},
                                      {0x801DB334, 0x801DB338}};
    // The group for bank i starts at call 4 * i, so the loads are calls 0, 4 and 8.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.calls[4 * i].a0, banks[i][0]);
        EXPECT_EQ(out.calls[4 * i].a1, banks[i][1]);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        // The motion binding follows the load and the count, which puts it at calls 2, 6 and 10.
        // The last pair has neither before it and starts at 12, where the formula would give 14.
        const size_t m = i < 3 ? 4 * i + 2 : 12;
        EXPECT_EQ(out.calls[m].a0, i);
        EXPECT_EQ(out.calls[m].a1, mailboxes[i][0]);
        EXPECT_EQ(out.calls[m + 1].a0, i);
        EXPECT_EQ(out.calls[m + 1].a1, mailboxes[i][1]);
    }
}

TEST_F(ActorScenes, FourPhasesOverPhaseReadinessAndBusy) {
    const uint32_t word = at(0x68A0);
    const std::vector<GuestRange> allowed = {{word, 4}};
    const uint32_t busy = s60::event_actor01_busy_address, ready = s60::event_actor01_is_ready_address;
    const uint32_t post = s60::post_actor_motion_address, timed = s60::post_actor_timed_motion_address;
    // One row is one call: the phase word and the two answers going in, then the value returned,
    // the phase word afterwards and the services called in order.
    struct Case {
        uint32_t phase;
        int ready, busy;
        int32_t v0;
        uint32_t phase_after;
        std::vector<uint32_t> calls;
    };
    // Phase 1 moves on when the actor is free and phase 2 when it is ready. Phase 3 keeps its
    // number and reports its end by returning 12 in place of 11. The rows for 4 and 0xFFFFFFFF
    // show that other values do nothing; the second is -1 when signed, so a signed "below 1" test
    // in the handler would fail there.
    const Case cases[] = {
        {0, 0, 1, 11, 1, {timed}},  // the first call posts whatever the actor does
        {0, 1, 0, 11, 1, {timed}},
        {1, 0, 1, 11, 1, {busy}},
        {1, 0, 0, 11, 2, {busy, post}},
        {2, 0, 0, 11, 2, {ready}},
        {2, 1, 1, 11, 3, {ready, timed}},
        {3, 1, 1, 11, 3, {busy}},
        {3, 0, 0, 12, 3, {busy, post}},
        {4, 1, 0, 11, 4, {}},
        {0xFFFFFFFF, 1, 0, 11, 0xFFFFFFFF, {}},
    };
    for (const Case& c : cases) {
        mem.write_u32(word, c.phase);
        // Both answers are set for every row, so none is carried over from the row before.
        world->set_answer(ready, c.ready);
        world->set_answer(busy, c.busy);
        const HandlerOutcome out = run32(0x801E5508, allowed);
        EXPECT_EQ(out.v0, c.v0) << c.phase << " " << c.ready << c.busy;
        EXPECT_EQ(mem.u32(word), c.phase_after) << c.phase;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.phase << " " << c.ready << c.busy;
        // Rows that only asked a question have no motion to check. The empty test has to come
        // first, because back() on an empty vector is undefined.
        if (c.calls.empty() || (c.calls.back() != post && c.calls.back() != timed)) continue;
        const size_t last = c.calls.size() - 1;
        // Indexed by the phase before the call. Phases 4 and 0xFFFFFFFF make no calls and have
        // already been skipped, so the index stays within 0 to 3.
        const struct {
            uint32_t service, motion, p2;
            float v;
        } posted[4] = {{timed, 0x01B8003C, 0, 3.0f}, {post, 0x01B8003C, 0, 4.0f}, {timed, 0x0348007A, 0, 3.0f},
                       {post, 0x0348007A, 256, 10.0f}};
        const auto& m = posted[c.phase];
        expect_motion(last, m.service, 0, m.motion, 0, m.p2, m.v);
    }
}

TEST_F(ActorScenes, ScreenFadeWaitsForTheByteThenTheClockThenFadesAndPlaysInOneCall) {
    constexpr uint32_t input_block = 0x80089354;
    mem.write_u16(input_block, 1);
    // The word at this address is a pointer that the fade must receive as its first argument,
    // checked below as a0.
    mem.write_u32(0x801D8D60, 0x80614000);
    mem.write_u8(0x801BBD54, 1);
    // The clock is already past the 2,000,000 that the handler waits for, so only the byte can be
    // holding it back.
    world->set_clock_us(5000000);
    HandlerOutcome out = run_handler(0x801E6A5C, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty()) << "the clock is not asked while the byte is set";
    mem.write_u8(0x801BBD54, 0);
    // One microsecond short of the gate: the clock is now asked, but the halfword at input_block
    // must keep its 1.
    world->set_clock_us(1999999);
    out = run_handler(0x801E6A5C, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 2000000u);
    EXPECT_EQ(mem.u16(input_block), 1u);
    // Exactly 2,000,000 passes, so the gate is "at or after". Only this run may write the
    // halfword, which the handler clears to 0.
    world->set_clock_us(2000000);
    out = run_handler(0x801E6A5C, 40, {{input_block, 2}}, 0x24);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s285::start_event_screen_fade_address,
                                                                s285::play_event_sound_address}));
    EXPECT_EQ(mem.u16(input_block), 0u);
    EXPECT_EQ(out.calls[1].a0, 0x80614000u);
    EXPECT_EQ(out.calls[1].a1, 0u);
    EXPECT_EQ(out.calls[1].a2, 0u);
    EXPECT_EQ(out.calls[1].a3, 0u);
    // The fade's fifth to seventh arguments are the stack words 0 to 2 of call 1.
    EXPECT_EQ(stack_word(1, 0), 15u);
    EXPECT_EQ(stack_word(1, 1), 0u);
    EXPECT_EQ(stack_word(1, 2), 1u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{10});
}

}  // namespace
}  // namespace section120
