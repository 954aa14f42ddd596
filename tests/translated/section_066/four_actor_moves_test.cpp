// Section 66's four-actor cast handlers through get_function, each by a
// table of cases: actor 11's counted wait, turns, walks (the end point
// reached after 60 calls, the footsteps at the position after the step),
// step series and latches in both variants of its machine; actor 5's gates;
// actor 4's motion-sound gate, latch and frame sounds.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "cast_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/sub_state_sequence.h"
#include "velquora/event_overlay/track_gated_actions.h"

namespace section66::cast {
namespace {

namespace eo = velquora::event_overlay;
namespace rows = velquora::event_overlay::section_66;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;
using testbench::event_handler_call::service_frames;

constexpr uint32_t positional = s285::play_positional_sound_address, sound = s285::play_event_sound_address;
constexpr uint32_t get_track = s60::get_event_track_address, waits = s60::event_waits_satisfied_address;
constexpr uint32_t set_target11 = 0x801D271C, ready11 = 0x801D278C, busy11 = 0x801D277C, motion_is11 = 0x801D27D8;
constexpr uint32_t ready4 = 0x801CFD50, busy4 = 0x801CFD40, motion_is4 = 0x801CFE28, busy5 = 0x801D03F8;
constexpr uint32_t frame_counter = 0x801F4888, step_counter = 0x801F488C, other_step_counter = 0x801F4D08;
constexpr uint32_t any = 0xA11A11A1u;  // a word not compared

// One expected service call: its address and the words compared.
struct Expected {
    uint32_t address;
    uint32_t a0 = any, a1 = any, a2 = any, a3 = any, stack0 = any, stack1 = any;
    uint32_t f12 = any, f14 = any;  // as bits
};
constexpr uint32_t bits_of(float value) { return std::bit_cast<uint32_t>(value); }
Expected motion(uint32_t slot, uint32_t id, uint32_t p2, float speed, bool timed = false) {
    return {timed ? timed_post : post, slot, id, 0, p2, bits_of(speed)};
}
Expected timer(uint32_t service) { return {service, 4, 2}; }
Expected reached(float seconds) { return {timer_reached, 4, 2, bits_of(seconds)}; }
Expected target11(uint32_t value) { return {set_target11, value}; }

class FourActorMoves : public CastHandlers {
protected:
    void SetUp() override {
        CastHandlers::SetUp();
        world->record(285, positional);
        world->set_clock_us(10'000'000);
    }
    // What these handlers may write: the runtime's timer records, the
    // service frames below theirs, the actors' placements and the module's
    // work words and walk steps.
    std::vector<GuestRange> writes(uint32_t frame) const {
        std::vector<GuestRange> out = {{testbench::event_world::timer_slots, 0x200},
                                       {testbench::event_world::timer_count, 4},
                                       {sp() - frame - service_frames, service_frames},
                                       {frame_counter, 8},
                                       {0x801F4CC8, 4},
                                       {other_step_counter, 4},
                                       {0x801F5A64, 0x10}};
        for (uint32_t k = 1; k <= 4; ++k) {
            out.push_back({EventCast::kind(k) + 4, 12});
            out.push_back({EventCast::kind(k) + 0x12, 2});
        }
        return out;
    }
    HandlerOutcome step(uint32_t address, uint32_t frame = motion_frame) { return run(address, frame, writes(frame)); }
    void expect_calls(const HandlerOutcome& out, const std::vector<Expected>& expected, const std::string& what) {
        ASSERT_EQ(out.calls.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            const ServiceCall& c = out.calls[i];
            const Expected& e = expected[i];
            EXPECT_EQ(c.address, e.address) << what << " call " << i;
            const auto same = [&](uint32_t seen, uint32_t wanted, const char* word) {
                if (wanted != any) {
                    EXPECT_EQ(seen, wanted) << what << " call " << i << " " << word;
                }
            };
            same(c.a0, e.a0, "a0");
            same(c.a1, e.a1, "a1");
            same(c.a2, e.a2, "a2");
            same(c.a3, e.a3, "a3");
            same(bits_of(c.f12), e.f12, "f12");
            same(bits_of(c.f14), e.f14, "f14");
            if (e.stack0 != any) same(stack_word(i, 0), e.stack0, "sp+0x10");
            if (e.stack1 != any) same(stack_word(i, 1), e.stack1, "sp+0x14");
        }
    }
    // The positional sound at actor k's position as its record holds it now.
    Expected sound_at(uint32_t k, uint32_t id, uint32_t volume_word) const {
        const uint32_t r = EventCast::kind(k);
        return positional_at(mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC), id, mem.f32(volume_word));
    }
    static Expected positional_at(float x, float y, float z, uint32_t id, float volume) {
        Expected e{positional, any, any, bits_of(z), id, bits_of(volume), bits_of(1.0f)};
        e.f12 = bits_of(x);
        e.f14 = bits_of(y);
        return e;
    }
    void set_motion_record(const ActorWords& a, uint32_t id, uint16_t count) {
        mem.write_u32(a.motion_record, id);
        mem.write_u16(a.motion_record + 4, count);
    }
    int16_t yaw(uint32_t k) const { return static_cast<int16_t>(mem.u16(EventCast::kind(k) + 0x12)); }
    void set_yaw(uint32_t k, int16_t value) { mem.write_u16(EventCast::kind(k) + 0x12, static_cast<uint16_t>(value)); }
    void start_timer_now() { testbench::call_guest(rdram(), &ctx, start_timer, {4, 2}); }

