// Section 129's hand-written handlers and routines of the opening share and
// its frame-counter rows: the counter gates (stop, restart, the saved y and
// z), object 9's tint, turn and bob, the camera move that restarts its timer,
// actor 1's gates and motions with sound 1660, and actor 12's glide.
#include <gtest/gtest.h>

#include "section129_fixture.h"
#include "velquora/event_overlay/arithmetic.h"

namespace section129 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Runs the opening's handlers one step at a time in an emulated memory and checks the state they
// return in v0, the calls they make in order, and the bytes they write. A test seeds the object
// records, the frame count or clock and the service answers, then calls run with the memory ranges
// the step may change; a write outside them counts as a failure. Handlers return their own state
// while they wait and the next one when their gate passes. Object 9's slide, tint and bob are tied
// together by the saved y and z and by the two bob words, so those are seeded before each use.
class Opening : public Section129Test {
protected:
    // In these tests ra is frame minus 4: 0x14 for 24 bytes, 0x1C for 32 and 0x44 for 72. A call
    // with a frame other than 24 must therefore pass ra as well, since the default fits only that
    // size.
    HandlerOutcome run(uint32_t address, uint32_t frame, std::vector<GuestRange> allowed = {}, uint32_t ra = 0x14) {
        return run_handler(address, frame, with_service_frames_below(std::move(allowed), frame), ra);
    }
    static uint8_t byte(float v) { return velquora::event_overlay::byte_conversion(v); }
};

