// The encounter's flags and services: the contact flag, the model's sound when
// visible, the request, the presets, the spawn record's flags, the fight
// start, the flag counters, the fades, the singleton task and the release.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "encounter_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace {

using encounter_fixture::EncounterTest;
using encounter_fixture::spawn_record;
using encounter_fixture::model_record;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace task_fields = velquora::kernel::game_task;

// These are entry addresses that the tests hand to call and call_u32, which run the routine there
// on the rig's memory. A test usually fills the task, spawn record or model record first, runs one
// routine, then checks its return value, the memory it changed and the arguments that the fakes
// recorded. Some routines are also reached without a direct call, as when run_task_tree runs
// release_handler out of a task's state handler.
constexpr uint32_t contact_set = 0x801F3B38;
constexpr uint32_t set_contact = 0x801F3B5C;
constexpr uint32_t model_sound = 0x801F3B6C;
constexpr uint32_t task_flags = 0x801F5210;
constexpr uint32_t raise_request = 0x801F5230;
constexpr uint32_t part_values = 0x801F536C;
constexpr uint32_t get_no_own = 0x801F546C;
constexpr uint32_t set_no_own = 0x801F55E0;
constexpr uint32_t no_own_flag = 0x801F5490;
constexpr uint32_t group_flag_set = 0x801F54B8;
constexpr uint32_t counter_empty = 0x801F54EC;
constexpr uint32_t result_flag_set = 0x801F5524;
constexpr uint32_t write_result = 0x801F5574;
constexpr uint32_t task_active = 0x801F55EC;
constexpr uint32_t mask_misses = 0x801F5630;
constexpr uint32_t fight_start = 0x801F5F5C;
constexpr uint32_t store_counter = 0x801FA0B0;
constexpr uint32_t load_counter = 0x801FA13C;
constexpr uint32_t decrement_group = 0x801FA1C4;
constexpr uint32_t fade_objects = 0x801FA248;
constexpr uint32_t fade_sprites = 0x801FA29C;
constexpr uint32_t ensure_singleton = 0x801FA2E0;
constexpr uint32_t ensure_singleton_param = 0x801FA374;
constexpr uint32_t finish_effect = 0x801FA5C4;
constexpr uint32_t spawn_release = 0x801FA624;
constexpr uint32_t release_handler = 0x801FA6B0;

// These are data addresses that the routines read and write, so a test can preset them or look at
// them directly. group_initial and group_flag_word lie in the same 32-bit word: a byte at its
// start and a halfword at offset 2.
constexpr uint32_t contact_flag = 0x80216F24;
constexpr uint32_t sound_table = 0x8017D250;
constexpr uint32_t record_ed0 = 0x80216ED0;
constexpr uint32_t no_own_word = 0x8021B0C4;
constexpr uint32_t group_initial = 0x8021B0D0;
constexpr uint32_t group_flag_word = 0x8021B0D2;
constexpr uint32_t singleton_word = 0x802170B4;
constexpr uint32_t aura_word = 0x802170C0;

