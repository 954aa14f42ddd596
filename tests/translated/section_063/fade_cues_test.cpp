// Section 63's screen fades: every fade cue with a fade running and idle,
// before and at its time, its conditions tested in its order (the clock is
// asked only when the conditions before it hold), the input block cleared or
// kept, and start_event_fade reached through get_function with the event task,
// the colour, and duration, 0 and mode on the stack; every fade wait on both
// states of the fade.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

// Checks the handlers that start a screen fade and those that wait for one to finish. SetUp
// records the fade service and stores a known task pointer; each test then seeds the busy byte,
// the input block and the clock, runs handlers and compares results, calls and arguments. The
// first test derives its expectations from the table rows, and the second pins selected rows to
// literal values, since a wrong row would agree with itself. The last test chains five handlers
// through a stepper and plays the fade task's part by clearing the busy byte when a duration has
// run out.
constexpr uint32_t start_event_fade = 0x8038C97C;
constexpr uint32_t fade_running = 0x801BBD54;  // u8
constexpr uint32_t input_block = 0x80089354;   // u16
constexpr uint32_t event_task_word = 0x801D8D60;
// A recognisable value that SetUp stores at event_task_word; the cues must load it from there and
// pass it as a0.
constexpr uint32_t event_task = 0x80655500;
// The return address sits at 0x24, the last word of the 40-byte frame.
constexpr uint32_t fade_frame = 40, fade_frame_ra = 0x24;

class FadeCues : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        world->record(285, start_event_fade);
        mem.write_u32(event_task_word, event_task);
    }
};

TEST_F(FadeCues, EachCueTestsItsConditionsInOrderAndStartsItsFadeWhenAllHold) {
    ASSERT_EQ(std::size(rows::fade_cue), 16u);
    for (const eo::FadeCueRow& row : rows::fade_cue) {
        // These flags restate the row's condition list. idle_tested relies on a row with two
        // conditions having the idle test as one of them.
        const bool tests_idle = row.conditions[0] == eo::FadeCondition::fade_idle;  // the second is the other, if any
        const bool timed = row.conditions[0] == eo::FadeCondition::clock ||
                           (row.condition_count == 2 && row.conditions[1] == eo::FadeCondition::clock);
        const bool idle_tested = tests_idle || row.condition_count == 2;
        for (const bool running : {true, false}) {
            for (const bool time_reached : {false, true}) {
                mem.write_u8(fade_running, running ? 1 : 0);
                mem.write_u16(input_block, 0x0101);
                // For a row whose time is 0 the unsigned subtraction wraps to a very large time.
                // That does no harm where the row has no clock condition, because the clock is
                // then never asked.
                world->set_clock_us(time_reached ? row.microseconds : row.microseconds - 1u);
                const uint32_t entry_sp = sp();
                const HandlerOutcome out =
                    run_handler(here(row.address), 0, {{entry_sp - fade_frame, fade_frame}, {input_block, 2}});
                EXPECT_EQ(mem.u32(entry_sp - fade_frame + fade_frame_ra), testbench::event_handler_call::caller_ra)
                    << std::hex << row.address;
                const bool idle_holds = !idle_tested || !running;
                const bool clock_holds = !timed || time_reached;
                const bool starts = idle_holds && clock_holds;
                const std::string at = (running ? " running" : " idle") + std::string(time_reached ? " at T" : " before T");
                EXPECT_EQ(out.v0, starts ? row.n + 1 : row.n) << std::hex << row.address << at;
                // The clock is asked when it comes first, or when the idle test before it held.
                const bool asks_clock = timed && (!tests_idle || !running);
                std::vector<uint32_t> expected;
                if (asks_clock) expected.push_back(s60::event_clock_reached_us_address);
                if (starts) expected.push_back(start_event_fade);
                ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << at;
                if (asks_clock) {
                    EXPECT_EQ(out.calls[0].a0, 0u);
                    EXPECT_EQ(out.calls[0].a1, row.microseconds);
                }
                // Both bytes of the seed 0x0101 are nonzero, so clearing just one of them would
                // show. The block is cleared only in a call that also starts the fade.
                EXPECT_EQ(mem.u16(input_block), starts && row.unblocks_input ? 0u : 0x0101u) << std::hex << row.address << at;
                if (!starts) continue;
                // The assertion on the call list guarantees that the last call exists and is the
                // fade, so back() and the index of the matching record are valid.
                const testbench::ServiceCall& fade = out.calls.back();
                EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}),
                          (std::vector<uint32_t>{event_task, row.color[0], row.color[1], row.color[2]}))
                    << std::hex << row.address;
                const testbench::RecordedCall& recorded = world->recorded(out.calls.size() - 1);
                EXPECT_EQ((std::vector<uint32_t>{recorded.stack[0], recorded.stack[1], recorded.stack[2]}),
                          (std::vector<uint32_t>{row.duration, 0, row.mode}))
                    << std::hex << row.address;
            }
        }
    }
}

