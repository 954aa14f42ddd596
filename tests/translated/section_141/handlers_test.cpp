// Section 141's handlers with their own values: the counted showing
// of effect object 9, the sinking fade of actor 23, its placing and scaling,
// the starters called in order, the gates that clear their word, the shot
// and the camera move's values.
#include <gtest/gtest.h>

#include "section141_fixture.h"

namespace section141 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Runs single handlers of the section with literal inputs and compares the returned step, the
// memory written and the services called, in order. A test first sets the state a handler reads
// (memory words, track machines, clock, frame count or actor chain), then run_handler gives back
// v0 and the recorded calls. A handler that waits returns its own step number, and one that goes
// on returns the next. The ranges passed to run_handler are the writes it may make, so leaving a
// range out is itself a check.
class Handlers : public Section141Test {
protected:
    // Adds the stack area directly below the handler's own frame, where the services it calls keep
    // theirs. With a frame of 24 the added range ends at sp - 24. The list is taken by value, so
    // the caller's copy stays as it was.
    std::vector<GuestRange> with_service_frames(std::vector<GuestRange> allowed, uint32_t frame) const {
        allowed.push_back({sp() - frame - testbench::event_handler_call::service_frames,
                           testbench::event_handler_call::service_frames});
        return allowed;
    }
    uint32_t kind(uint32_t level) const { return EventCast::kind(level); }
};

TEST_F(Handlers, ObjectNineIsShownOnTheSeventeenthCallWithItsSound) {
    mem.write_u32(show_counter, 0);
    const uint32_t record = EventCast::record(9), object = EventCast::array_object(9);
    // Starts at 0 so that the 1 written on the seventeenth call shows as a change.
    mem.write_u8(object + 0x22, 0);
    // Sixteen calls wait at step 3. Each adds one to the counter and may write nothing else, so
    // neither the record nor the object may change early.
    for (uint32_t call = 1; call <= 16; ++call) {
        const HandlerOutcome out = run_handler(0x801E2AA4, 24, {{show_counter, 4}});
        EXPECT_EQ(out.v0, 3) << call;
        EXPECT_TRUE(out.calls.empty()) << call;
        EXPECT_EQ(mem.u32(show_counter), call);
    }
    // The counter is no longer in the allowed ranges: once it is 16 the handler goes on without
    // raising it. The 12 bytes at +4 are the three floats checked below.
    const HandlerOutcome out = run_handler(0x801E2AA4, 24, {{record + 4, 12}, {object + 0x22, 1}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.f32(record + 4), 0.0f);
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), float_at(0x801E5998));
    EXPECT_EQ(mem.u8(object + 0x22), 1u);
    EXPECT_EQ(mem.u32(show_counter), 16u) << "the counter is not reset";
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::start_event_frame_counter_address, s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].a0, 3u);
    EXPECT_EQ(out.calls[0].a1, 0u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{528});
}

