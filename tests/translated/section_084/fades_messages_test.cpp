// Section 84's two clock-and-fade gates on the scene flag byte, and the word
// stores ahead of the actor scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "velquora/event_overlay/fade_cue.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_form;

class Fades84 : public Section84Test {};

// SELF while the scene flag byte is set, whatever the time, with no store
// and no fade; SELF short of the time; then, in the frame that gives NEXT,
// 0 into 0x80089354 and start_event_fade(event task, 0, 0, 0, 30, 0, mode).
TEST_F(Fades84, TheFadeGatesWaitForTheFlagAndTheClockAndStoreAndFadeInTheFrameOfNext) {
    const struct {
        uint32_t address;
        uint32_t time;
        uint32_t mode;
        int32_t self;
    } gates[] = {{0x801EEA90, 1'000'000, 2, 0}, {0x801EEBC8, 5'300'000, 1, 10}};
    constexpr uint32_t event_task = 0x80655500;
    mem.write_u32(event_task_word, event_task);
    for (const auto& g : gates) {
        const struct {
            uint8_t flag;
            uint64_t clock;
            bool passes;
        } cases[] = {{1, g.time, false}, {1, 0x100000000ull, false}, {0, g.time - 1, false}, {0, g.time, true}, {0, g.time + 1, true}};
        for (const auto& c : cases) {
            mem.write_u8(fade_byte, c.flag);
            mem.write_u16(input_block, 0x5A5A);
            world->set_clock_us(c.clock);
            const HandlerOutcome out = run_handler(g.address, eo::fade_frame_size, {{input_block, 2}}, eo::fade_frame_ra);
            const std::string at_case = "flag " + std::to_string(c.flag) + " at " + std::to_string(c.clock);
            EXPECT_EQ(out.v0, c.passes ? g.self + 1 : g.self) << std::hex << g.address << " " << at_case;
            EXPECT_EQ(mem.u16(input_block), c.passes ? 0u : 0x5A5Au) << std::hex << g.address << " " << at_case;
            std::vector<uint32_t> expected;
            if (c.flag == 0) expected.push_back(s60::event_clock_reached_us_address);
            if (c.passes) expected.push_back(s285::start_event_screen_fade_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << g.address << " " << at_case;
            if (c.flag == 0) {
                EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, g.time}));
            }
            if (!c.passes) continue;
            const testbench::ServiceCall& f = out.calls[1];
            EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
            EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                      (std::vector<uint32_t>{30, 0, g.mode}));
        }
    }
}

// The word stores: 0x801E589C's 1 into actor 1's word, 0x801EDA14's 0 into
// actor 18's script word +0x11A4C; frameless, no call.
TEST_F(Fades84, TheWordStoresWriteTheirValuesAndCallNothing) {
    const struct {
        uint32_t address, word, value;
        int32_t n;
    } stores[] = {{0x801E589C, at(0x110F8), 1, 22}, {0x801EDA14, at(0x11A4C), 0, 11}};
    for (const auto& st : stores) {
        mem.write_u32(st.word, 7);
        const HandlerOutcome out = run_handler(st.address, 0, {{st.word, 4}});
        EXPECT_EQ(out.v0, st.n) << std::hex << st.address;
        EXPECT_EQ(mem.u32(st.word), st.value) << std::hex << st.address;
        EXPECT_TRUE(out.calls.empty());
    }
}

