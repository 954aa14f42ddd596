// Section 117's series H and I: the clock, flag and object-gated placement
// rows of the fourth range, and actor 1's hand-written moves (the arc jump
// and its set-up, the timed glide, the two-segment move, the jump-off, the
// fall) and actor 2's wait-clock-motion sequence, over the runtime's own
// frame counters and timers with the module floats written by the test.
#include <bit>

#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/ordered_gate_place_post.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_family;
using testbench::GuestRange;
using testbench::ServiceCall;

class ActorRows : public Section117Families {};

TEST_F(ActorRows, ClockWaitsAndTheSubStateClearOfSeriesHToK) {
    // The row counts are fixed, so a row added to or dropped from either table is noticed here and
    // not silently skipped by the loop.
    ASSERT_EQ(std::size(rows::clock_gate), 2u + 3u);
    for (const eo::ClockGateRow& row : rows::clock_gate) check_clock_gate(row);
    ASSERT_EQ(std::size(rows::module_flag), 1u);
    const eo::ModuleFlagRow& flag = rows::module_flag[0];
    EXPECT_EQ(flag.address, 0x801E7A64u);
    // The word starts at 3, the value at which the two-segment move leaves it. State 38 uses the
    // same word as its phase and does nothing at 3, so it could not start without this clear.
    mem.write_u32(at(0xB308), 3);
    const HandlerOutcome out = run_handler(flag.address, 0, {{at(0xB308), 4}});
    EXPECT_EQ(out.v0, 38);
    EXPECT_EQ(mem.u32(at(0xB308)), 0u);
    EXPECT_TRUE(out.calls.empty());
}

// Runs actor 1's handlers with their posts, queries and effects replaced by recorders, while the
// frame counters and timers work for real. A test moves time by writing the frame number or the
// clock, calls a handler once per step, and reads the position back from the actor's record.
class ActorMoves : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        build_event_records(3, 10);
        // No counter is running at the start, and the frame number is 1000, so a counter started
        // now must show 1000 as its start.
        free_frame_counters(mem);
        set_frame(1000);
        // These routines are recorded instead of run. Their answers come from answer(), and what
        // they were passed can be read from the outcome's calls.
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                           s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                           s60::spawn_event_effect_e_address, s60::spawn_event_effect_f_address})
            world->record(60, a);
    }
    // A counter stores the frame at which it was started, so elapsed frames come from this number
    // alone: started at 1000 and read at 1002, it gives 2.
    void set_frame(uint32_t n) { mem.write_u32(event_frame_number, n); }
    void start_counter() { start_counter_b(0); }
    // Starts counter (4, b) at the current frame number, so set_frame has to come first. Actor 1's
    // moves use b = 0 and actor 2's use b = 1.
    void start_counter_b(uint32_t b) { velquora::guest::call_guest(rdram(), &ctx, s60::start_event_frame_counter, 4u, b); }
    void answer(uint32_t routine, int32_t v0) { world->set_answer(routine, v0); }
    float x() const { return mem.f32(actor_record(0) + 4); }
    float y() const { return mem.f32(actor_record(0) + 8); }
    float z() const { return mem.f32(actor_record(0) + 0xC); }
    // What the moves may write: actor 1's position, the module's working
    // words, the frame counters, objects 5 and 6's visible flags, the timers.
    static std::vector<GuestRange> moves() {
        std::vector<GuestRange> out{std::begin(frame_counter_records), std::end(frame_counter_records)};
        out.push_back({actor_record(0) + 4, 12});
        // These 0x18 bytes are six words from +0xB304: among them the jump's frame count, the two
        // step words at +0xB308 and +0xB30C, and the fall's speed and acceleration at +0xB314 and
        // +0xB318.
        out.push_back({at(0xB304), 0x18});
        // Actor 2's wait-clock-motion sequence keeps its phase in this word, apart from actor 1's.
        out.push_back({at(0xB410), 4});
        out.push_back({event_object(5) + 0x22, 1});
        out.push_back({event_object(6) + 0x22, 1});
        out.push_back({testbench::event_world::timer_count, 8 + 32 * 16});
        return out;
    }
    // The common ranges are allowed for each run. A handler that writes anything else, such as a
    // yaw or the arc's speed, needs its ranges named by the caller in extra.
    HandlerOutcome run(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> extra = {}) {
        std::vector<GuestRange> allowed = moves();
        allowed.insert(allowed.end(), extra.begin(), extra.end());
        return run_framed(address, frame, ra, allowed);
    }
    // Picks the calls of one routine and keeps their order, so a test can look at a post without
    // depending on the queries around it.
    static std::vector<ServiceCall> of(const std::vector<ServiceCall>& calls, uint32_t address) {
        std::vector<ServiceCall> out;
        for (const ServiceCall& c : calls)
            if (c.address == address) out.push_back(c);
        return out;
    }
};

