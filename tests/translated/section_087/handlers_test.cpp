// Section 87's handlers with the module's own numbers: the walks' unsigned
// counts and footsteps, the slides' precisions and end frames, actor 3's
// turn and edge, actor 5's step script and placement, actor 1's clock walk,
// the short shot ending in a view and the scene object's set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "section87_fixture.h"
#include "velquora/event_overlay/section_087_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

// Each test builds the guest records it needs, sets the services' answers and the test values
// (elapsed_us, frames, counter_reached, footfall_frame), runs one handler by its address and
// checks three things: the state returned in v0, the services called in order with their
// arguments, and the guest words written. A handler returns its own state number while it has to
// run again and the next one when its step is done.
class Handlers87 : public Section87Test {
protected:
    // Actor slot s's kind record (slot + 1 links down the chain).
    uint32_t actor(uint32_t slot) {
        // Each call builds the chain, so a test takes the record once, before it writes fields
        // into it. The tests use +4, +8 and +0xC of the record as x, y and z, and the half-word at
        // +0x12 as the yaw. Slot 0 is actor 1, slot 1 actor 3 and slot 2 actor 5.
        cast.build_chain(4);
        return EventCast::kind(slot + 1);
    }
    // Runs a handler with a 32-byte frame, whose ra slot is at 0x1C, the frame's last word. The
    // list names the guest ranges the handler may write as {address, length}; the stack below sp
    // is added here, so a call without a list states that the frame touches nothing but its stack.
    HandlerOutcome run_walk_frame(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        auto frames_below = below(32);
        allowed.insert(allowed.end(), frames_below.begin(), frames_below.end());
        return run_handler(address, 32, std::move(allowed), 0x1C);
    }
};

// Actor 1's walk: the counter has run out but the actor is not ready, and
// the count 0x80000001 is taken unsigned: the fraction is far past 1.0 and
// the actor moves past the walk's end; the footstep at the second value
// plays at the position the handler has just stored.
TEST_F(Handlers87, ActorOnesWalkTakesTheCountUnsignedAndMovesPastItsEndWhileNotReady) {
    const uint32_t kind = actor(0);
    // The height at +8 is only read: it comes back as the sound's second coordinate, and the
    // ranges given to the run leave it out.
    mem.write_f32(kind + 8, 3.25f);
    counter_reached = true;
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    // Read as signed this count would be -2147483647, so the fraction would be negative and the
    // actor would move the other way.
    frames = 0x80000001u;
    // The handler asks the motion for frame 30 and then for frame 50. Only the second matches
    // here, which gives two queries before the one sound.
    footfall_frame = 50;
    const HandlerOutcome out = run_walk_frame(0x801E4AC8, {{kind + 4, 4}, {kind + 0xC, 4}});
    EXPECT_EQ(out.v0, 21);
    // 2147483649 has no exact float and rounds to 2147483648, so the fraction is about 39 million.
    // The handler's conversion of the unsigned count rounds to the same value, which lets the
    // positions below be compared exactly.
    const float frac = 2147483649.0f / 55.0f;
    ASSERT_GT(frac, 1.0f);
    EXPECT_EQ(mem.f32(kind + 4), float_at(0x7A3C) + -2.25f * frac);
    EXPECT_EQ(mem.f32(kind + 0xC), float_at(0x7A44) + float_at(0x7A40) * frac);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::event_actor01_is_ready_address,
                                     s60::event_frames_since_address, s60::event_actor01_motion_is_address,
                                     s60::event_actor01_motion_is_address, s285::play_positional_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}), (std::vector<uint32_t>{4, 0, 55}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{0x02A80023, 30}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1}), (std::vector<uint32_t>{0x02A80023, 50}));
    const testbench::ServiceCall& sound = out.calls[5];
    // The first two floats travel in f12 and f14. The third goes as raw bits in a2, the sound
    // number in a3, and what follows lies on the stack.
    EXPECT_EQ(sound.f12, mem.f32(kind + 4));
    EXPECT_EQ(sound.f14, 3.25f);
    EXPECT_EQ(sound.a2, bits(mem.f32(kind + 0xC)));
    EXPECT_EQ(sound.a3, 1637u);
    EXPECT_EQ(stack_word(5, 0), bits(float_at(0x7A48)));
    EXPECT_EQ(stack_word(5, 1), bits(1.0f));
}

