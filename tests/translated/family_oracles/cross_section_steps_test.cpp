// Literal oracles of the step families whose pinned members lie in several
// event overlays: the bank loads, the sound and call steps, the counted
// steps and counted actions, the message starts with a sound, the module
// word pairs, the objects spawned by descriptor and the track-gated actions.
// Each family is one table of cases; a case names its section's rows, the
// member's address and the cells its handler's description gives, so that a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/call_step.h"
#include "velquora/event_overlay/counted_actions.h"
#include "velquora/event_overlay/counted_step.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/message_start_sound.h"
#include "velquora/event_overlay/module_flag_pair.h"
#include "velquora/event_overlay/module_word_pair_routine.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/section_096_rows.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/event_overlay/section_105_rows.h"
#include "velquora/event_overlay/section_108_rows.h"
#include "velquora/event_overlay/section_114_rows.h"
#include "velquora/event_overlay/section_117_rows.h"
#include "velquora/event_overlay/section_120_rows.h"
#include "velquora/event_overlay/section_126_rows.h"
#include "velquora/event_overlay/section_129_rows.h"
#include "velquora/event_overlay/section_132_rows.h"
#include "velquora/event_overlay/section_138_rows.h"
#include "velquora/event_overlay/section_141_rows.h"
#include "velquora/event_overlay/spawn_bank_object_by_descriptor.h"
#include "velquora/event_overlay/track_gated_actions.h"

