// The fight layer's small queries and services: object-type tests, action
// 19's response flag, the move power byte, the sound by the opponent's type,
// the status-slot test, the HUD item flags and the two hooks.
#include <ostream>

#include "fight_rules_fixture.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
constexpr uint32_t no_hook = 0x80231CE4, special = 0x80232008, hook_true = 0x802320DC, resistance = 0x802320E8,
                   response = 0x80232128, power = 0x802321FC, sound = 0x802332D8, not_triggered = 0x802333FC,
                   hud_flags = 0x80234450;
// Guest data: hud_items is the base of five 12-byte entries, and entry_at is a spare address the
// resistance test points a record at.
constexpr uint32_t hud_items = 0x802407E8, entry_at = 0x80305000;

class FightQueries : public FightRulesTest {
protected:
    // The queries read an object's type from the halfword at +0x36 of its task, so each test picks
    // both sides' types here; the first argument goes to task_a, the second to task_b.
    void types(uint16_t current, uint16_t other) {
        mem.write_u16(task_a + 0x36, current);
        mem.write_u16(task_b + 0x36, other);
    }
};

TEST_F(FightQueries, TheHooksDoNothingButTheirAnswer) {
    const testbench::MemorySnapshot before(rdram());
    // The result register is seeded with 77 so that a routine that returns nothing can be told
    // from one that returns 0 or 1.
    ctx.r2 = 77;
    call(no_hook, {uint32_t{5}});
    EXPECT_EQ(ctx.r2, 77) << "no result";
    EXPECT_EQ(call(hook_true, {uint32_t{0}}).v0_u32(), 1u);
    EXPECT_EQ(changes(before, {}), "");
}

// {current type, other type, v0}
struct SpecialCase { uint16_t current, other; uint32_t v0; };
std::ostream& operator<<(std::ostream& os, const SpecialCase& c) { return os << c.current << " / " << c.other; }
class NeitherSpecial : public FightQueries, public testing::WithParamInterface<SpecialCase> {};
TEST_P(NeitherSpecial, AnySpecialTypeOnEitherSideGives0) {
    const SpecialCase c = GetParam();
    types(c.current, c.other);
    EXPECT_EQ(call(special, {}).v0_u32(), c.v0);
}
// The answer is 1 only if neither side is special. 247 and 249 lie between the special 246 and
// 250, and 284 and 329 lie just outside 285 and 326 to 328, so a plain range test over these
// numbers would fail.
INSTANTIATE_TEST_SUITE_P(Types, NeitherSpecial, testing::Values(
    SpecialCase{41, 43, 1}, SpecialCase{41, 328, 0}, SpecialCase{245, 41, 0}, SpecialCase{246, 0, 0},
    SpecialCase{250, 0, 0}, SpecialCase{0, 253, 0}, SpecialCase{285, 285, 0}, SpecialCase{0, 326, 0},
    SpecialCase{327, 0, 0}, SpecialCase{247, 249, 1}, SpecialCase{284, 329, 1}));

TEST_F(FightQueries, TheResistanceByteOnlyForTheOtherRecordOfKind3) {
    // The byte is reached through a pointer: the record's word at +0x334 holds entry_at, and the
    // answer is the byte 0x56 into that entry.
    mem.write_u32(record_b + 0x334, entry_at);
    mem.write_u8(entry_at + 0x56, 0x5A);
    mem.write_u8(fighter_model_b + 0x74, 3);
    EXPECT_EQ(call(resistance, {record_b}).v0_u32(), 0x5Au);
    EXPECT_EQ(call(resistance, {record_a}).v0_u32(), 0u);
    // The pointer stays in place while the kind drops to 2, so the 0 can only come from the kind
    // check.
    mem.write_u8(fighter_model_b + 0x74, 2);
    EXPECT_EQ(call(resistance, {record_b}).v0_u32(), 0u);
}

// {acting record, action, the opponent's type, +0x2DA}
struct ResponseCase { uint32_t record; uint8_t action; uint16_t type; uint8_t flag; };
std::ostream& operator<<(std::ostream& os, const ResponseCase& c) { return os << "action " << int{c.action} << " type " << c.type; }
class ResponseFlag : public FightQueries, public testing::WithParamInterface<ResponseCase> {};
TEST_P(ResponseFlag, Action19AgainstTheListedTypesTakesNoEffect) {
    const ResponseCase c = GetParam();
    const uint32_t other = c.record == record_a ? record_b : record_a;
    // The opponent always gets the case's type and the acting side the unlisted 41, whichever
    // record acts.
    types(c.record == record_a ? 41 : c.type, c.record == record_a ? c.type : 41);
    mem.write_u8(c.record + 0x2D9, c.action);
    // 7 is neither of the two answers, so a routine that leaves the flag alone is caught.
    mem.write_u8(c.record + 0x2DA, 7);
    // The opponent's action is 19 in every case; reading the action from the wrong record would
    // turn the action 18 cases against types 46 and 328 into 0.
    mem.write_u8(other + 0x2D9, 19);
    const testbench::MemorySnapshot before(rdram());
    call(response, {c.record});
    EXPECT_EQ(mem.u8(c.record + 0x2DA), c.flag);
    EXPECT_EQ(changes(before, {{c.record + 0x2DA, 1}}), "");
}
// 0 needs both action 19 and a listed type. 47 and 284 sit next to the listed 46 and 283 and still
// give 1.
INSTANTIATE_TEST_SUITE_P(Cases, ResponseFlag, testing::Values(
    ResponseCase{record_a, 19, 46, 0}, ResponseCase{record_a, 19, 329, 0}, ResponseCase{record_b, 19, 244, 0},
    ResponseCase{record_a, 19, 283, 0}, ResponseCase{record_a, 19, 47, 1}, ResponseCase{record_a, 18, 46, 1},
    ResponseCase{record_b, 18, 328, 1}, ResponseCase{record_b, 19, 284, 1}));