// Each counter gate: short of its frames the own state and its per-frame
// step; on reaching them the counter stopped (and restarted where it does),
// nothing written, the next state.
TEST_F(Opening, CounterGatesStopAndRestartTheirCounterOnReachingTheirFrames) {
    // With the routines recorded, the section's own helpers such as the tint, the bob and the
    // model step show up in the call log and their writes do not happen. That keeps the allowed
    // ranges down to what the handler itself writes. The tests of those helpers leave this call
    // out, because they need the real code to run.
    record_routines();
    const struct {
        uint32_t address, key_b, frames;
        int32_t own;
        bool restarts;
    } gates[] = {{0x801E48E8, 2, 5, 5, true},   {0x801E49A0, 2, 3, 6, false}, {0x801E4E74, 2, 5, 18, true},
                 {0x801E5EAC, 6, 30, 2, false}, {0x801E6148, 6, 19, 5, true}, {0x801E70D0, 9, 30, 2, false},
                 {0x801E78DC, 13, 10, 6, false}};
    for (const auto& g : gates) {
        set_frames(g.frames, true);
        // The eight bytes cover saved_y and saved_z, which 0x801E6148 stores on its reaching step.
        // No object field is allowed, so a gate that still wrote its animated value on that step
        // would fail.
        std::vector<GuestRange> saves = {{saved_y, 8}};
        const HandlerOutcome out = run(g.address, 24, saves);
        EXPECT_EQ(out.v0, g.own + 1) << std::hex << g.address;
        std::vector<uint32_t> expected = {s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address};
        if (g.restarts) expected.push_back(s60::start_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << g.address;
        EXPECT_EQ(out.calls[0].a0, 3u);
        EXPECT_EQ(out.calls[0].a1, g.key_b) << std::hex << g.address;
        EXPECT_EQ(out.calls[0].a2, g.frames) << std::hex << g.address;
        // Stop and restart must carry the same second key as the test. With another key they would
        // act on a different counter and leave this one as it was.
        for (size_t i = 1; i < out.calls.size(); ++i) EXPECT_EQ(out.calls[i].a1, g.key_b) << std::hex << g.address;
        set_frames(g.frames - 1, false);
        // One frame short, the step writes its animated fields, so a wide 64 KB range is allowed
        // and only the state is checked. The next test checks the values for five of these gates,
        // and the slide of 0x801E6148 has a test of its own.
        EXPECT_EQ(run(g.address, 24, {{0x80680000, 0x10000}}).v0, g.own) << std::hex << g.address;
    }
}

TEST_F(Opening, CounterStepsWriteTheirValuesFromTheFramesSince) {
    record_routines();
    const uint32_t r3 = EventCast::record(3), r9 = EventCast::record(9), r12 = EventCast::record(12),
                   r17 = EventCast::record(17);
    // Object 3's slides: start + travel * f / n.
    set_frames(2, false);
    run(0x801E48E8, 24, {{r3 + 4, 4}});
    // The comparison is exact, so the expected value must be worked out in this order: travel
    // times frames, then the division. Taking 2/5 first can round the last bit differently.
    EXPECT_EQ(mem.f32(r3 + 4), float_at(0x8950) + float_at(0x894C) * 2.0f / 5.0f);
    run(0x801E49A0, 24, {{r3 + 4, 4}});
    EXPECT_EQ(mem.f32(r3 + 4), float_at(0x8958) + float_at(0x8954) * 2.0f / 3.0f);
    // Object 9's fade-in: 15 of 30 frames is 63.5, stored 63 into both alphas, then its tint.
    set_frames(15, false);
    HandlerOutcome out = run(0x801E5EAC, 24, {{r9 + 0x4B, 1}, {r9 + 0x4F, 1}});
    EXPECT_EQ(mem.u8(r9 + 0x4B), 63u);
    EXPECT_EQ(mem.u8(r9 + 0x4F), 63u);
    EXPECT_EQ(out.calls.back().address, object9_tint);
    // Object 17's colour raise: 1 of 10 frames is 25.5, stored 25; 9 frames 229.
    for (const auto& [n, value] : {std::pair{1u, 25u}, {9u, 229u}}) {
        // The full value is 255 over 10 frames: 255 * 9 / 10 is 229.5, and the conversion drops
        // the fraction to give 229. Rounding to nearest would give 230.
        set_frames(n, false);
        run(0x801E78DC, 24, {{r17 + 0x48, 3}});
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(r17 + 0x48 + i), value) << n;
        EXPECT_EQ(mem.u8(r17 + 0x4B), 0x48u) << "alpha left: the low byte of the pattern word at +0x48";
    }
    // Object 12: 29 of 30 frames gives 122 into both alphas, the yaw turns by 34 and wraps.
    set_frames(29, false);
    // The yaw is a 16-bit angle: 65530 + 34 is 65564, which wraps to 28. The alpha rises to 127
    // over 30 frames, so 127 * 29 / 30 is about 122.8 and is stored as 122.
    mem.write_u16(r12 + 0x12, 65530);
    run(0x801E70D0, 24, {{r12 + 0x4B, 1}, {r12 + 0x4F, 1}, {r12 + 0x12, 2}});
    EXPECT_EQ(mem.u8(r12 + 0x4B), 122u);
    EXPECT_EQ(mem.u8(r12 + 0x4F), 122u);
    EXPECT_EQ(mem.u16(r12 + 0x12), 28u);
}

