// Section 123's back-and-forth fades as one table of (fade, D, N) -> (value,
// next D, N), the alpha fade's lights, the fade starts, element 6's fade-in
// with its frame counter and spin, and the placements of elements 4 and 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "section123_fixture.h"
#include "velquora/game_globals.h"

namespace section123 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Sets a fade's two module words before a run. D picks the half of the cycle and N is the step
// within it, so a test can start at any point.
class ObjectFades : public Section123Test {
protected:
    void fade(uint32_t d_word, uint32_t n_word, int32_t d, int32_t n) {
        mem.write_u32(at(d_word), static_cast<uint32_t>(d));
        mem.write_u32(at(n_word), static_cast<uint32_t>(n));
    }
};

// Names where a routine leaves its result: byte 0x4B of record 0 or 1, the float at 0x8 of record
// 2, or the three floats from 0x18 of record 3.
enum class Value { alpha0, alpha1, height2, scale3 };
// One step of one fade. The expected value is a float for all four kinds; the alpha rows hold
// whole numbers up to 250, so the cast back to a byte value loses nothing.
struct FadeCase {
    uint32_t routine, d_word, n_word;
    int32_t d, n;
    Value value;
    float expected;  // the byte, the height or the scale
    int32_t next_d, next_n;
};

// A step writes its value from the old D and N and then moves N. On the last N of a half (29 or
// 59) N returns to 0 and D flips. Values are cut, not rounded: 255 * 29 / 30 = 246.5 gives 246,
// and 190 - 190 * 59 / 60 = 3.17 gives 3. The other half runs the same values backwards, so its N
// = 0 repeats the value written just before the flip.
TEST_F(ObjectFades, FadeStepsWriteTheirValueAndMoveTheirCounter) {
    const FadeCase cases[] = {
        // the blink over 30 steps: 0, 8 ... 246, 246 again at the flip, never 255
        {blink_step, 0x8B28, 0x8B2C, 1, 0, Value::alpha0, 0, 1, 1},
        {blink_step, 0x8B28, 0x8B2C, 1, 1, Value::alpha0, 8, 1, 2},
        {blink_step, 0x8B28, 0x8B2C, 1, 2, Value::alpha0, 17, 1, 3},
        {blink_step, 0x8B28, 0x8B2C, 1, 29, Value::alpha0, 246, 0, 0},
        {blink_step, 0x8B28, 0x8B2C, 0, 0, Value::alpha0, 246, 0, 1},
        {blink_step, 0x8B28, 0x8B2C, 0, 29, Value::alpha0, 0, 1, 0},
        // the alpha fade over 60 steps
        {alpha_fade_step, 0x8B5C, 0x8B60, 1, 30, Value::alpha1, 127, 1, 31},
        {alpha_fade_step, 0x8B5C, 0x8B60, 1, 59, Value::alpha1, 250, 0, 0},
        // the float fade: byte(190 - 190 n / 60) as a whole-number float
        {float_fade_step, 0x8B8C, 0x8B90, 0, 0, Value::height2, 3.0f, 0, 1},
        {float_fade_step, 0x8B8C, 0x8B90, 1, 0, Value::height2, 190.0f, 1, 1},
        {float_fade_step, 0x8B8C, 0x8B90, 1, 59, Value::height2, 3.0f, 0, 0},
        // the scale pulse: 4 n / 60 + 1
        {scale_pulse_step, 0x8BC0, 0x8BC4, 1, 30, Value::scale3, 3.0f, 1, 31},
        {scale_pulse_step, 0x8BC0, 0x8BC4, 0, 59, Value::scale3, 1.0f, 1, 0},
    };
    // Track 0 stays at state 0 so that the alpha fade leaves the lights alone; at state 1 the same
    // step also makes five light calls.
    world->set_state(0, 0, 0);
    for (const FadeCase& c : cases) {
        fade(c.d_word, c.n_word, c.d, c.n);
        run_routine(c.routine);
        const std::string where = std::to_string(c.d) + "/" + std::to_string(c.n);
        switch (c.value) {
        case Value::alpha0:
            EXPECT_EQ(mem.u8(EventCast::record(0) + 0x4B), static_cast<uint32_t>(c.expected)) << where;
            break;
        case Value::alpha1:
            EXPECT_EQ(mem.u8(EventCast::record(1) + 0x4B), static_cast<uint32_t>(c.expected)) << where;
            break;
        case Value::height2:
            EXPECT_EQ(mem.f32(EventCast::record(2) + 0x8), c.expected) << where;
            break;
        case Value::scale3:
            // The pulse is uniform: all three scale floats must hold the same value.
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(EventCast::record(3) + 0x18 + 4 * i), c.expected) << where;
            break;
        }
        // Both words are checked for all the fades, so a right value with a missed flip still
        // fails.
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(c.d_word))), c.next_d) << std::hex << c.routine << " " << where;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(c.n_word))), c.next_n) << std::hex << c.routine << " " << where;
    }
}

