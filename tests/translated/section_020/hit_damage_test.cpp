// The hit damage formula step by step (gauge, class, facing, boost,
// resistance, affinity, reduction, random bonus, eighths, response, cap), its
// announcements, pop-up and status share, and the severity of a hit.
#include <memory>
#include <ostream>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
namespace s20 = velquora::section_20;
namespace g = velquora::globals;
// hit_damage takes the attacker's task, the attack, the defence and the defender's record;
// severity takes the damage and the record that is hit.
constexpr uint32_t hit_damage = 0x80230DD4, severity = 0x8023011C;
constexpr uint32_t popup_descriptor = 0x802176F0, announcement_descriptor = 0x8038972C;
// Addresses handed back as the created tasks. They lie apart so that what is written to the pop-up
// and to the announcement can be checked separately.
constexpr uint32_t popup_task = 0x80310000, announcement_task = 0x80310400;
constexpr uint32_t resistance_block = 0x80305000;

// Prepares a baseline hit from side A on side B. Task creation, the random draw, the facing test,
// the reduction and the spreading over slots are all replaced, so a test sets their results and
// can inspect their arguments. The fakes go in after the base set-up and are reset before the base
// tear-down.
class HitDamage : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        create = record_task_creation(0);
        // The descriptor arrives as the second argument in r5, and the new task's address is
        // returned in r2. Any descriptor other than the pop-up's gets the announcement task.
        create->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(static_cast<uint32_t>(c->r5) == popup_descriptor ? popup_task : announcement_task);
        });
        draw = std::make_unique<testbench::PatchedEntryFake>(0x8022B640, s20::rng_next_u16);
        facing = std::make_unique<testbench::PatchedEntryFake>(0x8022DA7C, s20::object_facing_within_side_arc);
        // 1 leaves the damage as it is, while 0 raises the baseline 60 to 90.
        facing->script_returns({}, 1);
        reduction = std::make_unique<testbench::PatchedEntryFake>(0x8013D3F8, velquora::section_11::sequence_link_bonus);
        spread = std::make_unique<testbench::PatchedEntryFake>(0x8022F248, s20::spread_hit_over_status_slots);
        // Eleven percentages from 10 to 110, all different, so the damage tells which byte was
        // used: 48 out of 60 is 80 %, the eighth byte, and 66 is 110 %, the last. A byte above 100
        // therefore raises the damage.
        for (uint32_t i = 0; i < 11; ++i) mem.write_u8(resistance_block + 0x5B + i, static_cast<uint8_t>(10 * (i + 1)));
        mem.write_u32(record_b + 0x334, resistance_block);
        // A copy of 100 leaves the damage unscaled; at 99 it becomes 60 x 99 / 100 = 59.
        mem.write_u16(record_a + 0x300, 100);
        mem.write_u16(record_a + 0x302, 50);
        mem.write_u8(record_a + 0x2D, 1);
        mem.write_u8(record_a + 0x2D8, 2);
        // The baseline damage of 60 stays far below 1000 hit points, so it neither brings a record
        // down nor leaves the lowest severity.
        mem.write_u16(record_b + 0x00, 1000);
        mem.write_u16(record_b + 0x02, 1000);
        mem.write_u16(record_a + 0x00, 1000);
        mem.write_u16(record_a + 0x02, 1000);
    }
    void TearDown() override {
        create.reset();
        draw.reset();
        facing.reset();
        reduction.reset();
        spread.reset();
        FightRulesTest::TearDown();
    }
    // The value returned is the status share, not the damage, which the tests read from +0x40 of
    // the defender's record.
    uint32_t hit(uint32_t attack, uint32_t defence, uint32_t defender = record_b) {
        return call(hit_damage, {task_a, attack, defence, defender}).v0_u32();
    }
    std::unique_ptr<testbench::PatchedEntryFake> create, draw, facing, reduction, spread;
};