// Object 9's slide reads the saved z past the image on every step and
// saves its y and z there only on the step that ends the slide.
TEST_F(Opening, ObjectNineSlidesFromTheSavedZAndSavesItsPlaceAtTheEnd) {
    record_routines();
    const uint32_t r9 = EventCast::record(9);
    // A running step must leave saved_y alone, so 7.0 serves as a marker. The 40.0 in saved_z is
    // the real input, the z from which the slide starts.
    mem.write_f32(saved_y, 7.0f);
    mem.write_f32(saved_z, 40.0f);
    set_frames(10, false);
    HandlerOutcome out = run(0x801E6148, 24, {{r9 + 0xC, 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.f32(r9 + 0xC), 40.0f + (float_at(0x8970) - 40.0f) * 10.0f / 19.0f);
    // The next check indexes from size() - 2, which would wrap to a huge unsigned index if fewer
    // than two calls were logged. The assertion ends the test first.
    ASSERT_GE(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[out.calls.size() - 2].address, object9_tint);
    EXPECT_EQ(out.calls.back().address, bob_step);
    EXPECT_EQ(mem.f32(saved_y), 7.0f);
    EXPECT_EQ(mem.f32(saved_z), 40.0f);
    // These values stand in for wherever the object is when the slide ends. The reaching step
    // copies them from the record as they are and computes no end position, so 16.25 and 43.5 must
    // come back unchanged.
    mem.write_f32(r9 + 8, 16.25f);
    mem.write_f32(r9 + 0xC, 43.5f);
    set_frames(19, true);
    out = run(0x801E6148, 24, {{saved_y, 8}});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.f32(saved_y), 16.25f);
    EXPECT_EQ(mem.f32(saved_z), 43.5f);
}

TEST_F(Opening, ObjectNinesTintAddsTwentyToTheColoursAndTurnsBy113WithWrapping) {
    const uint32_t r9 = EventCast::record(9);
    // The inputs sit on both sides of the byte limit: 235 + 20 is 255 and still fits, 236 + 20
    // wraps to 0, and 250 + 20 wraps to 14. The sum is not clamped at 255, and a clamped version
    // would fail on the last of the six.
    const uint8_t before[6] = {0, 100, 250, 235, 236, 255};
    const uint32_t bytes[6] = {0x48, 0x49, 0x4A, 0x4C, 0x4D, 0x4E};
    for (int i = 0; i < 6; ++i) mem.write_u8(r9 + bytes[i], before[i]);
    mem.write_u8(r9 + 0x4B, 9);
    mem.write_u16(r9 + 0x10, 0);
    mem.write_u16(r9 + 0x12, 65500);
    // 65423 + 113 is exactly 65536, so this angle wraps to 0, while 65500 + 113 goes on to 77.
    mem.write_u16(r9 + 0x14, 65423);
    // The snapshot comes after the seeding, or the seeds themselves would be reported as changes.
    // The ranges allowed below skip +0x4B and +0x4F, so touching either alpha fails.
    const testbench::MemorySnapshot snap(rdram());
    call(object9_tint);
    const uint8_t after[6] = {20, 120, 14, 255, 0, 19};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mem.u8(r9 + bytes[i]), after[i]) << bytes[i];
    EXPECT_EQ(mem.u16(r9 + 0x10), 113u);
    EXPECT_EQ(mem.u16(r9 + 0x12), 77u);
    EXPECT_EQ(mem.u16(r9 + 0x14), 0u);
    EXPECT_EQ(snap.describe_unexpected({{r9 + 0x48, 3}, {r9 + 0x4C, 3}, {r9 + 0x10, 6}}, sp(), 0x40), "");
}

// The bob: direction 1 rises from 13.0, 0 runs from +0x8968, 2 only counts;
// at 20 steps the direction flips (2 counts as not 1) and the count restarts.
TEST_F(Opening, TheBobMovesYByDirectionAndOnlyCountsForAnyOtherDirection) {
    const uint32_t r9 = EventCast::record(9), count = at(0x82D0), direction = at(0x82D4);
    // A count of 5 is a quarter of the 20 steps, hence 0.25. At 20 the flip comes first: the count
    // goes back to 0, the new direction writes y at fraction 0, and the count then advances, which
    // is why it ends at 1 and not 0.
    const struct {
        uint32_t count, direction;
        bool writes;
        float y;
        uint32_t count_after, direction_after;
    } cases[] = {
        {5, 1, true, 13.0f + 0.25f * float_at(0x8960), 6, 1},
        {5, 0, true, float_at(0x8968) + 0.25f * float_at(0x8964), 6, 0},
        {5, 2, false, 0.0f, 6, 2},
        {20, 1, true, float_at(0x8968) + 0.0f * float_at(0x8964), 1, 0},
        {20, 0, true, 13.0f + 0.0f * float_at(0x8960), 1, 1},
        {20, 2, true, 13.0f + 0.0f * float_at(0x8960), 1, 1},
    };
    for (const auto& c : cases) {
        mem.write_u32(count, c.count);
        mem.write_u32(direction, c.direction);
        // The pattern makes a missing write visible. For direction 2 below 20 steps, y must still
        // hold these exact bits, so it is compared as an integer.
        mem.write_u32(r9 + 8, 0x12345678);
        call(bob_step);
        if (c.writes) {
            EXPECT_EQ(mem.f32(r9 + 8), c.y) << c.count << " " << c.direction;
        } else {
            EXPECT_EQ(mem.u32(r9 + 8), 0x12345678u) << c.count << " " << c.direction;
        }
        EXPECT_EQ(mem.u32(count), c.count_after) << c.count << " " << c.direction;
        EXPECT_EQ(mem.u32(direction), c.direction_after) << c.count << " " << c.direction;
    }
    // After a reset the next bob step starts at 13.0 and rises, since count 0 gives fraction 0 and
    // direction 1 is the rising one.
    call(bob_reset);
    EXPECT_EQ(mem.u32(count), 0u);
    EXPECT_EQ(mem.u32(direction), 1u);
}