// One round is 30 rising and 30 falling steps, so 120 steps make two rounds and pass each turn of
// the cycle without reseeding.
TEST_F(ObjectFades, BlinkNeverWritesTwoFiftyFiveOverTwoRounds) {
    fade(0x8B28, 0x8B2C, 1, 0);
    std::vector<uint32_t> written;
    for (int i = 0; i < 120; ++i) {
        run_routine(blink_step);
        written.push_back(mem.u8(EventCast::record(0) + 0x4B));
    }
    // 255 would need N = 30, but the counter flips after 29. Steps 29 and 30 straddle the upper
    // turn and both give 246; steps 59 and 60 straddle the lower one and both give 0.
    EXPECT_EQ(std::count(written.begin(), written.end(), 255u), 0);
    EXPECT_EQ(written[29], 246u);
    EXPECT_EQ(written[30], 246u);
    EXPECT_EQ(written[59], 0u);
    EXPECT_EQ(written[60], 0u);
}

// The same step runs twice, with track 0 at 0 and then at 1. The track is asked both times, and
// the ambient call and the two direction and colour pairs follow only at 1.
TEST_F(ObjectFades, AlphaFadeSetsTheLightsOnlyFromStateOneOfTrackZero) {
    world->set_state(0, 0, 0);
    fade(0x8B5C, 0x8B60, 1, 59);
    auto calls = run_routine(alpha_fade_step);
    EXPECT_EQ(call_addresses(calls), std::vector<uint32_t>{s60::get_event_track_address});

    world->set_state(0, 0, 1);
    // The first run ended a half and left D = 0 and N = 0, so the words must be set again to
    // repeat the same step.
    fade(0x8B5C, 0x8B60, 1, 59);
    calls = run_routine(alpha_fade_step);
    const auto dir = s60::set_event_light_direction_address, col = s60::set_event_light_color_address;
    ASSERT_EQ(call_addresses(calls), (std::vector<uint32_t>{s60::get_event_track_address, s60::set_event_ambient_color_address,
                                                       dir, col, dir, col}));
    const auto args = [&](size_t i) { return std::vector<uint32_t>{calls[i].a0, calls[i].a1, calls[i].a2, calls[i].a3}; };
    // Negative direction parts arrive as 32-bit register words, so -64 is compared as 0xFFFFFFC0.
    const auto b = [](int32_t v) { return static_cast<uint32_t>(v); };
    EXPECT_EQ(args(1)[0], 125u);
    EXPECT_EQ(args(1)[1], 251u);
    EXPECT_EQ(args(1)[2], 251u);
    EXPECT_EQ(args(2), (std::vector<uint32_t>{0, b(-64), b(-64), 15}));
    EXPECT_EQ(args(3), (std::vector<uint32_t>{0, 80, 70, 90}));
    EXPECT_EQ(args(4), (std::vector<uint32_t>{1, 64, 64, 15}));
    EXPECT_EQ(args(5), (std::vector<uint32_t>{1, 80, 70, 90}));
}

// Both starts compare with 11,399,999 microseconds and pass on equality. One microsecond earlier
// the handler returns its own state; at the limit it returns the next one with D = 1 and N = 0,
// the start of a rising half.
TEST_F(ObjectFades, ClockGatedStartsWaitForElevenPointFourSeconds) {
    Section123Test::world->set_clock_us(11'399'998);
    mem.write_u8(EventCast::array_object(8) + 0x22, 1);
    // D = 0 and N = 17 differ from the start values 1 and 0, so both the untouched words while
    // waiting and the reset afterwards can be seen.
    fade(0x8B28, 0x8B2C, 0, 17);
    EXPECT_EQ(run_handler(0x801E41F0, 32, {}, 0x1C).v0, 2);
    EXPECT_EQ(mem.u32(at(0x8B28)), 0u);
    world->set_clock_us(11'399'999);
    EXPECT_EQ(run_handler(0x801E41F0, 32, {{at(0x8B28), 8}, {EventCast::array_object(8) + 0x22, 1}}, 0x1C).v0, 3);
    EXPECT_EQ(mem.u32(at(0x8B28)), 1u);
    EXPECT_EQ(mem.u32(at(0x8B2C)), 0u);
    EXPECT_EQ(mem.u8(EventCast::array_object(8) + 0x22), 0u);

    fade(0x8BC0, 0x8BC4, 0, 9);
    world->set_clock_us(11'399'998);
    EXPECT_EQ(run_handler(0x801E4CB0, 32, {}, 0x1C).v0, 1);
    world->set_clock_us(11'399'999);
    EXPECT_EQ(run_handler(0x801E4CB0, 32, {{at(0x8BC0), 8}}, 0x1C).v0, 2);
    EXPECT_EQ(mem.u32(at(0x8BC0)), 1u);
    EXPECT_EQ(mem.u32(at(0x8BC4)), 0u);
}