// The arc's set-up waits for actor 1, posts its motion, starts counter (4, 0)
// and sets the arc for n frames at height 10; the jump at e = 0, n/2, n - 1
// and n (x 48.0 and z -48.0 at e = 0, the top at n/2, no move at n).
TEST_F(ActorMoves, TheArcJumpFollowsTheArcAndStopsBeforeMovingAtItsLastFrame) {
    constexpr uint32_t n = 20;
    constexpr float a = 36.0f;  // z travel
    // The jump's length is read from this word by both handlers, the set-up that shapes the arc
    // and the step that ends it.
    mem.write_u32(at(0xB304), n);
    mem.write_f32(at(0xC178), a);
    // While actor 1 is busy the set-up must stop after its one query: no post, no counter and no
    // arc, so the state can be called again without harm.
    answer(s60::event_actor01_busy_address, 1);
    HandlerOutcome out = run(0x801E7134, 32, 0x1C);
    EXPECT_EQ(out.v0, 26);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    answer(s60::event_actor01_busy_address, 0);
    out = run(0x801E7134, 32, 0x1C, {{0x801DA71C, 8}});  // the arc's speed and deceleration
    EXPECT_EQ(out.v0, 27);
    const auto posts = of(out.calls, s60::post_actor_motion_address);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{posts[0].a0, posts[0].a1, posts[0].a2, posts[0].a3}),
              (std::vector<uint32_t>{0, 0x01B80034, 0, 0}));
    EXPECT_EQ(frame_counter_start(mem, 4, 0), 1000u);

    // With height 10 and n = 20 the arc starts at speed 4 * 10 / 20 = 2 and slows by 8 * 10 / 400
    // = 0.2 a frame. At e = 10 that gives 20 - 0.1 * 100 = 10, and at e = 19 it gives 38 - 36.1 =
    // 1.9.
    const struct {
        uint32_t e;
        float x, y, z;
    } cases[] = {
        {0, 48.0f, 0.0f, -48.0f},
        {n / 2, 0.5f * 62.5f + 48.0f, 10.0f, a * 0.5f - 48.0f},
        {n - 1, 19.0f / 20.0f * 62.5f + 48.0f, 1.9f /* 4h/n e - 8h/n^2 e^2 / 2 */, a * (19.0f / 20.0f) - 48.0f},
    };
    for (const auto& c : cases) {
        set_frame(1000 + c.e);
        out = run(0x801E71AC, 40, 0x24);
        EXPECT_EQ(out.v0, 27) << c.e;
        EXPECT_FLOAT_EQ(x(), c.x) << c.e;
        // The height comes out of the stored speed and deceleration, whose rounding adds up, so it
        // gets a wider tolerance than x and z.
        EXPECT_NEAR(y(), c.y, 1e-4f) << c.e;
        EXPECT_FLOAT_EQ(z(), c.z) << c.e;
        const auto e = of(out.calls, s60::spawn_event_effect_e_address);
        const auto f = of(out.calls, s60::spawn_event_effect_f_address);
        ASSERT_EQ(e.size(), 1u);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(out.calls.back().address, s60::spawn_event_effect_f_address) << "e before f";
        // Both effects are placed from the position after the move, so the handler has to write
        // the record before it spawns them. Effect e sits 10.5 above the actor and effect f 8.0
        // above it.
        EXPECT_EQ(e[0].f12, x());
        EXPECT_EQ(e[0].f14, y() + 10.5f);
        EXPECT_EQ(f[0].f14, y() + 8.0f);
        EXPECT_EQ(e[0].a2, bits(z()));
        EXPECT_EQ(f[0].a3, bits(1.0f));
    }
    // The frame count is tested before the move, so the actor stays at the position of e = 19 with
    // x = 107.375. The end of the arc at height 0 is not written here, and no effects are spawned.
    const float last[3] = {x(), y(), z()};
    set_frame(1000 + n);
    out = run(0x801E71AC, 40, 0x24);
    EXPECT_EQ(out.v0, 28);
    EXPECT_EQ((std::vector<float>{x(), y(), z()}), (std::vector<float>{last[0], last[1], last[2]})) << "no move at n";
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(frame_counter_start(mem, 4, 0), 0xFFFFFFFFu) << "counter stopped";
}

// The glide on timer (4, 0): the limit passed as the bits 0x3E2E1480; before
// it the position start + travel * (seconds / S) in double; at it objects 5
// and 6 swap, the timer stops, the frame counter restarts, both words clear.
TEST_F(ActorMoves, TheGlideFollowsTheTimerAndSwapsObjectsFiveAndSixAtTheLimit) {
    // The module floats are chosen for easy numbers: a divisor of a million, S = 0.2, and travels
    // of 10, 4 and -8 from x = -20 and z = 30. The start height 13.5 is not among them and comes
    // from the handler.
    mem.write_f64(at(0xC188), 1'000'000.0);
    mem.write_f32(at(0xC190), 0.2f);
    mem.write_f64(at(0xC198), 10.0), mem.write_f64(at(0xC1A0), -20.0);
    mem.write_f64(at(0xC1A8), 4.0);
    mem.write_f64(at(0xC1B0), -8.0), mem.write_f64(at(0xC1B8), 30.0);
    // The two step words begin at non-zero values so that the clearing at the limit can be seen.
    // State 30 needs both at 0 to begin its motion and its first segment.
    mem.write_u32(at(0xB308), 5), mem.write_u32(at(0xB30C), 6);
    mem.write_u8(event_object(5) + 0x22, 1), mem.write_u8(event_object(6) + 0x22, 0);
    world->set_clock_us(0);
    velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, 4u, 0u);

    // At 100,000 microseconds the fraction is 0.1 / 0.2 = 0.5, which gives x = -20 + 5 = -15. The
    // 0 in the last row means that no hand-worked x is given, and the formula below does the
    // checking.
    const struct {
        uint64_t us;
        float x, y, z;
    } cases[] = {{0, -20.0f, 13.5f, 30.0f}, {100'000, -15.0f, 15.5f, 26.0f}, {169'999, 0, 0, 0}};
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        const HandlerOutcome out = run(0x801E7420, 40, 0x24);
        EXPECT_EQ(out.v0, 29) << c.us;
        ASSERT_FALSE(out.calls.empty());
        EXPECT_EQ(out.calls[0].address, s60::event_timer_reached_seconds_address);
        // These bits are about 0.17000008, slightly more than 0.17. The clock values 169,999 and
        // 170,001 lie on either side of it.
        EXPECT_EQ(out.calls[0].a2, 0x3E2E1480u);
        // The runtime's own reading of the timer (its ticks round the microseconds).
        velquora::guest::call_guest(rdram(), &ctx, s60::event_timer_elapsed_us, 4u, 0u);
        // The 64-bit result comes back with its high word in r2 and its low word in r3. Both go
        // through uint32_t first, since a sign-extended low word would otherwise set the whole
        // high half.
        const double us = static_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(ctx.r2)) << 32 |
                                              static_cast<uint32_t>(ctx.r3));
        // The seconds are narrowed to float, divided in float, and then widened again for the
        // double arithmetic of the position. The checks are exact, so leaving out one of the casts
        // could change the last bit.
        const double f = static_cast<float>(static_cast<float>(us / 1e6) / 0.2f);
        EXPECT_EQ(x(), static_cast<float>(-20.0 + 10.0 * f)) << c.us;
        EXPECT_EQ(y(), static_cast<float>(13.5 + 4.0 * f)) << c.us;
        EXPECT_EQ(z(), static_cast<float>(30.0 - 8.0 * f)) << c.us;
        if (c.x != 0) {
            EXPECT_FLOAT_EQ(x(), c.x);
        }
        EXPECT_EQ(of(out.calls, s60::spawn_event_effect_e_address).size(), 1u);
        // The objects must not swap while the glide is still running.
        EXPECT_EQ(mem.u8(event_object(5) + 0x22), 1u);
    }
    world->set_clock_us(170'001);
    // The frame number moves to 1500 so that the restarted counter can be told from an older start
    // at 1000.
    set_frame(1500);
    const float last = x();
    const HandlerOutcome out = run(0x801E7420, 40, 0x24);
    EXPECT_EQ(out.v0, 30);
    // The call that reaches the limit does not move the actor, so it stays where the 169,999 case
    // put it.
    EXPECT_EQ(x(), last);
    EXPECT_EQ(mem.u8(event_object(5) + 0x22), 0u);
    EXPECT_EQ(mem.u8(event_object(6) + 0x22), 1u);
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "timer stopped";
    EXPECT_EQ(frame_counter_start(mem, 4, 0), 1500u);
    EXPECT_EQ(mem.u32(at(0xB308)), 0u);
    EXPECT_EQ(mem.u32(at(0xB30C)), 0u);
}