// One row per step: {what, attack, defence, attacker class, first-gauge copy, action, multiplier, second copy,
// bias, facing, boost, OTH kind, defender style, reduction, draw, eighths, answered, defender class, damage}
struct StepCase {
    // The defaults below describe a hit of 100 - 40 = 60 on which the later steps have no effect,
    // so a row names only what it changes. Designated initializers must follow the order of
    // declaration, so moving a member here can stop rows from compiling.
    const char* step;
    uint32_t attack = 100, defence = 40;
    uint8_t a_class = 2;
    uint16_t copy = 100;
    uint8_t action = 40;
    float m = 1.0f;
    uint16_t second_copy = 50;
    int8_t bias = 1;
    int32_t faces = 1;
    uint8_t boost = 0, kind = 0, style = 0;
    int32_t reduction = 0, draw = 0;
    uint8_t eighths = 0, answered = 0, d_class = 0;
    uint16_t damage = 0;
    int announcement = -1;  // the announcement's byte +0x90, -1 for none
    bool critical_sound = false;
    bool strong = true;     // the strong-hit count goes up
};
std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.step; }
class DamageSteps : public HitDamage, public testing::WithParamInterface<StepCase> {};
TEST_P(DamageSteps, EachStepOfTheFormula) {
    const StepCase& c = GetParam();
    mem.write_u8(record_a + 0x2D8, c.a_class);
    mem.write_u16(record_a + 0x300, c.copy);
    mem.write_u8(record_a + 0x2D9, c.action);
    mem.write_f32(record_a + 0x2F4, c.m);
    mem.write_u16(record_a + 0x302, c.second_copy);
    mem.write_u8(record_a + 0x2D, static_cast<uint8_t>(c.bias));
    mem.write_u8(record_a + 0x2DD, c.boost);
    mem.write_u8(fighter_model_b + 0x74, c.kind);
    mem.write_u8(fighter_model_b + 0x75, c.style);
    // The low three bits are the eighths taken off: 3 leaves 60 x 5 / 8 = 37 and 7 leaves 60 / 8 =
    // 7. Bit 3, set in 0x0F, makes no difference to this defender.
    mem.write_u8(gs + 0x1033, c.eighths);
    mem.write_u8(record_b + 0x2DB, c.answered);
    mem.write_u8(record_b + 0x2D8, c.d_class);
    facing->script_returns({}, c.faces);
    reduction->script_returns({c.reduction});
    draw->script_returns({c.draw});
    const uint8_t strong_before = 3;
    mem.write_u8(record_a + 0x30C, strong_before);
    // 0 and 1 are both real announcement values, so 0x77 marks a byte that was not written.
    mem.write_u8(announcement_task + 0x90, 0x77);
    const testbench::MemorySnapshot before(rdram());
    hit(c.attack, c.defence);
    // The ranges cover what any row may write, so this check only catches stray writes; the ones
    // below decide which of these fields a given row should have changed.
    EXPECT_EQ(changes(before, {{record_b + 0x40, 2}, {record_b + 0x9A, 2}, {record_b + 0x2F8, 1}, {record_b + 0x30, 1},
                               {record_a + 0x30C, 1}, {record_b + 0x2DB, 1}, {popup_task + 0x94, 5}, {announcement_task + 0x90, 1},
                               {g::sound_request_queue, 4}, {g::sound_request_count, 1}}),
              "");
    EXPECT_EQ(mem.u8(record_a + 0x30C), strong_before + (c.strong ? 1 : 0));
    EXPECT_EQ(mem.u16(record_b + 0x40), c.damage);
    EXPECT_EQ(mem.u16(record_b + 0x9A), c.damage);
    EXPECT_EQ(mem.u16(popup_task + 0x94), c.damage);
    EXPECT_EQ(mem.u8(announcement_task + 0x90), c.announcement < 0 ? 0x77 : c.announcement);
    const uint8_t count = mem.u8(velquora::globals::sound_request_count);
    // Only a critical hit may queue a sound, so the count must stay 0 in the other rows, weak hits
    // included.
    EXPECT_EQ(count, c.critical_sound ? 1 : 0);
    if (c.critical_sound) {
        EXPECT_EQ(mem.u16(velquora::globals::sound_request_queue + 2), 539) << "in the sound driver's queue";
    }
    ASSERT_EQ(facing->calls().size(), 1u);
    EXPECT_EQ(facing->calls()[0].a0, task_b) << "the defender's task";
    ASSERT_EQ(reduction->calls().size(), 1u);
    EXPECT_EQ(reduction->calls()[0].a0, record_a);
    // The draw is made once in each row, even where the damage before it is already 0.
    ASSERT_EQ(draw->calls().size(), 1u);
}
// A critical doubles after the multiplier: 60 x 1.5 x 2 = 180. A weak hit halves: 60 x 0.5 / 2 =
// 15. Halves are dropped, so a boost on 61 adds 30 and gives 91. Answering with class 13 leaves a
// third and with class 18 a quarter. 12040 - 40 = 12000 is cut to 9999. The strong-hit count rises
// even in the row whose damage is 0, but not for a multiplier under 1 or an answered hit.
INSTANTIATE_TEST_SUITE_P(Steps, DamageSteps, testing::Values(
    StepCase{.step = "attack less defence", .damage = 60},
    StepCase{.step = "below the defence", .attack = 40, .defence = 100, .damage = 0},
    StepCase{.step = "gauge 99 with action 81", .copy = 99, .action = 81, .damage = 59},
    StepCase{.step = "gauge 99 with action 82", .copy = 99, .action = 82, .damage = 60},
    StepCase{.step = "class 0 strong", .a_class = 0, .m = 1.5f, .damage = 90},
    StepCase{.step = "critical", .a_class = 0, .m = 1.5f, .bias = 0, .damage = 180, .announcement = 0, .critical_sound = true},
    StepCase{.step = "critical by 32 at a low second gauge", .a_class = 1, .second_copy = 19, .bias = 32, .damage = 120,
             .announcement = 0, .critical_sound = true},
    StepCase{.step = "no critical by 32 at 64", .a_class = 1, .bias = 32, .damage = 60},
    StepCase{.step = "critical at -64", .a_class = 1, .bias = -64, .damage = 120, .announcement = 0, .critical_sound = true},
    StepCase{.step = "no critical below a full gauge", .a_class = 0, .copy = 99, .action = 10, .bias = 0, .damage = 59},
    StepCase{.step = "weak", .a_class = 1, .m = 0.5f, .damage = 15, .announcement = 1, .strong = false},
    StepCase{.step = "between weak and 1", .a_class = 0, .m = 0.8f, .bias = 0, .damage = 48, .strong = false},
    StepCase{.step = "facing away", .faces = 0, .damage = 90},
    StepCase{.step = "boost", .a_class = 0, .boost = 1, .damage = 90},
    StepCase{.step = "boost without the half", .attack = 101, .a_class = 0, .boost = 1, .damage = 91},
    StepCase{.step = "boost of class 2", .boost = 1, .damage = 60},
    StepCase{.step = "resistance of action 20", .action = 20, .kind = 3, .damage = 48},
    StepCase{.step = "resistance of action 85", .action = 85, .kind = 3, .damage = 6},
    StepCase{.step = "resistance of action 34", .action = 34, .kind = 3, .damage = 54},
    StepCase{.step = "resistance of action 70", .action = 70, .kind = 3, .damage = 66},
    StepCase{.step = "resistance of action 81", .action = 81, .kind = 3, .damage = 36},
    StepCase{.step = "no resistance of kind 2", .action = 20, .kind = 2, .damage = 60},
    StepCase{.step = "affinity column 0", .action = 5, .style = 2, .damage = 90},
    StepCase{.step = "affinity column 1", .action = 20, .style = 2, .damage = 75},
    StepCase{.step = "affinity column 2", .action = 50, .style = 2, .damage = 120},
    StepCase{.step = "affinity row 3 column 1", .action = 83, .style = 3, .damage = 45},
    StepCase{.step = "no affinity for class 11", .a_class = 11, .action = 50, .style = 2, .damage = 60},
    StepCase{.step = "no affinity row 4", .action = 50, .style = 4, .damage = 60},
    StepCase{.step = "reduction", .reduction = 10, .damage = 54},
    StepCase{.step = "random bonus", .draw = 3, .damage = 63},
    StepCase{.step = "three eighths off", .eighths = 3, .damage = 37},
    StepCase{.step = "seven eighths off", .eighths = 0x0F, .damage = 7},
    StepCase{.step = "answered by class 13", .answered = 1, .d_class = 13, .damage = 20, .strong = false},
    StepCase{.step = "answered by class 18", .answered = 1, .d_class = 18, .damage = 15, .strong = false},
    StepCase{.step = "answered by class 14", .answered = 1, .d_class = 14, .damage = 60, .strong = false},
    StepCase{.step = "answered by class 20", .answered = 1, .d_class = 20, .damage = 60, .strong = false},
    StepCase{.step = "answered by class 5", .answered = 1, .d_class = 5, .damage = 0, .strong = false},
    StepCase{.step = "answered by class 5 against class 16", .a_class = 16, .answered = 1, .d_class = 5, .damage = 60, .strong = false},
    StepCase{.step = "cap", .attack = 12040, .damage = 9999}));

