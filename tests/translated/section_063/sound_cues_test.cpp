// Section 63's sound cues: the timed-sound and two-stage families over every
// row (before, at and past their times, with the sounds in order and the
// stage words they clear), the cues on a playing sound and on a frame count,
// and the two ring sequences on the real sound ring of the driver behind
// send_sound_id and sound_ring_busy.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

// Handlers reach this and the next address through the function map, so a test can record the
// calls, set their answer, or remove the routine and expect the lookup to end the program.
constexpr uint32_t play_event_sound = 0x8038D28C;
constexpr uint32_t sound_id_playing = 0x8038D2D4;
// The driver's sound request ring: 16 entries {u16 id, u16 parameter / 5}, a count and a first index.
constexpr uint32_t ring_count = 0x800CBB90, ring_first = 0x800CBB91, ring_entries = 0x800CBB98;

// Both ring sequences index their ids with this one word, 0 to 11 for the twelve ids and 12 for
// the final wait, so it must be cleared before either of them starts.
constexpr uint32_t sound_step_word = 0x19728;  // D+: the next sound of a ring sequence
// Handler 0x801F8A68 counts its own calls here up to 16, and the call that finds 16 plays the
// sound.
constexpr uint32_t frame_count_word = 0x19DF0;

class SoundCues : public Section63Test {
protected:
    // Calls the handler directly and leaves the world's log alone, so sounds from successive calls
    // add up: two calls that play 258 and then 501 leave both in the list.
    int32_t at(uint32_t handler, uint64_t microseconds) {
        world->set_clock_us(microseconds);
        return call(here(handler)).v0_s32();
    }
    // The ids the driver's ring holds, oldest first.
    std::vector<uint32_t> ring() {
        std::vector<uint32_t> ids;
        const uint32_t first = mem.u8(ring_first);
        // Entries are 4 bytes apart with the id in the first half, and the index wraps at 16: with
        // first 14 and count 3 this reads entries 14, 15 and 0.
        for (uint32_t i = 0; i < mem.u8(ring_count); ++i) ids.push_back(mem.u16(ring_entries + 4 * ((first + i) % 16)));
        return ids;
    }
    // The driver plays what the ring held: the ring is empty again.
    void drain_ring() {
        // The first index moves past the held entries before the count is cleared, because it is
        // computed from that count: first 14 and count 3 give 17 % 16 = 1.
        mem.write_u8(ring_first, static_cast<uint8_t>((mem.u8(ring_first) + mem.u8(ring_count)) % 16));
        mem.write_u8(ring_count, 0);
    }
    // Unlike drain_ring, this puts the first index back to 0 whatever it was, and also clears the
    // byte at 0x800CBAB1, which step() lists among the memory a handler may change.
    void empty_ring() {
        mem.write_u8(ring_count, 0);
        mem.write_u8(ring_first, 0);
        mem.write_u8(0x800CBAB1, 0);
    }
};

using SoundFamilies = SoundCues;

