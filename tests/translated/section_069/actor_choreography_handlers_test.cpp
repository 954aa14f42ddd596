// Section 69's hand-written choreography handlers on the event cast: the two
// ready-then-sequence steps with their phase words, the 2-second slide of
// chain task 7 along x on scripted timer answers, the six actors' set-up log,
// the task creation under real links, and the placements that do not wait
// for their object (with the object there and missing).
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <cstdint>
#include <vector>

#include "choreography_handlers.h"
#include "section69_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

// Float arguments are recorded as raw words, so expected values are compared by bit pattern.
constexpr uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class ChoreographyHandlers69 : public Section69Test {
protected:
    // Services these handlers never call stay unpatched, which leaves room
    // for the stand-ins of the tests; create_task gets its own where a test needs one.
    std::vector<uint32_t> live_services() const override {
        return {s6::create_task_address,
                s60::set_event_light_count_address,
                s60::set_event_light_color_address,
                s60::set_event_light_direction_address,
                s60::set_event_ambient_color_address,
                s60::spawn_event_effect_c_address,
                s60::spawn_event_effect_d_address,
                s60::fade_event_lights_address,
                s60::clear_scene_tint_bytes_address,
                s60::init_event_light_object_address};
    }
    void SetUp() override {
        Section69Test::SetUp();
        // Recorded services appear in the call log and return what set_answer scripts, which is
        // how the tests decide when an actor is ready or busy.
        for (uint32_t a : {s60::event_actor14_is_ready_address, s60::event_actor14_busy_address,
                           s60::event_actor17_set_option1_address,
                           s60::event_actor17_set_option2_address})
            world->record(60, a);
        // Seven tasks are built because the slide works on task 7; the placements use 5 and 6.
        cast.build_chain(7);
    }
};

// ---- ready, then the sequence --------------------------------------------------------------

struct ReadyThenSequence {
    // The word holds the handler's phase. A handler returns own while it stays in its state and
    // own + 1 when its sequence is done; ready and busy are addresses of test routines passed on
    // to the sequence.
    uint32_t handler, word, slot, ready, busy;
    int32_t own;
};
constexpr ReadyThenSequence ready_then_sequence[] = {
    {0x801E4014, 0x80208E24, 1, 0x801D2C10, 0x801D2C00, 8},  // actor 12, M11 state 8
    {0x801ED9E4, 0x80206368, 2, 0x801D3270, 0x801D3260, 26},  // actor 14, state 26
};

// Phase 0 polls the ready test and, on a yes, resets the slot's sequence and stores 1. Phase 1
// runs the sequence on each call and returns own + 1 when it answers 1. Keeping the two in
// separate calls means the sequence first runs in the call after its reset.
TEST_F(ChoreographyHandlers69, ReadyThenSequenceStartsTheSequenceOnlyInTheCallAfterTheReset) {
    for (const ReadyThenSequence& h : ready_then_sequence) {
        SCOPED_TRACE(testing::Message() << std::hex << h.handler);
        const auto step = [&] { return run_handler(h.handler, 56, with_below(56, {{h.word, 4}}), 0x34); };
        // Phase 0, not ready: own state, the word stays 0, only the test called.
        mem.write_u32(h.word, 0);
        world->set_answer(h.ready, 0);
        HandlerOutcome out = step();
        EXPECT_EQ(out.v0, h.own);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{h.ready});
        EXPECT_EQ(mem.u32(h.word), 0u);
        // Phase 0, ready: the slot's sequence reset, the word 1, still the own state.
        world->set_answer(h.ready, 1);
        // With this answer a premature run would also show in the result: the first row would
        // return 9 instead of 8.
        world->set_answer(s60::run_motion_sequence_address, 1);  // a sequence must not be run in this call
        out = step();
        EXPECT_EQ(out.v0, h.own);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{h.ready, s60::reset_motion_sequence_address}));
        EXPECT_EQ(out.calls[1].a0, h.slot);
        EXPECT_EQ(mem.u32(h.word), 1u);
        // Phase 1: the eleven arguments, first motion 0x0320001E (3.0), second 0x0320001A (0, 1, 15.0).
        for (int32_t done : {0, 1}) {
            // The phase word stays 1 for both answers, so completion is reported by the result
            // alone: the second row returns 26, then 27.
            world->set_answer(s60::run_motion_sequence_address, done);
            out = step();
            EXPECT_EQ(out.v0, done ? h.own + 1 : h.own);
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::run_motion_sequence_address});
            EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{h.slot, h.ready, 0x0320001E, 0}));
            // Four arguments travel in registers and the other seven on the stack from sp+0x10 to
            // sp+0x28. They finish the first motion, name the busy test and describe the second
            // motion.
            const std::vector<uint32_t> stacked = {0, bits(3.0f), h.busy, 0x0320001A, 0, 1, bits(15.0f)};
            for (int i = 0; i < 7; ++i) EXPECT_EQ(stack_word(0, i), stacked[i]) << "sp+0x" << std::hex << 0x10 + 4 * i;
            EXPECT_EQ(mem.u32(h.word), 1u);
        }
        // Any other phase: own state, no call.
        mem.write_u32(h.word, 2);
        out = step();
        EXPECT_EQ(out.v0, h.own);
        EXPECT_TRUE(out.calls.empty());
    }
}