namespace family_oracles {
namespace {

namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using testbench::LiteralAction;
using testbench::row_at;

// Module offsets: every one of these overlays is loaded at 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }
constexpr uint32_t post_actor_timed_motion = 0x801CC4D8;

TEST(FamilyOraclesBankLoad, MembersOfSections63And66) {
    struct Load {
        uint32_t bank, record;
        bool counted;
    };
    const struct {
        std::span<const eo::BankLoadRow> rows;
        uint32_t handler;
        std::vector<Load> loads;
        int32_t n;
    } cases[] = {
        // Section 63's first bank load: bank 161 into 0x8038DD90, counted with
        // next_bank_slot_ok, then 1.
        {eo::section_63::bank_load, 0x801E1DD0, {{161, 0x8038DD90, true}}, 1},
        // Section 63's next: bank 601 into 0x8038DD68 with no count, then 1.
        {eo::section_63::bank_load, 0x801E389C, {{601, 0x8038DD68, false}}, 1},
        // Section 66's bank-load step 0x801EC390: bank 722 into 0x8038DD90,
        // bank 724 into 0x8038DDA8, bank 132 into 0x8038DDC0, count_bank_record
        // after each; 1.
        {eo::section_66::bank_load, 0x801EC390, {{722, 0x8038DD90, true}, {724, 0x8038DDA8, true}, {132, 0x8038DDC0, true}}, 1},
    };
    for (const auto& c : cases) {
        const eo::BankLoadRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->load_count, c.loads.size()) << std::hex << c.handler;
        for (size_t i = 0; i < c.loads.size(); ++i) {
            EXPECT_EQ(row->loads[i].bank, c.loads[i].bank) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(row->loads[i].record, c.loads[i].record) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(row->loads[i].counted, c.loads[i].counted) << std::hex << c.handler << ' ' << i;
        }
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesSoundStep, MembersOfSections63And66) {
    const struct {
        std::span<const eo::SoundStepRow> rows;
        uint32_t handler;
        std::vector<uint32_t> sounds;
        int32_t n;
    } cases[] = {
        // Section 63's sound step 0x801E22A8: play_event_sound(125) on every
        // call, then 3.
        {eo::section_63::sound_step, 0x801E22A8, {125}, 3},
        // Section 66's first sound step 0x801F1E98: sound 355, then 1.
        {eo::section_66::sound_step, 0x801F1E98, {355}, 1},
        // Section 66's sound-cue machine's start 0x801EEFF4: sounds 137, then
        // 354, then 1.
        {eo::section_66::sound_step, 0x801EEFF4, {137, 354}, 1},
    };
    for (const auto& c : cases) {
        const eo::SoundStepRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(row->sounds, row->sounds + row->sound_count), c.sounds) << std::hex << c.handler;
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesCallStep, MembersOfSections66_96And99) {
    const struct {
        std::span<const eo::CallStepRow> rows;
        uint32_t handler, function;
        int32_t n;
    } cases[] = {
        // Section 66's two light animation steps each call animate_event_lights
        // (0x801EF550) and return 3.
        {eo::section_66::call_step, 0x801EF890, 0x801EF550, 3},
        {eo::section_66::call_step, 0x801EF8B8, 0x801EF550, 3},
        // Section 96's light sweep 0x801E2E84 calls step_light_sweep
        // (0x801E2CF8) and returns 5; the pulse reset 0x801E3ED8 calls
        // reset_colour_pulse (0x801E3CA4) and returns 2.
        {eo::section_96::call_step, 0x801E2E84, 0x801E2CF8, 5},
        {eo::section_96::call_step, 0x801E3ED8, 0x801E3CA4, 2},
        // Section 99's first light sweep calls sweep_event_light_direction
        // (0x801E2FA0) and returns 3; the last scroll handler calls
        // scroll_event_objects_down (0x801E4558) and returns 5.
        {eo::section_99::call_step, 0x801E30B4, 0x801E2FA0, 3},
        {eo::section_99::call_step, 0x801E46A0, 0x801E4558, 5},
    };
    for (const auto& c : cases) {
        const eo::CallStepRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->function, c.function) << std::hex << c.handler;
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesCountedStep, MembersOfSections132And138) {
    using K = eo::CountedAction::Kind;
    struct Action {
        K kind;
        uint32_t a, b;
    };
    const struct {
        std::span<const eo::CountedStepRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t word;
        int32_t limit;
        std::vector<Action> actions;
        int32_t n;
    } cases[] = {
        // 0x801E4748 counts module word +0x5564 (0x801E7144 with the module at
        // 0x801E1BE0) up to 31, with no action; 20 while counting, then 21.
        {eo::section_132::counted_step, 0x801E4748, 132, 0x801E7144u, 31, {}, 20},
        // 0x801E3920 counts module word +0x56CC (0x801E72AC with the module at
        // 0x801E1BE0) up to 31; then sound 515 and
        // start_event_frame_counter(3, 1); 7 while counting, then 8.
        {eo::section_138::counted_step, 0x801E3920, 138, 0x801E72ACu, 31, {{K::sound, 515u, 0}, {K::start_frame_counter, 3u, 1u}}, 7},
    };
    for (const auto& c : cases) {
        const eo::CountedStepRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->word, c.word) << std::hex << c.handler;
        EXPECT_EQ(row->limit, c.limit) << std::hex << c.handler;
        ASSERT_EQ(row->action_count, c.actions.size()) << std::hex << c.handler;
        for (size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(row->actions[i].kind, c.actions[i].kind) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(row->actions[i].a, c.actions[i].a) << std::hex << c.handler << ' ' << i;
            // A sound names one value; the frame counter's start two.
            if (c.actions[i].kind == K::start_frame_counter) {
                EXPECT_EQ(row->actions[i].b, c.actions[i].b) << std::hex << c.handler << ' ' << i;
            }
        }
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesCountedActions, MembersOfSections129And132) {
    const struct {
        std::span<const eo::CountedActionsRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t word;
        int32_t limit;
        bool scene_clear;
        std::vector<LiteralAction> actions;
        int32_t own, next;
    } cases[] = {
        // func_801E8C7C_7BA7EC (the family's first member), the counted motion
        // on module word +0x841C: above 18 post_actor_timed_motion(0,
        // 0x019100CD, 0, 0, 5.0) and 43, the count left; otherwise the count + 1
        // and 42.
        {eo::section_129::counted_actions, 0x801E8C7C, 129, m(0x841C), 19, false,
         {{Act::post, post_actor_timed_motion, {0, 0x019100CD, 0, 0}, 5.0f}}, 42, 43},
        // func_801E6098_7C0618, the counted screen fade on module word +0x571C
        // with limit 91: while the byte 0x801BBD54 is non-zero 6, nothing
        // counted; on the acting step the input-block half-word = 0, the fade
        // starter with black (0, 0, 0), duration 15 and mode 1, then sound 10;
        // 7, else 6.
        {eo::section_132::counted_actions, 0x801E6098, 132, m(0x571C), 91, true,
         {{Act::unblock_input}, {Act::fade, 0, {0, 0, 0, 15, 1}}, {Act::call, 0x8038D28C, {10}}}, 6, 7},
    };
    for (const auto& c : cases) {
        const eo::CountedActionsRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->word, c.word) << std::hex << c.handler;
        EXPECT_EQ(row->limit, c.limit) << std::hex << c.handler;
        EXPECT_EQ(row->scene_clear, c.scene_clear) << std::hex << c.handler;
        testbench::expect_actions(row->actions, row->action_count, c.actions, c.handler);
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesMessageStartSound, MembersOfSections108And114) {
    const struct {
        std::span<const eo::MessageStartSoundRow> rows;
        uint32_t handler;
        uint16_t section;
        float delay;
        uint32_t record, sound;
        int32_t n;
    } cases[] = {
        // 0x801E790C: start_timed_message with delay 0.0 s and the message at
        // module offset 0x6290 (0x801E7E70 with the module at 0x801E1BE0), then
        // sound 8; returns 25.
        {eo::section_108::message_start_sound, 0x801E790C, 108, 0.0f, 0x801E7E70u, 8u, 25},
        // 0x801E78C0: start_timed_message with delay 0.0 s and the message at
        // module offset 0x72E0 (0x801E8EC0 with the module at 0x801E1BE0), then
        // sound 123; returns 9.
        {eo::section_114::message_start_sound, 0x801E78C0, 114, 0.0f, 0x801E8EC0u, 123u, 9},
    };
    for (const auto& c : cases) {
        const eo::MessageStartSoundRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->delay, c.delay) << std::hex << c.handler;
        EXPECT_EQ(row->record, c.record) << std::hex << c.handler;
        EXPECT_EQ(row->sound, c.sound) << std::hex << c.handler;
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

// A module word pair: the two words a handler stores and the values.
struct WordPair {
    std::span<const eo::ModuleFlagPairRow> rows;
    uint32_t handler;
    uint16_t section;
    std::vector<uint32_t> words, values;
};
const eo::ModuleFlagPairRow* expect_word_pair(const WordPair& c) {
    const eo::ModuleFlagPairRow* row = row_at(c.rows, c.handler);
    if (row == nullptr) return nullptr;
    EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
    EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + 2), c.words) << std::hex << c.handler;
    EXPECT_EQ(std::vector<uint32_t>(row->values, row->values + 2), c.values) << std::hex << c.handler;
    return row;
}

TEST(FamilyOraclesModuleFlagPair, MembersOfSections117And126) {
    const struct {
        WordPair pair;
        int32_t n;
    } cases[] = {
        // Section 117's flag-setting handlers: +0xAF70 = 1, +0xAF74 = 0, 2;
        // +0xAFB0 = 1, +0xAFB4 = 0, 2.
        {{eo::section_117::module_flag_pair, 0x801E4490, 117, {0x801ECB50, 0x801ECB54}, {1, 0}}, 2},
        {{eo::section_117::module_flag_pair, 0x801E46EC, 117, {0x801ECB90, 0x801ECB94}, {1, 0}}, 2},
        // 0x801E2E8C: the pulse's direction flag +0x2104 = 1, its step counter
        // +0x2108 = 0 (module at 0x801E1BE0); returns 3.
        {{eo::section_126::module_flag_pair, 0x801E2E8C, 126, {0x801E3CE4, 0x801E3CE8}, {1, 0}}, 3},
    };
    for (const auto& c : cases) {
        const eo::ModuleFlagPairRow* row = expect_word_pair(c.pair);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, c.n) << std::hex << c.pair.handler;
    }
}