TEST_F(SoundFamilies, TimedSoundsStartTheirSoundsInOrderAndClearTheirStageWordsOnlyAtTheirTime) {
    // Pins the table's size, so a lost row, or an empty table that the loop would pass over
    // silently, fails here.
    ASSERT_EQ(std::size(rows::clock_sound_gate), 33u);
    for (const eo::ClockSoundGateRow& row : rows::clock_sound_gate) {
        std::vector<uint32_t> sounds(row.sounds, row.sounds + row.sound_count);
        // The row's own stage words are the sole memory this run is allowed to change, 4 bytes
        // each.
        std::vector<GuestRange> may_change;
        for (uint32_t i = 0; i < row.word_count; ++i) may_change.push_back({here(row.words[i]), 4});
        struct Case {
            uint64_t time;
            bool passes;
        };
        // 0x100000000 has its low 32 bits all zero, so a comparison that dropped the upper half of
        // the clock would take it for time 0 and fail any row with a later time.
        std::vector<Case> cases = {{row.microseconds, true}, {0x100000000ull, true}};
        // A row at time 0 has no earlier moment, and subtracting 1 would wrap, so it gets just the
        // two passing cases. A row at 21'000'000 is run at 0, 20'999'999, 21'000'000 and
        // 4'294'967'296.
        if (row.microseconds != 0) cases.insert(cases.begin(), {{0, false}, {row.microseconds - 1u, false}});
        for (const Case& c : cases) {
            // The words are refilled for each case because a passing case zeroes them. The nonzero
            // marker tells a cleared word from an untouched one.
            for (uint32_t i = 0; i < row.word_count; ++i) mem.write_u32(here(row.words[i]), 0x77777777);
            world->set_clock_us(c.time);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, may_change);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " at " << c.time;
            // The clock is asked first whether or not the cue passes, then one play call follows
            // per sound. The assertion on this list also guards the reads of out.calls[0] below.
            std::vector<uint32_t> expected_calls = {s60::event_clock_reached_us_address};
            if (c.passes) expected_calls.insert(expected_calls.end(), row.sound_count, play_event_sound);
            ASSERT_EQ(call_addresses(out.calls), expected_calls) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
            EXPECT_EQ(world->sounds(), c.passes ? sounds : std::vector<uint32_t>{}) << std::hex << row.address;
            for (uint32_t i = 0; i < row.word_count; ++i)
                EXPECT_EQ(mem.u32(here(row.words[i])), c.passes ? 0u : 0x77777777u) << std::hex << row.address;
        }
    }
}

// The test above takes the table as its own truth, so a wrong time or sound in a row would pass
// there. These rows are written out by hand to catch that.
TEST_F(SoundFamilies, TheTimedSoundTableHoldsTheCuesTwoSoundsAndClearedStageWords) {
    const struct {
        uint32_t handler;
        uint32_t time;
        std::vector<uint32_t> sounds, cleared;  // cleared: D+ offsets
        int32_t waiting;
    } cases[] = {
        {0x801E6EC4, 154'919'999, {10}, {}, 21},
        {0x801EFE78, 21'000'000, {1683, 256}, {}, 5},
        {0x801F053C, 99'916'666, {1479}, {0x19B68}, 26},
        {0x801F9B04, 0, {481}, {0x19F28}, 0},
        {0x801F9C38, 13'099'999, {999}, {}, 3},
        {0x801F9E00, 42'099'999, {1689}, {0x19F28, 0x19F2C}, 9},
        {0x801FA138, 103'633'333, {502}, {}, 14},
    };
    for (const auto& c : cases) {
        // Rows are keyed by link address, so the search uses the handler's address as written,
        // without here().
        const auto row = std::find_if(std::begin(rows::clock_sound_gate), std::end(rows::clock_sound_gate),
                                      [&](const eo::ClockSoundGateRow& r) { return r.address == c.handler; });
        // Must stop the test, since the end iterator cannot be dereferenced in the lines that
        // follow.
        ASSERT_NE(row, std::end(rows::clock_sound_gate)) << std::hex << c.handler;
        EXPECT_EQ(row->microseconds, c.time);
        EXPECT_EQ(std::vector<uint32_t>(row->sounds, row->sounds + row->sound_count), c.sounds) << std::hex << c.handler;
        std::vector<uint32_t> cleared;
        // The table stores link addresses; taking off link_address gives the D+ offset that the
        // cleared column uses.
        for (uint32_t i = 0; i < row->word_count; ++i) cleared.push_back(row->words[i] - link_address);
        EXPECT_EQ(cleared, c.cleared) << std::hex << c.handler;
        // A row's n is the state returned while waiting, and passing returns n + 1: 0x801F9C38
        // answers 3 before its time and 4 from it on.
        EXPECT_EQ(row->n, c.waiting);
    }
}

