// Coloured effect tasks and the placement glow: the kind table lookup, the
// spawn under a parent (fields, descriptor word, refusals), the two-colour
// spawn, the generic states, the player glow chain, the effect objects (the
// count clamped to 32, blocks, descriptors, display list and colours,
// failures), and the placement glow to its end; the scenario plays a glow
// under a parent on the real task walk until the parent is told.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;

// Guest addresses of the routines under test, called directly through call. The glow_ ones are
// successive states of one task, which it stores in its word 0x1C.
constexpr uint32_t find_entry = 0x80377B48, spawn_colored = 0x80377BA0, spawn_two = 0x80377CBC;
constexpr uint32_t object_set = 0x80377D68, objects_from_bank = 0x80377FC4;
constexpr uint32_t glow_start = 0x8037797C, glow_next = 0x80377AF0, glow_wait = 0x80377B18;
constexpr uint32_t player_object = 0x80570000, player_record = 0x80570100;

class ColouredEffects : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        const uint32_t d = 0x80521000;
        // A task descriptor is five words: its id first and the state handler fourth, at 0x0C. The
        // parent has a zero handler, so it serves just as an owner that counts finished children.
        mem.write_words(d, {0x00AA0000, 0x20, 0, 0, 0});
        // Created before a test empties the task pool, so the parent exists even where the spawn
        // is meant to fail.
        parent = call_u32(s6::create_task_address, {area_root, d});
        ASSERT_NE(parent, 0u);
    }
    // spawn_module_colored_effect with colour byte i = base + i (the words' high bits set).
    uint32_t spawn_four(uint32_t kind, uint8_t base, uint32_t count, uint32_t period, float x = 1.5f, float y = -2.0f, float z = 9.0f) {
        std::vector<testbench::GuestArg> args{parent, kind, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y),
                                              std::bit_cast<uint32_t>(z)};
        // The argument order is parent, kind, position, 16 colour bytes, count and period. Each
        // colour sits in a word with 0xABCD above it, so code that used more than the low byte
        // would be noticed.
        for (uint32_t i = 0; i < 16; ++i) args.push_back(0xABCD0000u | static_cast<uint32_t>(base + i));
        args.push_back(0x77000000u | count);
        // The period is read as a halfword: 0x1234 is passed as 0x55551234 and must be stored as
        // 0x1234.
        args.push_back(0x55550000u | period);
        return call_u32(spawn_colored, args);
    }
    // The kind table's first entry (the second is its end).
    void first_entry(uint32_t handler, uint32_t parameter, uint8_t key) {
        // An entry is 12 bytes: handler, parameter, and the key in the top byte of the third word,
        // so key 9 is written as 0x09000000. Without this call the section's own first entry
        // stands, which gives kind 1 the placement_glow_start handler.
        mem.write_words(effect_table, {handler, parameter, static_cast<uint32_t>(key) << 24});
    }
    static constexpr uint32_t kind4_parameter = 0x0C0C0004;
    uint32_t parent = 0;
};