// Puts fakes over the neighbouring entries that these routines call, so a test can script what a
// neighbour answers and read the registers and stack words it was given. The fakes stay in place
// for the whole test; a few tests add a local one that lasts until the end of its scope.
class EncounterFlags : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        sound_at = std::make_unique<testbench::PatchedEntryFake>(0x80127430, velquora::section_11::play_sound_at_position);
        action_sound = std::make_unique<testbench::PatchedEntryFake>(0x8013B5B4, velquora::section_11::play_actor_action_sound);
        bit_435 = std::make_unique<testbench::PatchedEntryFake>(0x80150584, velquora::section_11::get_state_bit_435);
        door_slot = std::make_unique<testbench::PatchedEntryFake>(0x801505E4, velquora::section_11::get_active_door_slot);
        door_side = std::make_unique<testbench::PatchedEntryFake>(0x80150614, velquora::section_11::get_active_door_side);
        door_mask = std::make_unique<testbench::PatchedEntryFake>(0x8015067C, velquora::section_11::get_door_area_id);
        overlay20 = std::make_unique<testbench::PatchedEntryFake>(0x801270C0, velquora::section_11::switch_to_overlay20_handler);
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, s11::raycast_nearest_any_surface);
        sound_alt = std::make_unique<testbench::PatchedEntryFake>(0x80020744, s6::play_sound_alt);
    }
    void TearDown() override {
        // The fakes go in the reverse order of their creation, and before the base class is torn
        // down. Left to the destructor, the unique_ptr members would still be holding their
        // patches while EncounterTest::TearDown runs.
        sound_alt.reset();
        cast.reset();
        overlay20.reset();
        door_mask.reset();
        door_side.reset();
        door_slot.reset();
        bit_435.reset();
        action_sound.reset();
        sound_at.reset();
        EncounterTest::TearDown();
    }
    // Entries are 10 bytes apart, with the key at offset 0 and the sound at offset 2, so entry 2
    // starts at sound_table + 20. Only the listed entries are written; older ones behind them stay
    // in memory, so a shorter list needs its own entry with key 0 to end the search.
    void sound_entries(std::vector<std::pair<uint16_t, uint16_t>> entries) {
        for (size_t i = 0; i < entries.size(); ++i) {
            mem.write_u16(sound_table + 10 * static_cast<uint32_t>(i), entries[i].first);
            mem.write_u16(sound_table + 10 * static_cast<uint32_t>(i) + 2, entries[i].second);
        }
    }
    // Reads the counter back through the load routine, so a store followed by this helper checks
    // the two as a pair. Tests that care about the bit layout look at the single flags as well.
    uint32_t counter(uint32_t base) { return call_u32(load_counter, {base}); }
    std::unique_ptr<testbench::PatchedEntryFake> sound_at, action_sound, overlay20;
    std::unique_ptr<testbench::PatchedEntryFake> bit_435, door_slot, door_side, door_mask;
    std::unique_ptr<testbench::PatchedEntryFake> cast, sound_alt;
};

// The argument is cut to its low byte: 0x1201 stores 0x01, and 0x100 stores 0, which then reads as
// not set although the full argument was not zero.
TEST_F(EncounterFlags, TheContactFlagIsOneByte) {
    call(set_contact, {uint32_t{0x1201}});
    EXPECT_EQ(mem.u8(contact_flag), 0x01);
    EXPECT_EQ(call_u32(contact_set), 1u);
    call(set_contact, {uint32_t{0x100}});
    EXPECT_EQ(call_u32(contact_set), 0u);
}

TEST_F(EncounterFlags, TheModelSoundIsLookedUpByKeyAndPlayedWhenVisible) {
    sound_entries({{11, 0x101}, {22, 0x202}, {0, 0x303}});
    place_object(5.0f, 6.0f, 7.0f, 0);
    struct Row {
        uint16_t key;
        uint32_t sound;  // 0 for none
    };
    // Key 22 is found in the second entry and 11 in the first, so the match does not depend on
    // position. Key 99 matches nothing, and the search stops at the entry with key 0 and takes its
    // sound, 0x303.
    for (const Row& r : {Row{22, 0x202}, Row{11, 0x101}, Row{99, 0x303}}) {
        sound_at->clear_calls();
        mem.write_u16(model_record + 0x1A, r.key);
        call(model_sound, {task});
        ASSERT_EQ(sound_at->calls().size(), 1u) << r.key;
        EXPECT_EQ(sound_at->calls()[0].f12, 5.0f);
        EXPECT_EQ(sound_at->calls()[0].f14, 6.0f);
        // Under the MIPS o32 convention the first two floats travel in f12 and f14, while later
        // arguments go by position in a2, a3 and then the stack. The z coordinate therefore
        // arrives as raw float bits in an integer register and has to be compared as bits.
        EXPECT_EQ(sound_at->calls()[0].a2, std::bit_cast<uint32_t>(7.0f));
        EXPECT_EQ(sound_at->calls()[0].a3, r.sound) << "a key not found plays the terminator's sound";
        EXPECT_EQ(sound_at->calls()[0].stack[0], std::bit_cast<uint32_t>(1.0f));
        EXPECT_EQ(sound_at->calls()[0].stack[1], std::bit_cast<uint32_t>(1.0f));
    }
    // One cast is made for each of the three calls, and its unscripted answer lets the sound
    // through. The first stack word is the fifth argument, the y of the end point: the object's y
    // of 6 plus 2 gives 8.
    ASSERT_EQ(cast->calls().size(), 3u);
    const uint32_t camera = character.camera_record(mem);
    EXPECT_EQ(cast->calls()[0].f12, mem.f32(camera + 0x30)) << "from the eye";
    EXPECT_EQ(cast->calls()[0].stack[0], std::bit_cast<uint32_t>(8.0f)) << "to 2 above the object";
    // This rewrites entries 0 and 1 only. The old third entry with 0x303 is still in memory, but
    // the search ends at the new key 0 in entry 1, whose sound of 0 means that nothing is played.
    sound_entries({{11, 0x101}, {0, 0}});
    sound_at->clear_calls();
    mem.write_u16(model_record + 0x1A, 99);
    call(model_sound, {task});
    EXPECT_EQ(sound_at->calls().size(), 0u) << "a terminator without a sound: none";
    sound_entries({{0, 0x404}});
    mem.write_u16(model_record + 0x1A, 11);
    call(model_sound, {task});
    ASSERT_EQ(sound_at->calls().size(), 1u);
    EXPECT_EQ(sound_at->calls()[0].a3, 0x404u) << "an empty table: entry 0";
    // A cast result of 1 means that something lies between the eye and the object. The table and
    // key are the ones that have just played 0x404, so the cast alone accounts for the silence.
    cast->script_returns({1});
    sound_at->clear_calls();
    call(model_sound, {task});
    EXPECT_EQ(sound_at->calls().size(), 0u) << "behind a surface";
}

