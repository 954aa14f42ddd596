// Section 66's hand-written cast handlers through get_function, each by a
// table of cases: actor 4's placement at 2 s and its lowering on timer (4, 0),
// actor 10's entrance, exit, walk-off and far jump, actor 11's wait on track
// 4's second machine, its turn and its sounding pair, actor 5's placement
// step and its timer gate on (4, 3).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cast_fixture.h"

namespace section66::cast {
namespace {

namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;
using testbench::event_handler_call::service_frames;

// Service addresses as they stand in a handler's call log. The tests compare the whole log in
// order, so an extra call or a swapped pair fails just as a missing call does.
constexpr uint32_t clock = s60::event_clock_reached_us_address, sound = velquora::section_285::play_event_sound_address;
constexpr uint32_t timer_elapsed = s60::event_timer_elapsed_us_address;

// One expected posting: the service's address, its four register arguments a0 to a3 in field order
// from slot to p2, and the speed, which travels as float bits in the first stack word rather than
// in a register.
struct Motion {
    uint32_t address, slot, motion, p1, p2;
    float speed;
};

class CastMoves : public CastHandlers {
protected:
    // The timer services run on the runtime's records, below the handler's frame.
    std::vector<GuestRange> timer_records(uint32_t frame) const {
        // The last range is the block of service_frames bytes directly under the handler's own
        // frame, so `frame` has to be the same size that is passed to run; with another value the
        // permitted window would lie in the wrong place.
        return {{testbench::event_world::timer_slots, 0x200}, {testbench::event_world::timer_count, 4},
                {sp() - frame - service_frames, service_frames}};
    }
    // The index picks both the logged call and its stack word, so the two stay in step. The ASSERT
    // leaves only this helper when the log is too short: the calling test goes on, and the
    // handler's address in hex tells which case failed.
    void expect_motion(const HandlerOutcome& out, size_t index, const Motion& m, uint32_t handler) {
        ASSERT_LT(index, out.calls.size()) << std::hex << handler;
        const ServiceCall& c = out.calls[index];
        EXPECT_EQ(c.address, m.address) << std::hex << handler;
        EXPECT_EQ(c.a0, m.slot) << std::hex << handler;
        EXPECT_EQ(c.a1, m.motion) << std::hex << handler;
        EXPECT_EQ(c.a2, m.p1) << std::hex << handler;
        EXPECT_EQ(c.a3, m.p2) << std::hex << handler;
        EXPECT_EQ(stack_word(index, 0), bits(m.speed)) << std::hex << handler;
    }
    Pose pose(uint32_t k) const { return placements()[k - 1]; }
    void set_pose(uint32_t k, float x, float y, float z, uint16_t yaw) {
        mem.write_f32(EventCast::kind(k) + 4, x);
        mem.write_f32(EventCast::kind(k) + 8, y);
        mem.write_f32(EventCast::kind(k) + 0xC, z);
        mem.write_u16(EventCast::kind(k) + 0x12, yaw);
    }
    // Twelve bytes for x, y and z from +4 and two for the yaw at +0x12. The two bytes between
    // them, +0x10 and +0x11, are left out, so a handler that stores a full word over the yaw's
    // neighbourhood does not pass unnoticed.
    static std::vector<GuestRange> fields(uint32_t k) { return {{EventCast::kind(k) + 4, 12}, {EventCast::kind(k) + 0x12, 2}}; }
};

// ---- actor 4 ------------------------------------------------------------------------------------

TEST_F(CastMoves, ActorFourIsPlacedAtTwoSecondsAndTheLoweringPhaseCleared) {
    constexpr uint32_t phase = 0x801F3DDC;
    // The phase starts at 1 because its clearing is what the test looks for; from 0 a missing
    // store could not be seen.
    mem.write_u32(phase, 1);
    // One microsecond short of the limit. This run gets no writable ranges, so the early path must
    // leave placement and phase alone and ask nothing but the clock.
    world->set_clock_us(1'999'999);
    HandlerOutcome out = run(0x801E5348, motion_frame);
    EXPECT_EQ(out.v0, 16);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
    EXPECT_EQ(mem.u32(phase), 1u);
    world->set_clock_us(2'000'000);
    std::vector<GuestRange> allowed = fields(1);
    allowed.push_back({phase, 4});
    out = run(0x801E5348, motion_frame, allowed);
    EXPECT_EQ(out.v0, 17);
    ASSERT_EQ(out.calls.size(), 2u);
    expect_motion(out, 1, {post, 0, 0x0348000F, 0, 4096, 3.0f}, 0x801E5348);
    // A snapshot holds all placements as they were when the handler posted, so this proves the
    // placement is stored before the post. The height is compared with the handler's own constant
    // in memory, not with a number repeated here.
    EXPECT_EQ(snapshots()[0][0], (Pose{true, 0.0f, mem.f32(0x801F5878), -45.0f, 0}));
    EXPECT_EQ(mem.u32(phase), 0u);
}

// Phase 0 waits for actor 4 and starts timer (4, 0) with its height saved;
// phase 1 lowers it by y = e / D * K + y0 in double until the call that
// finds 3.0 s, which stops the timer, stores nothing and gives 18.
TEST_F(CastMoves, TheLoweringFollowsTheTimerInDoublePrecisionAndStopsItAtThreeSeconds) {
    constexpr uint32_t lowering = 0x801E5420, phase = 0x801F3DDC, start_y = 0x801F5A60, divisor = 0x801F5880;
    // The float nearest to -2/3, written out exactly as a double. Over the full three seconds the
    // actor would sink by about 0.667; after 1,000,000 us the height is 1/3 * -0.6667 + 2.5, about
    // 2.2778.
    constexpr double k = -0.666666686534881591796875;
    const uint32_t y = EventCast::kind(1) + 8;
    mem.write_f64(divisor, 3'000'000.0);
    mem.write_u32(phase, 0);
    mem.write_f32(y, 2.5f);
    // The timer is started at 10 s, not at 0, so that the clock and the time elapsed on the timer
    // differ; a handler that used the clock itself would compute a wrong height.
    world->set_clock_us(10'000'000);

    // The same ranges serve every run below, including those that should change nothing. The
    // memory check therefore cannot catch a stray store to the phase or the height, and the tests
    // on those words have to be explicit.
    std::vector<GuestRange> allowed = timer_records(24);
    allowed.push_back({phase, 4});
    allowed.push_back({start_y, 4});
    allowed.push_back({y, 4});
    world->set_answer(actor4.is_ready, 0);
    HandlerOutcome out = run(lowering, 24, allowed);
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{actor4.is_ready});
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "no timer while actor 4 is not ready";
    EXPECT_EQ(mem.u32(phase), 0u);

