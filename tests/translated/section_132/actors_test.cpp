// Section 132's actors, shots and walks: the five actor tasks chained below
// the actor-parent task on the kernel's task system, the opening shot with
// its placements and the camera offsets the follow routine adds back, the
// placements that wait for their object, the two walks with their footsteps,
// the turn of the level 2 body and the counted post.
#include <gtest/gtest.h>

#include "section132_fixture.h"

namespace section132 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Bodies are addressed by level, counted from 1, while posts name an actor slot counted from 0:
// the level 1 body goes with slot 0 and the level 3 body with slot 2. Most handlers here are run
// one step at a time, with v0 as the state to go on with.
class Actors : public Section132Test {
protected:
    uint32_t kind(uint32_t level) const { return EventCast::kind(level); }
    // 0x10 bytes from +4 take in x, y and z at +4, +8 and +0xC and the 16-bit facing at +0x12.
    GuestRange placement(uint32_t level) const { return {kind(level) + 4, 0x10}; }
    // Adds the stack area that ends exactly where the handler's own frame begins: for a frame of
    // 32 it runs up to sp - 32. The tests whose handler calls get_event_track_address need it; the
    // others pass their ranges bare, so a write below the frame is not expected there. The list is
    // taken by value, so the caller's copy stays as it was.
    std::vector<GuestRange> with_service_frames(std::vector<GuestRange> allowed, uint32_t frame) const {
        allowed.push_back({sp() - frame - testbench::event_handler_call::service_frames,
                           testbench::event_handler_call::service_frames});
        return allowed;
    }
    // index must be the place of c in the call list, because the stack words are looked up by that
    // place and not through c. The third argument is 0 in these posts, and the float is the first
    // word on the stack.
    void expect_post(const testbench::ServiceCall& c, size_t index, uint32_t service, uint32_t slot, uint32_t motion,
                     uint32_t p2, float f) {
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, motion, 0, p2}));
        EXPECT_EQ(stack_word(index, 0), bits(f));
    }
    // The expected position is read from the body at the time of the check, so this has to run
    // before the body is changed again. It thereby shows that the sound was placed at the position
    // the handler left. loudness is the address of a float in the data, not its value.
    void expect_footstep(const testbench::ServiceCall& c, size_t index, uint32_t level, uint32_t loudness) {
        EXPECT_EQ(c.address, s285::play_positional_sound_address);
        EXPECT_EQ(c.f12, mem.f32(kind(level) + 4));
        EXPECT_EQ(c.f14, mem.f32(kind(level) + 8));
        EXPECT_EQ(c.a2, mem.u32(kind(level) + 0xC));
        EXPECT_EQ(c.a3, 1661u);
        EXPECT_EQ(stack_word(index, 0), bits(float_at(loudness)));
        EXPECT_EQ(stack_word(index, 1), bits(1.0f));
    }
};

