// Section 66's screen-fade machines: the gates on the fade busy byte, alone or
// with the event clock in either order, that lift the input block and start
// the black fades. Each handler runs through get_function with the byte set
// and clear, before and at its time.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace s60 = velquora::section_60;

constexpr uint32_t start_event_fade = 0x8038C97C;
constexpr uint32_t fade_busy = 0x801BBD54;    // u8
constexpr uint32_t input_block = 0x80089354;  // u16
constexpr uint32_t event_task_word = 0x801D8D60;
constexpr uint32_t event_task = 0x80655500;
// A handler that starts a fade opens 40 bytes of stack and saves its return address at offset
// 0x24, the last word of that frame.
constexpr uint32_t fade_frame = 40, fade_frame_ra = 0x24;

// The order shows in the call log. With the byte first, a busy fade ends the test before the clock
// is asked; with the clock first, the clock is asked even while the byte is set.
enum class Order { byte_only, byte_then_clock, clock_then_byte };
// One row per handler. `microseconds` is the clock threshold U and stays 0 where no clock is
// asked; `duration` and `mode` are 0 where `fades` is false.
struct FadeGate {
    uint32_t address;
    Order order;
    uint32_t microseconds;
    bool unblocks;
    bool fades;
    uint32_t duration, mode;
    int32_t n;  // byte set or clock before U: n; else n + 1
};
constexpr FadeGate gates[] = {
    {0x801E827C, Order::byte_then_clock, 1'500'000, true, true, 15, 2, 0},
    {0x801E8304, Order::clock_then_byte, 5'500'000, true, true, 1, 1, 1},
    {0x801E8384, Order::byte_only, 0, true, false, 0, 0, 2},
    {0x801E8408, Order::byte_only, 0, true, true, 15, 2, 4},
    {0x801E8474, Order::byte_only, 0, true, false, 0, 0, 5},
    {0x801E8568, Order::clock_then_byte, 0, true, true, 60, 1, 14},
    {0x801E85E4, Order::byte_only, 0, false, false, 0, 0, 15},
    {0x801E860C, Order::clock_then_byte, 4'000'000, true, true, 24, 2, 16},
    {0x801E868C, Order::byte_only, 0, true, false, 0, 0, 17},
    {0x801E86BC, Order::clock_then_byte, 30'000'000, true, true, 36, 1, 18},
    {0x801E873C, Order::byte_only, 0, false, false, 0, 0, 19},
    {0x801EBB50, Order::byte_only, 0, true, true, 15, 2, 0},
    {0x801EBBBC, Order::byte_only, 0, true, false, 0, 0, 1},
    {0x801EBBEC, Order::clock_then_byte, 4'199'999, true, true, 15, 1, 2},
    {0x801EBC74, Order::byte_only, 0, false, false, 0, 0, 3},
    {0x801EE000, Order::clock_then_byte, 1'000'000, true, true, 15, 2, 0},
    {0x801EE088, Order::byte_only, 0, true, false, 0, 0, 1},
    {0x801EE10C, Order::byte_only, 0, true, true, 90, 1, 3},
    {0x801EE178, Order::byte_only, 0, false, false, 0, 0, 4},
    {0x801F1884, Order::byte_only, 0, true, true, 90, 2, 2},
    {0x801F18F0, Order::byte_only, 0, true, false, 0, 0, 3},
    {0x801F1994, Order::clock_then_byte, 10'500'000, true, true, 60, 1, 7},
    {0x801F1A1C, Order::byte_only, 0, false, false, 0, 0, 8},
};

class ScreenFades : public Section66Test {
protected:
    // Calls to the fade starter are recorded so that their stack arguments can be read back, and
    // the task word gets a known value that must arrive as the first argument.
    void SetUp() override {
        Section66Test::SetUp();
        world->record(285, start_event_fade);
        mem.write_u32(event_task_word, event_task);
    }
};

