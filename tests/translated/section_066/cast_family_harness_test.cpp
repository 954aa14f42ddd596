// The family rows of section 66's five-actor cast through get_function: the
// actor steps and gates, the clock-gated motion, the track gate, the
// placements, the park gates and the timer start, the quadratic followers
// and the two five-phase motion series, each in the cases that tell its
// results apart. The placements are checked as each motion post saw them.
#include <gtest/gtest.h>

#include <vector>

#include "cast_fixture.h"
#include "velquora/event_overlay/clock_motion_gate.h"
#include "velquora/event_overlay/five_phase_timed_motions.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/ordered_gate_place_post.h"
#include "velquora/event_overlay/quadratic_timer.h"
#include "velquora/event_overlay/section_066_rows.h"

namespace section66::cast {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::GuestRange;

// Runs section 66's handlers on the synthetic image and checks what each call returns, which
// services it calls and what it leaves in guest memory. A handler answers its step number N while
// it waits and N + 1 once it passes. Some tests walk the row tables and take their expectations
// from the rows; others repeat addresses and numbers as literals, so that a wrong table shows up
// too. A test sets the clock, the service answers and the actor chain, then calls run(), which
// clears the old snapshots. That state lasts from one run to the next within a test, so the order
// of the steps matters.
constexpr uint32_t clock = s60::event_clock_reached_us_address;

// Adds the two lookups the placement tests share: which bytes a placement may change, and which
// number a row's float source yields.
class CastFamilies : public CastHandlers {
protected:
    // The fields of Tk's placement record that a placement may write.
    static std::vector<GuestRange> placement_fields(uint32_t k) {
        // x, y and z are three floats at +4, +8 and +0xC, 12 bytes in one stretch; the yaw is a
        // halfword at +0x12. The two bytes at +0x10 are left out, so a placement is not granted
        // them.
        return {{EventCast::kind(k) + 4, 12}, {EventCast::kind(k) + 0x12, 2}};
    }
    // A module word of 0 means the row carries its own constant; otherwise the float is read from
    // guest memory as it stands at the time of this call.
    float source(const eo::FloatSource& s) const { return s.module_word != 0 ? mem.f32(s.module_word) : s.constant; }
};

TEST_F(CastFamilies, TheCastsStepsOfActorsTenAndElevenSetTheTargetFirstAndPostToTheirSlot) {
    // Pins the table's size, so that a lost row cannot quietly shorten the loop below. A row added
    // to either cast changes its own summand; now 15 + 9 = 24.
    ASSERT_EQ(std::size(rows::actor_step), 15u + 9u);  // + the four-actor cast
    for (const eo::ActorStepRow& row : rows::actor_step) {
        check_actor_step(row);
        // The post is the row's last call, so its index follows from the count: with two calls,
        // calls[0] sets the target and calls[1] posts.
        const eo::ActorCall& motion = row.calls[row.call_count - 1];
        ASSERT_EQ(motion.kind, Kind::motion) << std::hex << row.address;
        // Slot 1 is actor 10, slot 2 actor 11: both set their target to 1 before the post.
        if (motion.slot == 1 || motion.slot == 2) {
            ASSERT_EQ(row.call_count, 2u) << std::hex << row.address;
            EXPECT_EQ(row.calls[0].operation, motion.slot == 1 ? actor10.set_target : actor11.set_target);
            EXPECT_EQ(row.calls[0].value, 1u);
        } else {
            EXPECT_EQ(row.call_count, 1u) << std::hex << row.address;
        }
    }
}

TEST_F(CastFamilies, ActorGatesAndReleaseStepsPassOnTheReadyTestAndReleaseOnlyThen) {
    ASSERT_EQ(std::size(rows::actor_gate), 18u + 9u);  // + the four-actor cast
    size_t releases = 0;
    for (const eo::ActorGateRow& row : rows::actor_gate) {
        check_actor_gate(row);
        // Only a value action releases an actor; for the other rows check_actor_gate has already
        // compared everything.
        if (row.action.kind != Kind::value) continue;
        ++releases;
        // Whatever is not actor 10's ready test falls to actor 11 here, and the next check then
        // demands actor 11's own test, so a row that tests a third actor fails there.
        const ActorWords& actor = row.test == actor10.is_ready ? actor10 : actor11;
        EXPECT_EQ(row.test, actor.is_ready) << std::hex << row.address;
        EXPECT_EQ(row.action.operation, actor.set_target) << std::hex << row.address;
        // A release writes target 0, the counterpart of the 1 that the actor steps set before
        // their post.
        EXPECT_EQ(row.action.value, 0u) << std::hex << row.address;
    }
    EXPECT_EQ(releases, 13u + 8u) << "seven release steps of actor 10, six of actor 11, eight of the four-actor cast's actor 11";
}

TEST_F(CastFamilies, ActorFivesClockGatedMotionPostsWithFirstValueSix) {
    ASSERT_EQ(std::size(rows::clock_motion_gate), 1u + 1u);  // + the four-actor cast's actor 5
    for (const eo::ClockMotionGateRow& r : rows::clock_motion_gate) check_clock_motion_gate(r);
    // The row check takes its expectations from the table; this run pins the numbers themselves.
    // At 2.7 s the gate passes, so call 0 is the clock read and call 1 the post.
    world->set_clock_us(2'700'000);
    const HandlerOutcome out = run(0x801E7A18, motion_frame);
    EXPECT_EQ(out.v0, 13);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[1].a0, 3u);
    EXPECT_EQ(out.calls[1].a1, 0x01B8000Bu);
    EXPECT_EQ(out.calls[1].a2, 6u);
    EXPECT_EQ(out.calls[1].a3, 4097u);
    // The first four arguments are in a0 to a3; the fifth, the speed, is passed on the stack and
    // compared by its bits.
    EXPECT_EQ(stack_word(1, 0), bits(1.0f));
}