// 0x801E34C4: x in single precision, z in double with the module double
// base; a run of 1.25 s of the 2 s divisor at div 0.5.
TEST_F(Handlers87, TheFirstSlideComputesZInDoubleAndXInSingle) {
    cast.build_objects(3);
    const uint32_t record = EventCast::record(1);
    // 1.25 s over the divisor of 2 s, divided again by 0.5, gives 1.25. The fraction is not
    // clamped at 1, so x moves 10.5 * 1.25 = 13.125 from its base.
    elapsed_us = 1'250'000;
    // At clock 0 the slide is short of its end, so it returns its own state, 2.
    world->set_clock_us(0);
    EXPECT_EQ(run_handler(0x801E34C4, 24, {{record + 4, 4}, {record + 0xC, 4}, below(24)[0]}).v0, 2);
    const float frac = static_cast<float>(1'250'000.0 / slide1_divisor / 0.5);
    EXPECT_EQ(frac, 1.25f);
    EXPECT_EQ(mem.f32(record + 4), float_at(0x7928) + 10.5f * frac);
    const float z_double = static_cast<float>(slide1_z_base + static_cast<double>(frac) * 10.5);
    // Here the base is rounded to single before the sum; above, the sum is made in double and
    // rounded once. Unless the two results differ, the check on the stored z could not tell which
    // way the handler computes.
    const float z_single = static_cast<float>(slide1_z_base) + frac * 10.5f;
    ASSERT_NE(z_double, z_single) << "the image tells the precisions apart";
    EXPECT_EQ(mem.f32(record + 0xC), z_double);
}

// 0x801E397C moves its object by the fraction, and in the frame that reaches
// 12.5 s puts it at its end position after that move.
TEST_F(Handlers87, TheSecondSlideMovesThenTakesItsEndPositionInTheEndFrame) {
    cast.build_objects(3);
    const uint32_t record = EventCast::record(2);
    elapsed_us = 3'000'000;
    float x_at_clock = 0.0f, z_at_clock = 0.0f;
    // The hook reads the position at the moment the handler asks the clock. After the run only the
    // end position is left in the record, so this is the one place where the move before it can be
    // seen.
    world->log_calls_of(60, s60::event_clock_reached_us_address, [&](uint8_t*, zephr_context*) {
        x_at_clock = mem.f32(record + 4);
        z_at_clock = mem.f32(record + 0xC);
    });
    // The time is exactly the end time: reaching it is enough, it need not be passed.
    world->set_clock_us(12'500'000);
    const HandlerOutcome out = run_handler(0x801E397C, 24, {{record + 4, 4}, {record + 0xC, 4}, below(24)[0]});
    EXPECT_EQ(out.v0, 10);
    const float frac = static_cast<float>(3'000'000.0 / slide2_divisor / 0.5);
    EXPECT_EQ(x_at_clock, float_at(0x7970) + 10.5f * frac);
    EXPECT_EQ(z_at_clock, 280.0f + 10.0f * frac);
    EXPECT_EQ(mem.f32(record + 4), float_at(0x7974));
    EXPECT_EQ(mem.f32(record + 0xC), float_at(0x7978));
    // The timer is stopped last, under track 3 and key 2, the pair that the slide's start handler
    // gave it.
    EXPECT_EQ(call_addresses(out.calls).back(), s60::stop_event_timer_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{3, 2}));
}