// From D = 1 and N = 30 the pulse gives 4 * 30 / 60 + 1 = 3 and moves N to 31, as it does when run
// alone. The show byte starts at 0 so that the 1 must come from the handler.
TEST_F(ObjectFades, ScalePulseWithShowShowsElementThreeThenSteps) {
    fade(0x8BC0, 0x8BC4, 1, 30);
    mem.write_u8(EventCast::array_object(3) + 0x22, 0);
    // The last range is 0x200 bytes of stack just below the handler's 32-byte frame, room for the
    // frames of what it calls.
    const HandlerOutcome out = run_handler(0x801E4D04, 32,
                                           {{EventCast::array_object(3) + 0x22, 1}, {EventCast::record(3) + 0x18, 12},
                                            {at(0x8BC0), 8}, {sp() - 32 - 0x200, 0x200}},
                                           0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u8(EventCast::array_object(3) + 0x22), 1u);
    EXPECT_EQ(mem.f32(EventCast::record(3) + 0x1C), 3.0f);
    EXPECT_EQ(mem.u32(at(0x8BC4)), 31u);
}

TEST_F(ObjectFades, PlacementsOfElementsFourAndFive) {
    // Each row holds the handler, the element and the module offsets of its x and z floats. The
    // height is 18 for both and is not read from the module here.
    for (const auto& [handler, k, x, z] : {std::tuple{0x801E4EC4u, 4u, 0x97C0u, 0x97C4u}, {0x801E4FE8u, 5u, 0x97C8u, 0x97CCu}}) {
        EXPECT_EQ(run_handler(handler, 32, {{EventCast::record(k) + 4, 12}}, 0x1C).v0, 2);
        EXPECT_EQ(mem.f32(EventCast::record(k) + 0x4), float_at(x));
        EXPECT_EQ(mem.f32(EventCast::record(k) + 0x8), 18.0f);
        EXPECT_EQ(mem.f32(EventCast::record(k) + 0xC), float_at(z));
    }
}

// Follows element 6 through its set-up, fade-in, spin with a wait and restart, all on the same
// record.
class ElementSix : public Section123Test {
protected:
    uint32_t record() const { return EventCast::record(6); }
};

// The element is shown while its alpha is 0, and the counter started here drives the fade-in: the
// returned state 9 is the one the fade-in handler stays in.
TEST_F(ElementSix, SetUpPlacesAndShowsItAndStartsTheCounter) {
    const HandlerOutcome out =
        run_handler(0x801E51E0, 24, {{record() + 4, 12}, {record() + 0x4B, 1}, {EventCast::array_object(6) + 0x22, 1}});
    EXPECT_EQ(out.v0, 9);
    // Compared as a raw word, so x must be positive zero; a float comparison would also accept
    // -0.0.
    EXPECT_EQ(mem.u32(record() + 0x4), 0u);
    EXPECT_EQ(mem.f32(record() + 0x8), 0.0f);
    EXPECT_EQ(mem.f32(record() + 0xC), 100.0f);
    EXPECT_EQ(mem.u8(record() + 0x4B), 0u);
    EXPECT_EQ(mem.u8(EventCast::array_object(6) + 0x22), 1u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_frame_counter_address});
    EXPECT_EQ(out.calls[0].a0, 3u);
    EXPECT_EQ(out.calls[0].a1, 6u);
}

// Alpha is 255 * frames / 60 cut to a byte: 1 frame gives 4 and 59 give 250. At 60 the handler
// stops the counter and returns 10 without writing alpha or spinning, so 255 is not written.
TEST_F(ElementSix, FrameCounterHandlerFadesInOverSixtyFramesAndSpins) {
    struct Case {
        uint32_t frames;
        bool reached;
        int32_t alpha;  // -1: not written
        int32_t next;
    };
    for (const Case& c : {Case{1, false, 4, 9}, Case{59, false, 250, 9}, Case{60, true, -1, 10}}) {
        // 0x33 is none of the expected alphas, so finding it afterwards proves that the byte was
        // left alone.
        mem.write_u8(record() + 0x4B, 0x33);
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(c.frames));
        world->set_answer(s60::event_frame_counter_reached_address, c.reached ? 1 : 0);
        const HandlerOutcome out = run_handler(0x801E5290, 24, {{record() + 0x4B, 1}});
        EXPECT_EQ(out.v0, c.next) << c.frames;
        EXPECT_EQ(mem.u8(record() + 0x4B), c.alpha < 0 ? 0x33u : static_cast<uint32_t>(c.alpha)) << c.frames;
        EXPECT_EQ(out.calls[0].a2, 60u);
        if (c.reached) {
            EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                   s60::stop_event_frame_counter_address}));
        } else {
            EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                   s60::event_frames_since_address, spin_step}));
        }
    }
}