TEST_F(CastFamilies, TheTrackGateOnTrackSevenPassesFromState102) {
    ASSERT_EQ(std::size(rows::track_gate), 1u);
    check_track_gate(rows::track_gate[0]);
    world->set_state(7, 0, 101);
    // The second range is stack below the handler's 24-byte frame, room for the frames of the
    // services it calls.
    EXPECT_EQ(run(0x801E5150, 24, {{sp() - 24 - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames}}).v0, 5);
    world->set_state(7, 0, 102);
    EXPECT_EQ(run(0x801E5150, 24, {{sp() - 24 - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames}}).v0, 6);
}

// Every placement: while its gate fails N and nothing posted or written;
// once it passes, x, y, z and the yaw in Tk's record (as the post saw them,
// the other actors untouched) and the motion to the actor's slot, N + 1. A
// clock-gated placement whose actor has no object skips the stores and
// still posts.
TEST_F(CastFamilies, PlacementsWriteTheActorBeforeThePostAndWaitOnlyAtTheirGate) {
    ASSERT_EQ(std::size(rows::ordered_gate_place_post), 11u + 9u);  // + the four-actor cast
    for (const eo::OrderedGatePlacePostRow& row : rows::ordered_gate_place_post) {
        ASSERT_LE(row.gate_count, 1u);
        // A row without gates has nothing to read in gates[0], so the count is asked first and
        // such a row becomes kind none.
        const eo::CueGate::Kind gate = row.gate_count == 0 ? eo::CueGate::Kind::none : row.gates[0].kind;
        const uint32_t k = row.k;
        const uint32_t slot = k - 1;  // T1..T5 hold the actors of slots 0..4
        // The previous row may have ended with its actor's object removed, so the chain is built
        // afresh for each row.
        cast.build_chain(6);
        if (gate == eo::CueGate::Kind::object) {
            cast.remove_object(k);
            // An object gate has to wait on the chain alone: the empty call log below shows that
            // it does not even read the clock.
            world->set_clock_us(0);
            const HandlerOutcome out = run(row.address, motion_frame);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
            cast.build_chain(6);
        }
        // One microsecond before the limit only the clock may be called. A limit of 0 has no
        // earlier moment to try, so it skips this part.
        if (gate == eo::CueGate::Kind::clock && row.gates[0].value > 0) {
            world->set_clock_us(row.gates[0].value - 1);
            const HandlerOutcome out = run(row.address, motion_frame);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock}) << std::hex << row.address;
        }
        // The clock stands exactly at the limit, so the gate has to include it: a limit of
        // 2,000,000 waits at 1,999,999 and passes at 2,000,000.
        if (gate == eo::CueGate::Kind::clock) world->set_clock_us(row.gates[0].value);
        // Taken just before the run, so that replacing entry k - 1 alone leaves the other four
        // actors to be compared with their unchanged values.
        std::vector<Pose> expected = placements();
        expected[k - 1] = {true, source(row.position[0]), source(row.position[1]), source(row.position[2]),
                           static_cast<uint16_t>(row.yaw)};
        const HandlerOutcome out = run(row.address, motion_frame, placement_fields(k));
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        // One snapshot means one post in this call. It holds the records at the moment of the
        // post, so a store made after it would fail the comparison.
        ASSERT_EQ(snapshots().size(), 1u) << std::hex << row.address;
        EXPECT_EQ(snapshots()[0], expected) << std::hex << row.address;
        // A clock-gated row logs the clock read before its post, other rows the post alone; the
        // last entry is right for both.
        const testbench::ServiceCall& p = out.calls.back();
        EXPECT_EQ(p.address, row.motion.kind == eo::CueAction::Kind::motion ? post : timed_post);
        EXPECT_EQ(p.a0, slot) << std::hex << row.address;
        EXPECT_EQ(p.a1, row.motion.motion) << std::hex << row.address;
        EXPECT_EQ(p.a2, row.motion.p1);
        EXPECT_EQ(p.a3, row.motion.p2);
        EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(source(row.motion.value))) << std::hex << row.address;
        // An object-gated row would wait without its object, as shown above, so the rest applies
        // only to the other rows.
        if (gate == eo::CueGate::Kind::object) continue;
        // Unguarded: a missing object skips the stores, the post and the result stay.
        cast.remove_object(k);
        // The clock is still at the limit, so the gate passes. The removed actor appears as not
        // present in this list and in the snapshot alike.
        const std::vector<Pose> untouched = placements();
        const HandlerOutcome missing = run(row.address, motion_frame);
        EXPECT_EQ(missing.v0, row.n + 1) << std::hex << row.address;
        ASSERT_EQ(snapshots().size(), 1u) << std::hex << row.address;
        EXPECT_EQ(snapshots()[0], untouched) << std::hex << row.address;
    }
}