// Actor 3's turn: the angle frac * 180 + the module's start angle, stored as
// angle * 2048 / 90 truncated toward zero, wrapped to 16 bits.
TEST_F(Handlers87, ActorThreesTurnStoresItsYawTruncatedTowardZeroAndWrapped) {
    const uint32_t kind = actor(1);
    elapsed_us = 0;  // frac 0: the angle is the start angle
    // 90 degrees give 2048. -10.03 gives -228.24, stored as -228. -0.02 gives -0.46 and so 0,
    // where rounding down would give -1. 3000 gives 68266.67, cut to 68266, which leaves 2730 in
    // 16 bits.
    const struct {
        float start;
        uint16_t yaw;
    } cases[] = {{90.0f, 2048}, {-10.03f, static_cast<uint16_t>(-228)}, {-0.02f, 0}, {3000.0f, static_cast<uint16_t>(68266)},
                 {0.0f, 0}};
    for (const auto& c : cases) {
        // The start angle is a constant in the module's image; writing over it there lets one
        // handler be run with several angles.
        mem.write_f32(at(0x7B00), c.start);
        mem.write_u32(at(0x7218), 0);
        // A value that none of the rows gives, so that a yaw of 0 shows as a store and not as a
        // field left alone.
        mem.write_u16(kind + 0x12, 0x5555);
        world->set_answer(s60::event_timer_reached_seconds_address, 0);
        const HandlerOutcome out = run_walk_frame(0x801E65C4, {{kind + 0x12, 2}});
        EXPECT_EQ(out.v0, 31) << c.start;
        EXPECT_EQ(mem.u16(kind + 0x12), c.yaw) << c.start;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::event_timer_elapsed_us_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, 1, bits(2.0f)}));
    }
    // Half the 2.5 s divisor at div 2: frac 0.25, 45 degrees more.
    elapsed_us = 1'250'000;
    // 0.25 * 180 + 45 is 90 degrees, hence 2048 again.
    mem.write_f32(at(0x7B00), 45.0f);
    run_walk_frame(0x801E65C4, {{kind + 0x12, 2}});
    EXPECT_EQ(mem.u16(kind + 0x12), 2048u);
    // The script word set: 31 and nothing asked.
    mem.write_u32(at(0x7218), 1);
    // No range is passed for the record: with the script word set the yaw is not written either.
    HandlerOutcome out = run_walk_frame(0x801E65C4);
    EXPECT_EQ(out.v0, 31);
    EXPECT_TRUE(out.calls.empty());
    // The timer has run 2 s: released, stopped, the next motion, target b.
    mem.write_u32(at(0x7218), 0);
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    // The frame that ends the turn writes no last yaw; the actor keeps the one from the frame
    // before.
    out = run_walk_frame(0x801E65C4);
    EXPECT_EQ(out.v0, 32);
    // The target is released with 0 before the timer stops, and the second target is set only
    // after the new motion has been posted.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::event_actor03_set_target_address,
                                     s60::stop_event_timer_address, s60::post_actor_motion_address,
                                     s60::event_actor03_set_target2_address}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 1}));
    // The first argument is the actor's slot, 1 for actor 3, the same number that actor() takes.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1, out.calls[3].a2, out.calls[3].a3}),
              (std::vector<uint32_t>{1, 0x04100004, 0, 4352}));
    EXPECT_EQ(stack_word(3, 0), bits(5.0f));
    EXPECT_EQ(out.calls[4].a0, 1u);
}