TEST(FamilyOraclesModuleWordPairRoutine, MembersOfSections105_129And138) {
    const WordPair cases[] = {
        // The pulse reset 0x801E3F28 sets s105_fade_step (section offset
        // 0x66FC) and s105_fade_phase (0x6700) to 0; the section lies at
        // 0x801E1BE0.
        {eo::section_105::module_word_pair_routine, 0x801E3F28, 105, {0x801E1BE0u + 0x66FC, 0x801E1BE0u + 0x6700}, {0, 0}},
        // 0x801E5CE4 resets the bobbing of object 9: step count +0x82D0 = 0,
        // then direction +0x82D4 = 1.
        {eo::section_129::module_word_pair_routine, 0x801E5CE4, 129, {m(0x82D0), m(0x82D4)}, {0, 1}},
        // 0x801E3AAC: +0x56FC := 0, +0x5700 := 1 (alpha pulse A's start).
        {eo::section_138::module_word_pair_routine, 0x801E3AAC, 138, {m(0x56FC), m(0x5700)}, {0, 1}},
        // 0x801E3E74: +0x570C := 0, +0x5710 := 1 (the ambient pulse's start).
        {eo::section_138::module_word_pair_routine, 0x801E3E74, 138, {m(0x570C), m(0x5710)}, {0, 1}},
    };
    for (const auto& c : cases) EXPECT_NE(expect_word_pair(c), nullptr);
}