TEST_F(CastFamilies, ThePlacementValuesAreThoseOfTheCast) {
    // (handler, Tk, slot, motion, p2, speed bits, x, z, yaw) for a sample of the table, as the cast lists them.
    const struct {
        // A nonzero x_word or z_word names the module word that holds the coordinate, and the
        // literal beside it is then ignored. In the second case x is the literal 5.0, while z is
        // read from 0x801F586C.
        uint32_t address, k, motion, p2;
        float speed;
        uint32_t x_word;
        float x;
        uint32_t z_word;
        float z;
        uint16_t yaw;
        int32_t passed;
    } cases[] = {
        {0x801E4FAC, 1, 0x03480017, 4096, 4.0f, 0x801F5864, 0, 0x801F5868, 0, 4096, 3},
        {0x801E5084, 1, 0x0348000D, 4352, 5.0f, 0, 5.0f, 0x801F586C, 0, 4096, 5},
        {0x801E51F8, 1, 0x01B80019, 0, 1.5f, 0x801F5870, 0, 0x801F5874, 0, 4096, 10},
        {0x801E6450, 3, 0x03200000, 4097, 1.0f, 0x801F58A0, 0, 0, -5.5f, 0, 2},
        {0x801E751C, 3, 0x03200000, 1, 1.0f, 0, 19.0f, 0, -20.5f, 4915, 53},
        {0x801E7C00, 4, 0x02A80004, 4352, 1.0f, 0x801F58DC, 0, 0, -32.0f, 2958, 23},
        {0x801E7E80, 5, 0x0348008A, 256, 5.0f, 0, -1.0f, 0x801F58E0, 0, 4096, 5},
        {0x801E7FA8, 5, 0x01B8000B, 4096, 1.0f, 0x801F58E4, 0, 0x801F58E8, 0, 5506, 9},
        {0x801E80F8, 5, 0x02A80004, 4352, 1.0f, 0x801F58EC, 0, 0, -29.0f, 5233, 14},
    };
    // Thirty seconds is late enough for the clock gates among these samples, so each case passes
    // on its first call.
    world->set_clock_us(30'000'000);
    for (const auto& c : cases) {
        const HandlerOutcome out = run(c.address, motion_frame, placement_fields(c.k));
        EXPECT_EQ(out.v0, c.passed) << std::hex << c.address;
        ASSERT_EQ(snapshots().size(), 1u);
        const Pose seen = snapshots()[0][c.k - 1];
        EXPECT_EQ(seen.x, c.x_word != 0 ? mem.f32(c.x_word) : c.x) << std::hex << c.address;
        EXPECT_EQ(seen.y, 0.0f);
        EXPECT_EQ(seen.z, c.z_word != 0 ? mem.f32(c.z_word) : c.z) << std::hex << c.address;
        EXPECT_EQ(seen.yaw, c.yaw) << std::hex << c.address;
        const testbench::ServiceCall& p = out.calls.back();
        EXPECT_EQ(p.address, post);
        EXPECT_EQ(p.a0, c.k - 1);
        EXPECT_EQ(p.a1, c.motion) << std::hex << c.address;
        EXPECT_EQ(p.a2, 0u);
        EXPECT_EQ(p.a3, c.p2) << std::hex << c.address;
        EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(c.speed)) << std::hex << c.address;
    }
    // The clock gate at 2 s: 1,999,999 us waits and writes nothing.
    world->set_clock_us(1'999'999);
    const std::vector<Pose> before = placements();
    const HandlerOutcome out = run(0x801E80F8, motion_frame);
    // One less than the 14 this handler returns in the table above: it has stayed on its step.
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(placements(), before);
    // After 0x801E7FA8 slot 4's message holds {0x01B8000B, 0, 4096, 1.0}: the post's arguments above.
}