TEST_F(ColouredEffects, TheLookupFindsTheFirstEntryOfTheKindAndStopsAt255) {
    // Key 9 appears twice, to show that the first match wins, and key 6 stands behind the 255
    // entry, where the search must not reach it.
    mem.write_words(effect_table, {0x11, 0, 0x05000000, 0x22, 0, 0x07000000, 0x33, 0, 0x09000000, 0x44, 0, 0x09000000,
                                   0, 0, 0xFF000000, 0x55, 0, 0x06000000});
    const testbench::MemorySnapshot before(rdram());
    // Two entries of 12 bytes come before the match, hence 24.
    EXPECT_EQ(call_u32(find_entry, {uint32_t{9}}), effect_table + 24) << "the key first stands in the third entry";
    EXPECT_EQ(call_u32(find_entry, {uint32_t{0x105}}), effect_table) << "the low byte is the kind";
    EXPECT_EQ(call_u32(find_entry, {uint32_t{6}}), 0u) << "past the end";
    EXPECT_EQ(call_u32(find_entry, {uint32_t{255}}), 0u) << "the end key is no entry";
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(ColouredEffects, TheSpawnFillsTheTaskFromItsArgumentsAndTheKindsEntry) {
    first_entry(enter_entry_handler, kind4_parameter, 4);
    const uint32_t t = spawn_four(4, 0x10, 7, 0x1234);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(t + 0x0C), parent);
    EXPECT_EQ(mem.u32(t + 0x10), colored_descriptor_id);
    EXPECT_EQ(mem.u32(t + 0x1C), enter_entry_handler) << "the kind's handler as its state";
    // The descriptor is shared by all kinds and keeps the handler of the last successful spawn,
    // which the refusal test relies on.
    EXPECT_EQ(mem.u32(colored_descriptor + 0x0C), enter_entry_handler) << "kept in the shared descriptor";
    EXPECT_EQ(mem.u32(t + 0x2C), 0u);
    EXPECT_EQ(mem.u32(t + 0x30), 0u);
    EXPECT_EQ(mem.f32(t + 0x6C), 1.5f);
    EXPECT_EQ(mem.f32(t + 0x70), -2.0f);
    EXPECT_EQ(mem.f32(t + 0x74), 9.0f);
    // The sixteen bytes form four colours of four bytes, A to D, at 0x78, 0x7C, 0x80 and 0x84.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(mem.u8(t + 0x78 + i), 0x10 + i) << i;
    EXPECT_EQ(mem.u32(t + 0x88), kind4_parameter);
    EXPECT_EQ(mem.u32(t + 0x8C), enter_entry_handler);
    EXPECT_EQ(mem.u16(t + 0x90), 0x1234u);
    // The frame counter that is compared with the period at 0x90 starts from zero.
    EXPECT_EQ(mem.u16(t + 0x92), 0u);
    EXPECT_EQ(mem.u8(t + 0x94), 7u);
    EXPECT_EQ(mem.u8(t + 0x95), 4u);
}

TEST_F(ColouredEffects, AnUnknownKindOrAFullPoolCreatesNothingAndLeavesTheDescriptor) {
    first_entry(effect_finish, 0, 9);
    // A successful spawn leaves effect_finish in the descriptor; the refused ones below must not
    // replace it.
    ASSERT_NE(spawn_four(9, 0, 1, 1), 0u);
    ASSERT_EQ(mem.u32(colored_descriptor + 0x0C), effect_finish);
    const size_t children = children_of(parent).size();
    EXPECT_EQ(spawn_four(42, 0, 1, 1), 0u);
    EXPECT_EQ(mem.u32(colored_descriptor + 0x0C), effect_finish);
    // The entry now has a different handler, so a descriptor written before the task pool was
    // found empty would show up as a change.
    first_entry(enter_entry_handler, 0, 9);
    exhaust_tasks(0);
    EXPECT_EQ(spawn_four(9, 0, 1, 1), 0u);
    EXPECT_EQ(mem.u32(colored_descriptor + 0x0C), effect_finish) << "nothing new written";
    EXPECT_EQ(children_of(parent).size(), children);
}

TEST_F(ColouredEffects, TheTwoColourSpawnLeavesColoursCAndDAtZero) {
    std::vector<testbench::GuestArg> args{parent, uint32_t{1}, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f),
                                          std::bit_cast<uint32_t>(5.0f)};
    // Eight colour bytes instead of sixteen, with bit 0x100 set above each, which must not reach
    // the task.
    for (uint32_t i = 0; i < 8; ++i) args.push_back(0x100u | (0xA0 + i));
    args.push_back(uint32_t{3});
    args.push_back(uint32_t{60});
    const uint32_t t = call_u32(spawn_two, args);
    ASSERT_NE(t, 0u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem.u8(t + 0x78 + i), 0xA0 + i);
    for (uint32_t i = 8; i < 16; ++i) EXPECT_EQ(mem.u8(t + 0x78 + i), 0u);
    EXPECT_EQ(mem.u8(t + 0x94), 3u);
    EXPECT_EQ(mem.u16(t + 0x90), 60u);
    EXPECT_EQ(mem.f32(t + 0x74), 5.0f);
}

