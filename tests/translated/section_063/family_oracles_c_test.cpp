// Section 63's family oracles (group c): the timed single sounds, the
// spin-angle copies and the two-stage sounds, as their
// handlers' descriptions give them. The family harness takes what it
// expects from the rows; these literals do not, so a wrong cell in one of
// these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_sound_gate.h"
#include "velquora/event_overlay/module_copy_step.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/event_overlay/two_stage_clock_sounds.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;

// D, the overlay's base: its words and floats are named by their offsets.
constexpr uint32_t D = 0x801E1BE0;

// Timed single sounds: 0x801E65CC (the family's first member) at 0.5 s
// starts 458, 1, else 0; 0x801EFE78 at 21.0 s starts 1683, then 256, 6,
// else 5; 0x801F9E00 at 42.099999 s starts 1689 and sets D+0x19F28 and
// D+0x19F2C to 0, 10, else 9.
TEST(FamilyOraclesC063, TimedSingleSounds) {
    const struct {
        uint32_t handler, microseconds;
        std::vector<uint32_t> sounds, words;
        int32_t n;
    } members[] = {{0x801E65CC, 500000, {458}, {}, 0},
                   {0x801EFE78, 21000000, {1683, 256}, {}, 5},
                   {0x801F9E00, 42099999, {1689}, {D + 0x19F28, D + 0x19F2C}, 9}};
    for (const auto& e : members) {
        const eo::ClockSoundGateRow* row = testbench::row_at(rows::clock_sound_gate, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << e.handler;
        EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        ASSERT_EQ(row->sound_count, e.sounds.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.sounds.size(); ++i) EXPECT_EQ(row->sounds[i], e.sounds[i]) << std::hex << e.handler;
        ASSERT_EQ(row->word_count, e.words.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.words.size(); ++i) EXPECT_EQ(row->words[i], e.words[i]) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// 0x801EA4BC copies the f32 D+0x1AC14 into the spin angle D+0x1B8D0, 4;
// 0x801EB2C8 copies D+0x1AC3C into it, 9.
TEST(FamilyOraclesC063, SpinAngleCopies) {
    const struct {
        uint32_t handler, from;
        int32_t n;
    } members[] = {{0x801EA4BC, D + 0x1AC14, 4}, {0x801EB2C8, D + 0x1AC3C, 9}};
    for (const auto& e : members) {
        const eo::ModuleCopyStepRow* row = testbench::row_at(rows::module_copy_step, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->from, e.from) << std::hex << e.handler;
        EXPECT_EQ(row->to, D + 0x1B8D0) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// Two-stage sounds: 0x801F0590 (the family's first member) on the stage
// word D+0x19B68, 473 at 112.916666 s, then 474 at 114.916666 s, 27 / 28;
// 0x801F9B54 on D+0x19F28, 482 at 1.0 s, then 128 at 3.1 s, 1 / 2.
TEST(FamilyOraclesC063, TwoStageSounds) {
    const struct {
        uint32_t handler, stage_word;
        eo::ClockSound first, second;
        int32_t n;
    } members[] = {{0x801F0590, D + 0x19B68, {112916666, 473}, {114916666, 474}, 27},
                   {0x801F9B54, D + 0x19F28, {1000000, 482}, {3100000, 128}, 1}};
    for (const auto& e : members) {
        const eo::TwoStageClockSoundsRow* row = testbench::row_at(rows::two_stage_clock_sounds, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->stage_word, e.stage_word) << std::hex << e.handler;
        EXPECT_EQ(row->first.microseconds, e.first.microseconds) << std::hex << e.handler;
        EXPECT_EQ(row->first.sound, e.first.sound) << std::hex << e.handler;
        EXPECT_EQ(row->second.microseconds, e.second.microseconds) << std::hex << e.handler;
        EXPECT_EQ(row->second.sound, e.second.sound) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section63
