// Section 81's fade machine: the nine gates that ask scene_flag_byte_set,
// the three clock-gated fades that drive the white colour transition, the
// clock wait and the track-7 threshold, by the module's table.
#include <gtest/gtest.h>

#include <string>

#include "section81_fixture.h"
#include "velquora/event_overlay/clock_fade_color_transition.h"
#include "velquora/event_overlay/scene_flag_query_gate.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/section_285.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_form;

// The flag query is put in the call log so both outcomes can be checked: the gates must ask it
// first, and the clock-gated fades, whose expected lists omit it, must not ask it at all. The base
// SetUp runs before anything touches world or mem. The event task word gets a recognisable value,
// which the tests later expect as a0 of each screen fade.
class Fades81 : public Section81Test {
protected:
    void SetUp() override {
        Section81Test::SetUp();
        world->log_calls_of(285, s285::scene_flag_byte_set_address);
        mem.write_u32(event_task_word, 0x80655500);
    }
};

// 9 gates x flag byte {0, 1, 0x80} x clock {t - 1, t} x colour-transition
// task {0, 1}: SELF while the flag is set (nothing else asked), while the
// clock is short or the transition runs; else unblock, fade, sound in order.
TEST_F(Fades81, TheFlagGatesUnblockFadeAndSoundInOrderOnceEveryConditionHolds) {
    // The colours are checked in a1 to a3 of the fade call, while mode is the third stack word,
    // after the constant 30 and 0.
    struct Fade {
        uint32_t r, g, b, mode;
    };
    const Fade black2{0, 0, 0, 2}, white1{255, 255, 255, 1}, black1{0, 0, 0, 1};
    const struct {
        uint32_t address;
        uint32_t clock;  // 0: not asked
        bool transition, unblock;
        // A null fade means that no fade call is expected, and it also selects the plain 24-byte
        // frame for the run.
        const Fade* fade;
        uint32_t sound;
        int32_t self, next;
    } gates[] = {
        {0x801E6A44, 1'000'000, false, true, &black2, 116, 0, 1},
        {0x801E6AD0, 0, false, true, nullptr, 0, 1, 2},
        {0x801E6B78, 0, false, true, &white1, 0, 6, 7},
        {0x801E6BE0, 0, false, false, nullptr, 0, 7, 8},
        {0x801E6CC0, 0, true, true, nullptr, 0, 9, 10},
        {0x801E6DC0, 0, true, false, nullptr, 0, 11, 12},
        {0x801E6E8C, 0, false, true, nullptr, 0, 13, 14},
        {0x801E6F18, 0, false, true, &black1, 10, 16, 17},
        {0x801E6F88, 0, false, false, nullptr, 0, 17, 18},
    };
    // Comparing the sizes makes a row added to the table fail here until it gets its own literals.
    ASSERT_EQ(std::size(rows::scene_flag_query_gate), std::size(gates));
    for (const auto& g : gates) {
        // The value 0x80 shows that a nonzero byte counts as set even when its low bit is clear.
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}}) {
            for (const bool clock_reached : {false, true}) {
                for (const int32_t transition : {0, 1}) {
                    mem.write_u8(fade_byte, flag);
                    // Both bytes start nonzero, so a handler that cleared just one of them would
                    // fail the 16-bit comparison. The block is refilled for each case because a
                    // passing gate may have zeroed it.
                    mem.write_u16(input_block, 0x0101);
                    // For the one gate with a clock this gives 999,999 and then 1,000,000, the two
                    // sides of the limit. The other gates stay at 0, so a clock test wrongly added
                    // to them would show up as an extra call.
                    world->set_clock_us(g.clock == 0 ? 0 : clock_reached ? g.clock : g.clock - 1);
                    world->set_answer(s60::get_color_transition_task_address, transition);
                    const std::string at_case = std::to_string(g.self) + " flag " + std::to_string(flag) +
                                                (clock_reached ? " clock" : " early") + " transition " +
                                                std::to_string(transition);
                    const HandlerOutcome out = g.fade ? run_handler(g.address, eo::fade_frame_size, {{input_block, 2}}, eo::fade_frame_ra)
                                                      : run_handler(g.address, 24, {{input_block, 2}});
                    // The expected list grows in the order the handler must ask, and a failed
                    // condition ends it. Take 0x801E6A44 with the flag at 0: at 999,999 it makes
                    // two calls, flag and clock, and returns 0; at 1,000,000 it adds the fade and
                    // the sound and returns 1.
                    std::vector<uint32_t> expected = {s285::scene_flag_byte_set_address};
                    bool passes = flag == 0;
                    if (passes && g.clock != 0) {
                        expected.push_back(s60::event_clock_reached_us_address);
                        passes = clock_reached;
                    }
                    if (passes && g.transition) {
                        expected.push_back(s60::get_color_transition_task_address);
                        passes = transition == 0;
                    }
                    if (passes && g.fade) expected.push_back(s285::start_event_screen_fade_address);
                    if (passes && g.sound) expected.push_back(s285::play_event_sound_address);
                    EXPECT_EQ(out.v0, passes ? g.next : g.self) << at_case;
                    // This has to be an ASSERT, because the argument checks below index out.calls
                    // by position and rely on its length.
                    ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
                    EXPECT_EQ(mem.u16(input_block), passes && g.unblock ? 0u : 0x0101u) << at_case;
                    if (!passes) continue;
                    if (g.clock != 0) {
                        // The flag query is call 0, so a clock test, when there is one, is call 1.
                        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0, g.clock}));
                    }
                    if (g.fade) {
                        // The fade is found by counting from the end, since the number of queries
                        // before it varies. For 0x801E6A44 there are four calls and a sound,
                        // giving index 2; for 0x801E6B78 there are two calls and no sound, giving
                        // index 1.
                        const size_t i = expected.size() - (g.sound ? 2 : 1);
                        const testbench::ServiceCall& f = out.calls[i];
                        EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3}), (std::vector<uint32_t>{0x80655500u, g.fade->r, g.fade->g, g.fade->b}));
                        EXPECT_EQ((std::vector<uint32_t>{stack_word(i, 0), stack_word(i, 1), stack_word(i, 2)}),
                                  (std::vector<uint32_t>{30, 0, g.fade->mode}));
                    }
                    if (g.sound) {
                        EXPECT_EQ(world->sounds(), std::vector<uint32_t>{g.sound}) << at_case;
                    }
                }
            }
        }
    }
}