TEST_F(FadeCues, TheTableHoldsTheCuesConditionOrdersColoursAndModes) {
    using C = eo::FadeCondition;
    const struct {
        uint32_t handler;
        std::vector<C> conditions;
        uint32_t time;
        bool unblocks;
        uint32_t color, duration, mode;  // color: all three bytes alike
        int32_t waiting;
    } cases[] = {
        {0x801E1EE4, {C::fade_idle}, 0, true, 0, 30, 2, 0},
        {0x801E1F80, {C::clock}, 9'000'000, false, 0, 30, 1, 2},
        {0x801E6020, {C::clock, C::fade_idle}, 49'800'000, true, 0, 30, 1, 2},
        {0x801E633C, {C::fade_idle, C::clock}, 116'770'000, true, 0, 30, 2, 11},
        {0x801E63F4, {C::clock}, 154'919'999, false, 0, 30, 1, 13},
        {0x801EF6A8, {C::fade_idle}, 0, true, 0, 1, 2, 0},
        {0x801F98F0, {C::clock}, 77'033'333, true, 255, 15, 1, 2},
        {0x801F998C, {C::fade_idle, C::clock}, 77'533'333, true, 255, 15, 2, 4},
    };
    for (const auto& c : cases) {
        const auto row = std::find_if(std::begin(rows::fade_cue), std::end(rows::fade_cue),
                                      [&](const eo::FadeCueRow& r) { return r.address == c.handler; });
        // The search may return the end of the table, which must not be dereferenced below, hence
        // the fatal assertion.
        ASSERT_NE(row, std::end(rows::fade_cue)) << std::hex << c.handler;
        EXPECT_EQ(std::vector<C>(row->conditions, row->conditions + row->condition_count), c.conditions) << std::hex << c.handler;
        EXPECT_EQ(row->microseconds, c.time);
        EXPECT_EQ(row->unblocks_input, c.unblocks);
        EXPECT_EQ((std::vector<uint32_t>(row->color, row->color + 3)), (std::vector<uint32_t>(3, c.color)));
        EXPECT_EQ(row->duration, c.duration);
        EXPECT_EQ(row->mode, c.mode);
        EXPECT_EQ(row->n, c.waiting);
    }
}