// ---- the sequence rows on the runtime's own sequence -----------------------------------------

class LiveSequence69 : public ChoreographyHandlers69 {
protected:
    std::vector<uint32_t> live_services() const override {
        // Leaving run_motion_sequence live lets its real phases run, so the log shows the motions
        // it posts and the tests it calls.
        std::vector<uint32_t> live = ChoreographyHandlers69::live_services();
        live.push_back(s60::run_motion_sequence_address);
        return live;
    }
    void SetUp() override {
        ChoreographyHandlers69::SetUp();
        // The sequence calls the tests named in the rows, so actor 13's answers must be scriptable
        // too.
        world->record(60, s60::event_actor13_is_ready_address);
        world->record(60, s60::event_actor13_busy_address);
    }
};

// Phase words of run_motion_sequence, one per slot.
constexpr uint32_t sequence_phase(uint32_t slot) { return 0x801DAACC + 4 * slot; }

// The sequence's own word goes 0, 1, 2 and then all ones: post the first motion, wait for ready
// and post the timed motion, wait until idle, done. The row's handler returns n throughout, except
// for n + 1 in the call that completes it.
TEST_F(LiveSequence69, SequenceRowsGiveTheirNextStateOnlyInTheCallThatCompletesTheSequence) {
    const std::set<uint32_t> share(std::begin(choreography_handlers), std::end(choreography_handlers));
    size_t rows_run = 0;
    for (const auto& row : velquora::event_overlay::section_69::motion_sequence_gate) {
        // Rows of handlers outside this file's share are skipped; the count after the loop keeps
        // the test from passing when the filter drops rows it should run.
        if (share.count(row.address) == 0) continue;
        ++rows_run;
        SCOPED_TRACE(testing::Message() << std::hex << row.address);
        // Slot 2, for example, has its word at 0x801DAACC + 8 = 0x801DAAD4.
        const uint32_t word = sequence_phase(row.slot);
        mem.write_u32(word, 0);  // as the reset in the state before leaves it
        const auto step = [&] { return run_handler(row.address, 56, with_below(56, {{word, 4}}), 0x34); };
        // Phase 0: the first motion posted with its speed at sp+0x10.
        HandlerOutcome out = step();
        EXPECT_EQ(out.v0, row.n);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{row.slot, row.first.motion, row.first.p1, row.first.p2}));
        EXPECT_EQ(stack_word(0, 0), bits(row.first.speed));
        EXPECT_EQ(mem.u32(word), 1u);
        // One call with `test` answering `answer`: its state and its calls.
        const auto answered = [&](uint32_t test, int32_t answer, int32_t v0, std::vector<uint32_t> calls) {
            // The answer has to be in place before the step, because the handler asks its test
            // during that call.
            world->set_answer(test, answer);
            const HandlerOutcome o = step();
            EXPECT_EQ(o.v0, v0);
            EXPECT_EQ(call_addresses(o.calls), calls);
            return o;
        };
        // Phase 1: the ready test, then the timed motion once it answers.
        answered(row.first.test, 0, row.n, {row.first.test});
        out = answered(row.first.test, 1, row.n, {row.first.test, s60::post_actor_timed_motion_address});
        // The checks inside the lambda do not stop the test, so the size is asserted before the
        // second call is indexed.
        ASSERT_EQ(out.calls.size(), 2u);
        EXPECT_EQ(args(out.calls[1]), (std::vector<uint32_t>{row.slot, row.second.motion, row.second.p1, row.second.p2}));
        EXPECT_EQ(stack_word(1, 0), bits(row.second.speed));
        EXPECT_EQ(mem.u32(word), 2u);
        // Phase 2: busy keeps it; the call that sees it idle completes the sequence.
        answered(row.second.test, 1, row.n, {row.second.test});
        // The second test reports busy, so here 0 is the answer that finishes the sequence, the
        // reverse of the ready test in phase 1.
        answered(row.second.test, 0, row.n + 1, {row.second.test});
        EXPECT_EQ(mem.u32(word), 0xFFFFFFFFu);
        // Done: nothing more until a reset.
        out = step();
        // The completing result is given once. A caller that misses it keeps getting n until the
        // word is zeroed again.
        EXPECT_EQ(out.v0, row.n);
        EXPECT_TRUE(out.calls.empty());
    }
    EXPECT_EQ(rows_run, 12u);
}

