// Section 69's family oracles (group a): for the long arm-waits runs, the
// holds on a keyed timer behind a phase word and the message starts behind a
// track test, both members of each table, as their handlers' descriptions
// give them. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/arm_waits_long.h"
#include "velquora/event_overlay/phase_timer_hold.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "velquora/event_overlay/track_gated_message_start.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;
namespace eo = velquora::event_overlay;
using testbench::row_at;

// State 66 arms six triples from 0x80205AFC and returns 67; state 69 arms
// five from 0x80205B44 and returns 70.
TEST(FamilyOraclesA069, LongArmWaitsRuns) {
    const struct {
        uint32_t handler, list, count;
        int32_t n;
    } members[] = {{0x801E7F1C, 0x80205AFC, 6, 67}, {0x801E7FD8, 0x80205B44, 5, 70}};
    for (const auto& m : members) {
        const eo::ArmWaitsLongRow* row = row_at(rows::arm_waits_long, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->list, m.list) << std::hex << m.handler;
        EXPECT_EQ(row->count, m.count) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// 0x801EF394: the 2.0-second hold on timer (6, 0) behind the phase word
// 0x80206510, no sound; 5 / 4. 0x801F229C: 1.5 s on timer (8, 0) behind the
// flag word 0x80206CC8, then sound 361; 8 / 7.
TEST(FamilyOraclesA069, HoldsOnAKeyedTimer) {
    const struct {
        uint32_t handler, word, key_a;
        float seconds;
        bool sounds;
        uint32_t sound;
        int32_t own, next;
    } members[] = {{0x801EF394, 0x80206510, 6, 2.0f, false, 0, 4, 5}, {0x801F229C, 0x80206CC8, 8, 1.5f, true, 361, 7, 8}};
    for (const auto& m : members) {
        const eo::PhaseTimerHoldRow* row = row_at(rows::phase_timer_hold, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->word, m.word) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, m.key_a) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->seconds, m.seconds) << std::hex << m.handler;
        EXPECT_EQ(row->sounds, m.sounds) << std::hex << m.handler;
        if (m.sounds) {
            EXPECT_EQ(row->sound, m.sound) << std::hex << m.handler;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// Both start their message once track 6 is at 2 or more, with no delay:
// 0x801F3AE8 the record 0x80204A9C, 0x801F9C88 the record 0x80204B78; 1 / 0.
TEST(FamilyOraclesA069, MessageStartsBehindATrackTest) {
    const struct {
        uint32_t handler, record;
    } members[] = {{0x801F3AE8, 0x80204A9C}, {0x801F9C88, 0x80204B78}};
    for (const auto& m : members) {
        const eo::TrackGatedMessageStartRow* row = row_at(rows::track_gated_message_start, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->track, 6u) << std::hex << m.handler;
        EXPECT_EQ(row->threshold, 2) << std::hex << m.handler;
        EXPECT_EQ(row->delay, 0.0f) << std::hex << m.handler;
        EXPECT_EQ(row->record, m.record) << std::hex << m.handler;
        EXPECT_EQ(row->n, 0) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section69