TEST_F(EncounterFlags, TheRequestIsModeOneOfTheActionRequestAndArmsTheBlend) {
    for (uint8_t advantage : {0, 1, 2}) {
        action_sound->clear_calls();
        mem.write_u8(task + 0xAF, advantage);
        // Cleared on each pass, so the 1 found afterwards was written by this call and is not left
        // over from the previous value of the loop.
        mem.write_u16(model_record + 0x78, 0);
        EXPECT_EQ(call_u32(raise_request, {task}), 1u);
        EXPECT_EQ(mem.u16(gs::address + 0x190), 1);
        EXPECT_EQ(mem.u16(gs::address + 0x192), 1);
        EXPECT_EQ(mem.u16(gs::address + 0x18E), 1);
        EXPECT_EQ(mem.u16(model_record + 0x78), 1);
        // The byte at task + 0xAF decides about the sound alone: 0 and 1 play it, 2 suppresses it,
        // and the request words are expected to be the same in the three cases.
        EXPECT_EQ(action_sound->calls().size(), advantage == 2 ? 0u : 1u) << int{advantage};
        if (advantage != 2) {
            EXPECT_EQ(action_sound->calls()[0].a0, task);
            EXPECT_EQ(action_sound->calls()[0].a1, 0u);
        }
    }
}

TEST_F(EncounterFlags, ThePresets) {
    // The starting value has bits that must survive: 0x1001 becomes 0x1B61, which is the old bits
    // plus 0x0B60. A plain store of the preset would lose them.
    mem.write_u32(task + 0x2C, 0x1001);
    testbench::MemorySnapshot before(rdram());
    call(task_flags, {task});
    EXPECT_EQ(unexpected_changes(before, {{task + 0x2C, 4}, {task + 0x54, 4}}), "");
    EXPECT_EQ(mem.u32(task + 0x2C), 0x1B61u);
    EXPECT_EQ(mem.u32(task + 0x54), 1u);
    // Three distinct words show which one lands in which register. The routine clears the halfword
    // at record_ed0 + 6 before it loads them, and since memory is big-endian that is the low half
    // of the second word: 0x33334444 is passed on as 0x33330000.
    mem.write_words(record_ed0, {0x11112222, 0x33334444, 0x55556666});
    before = testbench::MemorySnapshot(rdram());
    call(part_values, {});
    EXPECT_EQ(unexpected_changes(before, {{record_ed0 + 6, 2}}), "");
    ASSERT_EQ(animation->vec5c_by_mask.calls().size(), 1u);
    const auto& c = animation->vec5c_by_mask.calls()[0];
    EXPECT_EQ(c.a0, 0x8008DA88u);
    EXPECT_EQ(c.a1, 0x11112222u);
    EXPECT_EQ(c.a2, 0x33330000u) << "its low half cleared first";
    EXPECT_EQ(c.a3, 0x55556666u);
    EXPECT_EQ(c.stack[0], 0x1FFFFFu);
}