// ---- the slide -------------------------------------------------------------------------------

class Slide69 : public ChoreographyHandlers69 {
protected:
    void SetUp() override {
        ChoreographyHandlers69::SetUp();
        world->record(60, s60::start_event_timer_address);
        world->record(60, s60::stop_event_timer_address);
        world->record(60, s60::event_timer_reached_seconds_address, 0);
        // The 64-bit time is returned as two words, high in r2 and low in r3: 3 * 2^32 gives 3 and
        // 0. The lambda reads the member at each call, so a test can change elapsed between
        // slides.
        world->stand_in_for(60, s60::event_timer_elapsed_us_address, [this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(elapsed >> 32);
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(elapsed));
        });
        // Tests start in the sliding phase unless they write another one. The x of 77.0 is a
        // marker no case computes, so finding it unchanged shows that the handler did not store.
        mem.write_u32(0x80208E20, 1);
        mem.write_f32(EventCast::kind(7) + 4, 77.0f);
    }
    // The handler may write its phase word and the x of task 7, besides the stack area.
    HandlerOutcome slide() { return run_handler(0x801E64E0, 24, with_below(24, {{phase_word, 4}, {EventCast::kind(7) + 4, 4}})); }
    static constexpr uint32_t phase_word = 0x80208E20;
    uint64_t elapsed = 0;
};

TEST_F(Slide69, PhaseZeroStartsTheTimerFourSixAndEntersPhaseOne) {
    mem.write_u32(phase_word, 0);
    const HandlerOutcome out = slide();
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(mem.u32(phase_word), 1u);
    // Starting the timer does not move the object; x is first written by a phase 1 call.
    EXPECT_EQ(mem.f32(EventCast::kind(7) + 4), 77.0f);
}

TEST_F(Slide69, XIsTheElapsedShareTimesNineMinusNineInSinglePrecision) {
    struct Case {
        uint64_t elapsed_us;
        double divisor;
        float x;
    };
    // 3 * 2^32 us (high word 3, low word 0) over 10^6: the quotient rounds to
    // the float 12884.90234375 and the rest is single precision, 115955.125,
    // where the formula in double precision gives 115955.1171875.
    constexpr uint64_t big = uint64_t{3} << 32;
    const float big_s = static_cast<float>(static_cast<double>(big) / 1'000'000.0);
    const float big_x = big_s * 0.5f * 18.0f - 9.0f;
    // These two assertions check the host's arithmetic: the large case tells single from double
    // precision only while the two formulas give different floats.
    ASSERT_EQ(big_x, 115955.125f);
    ASSERT_NE(big_x, static_cast<float>(static_cast<double>(big) / 1'000'000.0 * 0.5 * 18.0 - 9.0));
    // x is elapsed / divisor * 0.5 * 18 - 9. With a divisor of 2'000'000, an elapsed 1'000'000
    // gives 0.5, then 4.5 - 9 = -4.5. Varying the divisor shows that it is read from the module's
    // data.
    const Case cases[] = {
        {0, 2'000'000.0, -9.0f},
        {2'000'000, 2'000'000.0, 0.0f},
        {1'000'000, 2'000'000.0, -4.5f},
        {big, 1'000'000.0, big_x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed_us);
        mem.write_f64(0x80208860, c.divisor);
        elapsed = c.elapsed_us;
        const HandlerOutcome out = slide();
        EXPECT_EQ(out.v0, 8);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                    s60::event_timer_elapsed_us_address}));
        // The fourth word is compared with itself, which leaves a3 unchecked; the limit of 2.0
        // seconds is in a2.
        EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{4, 6, bits(2.0f), out.calls[0].a3}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 6}));
        EXPECT_EQ(mem.f32(EventCast::kind(7) + 4), c.x);
        EXPECT_EQ(mem.u32(phase_word), 1u);
    }
}