    // Once the actor is ready, a single call saves the height, starts the timer and sets the phase
    // to 1. It does not lower anything yet: the next call is the first to read the timer.
    world->set_answer(actor4.is_ready, 1);
    out = run(lowering, 24, allowed);
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{actor4.is_ready, start_timer}));
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[1].a1, 0u);
    EXPECT_EQ(mem.f32(start_y), 2.5f);
    EXPECT_EQ(mem.u32(phase), 1u);

    mem.write_f32(y, 40.0f);  // the lowering starts from the saved height, not from where the actor is
    bool single_differs = false;
    // The elapsed times run from 0, where the height must be exactly the saved 2.5, to 2,999,992,
    // which is 8 us before the limit and must still lower the actor and give 17.
    for (const uint64_t e : {0ull, 8ull, 1'000'000ull, 2'345'672ull, 2'999'992ull}) {
        world->set_clock_us(10'000'000 + e);
        out = run(lowering, 24, allowed);
        EXPECT_EQ(out.v0, 17) << e;
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{timer_reached, timer_elapsed})) << e;
        EXPECT_EQ(out.calls[0].a2, bits(3.0f)) << "the seconds as float bits in a2";
        // Division, multiplication and addition all happen in double and only the finished sum is
        // narrowed to float. The equality is exact, so another order of operations or an early
        // narrowing may fail in the last bit.
        const float expected = static_cast<float>(static_cast<double>(e) / 3'000'000.0 * k + 2.5);
        EXPECT_EQ(mem.f32(y), expected) << e;
        // The same formula in float arithmetic, kept only to learn whether the chosen times can
        // tell the two precisions apart.
        const float in_single = static_cast<float>(e) / 3'000'000.0f * static_cast<float>(k) + 2.5f;
        single_differs |= in_single != expected;
    }
    EXPECT_TRUE(single_differs) << "a case where single precision would round differently";

    // A height the formula cannot give, so that any store made by the ending call would show. At
    // 13 s the timer stands at exactly 3.0 s, and the limit itself already counts as reached: no
    // elapsed time is asked for, the timer is stopped.
    mem.write_f32(y, 7.0f);
    world->set_clock_us(13'000'000);
    out = run(lowering, 24, allowed);
    EXPECT_EQ(out.v0, 18);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{timer_reached, stop_timer}));
    EXPECT_EQ(mem.f32(y), 7.0f) << "the ending call stores no height";
    EXPECT_EQ(world->timer_slot(4, 0), 0u);
    EXPECT_EQ(mem.u32(phase), 1u) << "the phase stays 1";

    // The handler never sets phase 2 in this test, so it is written by hand: outside phases 0 and
    // 1 it calls no service and keeps giving 17.
    mem.write_u32(phase, 2);
    out = run(lowering, 24, allowed);
    EXPECT_EQ(out.v0, 17);
    EXPECT_TRUE(out.calls.empty());
}