TEST_F(EncounterFlags, TheSpawnRecordsFlags) {
    // Offset 0x10 holds the id of the group's base flag and 0x14 the id of the result flag. Offset
    // 0x16, the own flag's id, is still 0 from the fixture, which is why no_own_flag answers 1 at
    // first.
    mem.write_u16(spawn_record + 0x10, 300);
    mem.write_u16(spawn_record + 0x14, 310);
    EXPECT_EQ(call_u32(no_own_flag, {task}), 1u);
    EXPECT_EQ(call_u32(group_flag_set, {task}), 0u);
    set_flag(300);
    EXPECT_EQ(call_u32(group_flag_set, {task}), 1u);
    EXPECT_EQ(call_u32(counter_empty, {task}), 1u);
    // The counter starts at the flag after the base, so flags 301 to 305 carry the bits 1, 2, 4, 8
    // and 16. Setting the base flag 300 left the count at 0; setting 303 makes it 4.
    set_flag(303);
    EXPECT_EQ(call_u32(counter_empty, {task}), 0u) << "count 4";
    EXPECT_EQ(call_u32(result_flag_set, {task}), 0u);
    // Only the low byte of the mode counts, so 0x101 acts as mode 1 and sets the flag. The return
    // value reports that the record names a result flag, not what became of it: modes 2 and 0 also
    // return 1.
    EXPECT_EQ(call_u32(write_result, {task, uint32_t{0x101}}), 1u) << "mode 1 (a byte)";
    EXPECT_TRUE(flag(310));
    EXPECT_EQ(call_u32(result_flag_set, {task}), 1u);
    EXPECT_EQ(call_u32(write_result, {task, uint32_t{2}}), 1u);
    EXPECT_TRUE(flag(310)) << "mode 2 keeps it";
    EXPECT_EQ(call_u32(write_result, {task, uint32_t{0}}), 1u);
    EXPECT_FALSE(flag(310));
    // An id of 0 stands for no result flag. The write then returns 0 and leaves memory alone, and
    // the query answers 0, so flag number 0 is not touched by mistake.
    mem.write_u16(spawn_record + 0x14, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(write_result, {task, uint32_t{1}}), 0u);
    EXPECT_EQ(call_u32(result_flag_set, {task}), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u16(spawn_record + 0x16, 320);
    EXPECT_EQ(call_u32(no_own_flag, {task}), 0u);
    // Unlike the contact flag, this value is kept at more than byte width: 0xABCD comes back
    // whole.
    call(set_no_own, {uint32_t{0xABCD}});
    EXPECT_EQ(call_u32(get_no_own), 0xABCDu);
}

TEST_F(EncounterFlags, AnObjectWithAnOwnFlagAlwaysSteers) {
    // Without an own flag the answer is 1 only while the byte at task + 0xAD is 0; with one, that
    // byte has no say. The value 0xFF covers a byte that would be negative if it were read as
    // signed.
    for (uint8_t blocked : {0, 1, 0xFF}) {
        mem.write_u8(task + 0xAD, blocked);
        mem.write_u16(spawn_record + 0x16, 320);
        EXPECT_EQ(call_u32(task_active, {task}), 1u) << int{blocked};
        mem.write_u16(spawn_record + 0x16, 0);
        EXPECT_EQ(call_u32(task_active, {task}), blocked == 0 ? 1u : 0u) << int{blocked};
    }
}

TEST_F(EncounterFlags, TheMaskTestAsksTheDoorOnlyDuringAPassage) {
    // With the passage bit at 0 the routine reports no miss and does not look up the door's mask
    // at all, so the record's mask has no effect outside a passage.
    mem.write_u16(spawn_record + 0x1E, 0x0030);
    bit_435->script_returns({}, 0);
    EXPECT_EQ(call_u32(mask_misses, {task}), 0u);
    EXPECT_EQ(door_mask->calls().size(), 0u);
    bit_435->script_returns({}, 1);
    door_side->script_returns({}, 2);
    door_slot->script_returns({}, 5);
    // The three answers are used up in call order against the mask 0x0030. 0x00C0 shares no bit
    // with it, so the result is 1; 0x0010 shares one, so it is 0. 0xFFFF0000 counts as a miss
    // because only its low half is compared.
    door_mask->script_returns({0x00C0, 0x0010, static_cast<int32_t>(0xFFFF0000)});
    EXPECT_EQ(call_u32(mask_misses, {task}), 1u);
    ASSERT_EQ(door_mask->calls().size(), 1u);
    EXPECT_EQ(door_mask->calls()[0].a0, 5u) << "(index, kind)";
    EXPECT_EQ(door_mask->calls()[0].a1, 2u);
    EXPECT_EQ(call_u32(mask_misses, {task}), 0u);
    EXPECT_EQ(call_u32(mask_misses, {task}), 1u) << "past the list: the low half is 0";
}

TEST_F(EncounterFlags, TheFightStartRetriesUntilTheFightLayerTakesTheTask) {
    mem.write_u8(task + 0xAF, 2);
    mem.write_u16(spawn_record + 0x14, 310);
    mem.write_u16(spawn_record + 0x16, 0);
    set_flag(310);
    // The hand-over is refused twice and accepted on the third call. Flag 310 is set beforehand so
    // that its clearing can be seen, and it has to survive both refusals. The byte at gs::address
    // + 0x1034 is copied from task + 0xAF on a refused attempt too.
    overlay20->script_returns({0, 0, 1});
    call(fight_start, {task, encounter_fixture::objects});
    call(fight_start, {task, encounter_fixture::objects});
    EXPECT_EQ(mem.u8(gs::address + 0x1034), 2);
    EXPECT_EQ(mem.u16(gs::address + 0x194), 0) << "not yet";
    EXPECT_TRUE(flag(310));
    EXPECT_EQ(sound_alt->calls().size(), 0u);
    // A marker value put in just before the accepted call, so that finding 310 there afterwards
    // proves that this call wrote the field.
    mem.write_u16(gs::address + 0x3A2, 0x7777);
    call(fight_start, {task, encounter_fixture::objects});
    EXPECT_EQ(overlay20->calls().size(), 3u);
    EXPECT_EQ(overlay20->calls()[2].a0, task);
    EXPECT_EQ(mem.u16(gs::address + 0x194), 2);
    EXPECT_FALSE(flag(310)) << "the result flag cleared";
    EXPECT_EQ(mem.u32(no_own_word), 1u);
    EXPECT_EQ(mem.u16(gs::address + 0x3A4), 0);
    ASSERT_EQ(sound_alt->calls().size(), 1u);
    EXPECT_EQ(sound_alt->calls()[0].a0, 7u);
    EXPECT_EQ(mem.u16(gs::address + 0x3A2), 310) << "the pending bits: the result flag id";
    // With an own flag the two outputs change together: no_own_word turns from 1 to 0, and the
    // halfword at 0x3A4 carries the id 321 instead of 0. decrement_group later reads no_own_word
    // to decide whether the group's counter goes down.
    mem.write_u16(spawn_record + 0x16, 321);
    overlay20->script_returns({1});
    call(fight_start, {task, encounter_fixture::objects});
    EXPECT_EQ(mem.u32(no_own_word), 0u);
    EXPECT_EQ(mem.u16(gs::address + 0x3A4), 321);
}

TEST_F(EncounterFlags, TheCounterHoldsFiveBitsAfterTheBaseFlag) {
    set_flag(400);
    // Bit n of the value goes to flag base + 1 + n, lowest bit first. 37 keeps 0b00101, so flags
    // 401 and 403 are set and 402 and 405 are clear. The sixth bit of 37 would belong to flag 406,
    // which stays clear, so a neighbouring flag is not overwritten.
    call(store_counter, {uint32_t{400}, uint32_t{37}});
    EXPECT_EQ(counter(400), 5u) << "37 = 0b100101: five bits kept";
    EXPECT_TRUE(flag(400)) << "the base flag is untouched";
    EXPECT_TRUE(flag(401));
    EXPECT_FALSE(flag(402));
    EXPECT_TRUE(flag(403));
    EXPECT_FALSE(flag(405));
    EXPECT_FALSE(flag(406));
    // 31 is the largest count that five bits can hold, so it must come back unchanged.
    call(store_counter, {uint32_t{400}, uint32_t{31}});
    EXPECT_EQ(counter(400), 31u);
    call(store_counter, {uint32_t{0x1400}, uint32_t{0}});
    EXPECT_EQ(counter(0x1400), 0u);
}

TEST_F(EncounterFlags, TheGroupCounterGoesDownAfterAFightWithoutOwnFlag) {
    // decrement_group takes no argument. It finds the counter through group_flag_word and is
    // switched by no_own_word, so both have to hold the current encounter's values before it runs.
    // With no_own_word at 0 it returns 0 and the count stays 3; with 1 the count drops to 2.
    mem.write_u16(group_flag_word, 500);
    call(store_counter, {uint32_t{500}, uint32_t{3}});
    mem.write_u32(no_own_word, 0);
    EXPECT_EQ(call_u32(decrement_group), 0u);
    EXPECT_EQ(counter(500), 3u);
    mem.write_u32(no_own_word, 1);
    EXPECT_EQ(call_u32(decrement_group), 1u);
    EXPECT_EQ(counter(500), 2u);
    call(store_counter, {uint32_t{500}, uint32_t{0}});
    // The fake goes in only now, because the calls above need the real store routine. It catches
    // the value written for a count of 0: the routine stops at 0, whereas storing -1 in five bits
    // would have turned an empty group into 31.
    testbench::PatchedEntryFake store(0x801FA0B0, velquora::section_17::store_flag_counter);
    EXPECT_EQ(call_u32(decrement_group), 1u);
    ASSERT_EQ(store.calls().size(), 1u) << "0 is written again";
    EXPECT_EQ(store.calls()[0].a0, 500u);
    EXPECT_EQ(store.calls()[0].a1, 0u);
    (void)group_initial;
}

TEST_F(EncounterFlags, FadesOfObjectChains) {
    mem.write_words(0x80547400, {0x0E0D, 6, 0, 0, 0});
    const uint32_t holder = call_u32(s6::create_root_task_address, {uint32_t{0x80547400}});
    uint32_t objs[2];
    // The two objects are built by hand at 0x80547500 and 0x80547540. The routines use three of
    // their fields: the next object at offset 0x10, the visible byte at 0x22 and the kind record
    // at 0x30, whose byte at 0x4B or 0x0B is faded.
    for (uint32_t& o : objs) {
        o = 0x80547500 + 0x40 * static_cast<uint32_t>(&o - objs);
        for (uint32_t i = 0; i < 0x34; i += 4) mem.write_u32(o + i, 0);
        mem.write_u8(o + 0x22, 1);
    }
    mem.write_u32(objs[0] + 0x10, objs[1]);
    const uint32_t k0 = 0x80547600, k1 = 0x80547660;
    mem.write_u32(objs[0] + 0x30, k0);
    mem.write_u32(objs[1] + 0x30, k1);
    // 4 is less than the step of 10, so the byte wraps to 250 and its object is hidden; the
    // wrapped value stays in the record. 200 drops to 190 and its object stays visible.
    mem.write_u8(k0 + 0x4B, 4);
    mem.write_u8(k1 + 0x4B, 200);
    EXPECT_EQ(call_u32(fade_objects, {objs[0], uint32_t{10}}), 0u);
    EXPECT_EQ(mem.u8(k0 + 0x4B), 250);
    EXPECT_EQ(mem.u8(objs[0] + 0x22), 0) << "hidden";
    EXPECT_EQ(mem.u8(k1 + 0x4B), 190);
    EXPECT_EQ(mem.u8(objs[1] + 0x22), 1);
    // A result of 1 does not mean that the fade is over. Here 190 minus 10 does not wrap, and the
    // routine returns 1; it returned 0 for the call in which an object was hidden. An empty chain
    // also gives 1.
    EXPECT_EQ(call_u32(fade_objects, {objs[1], uint32_t{10}}), 1u);
    EXPECT_EQ(call_u32(fade_objects, {uint32_t{0}, uint32_t{10}}), 1u);
    // fade_sprites takes no step argument and lowers the byte by 17. 17 reaches exactly 0 and the
    // object stays visible; 16 goes below 0, wraps to 0xFF and hides it. The visible byte of the
    // first object is put back to 1 first, since the earlier fade had cleared it.
    mem.write_u8(k0 + 0x0B, 17);
    mem.write_u8(k1 + 0x0B, 16);
    mem.write_u8(objs[0] + 0x22, 1);
    call(fade_sprites, {objs[0]});
    EXPECT_EQ(mem.u8(k0 + 0x0B), 0);
    EXPECT_EQ(mem.u8(objs[0] + 0x22), 1);
    EXPECT_EQ(mem.u8(k1 + 0x0B), 0xFF);
    EXPECT_EQ(mem.u8(objs[1] + 0x22), 0);
    (void)holder;
}

TEST_F(EncounterFlags, OneSingletonTaskAtATime) {
    // The two descriptors get different ids, so the id of the created task shows which of the two
    // routines made it.
    write_descriptor(0x80217028, 0x5111, 4, 0);
    write_descriptor(0x8021703C, 0x5112, 4, 0);
    mem.write_u32(singleton_word, 0);
    EXPECT_EQ(call_u32(ensure_singleton), 1u);
    const uint32_t t = mem.u32(singleton_word);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(t + task_fields::id), 0x5111u);
    EXPECT_EQ(mem.u32(t + task_fields::parent), mem.u32(gs::address + 0x3C)) << "layer 8";
    // While singleton_word is not zero, both routines refuse and leave the word as it is, so the
    // variant with a parameter cannot replace a task made by the plain one.
    EXPECT_EQ(call_u32(ensure_singleton), 0u);
    EXPECT_EQ(call_u32(ensure_singleton_param, {uint32_t{2}}), 0u);
    EXPECT_EQ(mem.u32(singleton_word), t);
    // Clearing the word is enough to allow a new task; the first one is still in the tree. The
    // parameter is stored as a byte at offset 0xAF, so 0x102 becomes 2.
    mem.write_u32(singleton_word, 0);
    EXPECT_EQ(call_u32(ensure_singleton_param, {uint32_t{0x102}}), 1u);
    const uint32_t p = mem.u32(singleton_word);
    EXPECT_EQ(mem.u32(p + task_fields::id), 0x5112u);
    EXPECT_EQ(mem.u8(p + 0xAF), 2);
    mem.write_u32(singleton_word, 0);
    // When no task can be created the word must stay 0. If it were set anyway, later calls would
    // take the singleton for present and refuse.
    mem.write_u32(gs::address + 0x3C, 0);
    EXPECT_EQ(call_u32(ensure_singleton), 0u) << "no layer root: no task";
    EXPECT_EQ(mem.u32(singleton_word), 0u);
}