// When the timer has reached two seconds the handler stops it and returns 9 without asking for the
// elapsed time. No end position is stored: x keeps what the last sliding call wrote, here the
// marker.
TEST_F(Slide69, AtTwoSecondsTheTimerStopsAndXStays) {
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    const HandlerOutcome out = slide();
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(mem.f32(EventCast::kind(7) + 4), 77.0f);
}

TEST_F(Slide69, OtherPhasesAndAMissingObjectWriteNothing) {
    mem.write_u32(phase_word, 2);
    HandlerOutcome out = slide();
    EXPECT_EQ(out.v0, 8);
    EXPECT_TRUE(out.calls.empty());
    mem.write_u32(phase_word, 1);
    // With the object gone, both timer calls are still made and the state is kept; just the store
    // is skipped.
    cast.remove_object(7);
    mem.write_f64(0x80208860, 1.0);
    elapsed = 1;
    out = slide();  // the memory check shows no store through address 0
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(out.calls.size(), 2u);
}

// ---- the six actors ------------------------------------------------------------------------

TEST_F(ChoreographyHandlers69, TheSetUpLoadsFourBanksAndBindsTheSixSlotsInOrder) {
    const HandlerOutcome out = run_handler(0x801EBA30, 24, below(24));
    EXPECT_EQ(out.v0, 1);
    const uint32_t bank = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address;
    const uint32_t motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    const ExpectedCall counted = {next, 0, 0, 0};
    // Slots are bound bank by bank: bank 47 serves slots 0 to 2 and each of the others serves one.
    // Slot 4 gets a motion mailbox but no timed one.
    expect_calls(out.calls, {
        {bank, 47, 0x801E0A48},  counted,                {motion, 0, 0x801DB314}, {timed, 0, 0x801DB318},
        {motion, 1, 0x801DB334}, {timed, 1, 0x801DB338}, {motion, 2, 0x801DB354}, {timed, 2, 0x801DB358},
        {bank, 284, 0x801E0A60}, counted,                {motion, 3, 0x801DAECC}, {timed, 3, 0x801DAED0},
        {bank, 43, 0x801E0A78},  counted,                {motion, 4, 0x801DB164}, {bank, 283, 0x801E0A90},
        counted,                 {motion, 5, 0x801DB660}, {timed, 5, 0x801DB664},
    });
}

TEST_F(ChoreographyHandlers69, EachTaskIsCreatedUnderTheTaskTheCreateBeforeItLinked) {
    link_created_tasks(0x80708000);
    std::vector<GuestRange> allowed = below(32);
    // The first create writes its link into task 0; the six created tasks fill the 0x600 bytes
    // allowed after it.
    allowed.push_back({EventCast::task(0) + 8, 4});
    allowed.push_back({0x80708000, 0x600});
    const HandlerOutcome out = run_handler(0x801EBB64, 32, allowed, 0x1C);
    EXPECT_EQ(out.v0, 2);
    const uint32_t create = s6::create_task_address;
    // In each create, a0 is the parent and a1 the task's data. The first parent is task 0 and the
    // second is 0x80708000, the task just made, so reordering the creates would change the chain.
    const struct {
        uint32_t service, a0, a1;
    } expected[] = {
        {create, EventCast::task(0), 0x801DB300}, {create, 0x80708000, 0x801DB320}, {create, 0x80708100, 0x801DB340},
        {s60::event_actor04_set_option1_address, 0, 0}, {s60::event_actor04_set_option2_address, 0, 0},
        {create, 0x80708200, 0x801DAEB8}, {create, 0x80708300, 0x801DB150},
        {s60::event_actor17_set_option1_address, 0, 0}, {s60::event_actor17_set_option2_address, 0, 0},
        {create, 0x80708400, 0x801DB64C}, {s60::release_event_actors_address, 0, 0},
    };
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.calls[i].address, expected[i].service);
        // The second argument is compared for creates alone, and the release's first argument is
        // left unchecked, so the zeros in those places of the table are fillers.
        if (expected[i].service == create) {
            EXPECT_EQ(out.calls[i].a1, expected[i].a1);
        }
        if (expected[i].service != s60::release_event_actors_address) {
            EXPECT_EQ(out.calls[i].a0, expected[i].a0);
        }
    }
}