TEST_F(ColouredEffects, TheEntryStateInstallsTheKeptHandlerAndTheFinishTellsTheParent) {
    const uint32_t a = spawn_four(1, 0, 1, 1), b = spawn_four(1, 0, 1, 1);
    // The kept handler at 0x8C is made different from the current state at 0x1C; otherwise the
    // install step would leave no visible change.
    mem.write_u32(a + 0x8C, effect_finish);
    call(enter_entry_handler, {a, object_array});
    EXPECT_EQ(mem.u32(a + 0x1C), effect_finish);
    call(effect_finish, {a, object_array});
    call(effect_finish, {b, object_array});
    // The count at 0x2C adds up, so two children finishing in the same frame are both noticed.
    EXPECT_EQ(mem.u16(parent + 0x2C), 2u) << "two children before the parent's next frame";
    EXPECT_TRUE(children_of(parent).empty());
}

class PlayerGlow : public ColouredEffects {
protected:
    void SetUp() override {
        ColouredEffects::SetUp();
        // The glow finds the player by a chain of pointers: global word 0xE0, the object, then its
        // word 0x2C. The record there holds x, y and z at 4, 8 and 0xC, and the heading at 0x12.
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player_record);
        mem.write_f32(player_record + 4, 10.0f);
        mem.write_f32(player_record + 8, 0.5f);
        mem.write_f32(player_record + 0xC, -4.0f);
        mem.write_u16(player_record + 0x12, 1000);
        sound = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_address, s6::play_sound);
        const uint32_t d = 0x80521040;
        mem.write_words(d, {0x00BB0000, 0x20, 0, glow_start, 0});
        glow = call_u32(s6::create_task_address, {parent, d});
        // Fills four bytes with a marker, to show which of them the start state clears: the first
        // is kept, the other three become zero.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(glow + 0x78 + i, 0x99);
    }
    void TearDown() override {
        sound.reset();
        ColouredEffects::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> sound;
    uint32_t glow = 0;
};

TEST_F(PlayerGlow, SpawnsItsEffectInFrontOfThePlayerAndWaitsForIt) {
    call(glow_start, {glow, object_array});
    EXPECT_EQ(mem.u16(glow + 0x28) & 1, 1u) << "pausable";
    EXPECT_EQ(mem.u8(glow + 0x78), 0x99u);
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(mem.u8(glow + 0x78 + i), 0u);
    const std::vector<uint32_t> kids = children_of(glow);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t child = kids[0];
    const double k = d_at(glow_distance);
    // The sine and cosine come from the guest's own routines, so the expected position has the
    // same rounding as the one computed by the glow.
    const float s = call(s6::sin_13bit_address, {int32_t{1000}}).f0, c = call(s6::cos_13bit_address, {int32_t{1000}}).f0;
    // The sum is made in double and rounded to float once at the end; doing it in float could
    // differ in the last bit.
    EXPECT_EQ(mem.f32(child + 0x6C), static_cast<float>(10.0 + k * static_cast<double>(s)));
    // The player's height of 0.5 plus 1.
    EXPECT_EQ(mem.f32(child + 0x70), 1.5f);
    EXPECT_EQ(mem.f32(child + 0x74), static_cast<float>(-4.0 + k * static_cast<double>(c)));
    const uint8_t want[16] = {255, 255, 255, 0, 255, 255, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(mem.u8(child + 0x78 + i), want[i]) << i;
    EXPECT_EQ(mem.u8(child + 0x94), 1u);
    EXPECT_EQ(mem.u16(child + 0x90), 40u);
    EXPECT_EQ(mem.u8(child + 0x95), 1u);
    EXPECT_EQ(mem.u8(child + 0x98), 0u);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 269u);
    EXPECT_EQ(mem.u32(glow + 0x1C), glow_next);
    call(glow_next, {glow, object_array});
    EXPECT_EQ(mem.u32(glow + 0x1C), glow_wait);
    call(glow_wait, {glow, object_array});
    EXPECT_EQ(children_of(parent).size(), 1u) << "waits while no child has finished";
    // Finishing the child raises the glow's own count at 0x2C. The next wait call sees it and ends
    // the glow, which empties the parent's list.
    call(effect_finish, {child, object_array});
    call(glow_wait, {glow, object_array});
    EXPECT_TRUE(children_of(parent).empty());
}