TEST_F(SoundFamilies, TwoStageCuesPlayOneSoundPerStageAndNeverBothInOneCall) {
    ASSERT_EQ(std::size(rows::two_stage_clock_sounds), 3u);
    for (const eo::TwoStageClockSoundsRow& row : rows::two_stage_clock_sounds) {
        const uint32_t stage = here(row.stage_word);
        // Stage 0 waits for the first time, and playing its sound sets the stage to 1 but keeps
        // state n. Stage 1 waits for the second time, and playing that sound returns n + 1 with
        // the stage still 1. The other stages tried, 2 and 0xFFFFFFFF, ask for no time, play
        // nothing and keep n, so a stray value in the word holds the cue in place.
        const struct {
            uint32_t stage_before;
            uint64_t time;
            int32_t result;
            std::vector<uint32_t> sounds;
            uint32_t stage_after;
            std::vector<uint32_t> clock_times;
        } cases[] = {
            {0, row.first.microseconds - 1u, row.n, {}, 0, {row.first.microseconds}},
            {0, row.first.microseconds, row.n, {row.first.sound}, 1, {row.first.microseconds}},
            {0, 0x100000000ull, row.n, {row.first.sound}, 1, {row.first.microseconds}},  // past both: the first only
            {1, row.second.microseconds - 1u, row.n, {}, 1, {row.second.microseconds}},
            {1, row.second.microseconds, row.n + 1, {row.second.sound}, 1, {row.second.microseconds}},
            {2, 0x100000000ull, row.n, {}, 2, {}},
            {0xFFFFFFFF, 0x100000000ull, row.n, {}, 0xFFFFFFFF, {}},
        };
        for (const auto& c : cases) {
            mem.write_u32(stage, c.stage_before);
            world->set_clock_us(c.time);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, {{stage, 4}});
            EXPECT_EQ(out.v0, c.result) << std::hex << row.address << " stage " << c.stage_before;
            EXPECT_EQ(world->sounds(), c.sounds) << std::hex << row.address << " stage " << c.stage_before;
            EXPECT_EQ(mem.u32(stage), c.stage_after) << std::hex << row.address;
            // Gathers the times asked of the clock, to show that a call asks for its current
            // stage's time alone. This is why a late clock at stage 0 cannot start both sounds.
            std::vector<uint32_t> times;
            for (const auto& call : out.calls)
                if (call.address == s60::event_clock_reached_us_address) times.push_back(call.a1);
            EXPECT_EQ(times, c.clock_times) << std::hex << row.address;
        }
    }
}

TEST_F(SoundFamilies, TheTwoStageCuesShareOneStageWordThatTheirClearingCuesReset) {
    // 0x801F9B54 leaves the shared word at 1; 0x801F9E00 clears it, and 0x801FA054 begins at its first sound.
    mem.write_u32(data(0x19F28), 0);
    // The result stays 1 although the first sound's time has passed: this call moves the stage
    // from 0 to 1, and the next call returns 2 on the second time.
    EXPECT_EQ(at(0x801F9B54, 1'000'000), 1);
    EXPECT_EQ(at(0x801F9B54, 3'100'000), 2);
    EXPECT_EQ(mem.u32(data(0x19F28)), 1u);
    // 42'099'999 is exactly this cue's time, so it passes from state 9 to 10 and clears the shared
    // word. Were the word still 1, the next cue would start at its second time and skip sound 258.
    EXPECT_EQ(at(0x801F9E00, 42'099'999), 10);
    // Drops the sounds logged by the earlier cues, so the lists below hold those of 0x801FA054
    // alone.
    world->clear_log();
    EXPECT_EQ(at(0x801FA054, 70'533'333), 12);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{258});
    EXPECT_EQ(at(0x801FA054, 77'533'333), 13);
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{258, 501}));
}

TEST_F(SoundFamilies, TheEveryCallSoundPlaysOnEachCall) {
    ASSERT_EQ(std::size(rows::sound_step), 1u);
    EXPECT_EQ(rows::sound_step[0].address, 0x801E22A8u);
    for (int i = 0; i < 3; ++i) {
        const HandlerOutcome out = run_handler(here(0x801E22A8), eo::small_frame_size);
        EXPECT_EQ(out.v0, 3);
        // The list holds a single 125 after each of the three runs, so run_handler, unlike at(),
        // starts from an empty log.
        EXPECT_EQ(world->sounds(), std::vector<uint32_t>{125});
    }
}