// ---- placements that do not wait for the object -------------------------------------------------

struct PlaceThenStart {
    // The position goes to the object of the given task; start is the routine called last, key its
    // second argument and next the state returned whether or not the object exists.
    uint32_t handler, task;
    float x, y, z;
    bool posts;  // motion (slot 4, 0x0348007A, 0, 1, 10.0) before the start
    uint32_t start, key;
    int32_t next;
};
constexpr PlaceThenStart place_then_start[] = {
    {0x801E5E74, 6, -9.0f, 0.0f, -25.5f, false, 0x801CF514, 5, 5},
    {0x801EECA4, 5, -4.0f, 3.0f, -33.0f, true, 0x801D1B10, 4, 5},
};

TEST_F(ChoreographyHandlers69, PlacementsWithoutTheObjectTestStoreWhenTheyCanAndAlwaysCall) {
    for (const PlaceThenStart& h : place_then_start) {
        for (bool present : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << h.handler << (present ? " object" : " no object"));
            // The chain is rebuilt on each pass because the pass without the object takes it
            // apart.
            cast.build_chain(7);
            // The address is taken before the object is removed, so the same memory can still be
            // checked for stray writes afterwards.
            const uint32_t k = EventCast::kind(h.task);
            // The two markers are neighbouring halfwords: the one at 0x12 must become 0 and the
            // one at 0x10 must survive, so a full-word store at 0x10 would show.
            mem.write_u16(k + 0x10, 0xBEEF);
            mem.write_u16(k + 0x12, 0x7777);
            if (!present) cast.remove_object(h.task);
            const HandlerOutcome out = run_handler(h.handler, 32, with_below(32, {{k + 4, 12}, {k + 0x12, 2}}), 0x1C);
            EXPECT_EQ(out.v0, h.next);
            if (present) {
                EXPECT_EQ(mem.f32(k + 4), h.x);
                EXPECT_EQ(mem.f32(k + 8), h.y);
                EXPECT_EQ(mem.f32(k + 0xC), h.z);
                EXPECT_EQ(mem.u16(k + 0x12), 0u);
            } else {
                EXPECT_EQ(mem.u16(k + 0x12), 0x7777u);
            }
            EXPECT_EQ(mem.u16(k + 0x10), 0xBEEFu);
            std::vector<uint32_t> services;
            // The motion has to be posted before the start routine is called, and both calls are
            // made even without the object.
            if (h.posts) services.push_back(s60::post_actor_motion_address);
            services.push_back(h.start);
            ASSERT_EQ(call_addresses(out.calls), services);
            if (h.posts) {
                EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{4, 0x0348007A, 0, 1}));
                EXPECT_EQ(stack_word(0, 0), bits(10.0f));
            }
            // The start call is the second entry when a motion was posted and the first otherwise.
            const size_t s = h.posts ? 1 : 0;
            EXPECT_EQ(args(out.calls[s]), (std::vector<uint32_t>{1, h.key, 0x3FC00000, 0}));
            EXPECT_EQ(stack_word(s, 0), 127u);
            EXPECT_EQ(stack_word(s, 1), 1u);
        }
    }
}

TEST_F(ChoreographyHandlers69, TheMoveOutSetsOnlyXWithoutAFrame) {
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        cast.build_chain(7);
        const uint32_t k = EventCast::kind(5);
        // A known y next to x shows whether the handler touches more than x.
        mem.write_f32(k + 8, 3.0f);
        if (!present) cast.remove_object(5);
        // The frame size of 0 leaves the handler no stack of its own, and x is the single word it
        // may write.
        const HandlerOutcome out = run_handler(0x801EEE98, 0, {{k + 4, 4}});
        EXPECT_EQ(out.v0, 9);
        EXPECT_TRUE(out.calls.empty());
        // Without the object x is not compared; the empty call log, the result 9 and the unchanged
        // y are still required.
        if (present) {
            EXPECT_EQ(mem.f32(k + 4), 5120.0f);
        }
        EXPECT_EQ(mem.f32(k + 8), 3.0f);
    }
}

}  // namespace
}  // namespace section69
