// An actor's actions: the extra parts' values (part 19, parts 22 to 24) from
// the type or the fixed records over part counts and types, the action sound
// by group, slot and marked ground, the action start that does both, and the
// part models of parts 9 and 12 for the eight character types that have them.
#include <memory>

#include "actor_parts_fixture.h"

namespace actor_parts_test {
namespace {

// Runs the setters for an actor's extra parts, its action sound and its per-type part models over
// hand-built guest memory. A base fixture writes recognisable marker words into the fixed records,
// and two derived fixtures add sound lists or model tables. The tests set a type, group or part
// count in memory first, since the guest call reads them there, then look for the markers in the
// parts or at the calls the sound fakes recorded.
constexpr uint32_t fixed_22_24 = 0x8017DC20, fixed_19 = 0x8017DC2C;
constexpr uint32_t narrow_sounds = 0x8017D250, wide_sounds = 0x8017D3B8;
constexpr uint32_t bank_table = 0x80171CEC;

class ActorActions : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        types({{41}, {87}, {240}, {249}, {250}, {251}, {44}});
        type_id(41);
        mem.write_words(fixed_22_24, {0x22220000, 0x00220022, bits(2.0f)});
        mem.write_words(fixed_19, {0x19190000, 0x00190019, bits(1.9f)});
    }
    // Selector 0 takes the values from the actor's type and 1 from the fixed record, so the marker
    // found afterwards tells which source was used.
    void part19(uint32_t selector) {
        call(s11::set_part19_values_from_table_address, {task, parts, selector}, part_value_ranges());
    }
    void parts_22_to_24(uint32_t selector) {
        call(s11::set_objects_vec5c_from_table_address, {task, parts, selector}, part_value_ranges());
    }
};

struct CountCase {
    uint32_t count;
    std::vector<uint32_t> part19, parts22;
};

TEST_F(ActorActions, TheExtraPartsGetTheirValuesOnlyWhereThePartCountReaches) {
    // The counts sit on the edges. With 19 parts the last index is 18, so part 19 is out of reach;
    // 20 parts reach it. With 23 parts index 22 exists, yet nothing is expected: the second group
    // starts at 24 parts with 22 and 23, and part 24 needs 25.
    for (const CountCase& c : {CountCase{19, {}, {}}, CountCase{20, {19}, {}}, CountCase{23, {19}, {}},
                               CountCase{24, {19}, {22, 23}}, CountCase{25, {19}, {22, 23, 24}}}) {
        for (uint32_t a = kinds; a < kinds + 0xB8 * 32; a += 4) mem.write_u32(a, 0);
        model(c.count);
        part19(1);
        EXPECT_EQ(parts_with(0x19190000), c.part19) << c.count;
        parts_22_to_24(1);
        EXPECT_EQ(parts_with(0x22220000), c.parts22) << c.count;
    }
    // Relies on the loop's last case: with 25 parts, parts 19 and 24 still hold what that pass
    // wrote.
    EXPECT_EQ(mem.u32(kind_of(19) + 0x60), 0x00190019u) << "all three words";
    EXPECT_EQ(mem.f32(kind_of(24) + 0x64), 2.0f);
}

TEST_F(ActorActions, SelectorZeroTakesTheTypesOwnValues) {
    part19(0);
    parts_22_to_24(0);
    EXPECT_EQ(parts_with(0x7A7A0001), (std::vector<uint32_t>{19, 22, 23, 24}));
    EXPECT_EQ(mem.f32(kind_of(22) + 0x64), 0.75f);
}

TEST_F(ActorActions, PartNineteenWithoutADisplayListOrOfType87GetsNothing) {
    mem.write_u32(part_table_ + 4 * 19, 0xFFFFFFFF);
    part19(1);
    EXPECT_TRUE(parts_with(0x19190000).empty()) << "negative part word 19";
    mem.write_u32(part_table_ + 4 * 19, 19);
    type_id(0x3057);  // 87 in the low 12 bits
    part19(1);
    EXPECT_TRUE(parts_with(0x19190000).empty()) << "type 87";
    parts_22_to_24(1);
    EXPECT_EQ(parts_with(0x22220000), (std::vector<uint32_t>{22, 23, 24})) << "only the part-19 setter leaves 87 out";
}