// The draw's limit is a tenth of the damage, 60 / 10 = 6. The second hit starts below the defence,
// so its limit is 0, and being answered it leaves the count at 4.
TEST_F(HitDamage, TheRandomBonusDrawsBelowATenthAndStrongHitsCount) {
    mem.write_u8(record_a + 0x30C, 3);
    hit(100, 40);
    EXPECT_EQ(draw->calls().at(0).a0, 6u);
    EXPECT_EQ(mem.u8(record_a + 0x30C), 4) << "class 2 against a defender not answering";
    mem.write_u8(record_b + 0x2DB, 1);
    mem.write_u8(record_b + 0x2D8, 14);
    hit(40, 100);
    EXPECT_EQ(draw->calls().at(1).a0, 0u) << "base 0 draws rng_next_u16(0)";
    EXPECT_EQ(mem.u8(record_a + 0x30C), 4);
}

TEST_F(HitDamage, TheDamageIsShownAndItsShareSpreadOverTheDefendersSlots) {
    write_action(40, {.status_share = 35});
    // Ties the attacker to the action written above; its share of 35 % is looked up through this
    // number.
    mem.write_u8(record_a + 0x2D9, 40);
    // Filled with a value none of the checks expects, so that the 0 at +0x97 must have been
    // written by the call.
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(popup_task + 0x94 + i, 0xEE);
    mem.write_u8(popup_task + 0x98, 0xEE);
    EXPECT_EQ(hit(100, 40), 21u);  // 60 x 35 % = 21
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, task_a);
    EXPECT_EQ(create->calls()[0].a1, popup_descriptor);
    EXPECT_EQ(mem.u8(popup_task + 0x96), 1);
    EXPECT_EQ(mem.u8(popup_task + 0x97), 0);
    EXPECT_EQ(mem.u8(popup_task + 0x98), 1);
    ASSERT_EQ(spread->calls().size(), 1u);
    EXPECT_EQ(spread->calls()[0].a0, record_b);
    EXPECT_EQ(spread->calls()[0].a1, 21u);
    EXPECT_EQ(mem.u8(record_b + 0x2F8), 1) << "60 of 1000 hit points is below 15 %";
}