TEST_F(SoundCues, CuesOnAPlayingSoundWaitWhileItPlaysAndStartTheirsOnTheFirstCallAfter) {
    world->record(285, s285::send_sound_id_address);
    world->record(285, sound_id_playing, 1);
    // Sounds in played go through play_event_sound and those in sent through send_sound_id. The
    // cues form a chain: 0x801E6838 waits on 992 and starts 462, then 0x801E687C waits on 462 and
    // moves from state 12 to 13 without a sound of its own.
    const struct {
        uint32_t handler;
        uint32_t tested;
        int32_t playing, done;
        std::vector<uint32_t> played, sent;
    } cases[] = {
        {0x801E67A8, 460, 9, 10, {461}, {}},
        {0x801E6838, 992, 11, 12, {462}, {}},
        {0x801E687C, 462, 12, 13, {}, {}},
        {0x801E6BE0, 995, 17, 18, {464}, {1561}},
    };
    for (const auto& c : cases) {
        // The playing answer comes first, so the second pass is the first call after the sound has
        // ended.
        for (const int32_t playing : {1, 0}) {
            world->set_answer(sound_id_playing, playing);
            const HandlerOutcome out = run_handler(here(c.handler), eo::small_frame_size);
            EXPECT_EQ(out.v0, playing ? c.playing : c.done) << std::hex << c.handler;
            ASSERT_FALSE(out.calls.empty());
            EXPECT_EQ(out.calls[0].address, sound_id_playing);
            EXPECT_EQ(out.calls[0].a0, c.tested);
            std::vector<uint32_t> sent;
            for (const auto& call : out.calls)
                if (call.address == s285::send_sound_id_address) sent.push_back(call.a0);
            EXPECT_EQ(world->sounds(), playing ? std::vector<uint32_t>{} : c.played) << std::hex << c.handler;
            EXPECT_EQ(sent, playing ? std::vector<uint32_t>{} : c.sent) << std::hex << c.handler;
            // Of the four cues, 0x801E6BE0 alone does both, so the order of the two calls is
            // checked for it here.
            if (!playing && !c.played.empty() && !c.sent.empty()) {  // played, then sent
                EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{sound_id_playing, play_event_sound,
                                                                            s285::send_sound_id_address}));
            }
        }
    }
}

TEST_F(SoundCues, TheRingSoundsAfterSoundFourFiftyNineWaitForTheTimeFirst) {
    world->record(285, s285::send_sound_id_address);
    world->record(285, sound_id_playing, 0);
    const struct {
        uint64_t time;
        int32_t playing;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {20'549'999, 0, 4, {s60::event_clock_reached_us_address}},  // the time decides first: no sound test
        {20'550'000, 1, 4, {s60::event_clock_reached_us_address, sound_id_playing}},
        {20'550'000, 0, 5,
         {s60::event_clock_reached_us_address, sound_id_playing, s285::send_sound_id_address, s285::send_sound_id_address,
          s285::send_sound_id_address}},
    };
    for (const auto& c : cases) {
        world->set_answer(sound_id_playing, c.playing);
        world->set_clock_us(c.time);
        const HandlerOutcome out = run_handler(here(0x801E6684), eo::small_frame_size);
        EXPECT_EQ(out.v0, c.result) << c.time;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.time;
        // Calls 2 to 4 exist just in the passing case. The list comparison above stops the test if
        // they are missing, which keeps these indexes valid.
        if (c.result == 5) {
            EXPECT_EQ(out.calls[0].a1, 20'550'000u);
            EXPECT_EQ(out.calls[1].a0, 459u);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[3].a0, out.calls[4].a0}),
                      (std::vector<uint32_t>{1545, 1546, 1547}));
        }
    }
}