TEST_F(ActorActions, FourTypesShowAnimationKey0x191InTheFixedValuesOfPartsTwentyTwoToTwentyFour) {
    for (uint16_t id : {240, 249, 250, 251}) {
        for (uint32_t a = kinds; a < kinds + 0xB8 * 32; a += 4) mem.write_u32(a, 0);
        type_id(id);
        parts_22_to_24(1);
        EXPECT_EQ(parts_with(0x019100B3), (std::vector<uint32_t>{22, 23, 24})) << id;
        EXPECT_EQ(mem.u32(kind_of(23) + 0x60), 0x00220022u) << "the other words stay";
        parts_22_to_24(0);
        EXPECT_EQ(parts_with(0x7A7A0001), (std::vector<uint32_t>{22, 23, 24})) << "the type's own values keep their key";
    }
    // Type 44 is listed but is not one of the four. The parts still hold 0x7A7A0001 from the last
    // pass, so finding 0x22220000 proves a fresh write.
    type_id(44);
    parts_22_to_24(1);
    EXPECT_EQ(parts_with(0x22220000), (std::vector<uint32_t>{22, 23, 24}));
}

// ---- the action sound ------------------------------------------------------------------------

class ActionSound : public ActorActions {
protected:
    void SetUp() override {
        ActorActions::SetUp();
        // {group, id[4]} and {group, id[6]}; ids name group and index.
        uint32_t at = narrow_sounds;
        // A record is 10 bytes and an id is group * 0x10 + i + 1, so 0x232 reads as group 35
        // (0x23), id[1]. Group 0 ends the list and is also the fallback for groups not in it.
        for (uint16_t group : {3, 34, 35, 9, 0}) {
            mem.write_u16(at, group);
            for (uint16_t i = 0; i < 4; ++i) mem.write_u16(at + 2 + 2 * i, static_cast<uint16_t>(group * 0x10 + i + 1));
            at += 10;
        }
        mem.write_u16(narrow_sounds + 30 + 2, 0);  // group 9 id[0] is 0: no sound
        at = wide_sounds;
        // Records here are 14 bytes, and the added 0x1000 shows which list a result came from:
        // 0x1272 is group 39 (0x27), id[1].
        for (uint16_t group : {36, 38, 39, 37, 0}) {
            mem.write_u16(at, group);
            for (uint16_t i = 0; i < 6; ++i) mem.write_u16(at + 2 + 2 * i, static_cast<uint16_t>(0x1000 + group * 0x10 + i + 1));
            at += 14;
        }
        mem.write_f32(kind_of(0) + 0x04, 1.25f);
        mem.write_f32(kind_of(0) + 0x08, -2.5f);
        mem.write_f32(kind_of(0) + 0x0C, 300.0f);
    }
    testbench::PatchedEntryFake marked{s14::task_over_marked_surface_address, s14::task_over_marked_surface};
    testbench::PatchedEntryFake play{s14::play_sound_at_point_from_camera_address, s14::play_sound_at_point_from_camera};
};

struct SoundCase {
    uint16_t group, slot;
    int32_t marked;
    uint16_t id;
    bool asks_ground;
};

TEST_F(ActionSound, TheIdComesFromTheGroupTheSlotAndTheGround) {
    // In the narrow list slots 0, 1 and 3 pick the id of that number, 4 and 6 share id[1], 5 takes
    // id[2] and 7 is silent. The wide list counts from slot 1: group 36, slot 1 gives id[0]. On
    // marked ground group 34 borrows the ids of 35, and 38 those of 39. Groups 12, 41 and 45 fall
    // back to group 0, though 45 still asks about the ground.
    const SoundCase cases[] = {
        {3, 0, 0, 0x31, false},    {3, 3, 0, 0x34, false},    {3, 4, 0, 0x32, false},    {3, 5, 0, 0x33, false},
        {3, 6, 0, 0x32, false},    {3, 7, 0, 0, false},       {34, 1, 1, 0x232, true},   {34, 1, 0, 0x222, true},
        {35, 1, 1, 0x232, false},  {12, 1, 0, 0x02, false},   {36, 0, 0, 0, false},      {36, 1, 1, 0x1241, false},
        {38, 2, 1, 0x1272, true},  {38, 2, 0, 0x1262, true},  {45, 6, 0, 0x1006, true},  {41, 6, 0, 0x1006, false},
        {37, 3, 0, 0x1253, false},
    };
    for (const SoundCase& c : cases) {
        mem.write_u16(record + 0x1A, c.group);
        marked.clear_calls();
        play.clear_calls();
        marked.script_returns({c.marked});
        // The 5 in the upper half is noise that the slot lookup must ignore.
        const auto r = call(s11::play_actor_action_sound_address, {task, uint32_t{c.slot} | 0x50000}, {});
        EXPECT_EQ(r.v0_u32(), c.id) << c.group << " slot " << c.slot;
        EXPECT_EQ(marked.calls().size(), c.asks_ground ? 1u : 0u) << c.group << " slot " << c.slot;
        if (c.asks_ground) {
            EXPECT_EQ(marked.calls()[0].a0, task);
        }
        ASSERT_EQ(play.calls().size(), c.id != 0 ? 1u : 0u) << c.group << " slot " << c.slot;
        if (c.id == 0) continue;
        const testbench::RecordedCall& p = play.calls()[0];
        EXPECT_EQ(p.a0, bits(1.25f));
        EXPECT_EQ(p.a1, bits(-2.5f));
        EXPECT_EQ(p.a2, bits(300.0f));
        EXPECT_EQ(p.a3, c.id);
        EXPECT_EQ(p.stack[0], bits(1.5f)) << "the volume factor";
    }
}