TEST_F(CastFamilies, ParkGatesWaitForTheObjectThenMoveTheActorOutOfViewWithoutAMotion) {
    const uint32_t frame = eo::gated_actions_frame_size;
    const struct {
        uint32_t address, k;
        bool whole;  // x, y, z and yaw; else only x and y
    } cases[] = {{0x801E76D8, 4, false}, {0x801E7D98, 5, true}};
    for (const auto& c : cases) {
        cast.build_chain(6);
        cast.remove_object(c.k);
        const std::vector<Pose> before = placements();
        HandlerOutcome out = run(c.address, frame);
        EXPECT_EQ(out.v0, 1) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(placements(), before);
        cast.build_chain(6);
        std::vector<Pose> expected = placements();
        // Both handlers set x to 5120 and y to 0. 0x801E76D8 keeps the z and yaw that the chain
        // was built with, while 0x801E7D98 sets them to 0 as well.
        Pose& p = expected[c.k - 1];
        p.x = 5120.0f, p.y = 0.0f;
        if (c.whole) p.z = 0.0f, p.yaw = 0;
        // The allowed ranges include z and the yaw even for the handler that must keep them, so it
        // is the comparison with expected that catches a stray store there.
        out = run(c.address, frame, placement_fields(c.k));
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.address << ": a park gate posts no motion";
        EXPECT_EQ(placements(), expected) << std::hex << c.address;
    }
}