TEST_F(EncounterFlags, TheAuraEffectFadesOutWhenRegistered) {
    mem.write_u32(aura_word, 0);
    EXPECT_EQ(call_u32(finish_effect), 0u);
    mem.write_u32(aura_word, task);
    EXPECT_EQ(call_u32(finish_effect), 1u);
    EXPECT_EQ(handler_of(task), 0x801FB13Cu);
}

TEST_F(EncounterFlags, AResourceIsReleasedOnTheReleaseTasksFifthFrame) {
    // The release handler is installed through the descriptor, so it runs once on each walk of the
    // task tree.
    write_descriptor(0x8021708C, 0x5113, 4, release_handler);
    testbench::PatchedEntryFake released(0x80126E88, s11::release_resource_id);
    EXPECT_EQ(call_u32(spawn_release, {uint32_t{0x10456}}), 1u);
    const std::vector<uint32_t> made = children_of(parents.layer3);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(mem.u16(made[0] + 0x3C), 5);
    EXPECT_EQ(mem.u16(made[0] + 0x94), 0x0456);
    // The countdown at offset 0x3C starts at 5. Four walks bring it to 1 without a release; the
    // fifth releases the resource and also removes the task. The id was cut to 16 bits when it was
    // stored, so 0x10456 is released as 0x0456.
    for (int frame = 1; frame <= 4; ++frame) call(s6::run_task_tree_address);
    EXPECT_EQ(released.calls().size(), 0u);
    EXPECT_EQ(mem.u16(made[0] + 0x3C), 1);
    call(s6::run_task_tree_address);
    ASSERT_EQ(released.calls().size(), 1u);
    EXPECT_EQ(released.calls()[0].a0, 0x0456u);
    EXPECT_TRUE(children_of(parents.layer3).empty());
    // Without the layer's root task there is nowhere to attach the release task, and the spawn
    // reports 0.
    mem.write_u32(gs::address + 0x44, 0);
    EXPECT_EQ(call_u32(spawn_release, {uint32_t{1}}), 0u);
}