// The fade machine and the fade gate on the flag byte {0, 1, 0x80} and the
// clock {T - 1, T}: no clock query while the byte is non-zero (any value
// waits); the input-block half-word cleared only in the starting call, or for
// 0x801E78EC and 0x801EEB18 the call that sees the fade ended; the fades
// under the event task, black, with the duration, 0 and the mode on the stack.
TEST_F(Fades84, TheFadeMachineAndFadeGateWaitForTheFlagByteThenTheClock) {
    const struct {
        uint32_t address;
        uint32_t time;      // 0: no clock
        int32_t b, a;
        bool unblocks;
        uint32_t duration, mode;  // duration 0: no fade
    } handlers[] = {
        {0x801E7864, 1'000'000, 0, 1, true, 30, 2},  {0x801E799C, 15'100'000, 10, 11, true, 15, 1},
        {0x801E78EC, 0, 1, 2, true, 0, 0},            {0x801E7A24, 0, 11, 12, false, 0, 0},
        {0x801EEB18, 0, 1, 2, true, 0, 0},            {0x801EEC50, 0, 11, 12, false, 0, 0},
    };
    constexpr uint32_t event_task = 0x80655500;
    mem.write_u32(event_task_word, event_task);
    for (const auto& h : handlers) {
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}}) {
            for (const uint64_t clock : {uint64_t{h.time} - 1, uint64_t{h.time}}) {
                if (h.time == 0 && clock != 0) continue;  // no clock: one case per flag
                mem.write_u8(fade_byte, flag);
                mem.write_u16(input_block, 0x5A5A);
                world->set_clock_us(clock);
                const uint32_t frame = h.duration != 0 ? eo::fade_frame_size : 0;
                const HandlerOutcome out = run_handler(h.address, frame, {{input_block, 2}}, eo::fade_frame_ra);
                const bool passes = flag == 0 && clock >= h.time;
                const std::string at_case = "flag " + std::to_string(flag) + " at " + std::to_string(clock);
                EXPECT_EQ(out.v0, passes ? h.a : h.b) << std::hex << h.address << " " << at_case;
                EXPECT_EQ(mem.u16(input_block), passes && h.unblocks ? 0u : 0x5A5Au) << std::hex << h.address << " " << at_case;
                std::vector<uint32_t> expected;
                if (flag == 0 && h.time != 0) expected.push_back(s60::event_clock_reached_us_address);
                if (passes && h.duration != 0) expected.push_back(s285::start_event_screen_fade_address);
                ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << h.address << " " << at_case;
                if (!passes || h.duration == 0) continue;
                const testbench::ServiceCall& f = out.calls[1];
                EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
                EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0) & 0xFFFF, stack_word(1, 1) & 0xFFFF, stack_word(1, 2) & 0xFF}),
                          (std::vector<uint32_t>{h.duration, 0, h.mode}));
            }
        }
    }
}

// The arm-waits handlers with three triples copy nine words into their own
// frame: 0x801E7E54 from +0x11384 to +0x113A4, 0x801E7F74 from +0x113A8 to
// +0x113C8; arm_event_waits(3, the copy) fills slots 0 to 2 with them.
TEST_F(Fades84, ThreeTripleArmsCopyNineWordsIntoTheirFrameAndArmThem) {
    const struct {
        uint32_t address, list;
        int32_t n;
    } arms[] = {{0x801E7E54, 0x11384, 19}, {0x801E7F74, 0x113A8, 24}};
    for (const auto& arm : arms) {
        const std::vector<testbench::EventWorld::Wait> waits = {{2, 1, 7}, {4, 0, 12}, {7, 3, 150}};
        write_waits(at(arm.list), waits);
        const HandlerOutcome out = run_handler(arm.address, eo::arm_waits_frame_size[3],
                                               {testbench::event_handler_call::wait_records[0],
                                                testbench::event_handler_call::wait_records[1]});
        EXPECT_EQ(out.v0, arm.n) << std::hex << arm.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
        EXPECT_EQ(out.calls[0].a0, 3u);
        const uint32_t copy = out.calls[0].a1;
        EXPECT_GE(copy, sp() - eo::arm_waits_frame_size[3]) << "the copy lies in the handler's frame";
        EXPECT_LE(copy + 36, sp());
        for (uint32_t w = 0; w < 9; ++w) EXPECT_EQ(mem.u32(copy + 4 * w), mem.u32(at(arm.list) + 4 * w)) << w;
        EXPECT_EQ(world->armed_word(), 3u);
    }
}

}  // namespace
}  // namespace section84