// ---- actor 10 -----------------------------------------------------------------------------------

TEST_F(CastMoves, TheEntranceWaitsForItsObjectThenRunsItsThreePhases) {
    constexpr uint32_t entrance = 0x801E5670, phase = 0x801F3E38;
    // Built by a lambda called on the spot so that the list can be const. Actor 10 is the second
    // in the chain, hence fields(2), and the same list covers every phase of the entrance.
    const std::vector<GuestRange> allowed = [&] {
        std::vector<GuestRange> a = fields(2);
        a.push_back({phase, 4});
        return a;
    }();
    // The missing object is tried first, in phase 0. The chain is then built anew, and the
    // following run starts from the phase left untouched, so it also shows that the wait costs
    // nothing but time.
    cast.remove_object(2);
    mem.write_u32(phase, 0);
    HandlerOutcome out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(phase), 0u) << "P unchanged without the object";
    cast.build_chain(6);

    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 1u);
    expect_motion(out, 0, {post, 1, 0x0348008F, 0, 4097, 1.0f}, entrance);
    // Index 0 is the first snapshot of the latest run and index 1 is actor 10. Each run starts its
    // snapshots afresh, which is why the later placement in this test is found under index 0 as
    // well.
    EXPECT_EQ(snapshots()[0][1], (Pose{true, mem.f32(0x801F5888), 0.0f, mem.f32(0x801F588C), 3413}));
    EXPECT_EQ(mem.u32(phase), 1u);

    // Phase 1 hands the limit to the clock service in a1 and acts on the answer. At 5,199,998 us
    // it only asks; at 5,199,999 it posts the same motion again with 4096 in place of 4097 and
    // moves to phase 2.
    world->set_clock_us(5'199'998);
    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
    EXPECT_EQ(out.calls[0].a1, 5'199'999u);
    world->set_clock_us(5'199'999);
    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 2u);
    expect_motion(out, 1, {post, 1, 0x0348008F, 0, 4096, 1.0f}, entrance);
    EXPECT_EQ(mem.u32(phase), 2u);

    // Phase 2 no longer looks at the clock and waits for the actor instead. While the answer is 0
    // there is no placement and no post, only the question.
    world->set_answer(actor10.is_ready, 0);
    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{actor10.is_ready});
    world->set_answer(actor10.is_ready, 1);
    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{actor10.is_ready, s60::event_actor10_set_option2_address, post}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    expect_motion(out, 2, {post, 1, 0x03480000, 0, 4097, 1.0f}, entrance);
    EXPECT_EQ(snapshots()[0][1], (Pose{true, mem.f32(0x801F5890), 0.0f, mem.f32(0x801F5894), 0}));
    // The last step does not advance the phase; the result 2 alone says that the entrance is over.
    EXPECT_EQ(mem.u32(phase), 2u);

    // Phase 3 is set by hand, as the entrance stops at 2. An unknown phase must give the waiting
    // result 1, not the finished one, and leave the services alone.
    mem.write_u32(phase, 3);
    out = run(entrance, motion_frame, allowed);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(CastMoves, TheExitPostsItsTimedMotionThenSoundsAndWalksOnceItHasEnded) {
    constexpr uint32_t exit = 0x801E6110, phase = 0x801F3E38;
    mem.write_u32(phase, 0);
    // Only the phase word may change in this test's runs, so the exit is also shown to leave the
    // placement of every actor as it is.
    HandlerOutcome out = run(exit, motion_frame, {{phase, 4}});
    EXPECT_EQ(out.v0, 32) << "32 on the posting call";
    ASSERT_EQ(out.calls.size(), 1u);
    expect_motion(out, 0, {timed_post, 1, 0x01680003, 0, 0, 15.0f}, exit);
    EXPECT_EQ(mem.u32(phase), 1u);
    world->set_answer(actor10.busy, 1);
    // Waiting is repeated to show that it has no side effect: neither the timed motion nor the
    // sound comes again while the actor is busy.
    for (int frame = 0; frame < 3; ++frame) {
        out = run(exit, motion_frame, {{phase, 4}});
        EXPECT_EQ(out.v0, 32);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{actor10.busy});
    }
    world->set_answer(actor10.busy, 0);
    // The first call that finds the actor idle does three things in a fixed order: it asks,
    // sounds, then posts the untimed form of the same motion. The phase stays 1 and the result 33
    // reports the end.
    out = run(exit, motion_frame, {{phase, 4}});
    EXPECT_EQ(out.v0, 33);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{actor10.busy, sound, post}));
    EXPECT_EQ(out.calls[1].a0, 1635u);
    expect_motion(out, 2, {post, 1, 0x01680003, 0, 256, 1.0f}, exit);
    EXPECT_EQ(mem.u32(phase), 1u);
    mem.write_u32(phase, 2);
    out = run(exit, motion_frame, {{phase, 4}});
    EXPECT_EQ(out.v0, 32);
    EXPECT_TRUE(out.calls.empty());
}