TEST_F(PlayerGlow, WithoutItsEffectItFinishesAtOnceAndTellsItsParent) {
    exhaust_tasks(0);
    call(glow_start, {glow, object_array});
    EXPECT_TRUE(children_of(parent).empty()) << "no effect, no waiting";
    EXPECT_EQ(mem.u16(parent + 0x2C), 1u);
    // The sound is played even though no effect could be created.
    EXPECT_EQ(sound->calls().size(), 1u);
}

// ---- effect objects -------------------------------------------------------------------------------

class EffectObjects : public ColouredEffects {
protected:
    uint32_t counter = 0x80521100;
    uint32_t effect_with_count(uint8_t count, uint32_t parameter) {
        const uint32_t t = spawn_four(1, 0x20, count, 5, 7.0f, 8.0f, -9.0f);
        // The parameter at 0x88 selects the display list, so it is overwritten after the spawn to
        // choose the case under test.
        mem.write_u32(t + 0x88, parameter);
        mem.write_u8(counter, 0);
        return t;
    }
};

TEST_F(EffectObjects, ACountOf40IsClampedTo32AndEveryObjectGetsItsBlockDescriptorListAndColours) {
    const uint32_t t = effect_with_count(40, 0x12345678);
    const uint32_t entry_word = 0x05ABCDEF;
    // The resource number is read as a halfword: 0x10000 + 881 must act as 881. The return value
    // is the number of objects that could not be made, here 0.
    EXPECT_EQ(call_u32(object_set, {t, uint32_t{0x10000 | 881}, entry_word, counter}), 0u);
    EXPECT_EQ(mem.u8(t + 0x94), 32u);
    EXPECT_EQ(mem.u8(counter), 32u);
    EXPECT_EQ(object_count(t), 32u);
    // The step of 31 looks at the first and the last object, 0 and 31. Their blocks are 64 bytes
    // apart per object and their descriptors 16, so object 31 has its block at offset 1984 and its
    // descriptor at 496.
    for (uint32_t i = 0; i < 32; i += 31) {
        const uint32_t block = object_blocks + 64 * i, d = object_descriptors + 16 * i;
        EXPECT_EQ(mem.f32(block), 7.0f);
        EXPECT_EQ(mem.f32(block + 8), -9.0f);
        EXPECT_EQ(mem.u32(block + 0x14), 0x6030Fu) << "not the first list's parameter";
        EXPECT_EQ(mem.u16(block + 0x18), resource_1(881));
        EXPECT_EQ(mem.u32(block + 0x1C), entry_word);
        EXPECT_EQ(mem.u16(block + 0x20), resource_2(881));
        EXPECT_EQ(mem.f32(block + 0x34), f_at(object_scale));
        EXPECT_EQ(mem.u32(d), object_template_id);
        EXPECT_EQ(mem.u32(d + 4), object_template_key);
        EXPECT_EQ(mem.u16(d + 8), 4096u);
        EXPECT_EQ(mem.u16(d + 0xA), 12u);
        EXPECT_EQ(mem.u32(d + 0xC), block);
        const uint32_t k = object_record(t, i);
        EXPECT_EQ(mem.u32(k + 0x30), 0x40000000u | list_second);
        EXPECT_EQ(mem.u32(k + 0x48), 0x20212223u) << "colour A";
        // Colour C starts at byte 8 of the colours, hence 0x28 with a base of 0x20. The object
        // takes colours A and C from its task.
        EXPECT_EQ(mem.u32(k + 0x4C), 0x28292A2Bu) << "colour C";
    }
}