// The clock-gated colour fades ignore the flag byte: at t - 1 SELF after the
// clock alone; at t the unblock, the white fade, the transition call with
// a0..a3 and the stack words +0x10..+0x20.
TEST_F(Fades81, TheClockGatedFadesDriveTheColourTransitionWhateverTheFlag) {
    // An empty words list marks the clear call, which has no colour arguments to compare. In the
    // others the nine words are two four-part colours followed by the length, so the first colour
    // fills the registers and the second starts on the stack.
    const struct {
        uint32_t address, time;
        uint32_t mode;
        uint32_t call;
        std::vector<uint32_t> words;  // a0..a3, then the stack words
        int32_t self;
    } fades[] = {
        {0x801E6C10, 3'000'000, 2, s60::start_color_transition_address, {255, 255, 255, 0, 255, 255, 255, 127, 30}, 8},
        {0x801E6D14, 8'000'000, 1, s60::set_color_transition_address, {255, 255, 255, 127, 255, 255, 255, 0, 30}, 10},
        {0x801E6E10, 10'000'000, 2, s60::clear_color_transition_address, {}, 12},
    };
    ASSERT_EQ(std::size(rows::clock_fade_color_transition), std::size(fades));
    for (const auto& f : fades) {
        // The calls that take colours need the larger transition frame for their stack words; the
        // clear call runs in the same frame as a plain fade.
        const bool colours = !f.words.empty();
        const uint32_t frame = colours ? eo::transition_frame_size : eo::fade_frame_size;
        const uint32_t ra = colours ? eo::transition_frame_ra : eo::fade_frame_ra;
        for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
            mem.write_u8(fade_byte, flag);
            mem.write_u16(input_block, 0x0101);
            // The early run comes first and must leave the input block at 0x0101, so the second
            // run can start from it without a refill.
            world->set_clock_us(f.time - 1);
            HandlerOutcome out = run_handler(f.address, frame, {{input_block, 2}}, ra);
            EXPECT_EQ(out.v0, f.self) << std::hex << f.address;
            // A flag query would appear in this log, so the single clock entry also proves that
            // the flag was not consulted.
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            EXPECT_EQ(mem.u16(input_block), 0x0101u);
            world->set_clock_us(f.time);
            out = run_handler(f.address, frame, {{input_block, 2}}, ra);
            EXPECT_EQ(out.v0, f.self + 1) << std::hex << f.address;
            // The order matters as well as the set of calls: the screen fade comes before the
            // transition call, and the fixed indexes 1 and 2 below depend on it.
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address, f.call}))
                << std::hex << f.address;
            EXPECT_EQ(out.calls[0].a1, f.time);
            EXPECT_EQ(mem.u16(input_block), 0u);
            const testbench::ServiceCall& fade = out.calls[1];
            EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{0x80655500u, 255, 255, 255}));
            EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}), (std::vector<uint32_t>{30, 0, f.mode}));
            if (!colours) continue;
            const testbench::ServiceCall& t = out.calls[2];
            std::vector<uint32_t> got = {t.a0, t.a1, t.a2, t.a3};
            // Four registers plus five stack words make up the nine expected values, the last
            // being the length 30.
            for (int w = 0; w < 5; ++w) got.push_back(stack_word(2, w));
            EXPECT_EQ(got, f.words) << std::hex << f.address;
        }
    }
}

// The plain clock wait, the track-7 threshold at 168 with no waits tested, and the end states.
TEST_F(Fades81, TheClockWaitAndTheTrackSevenThreshold) {
    for (const auto& row : rows::track_gate) check_track_gate(row);
    world->arm({{5, 0, 0}});
    // The value -1 guards the signedness of the comparison: read as unsigned it would exceed 168
    // and wrongly give 16. The pair 167 and 168 shows that the limit itself already passes.
    for (const int32_t s : {-1, 167, 168}) {
        world->set_state(7, 0, s);
        EXPECT_EQ(run_handler(0x801E6ED8, 24, below(24)).v0, s >= 168 ? 16 : 15) << s;
    }
    // Both end states return the same number, 19, and run with a frame size of 0.
    for (const uint32_t a : {0x801E6FB8u, 0x801E6FC8u}) EXPECT_EQ(run_handler(a, 0).v0, 19);
}

}  // namespace
}  // namespace section81