TEST_F(EncounterFlags, EachServiceWritesOnlyWhatItOwns) {
    const uint32_t flags = velquora::section11::game_flags::main_array;
    mem.write_u16(spawn_record + 0x10, 300);
    mem.write_u16(spawn_record + 0x14, 310);
    // Each step below compares memory with a snapshot and lists the ranges that may differ. The
    // snapshot is taken anew before the next step, so that writes allowed for one service do not
    // hide stray writes of another.
    testbench::MemorySnapshot before(rdram());
    for (uint32_t address : {no_own_flag, group_flag_set, counter_empty, result_flag_set, task_active, mask_misses,
                             model_sound})
        call(address, {task});
    call(contact_set);
    call(get_no_own);
    call(load_counter, {uint32_t{300}});
    // The test makes this write itself after the snapshot, which is why no_own_word is in the
    // allowed list although the queries must not change anything.
    mem.write_u32(no_own_word, 0);
    call(decrement_group);
    EXPECT_EQ(unexpected_changes(before, {{no_own_word, 4}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(set_contact, {uint32_t{1}});
    call(set_no_own, {uint32_t{1}});
    call(store_counter, {uint32_t{300}, uint32_t{21}});
    mem.write_u32(no_own_word, 1);
    call(decrement_group);
    EXPECT_EQ(unexpected_changes(before, {{contact_flag, 1}, {no_own_word, 4}, {flags, 100}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(raise_request, {task});
    EXPECT_EQ(unexpected_changes(before, {{gs::address + 0x0E, 8}, {gs::address + 0x18E, 6}, {model_record + 0x78, 2}}),
              "");
    overlay20->script_returns({0});
    before = testbench::MemorySnapshot(rdram());
    call(fight_start, {task, encounter_fixture::objects});
    EXPECT_EQ(unexpected_changes(before, {{gs::address + 0x1034, 1}}), "") << "a refused hand-over";
    mem.write_u32(aura_word, 0);
    mem.write_u32(singleton_word, task);
    before = testbench::MemorySnapshot(rdram());
    EXPECT_EQ(call_u32(finish_effect), 0u);
    EXPECT_EQ(call_u32(ensure_singleton), 0u);
    EXPECT_EQ(call_u32(ensure_singleton_param, {uint32_t{1}}), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    // From 4 the countdown goes to 3 and nothing is released yet. The handler is called directly,
    // so the bookkeeping of a task walk does not enter the comparison.
    mem.write_u16(task + 0x3C, 4);
    before = testbench::MemorySnapshot(rdram());
    call(release_handler, {task});
    EXPECT_EQ(unexpected_changes(before, {{task + 0x3C, 2}}), "");
    EXPECT_EQ(mem.u16(task + 0x3C), 3);
    const uint32_t chain = 0x80547900, kind = 0x80547940;
    for (uint32_t i = 0; i < 0x34; i += 4) mem.write_u32(chain + i, 0);
    mem.write_u32(chain + 0x30, kind);
    // 100 lies well above both steps (1 and 17), so neither byte wraps and one byte for each fade
    // is the whole expected change. The cleared link at offset 0x10 ends the chain after this
    // object.
    mem.write_u8(kind + 0x4B, 100);
    mem.write_u8(kind + 0x0B, 100);
    before = testbench::MemorySnapshot(rdram());
    call(fade_objects, {chain, uint32_t{1}});
    call(fade_sprites, {chain});
    EXPECT_EQ(unexpected_changes(before, {{kind + 0x0B, 1}, {kind + 0x4B, 1}}), "");
    write_descriptor(0x8021708C, 0x5113, 4, release_handler);
    const uint32_t layer3 = parents.layer3;
    before = testbench::MemorySnapshot(rdram());
    EXPECT_EQ(call_u32(spawn_release, {uint32_t{9}}), 1u);
    // The new task's address is known only after the call, so its range is added to the allowed
    // list at this point; the snapshot itself was taken before. Using at(0) throws if no child was
    // made, where plain indexing would read past an empty vector.
    const uint32_t made = children_of(layer3).at(0);
    EXPECT_EQ(unexpected_changes(before, {{made, task_fields::size},
                                          {layer3 + task_fields::first_child, 4},
                                          {velquora::kernel::task_globals::task_system_state, 0x1C0}}),
              "");
}

}  // namespace
