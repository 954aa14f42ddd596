// Section 87's phased cues, fade machine, dialogue machine and sound
// sequence with the module's own numbers: every phased row through
// get_function step by step, the two black fades and the fade wait, the
// sound sequence at 13.6, 15.1 and 16.1 s, and the dialogue's waits and
// messages at their module offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section87_fixture.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_sub_state_harness.h"
#include "velquora/event_overlay/section_087_rows.h"
#include "velquora/event_overlay/sub_state_sequence.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_87;
using testbench::event_family::bits;

class Phased87 : public testbench::WithSubStateChecks<Section87Test> {
protected:
    void SetUp() override {
        WithSubStateChecks::SetUp();
        for (uint32_t a : {s60::event_actor01_busy_address, s60::event_actor03_busy_address}) world->record(60, a);
    }
    HandlerOutcome run(uint32_t address, uint32_t word, bool writes) {
        std::vector<testbench::GuestRange> allowed = below(32);
        if (writes) allowed.push_back({word, 4});
        return run_handler(address, 32, allowed, 0x1C);
    }
};

// Each phase waits for its condition (own state, word kept), then makes its
// calls in order and takes its next phase, or returns the next state with the
// word left; a word naming no phase holds the state and calls nothing.
TEST_F(Phased87, EveryPhasedRowWaitsForEachPhasesConditionThenCallsAndAdvances) {
    ASSERT_EQ(std::size(rows::sub_state_sequence), 7u);
    for (const eo::SubStateSequenceRow& row : rows::sub_state_sequence) check_sub_state_sequence(row);
}

// The phased rows' values: each handler's phase word, states and calls.
TEST_F(Phased87, ThePhasedCuesHoldTheModulesWordsMotionsAndSounds) {
    const struct {
        uint32_t address, word;
        int32_t own;
        std::vector<uint32_t> phase0, phase1;  // the calls of each phase once its condition holds
    } cues[] = {
        {0x801E46A0, 0x7170, 8, {s60::post_actor_motion_address, s285::play_event_sound_address},
         {s60::event_actor01_is_ready_address}},
        {0x801E4FB0, 0x7170, 26, {s60::post_actor_timed_motion_address},
         {s60::event_actor01_busy_address, s60::post_actor_motion_address}},
        {0x801E5190, 0x7170, 31, {s60::event_actor01_is_ready_address, s60::post_actor_timed_motion_address},
         {s60::event_actor01_busy_address}},
        {0x801E70D0, 0x72B8, 23, {s60::post_actor_timed_motion_address},
         {s60::event_actor05_busy_address, s60::post_actor_motion_address}},
        {0x801E72B0, 0x72B8, 28, {s60::event_actor05_is_ready_address, s60::post_actor_timed_motion_address},
         {s60::event_actor05_busy_address}},
    };
    for (const auto& c : cues) {
        for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor05_is_ready_address}) world->set_answer(a, 1);
        for (uint32_t a : {s60::event_actor01_busy_address, s60::event_actor05_busy_address}) world->set_answer(a, 0);
        mem.write_u32(at(c.word), 0);
        HandlerOutcome out = run(c.address, at(c.word), true);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), c.phase0) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(c.word)), 1u) << std::hex << c.address;
        out = run(c.address, at(c.word), false);
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), c.phase1) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(c.word)), 1u) << std::hex << c.address;
    }
    // 0x801E46A0's phase 0: motion (0, 0x02A80028, 9, 0, 3.0) and sound 431, once.
    mem.write_u32(at(0x7170), 0);
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    HandlerOutcome out = run(0x801E46A0, at(0x7170), true);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3,
                                     world->recorded(0).stack[0], out.calls[1].a0}),
              (std::vector<uint32_t>{0, 0x02A80028, 9, 0, bits(3.0f), 431}));
    for (int i = 0; i < 3; ++i) {
        out = run(0x801E46A0, at(0x7170), false);
        EXPECT_EQ(out.v0, 8);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_is_ready_address});
    }
}

// ---- the sound sequence --------------------------------------------------------------------------