// The threshold 12.3 is no float: a z of 12.3f (12.300000190...) is above it
// only as it is widened to double.
TEST_F(CastMoves, TheWalkOffSoundsOnFootstepFramesAndEndsPastTheThresholdWithoutASound) {
    constexpr uint32_t walk_off = 0x801E61CC, threshold = 0x801F5898;
    mem.write_f64(threshold, 12.3);
    const struct {
        float z;
        uint32_t motion, count;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {12.3f, 0x01680003, 20, 34, {}},
        {100.0f, 0x01680003, 40, 34, {}},
        {std::nextafter(12.3f, 0.0f), 0x01680003, 20, 33, {actor10.motion_is, sound}},
        {0.0f, 0x01680003, 40, 33, {actor10.motion_is, actor10.motion_is, sound}},
        {-5.0f, 0x01680003, 30, 33, {actor10.motion_is, actor10.motion_is}},
        {-5.0f, 0x01680004, 20, 33, {actor10.motion_is, actor10.motion_is}},
    };
    for (const auto& c : cases) {
        mem.write_f32(EventCast::kind(2) + 0xC, c.z);
        // The motion word and the 16-bit count behind it are what the motion question is answered
        // from, so the calls of each row follow from the record and not from a prepared answer.
        mem.write_u32(actor10.motion_record, c.motion);
        mem.write_u16(actor10.motion_record + 4, static_cast<uint16_t>(c.count));
        // Run without writable ranges: the walk-off decides and sounds but stores nothing.
        const HandlerOutcome out = run(walk_off, 24);
        EXPECT_EQ(out.v0, c.result) << c.z << " " << c.count;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << c.z << " " << c.count;
        for (const ServiceCall& call : out.calls) {
            if (call.address == actor10.motion_is) {
                EXPECT_EQ(call.a0, 0x01680003u);
            }
            if (call.address == sound) {
                EXPECT_EQ(call.a0, 1635u);
            }
        }
        // Two or more calls mean the threshold was not passed. The first then asks for frame 20;
        // the second is either the sound, after a yes, or the question for frame 40, after a no.
        if (c.calls.size() >= 2) {
            EXPECT_EQ(out.calls[0].a1, 20u);
            if (out.calls[1].address == actor10.motion_is) {
                EXPECT_EQ(out.calls[1].a1, 40u);
            }
        }
    }
}

