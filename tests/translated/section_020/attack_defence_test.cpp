// The values of a landed damaging action: the drain of the defender's second
// gauge, the attack value by the action's group, base power and move bonus,
// and the defence value by the status weights of the hit slots.
#include <ostream>

#include "fight_rules_fixture.h"

namespace {

using namespace fight_test;
constexpr uint32_t drain = 0x8022EE7C, attack_value = 0x8022DB40, defence_value = 0x8022F0E0;
constexpr uint32_t action = 21, move = 4;

class AttackDefence : public FightRulesTest {};

// {drain power, move value, defender answered, acting first-gauge copy, defender's second gauge, v0, deduction}
struct DrainCase { uint8_t power; int16_t value; uint8_t answered; int16_t copy, second; uint32_t drain; int16_t deduction; };
std::ostream& operator<<(std::ostream& os, const DrainCase& c) {
    return os << "power " << int{c.power} << " value " << c.value << " answered " << int{c.answered} << " copy " << c.copy;
}
class Drain : public AttackDefence, public testing::WithParamInterface<DrainCase> {};
TEST_P(Drain, PowerTimesTheMoveValueOverTheDivisorAtMostTheSecondGauge) {
    const DrainCase c = GetParam();
    write_action(action, {.drain_power = c.power, .move = move});
    take_action(record_a, action);
    write_move(record_a, move, 1, c.value);
    mem.write_u16(record_a + 0x300, static_cast<uint16_t>(c.copy));
    mem.write_u8(record_b + 0x2DB, c.answered);
    mem.write_u16(record_b + 0x0A, static_cast<uint16_t>(c.second));
    mem.write_u16(record_b + 0x42, 0x4444);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(drain, {task_a, record_a}).v0_u32(), c.drain);
    EXPECT_EQ(s16(record_b + 0x42), c.deduction);
    EXPECT_EQ(changes(before, {{record_b + 0x42, 2}}), "");
}
// Divisor 4: power x (1.5 x |value| + 1) / 4.
INSTANTIATE_TEST_SUITE_P(Cases, Drain, testing::Values(
    DrainCase{0, 10, 0, 100, 100, 0, 0x4444},   // no drain power: nothing written
    DrainCase{8, 10, 0, 100, 100, 32, 32}, DrainCase{8, -10, 0, 100, 100, 32, 32},
    DrainCase{8, 10, 1, 50, 100, 8, 8},         // halved, then 50 %: a quarter
    DrainCase{8, 10, 0, 99, 100, 31, 31}, DrainCase{8, 10, 0, 150, 100, 32, 32},
    DrainCase{8, 10, 0, 100, 20, 32, 20},       // never more than the second gauge
    DrainCase{3, 3, 0, 100, 100, 4, 4}, DrainCase{8, 10, 1, 100, -2, 16, -2}));

// {group, levels L0..L5, stance field 2, skill}: attack stat 100, no power or bonus, so attack = 100 + skill.
struct SkillCase { uint8_t group; uint16_t l[6]; bool stance2; uint16_t skill; };
std::ostream& operator<<(std::ostream& os, const SkillCase& c) { return os << "group " << int{c.group}; }
class Skill : public AttackDefence, public testing::WithParamInterface<SkillCase> {};
TEST_P(Skill, TheGroupChoosesHowTheLevelsMakeTheSkill) {
    const SkillCase c = GetParam();
    write_action(action, {.group = c.group, .move = move});
    take_action(record_b, action);
    for (uint32_t i = 0; i < 6; ++i) mem.write_u16(record_b + 0x82 + 2 * i, c.l[i]);
    mem.write_u32(record_b + 0x30, c.stance2 ? 2u << 21 : 3u << 21);
    mem.write_u16(record_b + 0x4E, 100);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(attack_value, {record_b}).v0_u32(), 100u + c.skill);
    EXPECT_EQ(mem.u16(record_b + 0x9A), 100 + c.skill);
    EXPECT_EQ(changes(before, {{record_b + 0x9A, 2}}), "");
}
// K5 0.7, K6 0.3, K7a 0.6, K7b 0.4, K8a 0.9, K8b 1.1, K9 0.8, K10a 0.2, K10b 0.45, K10c 0.55.
INSTANTIATE_TEST_SUITE_P(Groups, Skill, testing::Values(
    SkillCase{0, {0, 10, 20, 0, 9, 7}, false, 44},   // 10 + 30 + 3.5 + 0.5
    SkillCase{0, {0, 10, 20, 0, 9, 7}, true, 45},    // the stance field 2 takes L4
    SkillCase{1, {0, 10, 0, 20, 0, 7}, false, 44}, SkillCase{2, {0, 5, 0, 0, 4, 10}, false, 14},
    SkillCase{3, {0, 5, 0, 0, 4, 10}, false, 20},    // 2.5 + 2 + 15 + 0.5
    SkillCase{4, {0, 10, 3, 4, 5, 6}, false, 19}, SkillCase{5, {0, 10, 10, 20, 0, 0}, false, 31},
    SkillCase{6, {0, 10, 5, 7, 10, 20}, false, 24},  // integer halves 2 and 3
    SkillCase{7, {0, 10, 5, 5, 10, 10}, false, 24}, SkillCase{8, {0, 10, 10, 10, 0, 0}, false, 30},
    SkillCase{9, {0, 10, 0, 0, 3, 3}, false, 14},    // 14.8 truncated without the half
    SkillCase{10, {0, 10, 10, 10, 5, 5}, false, 22}, SkillCase{11, {33, 1, 2, 3, 4, 5}, false, 33},
    SkillCase{12, {33, 1, 21, 3, 4, 5}, false, 21}, SkillCase{200, {33, 1, 21, 3, 4, 5}, false, 21}));