TEST_F(Opening, TheFirstCameraMovePassesItsFloatsAndRestartsTheTimerAtItsEnd) {
    // The answer of the camera service decides the path: 0 keeps state 1 with that single call, 1
    // gives state 2 and a second call that starts the shot timer.
    for (const auto& [ended, v0] : {std::pair{0, 1}, {1, 2}}) {
        world->set_answer(s285::interpolate_camera_shot_scalar_address, ended);
        const HandlerOutcome out = run(0x801E1C74, 72, {}, 0x44);
        EXPECT_EQ(out.v0, v0);
        ASSERT_EQ(out.calls.size(), ended ? 2u : 1u);
        const testbench::ServiceCall& c = out.calls[0];
        EXPECT_EQ(c.address, s285::interpolate_camera_shot_scalar_address);
        EXPECT_EQ(c.f12, 0.0f);
        EXPECT_EQ(c.f14, float_at(0x889C));
        // Under the MIPS o32 convention the first two floats travel in f12 and f14, the next two
        // as raw bits in a2 and a3, and the rest on the stack. That is why these are compared as
        // bit patterns.
        EXPECT_EQ(c.a2, float_bits(0.0f));
        EXPECT_EQ(c.a3, float_bits(40.0f));
        // Together with the four register values these make sixteen floats: start and end time,
        // eye from and to, target from and to, scalar from and to. Only the eye's y changes, from
        // 40.0 to 9.5; the other pairs hold the same value twice.
        const float stack[12] = {float_at(0x888C), 0.0f, 9.5f, float_at(0x888C), 0.0f, float_at(0x8890), float_at(0x8894),
                                 0.0f, float_at(0x8890), float_at(0x8894), float_at(0x8898), float_at(0x8898)};
        for (int i = 0; i < 12; ++i) EXPECT_EQ(stack_word(0, i), float_bits(stack[i])) << i;
        if (ended) {
            EXPECT_EQ(out.calls[1].address, s285::start_shot_timer_b_address);
        }
    }
}

TEST_F(Opening, ActorOnesGatesWaitThenSoundAndPost) {
    // The position gate: z 60.0 keeps 7, z below 60 blacks object 3 out and gives 8.
    const uint32_t k1 = EventCast::kind(1), r3 = EventCast::record(3);
    // The gate is a strict less-than, so exactly 60.0 still waits and makes no call, while 59.5
    // passes.
    mem.write_f32(k1 + 0xC, 60.0f);
    HandlerOutcome out = run(0x801E4A4C, 24);
    EXPECT_EQ(out.v0, 7);
    EXPECT_TRUE(out.calls.empty());
    mem.write_f32(k1 + 0xC, 59.5f);
    // Three bytes are allowed, so the colour goes to 0 but the alpha at +0x4B has to stay.
    out = run(0x801E4A4C, 24, {{r3 + 0x48, 3}});
    EXPECT_EQ(out.v0, 8);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(r3 + 0x48 + i), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::start_event_frame_counter_address, s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].a0, 3u);
    EXPECT_EQ(out.calls[0].a1, 2u);
    EXPECT_EQ(out.calls[1].a0, 520u);

    // The busy-gated motion with the sound at actor 1 first.
    mem.write_f32(k1 + 4, 1.5f);
    mem.write_f32(k1 + 8, 2.5f);
    world->set_answer(s60::event_actor01_busy_address, 1);
    out = run(0x801E81E8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    world->set_answer(s60::event_actor01_busy_address, 0);
    out = run(0x801E81E8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor01_busy_address,
                                                                 s285::play_positional_sound_address,
                                                                 s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[1].f12, 1.5f);
    EXPECT_EQ(out.calls[1].f14, 2.5f);
    EXPECT_EQ(out.calls[1].a2, float_bits(59.5f));
    EXPECT_EQ(out.calls[1].a3, 1660u);
    EXPECT_EQ(stack_word(1, 0), float_bits(float_at(0x89B4)));
    EXPECT_EQ(stack_word(1, 1), float_bits(1.0f));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{0, 0x0348007A, 0, 256}));
    EXPECT_EQ(stack_word(2, 0), float_bits(10.0f));
}