// One sound per call at 13.6, 15.1 and 16.1 s of event time; 7 after the
// third with the phase word left at 2; with all three times passed, three
// consecutive calls.
TEST_F(Phased87, TheSoundSequencePlaysOneSoundPerCallAtItsThreeTimes) {
    const uint32_t word = at(0x7568);
    mem.write_u32(word, 0);
    const struct {
        uint64_t clock;
        int32_t result;
        uint32_t sound;  // 0: none
        uint32_t phase_after;
    } calls[] = {{13'599'999, 6, 0, 0}, {13'600'000, 6, 0x1B1, 1}, {13'600'000, 6, 0, 1}, {15'099'999, 6, 0, 1},
                 {15'100'000, 6, 0x1B2, 2}, {16'099'999, 6, 0, 2}, {16'100'000, 7, 0x1B3, 2}};
    for (const auto& c : calls) {
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run(0x801E837C, word, true);
        EXPECT_EQ(out.v0, c.result) << c.clock;
        EXPECT_EQ(mem.u32(word), c.phase_after) << c.clock;
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (c.sound) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.clock;
        if (c.sound) {
            EXPECT_EQ(out.calls[1].a0, c.sound) << c.clock;
        }
    }
    mem.write_u32(word, 0);
    world->set_clock_us(20'000'000);
    std::vector<uint32_t> sounds;
    std::vector<int32_t> results;
    for (int i = 0; i < 3; ++i) {
        const HandlerOutcome out = run(0x801E837C, word, true);
        results.push_back(out.v0);
        ASSERT_EQ(out.calls.size(), 2u);
        sounds.push_back(out.calls[1].a0);
    }
    EXPECT_EQ(results, (std::vector<int32_t>{6, 6, 7}));
    EXPECT_EQ(sounds, (std::vector<uint32_t>{0x1B1, 0x1B2, 0x1B3}));
    mem.write_u32(word, 3);
    EXPECT_EQ(run(0x801E837C, word, false).v0, 6);
}

// ---- the fade machine ----------------------------------------------------------------------------