// Actor 3 at the edge: strictly below -240.0 it is released and placed, 28;
// at -240.0 or a NaN, the footsteps (11, then 30), 27.
TEST_F(Handlers87, ActorThreeLeavesTheEdgeOnlyStrictlyBelowMinus240) {
    const uint32_t kind = actor(1);
    // An ordered comparison with NaN is false, so a handler that tests x < -240 keeps walking on a
    // NaN; one that tested for "not at or above" would leave instead. Footfall 99 matches neither
    // footstep frame and gives the silent case.
    const struct {
        float x;
        uint32_t footfall;
        int32_t result;
        bool sound;
    } cases[] = {{-240.0f, 11, 27, true},
                 {-240.0f, 30, 27, true},
                 {-239.0f, 99, 27, false},
                 {std::numeric_limits<float>::quiet_NaN(), 11, 27, true},
                 {-240.5f, 11, 28, false}};
    for (const auto& c : cases) {
        mem.write_f32(kind + 4, c.x);
        mem.write_f32(kind + 0xC, 12.5f);
        footfall_frame = c.footfall;
        const HandlerOutcome out = run_walk_frame(0x801E6334, {{kind + 4, 4}, {kind + 0xC, 4}});
        EXPECT_EQ(out.v0, c.result) << c.x;
        // The leaving frame makes just these two calls: it asks for no footstep and plays no
        // sound.
        if (c.result == 28) {
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_actor03_set_target_address, s60::post_actor_motion_address}));
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 0xC)}),
                      (std::vector<float>{float_at(0x7AE0), float_at(0x7AE4)}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                      (std::vector<uint32_t>{1, 0x0410000F, 0, 4097}));
            EXPECT_EQ(stack_word(1, 0), bits(1.0f));
            continue;
        }
        const auto& calls = out.calls;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].address, s60::event_actor03_motion_is_address);
        EXPECT_EQ((std::vector<uint32_t>{calls[0].a0, calls[0].a1}), (std::vector<uint32_t>{0x04100016, 11}));
        // With a footstep the sound is the last call; without one the last call is a motion query.
        // The x passed to the sound is not compared, since a NaN is unequal to itself.
        EXPECT_EQ(calls.back().address == s285::play_positional_sound_address, c.sound) << c.x;
        if (c.sound) {
            EXPECT_EQ(calls.back().a3, 1654u);
            EXPECT_EQ(calls.back().a2, bits(12.5f));
            EXPECT_EQ(stack_word(calls.size() - 1, 0), mem.u32(at(0x7AE8)));
        }
    }
}

// Actor 5's step script on word +0x72B8.
TEST_F(Handlers87, ActorFivesStepScriptPostsOnceIdleAndWaitsForReady) {
    const uint32_t word = at(0x72B8);
    // Word 0 waits until the actor is idle, then posts the motion and becomes 1. Word 1 waits for
    // ready and then gives 33. The posting frame does not ask for ready, so the step takes at
    // least two frames. With other values, such as 2 and 7, the handler returns 32, calls nothing
    // and leaves the word as it is.
    const struct {
        uint32_t w;
        bool busy, ready;
        int32_t result;
        uint32_t w_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, true, false, 32, 0, {s60::event_actor05_busy_address}},
        {0, false, false, 32, 1, {s60::event_actor05_busy_address, s60::post_actor_motion_address}},
        {1, false, false, 32, 1, {s60::event_actor05_is_ready_address}},
        {1, false, true, 33, 1, {s60::event_actor05_is_ready_address}},
        {2, false, true, 32, 2, {}},
        {7, false, true, 32, 7, {}},
    };
    for (const auto& c : cases) {
        mem.write_u32(word, c.w);
        world->set_answer(s60::event_actor05_busy_address, c.busy ? 1 : 0);
        world->set_answer(s60::event_actor05_is_ready_address, c.ready ? 1 : 0);
        const HandlerOutcome out = run_motion_frame(0x801E744C, {{word, 4}});
        EXPECT_EQ(out.v0, c.result) << c.w;
        EXPECT_EQ(mem.u32(word), c.w_after) << c.w;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.w;
        // Only the row that posts has two calls; its second is the motion, for slot 2.
        if (c.calls.size() == 2) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                      (std::vector<uint32_t>{2, 0x02A80027, 0, 4096}));
            EXPECT_EQ(stack_word(1, 0), bits(2.0f));
        }
    }
}