TEST_F(EffectObjects, TheFirstParameterSelectsTheFirstListAndFailuresAreCounted) {
    const uint32_t t = effect_with_count(8, first_list_parameter);
    const uint32_t d = 0x80521200;
    mem.write_words(d, {0x0D0, 0x10, 0x0000000C, 0});
    const uint32_t keep = 3;
    while (true) {  // leave three objects free
        const uint32_t o = call_u32(s6::create_object_address, {holder, d});
        ASSERT_NE(o, 0u);
        uint32_t free_objects = 0;
        // Counts the free objects by following the list from its head through the first word of
        // each. The limit of 200 ends the walk if the links form a loop.
        for (uint32_t f = mem.u32(0x80089360); f != 0 && free_objects < 200; f = mem.u32(f)) ++free_objects;
        if (free_objects <= keep) break;
    }
    // Eight objects are asked for and three are free, so three are made and counted at counter,
    // and the other five are returned as failures.
    const uint32_t failures = call_u32(objects_from_bank, {t, uint32_t{1205}, uint32_t{2}, counter});
    EXPECT_EQ(object_count(t), 3u);
    EXPECT_EQ(failures, 5u);
    EXPECT_EQ(mem.u8(counter), 3u);
    EXPECT_EQ(mem.u32(object_blocks + 0x1C), bank_entry_word(1205, 2)) << "the entry word of the bank";
    EXPECT_EQ(mem.u32(object_blocks + 0x14), 0x30Fu);
    EXPECT_EQ(mem.u32(object_record(t, 2) + 0x30), 0x40000000u | list_first);
}

// ---- the placement glow -------------------------------------------------------------------------------

class PlacementGlow : public ColouredEffects {
protected:
    static constexpr uint32_t player_task_object = 0x80571000, player_task_record = 0x80571100;
    void SetUp() override {
        ColouredEffects::SetUp();
        const uint32_t d = 0x80521300;
        mem.write_words(d, {0x00CC0000, 0x20, 0, 0, 0});
        player_task = call_u32(s6::create_task_address, {area_root, d});
        // This glow reaches the player by another route than the player glow: global word 0xDC is
        // the task, its word 0x24 the object, and that object's word 0x2C the record with the
        // colours.
        mem.write_u32(gs + 0xDC, player_task);
        mem.write_u32(player_task + 0x24, player_task_object);
        mem.write_u32(player_task_object + 0x2C, player_task_record);
        // Set beforehand, so that the glow clearing it at its end can be seen.
        mem.write_u8(glow_busy, 1);
    }
    uint32_t player_task = 0;
};

TEST_F(PlacementGlow, TheStartMakesTheBank881ObjectStretchesItAndLightsTheScene) {
    const uint32_t t = spawn_four(1, 0x40, 0, 5);
    call_handler(placement_glow_start, t);
    ASSERT_EQ(object_count(t), 1u);
    // The spawn passed a count of 0; the start state sets it to 1 for its single object.
    EXPECT_EQ(mem.u8(t + 0x94), 1u);
    EXPECT_EQ(mem.u32(object_blocks + 0x1C), bank_entry_word(881, 1));
    EXPECT_EQ(mem.u32(object_blocks + 0x14), 0x30Fu) << "kind 1's parameter is the first list's";
    const uint32_t k = object_record(t);
    const float s = f_at(object_scale);
    // The x and z scales share one factor while y is stretched by 2.5. The products are made in
    // double before rounding to float.
    EXPECT_EQ(mem.f32(k + 0x18), static_cast<float>(static_cast<double>(s) * d_at(glow_xz_factor)));
    EXPECT_EQ(mem.f32(k + 0x20), static_cast<float>(static_cast<double>(s) * d_at(glow_xz_factor)));
    EXPECT_EQ(mem.f32(k + 0x1C), static_cast<float>(static_cast<double>(s) * 2.5));
    ASSERT_EQ(models->animation.calls().size(), 1u);
    EXPECT_EQ(models->animation.calls()[0].a1, 881u);
    EXPECT_EQ(models->animation.calls()[0].a2, 0u);
    EXPECT_EQ(models->animation.calls()[0].a3, 0x3F800000u);
    ASSERT_EQ(colours->light.calls().size(), 1u);
    const auto& l = colours->light.calls()[0];
    // The light takes the first three bytes of colour A, 0x40 to 0x42.
    EXPECT_EQ(l.a0 & 0xFF, 0x40u);
    EXPECT_EQ(l.a1 & 0xFF, 0x41u);
    EXPECT_EQ(l.a2 & 0xFF, 0x42u);
    EXPECT_EQ(l.a3, std::bit_cast<uint32_t>(0.8f));
    EXPECT_EQ(mem.u16(glow_frames), 0u);
    EXPECT_EQ(mem.u32(t + 0x1C), placement_glow_update);
}