// One step does the whole setup once track 4 is at 15: the camera, one post, five placements, the
// offsets from the level 1 body to the camera, and the follow routine. The offsets need the level
// 1 placement first, as they are taken from its new position.
TEST_F(Actors, OpeningShotWaitsForTrackFourThenSetsTheCameraPlacesFiveBodiesAndFollows) {
    world->set_state(4, 0, 14);
    // No data range is allowed while waiting, so the step may not touch a body or the offsets
    // before track 4 is ready.
    HandlerOutcome out = run_handler(0x801E20F4, 32, with_service_frames({}, 32), 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});

    const uint32_t camera = EventCast::camera();
    // The camera setters are only recorded, so the camera record keeps these planted numbers. The
    // offsets are therefore expected from them and not from the values passed to the setters.
    const float eye[3] = {10.0f, 20.0f, 30.0f}, target[3] = {-40.0f, 50.0f, 60.0f};
    for (int i = 0; i < 3; ++i) {
        mem.write_f32(camera + 0x30 + 4 * i, eye[i]);
        mem.write_f32(camera + 0x3C + 4 * i, target[i]);
    }
    world->set_state(4, 0, 15);
    std::vector<GuestRange> allowed = {{eye_offsets, 12}, {target_offsets, 12}};
    for (uint32_t level = 1; level <= 5; ++level) allowed.push_back(placement(level));
    out = run_handler(0x801E20F4, 32, with_service_frames(allowed, 32), 0x1C);
    EXPECT_EQ(out.v0, 11);
    // The eye and target setters appear twice: the first pair sets the shot from the data, the
    // second comes from the follow routine after the post.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address,
                                     s60::post_actor_motion_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x801E7688));
    EXPECT_EQ(out.calls[2].f12, float_at(0x801E768C));
    EXPECT_EQ(out.calls[2].f14, float_at(0x801E7690));
    EXPECT_EQ(out.calls[2].a2, bits(100.0f));
    EXPECT_EQ(out.calls[3].f12, float_at(0x801E7694));
    EXPECT_EQ(out.calls[3].f14, float_at(0x801E7698));
    EXPECT_EQ(out.calls[3].a2, bits(100.6f));
    expect_post(out.calls[4], 4, s60::post_actor_motion_address, 1, 0x01B8001B, 0x1100, 2.0f);

    struct Place {
        uint32_t level;
        float x, z;
        uint16_t facing;
    };
    const Place places[] = {{1, float_at(0x801E769C), 97.0f, 0},
                            {2, float_at(0x801E76A0), 105.5f, 0},
                            {3, float_at(0x801E76A4), float_at(0x801E76A8), 5807},
                            {4, float_at(0x801E76AC), float_at(0x801E76B0), 6353},
                            {5, float_at(0x801E76B4), float_at(0x801E76B8), 4826}};
    for (const Place& p : places) {
        EXPECT_EQ(mem.f32(kind(p.level) + 4), p.x) << p.level;
        EXPECT_EQ(mem.f32(kind(p.level) + 8), 0.0f) << p.level;
        EXPECT_EQ(mem.f32(kind(p.level) + 0xC), p.z) << p.level;
        EXPECT_EQ(mem.u16(kind(p.level) + 0x12), p.facing) << p.level;
    }
    // Offsets are camera minus level 1 position: for z the eye gives 30 - 97 = -67 and the target
    // 60 - 97 = -37, while y keeps 20 and 50 because the body stands at 0.
    const float position[3] = {places[0].x, 0.0f, 97.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.f32(eye_offsets + 4 * i), eye[i] - position[i]) << i;
        EXPECT_EQ(mem.f32(target_offsets + 4 * i), target[i] - position[i]) << i;
    }
    // The follow routine puts the camera back where the offsets were taken.
    EXPECT_EQ(out.calls[5].f12, position[0] + (eye[0] - position[0]));
    // y can be compared directly, as adding and subtracting 0 loses nothing. x and z repeat the
    // subtraction and addition, since a float round trip need not return the exact number.
    EXPECT_EQ(out.calls[5].f14, eye[1]);
    EXPECT_EQ(out.calls[5].a2, bits(position[2] + (eye[2] - position[2])));
    EXPECT_EQ(out.calls[6].f12, position[0] + (target[0] - position[0]));
    EXPECT_EQ(out.calls[6].f14, target[1]);
    EXPECT_EQ(out.calls[6].a2, bits(position[2] + (target[2] - position[2])));
}

// The routine adds the stored offsets to the level 1 position, once for the eye and once for the
// target. With the body at (100, 200, 300), eye offsets (1, 2, 3) give (101, 202, 303) and target
// offsets (-1, -2, -3) give (99, 198, 297).
TEST_F(Actors, FollowReadsTheLevelOnePositionAnewForEachCall) {
    for (int i = 0; i < 3; ++i) {
        mem.write_f32(eye_offsets + 4 * i, 1.0f + static_cast<float>(i));
        mem.write_f32(target_offsets + 4 * i, -1.0f - static_cast<float>(i));
    }
    mem.write_f32(kind(1) + 4, 100.0f);
    mem.write_f32(kind(1) + 8, 200.0f);
    mem.write_f32(kind(1) + 0xC, 300.0f);
    // This test reads the world's own log instead of a handler outcome, so the log has to be empty
    // before the call.
    world->clear_log();
    call(0x801E2044);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
    const auto& calls = world->calls();
    EXPECT_EQ(calls[0].f12, 101.0f);
    EXPECT_EQ(calls[0].f14, 202.0f);
    EXPECT_EQ(calls[0].a2, bits(303.0f));
    EXPECT_EQ(calls[1].f12, 99.0f);
    EXPECT_EQ(calls[1].f14, 198.0f);
    EXPECT_EQ(calls[1].a2, bits(297.0f));
}