TEST_F(CastFamilies, ActorFivesTimerStepSetsItsTargetThenStartsTimerFourThree) {
    // The timer start does its real work here, so the timer slots, their count and the stack below
    // the handler's frame may change.
    const HandlerOutcome out = run(0x801E7AF0, eo::gated_actions_frame_size,
                                   {{testbench::event_world::timer_slots, 0x200}, {testbench::event_world::timer_count, 4},
                                    {sp() - 0x20 - 0x40, 0x40}});
    EXPECT_EQ(out.v0, 17);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{actor5.set_target, s60::start_event_timer_address}));
    EXPECT_EQ(out.calls[0].a0, 1u);
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[1].a1, 3u);
    EXPECT_NE(world->timer_slot(4, 3), 0u);
}

TEST_F(CastFamilies, QuadraticFollowersMoveEntryEightAndActorFourWhileTheTimerRuns) {
    constexpr uint32_t running = s60::quadratic_timer_running_address, progress = s60::quadratic_timer_progress_address;
    constexpr uint32_t entry8_base = 0x801F3D44, actor4_base = 0x801F3DE0;
    // Both followers move the y field at +8, entry 8 in its own record and actor 4 in the one of
    // T1.
    const uint32_t entry8_y = EventCast::record(8) + 8, actor4_y = EventCast::kind(1) + 8;
    ASSERT_EQ(std::size(rows::quadratic_timer), 3u + 13u);  // + the scenery's
    quadratic_offset = -1.25f;
    // The start: the clock at 26 s and the timer running, both; then actor 4's y saved.
    mem.write_f32(actor4_y, 3.5f);
    // With 0 in the saved base and 3.5 in y, a copy made too early shows at once.
    mem.write_u32(actor4_base, 0);
    world->set_answer(running, 1);
    world->set_clock_us(25'999'999);
    HandlerOutcome out = run(0x801E553C, 24);
    EXPECT_EQ(out.v0, 18);
    // The timer already answers running here, yet only the clock is called: the handler asks for
    // the timer only after the clock has passed.
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
    world->set_clock_us(26'000'000);
    world->set_answer(running, 0);
    out = run(0x801E553C, 24);
    EXPECT_EQ(out.v0, 18) << "the clock alone does not start the follower";
    EXPECT_EQ(mem.u32(actor4_base), 0u);
    world->set_answer(running, 1);
    out = run(0x801E553C, 24, {{actor4_base, 4}});
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(mem.f32(actor4_base), 3.5f);
    // The steps: base + offset while running, even in the call that reports the 5 s; then N + 1.
    mem.write_f32(entry8_base, 10.0f);
    const struct {
        uint32_t address, y;
        int32_t running_result;
        float expected_y;
    } steps[] = {{0x801E4C18, entry8_y, 11, 8.75f}, {0x801E55AC, actor4_y, 19, 2.25f}};
    for (const auto& s : steps) {
        // The progress answer must make no difference: done or not, the step stores base + offset
        // and stays on N.
        for (const bool done : {false, true}) {
            quadratic_done = done;
            // 99 matches neither result, so an unchanged y cannot pass for a moved one.
            mem.write_f32(s.y, 99.0f);
            out = run(s.address, 24, {{s.y, 4}, {sp() - 24 + eo::quadratic_offset_slot, 4}});
            EXPECT_EQ(out.v0, s.running_result) << std::hex << s.address;
            EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{running, progress}));
            // The handler passes the address of a slot in its own frame, where the progress
            // service leaves the offset.
            EXPECT_EQ(out.calls[1].a0, sp() - 24 + eo::quadratic_offset_slot);
            EXPECT_EQ(mem.f32(s.y), s.expected_y) << std::hex << s.address;
        }
        // Only the running test ends a step: it then returns N + 1, 12 or 20, without asking for
        // progress or touching y.
        world->set_answer(running, 0);
        mem.write_f32(s.y, 99.0f);
        out = run(s.address, 24);
        EXPECT_EQ(out.v0, s.running_result + 1) << std::hex << s.address << " once the leader stopped the timer";
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{running});
        EXPECT_EQ(mem.f32(s.y), 99.0f);
        // Turned on again for the next handler in the list, whose first runs need a running timer.
        world->set_answer(running, 1);
    }
}