// The clock is asked about time 0, which is already reached with the clock at 0, so the counter
// starts on the first call. State 15 is the one in which the growth handler runs.
TEST_F(ElementSix, RestartSpinsTouchesTheClockAndStartsTheCounterOnItsFirstCall) {
    world->set_clock_us(0);
    const HandlerOutcome out = run_handler(0x801E5488, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{spin_step, s60::event_clock_reached_us_address,
                                                           s60::start_event_frame_counter_address}));
    EXPECT_EQ(out.calls[1].a1, 0u);
    EXPECT_EQ(out.calls[2].a0, 3u);
    EXPECT_EQ(out.calls[2].a1, 6u);
}

// Two conditions hold the handler at 11: track 7 must come to 99, and then the armed triple {2, 0,
// 5} must be met. With track 2 at 4 it still waits; at 5 it returns 12. The spin comes first in
// the call list on waiting and leaving steps alike.
TEST_F(ElementSix, SpinWithAWaitSpinsOnEveryStep) {
    const std::vector<GuestRange> frames = {{sp() - 24 - 0x200, 0x200}};
    world->set_state(7, 0, 98);
    HandlerOutcome out = run_handler(0x801E53E0, 24, frames);
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{spin_step, s60::get_event_track_address}));
    world->set_state(7, 0, 99);
    world->arm({{2, 0, 5}});
    world->set_state(2, 0, 4);
    EXPECT_EQ(run_handler(0x801E53E0, 24, frames).v0, 11);
    world->set_state(2, 0, 5);
    out = run_handler(0x801E53E0, 24, frames);
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(out.calls.front().address, spin_step);
}

}  // namespace
}  // namespace section123

namespace section123 {
namespace {

// Empty elements and links: the handlers and routines write nothing through
// them (the module's own words still move on).
class EmptyLinks : public Section123Test {
protected:
    // A routine's run with the memory it may change besides its stack.
    void expect_routine_writes_only(uint32_t routine, std::vector<GuestRange> allowed) {
        // The stack pointer and the snapshot are taken after the test has set up its memory, so
        // just the routine's own changes are compared.
        const uint32_t entry_sp = sp();
        const testbench::MemorySnapshot before(rdram());
        run_routine(routine);
        EXPECT_EQ(before.describe_unexpected(allowed, entry_sp, 0x400), "") << std::hex << routine;
    }
};

// Each fade keeps D and N in neighbouring words, so the 8 bytes allowed are exactly its counter.
// Any write through the zero array pointer would show up as an unexpected change.
TEST_F(EmptyLinks, FadeStepsWithoutTheObjectArrayMoveOnlyTheirCounters) {
    mem.write_u32(velquora::globals::track3_objects_word, 0);
    world->set_state(0, 0, 0);
    expect_routine_writes_only(blink_step, {{at(0x8B28), 8}});
    expect_routine_writes_only(alpha_fade_step, {{at(0x8B5C), 8}});
    expect_routine_writes_only(float_fade_step, {{at(0x8B8C), 8}});
    expect_routine_writes_only(scale_pulse_step, {{at(0x8BC0), 8}});
}

TEST_F(EmptyLinks, PulseWithoutElementEightSetsTheLightsOnly) {
    // Entries are 4-byte pointers, so 0x20 is entry 8.
    mem.write_u32(testbench::event_cast::kernel_object_array + 0x20, 0);
    world->set_state(3, 0, 2);
    mem.write_u32(at(0x8A48), 1);
    mem.write_u32(at(0x8A4C), 3);
    expect_routine_writes_only(colour_pulse, {{at(0x8A48), 12}});
}

// Both handlers must skip their field writes yet make the same calls and return the same next
// state; a set-up that returned early would leave the sequence without its frame counter.
TEST_F(EmptyLinks, SetUpsWithoutTheirElementStillMakeTheirCalls) {
    mem.write_u32(velquora::globals::track2_objects_word, 0);
    HandlerOutcome out = run_handler(0x801E3438, 24);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(out.calls.size(), 3u);
    mem.write_u32(velquora::globals::track3_objects_word, 0);
    out = run_handler(0x801E51E0, 24);
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_frame_counter_address});
}

// Losing the object must not stop the sequence: the idle query is still made, and its answer 1
// leads to the start call and state 9.
TEST_F(EmptyLinks, ActorFifteenWithoutK3IsStillStartedOnceIdle) {
    cast.remove_object(3);
    world->set_answer(s60::event_actor15_is_idle_address, 1);
    const HandlerOutcome out = run_handler(0x801E6590, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor15_is_idle_address,
                                                                s60::event_actor15_start_address}));
}

}  // namespace
}  // namespace section123