// With the body missing, the handler returns its own state, 2 or 1, and tries again on a later
// step. The same handlers return 3 and 2 in the next two tests, where the body exists.
TEST_F(Actors, PlacementsWaitWithoutSideEffectsUntilTheirObjectExists) {
    struct Case {
        uint32_t handler, level;
        int32_t own;
    };
    for (const Case c : {Case{0x801E3CF8, 1, 2}, Case{0x801E5544, 3, 1}}) {
        // The chain is rebuilt for each case, because the case before has taken one object out of
        // it.
        cast.build_chain(5);
        cast.remove_object(c.level);
        const HandlerOutcome out = run_handler(c.handler, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.handler;
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.handler;
    }
}

TEST_F(Actors, PlacingActorOnePostsItsWalkStartsCounterFourZeroAndClearsTheStepWord) {
    // A value other than 0 makes the clearing visible. The walk at 0x801E3DD0 takes its phase from
    // this same word, so a leftover 3, for example, would keep it in state 3 without moving or
    // posting.
    mem.write_u32(step_word, 7);
    const HandlerOutcome out = run_handler(0x801E3CF8, 32, {placement(1), {step_word, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(kind(1) + 4), float_at(0x801E76E0));
    EXPECT_EQ(mem.f32(kind(1) + 8), 0.0f);
    EXPECT_EQ(mem.f32(kind(1) + 0xC), 50.0f);
    EXPECT_EQ(mem.u16(kind(1) + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::post_actor_motion_address, s60::start_event_frame_counter_address}));
    expect_post(out.calls[0], 0, s60::post_actor_motion_address, 0, 0x01B8001B, 0x1100, 1.0f);
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[1].a1, 0u);
    EXPECT_EQ(mem.u32(step_word), 0u);
}

TEST_F(Actors, PlacingActorTwelveFacesItAQuarterTurnAndPostsItsMotion) {
    // Unlike the placement of actor one, this one starts no frame counter, and the step word is
    // not among its allowed writes.
    const HandlerOutcome out = run_handler(0x801E5544, 32, {placement(3)}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.f32(kind(3) + 4), float_at(0x801E7744));
    EXPECT_EQ(mem.f32(kind(3) + 0xC), float_at(0x801E7748));
    EXPECT_EQ(mem.u16(kind(3) + 0x12), 4096u);
    ASSERT_EQ(out.calls.size(), 1u);
    expect_post(out.calls[0], 0, s60::post_actor_motion_address, 2, 0x0320001A, 0x100, 10.0f);
}

// The walk stays in state 3 and keeps its progress in the step word: phase 0 moves the body for 70
// frames, phase 1 waits until the actor is free, and phase 2 goes on to state 4.
TEST_F(Actors, WalkOfActorOneByItsPhase) {
    const uint32_t motion_is = s60::event_actor01_motion_is_address;
    // Phase 0, 35 of 70 frames, off the footstep frames: the body moves.
    mem.write_u32(step_word, 0);
    // Half of the 70 frames gives a fraction of 0.5, so x and z have covered half their change. z
    // starts from 50, where the placement put the body.
    set_frames(35, false);
    world->set_answer(motion_is, 0);
    HandlerOutcome out = run_handler(0x801E3DD0, 32, {{kind(1) + 4, 4}, {kind(1) + 0xC, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    const float r = 35.0f / 70.0f;
    EXPECT_EQ(mem.f32(kind(1) + 4), float_at(0x801E76E8) + float_at(0x801E76E4) * r);
    EXPECT_EQ(mem.f32(kind(1) + 0xC), float_at(0x801E76EC) * r + 50.0f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                s60::event_frames_since_address, motion_is, motion_is}));
    EXPECT_EQ(out.calls[0].a2, 70u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[3].a0, out.calls[3].a1}),
              (std::vector<uint32_t>{0x01B8001B, 12, 0x01B8001B, 30}));

    // On a footstep frame the sound follows the move, at the moved body.
    world->set_answer(motion_is, 1);
    // The first query, for index 12, already answers 1, so index 30 is not asked and a single
    // motion query stands before the sound.
    out = run_handler(0x801E3DD0, 32, {{kind(1) + 4, 4}, {kind(1) + 0xC, 4}}, 0x1C);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                s60::event_frames_since_address, motion_is,
                                                                s285::play_positional_sound_address}));
    expect_footstep(out.calls[3], 3, 1, 0x801E76F0);

    // The 70th frame: no move, counter stopped, phase 1, the timed motion.
    const uint32_t x_before = mem.u32(kind(1) + 4);
    // The end is tested before the move, and only the step word may be written here. The body
    // keeps the position of its last moving step and is not set to the full fraction of 1.
    set_frames(70, true);
    out = run_handler(0x801E3DD0, 32, {{step_word, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u32(step_word), 1u);
    EXPECT_EQ(mem.u32(kind(1) + 4), x_before);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                s60::stop_event_frame_counter_address,
                                                                s60::post_actor_timed_motion_address}));
    expect_post(out.calls[2], 2, s60::post_actor_timed_motion_address, 0, 0x0348007A, 0, 5.0f);

    // Phase 1 while actor 1 is busy: nothing.
    world->set_answer(s60::event_actor01_busy_address, 1);
    // The empty range list matters: a busy actor must leave the phase at 1, or the footstep and
    // the post below would be skipped.
    out = run_handler(0x801E3DD0, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    // Phase 1, actor free: a footstep, the motion, phase 2.
    world->set_answer(s60::event_actor01_busy_address, 0);
    out = run_handler(0x801E3DD0, 32, {{step_word, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u32(step_word), 2u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor01_busy_address,
                                                                s285::play_positional_sound_address,
                                                                s60::post_actor_motion_address}));
    expect_footstep(out.calls[1], 1, 1, 0x801E76F4);
    expect_post(out.calls[2], 2, s60::post_actor_motion_address, 0, 0x0348007A, 0x100, 10.0f);

    struct Case {
        uint32_t phase;
        int32_t v0;
    };
    // Phases outside 0 to 2 do nothing and stay in state 3. 0xFFFFFFFF is -1 when read as signed,
    // which would show a comparison such as "below 2" standing in for the exact ones.
    for (const Case c : {Case{2, 4}, Case{3, 3}, Case{0xFFFFFFFF, 3}}) {
        mem.write_u32(step_word, c.phase);
        out = run_handler(0x801E3DD0, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, c.v0) << c.phase;
        EXPECT_TRUE(out.calls.empty()) << c.phase;
    }
}