TEST_F(FadeCues, FadeWaitsHoldWhileAFadeRunsAndMoveOnWhenItIsOver) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 15u);
    int unblocking = 0;
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) {
        // The checks below assume plain waits, so a row with its fades flag set stops the test.
        ASSERT_FALSE(row.fades) << std::hex << row.address;
        unblocking += row.unblocks_input;
        // 0x80 shows that any set bit counts as running: a test for the value 1, or for a positive
        // signed byte, would let this wait go on too early.
        for (const uint8_t running : {uint8_t{1}, uint8_t{0x80}, uint8_t{0}}) {
            mem.write_u8(fade_running, running);
            mem.write_u16(input_block, 0x0101);
            const HandlerOutcome out = run_handler(here(row.address), 0, {{input_block, 2}});
            EXPECT_EQ(out.v0, running != 0 ? row.n : row.n + 1) << std::hex << row.address;
            EXPECT_TRUE(out.calls.empty());
            EXPECT_EQ(mem.u16(input_block), running == 0 && row.unblocks_input ? 0u : 0x0101u) << std::hex << row.address;
        }
    }
    // A fixed total catches a lost or added unblock flag, which the loop cannot notice because it
    // takes its expectation from the same row.
    EXPECT_EQ(unblocking, 8);
}

// The fade machine 0x801E1EE4 .. 0x801E2014 frame by frame; a started fade
// runs its duration in frames and then clears the busy byte, as the fade task does.
TEST_F(FadeCues, TheFadeMachineFadesInWaitsFadesOutAtNineSecondsAndWaitsAgain) {
    constexpr uint64_t frame_us = 33'333;
    std::vector<uint32_t> table;
    // The position in the table is the state number: 0 and 2 start a fade, 1 and 3 wait for it,
    // and 4 is the state in which the run stays.
    for (const uint32_t handler : {0x801E1EE4u, 0x801E1F50u, 0x801E1F80u, 0x801E1FECu, 0x801E2014u})
        table.push_back(here(handler));
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({2, 0, table});
    mem.write_u8(fade_running, 0);
    mem.write_u16(input_block, 1);
    std::vector<std::pair<int, int32_t>> changes;
    std::vector<std::vector<uint32_t>> fades;  // a0..a3, then duration, sixth, mode
    std::vector<uint32_t> input_block_at_change;
    int32_t state = 0;
    int remaining = 0;
    size_t logged = 0;
    for (int frame = 0; frame < 400; ++frame) {
        ASSERT_TRUE(stepper.frame());
        // The countdown comes before the scan for new starts, so the starting frame is not
        // counted. A fade of 30 started in frame 0 clears the byte after the handler of frame 30
        // has run, and the wait moves on in frame 31.
        if (remaining > 0 && --remaining == 0) mem.write_u8(fade_running, 0);  // the frames after the start
        // logged keeps its place across frames, so a start is seen once and does not restart the
        // countdown.
        for (; logged < world->calls().size(); ++logged) {
            const testbench::ServiceCall& c = world->calls()[logged];
            if (c.address != start_event_fade) continue;
            const testbench::RecordedCall& r = world->recorded(logged);
            fades.push_back({c.a0, c.a1, c.a2, c.a3, r.stack[0], r.stack[1], r.stack[2]});
            mem.write_u8(fade_running, 1);
            remaining = static_cast<int>(r.stack[0]);
        }
        if (world->state(2, 0) != state) {
            changes.emplace_back(frame, state = world->state(2, 0));
            // The input block is sampled as the handler left it and then set to 1 again, so each
            // state change is judged by itself.
            input_block_at_change.push_back(mem.u16(input_block));
            mem.write_u16(input_block, 1);
        }
    }
    // Rounds up to the first frame at or after 9 s: frame 270 is at 8'999'910 us, so the cue fires
    // in frame 271 and its wait ends in frame 302, well within the 400 frames.
    const int at_9 = static_cast<int>((9'000'000 + frame_us - 1) / frame_us);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int32_t>>{{0, 1}, {31, 2}, {at_9, 3}, {at_9 + 31, 4}}));
    // The first cue and wait clear the input block; the cue at 9 s and its wait leave it.
    EXPECT_EQ(input_block_at_change, (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(fades, (std::vector<std::vector<uint32_t>>{{event_task, 0, 0, 0, 30, 0, 2}, {event_task, 0, 0, 0, 30, 0, 1}}));
    EXPECT_EQ(world->state(2, 0), 4);
}

}  // namespace
}  // namespace section63