TEST_F(ScreenFades, GatesTestTheBusyByteAndTheClockInTheirOrderAndFadeOnlyWhenBothHold) {
    for (const FadeGate& g : gates) {
        const bool timed = g.order != Order::byte_only;
        for (const bool busy : {true, false}) {
            for (const bool at_time : {false, true}) {
                if (timed && !at_time && g.microseconds == 0) continue;  // never before 0
                mem.write_u8(fade_busy, busy ? 1 : 0);
                // Both bytes are nonzero, so a handler that cleared only half of the u16 would be
                // caught.
                mem.write_u16(input_block, 0x0101);
                // For byte-only rows U - 1 wraps to 0xFFFFFFFF. Their result must not depend on
                // the clock, so both passes of this loop expect the same.
                world->set_clock_us(at_time ? g.microseconds : g.microseconds - 1);
                const uint32_t entry_sp = sp();
                const HandlerOutcome out = run_handler(g.address, 0, {{entry_sp - fade_frame, fade_frame}, {input_block, 2}});
                const std::string at = std::string(busy ? " busy" : " idle") + (at_time ? " at U" : " before U");
                // The word looked at is entry_sp - 40 + 0x24, four bytes below the entry stack
                // pointer. The rows without a fade are all byte-only and call nothing, so they
                // have no return address to save.
                if (g.fades)
                    EXPECT_EQ(mem.u32(entry_sp - fade_frame + fade_frame_ra), testbench::event_handler_call::caller_ra)
                        << std::hex << g.address;
                else
                    EXPECT_NE(mem.u32(entry_sp - fade_frame + fade_frame_ra), testbench::event_handler_call::caller_ra)
                        << std::hex << g.address << " opens no frame";
                const bool passes = !busy && (!timed || at_time);
                // The result is the machine's next state. The first row (n = 0, U = 1'500'000)
                // returns 0 while busy or at 1'499'999, and 1 only when idle at 1'500'000.
                EXPECT_EQ(out.v0, passes ? g.n + 1 : g.n) << std::hex << g.address << at;
                const bool asks_clock = g.order == Order::clock_then_byte || (g.order == Order::byte_then_clock && !busy);
                // The clock question precedes the fade in both orders, so a started fade is the
                // last call in the log; the checks below find it by that position.
                std::vector<uint32_t> expected;
                if (asks_clock) expected.push_back(s60::event_clock_reached_us_address);
                if (passes && g.fades) expected.push_back(start_event_fade);
                ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << g.address << at;
                if (asks_clock) {
                    EXPECT_EQ(out.calls[0].a0, 0u);
                    EXPECT_EQ(out.calls[0].a1, g.microseconds);
                }
                // The block must stay 0x0101 when the gate holds, and also when a gate that does
                // not unblock lets its machine go on.
                EXPECT_EQ(mem.u16(input_block), passes && g.unblocks ? 0u : 0x0101u) << std::hex << g.address << at;
                if (!passes || !g.fades) continue;
                const testbench::ServiceCall& fade = out.calls.back();
                EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
                // Duration, a zero and mode follow the four register arguments on the stack, so
                // they come from the recorded call and not from the log entry.
                const testbench::RecordedCall& r = world->recorded(out.calls.size() - 1);
                EXPECT_EQ((std::vector<uint32_t>{r.stack[0], r.stack[1], r.stack[2]}), (std::vector<uint32_t>{g.duration, 0, g.mode}))
                    << std::hex << g.address;
            }
        }
    }
}

TEST_F(ScreenFades, TheMachinesTrackGatesAndConstantsHoldTheirStates) {
    // Satisfies the waits for the whole test, which leaves the state of track 7 to decide the
    // results below.
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    // The range ends where the handler's own 24-byte frame begins and covers the stack used by the
    // services it calls.
    const std::vector<testbench::GuestRange> frames = {{sp() - 24 - testbench::event_handler_call::service_frames,
                                                        testbench::event_handler_call::service_frames}};
    world->set_state(7, 0, 3);
    HandlerOutcome out = run_handler(0x801E83B4, 24, frames);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address}) << "no waits test below state 4";
    world->set_state(7, 0, 4);
    EXPECT_EQ(run_handler(0x801E83B4, 24, frames).v0, 4);
    // This gate opens at track state 6: 5 keeps the machine in state 6, and 6 moves it on to 7.
    world->set_state(7, 0, 5);
    EXPECT_EQ(run_handler(0x801E84A4, 24, frames).v0, 6);
    world->set_state(7, 0, 6);
    EXPECT_EQ(run_handler(0x801E84A4, 24, frames).v0, 7);
    // Seven handlers 0x10 bytes apart each return a fixed next state, from 8 at 0x801E84F8 to 14
    // at 0x801E8558. State 14 is the clock gate at 0x801E8568.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(run_handler(0x801E84F8 + 0x10 * i, 0).v0, static_cast<int32_t>(8 + i));
    // The last state of the first machine returns its own number, so the machine rests at 20.
    EXPECT_EQ(run_handler(0x801E8764, 0).v0, 20);
    EXPECT_EQ(run_handler(0x801EBC9C, 0).v0, 4);
    // Each gate is tried one below its threshold and at it: 55 keeps state 2 and 56 gives 3, then
    // 58 keeps 5 and 59 gives 6.
    for (const auto& [gate, state, result] : {std::tuple{0x801EE0B8u, 55, 2}, std::tuple{0x801EE0B8u, 56, 3},
                                               std::tuple{0x801EE1A0u, 58, 5}, std::tuple{0x801EE1A0u, 59, 6}}) {
        world->set_state(7, 0, state);
        EXPECT_EQ(run_handler(gate, 24, frames).v0, result) << std::hex << gate << std::dec << " " << state;
    }
    EXPECT_EQ(run_handler(0x801EE1F4, 0).v0, 7);
    EXPECT_EQ(run_handler(0x801EE204, 0).v0, 7);
    for (const auto& [gate, state, result] : {std::tuple{0x801F1830u, 2, 1}, std::tuple{0x801F1830u, 3, 2},
                                               std::tuple{0x801F1920u, 5, 4}, std::tuple{0x801F1920u, 6, 5}}) {
        world->set_state(7, 0, state);
        EXPECT_EQ(run_handler(gate, 24, frames).v0, result) << std::hex << gate << std::dec << " " << state;
    }
    EXPECT_EQ(run_handler(0x801F1974, 0).v0, 6);
    EXPECT_EQ(run_handler(0x801F1984, 0).v0, 7);
    EXPECT_EQ(run_handler(0x801F1A44, 0).v0, 9);
}