// State 30: the motion and the movement run on their own words in the same
// call; 31 only once both are done, whichever finishes first.
TEST_F(ActorMoves, TheTwoSegmentMoveLeavesOnlyWhenMotionAndMovementAreDone) {
    const float seg[15] = {2.0f, 1.0f, 3.0f, 5.0f, -4.0f,           // +0xC1C0 .. +0xC1D0
                           6.0f, -1.0f, 8.0f, 2.0f, -10.0f, 7.0f};  // +0xC1D4 .. +0xC1E8
    // Segment 1 takes slope and base for x and y but only a slope for z, whose base -76.5 is in
    // the handler. Segment 2 takes slope and base for all three, which makes 5 + 6 = 11 floats.
    for (uint32_t i = 0; i < 11; ++i) mem.write_f32(at(0xC1C0 + 4 * i), seg[i]);
    // Both orders of finishing run through the same frames, so the counters, step words and
    // answers are reset at the start of each pass.
    for (bool motion_first : {true, false}) {
        free_frame_counters(mem);
        set_frame(1000);
        start_counter();
        mem.write_u32(at(0xB308), 0), mem.write_u32(at(0xB30C), 0);
        answer(s60::event_actor01_busy_address, 1);
        answer(s60::event_actor01_is_ready_address, 0);
        // Frame 1000: the timed motion and sound 605; segment 1 at g = 0.
        HandlerOutcome out = run(0x801E7624, 32, 0x1C);
        EXPECT_EQ(out.v0, 30);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_timed_motion_address,
                                                                    s285::play_event_sound_address}));
        EXPECT_EQ(out.calls[1].a0, 605u);
        // At the first frame the fraction is 0, so the position is the three bases alone.
        EXPECT_EQ((std::vector<float>{x(), y(), z()}), (std::vector<float>{1.0f, 5.0f, -76.5f}));
        if (motion_first) {
            answer(s60::event_actor01_busy_address, 0);
            answer(s60::event_actor01_is_ready_address, 1);
            // The motion side needs one call for each of its steps: the timed motion on the first
            // call, the plain motion once the actor is not busy, and the ready test after that.
            // The word then stands at 3.
            run(0x801E7624, 32, 0x1C);  // the motion
            out = run(0x801E7624, 32, 0x1C);
            EXPECT_EQ(mem.u32(at(0xB308)), 3u);
            EXPECT_EQ(out.v0, 30) << "the movement is not done";
        }
        // Segment 1 at e = 2, then its end at 5 restarts the counter.
        set_frame(1002);
        out = run(0x801E7624, 32, 0x1C);
        EXPECT_EQ((std::vector<float>{x(), y(), z()}), (std::vector<float>{1.0f + 2.0f * 0.4f, 5.0f + 3.0f * 0.4f,
                                                                           -4.0f * 0.4f - 76.5f}));
        // The end of segment 1 restarts the counter at 1005. Frame 1008 is therefore 3 frames into
        // segment 2, with fraction 0.6, and not 8 frames into the move.
        set_frame(1005);
        run(0x801E7624, 32, 0x1C);
        EXPECT_EQ(mem.u32(at(0xB30C)), 1u);
        EXPECT_EQ(frame_counter_start(mem, 4, 0), 1005u);
        set_frame(1008);
        out = run(0x801E7624, 32, 0x1C);
        EXPECT_EQ((std::vector<float>{x(), y(), z()}), (std::vector<float>{-1.0f + 6.0f * 0.6f, 2.0f + 8.0f * 0.6f,
                                                                           7.0f + -10.0f * 0.6f}));
        set_frame(1010);
        out = run(0x801E7624, 32, 0x1C);
        EXPECT_EQ(mem.u32(at(0xB30C)), 2u);
        EXPECT_EQ(frame_counter_start(mem, 4, 0), 0xFFFFFFFFu) << "stopped, not restarted";
        // With the motion already done, the call that ends segment 2 also leaves the state. No
        // extra call is needed to notice that both sides are finished.
        if (motion_first) {
            EXPECT_EQ(out.v0, 31);
            continue;
        }
        EXPECT_EQ(out.v0, 30) << "the motion is not done";
        // The movement is over, and the motion's remaining steps must still be taken one per call.
        // Being no longer busy is not enough, because the last step also waits for ready.
        answer(s60::event_actor01_busy_address, 0);
        run(0x801E7624, 32, 0x1C);
        EXPECT_EQ(run(0x801E7624, 32, 0x1C).v0, 30) << "not ready yet";
        answer(s60::event_actor01_is_ready_address, 1);
        EXPECT_EQ(run(0x801E7624, 32, 0x1C).v0, 31);
    }
    // Words past their steps hold the state for good.
    mem.write_u32(at(0xB308), 0xFFFFFFFF), mem.write_u32(at(0xB30C), 7);
    const HandlerOutcome out = run(0x801E7624, 32, 0x1C);
    EXPECT_EQ(out.v0, 30);
    EXPECT_TRUE(out.calls.empty());
}