    // A phased handler's call with its counter at W and actor 11's ready
    // test answering `ready`: the result, the calls, the counter after.
    struct PhaseCase {
        uint32_t w;
        int32_t ready, v0;
        uint32_t w_after;
        std::vector<Expected> calls;
    };
    void check_phases(uint32_t address, uint32_t counter, const std::vector<PhaseCase>& cases) {
        for (const PhaseCase& c : cases) {
            mem.write_u32(counter, c.w);
            world->set_answer(ready11, c.ready);
            const HandlerOutcome out = step(address);
            const std::string what = std::to_string(address) + " at " + std::to_string(c.w);
            EXPECT_EQ(out.v0, c.v0) << what;
            expect_calls(out, c.calls, what);
            EXPECT_EQ(mem.u32(counter), c.w_after) << what;
        }
    }
};

// ---- actor 11: the counted wait ---------------------------------------------------------------

TEST_F(FourActorMoves, TheCounterResetGateClearsTheFrameCounterOnEveryCallThatWaits) {
    world->arm({{2, 1, 4}});
    const struct {
        int32_t state, waited;
        int32_t v0;
        bool asks_waits;
    } cases[] = {{10, 4, 7, false}, {11, 9, 7, true}, {11, 4, 8, true}, {40, 4, 8, true}};
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        world->set_state(2, 1, c.waited);
        mem.write_u32(frame_counter, 0x1234);
        const HandlerOutcome out = step(0x801ED050, 24);
        EXPECT_EQ(out.v0, c.v0) << c.state;
        std::vector<Expected> expected{{get_track, 7}};
        if (c.asks_waits) expected.push_back({waits});
        expect_calls(out, expected, "0x801ED050");
        EXPECT_EQ(mem.u32(frame_counter), c.v0 == 7 ? 0u : 0x1234u) << c.state;
    }
}

// From 0: sixteen calls count and give 8, the seventeenth acts and gives 9.
TEST_F(FourActorMoves, TheFrameCountGateCountsSixteenCallsThenTurnsPostsAndStartsTheTimer) {
    mem.write_u32(frame_counter, 0);
    mem.write_u32(step_counter, 0x55);
    set_yaw(3, 100);
    for (uint32_t n = 1; n <= 16; ++n) {
        const HandlerOutcome out = step(0x801ED0A8);
        EXPECT_EQ(out.v0, 8) << n;
        EXPECT_TRUE(out.calls.empty()) << n;
        EXPECT_EQ(mem.u32(frame_counter), n);
    }
    const HandlerOutcome out = step(0x801ED0A8);
    EXPECT_EQ(out.v0, 9);
    expect_calls(out, {motion(2, 0x01680003, 0x1100, 1.0f), timer(start_timer)}, "the acting call");
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_EQ(snapshots()[0][2].yaw, 2958u) << "the yaw is set before the post";
    EXPECT_EQ(mem.u32(step_counter), 0u);
    EXPECT_EQ(mem.u32(frame_counter), 16u);
    EXPECT_NE(world->timer_slot(4, 2), 0u);
    // Without actor 11's object the yaw store is skipped; the rest still comes.
    cast.remove_object(3);
    const HandlerOutcome missing = step(0x801ED0A8);
    EXPECT_EQ(missing.v0, 9);
    EXPECT_EQ(missing.calls.size(), 2u);
}