// This walk has no phase word: it moves the level 2 body while counter (4, 1) is short of 75
// frames and leaves for state 24 when it gets there. The turn at 0x801E5018 is what starts that
// counter.
TEST_F(Actors, WalkOfActorTwoMovesEveryCallAndStopsAtSeventyFiveFrames) {
    const uint32_t motion_is = s60::event_actor02_motion_is_address;
    world->set_answer(motion_is, 1);
    // 15 of 75 frames is a fraction of 0.2, which moves z by 0.2 * 34 = 6.8 from its start.
    set_frames(15, false);
    HandlerOutcome out = run_handler(0x801E527C, 32, {{kind(2) + 4, 4}, {kind(2) + 0xC, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 23);
    const float r = 15.0f / 75.0f;
    EXPECT_EQ(mem.f32(kind(2) + 4), float_at(0x801E7734) + float_at(0x801E7730) * r);
    EXPECT_EQ(mem.f32(kind(2) + 0xC), float_at(0x801E7738) + r * 34.0f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                s60::event_frames_since_address, motion_is,
                                                                s285::play_positional_sound_address}));
    EXPECT_EQ(out.calls[0].a0, 4u);
    EXPECT_EQ(out.calls[0].a1, 1u);
    EXPECT_EQ(out.calls[0].a2, 75u);
    EXPECT_EQ(out.calls[2].a1, 24u);
    expect_footstep(out.calls[3], 3, 2, 0x801E773C);

    world->set_answer(motion_is, 0);
    out = run_handler(0x801E527C, 32, {{kind(2) + 4, 4}, {kind(2) + 0xC, 4}}, 0x1C);
    ASSERT_EQ(out.calls.size(), 4u);
    EXPECT_EQ(out.calls[3].a1, 60u) << "the second footstep frame is tested when the first fails";

    set_frames(75, true);
    // No range is allowed on the last step, so the body is not moved again once the counter is
    // reached.
    out = run_handler(0x801E527C, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 24);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                s60::stop_event_frame_counter_address}));
}