// The fall: y lowered by the speed, then the speed raised by the acceleration,
// on every call up to the one that counts 30 frames.
TEST_F(ActorMoves, TheFallMovesOnEveryCallTheLastIncluded) {
    start_counter();
    mem.write_f32(at(0xB314), 0.5f), mem.write_f32(at(0xB318), 0.25f);
    mem.write_f32(actor_record(0) + 8, 10.0f);
    // The speed is used before it is raised: 10 - 0.5 = 9.5 and then 0.75, next 9.5 - 0.75 = 8.75
    // and then 1.0. The jump from frame 1001 to 1029 costs a single step, so the fall depends on
    // the number of calls, while the frame counter decides just when it ends.
    const struct {
        uint32_t frame;
        float y, speed;
        int32_t state;
    } steps[] = {{1001, 9.5f, 0.75f, 39}, {1029, 8.75f, 1.0f, 39}, {1030, 7.75f, 1.25f, 40}};
    for (const auto& s : steps) {
        set_frame(s.frame);
        const HandlerOutcome out = run(0x801E7BC8, 24, 0x14);
        EXPECT_EQ(out.v0, s.state) << s.frame;
        EXPECT_EQ(y(), s.y) << s.frame;
        EXPECT_EQ(mem.f32(at(0xB314)), s.speed) << s.frame;
    }
    EXPECT_EQ(frame_counter_start(mem, 4, 0), 0xFFFFFFFFu);
}

// The sequenced handlers of actor 1 (state 38) and actor 2 (series I, state
// 12): each call does one step of its word.
TEST_F(ActorMoves, TheJumpOffAndActorTwosSequenceStepOncePerCall) {
    // The two words are bit patterns that stand out, since they are copied and not used in
    // arithmetic here. State 38 hands them to the fall as its speed and acceleration.
    mem.write_u32(at(0xC1EC), 0x11111111), mem.write_u32(at(0xC1F0), 0x22222222);
    const struct {
        uint32_t address, word, phase;
        uint64_t clock;
        int32_t busy, ready;
        std::vector<uint32_t> calls;
        uint32_t post_a1, post_a3;
        uint32_t phase_after;
        int32_t state;
    } cases[] = {
        {0x801E7A7C, 0xB308, 0, 1'649'999, 0, 1, {s60::event_clock_reached_us_address}, 0, 0, 0, 38},
        {0x801E7A7C, 0xB308, 0, 1'650'000, 0, 1, {s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}, 0x01B80038, 0, 1, 38},
        {0x801E7A7C, 0xB308, 1, 0, 1, 1, {s60::event_actor01_busy_address}, 0, 0, 1, 38},
        {0x801E7A7C, 0xB308, 1, 0, 0, 0, {s60::event_actor01_busy_address, s60::post_actor_motion_address}, 0x01B80038, 0, 2, 38},
        {0x801E7A7C, 0xB308, 2, 0, 0, 0, {s60::event_actor01_is_ready_address}, 0, 0, 2, 38},
        {0x801E7A7C, 0xB308, 2, 0, 0, 1, {s60::event_actor01_is_ready_address, s285::play_event_sound_address}, 0, 0, 2, 39},
        {0x801E7A7C, 0xB308, 3, 0, 0, 1, {}, 0, 0, 3, 38},
        {0x801E8448, 0xB410, 0, 0, 0, 0, {s60::event_actor02_is_ready_address}, 0, 0, 0, 12},
        {0x801E8448, 0xB410, 0, 0, 0, 1, {s60::event_actor02_is_ready_address}, 0, 0, 1, 12},
        {0x801E8448, 0xB410, 1, 8'949'998, 0, 1, {s60::event_clock_reached_us_address}, 0, 0, 1, 12},
        {0x801E8448, 0xB410, 1, 8'949'999, 0, 1, {s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}, 0x02A80030, 0, 2, 12},
        {0x801E8448, 0xB410, 2, 0, 1, 1, {s60::event_actor02_busy_address}, 0, 0, 2, 12},
        {0x801E8448, 0xB410, 2, 0, 0, 1, {s60::event_actor02_busy_address, s60::post_actor_motion_address}, 0x02A80030, 256, 2, 13},
        {0x801E8448, 0xB410, 9, 0, 0, 1, {}, 0, 0, 9, 12},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(c.word), c.phase);
        world->set_clock_us(c.clock);
        // Both actors get the same answers, so the state alone could not show which one was asked.
        // The exact list of calls does.
        for (uint32_t r : {s60::event_actor01_busy_address, s60::event_actor02_busy_address}) answer(r, c.busy);
        for (uint32_t r : {s60::event_actor01_is_ready_address, s60::event_actor02_is_ready_address}) answer(r, c.ready);
        // With the counters freed before each row, the start of 1000 checked for state 39 must
        // come from that call.
        free_frame_counters(mem);
        const HandlerOutcome out = run(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, c.state) << std::hex << c.address << " " << c.phase;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << " " << c.phase;
        EXPECT_EQ(mem.u32(at(c.word)), c.phase_after) << std::hex << c.address << " " << c.phase;
        // A motion number other than 0 also marks the rows that post. The post is then the last
        // call, with slot 1 for actor 2 and slot 0 for actor 1.
        if (c.post_a1 != 0) {
            EXPECT_EQ(out.calls.back().a0, c.address == 0x801E8448 ? 1u : 0u);
            EXPECT_EQ(out.calls.back().a1, c.post_a1);
            EXPECT_EQ(out.calls.back().a3, c.post_a3);
        }
        // Leaving state 38 prepares the fall: it plays sound 608, starts counter (4, 0) and fills
        // in the speed and acceleration. The fall would otherwise count from an old start and move
        // with old values.
        if (c.state == 39) {
            EXPECT_EQ(out.calls.back().a0, 608u);
            EXPECT_EQ(frame_counter_start(mem, 4, 0), 1000u);
            EXPECT_EQ(mem.u32(at(0xB314)), 0x11111111u);
            EXPECT_EQ(mem.u32(at(0xB318)), 0x22222222u);
        }
    }
}