// 0x801E7604: the fade byte set gives 0 without asking the clock; with it 0,
// short of 1.0 s, 0; at 1.0 s the input block is cleared and the black fade
// (event task, 0, 0, 0; 30, 0, mode 2) starts, 1. 0x801E7728 asks no clock:
// the byte set gives 6; clear, the fade in mode 1, 7.
TEST_F(Phased87, TheFadesWaitForTheFadeByteAndStartBlackFades) {
    using namespace testbench::event_form;
    constexpr uint32_t event_task = 0x80655500;
    mem.write_u32(event_task_word, event_task);
    const struct {
        uint32_t address;
        bool clocked;
        uint32_t mode;
        int32_t own;
    } fades[] = {{0x801E7604, true, 2, 0}, {0x801E7728, false, 1, 6}};
    for (const auto& f : fades) {
        const struct {
            uint8_t byte;
            uint64_t clock;
            bool starts;
        } cases[] = {{1, 5'000'000, false}, {0, 999'999, !f.clocked}, {0, 1'000'000, true}, {0, 0x100000000ull, true}};
        for (const auto& c : cases) {
            mem.write_u8(fade_byte, c.byte);
            mem.write_u16(input_block, 0x5A5A);
            world->set_clock_us(c.clock);
            const HandlerOutcome out = run_handler(f.address, 40, {below(40)[0], {input_block, 2}}, 0x24);
            const std::string at_case = std::to_string(c.byte) + " at " + std::to_string(c.clock);
            EXPECT_EQ(out.v0, c.starts ? f.own + 1 : f.own) << std::hex << f.address << " " << at_case;
            EXPECT_EQ(mem.u16(input_block), c.starts ? 0u : 0x5A5Au) << std::hex << f.address << " " << at_case;
            std::vector<uint32_t> expected;
            if (f.clocked && c.byte == 0) expected.push_back(s60::event_clock_reached_us_address);
            if (c.starts) expected.push_back(s285::start_event_screen_fade_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << f.address << " " << at_case;
            if (!c.starts) continue;
            const size_t i = expected.size() - 1;
            const testbench::ServiceCall& fade = out.calls[i];
            EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
            EXPECT_EQ((std::vector<uint32_t>{stack_word(i, 0), stack_word(i, 1), stack_word(i, 2)}),
                      (std::vector<uint32_t>{30, 0, f.mode}));
        }
    }
    // The fade wait: 7 while the byte is set, 8 once it is 0; it stores nothing.
    for (const auto& [byte, result] : {std::pair{uint8_t{1}, 7}, std::pair{uint8_t{0}, 8}}) {
        mem.write_u8(fade_byte, byte);
        mem.write_u16(input_block, 0x5A5A);
        const HandlerOutcome out = run_handler(0x801E7794, 0);
        EXPECT_EQ(out.v0, result);
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), 0x5A5Au);
    }
    // The clock of the fade machine: 22.6 s.
    world->set_clock_us(22'599'999);
    EXPECT_EQ(run_handler(0x801E76EC, 24).v0, 5);
    world->set_clock_us(22'600'000);
    EXPECT_EQ(run_handler(0x801E76EC, 24).v0, 6);
}

// ---- the dialogue machine ------------------------------------------------------------------------

// The arm-waits handlers copy n triples from their offsets (two triples, six
// words, for n = 2; three words for n = 1); the message starts pass their
// records with no delay.
TEST_F(Phased87, TheDialoguesWaitsAndMessagesComeFromTheirModuleOffsets) {
    const struct {
        uint32_t address, n, offset;
        int32_t result;
    } arms[] = {{0x801E77FC, 2, 0x73A0, 3}, {0x801E7920, 2, 0x73B8, 8}, {0x801E79E0, 1, 0x73D0, 11},
                {0x801E7AEC, 1, 0x73DC, 16}, {0x801E7D78, 1, 0x7418, 27}, {0x801E7E84, 1, 0x7424, 32},
                {0x801E7F2C, 2, 0x7430, 35}, {0x801E8050, 2, 0x7448, 40}, {0x801E8110, 2, 0x7460, 43}};
    for (const auto& a : arms) {
        for (uint32_t w = 0; w < 3 * a.n; ++w) mem.write_u32(at(a.offset + 4 * w), w % 3 == 0 ? 4 : w);
        const uint32_t frame = eo::arm_waits_frame_size[a.n];
        std::vector<testbench::GuestRange> allowed(std::begin(testbench::event_handler_call::wait_records),
                                                   std::end(testbench::event_handler_call::wait_records));
        const HandlerOutcome out = run_handler(a.address, frame, allowed);
        EXPECT_EQ(out.v0, a.result) << std::hex << a.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
        EXPECT_EQ(out.calls[0].a0, a.n) << std::hex << a.address;
        for (uint32_t w = 0; w < 3 * a.n; ++w)
            EXPECT_EQ(mem.u32(out.calls[0].a1 + 4 * w), mem.u32(at(a.offset + 4 * w))) << std::hex << a.address << " word " << w;
        ASSERT_FALSE(world->armed_waits().empty());
        EXPECT_EQ(world->armed_waits()[0], (testbench::EventWorld::Wait{4, 1, 2})) << std::hex << a.address;
    }
    const struct {
        uint32_t address, record;
        int32_t result;
    } messages[] = {{0x801E7A60, 0x69F4, 13}, {0x801E7C2C, 0x6A7C, 21}, {0x801E7DF8, 0x6B0C, 29}, {0x801E7FC4, 0x6B98, 37}};
    for (const auto& m : messages) {
        const HandlerOutcome out = run_handler(m.address, 24, {below(24)[0], {0x8038D800, 0x800}});
        EXPECT_EQ(out.v0, m.result) << std::hex << m.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_timed_message_address});
        EXPECT_EQ(bits(out.calls[0].f12), bits(0.0f));
        EXPECT_EQ(out.calls[0].a1, at(m.record)) << std::hex << m.address;
    }
}

}  // namespace
}  // namespace section87