// The facing falls by 32 degrees over 20 frames, and the expected numbers fit 8192 units for 360
// degrees with the fraction dropped. Frame 0 is 62 degrees, 1410.8 units, stored as 1410; frame 10
// is 46 degrees, stored as 1046; frame 19 is 31.6 degrees, stored as 719.
TEST_F(Actors, TurnOfActorTwoFromSixtyTwoToThirtyDegreesOverTwentyFrames) {
    struct Case {
        uint32_t n;
        uint32_t facing;  // 0xFFFF: left alone
    };
    world->set_state(0, 0, 10);
    for (const Case c : {Case{0, 1410}, Case{10, 1046}, Case{19, 719}, Case{20, 0xFFFF}, Case{500, 0xFFFF}}) {
        // The marker tells a step that leaves the facing alone from one that writes it: from frame
        // 20 on it must still be there.
        mem.write_u16(kind(2) + 0x12, 0xFFFF);
        set_frames(c.n, false);
        const HandlerOutcome out = run_handler(0x801E5018, 24, with_service_frames({{kind(2) + 0x12, 2}}, 24));
        EXPECT_EQ(out.v0, 20) << c.n;
        EXPECT_EQ(mem.u16(kind(2) + 0x12), c.facing) << c.n;
        EXPECT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::get_event_track_address, s60::event_frames_since_address}));
    }
    // Leaving depends on track 0 and not on the turn being finished: even at frame 500 the handler
    // stayed in 20. With track 0 at 11 it stops its counter and starts (4, 1) for the walk that
    // follows in state 23.
    world->set_state(0, 0, 11);
    const HandlerOutcome out = run_handler(0x801E5018, 24, with_service_frames({}, 24));
    EXPECT_EQ(out.v0, 21);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address,
                                                                s60::stop_event_frame_counter_address,
                                                                s60::start_event_frame_counter_address}));
    EXPECT_EQ(out.calls[2].a0, 4u);
    EXPECT_EQ(out.calls[2].a1, 1u);
}

// Calls 1 to 11 store 1 to 11 in the step word and return 8. Call 12 finds 11 there, posts and
// returns 9.
TEST_F(Actors, DelayedPostGoesOutOnTheTwelfthCallCountingFromZero) {
    mem.write_u32(step_word, 0);
    for (int call = 1; call <= 11; ++call) {
        const HandlerOutcome out = run_handler(0x801E4048, 32, {{step_word, 4}}, 0x1C);
        EXPECT_EQ(out.v0, 8) << call;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, 0u);
        EXPECT_EQ(mem.u32(step_word), static_cast<uint32_t>(call));
    }
    // The posting call may not write the step word, so the count is not carried past 11. The clock
    // is still asked first, as on the calls before.
    const HandlerOutcome out = run_handler(0x801E4048, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}));
    expect_post(out.calls[1], 1, s60::post_actor_timed_motion_address, 0, 0x01B8003C, 0, 5.0f);
}

// The step word is shared: the walk of actor one uses it as a phase and the delayed post as a
// count from zero. The wait must leave its 9 alone, and the post must hand it on as 0.
TEST_F(Actors, PostOnTrackZeroWaitsForStateFifteenThenPostsAndClearsTheStepWord) {
    mem.write_u32(step_word, 9);
    world->set_state(0, 0, 14);
    HandlerOutcome out = run_handler(0x801E4780, 32, with_service_frames({}, 32), 0x1C);
    EXPECT_EQ(out.v0, 21);
    EXPECT_EQ(mem.u32(step_word), 9u);
    world->set_state(0, 0, 15);
    out = run_handler(0x801E4780, 32, with_service_frames({{step_word, 4}}, 32), 0x1C);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(mem.u32(step_word), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::post_actor_timed_motion_address}));
    expect_post(out.calls[1], 1, s60::post_actor_timed_motion_address, 0, 0x01680040, 0, 20.0f);
}

// This test needs the task system running, so it uses the other harness and not the single-step
// one of Actors.
class ActorTasks : public Section132Actions {};

// Checks the shape of the task chain after the handler has run, and that the two option calls,
// each with 0, come before the actors are released.
TEST_F(ActorTasks, FiveActorTasksChainedBelowTheActorParentAndTheActorsReleased) {
    namespace g = velquora::globals;
    const uint32_t root = start_task_system();
    // These three are only recorded, which keeps the check on their order and arguments and on the
    // tasks themselves.
    for (uint32_t a : {s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                       s60::release_event_actors_address})
        record_once(a);
    // Creating tasks writes in many places, so the allowed ranges are very wide. The evidence is
    // therefore the chain followed below and not the list of writes.
    const HandlerOutcome out = run_framed(0x801E3C30, 32, 0x1C, {{0x80000000, 0x7FFFFF}, {0x80200000, 0x80000}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ(out.calls[0].a0, 0u);
    EXPECT_EQ(out.calls[1].a0, 0u);
    // The global must still name the task that start_task_system returned, as the five tasks are
    // looked for below that one.
    EXPECT_EQ(mem.u32(g::actor_layer_task), root);
    // Each turn follows the word at +8 to the child, so five turns end on the level 5 task.
    uint32_t task = root;
    for (int level = 1; level <= 5; ++level) {
        task = mem.u32(task + 8);
        // A zero link has to abort here, or the next turn would read its child from address 8.
        ASSERT_NE(task, 0u) << "level " << level;
    }
    EXPECT_EQ(mem.u32(task + 8), 0u) << "level 5 has no child";
}

}  // namespace
}  // namespace section132