// The actor set-up: banks 41, 45 and 328 bound to slots 0, 1 and 2; then the
// three tasks under p, p->+8 and p->+8->+8 with the option calls between
// and the release last.
TEST_F(ActorMoves, TheSetUpBindsThreeActorsAndCreatesTheirTasksUnderTheChain) {
    record_services(rows::gated_actions);
    HandlerOutcome out = run_framed(0x801E6948, 24, 0x14);
    EXPECT_EQ(out.v0, 1);
    const uint32_t bank = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address;
    const uint32_t motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{bank, next, motion, timed, bank, next, motion, timed, bank,
                                                                next, motion, timed}));
    // Each row holds the bank and its second argument, then the slot and mailbox for motions, then
    // the slot and mailbox for timed motions. The second mailbox lies 4 bytes after the first for
    // all three actors.
    const uint32_t expected[3][6] = {{41, 0x801E0A48, 0, 0x801DAC70, 0, 0x801DAC74},
                                     {45, 0x801E0A60, 1, 0x801DAD28, 1, 0x801DAD2C},
                                     {328, 0x801E0A78, 2, 0x801DB374, 2, 0x801DB378}};
    for (uint32_t s = 0; s < 3; ++s) {
        // The four calls for one actor stand together, so actor s begins at index 4 * s. The slot
        // query at index 1 of each group is checked by its place in the list and not by its
        // arguments.
        const ServiceCall* c = &out.calls[4 * s];
        EXPECT_EQ((std::vector<uint32_t>{c[0].a0, c[0].a1, c[2].a0, c[2].a1, c[3].a0, c[3].a1}),
                  (std::vector<uint32_t>(expected[s], expected[s] + 6)))
            << s;
    }
    out = run_framed(0x801E6A14, 24, 0x14);
    EXPECT_EQ(out.v0, 2);
    const uint32_t task = velquora::section_6::create_task_address;
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{task, s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                                     task, s60::event_actor15_set_option1_address, task,
                                     s60::release_event_actors_address}));
    // Each task is created under the one before it in the chain: first under the track's task,
    // then under actor_task(0), then under actor_task(1). The parents have to exist when the
    // handler runs, which the records built in the set-up see to.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{track4_task, 0x801DAC5C}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{actor_task(0), 0x801DAD14}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1}), (std::vector<uint32_t>{actor_task(1), 0x801DB360}));
    for (size_t i : {1u, 2u, 4u}) EXPECT_EQ(out.calls[i].a0, 0u);
}

// Actors 1, 2 and 15 placed and started once their tasks have their first objects.
TEST_F(ActorMoves, TheObjectGatedPlacementsWaitForTheObjectThenPlaceAndPost) {
    // Actor 2's x and z are read from the module, while the other positions in the table come from
    // the rows themselves.
    mem.write_f32(at(0xC204), 7.5f), mem.write_f32(at(0xC208), -3.25f);
    const struct {
        uint32_t address, slot;
        float position[3];
        uint16_t yaw;
        uint32_t motion, p2;
        int32_t own;
    } cases[] = {{0x801E6AA0, 0, {48.0f, 0.0f, -48.0f}, 0, 0x01B80030, 256, 2},
                 {0x801E8148, 1, {7.5f, 0.0f, -3.25f}, 3117, 0x03480012, 17, 1},
                 {0x801E97E4, 2, {5120.0f, 0.0f, 5120.0f}, 3117, 0x03200053, 256, 1}};
    ASSERT_EQ(std::size(rows::ordered_gate_place_post), std::size(cases));
    for (const auto& c : cases) {
        // Without a first object at +0x24 of its task, the actor must be neither posted to nor
        // moved on to the next state. The yaw is not writable in this run, so turning the actor
        // too early would fail.
        mem.write_u32(actor_task(c.slot) + 0x24, 0);
        HandlerOutcome out = run(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty());
        mem.write_u32(actor_task(c.slot) + 0x24, actor_object(c.slot));
        // Once the object is there, a single call places the actor, turns it, posts its motion and
        // passes to the next state.
        out = run(c.address, 32, 0x1C, {{actor_record(c.slot) + 4, 12}, {actor_record(c.slot) + 0x12, 2}});
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        const uint32_t r = actor_record(c.slot);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}),
                  (std::vector<float>{c.position[0], c.position[1], c.position[2]}));
        EXPECT_EQ(mem.u16(r + 0x12), c.yaw);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{c.slot, c.motion, 0, c.p2}));
    }
}

}  // namespace
}  // namespace section117