TEST_F(ScreenFades, InputUnblockStepLiftsTheBlockWithoutAFrame) {
    for (const bool busy : {false, true}) {  // the busy byte is not its concern
        mem.write_u8(fade_busy, busy ? 1 : 0);
        mem.write_u16(input_block, 0x0101);
        // The input block is the one range listed, with no stack frame. The result 1 is the state
        // in which the gate at 0x801F1830 waits.
        const HandlerOutcome out = run_handler(0x801F1818, 0, {{input_block, 2}});
        EXPECT_EQ(out.v0, 1);
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), 0u);
    }
}

}  // namespace
}  // namespace section66

namespace section66 {
namespace {

// The first fade machine run frame by frame, its handler chosen by its state;
// a fade stand-in sets the busy byte and clears it D frames later. Track 7
// reaches state 4 at 8 s and state 6 at 12 s, with the waits satisfied.
TEST_F(ScreenFades, FirstMachineStartsItsSixFadesInOrderEachAfterThePreviousHasEnded) {
    // Indexed by state, 0 to 20, so the order of the entries matters: each handler's result picks
    // the handler of the next frame.
    const uint32_t handler_of_state[] = {0x801E827C, 0x801E8304, 0x801E8384, 0x801E83B4, 0x801E8408, 0x801E8474,
                                         0x801E84A4, 0x801E84F8, 0x801E8508, 0x801E8518, 0x801E8528, 0x801E8538,
                                         0x801E8548, 0x801E8558, 0x801E8568, 0x801E85E4, 0x801E860C, 0x801E868C,
                                         0x801E86BC, 0x801E873C, 0x801E8764};
    constexpr uint64_t frame_us = 16'664;  // a multiple of 8: the console time stays exact
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    struct Fade {
        uint32_t duration, mode;
        uint64_t time;
    };
    std::vector<Fade> fades;
    int32_t state = 0;
    uint32_t busy_frames = 0;
    // 2400 frames of 16'664 us come to about 39.99 s, which leaves room after the last clock gate
    // at 30 s for the final 36-frame fade.
    for (uint64_t frame = 0; frame < 60 * 40; ++frame) {
        const uint64_t now = frame * frame_us;
        world->set_clock_us(now);
        world->set_state(7, 0, now >= 12'000'000 ? 6 : now >= 8'000'000 ? 4 : 0);
        mem.write_u8(fade_busy, busy_frames > 0 ? 1 : 0);
        // The log must hold this frame's calls only, or the scan below would count an earlier fade
        // again.
        world->clear_log();
        state = call(handler_of_state[state], {0, 0}).v0_s32();
        // The state indexes the handler table on the next frame, so a value outside it has to stop
        // the test here.
        ASSERT_GE(state, 0);
        ASSERT_LE(state, 20);
        // Counting down before the scan leaves a new fade its full length: one of 15 started in
        // frame F keeps the byte set in frames F + 1 to F + 15 and clear from F + 16.
        if (busy_frames > 0) --busy_frames;
        for (size_t i = 0; i < world->calls().size(); ++i) {
            if (world->calls()[i].address != start_event_fade) continue;
            ASSERT_EQ(busy_frames, 0u) << "a fade started while another ran";
            const testbench::RecordedCall& r = world->recorded(i);
            fades.push_back({r.stack[0], r.stack[2], now});
            busy_frames = r.stack[0];
        }
    }
    EXPECT_EQ(state, 20);
    ASSERT_EQ(fades.size(), 6u);
    // The 8 s and 12 s bounds come from track 7 reaching states 4 and 6, the others from the
    // gates' own clock thresholds. The fifth bound, 4 s, has long passed by then, so the spacing
    // check below is what constrains that fade.
    const struct {
        uint32_t duration, mode;
        uint64_t not_before;
    } expected[] = {{15, 2, 1'500'000}, {1, 1, 5'500'000}, {15, 2, 8'000'000}, {60, 1, 12'000'000}, {24, 2, 4'000'000}, {36, 1, 30'000'000}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fades[i].duration, expected[i].duration) << "fade " << i;
        EXPECT_EQ(fades[i].mode, expected[i].mode) << "fade " << i;
        EXPECT_GE(fades[i].time, expected[i].not_before) << "fade " << i;
        if (i > 0) {
            // After a fade of 15 frames the next must start more than 14 frames (233'296 us)
            // later, so at the 15th frame or after.
            EXPECT_GT(fades[i].time, fades[i - 1].time + fades[i - 1].duration * frame_us - frame_us) << "fade " << i;
        }
    }
}

}  // namespace
}  // namespace section66