// {class, move value, +0x374 (-1: unchanged)}
struct PowerCase { uint8_t cls; int16_t value; int power; };
std::ostream& operator<<(std::ostream& os, const PowerCase& c) { return os << "class " << int{c.cls} << " value " << c.value; }
class MovePower : public FightQueries, public testing::WithParamInterface<PowerCase> {};
TEST_P(MovePower, AFiftiethOfTheMovesValue) {
    const PowerCase c = GetParam();
    write_action(30, {.move = 12});
    take_action(record_a, 30);
    write_move(record_a, 12, 1, c.value);
    write_move(record_a, 30, 1, 9999);  // the action's own number names another move
    mem.write_u8(record_a + 0x2D8, c.cls);
    // 0xEE marks an untouched byte; the cases with power -1 expect to find it again.
    mem.write_u8(record_a + 0x374, 0xEE);
    const testbench::MemorySnapshot before(rdram());
    call(power, {record_a});
    EXPECT_EQ(mem.u8(record_a + 0x374), c.power < 0 ? 0xEE : c.power);
    EXPECT_EQ(changes(before, {{record_a + 0x374, 1}}), "");
}
// The magnitude is divided by 50, truncated and stored as a byte: -120 gives 120 / 50 = 2, and
// -32768 gives 655, whose low byte is 143. That last case needs more than 16 signed bits for the
// negation. Class 19 stores 0 although 500 / 50 is 10, while classes 0, 3 and 9 store nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MovePower, testing::Values(
    PowerCase{2, -120, 2}, PowerCase{4, 49, 0}, PowerCase{8, 50, 1}, PowerCase{5, 1000, 20}, PowerCase{7, -32768, 143},
    PowerCase{19, 500, 0}, PowerCase{3, 500, -1}, PowerCase{9, 500, -1}, PowerCase{0, 500, -1}));

// {mode, the other's type, sound}
struct SoundCase { uint16_t mode, type; uint32_t sound; };
std::ostream& operator<<(std::ostream& os, const SoundCase& c) { return os << "mode " << c.mode << " type " << c.type; }
class OpponentSound : public FightQueries, public testing::WithParamInterface<SoundCase> {};
TEST_P(OpponentSound, TheSoundOfTheOpponentsType) {
    const SoundCase c = GetParam();
    testbench::PatchedEntryFake play(0x80020718, velquora::section_6::play_sound);
    set_mode(c.mode);
    // The current side stays at 46, which would give 95 in mode 0, so a lookup by the wrong side
    // fails on types such as 41 or 328.
    types(46, c.type);
    call(sound, {});
    ASSERT_EQ(play.calls().size(), 1u);
    EXPECT_EQ(play.calls()[0].a0, c.sound);
}
// Modes 10 and 11 give 94 whatever the type: 46 and 283 would give 95 and 108 in mode 0.
INSTANTIATE_TEST_SUITE_P(Types, OpponentSound, testing::Values(
    SoundCase{0, 46, 95}, SoundCase{0, 329, 95}, SoundCase{0, 249, 95}, SoundCase{0, 328, 96}, SoundCase{0, 285, 97},
    SoundCase{0, 286, 98}, SoundCase{0, 283, 108}, SoundCase{0, 41, 94}, SoundCase{10, 46, 94}, SoundCase{11, 283, 94}));

TEST_F(FightQueries, ASlotIsNotTriggeredWhileItsBuildUpIsZeroOrMore) {
    // Zero counts as not triggered, and the two extremes show that the halfword is read as signed.
    const int16_t buildups[6] = {0, -1, 5, -32768, 32767, 1};
    for (uint32_t i = 0; i < 6; ++i) mem.write_u16(record_b + 0x2B8 + 2 * i, static_cast<uint16_t>(buildups[i]));
    // The slot argument carries 0x300 on top, so only its low byte may select the slot.
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(call(not_triggered, {record_b, uint32_t{0x300 + k}}).v0_u32(), buildups[k] >= 0 ? 1u : 0u) << "slot " << k;
}

TEST_F(FightQueries, TheHudItemFlagsAreSet) {
    // The 0x33 fill makes any stray write into the entries visible; byte 7, just before the flag,
    // is also checked by itself.
    for (uint32_t i = 0; i < 5 * 12; ++i) mem.write_u8(hud_items + i, 0x33);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(hud_flags, {}).v0_u32(), 1u);
    std::vector<testbench::GuestRange> flags;
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mem.u8(hud_items + 12 * i + 8), 1) << "entry " << i;
        EXPECT_EQ(mem.u8(hud_items + 12 * i + 7), 0x33);
        // The permitted changes are collected as five single bytes, so a write anywhere else in an
        // entry fails the final comparison.
        flags.push_back({hud_items + 12 * i + 8, 1});
    }
    EXPECT_EQ(changes(before, flags), "");
}

}  // namespace