namespace section117 {
namespace {

// Series J and K's hand-written steps over frame counter (4, 1), with the
// module floats they read written by the test.
class ActorTwoAndFifteen : public ActorMoves {
protected:
    void SetUp() override {
        ActorMoves::SetUp();
        // The list mixes routines of two sections, and record() needs the section of each. In this
        // list the camera and sound routines of section 285 lie at or above 0x80380000 and those
        // of section 60 below it.
        for (uint32_t a : {s60::event_actor15_busy_address, s60::event_actor15_is_ready_address,
                           s60::event_actor15_start_address, s60::event_actor15_attach_address,
                           s285::set_camera_scalar_address, s285::set_camera_eye_address,
                           s285::set_camera_target_address, s285::set_moving_sound_address})
            world->record(a >= 0x80380000 ? 285 : 60, a);
    }
    // The record of actor 2, which sits at index 1. It has nothing to do with the register ctx.r2
    // that the other tests read.
    uint32_t r2() const { return actor_record(1); }
    std::vector<float> position(uint32_t record) const {
        return {mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)};
    }
    // Adds what these handlers write beyond actor 1's ranges: position and yaw of actors 2 and 15,
    // the saved height at +0xB418, the three words from +0xB518, and the arc's speed and
    // deceleration.
    HandlerOutcome step(uint32_t address, uint32_t frame, uint32_t ra) {
        return run(address, frame, ra,
                   {{actor_record(1) + 4, 12}, {actor_record(1) + 0x12, 2}, {actor_record(2) + 4, 12},
                    {actor_record(2) + 0x12, 2}, {at(0xB418), 4}, {at(0xB518), 12}, {0x801DA71C, 8}});
    }
};

// The three arc steps in one table: step e + k on the arc of 25 steps at
// height 10, x and z along their slopes, both effects with their values;
// the call at m frames does the whole step, stops the counter and finishes
// (state 45 the motion first, state 51 the sound first).
TEST_F(ActorTwoAndFifteen, ArcStepsFollowTheArcFromTheirOffsetAndFinishInTheirOrder) {
    // One arc of 25 steps is split over handlers: the first takes steps 0 to 20, and the others
    // start at k = 20 and take the last five. The counter starts from 0 again for the second part,
    // which is why k has to be added.
    const struct {
        uint32_t address, k, m, floats;
        std::vector<uint32_t> finish;
        int32_t own;
    } cases[] = {
        {0x801E8CF4, 0, 20, 0xC224, {}, 43},
        {0x801E8F3C, 20, 5, 0xC23C, {s60::post_actor_timed_motion_address, s285::play_event_sound_address}, 45},
        {0x801E93B8, 20, 5, 0xC270, {s285::play_event_sound_address, s60::post_actor_timed_motion_address}, 51},
    };
    const float v[6] = {20.0f, -5.0f, -40.0f, 12.0f, 0.75f, 0.25f};  // x slope, x base, z slope, z base, e, f
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(at(c.floats + 4 * i), v[i]);
        free_frame_counters(mem);
        set_frame(1000);
        answer(s60::event_actor02_busy_address, 0);
        // The start handler goes first in each case because it sets the arc's speed and
        // deceleration and starts counter (4, 1). The second parts need both, although they are
        // run here without the first part before them.
        ASSERT_EQ(step(0x801E8CA4, 24, 0x14).v0, 43);  // the jump's start: counter (4, 1) and the arc
        ASSERT_EQ(frame_counter_start(mem, 4, 1), 1000u);
        // The call at m is included because it still moves the actor, unlike actor 1's jump, which
        // stops before moving at its last frame.
        for (uint32_t e : {0u, c.m - 1, c.m}) {
            set_frame(1000 + e);
            const HandlerOutcome out = step(c.address, 40, 0x24);
            const uint32_t n = e + c.k;
            const float r = static_cast<float>(n) / 25.0f;
            // At n = 20 the height is 10 * (3.2 - 2.56) = 6.4, both at the end of the first part
            // and at the start of the second, so the split leaves no jump. At n = 25 it is 10 * (4
            // - 4) = 0.
            const float height = 10.0f * (4.0f * n / 25.0f - 4.0f * n * n / 625.0f);
            EXPECT_EQ(position(r2())[0], 20.0f * r - 5.0f) << std::hex << c.address << " " << e;
            EXPECT_NEAR(position(r2())[1], height, 1e-4f) << std::hex << c.address << " " << e;
            EXPECT_EQ(position(r2())[2], -40.0f * r + 12.0f) << std::hex << c.address << " " << e;
            std::vector<uint32_t> expected{s60::spawn_event_effect_e_address, s60::spawn_event_effect_f_address};
            // The finishing calls come after both effects, and in the order of the table. The
            // order differs between the two second parts, so the whole list is compared.
            if (e == c.m) expected.insert(expected.end(), c.finish.begin(), c.finish.end());
            EXPECT_EQ(call_addresses(out.calls), expected) << std::hex << c.address << " " << e;
            EXPECT_EQ(out.calls[0].f14, position(r2())[1] + 10.5f);
            EXPECT_EQ(out.calls[1].f14, position(r2())[1] + 8.0f);
            EXPECT_EQ(out.calls[0].a3, bits(1.0f));
            EXPECT_EQ(out.v0, e == c.m ? c.own + 1 : c.own) << std::hex << c.address << " " << e;
            if (e == c.m) {
                EXPECT_EQ(frame_counter_start(mem, 4, 1), 0xFFFFFFFFu);
                if (!c.finish.empty()) {
                    // Sound and motion are looked up by routine, since their places in the list
                    // are swapped between the two cases.
                    const ServiceCall sound = of(out.calls, s285::play_event_sound_address)[0];
                    const ServiceCall motion = of(out.calls, s60::post_actor_timed_motion_address)[0];
                    EXPECT_EQ(sound.a0, 605u);
                    EXPECT_EQ((std::vector<uint32_t>{motion.a0, motion.a1}), (std::vector<uint32_t>{1, 0x01B80036}));
                }
            }
        }
        // The landing height must be exactly 0, which is stricter than the 1e-4 allowed above. The
        // first part ends in the air, so for k = 0 the check compares 0 with 0.
        EXPECT_EQ(c.k == 0 ? 0.0f : position(r2())[1], 0.0f) << "the second parts land at height 0";
    }
}