TEST_F(AttackDefence, TheSkillScalesTheAttackStat) {
    write_action(action, {.base_power = 6, .group = 11, .move = move});
    take_action(record_a, action);
    mem.write_u16(record_a + 0x82, 50);    // skill 50: factor 1.5
    mem.write_u16(record_a + 0x4E, 31);
    EXPECT_EQ(call(attack_value, {record_a}).v0_u32(), 53u);  // 46.5 + 6 + 0.5
}

// {curve, scale, threshold, move value, attack}: attack stat 0, base power 7.
struct BonusCase { uint8_t curve, scale, threshold; int16_t value; uint32_t attack; };
std::ostream& operator<<(std::ostream& os, const BonusCase& c) { return os << "curve " << int{c.curve} << " value " << c.value; }
class MoveBonus : public AttackDefence, public testing::WithParamInterface<BonusCase> {};
TEST_P(MoveBonus, TheMoveValueOverTheThresholdByTheCurve) {
    const BonusCase c = GetParam();
    write_action(action, {.base_power = 7, .group = 11, .move = move, .bonus_scale = c.scale,
                          .bonus_threshold = c.threshold, .bonus_curve = c.curve});
    take_action(record_a, action);
    write_move(record_a, move, 1, c.value);
    EXPECT_EQ(call(attack_value, {record_a}).v0_u32(), c.attack);
}
INSTANTIATE_TEST_SUITE_P(Curves, MoveBonus, testing::Values(
    BonusCase{0, 5, 10, 50, 9},       // 40 x 5 = 200 -> 2
    BonusCase{0, 5, 10, -50, 9}, BonusCase{0, 5, 10, 5, 7},      // below the threshold: none
    BonusCase{0, 200, 0, 200, 7},     // 40000 is negative as a halfword: none
    BonusCase{1, 100, 0, 10, 40},     // 100 x sqrt(1100) = 3316.6 -> 33
    BonusCase{2, 50, 5, 50, 15},      // (45 div 10)^2 x 50 = 800 -> 8
    BonusCase{3, 30, 0, 5, 16},       // 30 x sqrt(1100) = 994.9 -> 9
    BonusCase{4, 75, 0, 30, 10},      // (30 div 14)^2 x 75 = 300 -> 3
    BonusCase{5, 75, 0, 30, 7}));     // no curve 5: no bonus

// {effect bits, weights of slots 0..5, effect count, defence}: defence stat 90, base 1.0, spread 0.01.
struct DefenceValueCase { uint8_t bits; uint16_t w[6]; uint8_t count; uint32_t defence; };
std::ostream& operator<<(std::ostream& os, const DefenceValueCase& c) { return os << "bits " << int{c.bits} << " count " << int{c.count}; }
class DefenceValue : public AttackDefence, public testing::WithParamInterface<DefenceValueCase> {};
TEST_P(DefenceValue, TheWeightsOfTheHitSlotsPerEffect) {
    const DefenceValueCase c = GetParam();
    mem.write_u8(record_b + 0x2F0, c.bits);
    for (uint32_t i = 0; i < 6; ++i) mem.write_u16(record_b + 0x8E + 2 * i, c.w[i]);
    mem.write_u8(record_b + 0x2DF, c.count);
    mem.write_u16(record_b + 0x50, 90);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(defence_value, {record_b}).v0_u32(), c.defence);
    EXPECT_EQ(mem.u16(record_b + 0x9C), c.defence);
    EXPECT_EQ(changes(before, {{record_b + 0x9C, 2}}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, DefenceValue, testing::Values(
    DefenceValueCase{0x00, {10, 30, 0, 0, 0, 0}, 0, 90}, DefenceValueCase{0x03, {10, 30, 0, 0, 0, 0}, 2, 108},
    DefenceValueCase{0x01, {50, 30, 0, 0, 0, 0}, 1, 135}, DefenceValueCase{0x20, {0, 0, 0, 0, 0, 25}, 4, 96},
    DefenceValueCase{0x01, {100, 0, 0, 0, 0, 0}, 0, 180},   // a count of 0 divides by 1
    DefenceValueCase{0xC0, {100, 100, 100, 100, 100, 100}, 2, 90}));

}  // namespace