// Here side B attacks, so the class, gauge copy and action that the set-up gave record_a have to
// be written to record_b as well.
TEST_F(HitDamage, TheCurrentRecordIsSparedByBit3AndShownOnTheLeft) {
    set_acting_side(1);
    mem.write_u8(record_b + 0x2D8, 2);
    mem.write_u16(record_b + 0x300, 100);
    mem.write_u8(record_b + 0x2D9, 40);
    mem.write_u8(gs + 0x1033, 0x08);
    mem.write_u8(fighter_model_b + 0x74, 3);  // OTH's resistance plays no part when OTH attacks
    call(hit_damage, {task_b, uint32_t{100}, uint32_t{40}, record_a});
    EXPECT_EQ(mem.u16(record_a + 0x40), 0);
    EXPECT_EQ(mem.u8(popup_task + 0x96), 0);
    EXPECT_EQ(facing->calls().at(0).a0, task_a);
    EXPECT_EQ(create->calls().at(0).a0, task_b);
    // Bit 3 wins over the eighths: 7 eighths alone would leave 7, yet the damage stays 0.
    mem.write_u8(gs + 0x1033, 0x0F);
    call(hit_damage, {task_b, uint32_t{100}, uint32_t{40}, record_a});
    EXPECT_EQ(mem.u16(record_a + 0x40), 0);
    // With bit 3 clear the same defender takes 60 / 8 = 7. The field held 0 until now, so the 7
    // must come from this last call.
    mem.write_u8(gs + 0x1033, 0x07);
    call(hit_damage, {task_b, uint32_t{100}, uint32_t{40}, record_a});
    EXPECT_EQ(mem.u16(record_a + 0x40), 7);
}