TEST_F(CastMoves, TheFarJumpMovesActorTenOutOfViewOnlyAboveTwentyAndCallsNothing) {
    const uint32_t x = EventCast::kind(2) + 4;
    const struct {
        float z;
        int32_t result;
        float x_after;
    } cases[] = {{20.0f, 35, 1.5f}, {std::nextafter(20.0f, 30.0f), 36, 5120.0f}, {-30.0f, 35, 1.5f}, {64.0f, 36, 5120.0f}};
    for (const auto& c : cases) {
        // x is reset for every row, otherwise the 5120 of an earlier row would hide a move that
        // should not have happened. z lies 8 bytes after x, and x is the one word that the handler
        // may write.
        mem.write_f32(x, 1.5f);
        mem.write_f32(x + 8, c.z);
        const HandlerOutcome out = run(0x801E62B8, 0, {{x, 4}});
        EXPECT_EQ(out.v0, c.result) << c.z;
        EXPECT_EQ(mem.f32(x), c.x_after) << c.z;
        EXPECT_TRUE(out.calls.empty());
    }
    cast.remove_object(2);
    EXPECT_EQ(run(0x801E62B8, 0).v0, 35) << "without actor 10 there is no z to pass";
}

// The handlers that do not test the chain, with their actor's object gone:
// every access through the chain is skipped, the calls and results stay.
TEST_F(CastMoves, WithoutTheActorsObjectTheUntestedHandlersSkipTheirStoresAndKeepTheirResults) {
    mem.write_f64(0x801F5880, 3'000'000.0);
    mem.write_f64(0x801F5898, 12.0);
    // One time suits all the cases: at 21 s the clock is past the 2 s and 1.7 s limits, while
    // timer (4, 0), started at 20 s, stands at 1 s and keeps the lowering short of its end at 3 s.
    world->set_clock_us(20'000'000);
    call(s60::start_event_timer_address, {4, 0});
    world->set_clock_us(21'000'000);
    world->set_answer(actor10.busy, 0);
    // k is the place in the chain of the object to remove, and a phase_word of 0 marks a handler
    // that needs no phase. The walk-off gives 33 and asks both motion questions, so without a z it
    // counts as not past its threshold.
    const struct {
        uint32_t address, frame, k, phase_word, phase;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E5348, motion_frame, 1, 0x801F3DDC, 1, 17, {clock, post}},
        {0x801E5420, 24, 1, 0x801F3DDC, 1, 17, {timer_reached, timer_elapsed}},
        {0x801E6110, motion_frame, 2, 0x801F3E38, 1, 33, {actor10.busy, sound, post}},
        {0x801E61CC, 24, 2, 0, 0, 33, {actor10.motion_is, actor10.motion_is}},
        {0x801E62B8, 0, 2, 0, 0, 35, {}},
        {0x801E70B0, motion_frame, 3, 0, 0, 37, {clock, s60::event_actor11_set_option2_address, post}},
    };
    for (const auto& c : cases) {
        // The chain is rebuilt for each case so that exactly one object is absent. The first two
        // cases use the same phase word, which is why it is written again before each run rather
        // than once.
        cast.build_chain(6);
        cast.remove_object(c.k);
        if (c.phase_word != 0) mem.write_u32(c.phase_word, c.phase);
        // No placement field of any actor may change: the memory check allows none.
        std::vector<GuestRange> allowed = timer_records(c.frame);
        if (c.phase_word != 0) allowed.push_back({c.phase_word, 4});
        const HandlerOutcome out = run(c.address, c.frame, allowed);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address;
    }
}