// ---- actor 11: turns ------------------------------------------------------------------------------

// One call with W = 0 turns by -86 / 15 truncated: 2958 -> 2952, -100 -> -105;
// the call that finds 0.5 s stops the timer, sets W = 1 and still turns.
TEST_F(FourActorMoves, TheQuickTurnTakesOneStepPerCallTheLastCallIncluded) {
    const struct {
        int16_t from, to;
        uint64_t elapsed_us;
        bool ends;
    } cases[] = {{2958, 2952, 100'000, false}, {-100, -105, 100'000, false}, {2958, 2952, 500'000, true}};
    for (const auto& c : cases) {
        world->set_clock_us(10'000'000);
        start_timer_now();
        world->set_clock_us(10'000'000 + c.elapsed_us);
        mem.write_u32(step_counter, 0);
        set_yaw(3, c.from);
        const HandlerOutcome out = step(0x801ED14C);
        EXPECT_EQ(out.v0, 9);
        std::vector<Expected> expected{reached(0.5f)};
        if (c.ends) expected.push_back(timer(stop_timer));
        expect_calls(out, expected, "turn from " + std::to_string(c.from));
        EXPECT_EQ(yaw(3), c.to) << c.from;
        EXPECT_EQ(mem.u32(step_counter), c.ends ? 1u : 0u);
    }
}

// The half turn: W = 0 starts the timer and sets the target; then +91 per
// call, 45 calls at 30 frames a second giving 4,095; the call that finds
// 1.5 s stops the timer, clears the target, turns no more and gives 27.
TEST_F(FourActorMoves, TheHalfTurnAddsNinetyOnePerCallUntilOneAndAHalfSeconds) {
    mem.write_u32(other_step_counter, 0);
    set_yaw(3, 0);
    HandlerOutcome out = step(0x801F1370, 24);
    EXPECT_EQ(out.v0, 26);
    expect_calls(out, {timer(start_timer), target11(1)}, "the turn's start");
    EXPECT_EQ(mem.u32(other_step_counter), 1u);
    for (uint64_t k = 1; k <= 45; ++k) {
        world->set_clock_us(10'000'000 + 33'333 * k);
        out = step(0x801F1370, 24);
        EXPECT_EQ(out.v0, 26) << k;
        expect_calls(out, {reached(1.5f)}, "turn call " + std::to_string(k));
    }
    EXPECT_EQ(yaw(3), 4095);
    world->set_clock_us(10'000'000 + 33'333 * 46);
    out = step(0x801F1370, 24);
    EXPECT_EQ(out.v0, 27);
    expect_calls(out, {reached(1.5f), timer(stop_timer), target11(0)}, "the turn's end");
    EXPECT_EQ(yaw(3), 4095);
    // The 16-bit wrap.
    set_yaw(3, 32760);
    world->set_clock_us(20'000'000);
    start_timer_now();
    world->set_clock_us(20'000'001);
    EXPECT_EQ(step(0x801F1370, 24).v0, 26);
    EXPECT_EQ(yaw(3), -32685);
}

// ---- actor 11: walks ------------------------------------------------------------------------------

// Both walks from (1.5, 2.0, -11.0) to (31.5, [end z] = 4.0): the steps
// (31.5 - x) / 60 and (end - z) / 60, one per walking call, the call that
// finds 2.0 s included, end exactly on the point after 60 calls; the
// footstep in the calls whose motion record is (0x01680003, 20 or 40), at the
// position after that call's step; then the closing motion's wait.
TEST_F(FourActorMoves, TheWalksReachTheirEndPointExactlyAfterSixtyCallsWithFootstepsAfterTheStep) {
    const struct {
        uint32_t address, counter, start, closing;
        uint32_t end_z, x_step, z_step, sound, volume;
        bool posts_walk;
    } cases[] = {
        {0x801ED14C, step_counter, 1, 3, 0x801F5998, 0x801F5A6C, 0x801F5A70, 1635, 0x801F599C, false},
        {0x801F0AEC, other_step_counter, 0, 2, 0x801F5A40, 0x801F5A64, 0x801F5A68, 1657, 0x801F5A44, true},
    };
    const uint32_t record = EventCast::kind(3);
    for (const auto& c : cases) {
        const std::string name = "walk " + std::to_string(c.address);
        mem.write_f32(record + 4, 1.5f);
        mem.write_f32(record + 8, 2.0f);
        mem.write_f32(record + 0xC, -11.0f);
        mem.write_f32(c.end_z, 4.0f);
        mem.write_u32(c.counter, c.start);
        world->set_clock_us(10'000'000);
        HandlerOutcome out = step(c.address);
        EXPECT_EQ(out.v0, 9);
        if (c.posts_walk)
            expect_calls(out, {motion(2, 0x01680003, 0x1100, 1.0f), timer(start_timer)}, name);
        else
            expect_calls(out, {timer(start_timer)}, name);
        const float x_step = (31.5f - 1.5f) / 60.0f, z_step = (4.0f - -11.0f) / 60.0f;
        EXPECT_EQ(mem.f32(c.x_step), x_step) << name;
        EXPECT_EQ(mem.f32(c.z_step), z_step) << name;
        EXPECT_EQ(mem.f32(record + 4), 1.5f) << "the start does not step";
        const uint32_t walking = c.start + 1;
        EXPECT_EQ(mem.u32(c.counter), walking);

        float x = 1.5f, z = -11.0f;
        for (uint16_t k = 1; k <= 60; ++k) {
            world->set_clock_us(10'000'000 + 33'334ull * k);
            set_motion_record(actor11, 0x01680003, k);
            out = step(c.address);
            EXPECT_EQ(out.v0, 9) << name << " call " << k;
            x += x_step;
            z += z_step;
            std::vector<Expected> expected{reached(2.0f)};
            if (k == 60) expected.insert(expected.end(), {timer(stop_timer), motion(2, 0x03200000, 0, 15.0f, true)});
            expected.push_back({motion_is11, 0x01680003, 20});
            if (k != 20) expected.push_back({motion_is11, 0x01680003, 40});
            if (k == 20 || k == 40)
                expected.push_back(positional_at(x, 2.0f, z, c.sound, mem.f32(c.volume)));
            expect_calls(out, expected, name + " call " + std::to_string(k));
            EXPECT_EQ(mem.u32(c.counter), k == 60 ? c.closing : walking) << name << " call " << k;
        }
        EXPECT_EQ(mem.f32(record + 4), 31.5f) << name;
        EXPECT_EQ(mem.f32(record + 0xC), 4.0f) << name;
        EXPECT_EQ(world->timer_slot(4, 2), 0u) << "the timer is stopped";

        world->set_answer(busy11, 1);
        out = step(c.address);
        EXPECT_EQ(out.v0, 9);
        expect_calls(out, {{busy11}}, name + " closing");
        world->set_answer(busy11, 0);
        EXPECT_EQ(step(c.address).v0, 10) << name;
        EXPECT_EQ(mem.f32(record + 4), 31.5f) << "no step while closing";
    }
}

// ---- actor 11: the step series and the latches -------------------------------------------------

// Both series by W: target 1 and motion 10; once ready 11, 11 again and 12;
// once ready again target 0 and 14. W is read unsigned: 5 and more, the
// largest word included, give 13 and do nothing.
TEST_F(FourActorMoves, TheStepSeriesAdvanceOnReadinessAndTurnAwayEveryCounterFromFive) {
    const struct {
        uint32_t address, counter, p2;
    } series[] = {{0x801ED5DC, step_counter, 0}, {0x801F0E74, other_step_counter, 0x1000}};
    for (const auto& s : series) {
        check_phases(s.address, s.counter, {
            {0, 0, 13, 1, {target11(1), motion(2, 0x0320000A, s.p2, 5.0f)}},
            {1, 0, 13, 1, {{ready11}}},
            {1, 1, 13, 2, {{ready11}, motion(2, 0x0320000B, s.p2, 6.0f)}},
            {2, 0, 13, 2, {{ready11}}},
            {2, 1, 13, 3, {{ready11}, motion(2, 0x0320000B, s.p2, 6.0f)}},
            {3, 1, 13, 4, {{ready11}, motion(2, 0x0320000C, s.p2, 5.0f)}},
            {4, 0, 13, 4, {{ready11}}},
            {4, 1, 14, 4, {{ready11}, target11(0)}},
            {5, 1, 13, 5, {}},
            {7, 1, 13, 7, {}},
            {0xFFFFFFFFu, 1, 13, 0xFFFFFFFFu, {}},
        });
    }
}

// The latch handlers (rows of the sub-state sequence family): W 0 sets the
// target and posts, W 1 releases once ready, any other W waits.
TEST_F(FourActorMoves, TheLatchHandlersSetTheTargetPostThenReleaseOnlyOnceReady) {
    const struct {
        uint32_t address, counter, id, p2;
        int32_t n;
    } latches[] = {{0x801ED7B0, step_counter, 0x03200006, 0, 16},
                   {0x801EDAD8, step_counter, 0x03200015, 0, 26},
                   {0x801F1048, other_step_counter, 0x03200006, 0x1000, 16}};
    ASSERT_EQ(std::size(rows::sub_state_sequence), std::size(latches));
    for (size_t i = 0; i < std::size(latches); ++i) {
        const auto& l = latches[i];
        EXPECT_EQ(rows::sub_state_sequence[i].address, l.address);
        check_phases(l.address, l.counter, {
            {0, 1, l.n, 1, {target11(1), motion(2, l.id, l.p2, 5.0f)}},
            {1, 0, l.n, 1, {{ready11}}},
            {1, 1, l.n + 1, 1, {{ready11}, target11(0)}},
            {7, 1, l.n, 7, {}},
        });
    }
}

// A step counter of 7 names no phase: each phased handler returns its
// waiting result and calls nothing.
TEST_F(FourActorMoves, ACounterOfSevenKeepsEveryPhasedHandlerWaiting) {
    const struct {
        uint32_t address, counter, frame;
        int32_t waiting;
    } cases[] = {{0x801ED14C, step_counter, motion_frame, 9}, {0x801F0AEC, other_step_counter, motion_frame, 9},
                 {0x801F1370, other_step_counter, 24, 26}, {0x801F0584, 0x801F4CC8, motion_frame, 9}};
    for (const auto& c : cases) {
        mem.write_u32(c.counter, 7);
        const HandlerOutcome out = step(c.address, c.frame);
        EXPECT_EQ(out.v0, c.waiting) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.address;
        EXPECT_EQ(mem.u32(c.counter), 7u);
    }
}

TEST_F(FourActorMoves, TheYawStepTurnsActorElevenAndClearsTheCounterWithoutAFrame) {
    set_yaw(3, 4915);
    mem.write_u32(other_step_counter, 3);
    const HandlerOutcome out = run(0x801F0AB0, 0, writes(0));
    EXPECT_EQ(out.v0, 9);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(yaw(3), 2958);
    EXPECT_EQ(mem.u32(other_step_counter), 0u);
}

// The one-shot motions of both variants and actor 4's step: actor 11's set
// its target to 1 first; p2 is 0 in the four-actor variant, 0x1000 in the other.
TEST_F(FourActorMoves, TheOneShotStepsPostTheCastsMotions) {
    const struct {
        uint32_t address, slot, id, p2;
        float speed;
        int32_t n;
    } cases[] = {{0x801ECF6C, 2, 0x03200005, 0, 2.0f, 5},      {0x801ED8A4, 2, 0x03200019, 0, 5.0f, 19},
                 {0x801ED988, 2, 0x03200002, 0, 3.0f, 22},     {0x801EDC24, 2, 0x03200017, 0, 3.0f, 30},
                 {0x801F0438, 0, 0x03480012, 0, 6.0f, 5},      {0x801F0978, 2, 0x03200005, 0x1000, 2.0f, 5},
                 {0x801F113C, 2, 0x03200019, 0x1000, 5.0f, 19}, {0x801F1220, 2, 0x03200002, 0x1000, 3.0f, 22},
                 {0x801F15B0, 2, 0x03200012, 0x1000, 3.0f, 30}};
    for (const auto& c : cases) {
        const HandlerOutcome out = step(c.address);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.address;
        std::vector<Expected> expected;
        if (c.slot == 2) expected.push_back(target11(1));
        expected.push_back(motion(c.slot, c.id, c.p2, c.speed));
        expect_calls(out, expected, "step " + std::to_string(c.address));
    }
}

// ---- actor 5 --------------------------------------------------------------------------------------

TEST_F(FourActorMoves, ActorFivesSecondMotionComesAtTwoSecondsOfEventTime) {
    world->set_clock_us(1'999'999);
    HandlerOutcome out = step(0x801EDE6C);
    EXPECT_EQ(out.v0, 2);
    expect_calls(out, {{s60::event_clock_reached_us_address, 0, 2'000'000}}, "short of 2 s");
    world->set_clock_us(2'000'000);
    out = step(0x801EDE6C);
    EXPECT_EQ(out.v0, 3);
    expect_calls(out, {{s60::event_clock_reached_us_address, 0, 2'000'000}, motion(3, 0x0348008C, 0x1000, 2.0f)}, "at 2 s");
}

TEST_F(FourActorMoves, ActorFivesLastGateWaitsForItsTimedMotionAndTrackSevenThenSoundsAndPosts) {
    const struct {
        int32_t busy, state, v0;
        std::vector<Expected> calls;
    } cases[] = {
        {1, 50, 5, {{busy5}}},
        {0, 37, 5, {{busy5}, {get_track, 7}}},
        {0, 38, 6, {{busy5}, {get_track, 7}, {sound, 350}, motion(3, 0x02A80004, 0x1100, 1.0f)}},
    };
    for (const auto& c : cases) {
        world->set_answer(busy5, c.busy);
        world->set_state(7, 0, c.state);
        const HandlerOutcome out = step(0x801EDF64);
        EXPECT_EQ(out.v0, c.v0) << c.state;
        expect_calls(out, c.calls, "0x801EDF64 at " + std::to_string(c.state));
    }
}

// ---- actor 4 --------------------------------------------------------------------------------------

TEST_F(FourActorMoves, ActorFoursMotionSoundGateSoundsOnlyOnFrame222AndPassesOnceReady) {
    mem.write_f32(EventCast::kind(1) + 4, 3.0f);
    const struct {
        uint32_t id;
        uint16_t count;
        int32_t ready;
        bool sounds;
        int32_t v0;
    } cases[] = {{0x03480012, 222, 0, true, 5}, {0x03480012, 222, 1, true, 6}, {0x03480012, 221, 1, false, 6},
                 {0x03480011, 222, 0, false, 5}};
    for (const auto& c : cases) {
        set_motion_record(actor4, c.id, c.count);
        world->set_answer(ready4, c.ready);
        const HandlerOutcome out = step(0x801F0480);
        EXPECT_EQ(out.v0, c.v0) << c.count;
        std::vector<Expected> expected{{motion_is4, 0x03480012, 222}};
        if (c.sounds) expected.push_back(sound_at(1, 356, 0x801F5A34));
        expected.push_back({ready4});
        expect_calls(out, expected, "0x801F0480 at " + std::to_string(c.count));
    }
}

// Latch 0 posts the timed motion at 15.0 (latch 1); while actor 4's busy
// test (through get_function at 0x801CFD40) is non-zero it waits; then the
// plain motion at 3.0 and 10.
TEST_F(FourActorMoves, ActorFoursLatchPostsTheTimedMotionOnceThenThePlainMotionWhenItEnds) {
    constexpr uint32_t latch = 0x801F4CC8;
    mem.write_u32(latch, 0);
    HandlerOutcome out = step(0x801F0584);
    EXPECT_EQ(out.v0, 9);
    expect_calls(out, {motion(0, 0x02A80016, 0, 15.0f, true)}, "latch 0");
    EXPECT_EQ(mem.u32(latch), 1u);
    world->set_answer(busy4, 1);
    for (int i = 0; i < 3; ++i) {
        out = step(0x801F0584);
        EXPECT_EQ(out.v0, 9);
        expect_calls(out, {{busy4}}, "latch 1, busy");
    }
    world->set_answer(busy4, 0);
    out = step(0x801F0584);
    EXPECT_EQ(out.v0, 10);
    expect_calls(out, {{busy4}, motion(0, 0x02A80016, 0, 3.0f)}, "latch 1, done");
    EXPECT_EQ(mem.u32(latch), 1u);
}

// At most five motion tests per call, stopping at the first match, and at
// most one sound; 10 always.
TEST_F(FourActorMoves, ActorFoursFrameSoundsTestAtMostFiveFramesAndSoundOnce) {
    const uint16_t frames[5] = {180, 210, 249, 294, 327};
    const struct {
        uint32_t id;
        uint16_t count;
        size_t tests;
        bool sounds;
    } cases[] = {{0x02A80016, 180, 1, true}, {0x02A80016, 210, 2, true}, {0x02A80016, 249, 3, true},
                 {0x02A80016, 294, 4, true}, {0x02A80016, 327, 5, true}, {0x02A80016, 200, 5, false},
                 {0x02A80017, 180, 5, false}};
    for (const auto& c : cases) {
        set_motion_record(actor4, c.id, c.count);
        const HandlerOutcome out = step(0x801F0634);
        EXPECT_EQ(out.v0, 10);
        std::vector<Expected> expected;
        for (size_t i = 0; i < c.tests; ++i) expected.push_back({motion_is4, 0x02A80016, frames[i]});
        if (c.sounds) expected.push_back(sound_at(1, 1636, 0x801F5A38));
        expect_calls(out, expected, "0x801F0634 at " + std::to_string(c.count));
    }
}

// ---- actor 5's machine-slot gate as a row of the track-gated actions ---------------------------

class FourActorTrackGatedRows : public testbench::ActionFamilyHarness {
protected:
    FourActorTrackGatedRows() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
};

TEST_F(FourActorTrackGatedRows, ActorFivesGateReadsMachineSlotTwoOfTrackFourNotItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 1u);
    prepared_actors = 4;
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
    const struct {
        int32_t first, slot2, v0;
        bool posts;
    } cases[] = {{0, 8, 5, true}, {50, 7, 4, false}, {0, 9, 5, true}};
    for (const auto& c : cases) {
        world->set_state(4, 0, c.first);
        world->set_state(4, 2, c.slot2);
        const HandlerOutcome out = run_framed(0x801EDF00, eo::motion_frame_size, eo::motion_frame_ra);
        EXPECT_EQ(out.v0, c.v0) << c.slot2;
        ASSERT_EQ(out.calls.size(), c.posts ? 2u : 1u);
        EXPECT_EQ(out.calls[0].address, get_track);
        EXPECT_EQ(out.calls[0].a0, 4u);
        if (!c.posts) continue;
        EXPECT_EQ(out.calls[1].address, timed_post);
        EXPECT_EQ(out.calls[1].a0, 3u);
        EXPECT_EQ(out.calls[1].a1, 0x02A80004u);
        EXPECT_EQ(out.calls[1].a2, 0u);
        EXPECT_EQ(out.calls[1].a3, 0x1001u);
    }
}

}  // namespace
}  // namespace section66::cast