TEST_F(PlacementGlow, WithoutItsObjectTheGlowEndsAtOnceAndClearsTheBusyByte) {
    const uint32_t t = spawn_four(1, 0x40, 0, 5);
    exhaust_objects();
    call_handler(placement_glow_start, t);
    // With no object there is nothing to update, so the start state itself must clear the busy
    // byte and go straight to effect_finish.
    EXPECT_EQ(mem.u8(glow_busy), 0u);
    EXPECT_EQ(mem.u32(t + 0x1C), effect_finish);
}

TEST_F(PlacementGlow, TheUpdateTintsThePlayerAndSwapsThePairsEveryPeriodPlusOneFrames) {
    for (uint16_t period : {uint16_t{0}, uint16_t{3}}) {
        const uint32_t t = spawn_four(1, 0x40, 0, period);
        call_handler(placement_glow_start, t);
        const uint32_t k = object_record(t);
        // Known colours on the glow's object: the update must copy the second word to the player's
        // record and pass the last byte of the first, 4, as the light's alpha.
        mem.write_u32(k + 0x48, 0x01020304);
        mem.write_u32(k + 0x4C, 0x05060708);
        colours->light_alpha.clear_calls();
        std::vector<int> swaps;
        for (int f = 0; f < 9; ++f) {
            const uint32_t a = mem.u32(t + 0x78);
            call_handler(placement_glow_update, t);
            // Colours A and B differ, 0x40 to 0x43 against 0x44 to 0x47, so a changed word at 0x78
            // means the pairs were swapped.
            if (mem.u32(t + 0x78) != a) swaps.push_back(f);
        }
        // Frames count from 0. With period 3 the counter passes three frames and swaps on the
        // fourth, giving frames 3 and 7; with period 0 it swaps on each one.
        EXPECT_EQ(swaps, period == 0 ? (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}) : (std::vector<int>{3, 7})) << period;
        EXPECT_EQ(mem.u32(player_task_record + 0x4C), 0x05060708u);
        ASSERT_EQ(colours->light_alpha.calls().size(), 9u);
        EXPECT_EQ(colours->light_alpha.calls()[0].a3 & 0xFF, 4u);
        EXPECT_EQ(colours->blend.calls().back().a0, t);
    }
}

TEST_F(PlacementGlow, TheParentsStopBitSwapsAtOnce) {
    // A period of 100 rules out an ordinary swap in the first update, so the one seen must come
    // from the stop bit.
    const uint32_t t = spawn_four(1, 0x40, 0, 100);
    call_handler(placement_glow_start, t);
    const uint32_t a = mem.u32(t + 0x78), b = mem.u32(t + 0x7C), c = mem.u32(t + 0x80), d = mem.u32(t + 0x84);
    // Bit 0x8000 of the halfword at 0x2C is the stop request; the finished children are counted in
    // the same halfword.
    mem.write_u16(parent + 0x2C, 0x8000);
    call_handler(placement_glow_update, t);
    // A changes places with B and C with D, and the counter is zero afterwards.
    EXPECT_EQ(mem.u32(t + 0x78), b);
    EXPECT_EQ(mem.u32(t + 0x7C), a);
    EXPECT_EQ(mem.u32(t + 0x80), d);
    EXPECT_EQ(mem.u32(t + 0x84), c);
    EXPECT_EQ(mem.u16(t + 0x92), 0u);
}

TEST_F(PlacementGlow, ScenarioAGlowUnderAParentRuns81UpdatesThenTellsItsParent) {
    const uint32_t t = spawn_four(1, 0x40, 0, 5);
    ASSERT_EQ(mem.u32(t + 0x1C), placement_glow_start);
    // The first frame runs the start state and is not counted among the updates.
    frame();  // the start
    int updates = 0;
    while (mem.u8(glow_busy) != 0 && updates < 200) {
        frame();
        ++updates;
    }
    EXPECT_EQ(updates, 81);
    EXPECT_EQ(mem.u32(t + 0x1C), effect_finish);
    // The last update just installs effect_finish. That state runs on the following frame, so the
    // parent's count is still 0 here.
    EXPECT_EQ(mem.u16(parent + 0x2C), 0u);
    frame();
    EXPECT_EQ(mem.u16(parent + 0x2C), 1u) << "effect_finish told the parent";
    EXPECT_TRUE(children_of(parent).empty());
}

}  // namespace