// The height saves copy actor 2's y word into +0xB418 once it is free; the
// walks run 25 frames from that height to their target.
TEST_F(ActorTwoAndFifteen, WalksRunFromTheSavedHeightToTheirTargetOverTwentyFiveFrames) {
    const struct {
        // The two walks differ in their handlers, states and floats but follow the same formula,
        // so one set of values serves both.
        uint32_t save, walk, floats;
        int32_t own;
    } cases[] = {{0x801E9134, 0x801E9198, 0xC254, 47}, {0x801E95B0, 0x801E9614, 0xC288, 53}};
    const float v[5] = {10.0f, 2.0f, 6.0f, -20.0f, 4.0f};  // x slope, x base, target, z slope, z base
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 5; ++i) mem.write_f32(at(c.floats + 4 * i), v[i]);
        free_frame_counters(mem);
        set_frame(2000);
        mem.write_f32(r2() + 8, 1.5f);
        // While actor 2 is busy the save keeps its state. The height copied later must be the one
        // at which the actor has come to rest.
        answer(s60::event_actor02_busy_address, 1);
        EXPECT_EQ(step(c.save, 24, 0x14).v0, c.own - 1);
        answer(s60::event_actor02_busy_address, 0);
        EXPECT_EQ(step(c.save, 24, 0x14).v0, c.own);
        EXPECT_EQ(mem.u32(at(0xB418)), bits(1.5f));
        EXPECT_EQ(frame_counter_start(mem, 4, 1), 2000u);
        // The call at 25 frames still moves, so the walk ends exactly on its target: x = 12, y = 6
        // and z = -16. It then stops the counter and passes to the next state.
        for (uint32_t e : {0u, 10u, 24u, 25u}) {
            set_frame(2000 + e);
            const float r = static_cast<float>(e) / 25.0f;
            EXPECT_EQ(step(c.walk, 24, 0x14).v0, e == 25 ? c.own + 1 : c.own) << e;
            // The height runs from the saved 1.5 to 6, so at e = 10 it is 4.5 * 0.4 + 1.5 = 3.3.
            // The walk writes the actor's y on each call, so starting from the current y instead
            // of the saved word would add the steps up and miss this line.
            EXPECT_EQ(position(r2()), (std::vector<float>{10.0f * r + 2.0f, (6.0f - 1.5f) * r + 1.5f, -20.0f * r + 4.0f}))
                << e;
        }
        EXPECT_EQ(frame_counter_start(mem, 4, 1), 0xFFFFFFFFu);
    }
    // The count is converted as unsigned: one frame before the counter's start
    // it is 0xFFFFFFFF, a large positive r, not -1/25.
    free_frame_counters(mem);
    // The counter is started at 3000 and read at 2999, so the unsigned difference wraps around. As
    // a float it is 4294967296, and r is about 171.8 million.
    set_frame(3000);
    start_counter_b(1);
    set_frame(2999);
    mem.write_f32(at(0xB418), 1.5f);
    step(0x801E9198, 24, 0x14);
    const float r = static_cast<float>(0xFFFFFFFFu) / 25.0f;
    EXPECT_EQ(position(r2())[0], 10.0f * r + 2.0f);
    EXPECT_EQ(position(r2())[2], -20.0f * r + 4.0f);
}

// The four-step sequence for S = 0 ... 4, 5 and 0x80000000 (own state, nothing
// called, in the last two), and the two-step sequences on the same word.
TEST_F(ActorTwoAndFifteen, SequencesStepOnTheSubStepWordAndHoldOutsideTheirSteps) {
    // S is the step word at +0xB518, which the sequences share. A sequence leaves its state
    // without clearing it, as 4 stays 4 in the row that returns 14, so the word has to be 0 again
    // before another sequence can start.
    const uint32_t ready = s60::event_actor15_is_ready_address, busy = s60::event_actor15_busy_address;
    const uint32_t timed = s60::post_actor_timed_motion_address, motion = s60::post_actor_motion_address;
    const struct {
        uint32_t address, s;
        int32_t answer;  // of the step's test
        std::vector<uint32_t> calls;
        uint32_t motion_id, s_after;
        int32_t state;
    } cases[] = {
        {0x801E9CE8, 0, 1, {ready, timed}, 0x0320005E, 1, 13},
        {0x801E9CE8, 0, 0, {ready}, 0, 0, 13},
        {0x801E9CE8, 1, 0, {busy, motion}, 0x0320005E, 2, 13},
        {0x801E9CE8, 1, 1, {busy}, 0, 1, 13},
        {0x801E9CE8, 2, 1, {ready, timed}, 0x0320005F, 3, 13},
        {0x801E9CE8, 3, 0, {busy, motion}, 0x0320005F, 4, 13},
        {0x801E9CE8, 4, 1, {ready}, 0, 4, 14},
        {0x801E9CE8, 4, 0, {ready}, 0, 4, 13},
        {0x801E9CE8, 5, 1, {}, 0, 5, 13},
        {0x801E9CE8, 0x80000000, 1, {}, 0, 0x80000000, 13},
        {0x801E9AB4, 0, 1, {ready, timed}, 0x03200056, 1, 8},
        {0x801E9AB4, 1, 0, {busy, motion}, 0x03200056, 2, 8},
        {0x801E9AB4, 2, 1, {ready}, 0, 2, 9},
        {0x801E9AB4, 3, 1, {}, 0, 3, 8},
        {0x801E9F9C, 0, 1, {ready, timed}, 0x0320005A, 1, 18},
        {0x801E9F9C, 2, 0, {ready}, 0, 2, 18},
        {0x801E9F9C, 2, 1, {ready}, 0, 2, 19},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(0xB518), c.s);
        // Both queries give the same answer, and 1 lets a ready step pass while 0 lets a busy step
        // pass. The list of calls shows which of the two was asked.
        answer(ready, c.answer);
        answer(busy, c.answer);
        const HandlerOutcome out = step(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, c.state) << std::hex << c.address << " S " << c.s;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << " S " << c.s;
        EXPECT_EQ(mem.u32(at(0xB518)), c.s_after) << std::hex << c.address << " S " << c.s;
        // A motion number of 0 marks a row without a post. Where there is one it comes last and
        // goes to slot 2, actor 15's.
        if (c.motion_id != 0) {
            EXPECT_EQ(out.calls.back().a0, 2u);
            EXPECT_EQ(out.calls.back().a1, c.motion_id);
        }
    }
}