// Actor 1's walk on the event clock: x in double precision over 138 frames.
TEST_F(Handlers87, ActorOnesClockWalkMovesOverOneHundredThirtyEightFramesAndEndsAtTwelvePointSixSeconds) {
    const uint32_t kind = actor(0);
    // 69 of 138 frames is a fraction of exactly 0.5, so the precision of x depends only on its
    // base and scale.
    frames = 69;
    footfall_frame = 30;
    // One microsecond before the end the actor still moves and the state stays 25.
    world->set_clock_us(12'599'999);
    HandlerOutcome out = run_walk_frame(0x801E4E58, {{kind + 4, 4}, {kind + 0xC, 4}});
    EXPECT_EQ(out.v0, 25);
    const float frac = 69.0f / 138.0f;
    EXPECT_EQ(mem.f32(kind + 4), static_cast<float>(walk1_x_base + walk1_x_scale * static_cast<double>(frac)));
    // Shows that single precision would give another x, without which the line above would pass
    // for either.
    EXPECT_NE(mem.f32(kind + 4), static_cast<float>(walk1_x_base) + static_cast<float>(walk1_x_scale) * frac);
    EXPECT_EQ(mem.f32(kind + 0xC), float_at(0x7A74) + float_at(0x7A70) * frac);
    ASSERT_EQ(call_addresses(out.calls).back(), s285::play_positional_sound_address);
    EXPECT_EQ(out.calls.back().a3, 1637u);
    EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(float_at(0x7A78)));
    // A value other than 0, so that clearing the word in the end frame can be seen.
    mem.write_u32(at(0x7170), 5);
    world->set_clock_us(12'600'000);
    // Only the script word may change now: the clock is asked first, and once it is reached the
    // actor is not moved again.
    out = run_walk_frame(0x801E4E58, {{at(0x7170), 4}});
    EXPECT_EQ(out.v0, 26);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::stop_event_frame_counter_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ(mem.u32(at(0x7170)), 0u);
}

// Actor 5 placed and started at 1.5 s.
TEST_F(Handlers87, ActorFiveIsPlacedAndStartedAtOneAndAHalfSeconds) {
    const uint32_t kind = actor(2);
    // One microsecond early the handler returns its own state and leaves the record alone.
    world->set_clock_us(1'499'999);
    EXPECT_EQ(run_walk_frame(0x801E6A84).v0, 15);
    world->set_clock_us(1'500'000);
    // Twelve bytes from +4 cover x, y and z; the yaw is a half-word of its own at +0x12.
    const HandlerOutcome out = run_walk_frame(0x801E6A84, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 16);
    EXPECT_EQ(mem.u32(kind + 4), mem.u32(at(0x7B0C)));
    EXPECT_EQ(mem.f32(kind + 8), -470.0f);
    EXPECT_EQ(mem.f32(kind + 0xC), float_at(0x7B10));
    // At 2048 to 90 degrees, the scale of actor 3's turn, this is about 319.3 degrees.
    EXPECT_EQ(mem.u16(kind + 0x12), 7265u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address,
                                     s60::start_event_frame_counter_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{2, 0x02A80024, 0, 4096}));
    EXPECT_EQ(stack_word(1, 0), bits(5.0f));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 2}));
}

// The half-second shot sets the fixed view only in the frame it ends.
TEST_F(Handlers87, TheShortShotEndsInTheFixedViewOnce) {
    // The shot's answer alone decides the frame: 0 keeps state 26, 1 adds the two camera calls and
    // gives 27. The shot's arguments are the same in both.
    for (const int32_t done : {0, 1}) {
        world->set_answer(s285::interpolate_camera_shot_address, done);
        const HandlerOutcome out = run_handler(0x801E2544, 64, below(64), 0x3C);
        EXPECT_EQ(out.v0, done ? 27 : 26);
        std::vector<uint32_t> order = {s285::interpolate_camera_shot_address};
        if (done) order.insert(order.end(), {s285::set_camera_eye_address, s285::set_camera_target_address});
        ASSERT_EQ(call_addresses(out.calls), order);
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].f14, 0.5f);
        EXPECT_EQ(out.calls[0].a2, bits(-73.0f));
        EXPECT_EQ(out.calls[0].a3, bits(float_at(0x78B0)));
        // The shot takes fourteen arguments: two in f12 and f14, two as raw bits in a2 and a3, and
        // ten on the stack. The floats at +0x78B0 and +0x78B4 are each passed twice.
        const uint32_t* stack = world->recorded(0).stack;
        EXPECT_EQ((std::vector<uint32_t>(stack, stack + 10)),
                  (std::vector<uint32_t>{bits(float_at(0x78B8)), bits(float_at(0x78BC)), bits(float_at(0x78B0)),
                                         bits(float_at(0x78C0)), bits(float_at(0x78C4)), bits(float_at(0x78B4)),
                                         bits(float_at(0x78C8)), bits(float_at(0x78CC)), bits(float_at(0x78B4)),
                                         bits(float_at(0x78D0))}));
        if (!done) continue;
        EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[1].f12), bits(out.calls[1].f14), out.calls[1].a2}),
                  (std::vector<uint32_t>{bits(float_at(0x78D4)), bits(float_at(0x78D8)), bits(345.8f)}));
        EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[2].f12), bits(out.calls[2].f14), out.calls[2].a2}),
                  (std::vector<uint32_t>{bits(float_at(0x78DC)), bits(float_at(0x78E0)), bits(298.6f)}));
    }
}