TEST_F(ActionSound, AnIdOfZeroPlaysNothing) {
    // Group 9 is in the list, so its zero id stands as silence; falling back to group 0 would have
    // returned 1.
    mem.write_u16(record + 0x1A, 9);
    EXPECT_EQ(call(s11::play_actor_action_sound_address, {task, 0u}, {}).v0_u32(), 0u);
    EXPECT_TRUE(play.calls().empty());
}

TEST_F(ActionSound, StartingAnActionSetsPartNineteenFromTheFixedRecordAndPlaysTheSlotsSound) {
    mem.write_u16(record + 0x1A, 3);
    const auto r = call(s11::start_actor_task_action_address, {task, parts, 0xABC0003u}, part_value_ranges());
    EXPECT_EQ(r.v0_u32(), 0x34u) << "slot 3 of the low 16 bits";
    EXPECT_EQ(parts_with(0x19190000), (std::vector<uint32_t>{19}));
    ASSERT_EQ(play.calls().size(), 1u);
    EXPECT_EQ(play.calls()[0].a3, 0x34u);
}

// ---- the per-type part models ------------------------------------------------------------------

class PartModels : public ActorActions {
protected:
    static constexpr uint32_t tables = 0x8017BCCC, second_banks = 0x80380000;
    void SetUp() override {
        ActorActions::SetUp();
        // Table k, action a: bank A 5, entry A 10 k + a; bank B 2, entry B 10 k + a + 100.
        for (uint32_t k = 0; k < 8; ++k)
            for (uint32_t a = 0; a < 3; ++a)
                mem.write_words(tables + 24 * k + 8 * a,
                                {0x00050000 | (10 * k + a), 0x00020000 | (10 * k + a + 100)});
        // Bank 5 is found at word 5 of the first table, but bank 2 at word 1 of the second, which
        // therefore counts from 1. In both, the bank's word at +4 leads to its entries.
        mem.write_u32(bank_table + 4 * 5, 0x80381000);
        mem.write_u32(0x80381000 + 4, 0x80381100);
        mem.write_u32(second_banks + 4, 0x80382000);  // bank id 2 of the second table
        mem.write_u32(0x80382000 + 4, 0x80382100);
        for (uint32_t i = 0; i < 200; ++i) {
            mem.write_u32(0x80381100 + 4 * i, 0xA0000000 | i);
            mem.write_u32(0x80382100 + 4 * i, 0xB0000000 | i);
        }
    }
    void models(uint16_t id, uint32_t action, const std::vector<testbench::GuestRange>& allowed) {
        type_id(id);
        call(s11::set_type_action_part_models_address, {task, parts, action | 0xFF0000, second_banks}, allowed);
    }
};

TEST_F(PartModels, EachOfTheEightTypesUsesItsOwnTableForPartsNineAndTwelve) {
    // The position in this list is the table number. 16471 is 0x4057, that is 87 plus bit 0x4000,
    // and has a table of its own: with action 2, type 87 gives entry 62 and 16471 gives 72. The
    // lookup must not cut the type to its low 12 bits.
    const uint16_t ids[] = {41, 43, 44, 45, 283, 284, 87, 16471};
    for (uint32_t k = 0; k < 8; ++k) {
        models(ids[k], 2, {{kind_of(9) + 0x28, 4}, {kind_of(12) + 0x28, 4}});
        EXPECT_EQ(mem.u32(kind_of(9) + 0x28), 0xA0000000u | (10 * k + 2)) << ids[k];
        EXPECT_EQ(mem.u32(kind_of(12) + 0x28), 0xB0000000u | (10 * k + 102)) << ids[k];
    }
    models(41, 0, {{kind_of(9) + 0x28, 4}, {kind_of(12) + 0x28, 4}});
    EXPECT_EQ(mem.u32(kind_of(9) + 0x28), 0xA0000000u);
}

TEST_F(PartModels, OtherTypesLeaveBothPartsAlone) {
    // 0x1029 and 0x2057 hold 41 and 87 in their low 12 bits and must still not match. The empty
    // list of allowed ranges carries the check, as no expectation follows.
    for (uint16_t id : {42, 46, 0x1029, 0x2057}) models(id, 1, {});
}

}  // namespace
}  // namespace actor_parts_test