TEST_F(SoundCues, TheFrameCounterStartsItsSoundOnTheSeventeenthCallFromZero) {
    const uint32_t word = data(frame_count_word);
    mem.write_u32(word, 0);
    // Each of these calls adds 1 and keeps state 28, taking the count from 0 to 16.
    for (int i = 0; i < 16; ++i) {
        const HandlerOutcome out = run_handler(here(0x801F8A68), eo::small_frame_size, {{word, 4}});
        EXPECT_EQ(out.v0, 28) << i;
        EXPECT_TRUE(out.calls.empty());
    }
    EXPECT_EQ(mem.u32(word), 16u);
    const HandlerOutcome out = run_handler(here(0x801F8A68), eo::small_frame_size, {{word, 4}});
    EXPECT_EQ(out.v0, 29);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{129});
    // The seventeenth call finds 16, plays the sound and leaves the count as it is, neither raised
    // nor reset.
    EXPECT_EQ(mem.u32(word), 16u);
    // Signed: a count of -1 counts on to 0.
    mem.write_u32(word, 0xFFFFFFFF);
    EXPECT_EQ(run_handler(here(0x801F8A68), eo::small_frame_size, {{word, 4}}).v0, 28);
    EXPECT_EQ(mem.u32(word), 0u);
}

// No recorder is placed over send_sound_id here, so the ids a handler sends land in the ring and
// ring() can read them back.
class RingSequences : public SoundCues {
protected:
    void SetUp() override {
        SoundCues::SetUp();
        empty_ring();
    }
    // Runs the handler once and gives its result, with the memory it may change.
    int32_t step(uint32_t handler, uint32_t frame = eo::small_frame_size) {
        // The ranges are the step word, the count and first index as two adjacent bytes, the byte
        // at 0x800CBAB1, and the 16 entries of 4 bytes.
        return run_handler(here(handler), frame,
                           {{data(sound_step_word), 4}, {ring_count, 2}, {0x800CBAB1, 1}, {ring_entries, 64}})
            .v0;
    }
};

TEST_F(RingSequences, EachSequenceSendsItsTwelveIdsOnePerEmptyRingAfterItsClearingCue) {
    const struct {
        uint32_t clearing;  // the cue before the sequence, which clears the step word
        uint64_t time;
        uint32_t clearing_frame;
        int32_t cleared_result;
        // Ids the clearing cue itself sends: 1548 comes just before the first sequence's 1549,
        // while the second cue sends none.
        std::vector<uint32_t> clearing_ids;
        uint32_t sequence;
        uint32_t first;
        int32_t own, next;
    } cases[] = {
        {0x801E68FC, 74'300'000, eo::small_frame_size, 15, {1548}, 0x801E6950, 1549, 15, 16},
        {0x801E6C68, 0, 0, 20, {}, 0x801E6C80, 1564, 20, 21},
    };
    for (const auto& c : cases) {
        // A nonzero start shows that the clearing cue really resets the word.
        mem.write_u32(data(sound_step_word), 7);  // what another sequence left
        world->set_clock_us(c.time);
        EXPECT_EQ(step(c.clearing, c.clearing_frame), c.cleared_result) << std::hex << c.clearing;
        EXPECT_EQ(mem.u32(data(sound_step_word)), 0u) << std::hex << c.clearing;
        EXPECT_EQ(ring(), c.clearing_ids);
        // The first cue's 1548 already keeps the ring busy. After the second cue the ring is
        // empty, so an entry is written by hand to give both sequences the same busy start.
        if (ring().empty()) {  // a sound of the driver's own keeps the ring busy at the start
            mem.write_u16(ring_entries + 4 * mem.u8(ring_first), 900);
            mem.write_u8(ring_count, 1);
        }
        // In round 0 of the first sequence, the busy call leaves the word at 0; after the drain
        // the next call sends 1549 and sets it to 1; the repeat finds 1549 still queued and sends
        // nothing. Round 11 ends with 1560 sent and the word at 12.
        for (uint32_t k = 0; k < 12; ++k) {
            // The ring is busy: nothing is sent.
            EXPECT_EQ(step(c.sequence), c.own);
            EXPECT_EQ(mem.u32(data(sound_step_word)), k) << std::hex << c.sequence;
            drain_ring();
            // Empty: one id, and only one however often the sequence runs before the ring empties.
            EXPECT_EQ(step(c.sequence), c.own);
            EXPECT_EQ(step(c.sequence), c.own);
            EXPECT_EQ(ring(), std::vector<uint32_t>{c.first + k}) << std::hex << c.sequence << " k " << k;
            EXPECT_EQ(mem.u32(data(sound_step_word)), k + 1);
        }
        // k = 12: waits for the ring to empty once more, then moves on.
        EXPECT_EQ(step(c.sequence), c.own);
        drain_ring();
        EXPECT_EQ(step(c.sequence), c.next);
        EXPECT_EQ(ring(), std::vector<uint32_t>{});
        // The finished sequence leaves 12 behind, not 0, which is why each one relies on the cue
        // before it to clear the word.
        EXPECT_EQ(mem.u32(data(sound_step_word)), 12u);
    }
}