// ---- actor 11 -----------------------------------------------------------------------------------

TEST_F(CastMoves, TheSecondMachineGateReadsTrackFoursSecondMachine) {
    const struct {
        int32_t first, second, result;
    } cases[] = {{25, 19, 16}, {0, 20, 17}, {0, 21, 17}, {30, -5, 16}};
    for (const auto& c : cases) {
        world->set_state(4, 0, c.first);
        world->set_state(4, 1, c.second);
        const HandlerOutcome out = run(0x801E6A78, motion_frame, {{sp() - motion_frame - service_frames, service_frames}});
        EXPECT_EQ(out.v0, c.result) << c.second;
        // An open gate makes one call more than a closed one. The ASSERT keeps the reads of the
        // log below within its bounds.
        ASSERT_EQ(out.calls.size(), c.result == 17 ? 2u : 1u) << c.second;
        EXPECT_EQ(out.calls[0].address, s60::get_event_track_address);
        EXPECT_EQ(out.calls[0].a0, 4u);
        if (c.result == 17) expect_motion(out, 1, {post, 2, 0x03200018, 0, 0, 2.0f}, 0x801E6A78);
    }
}

TEST_F(CastMoves, TheTurnAtOnePointSevenSecondsWritesTheYawAfterPosting) {
    const uint32_t yaw = EventCast::kind(3) + 0x12;
    // An arbitrary yaw unlike the final 7545, so that the snapshot taken at the post can show that
    // the old value was still in place.
    mem.write_u16(yaw, 0x1234);
    world->set_clock_us(1'699'999);
    HandlerOutcome out = run(0x801E70B0, motion_frame);
    EXPECT_EQ(out.v0, 36);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
    world->set_clock_us(1'700'000);
    // Two writable bytes and no more: the turn changes the yaw but may not move the actor or touch
    // the bytes next to it.
    out = run(0x801E70B0, motion_frame, {{yaw, 2}});
    EXPECT_EQ(out.v0, 37);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, s60::event_actor11_set_option2_address, post}));
    EXPECT_EQ(out.calls[1].a0, 1u);
    expect_motion(out, 2, {post, 2, 0x0320000E, 0, 0, 2.0f}, 0x801E70B0);
    EXPECT_EQ(snapshots()[0][2].yaw, 0x1234u) << "the post comes before the yaw";
    EXPECT_EQ(mem.u16(yaw), 7545u);
}

