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

}  // namespace
}  // namespace section84