TEST(FamilyOraclesSpawnBankObjectByDescriptor, MembersOfSections96And120) {
    const struct {
        std::span<const eo::SpawnBankObjectByDescriptorRow> rows;
        uint32_t handler, descriptor, object, bank, entry, render;
        int32_t n;
    } cases[] = {
        // 0x801E2EE0: create_object from the descriptor 0x8038D840; object 0
        // gets bank 1091, entry 0; the kind record's word +0x30 = 0x8017AE98;
        // returns 2.
        {eo::section_96::spawn_bank_object_by_descriptor, 0x801E2EE0, 0x8038D840u, 0u, 1091u, 0u, 0x8017AE98u, 2},
        // 0x801E47A4, the twin of 0x801E26A4: create_object from 0x8038D840;
        // object 0 gets bank 1123, entry 0; word +0x30 = 0x8017AE98; returns 2.
        {eo::section_120::spawn_bank_object_by_descriptor, 0x801E47A4, 0x8038D840u, 0u, 1123u, 0u, 0x8017AE98u, 2},
    };
    for (const auto& c : cases) {
        const eo::SpawnBankObjectByDescriptorRow* row = row_at(c.rows, c.handler, [](const auto& r) { return r.spawn.address; });
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->descriptor, c.descriptor) << std::hex << c.handler;
        EXPECT_EQ(row->spawn.object, c.object) << std::hex << c.handler;
        EXPECT_EQ(row->spawn.bank, c.bank) << std::hex << c.handler;
        EXPECT_EQ(row->spawn.entry, c.entry) << std::hex << c.handler;
        EXPECT_EQ(row->spawn.render, c.render) << std::hex << c.handler;
        EXPECT_EQ(row->spawn.n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesTrackGatedActions, MembersOfSections66And141) {
    const struct {
        std::span<const eo::TrackGatedActionsRow> rows;
        uint32_t handler, track, machine;
        int32_t threshold;
        std::vector<LiteralAction> waiting, actions;
        int32_t own, next;
    } cases[] = {
        // The machine-slot gate 0x801EDF00 (the family's first member): track
        // 4's machine slot 2 below 8, 4; else post_actor_timed_motion(3,
        // 0x02A80004, 0, 0x1001, 20.0) and 5.
        {eo::section_66::track_gated_actions, 0x801EDF00, 4u, 2u, 8, {},
         {{Act::post, post_actor_timed_motion, {3, 0x02A80004, 0, 0x1001}, 20.0f}}, 4, 5},
        // ev141_track_3300 0x801E3300, a track gate that acts while it waits:
        // track 4, machine 1; below 6 it clears 0x801E57E8 and returns 2; at 6
        // or more 3.
        {eo::section_141::track_gated_actions, 0x801E3300, 4u, 1u, 6, {{Act::set_word, 0x801E57E8, {0}}}, {}, 2, 3},
    };
    for (const auto& c : cases) {
        const eo::TrackGatedActionsRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->track, c.track) << std::hex << c.handler;
        EXPECT_EQ(row->machine, c.machine) << std::hex << c.handler;
        EXPECT_EQ(row->threshold, c.threshold) << std::hex << c.handler;
        testbench::expect_actions(row->waiting, row->waiting_count, c.waiting, c.handler);
        testbench::expect_actions(row->actions, row->action_count, c.actions, c.handler);
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

}  // namespace
}  // namespace family_oracles