TEST_F(CastMoves, TheSoundingPairPlaysSound347OnlyAsItMovesFromPhaseOneToTwo) {
    constexpr uint32_t handler = 0x801E7264, phase = 0x801F3F08;
    const struct {
        uint32_t phase;
        int ready;
        std::vector<uint32_t> calls;
        uint32_t phase_after;
        int32_t result;
    } cases[] = {
        {0, 1, {actor11.set_target, post}, 1, 43},
        {1, 0, {actor11.is_ready}, 1, 43},
        {1, 1, {actor11.is_ready, s60::event_actor11_set_option2_address, sound, post}, 2, 43},
        {2, 0, {actor11.is_ready}, 2, 43},
        {2, 1, {actor11.is_ready, actor11.set_target}, 2, 44},
        {7, 1, {}, 7, 43},
    };
    for (const auto& c : cases) {
        // Phase and answer are set for each row, so no row depends on where the one before it
        // ended.
        mem.write_u32(phase, c.phase);
        world->set_answer(actor11.is_ready, c.ready);
        const HandlerOutcome out = run(handler, motion_frame, {{phase, 4}});
        EXPECT_EQ(out.v0, c.result) << c.phase;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << c.phase;
        EXPECT_EQ(mem.u32(phase), c.phase_after) << c.phase;
        // The expected sounds are those of this run alone. The row in phase 2 that follows the
        // sounding one must find an empty list, which catches a second playing.
        EXPECT_EQ(world->sounds(), c.phase == 1 && c.ready ? std::vector<uint32_t>{347} : std::vector<uint32_t>{});
        if (c.phase == 0) {
            EXPECT_EQ(out.calls[0].a0, 1u);
            expect_motion(out, 1, {post, 2, 0x0320000F, 0, 0, 6.0f}, handler);
        }
        if (c.phase == 1 && c.ready) {
            EXPECT_EQ(out.calls[1].a0, 0u);
            expect_motion(out, 3, {post, 2, 0x03200010, 0, 0, 6.0f}, handler);
        }
        // The target set to 1 on entering the pair is set back to 0 here, as the last act before
        // 44 is returned.
        if (c.phase == 2 && c.ready) {
            EXPECT_EQ(out.calls[1].a0, 0u);
        }
    }
}

// ---- actor 5 ------------------------------------------------------------------------------------

TEST_F(CastMoves, ActorFivesPlacementStepClearsOptionTwoThenPlacesAndPosts) {
    for (const bool present : {true, false}) {
        cast.build_chain(6);
        if (!present) cast.remove_object(4);
        // Taken after the object is removed, so that the comparison below covers the whole chain:
        // only entry 3 may differ, and without the object not even that one.
        const std::vector<Pose> before = placements();
        // The same fields are writable in both passes. With the object gone it is therefore the
        // comparison of placements, not the memory check, that shows no store was made.
        const HandlerOutcome out = run(0x801E7770, motion_frame, fields(4));
        EXPECT_EQ(out.v0, 5);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor05_set_option2_address, post}));
        EXPECT_EQ(out.calls[0].a0, 0u);
        expect_motion(out, 1, {post, 3, 0x03480089, 0, 256, 5.0f}, 0x801E7770);
        std::vector<Pose> expected = before;
        if (present) expected[3] = {true, 12.0f, 0.0f, mem.f32(0x801F58D0), 4096};
        // The snapshot belongs to the post, so a match means that the new position and yaw were
        // complete before the motion was posted.
        EXPECT_EQ(snapshots()[0], expected) << (present ? "placed" : "without its object: no stores, still the post");
    }
}

TEST_F(CastMoves, TheTimerGateStopsTimerFourThreeAndClearsTheTargetAtOnePointFiveSeconds) {
    world->set_clock_us(4'000'000);
    call(s60::start_event_timer_address, {4, 3});
    const std::vector<GuestRange> allowed = timer_records(24);
    // The timer was started at 4 s, so this is 8 us before its 1.5 s are over. The gate asks once
    // and neither stops the timer nor touches the target.
    world->set_clock_us(5'499'992);
    HandlerOutcome out = run(0x801E7B28, 24, allowed);
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{timer_reached});
    EXPECT_EQ(out.calls[0].a0, 4u);
    EXPECT_EQ(out.calls[0].a1, 3u);
    EXPECT_EQ(out.calls[0].a2, bits(1.5f));
    EXPECT_NE(world->timer_slot(4, 3), 0u) << "the timer runs on";
    // Exactly 1.5 s after the start the gate opens. The stop must name the same pair (4, 3) as the
    // question did, and a slot word of 0 afterwards confirms that this timer was really stopped.
    world->set_clock_us(5'500'000);
    out = run(0x801E7B28, 24, allowed);
    EXPECT_EQ(out.v0, 18);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{timer_reached, stop_timer, actor5.set_target}));
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[1].a1, 3u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(world->timer_slot(4, 3), 0u);
}

}  // namespace
}  // namespace section66::cast