// The two series on actor 11's phase word 0x801F3F08, phase by phase: the
// calls each makes (with the answer of the actor's tests), the result and the
// phase after.
TEST_F(CastFamilies, TheFivePhaseSeriesAdvanceOnePhasePerCallAndEndOnlyFromPhaseFour) {
    constexpr uint32_t phase_word = 0x801F3F08;
    ASSERT_EQ(std::size(rows::five_phase_timed_motions), 2u);
    struct Posted {
        uint32_t address, motion, p2;
        float speed;
    };
    // Phase 0 posts at once, phases 1 and 4 wait until busy answers 0, and phases 2 and 3 wait
    // until ready answers 1. Phase 4 reports the end but keeps its number, and a value outside 0
    // to 4 does nothing and returns N.
    const struct {
        uint32_t phase;
        int busy, ready;  // the tests' answers
        std::vector<uint32_t> calls;
        std::vector<Posted> posts;
        uint32_t phase_after;
        bool done;
    } cases[] = {
        {0, 1, 1, {timed_post}, {{timed_post, 0x03200016, 0, 5.0f}}, 1, false},
        {1, 1, 1, {actor11.busy}, {}, 1, false},
        {1, 0, 0, {actor11.busy, post}, {{post, 0x03200016, 0, 6.0f}}, 2, false},
        {2, 0, 0, {actor11.is_ready}, {}, 2, false},
        {2, 1, 1, {actor11.is_ready, post}, {{post, 0x03200016, 0, 6.0f}}, 3, false},
        {3, 0, 0, {actor11.is_ready}, {}, 3, false},
        {3, 1, 1, {actor11.is_ready, actor11.set_target, timed_post}, {{timed_post, 0x03200000, 0, 5.0f}}, 4, false},
        {4, 1, 1, {actor11.busy}, {}, 4, false},
        {4, 0, 1, {actor11.busy}, {}, 4, true},
        {5, 0, 1, {}, {}, 5, false},
        {0xFFFFFFFF, 0, 1, {}, {}, 0xFFFFFFFF, false},
    };
    const struct {
        uint32_t address;
        int32_t n;
    } handlers[] = {{0x801E678C, 10}, {0x801E6D04, 25}};
    for (const auto& h : handlers) {
        for (const auto& c : cases) {
            // Each case writes its own starting phase, so it does not depend on where the case
            // before it stopped.
            mem.write_u32(phase_word, c.phase);
            world->set_answer(actor11.busy, c.busy);
            world->set_answer(actor11.is_ready, c.ready);
            const HandlerOutcome out = run(h.address, motion_frame, {{phase_word, 4}});
            EXPECT_EQ(out.v0, c.done ? h.n + 1 : h.n) << std::hex << h.address << " phase " << c.phase;
            EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << h.address << " phase " << c.phase;
            EXPECT_EQ(mem.u32(phase_word), c.phase_after) << std::hex << h.address << " phase " << c.phase;
            // Counts the posts met so far, so that the n-th post in the log is compared with the
            // n-th expected one and other services are passed over.
            size_t next = 0;
            for (size_t i = 0; i < out.calls.size(); ++i) {
                const testbench::ServiceCall& call = out.calls[i];
                if (call.address == actor11.set_target) {
                    EXPECT_EQ(call.a0, 0u);
                }
                if (call.address != post && call.address != timed_post) continue;
                ASSERT_LT(next, c.posts.size());
                const Posted& p = c.posts[next++];
                // Slot 2 is the one the cast binds to actor 11.
                EXPECT_EQ(call.a0, 2u);
                EXPECT_EQ(call.a1, p.motion) << std::hex << h.address << " phase " << c.phase;
                EXPECT_EQ(call.a2, 0u);
                EXPECT_EQ(call.a3, p.p2);
                EXPECT_EQ(stack_word(i, 0), bits(p.speed)) << std::hex << h.address << " phase " << c.phase;
            }
            // Catches a post that was expected but never made, which the loop alone would miss.
            EXPECT_EQ(next, c.posts.size());
        }
    }
}

}  // namespace
}  // namespace section66::cast