// The sequenced handler on +0x841C: the sound before the first post, the
// timed motion, the last motion once actor 1 is free (the word stays 2).
TEST_F(Opening, TheSequencedHandlerPlaysItsSoundBeforeItsFirstPost) {
    const uint32_t word = at(0x841C), k1 = EventCast::kind(1);
    // Step 1 is run with actor 1 busy to show that the timed motion does not wait and does not
    // even ask. Steps 0 and 2 do ask, and stay put on a busy answer. Step 3 lies past the
    // sequence: it makes no call, returns 11 and leaves the word unchanged.
    const struct {
        uint32_t step;
        int32_t busy;
        int32_t v0;
        std::vector<uint32_t> calls;
        uint32_t step_after;
    } cases[] = {
        {0, 1, 11, {s60::event_actor01_busy_address}, 0},
        {0, 0, 11, {s60::event_actor01_busy_address, s285::play_positional_sound_address, s60::post_actor_motion_address}, 1},
        {1, 1, 11, {s60::post_actor_timed_motion_address}, 2},
        {2, 1, 11, {s60::event_actor01_busy_address}, 2},
        {2, 0, 12, {s60::event_actor01_busy_address, s60::post_actor_motion_address}, 2},
        {3, 0, 11, {}, 3},
    };
    for (const auto& c : cases) {
        mem.write_u32(word, c.step);
        world->set_answer(s60::event_actor01_busy_address, c.busy);
        const HandlerOutcome out = run(0x801E84CC, 32, {{word, 4}}, 0x1C);
        EXPECT_EQ(out.v0, c.v0) << c.step << " " << c.busy;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << c.step << " " << c.busy;
        EXPECT_EQ(mem.u32(word), c.step_after) << c.step << " " << c.busy;
        for (size_t i = 0; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& s = out.calls[i];
            if (s.address == s285::play_positional_sound_address) {
                EXPECT_EQ(s.f12, mem.f32(k1 + 4));
                EXPECT_EQ(s.a3, 1660u);
                EXPECT_EQ(stack_word(i, 0), float_bits(float_at(0x89D0)));
            } else if (s.address != s60::event_actor01_busy_address) {
                const uint32_t motion = c.step == 0 ? 0x0348005Eu : 0x04100034u;
                EXPECT_EQ(s.a1, motion) << c.step;
                EXPECT_EQ(stack_word(i, 0), float_bits(c.step == 0 ? 6.0f : 5.0f)) << c.step;
            }
        }
    }
}

TEST_F(Opening, TrackZeroPastSixHidesObjectSixAndPlacesObjectSeven) {
    record_routines();
    const uint32_t r7 = EventCast::record(7);
    // The track must be greater than 6, so 6 itself keeps state 4 and still steps object 6's
    // model. At 7 the handler hides object 6 and sets up object 7 in the same step.
    world->set_state(0, 0, 6);
    HandlerOutcome out = run(0x801E58E4, 24);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, object6_model_step}));
    world->set_state(0, 0, 7);
    out = run(0x801E58E4, 24, {{EventCast::array_object(6) + 0x22, 1}, {r7 + 4, 12}, {r7 + 0x1C, 4}, {r7 + 0x4B, 1}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u8(EventCast::array_object(6) + 0x22), 0u);
    EXPECT_EQ(mem.u8(r7 + 0x4B), 127u);
    EXPECT_EQ(mem.f32(r7 + 0x1C), float_at(0x895C));
    EXPECT_EQ(mem.f32(r7 + 4), 0.0f);
    EXPECT_EQ(mem.f32(r7 + 8), 1.5f);
    EXPECT_EQ(mem.f32(r7 + 0xC), 0.0f);
}