TEST_F(Handlers, ActorTwentyThreeSinksFromFrameEightyAndLeavesAtOneHundredSixty) {
    // Makes the section's own routine appear in the call list, where it is the last call of each
    // case that has not reached the end.
    world->record(section, jitter_actor23);
    struct Case {
        uint32_t n;
        bool sinks;
        float y;
        uint32_t alpha;
        bool reached;
    };
    // From frame 80 y falls by 0.1875 a frame: at 120 it is -(40 * 0.1875) = -7.5. Alpha fits 255
    // - 255 * n / 160 cut to a whole number: at 79 that is 129.09, giving 129, and at 120 it is
    // 63.75, giving 63. Frame 80 already writes y, though the value is still 0.
    const Case cases[] = {
        {0, false, 0.0f, 255, false},   {79, false, 0.0f, 129, false}, {80, true, 0.0f, 127, false},
        {120, true, -7.5f, 63, false},  {160, true, -15.0f, 0, true},
        {200, true, -22.5f, 0xFF, false},  // a negative alpha becomes -1
    };
    for (const Case& c : cases) {
        // Rebuilt for each case so that one case's y and x do not carry into the next. The old
        // values are kept as raw words, which makes the unchanged test exact to the bit.
        cast.build_chain(3);
        const uint32_t y_before = mem.u32(kind(2) + 8), x_before = mem.u32(kind(2) + 4);
        // The frame count and the reached answer are set separately, which is how the case at 200
        // can run past the end without the handler leaving.
        set_frames(c.n, c.reached);
        std::vector<GuestRange> allowed;
        // y may be written only in the sinking cases and x only in the reached case.
        if (c.sinks) allowed.push_back({kind(2) + 8, 4});
        if (c.reached) allowed.push_back({kind(2) + 4, 4});
        const HandlerOutcome out = run_handler(0x801E43AC, 24, allowed);
        EXPECT_EQ(out.v0, c.reached ? 6 : 5) << c.n;
        if (c.sinks) {
            EXPECT_EQ(mem.f32(kind(2) + 8), c.y) << c.n;
        } else {
            EXPECT_EQ(mem.u32(kind(2) + 8), y_before) << c.n;
        }
        EXPECT_EQ(mem.u32(kind(2) + 4), c.reached ? bits(5120.0f) : x_before) << c.n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_actor23_set_part_colour_address,
                                          s60::event_frame_counter_reached_address};
        // The last call depends on the answer: reaching the end stops the frame counter and skips
        // the jitter, while waiting does the reverse.
        expected.push_back(c.reached ? s60::stop_event_frame_counter_address : jitter_actor23);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.n;
        EXPECT_EQ(out.calls[0].a0, 4u);
        EXPECT_EQ(out.calls[0].a1, 1u);
        EXPECT_EQ(out.calls[1].a0, c.alpha) << c.n;
        EXPECT_EQ(out.calls[2].a2, 160u);
    }
}

TEST_F(Handlers, ActorTwentyThreeIsPlacedScaledAndGivenItsFirstMotionOnceItHasItsObject) {
    // Without its object the handler must stay at step 1, write nothing and call nothing.
    cast.remove_object(2);
    HandlerOutcome out = run_handler(0x801E40C8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    cast.build_chain(3);
    // Three different values show that each scale is multiplied in place, not overwritten by one
    // number. Being powers of two apart from the sign, they keep the products exact for the
    // equality test.
    const float scale[3] = {2.0f, -0.5f, 8.0f};
    for (int i = 0; i < 3; ++i) mem.write_f32(kind(2) + 0x18 + 4 * i, scale[i]);
    // The 16 bytes from +4 hold the position floats and the half-word at +0x12; the 12 bytes from
    // +0x18 hold the three scales.
    out = run_handler(0x801E40C8, 32, {{kind(2) + 4, 0x10}, {kind(2) + 0x18, 12}}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.f32(kind(2) + 4), 0.0f);
    EXPECT_EQ(mem.f32(kind(2) + 8), 0.0f);
    EXPECT_EQ(mem.f32(kind(2) + 0xC), float_at(0x801E5A6C));
    EXPECT_EQ(mem.u16(kind(2) + 0x12), 4096u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind(2) + 0x18 + 4 * i), scale[i] * float_at(0x801E5A68)) << i;
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{1, 0x01B80046, 0, 1}));
    // The fifth argument does not fit in a0 to a3, so it is read from the call's first stack word.
    EXPECT_EQ(stack_word(0, 0), bits(1.0f));
}

TEST_F(Handlers, StartersAreCalledInTheOrderABCOnTheCallThatGoesOn) {
    world->record(section, start_effect_a);
    world->record(section, start_effect_b);
    world->record(section, start_effect_c);
    // State 1 on machine 0 of track 1 keeps the handler waiting, with the track lookup as its one
    // call; state 2 lets it go on.
    world->set_state(1, 0, 1);
    HandlerOutcome out = run_handler(0x801E3C98, 24, with_service_frames({}, 24));
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(1, 0, 2);
    out = run_handler(0x801E3C98, 24, with_service_frames({}, 24));
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, start_effect_a, start_effect_b, start_effect_c}));
}

TEST_F(Handlers, StarterPairsTakeZeroAndOne) {
    struct Case {
        uint32_t routine, first, second;
    };
    for (const Case c : {Case{start_effect_b, 0x801E5804, 0x801E5808}, Case{start_effect_c, 0x801E580C, 0x801E5810}}) {
        // 7 is neither expected value, so both words must really be written.
        mem.write_u32(c.first, 7);
        mem.write_u32(c.second, 7);
        call(c.routine);
        EXPECT_EQ(mem.u32(c.first), 0u);
        EXPECT_EQ(mem.u32(c.second), 1u);
    }
}