TEST_F(RingSequences, AnIndexOfThirteenOrMoreReadUnsignedKeepsTheOwnStateAndSendsNothing) {
    for (const uint32_t handler : {0x801E6950u, 0x801E6C80u}) {
        // 13 is the first value past the final wait. The last two would be negative if read signed
        // and so pass a check for less than 13.
        for (const uint32_t k : {13u, 14u, 0x80000000u, 0xFFFFFFFFu}) {
            mem.write_u32(data(sound_step_word), k);
            const HandlerOutcome out = run_handler(here(handler), eo::small_frame_size);
            EXPECT_EQ(out.v0, handler == 0x801E6950 ? 15 : 20) << std::hex << handler << " k " << k;
            // Not even the ring is tested: the index is rejected before any call is made.
            EXPECT_TRUE(out.calls.empty());
            EXPECT_EQ(mem.u8(ring_count), 0u);
            EXPECT_EQ(mem.u32(data(sound_step_word)), k);
        }
    }
}

TEST_F(RingSequences, ASequenceEnteredWithoutItsClearingCueStartsWhereTheOtherLeft) {
    mem.write_u32(data(sound_step_word), 0);
    for (int i = 0; i < 5; ++i) {
        step(0x801E6950);
        // Without the drain, the later calls would find the ring busy and the word would stop at 1
        // instead of reaching 5.
        drain_ring();
    }
    EXPECT_EQ(step(0x801E6C80), 20);
    EXPECT_EQ(ring(), std::vector<uint32_t>{1564 + 5});
}

using SoundCuesDeathTest = SoundCues;

TEST_F(SoundCuesDeathTest, AnUnregisteredPlayEventSoundEndsTheProgram) {
    // Section 285 goes first and then the single address, because either mapping alone would still
    // answer the lookup.
    evict(code_section(285).ram, code_section(285).size);
    zephr::unmap_function(static_cast<int32_t>(play_event_sound));  // the world's sound recorder is mapped there too
    // The call runs in a child process, so the exit ends the child and the test can check its
    // status and error output.
    EXPECT_EXIT(call(here(0x801E22A8)), ::testing::ExitedWithCode(1), "Failed to find function at 0x8038D28C\n");
}

TEST_F(SoundCuesDeathTest, TheFadeTheSoundTestAndTheByteCopyAreReachedThroughTheFunctionMap) {
    mem.write_u8(0x801BBD54, 0);                // no fade running
    mem.write_u32(data(0x1B8A0), 5);            // the typewriter reveals at once
    mem.write_u32(data(0x1B89C), 0);
    evict(code_section(285).ram, code_section(285).size);
    const struct {
        uint32_t handler;
        const char* message;
    } cases[] = {
        {0x801E1EE4, "Failed to find function at 0x8038C97C\n"},  // start_event_fade
        {0x801E67A8, "Failed to find function at 0x8038D2D4\n"},  // sound_id_playing
        {0x801E2074, "Failed to find function at 0x8038CAF4\n"},  // copy_bytes
    };
    // Each handler dies in its own child process, so the loop carries on with section 285 still
    // evicted for the next one.
    for (const auto& c : cases) EXPECT_EXIT(call(here(c.handler)), ::testing::ExitedWithCode(1), c.message) << std::hex << c.handler;
}

}  // namespace
}  // namespace section63