// Actor 12's glide: its x and z from the elapsed fraction before the timer
// test; the sound only while its motion is at (0x0320001B, 0); at the end
// the timer stopped and restarted.
TEST_F(Opening, ActorTwelveGlidesBeforeTheTimerTestAndSoundsOnlyOnItsMotion) {
    const uint32_t k2 = EventCast::kind(2);
    mem.write_f32(k2 + 8, 3.0f);
    set_elapsed_us(2'500'000);
    // The float at +0x84F0 is both the divisor of the glide and the limit given to the timer test,
    // so the fraction reaches 1 as the timer runs out. The seconds are worked out in double and
    // narrowed before the division, which the exact comparison depends on.
    const float f = static_cast<float>(2'500'000.0 / 1e6) / float_at(0x84F0);
    const float x = float_at(0x89EC) + float_at(0x89E8) * f, z = float_at(0x89F0) - 44.5f * f;
    const struct {
        int32_t reached, motion;
        int32_t v0;
        std::vector<uint32_t> after_test;
    } cases[] = {
        {0, 0, 4, {s60::event_actor12_motion_is_address}},
        {0, 1, 4, {s60::event_actor12_motion_is_address, s285::play_positional_sound_address}},
        {1, 1, 5, {s60::stop_event_timer_address, s60::start_event_timer_address}},
    };
    for (const auto& c : cases) {
        // Both fields are cleared for each case, so x and z must be written afresh every time,
        // also on the step where the timer has run out.
        mem.write_u32(k2 + 4, 0);
        mem.write_u32(k2 + 0xC, 0);
        world->set_answer(s60::event_timer_reached_seconds_address, c.reached);
        world->set_answer(s60::event_actor12_motion_is_address, c.motion);
        const HandlerOutcome out = run(0x801E8F98, 32, {{k2 + 4, 4}, {k2 + 0xC, 4}}, 0x1C);
        EXPECT_EQ(out.v0, c.v0);
        EXPECT_EQ(mem.f32(k2 + 4), x) << c.reached;
        EXPECT_EQ(mem.f32(k2 + 0xC), z) << c.reached;
        std::vector<uint32_t> calls = call_addresses(out.calls);
        const auto test = std::find(calls.begin(), calls.end(), s60::event_timer_reached_seconds_address);
        // The calls after the test are taken from test + 1, which would lie past the end of the
        // list if the timer test had not been called.
        ASSERT_NE(test, calls.end());
        const size_t t = static_cast<size_t>(test - calls.begin());
        EXPECT_EQ(out.calls[t].a0, 4u);
        EXPECT_EQ(out.calls[t].a1, 1u);
        EXPECT_EQ(out.calls[t].a2, float_bits(float_at(0x84F0)));
        // The list must match exactly from the timer test onward. In the reached case the motion
        // answer is 1 as well, yet neither the motion query nor the sound may follow, only stop
        // and then start.
        EXPECT_EQ(std::vector<uint32_t>(test + 1, calls.end()), c.after_test) << c.reached << c.motion;
        for (size_t i = t + 1; i < out.calls.size(); ++i) {
            if (out.calls[i].address == s60::event_actor12_motion_is_address) {
                EXPECT_EQ(out.calls[i].a0, 0x0320001Bu);
                EXPECT_EQ(out.calls[i].a1, 0u);
            }
            if (out.calls[i].address == s285::play_positional_sound_address) {
                // The sound is placed at the x and z this same step has just computed, with the y
                // of 3.0 read from the actor, so the position has to be written or known before
                // the call.
                EXPECT_EQ(out.calls[i].f12, x);
                EXPECT_EQ(out.calls[i].f14, 3.0f);
                EXPECT_EQ(out.calls[i].a2, float_bits(z));
                EXPECT_EQ(out.calls[i].a3, 1185u);
                EXPECT_EQ(stack_word(i, 0), float_bits(float_at(0x89F4)));
                EXPECT_EQ(stack_word(i, 1), float_bits(1.0f));
            }
        }
    }
}

}  // namespace
}  // namespace section129