TEST_F(Handlers, GatesClearTheirWordOnTheWay) {
    // The track gate on machine 1 of track 4 clears it on every waiting call;
    // the 11.3 s clock gate clears it on the call that goes on.
    mem.write_u32(cleared_word, 5);
    world->set_state(4, 1, 5);
    // Machine 0 holds a different state from machine 1, so a handler reading the wrong machine
    // would not see the waiting 5.
    world->set_state(4, 0, 9);
    EXPECT_EQ(run_handler(0x801E3300, 24, with_service_frames({{cleared_word, 4}}, 24)).v0, 2);
    EXPECT_EQ(mem.u32(cleared_word), 0u);
    mem.write_u32(cleared_word, 5);
    world->set_state(4, 1, 6);
    // State 6 passes the gate. The word is left out of the allowed ranges here, because the call
    // that goes on must keep the 5.
    EXPECT_EQ(run_handler(0x801E3300, 24, with_service_frames({}, 24)).v0, 3);
    EXPECT_EQ(mem.u32(cleared_word), 5u);

    // One microsecond short of the limit must still wait; the exact limit, set further down,
    // already counts as reached.
    world->set_clock_us(11'299'999);
    HandlerOutcome out = run_handler(0x801E2CB4, 24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.u32(cleared_word), 5u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 11'300'000u);
    world->set_clock_us(11'300'000);
    out = run_handler(0x801E2CB4, 24, {{cleared_word, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(cleared_word), 0u);
}

TEST_F(Handlers, ShotOnTrackFourWaitsForMachineTwoThenSetsScalarEyeAndTarget) {
    world->set_state(4, 2, 5);
    // Machine 0 already has the passing state 6, so the first call waits only if the handler looks
    // at machine 2.
    world->set_state(4, 0, 6);
    HandlerOutcome out = run_handler(0x801E1E54, 24, with_service_frames({}, 24));
    EXPECT_EQ(out.v0, 4);
    world->set_state(4, 2, 6);
    out = run_handler(0x801E1E54, 24, with_service_frames({}, 24));
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x801E598C));
    EXPECT_EQ(out.calls[2].f12, 0.0f);
    EXPECT_EQ(out.calls[2].f14, float_at(0x801E5990));
    // The first two floats of a call travel in f12 and f14; the third goes in a2 as its bit
    // pattern, hence the comparison with bits().
    EXPECT_EQ(out.calls[2].a2, bits(19.0f));
    EXPECT_EQ(out.calls[3].f12, 0.0f);
    EXPECT_EQ(out.calls[3].f14, float_at(0x801E5994));
    EXPECT_EQ(out.calls[3].a2, bits(35.4f));
}

TEST_F(Handlers, CameraMovePassesItsSixteenValuesAndGoesOnWhenTheMoveEnds) {
    const uint32_t move = s285::interpolate_camera_shot_scalar_address;
    for (int done : {0, 1}) {
        // The move's answer alone decides the step: 0 stays at 3 and 1 goes on to 4. The arguments
        // must be the same both times.
        world->set_answer(move, done);
        const HandlerOutcome out = run_handler(0x801E1DA0, 72, with_service_frames({}, 72), 0x44);
        EXPECT_EQ(out.v0, done ? 4 : 3);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{move});
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].f14, float_at(0x801E5978));
        EXPECT_EQ(out.calls[0].a2, bits(-33.0f));
        EXPECT_EQ(out.calls[0].a3, bits(15.0f));
        // Four values go in registers and these twelve on the stack. Slots 4 to 6 and 7 to 9 read
        // the same three module floats, and the last two slots share one, so the repeated
        // addresses are intended.
        const float stack[12] = {float_at(0x801E597C), float_at(0x801E5980), float_at(0x801E5984), float_at(0x801E5988),
                                 float_at(0x801E5968), float_at(0x801E596C), float_at(0x801E5970), float_at(0x801E5968),
                                 float_at(0x801E596C), float_at(0x801E5970), float_at(0x801E5974), float_at(0x801E5974)};
        for (int i = 0; i < 12; ++i) EXPECT_EQ(stack_word(0, i), bits(stack[i])) << i;
    }
}

}  // namespace
}  // namespace section141