// State 34 passes on its 18th step after state 33 left S at 0, clearing S and
// the bounce count, with sound 604; the bounces then run three frames each at
// r = 0, 0.5, 1.0, the first leaving +0xB51C at 0, the second at 3.
TEST_F(ActorTwoAndFifteen, TheCountAndTheTwoCameraBouncesTakeTheirSteps) {
    mem.write_u32(at(0xB518), 0);
    // The bounce count starts at 9 so that its clearing can be seen. The first bounce needs it at
    // 0 to begin at r = 0.
    mem.write_u32(at(0xB51C), 9);
    // The state counts its own calls, and the frame number stays the same throughout. The first 17
    // calls do nothing but count, and the 18th plays the sound and passes.
    for (int i = 1; i <= 18; ++i) {
        const HandlerOutcome out = step(0x801EA484, 24, 0x14);
        EXPECT_EQ(out.v0, i < 18 ? 34 : 35) << i;
        EXPECT_EQ(out.calls.size(), i < 18 ? 0u : 1u) << i;
    }
    EXPECT_EQ(mem.u32(at(0xB518)), 0u);
    EXPECT_EQ(mem.u32(at(0xB51C)), 0u);
    EXPECT_EQ(world->calls().back().a0, 604u);

    // The 19 floats from +0xC2B0 to +0xC2F8 get the values 1 to 19, so each offset can be
    // recognised in a wrong result.
    for (uint32_t i = 0; i < 19; ++i) mem.write_f32(at(0xC2B0 + 4 * i), 1.0f + static_cast<float>(i));
    const auto f = [&](uint32_t offset) { return mem.f32(at(offset)); };
    for (int bounce = 0; bounce < 2; ++bounce) {
        const uint32_t address = bounce == 0 ? 0x801EA4E0 : 0x801EA5FC;
        for (int frame = 0; frame < 3; ++frame) {
            // Three frames cover r = 0, 0.5 and 1.0, so both ends of the movement are shown. In
            // the first bounce at r = 0.5 the eye is at 2 + 0.25 = 2.25, 4 + 3 * 0.5 = 5.5 and 5 *
            // 0.5 - 13 = -10.5.
            const float r = static_cast<float>(frame) / 2.0f;
            const HandlerOutcome out = step(address, 24, 0x14);
            EXPECT_EQ(out.v0, frame < 2 ? 35 + bounce : 36 + bounce) << bounce << " " << frame;
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                             s285::set_camera_target_address}));
            // The seven values are the camera scalar, the eye and the target. Target x and y move
            // by the same slope, and the two terms with the built-in 0.5 change sign from the
            // first bounce to the second, which takes them back the other way.
            std::vector<float> expected;
            if (bounce == 0)
                expected = {f(0xC2B0), f(0xC2B4) + 0.5f * r, f(0xC2BC) + f(0xC2B8) * r, f(0xC2C0) * r - 13.0f,
                            f(0xC2C8) + f(0xC2C4) * r, f(0xC2CC) + f(0xC2C4) * r, f(0xC2D0) - 0.5f * r};
            else
                expected = {f(0xC2D4), f(0xC2D8) - 0.5f * r, f(0xC2E0) + f(0xC2DC) * r, f(0xC2E8) + f(0xC2E4) * r,
                            f(0xC2F0) + f(0xC2EC) * r, f(0xC2F4) + f(0xC2EC) * r, f(0xC2F8) + 0.5f * r};
            // The third coordinate of the eye and of the target is passed in a2 as bits, so it is
            // turned back into a float before the comparison.
            const std::vector<float> passed{out.calls[0].f12, out.calls[1].f12, out.calls[1].f14,
                                            std::bit_cast<float>(out.calls[1].a2), out.calls[2].f12,
                                            out.calls[2].f14, std::bit_cast<float>(out.calls[2].a2)};
            EXPECT_EQ(passed, expected) << bounce << " " << frame;
        }
        // The first bounce has to leave the count at 0 because the second runs on the same word.
        // If it stayed at 3, the second would not start at r = 0.
        EXPECT_EQ(mem.u32(at(0xB51C)), bounce == 0 ? 0u : 3u);
    }
}

// Actor 15's start at 6 s and the moving sound's set-up with its eleven values.
TEST_F(ActorTwoAndFifteen, ActorFifteenStartsAndTheMovingSoundIsSetUp) {
    world->set_clock_us(5'999'999);
    EXPECT_EQ(step(0x801E98D4, 40, 0x24).v0, 3);
    world->set_clock_us(6'000'000);
    // The handler's frame is 40 bytes, so its stack pointer during the call is the present one
    // less 40. The arguments after the fourth lie from +0x10 of that frame and can still be read
    // there after the return.
    const uint32_t sp_at_call = sp() - 40;
    HandlerOutcome out = step(0x801E98D4, 40, 0x24);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(position(actor_record(2)), (std::vector<float>{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(mem.u16(actor_record(2) + 0x12), 3233u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s60::event_actor15_start_address,
                                                                s60::event_actor15_attach_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{1, 2, bits(3.0f), 0}));
    // These are the fifth to seventh arguments of the start call, which did not fit in a0 to a3.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(sp_at_call + 0x10), mem.u32(sp_at_call + 0x14), mem.u32(sp_at_call + 0x18)}),
              (std::vector<uint32_t>{255, 1, 0}));
    EXPECT_EQ(out.calls[2].a0, 1u);

    // The word starts with a pattern other than 0, so the clearing by the set-up shows.
    mem.write_u32(at(0xB520), 0x12345678);
    const uint32_t sound_sp = sp() - 48;
    out = step(0x801EA780, 48, 0x2C);
    EXPECT_EQ(out.v0, 45);
    EXPECT_EQ(mem.u32(at(0xB520)), 0u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::set_moving_sound_address});
    const ServiceCall& c = out.calls[0];
    // The first two floats arrive in f12 and f14 and the next two as bits in a2 and a3. All four
    // are compared as bits, which would also tell 0.0 from -0.0.
    EXPECT_EQ((std::vector<uint32_t>{bits(c.f12), bits(c.f14), c.a2, c.a3}),
              (std::vector<uint32_t>{bits(10.0f), bits(0.0f), bits(0.0f), bits(0.0f)}));
    std::vector<uint32_t> stack;
    // The offsets 0x10 to 0x28 are seven words, which with the four registers make the eleven
    // values. The first two are floats and the other five integers.
    for (uint32_t o = 0x10; o <= 0x28; o += 4) stack.push_back(mem.u32(sound_sp + o));
    EXPECT_EQ(stack, (std::vector<uint32_t>{bits(0.0f), bits(0.0f), 90, 1655, 4, 8, 10}));
}

}  // namespace
}  // namespace section117