TEST_F(HitDamage, AWeakHitAnnouncesItself) {
    mem.write_u8(record_a + 0x2D8, 0);
    mem.write_f32(record_a + 0x2F4, 0.25f);
    hit(100, 40);
    // The announcement is created first and the pop-up second, so the order of the two entries
    // matters.
    ASSERT_EQ(create->calls().size(), 2u);
    EXPECT_EQ(create->calls()[0].a0, task_a);
    EXPECT_EQ(create->calls()[0].a1, announcement_descriptor);
    EXPECT_EQ(mem.u8(announcement_task + 0x90), 1);
    EXPECT_EQ(mem.u16(record_b + 0x40), 7);  // 60 x 0.25 = 15, halved
}

// {damage, other side's multiplier, other side's first-gauge copy, severity}: maximum hit points 100.
struct SeverityCase { uint16_t damage; float m; uint16_t copy; uint8_t severity; };
std::ostream& operator<<(std::ostream& os, const SeverityCase& c) { return os << "damage " << c.damage << " m " << c.m << " copy " << c.copy; }
class Severity : public HitDamage, public testing::WithParamInterface<SeverityCase> {};
TEST_P(Severity, TheDamageAgainstTheMaximumHitPoints) {
    const SeverityCase c = GetParam();
    // With a maximum of 100 the damage reads directly as a percentage. The current hit points are
    // set lower, at 80, to tell the limit for going down from the severity limits.
    mem.write_u16(record_b + 0x00, 100);
    mem.write_u16(record_b + 0x02, 80);
    mem.write_u8(record_b + 0x30, 0xFF);
    mem.write_f32(record_a + 0x2F4, c.m);
    mem.write_u16(record_a + 0x300, c.copy);
    const testbench::MemorySnapshot before(rdram());
    // The extra 0x10000 must be ignored: only the low 16 bits are the damage, or even 14 would
    // count as far over the maximum.
    call(severity, {uint32_t{0x10000u + c.damage}, record_b});
    EXPECT_EQ(mem.u8(record_b + 0x2F8), c.severity);
    // Going down clears bit 6, which turns 0xFF into 0xBF; the other bits must survive.
    EXPECT_EQ(mem.u8(record_b + 0x30), c.damage >= 80 ? 0xBF : 0xFF) << "down when the damage reaches the hit points";
    EXPECT_EQ(changes(before, {{record_b + 0x2F8, 1}, {record_b + 0x30, 1}}), "");
}
// Pairs on either side of each limit fix the bands: below 15 is 1, from 15 it is 2, from 25 it is
// 3 and from 35 it is 4. A multiplier of 1.0 with a copy of at least 100 lowers a damage over half
// the maximum to 3, so 51 gives 3 while 50, or 51 with a copy of 99, gives 4. 79 and 80 differ
// only in the down bit.
INSTANTIATE_TEST_SUITE_P(Damages, Severity, testing::Values(
    SeverityCase{14, 0.5f, 100, 1}, SeverityCase{15, 0.5f, 100, 2}, SeverityCase{24, 0.5f, 100, 2},
    SeverityCase{25, 0.5f, 100, 3}, SeverityCase{34, 0.5f, 100, 3}, SeverityCase{35, 0.5f, 100, 4},
    SeverityCase{0, 0.5f, 100, 1}, SeverityCase{79, 0.5f, 100, 4}, SeverityCase{80, 0.5f, 100, 4},
    SeverityCase{51, 1.0f, 100, 3},   // a full-power hit over half the maximum
    SeverityCase{50, 1.0f, 100, 4}, SeverityCase{51, 1.0f, 99, 4}, SeverityCase{90, 1.0f, 150, 3},
    SeverityCase{14, 1.0f, 100, 1}));

}  // namespace