// The scene object: the calls on the task, then its kind record, the bytes
// at +0x4C read one by one.
TEST_F(Handlers87, TheSceneObjectIsCreatedAndItsKindRecordSet) {
    using namespace testbench::event_form;
    // The handler finds the kind record through four pointers: the task word and the array word
    // here, the array's first entry, and the object's word at +0x2C.
    mem.write_u32(0x8038D850, spawn_task);
    mem.write_u32(0x8038D854, spawn_array);
    mem.write_u32(spawn_array, spawn_object);
    mem.write_u32(spawn_object + 0x2C, spawn_kind);
    // The fill makes untouched fields recognisable: the half-word at +0x10 keeps it while its
    // neighbour at +0x12 is cleared.
    for (uint32_t i = 0; i < 0x60; i += 4) mem.write_u32(spawn_kind + i, 0x4B4B4B4Bu);
    // The range runs from +4 up to but not including +0x50, so the word at +0x50 must keep the
    // fill.
    const HandlerOutcome out = run_handler(0x801E28C8, 24, {{spawn_kind + 4, 0x4C}, below(24)[0]});
    EXPECT_EQ(out.v0, 2);
    // The object is created before the task's objects are collected, and the bank entry is set
    // last.
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                s11::set_indexed_object_bank_entry_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{spawn_task, 0x8038D840}));
    EXPECT_EQ(out.calls[1].a0, spawn_task);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{spawn_task, 0, 648, 0}));
    for (uint32_t o : {0x4u, 0x8u, 0xCu}) EXPECT_EQ(mem.f32(spawn_kind + o), 0.0f);
    EXPECT_EQ(mem.u16(spawn_kind + 0x12), 0u);
    EXPECT_EQ(mem.u16(spawn_kind + 0x10), 0x4B4Bu);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(spawn_kind + o), 1.0f);
    EXPECT_EQ(mem.u32(spawn_kind + 0x24), 19u);
    EXPECT_EQ(mem.u32(spawn_kind + 0x30), 0x8017AF38u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(spawn_kind + 0x4C), mem.u8(spawn_kind + 0x4D), mem.u8(spawn_kind + 0x4E),
                                     mem.u8(spawn_kind + 0x4F)}),
              (std::vector<uint32_t>{0, 0, 0, 173}));
    EXPECT_EQ(mem.u32(spawn_kind + 0x50), 0x4B4B4B4Bu);
}

// ---- registration ----------------------------------------------------------------

using Registration87 = Section87Test;

// The handler addresses and module offsets used by these tests hold only for this load address and
// size. The image ends at 0x801E1BE0 + 0x7B50 = 0x801E9730, and the highest offset read here,
// +0x7B10, lies inside it.
TEST_F(Registration87, TheSectionRecordStatesItsImageAndTheShareIsWritten) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.rom, 0x754F10u);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.size, 0x7B50u);
    ASSERT_EQ(record.num_functions, function_count);
}

// The event slot holds one module at a time: loading 87 over 78 maps 87's
// function at 0x801E1BE0.
TEST_F(Registration87, SwitchingTheLoadedModuleFrom78To87RemapsTheSlot) {
    // Section 78 is not unloaded by the test: loading 87 has to replace the mapping by itself.
    load_section(78);
    EXPECT_EQ(zephr::find_mapped_function(0x801E1BE0), code_section(78).functions[0].func);
    load_section(87);
    EXPECT_EQ(zephr::find_mapped_function(0x801E1BE0), code_section(87).functions[0].func);
    // If both sections had the same first function, the two lookups above would pass even with the
    // old mapping still in place.
    EXPECT_NE(code_section(78).functions[0].func, code_section(87).functions[0].func);
}

}  // namespace
}  // namespace section87
