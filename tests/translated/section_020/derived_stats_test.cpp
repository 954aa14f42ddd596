// The derived combatant stats: attack and defence stats from the modifier
// flags, the weakening and the opponent's side factor, the effective speed,
// and the periodic bias of the frame and of the set-up.
#include <bit>
#include <ostream>

#include "fight_rules_fixture.h"

namespace {

using namespace fight_test;
constexpr uint32_t attack_stat = 0x8022BD28, defence_stat = 0x8022BECC, speed = 0x8022C010;
constexpr uint32_t frame_bias = 0x8022D9EC, setup_bias = 0x8022D954;

class DerivedStats : public FightRulesTest {};

// {mode, the other record, boost byte +0x1D, flags +0xA6, weakening, base, stat}
struct AttackCase { uint16_t mode; bool other; uint8_t boost, flags; uint16_t weak, base; int16_t stat; };
std::ostream& operator<<(std::ostream& os, const AttackCase& c) {
    return os << "mode " << c.mode << (c.other ? " other" : " current") << " boost " << int{c.boost} << " flags "
              << int{c.flags} << " weak " << c.weak << " base " << c.base;
}
class AttackStat : public DerivedStats, public testing::WithParamInterface<AttackCase> {};
TEST_P(AttackStat, BaseTimesSideFactorTimesTheFlagSteps) {
    const AttackCase c = GetParam();
    const uint32_t r = c.other ? record_b : record_a;
    set_mode(c.mode);
    mem.write_u8(gs + 0x1D, c.boost);
    mem.write_u8(r + 0xA6, c.flags);
    mem.write_u16(r + 0x9E, c.weak);
    mem.write_u16(r + 0x58, c.base);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(attack_stat, {r}).v0_s32(), c.stat);
    EXPECT_EQ(s16(r + 0x4E), c.stat);
    EXPECT_EQ(changes(before, {{r + 0x4E, 2}}), "");
}
// Steps: down 0.1 (bit 1), up 0.2 (bit 0), weak 0.3; factor 1.25 for boost 1, 1.5 for boost 2.
INSTANTIATE_TEST_SUITE_P(Cases, AttackStat, testing::Values(
    AttackCase{0, false, 0, 0, 0, 45, 45}, AttackCase{0, false, 2, 0, 0, 45, 45},   // the current record: no side factor
    AttackCase{0, true, 2, 0, 0, 45, 68}, AttackCase{0, true, 1, 0, 0, 45, 56},     // 67.5 -> 68, 56.25 -> 56
    AttackCase{0, true, 3, 0, 0, 45, 45}, AttackCase{10, true, 2, 0, 0, 45, 45}, AttackCase{11, true, 1, 0, 0, 45, 45},
    AttackCase{0, false, 0, 0x01, 0, 45, 54}, AttackCase{0, false, 0, 0x02, 0, 45, 41},  // 40.5 -> 41
    AttackCase{0, false, 0, 0, 1, 45, 31},   // 45 x 0.7 = 31.4999... in double (single precision would give 32)
    AttackCase{0, false, 0, 0x03, 7, 45, 36}, AttackCase{0, false, 0, 0xFC, 0, 45, 45},
    AttackCase{0, false, 0, 0, 1, 0, 0}));

// {flags, weakening, base, the other record, stat}
struct DefenceCase { uint8_t flags; uint16_t weak, base; bool other; int16_t stat; };
std::ostream& operator<<(std::ostream& os, const DefenceCase& c) {
    return os << "flags " << int{c.flags} << " weak " << c.weak << " base " << c.base;
}
class DefenceStat : public DerivedStats, public testing::WithParamInterface<DefenceCase> {};
TEST_P(DefenceStat, BaseTimesTheFlagSteps) {
    const DefenceCase c = GetParam();
    const uint32_t r = c.other ? record_b : record_a;
    mem.write_u8(gs + 0x1D, 2);
    mem.write_u8(r + 0xA6, c.flags);
    mem.write_u16(r + 0x9E, c.weak);
    mem.write_u16(r + 0x5A, c.base);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(defence_stat, {r}).v0_s32(), c.stat);
    EXPECT_EQ(s16(r + 0x50), c.stat);
    EXPECT_EQ(changes(before, {{r + 0x50, 2}}), "");
}
// Steps: down 0.15 (bit 3), up 0.25 (bit 2), weak 0.35.
INSTANTIATE_TEST_SUITE_P(Cases, DefenceStat, testing::Values(
    DefenceCase{0, 0, 90, false, 90}, DefenceCase{0, 0, 90, true, 90},    // no side factor
    DefenceCase{0x04, 0, 90, false, 113}, DefenceCase{0x08, 0, 90, false, 77},
    DefenceCase{0, 3, 90, false, 59},     // 90 x 0.65 = 58.5 in double (single precision would give 58)
    DefenceCase{0x0C, 3, 90, true, 68}, DefenceCase{0xF3, 0, 90, false, 90}));

// {flags, quickening, base speed, speed}
struct SpeedCase { uint8_t flags; uint16_t quick; float base, speed; };
std::ostream& operator<<(std::ostream& os, const SpeedCase& c) { return os << "flags " << int{c.flags} << " quick " << c.quick; }
class Speed : public DerivedStats, public testing::WithParamInterface<SpeedCase> {};
TEST_P(Speed, BaseSpeedTimesTheSpeedSteps) {
    const SpeedCase c = GetParam();
    mem.write_u8(record_b + 0xA6, c.flags);
    mem.write_u16(record_b + 0xA0, c.quick);
    mem.write_f32(record_b + 0x20, c.base);
    const testbench::MemorySnapshot before(rdram());
    call(speed, {record_b});
    EXPECT_EQ(mem.f32(record_b + 0x10), c.speed);
    EXPECT_EQ(changes(before, {{record_b + 0x10, 4}}), "");
}
// S1 = 0.3 (with bit 5 every term), S2 = 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, Speed, testing::Values(
    SpeedCase{0, 0, 10.0f, 10.0f},
    SpeedCase{0x10, 0, 10.0f, 9.0f},      // (1 - 0.1) x 10 in double is 9 (in single 8.9999998)
    SpeedCase{0x10, 50, 10.0f, 10.0f}, SpeedCase{0x20, 0, 10.0f, 13.0f},
    SpeedCase{0x30, 0, 10.0f, 10.0f},     // up and down cancel
    SpeedCase{0x30, 50, 10.0f, 13.0f}, SpeedCase{0, 1, 10.0f, 11.0f}, SpeedCase{0x20, 1, 10.0f, 16.0f},
    SpeedCase{0x0F, 0, 2.5f, 2.5f}));

// {frame counter, current byte, other byte}: A = 20 (current) and 30 (other).
struct BiasCase { uint16_t frame; int8_t current, other; };
std::ostream& operator<<(std::ostream& os, const BiasCase& c) { return os << "frame " << c.frame; }
class FrameBias : public DerivedStats, public testing::WithParamInterface<BiasCase> {};
TEST_P(FrameBias, TheOtherRecordRunsHalfATurnLater) {
    const BiasCase c = GetParam();
    set_frame(c.frame);
    const testbench::MemorySnapshot before(rdram());
    call(frame_bias, {record_a});
    call(frame_bias, {record_b});
    EXPECT_EQ(static_cast<int8_t>(mem.u8(record_a + 0x2D)), c.current);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(record_b + 0x2D)), c.other);
    EXPECT_EQ(changes(before, {{record_a + 0x2D, 1}, {record_b + 0x2D, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Frames, FrameBias, testing::Values(
    BiasCase{2048, 20, -30}, BiasCase{1024, 14, -21}, BiasCase{0, 0, 0}, BiasCase{0xF800, -20, 30},
    BiasCase{8192 + 2048, 20, -30}));

// {frame counter, current v0, other v0}: B = 40 (current) and 60 (other), angle = frame x 128.
class SetupBias : public DerivedStats, public testing::WithParamInterface<BiasCase> {};
TEST_P(SetupBias, FrameTimes128AndHalfATurnForTheOther) {
    const BiasCase c = GetParam();
    set_frame(c.frame);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(setup_bias, {record_a}).v0_s32(), c.current * 2);
    EXPECT_EQ(call(setup_bias, {record_b}).v0_s32(), c.other * 2);
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Frames, SetupBias, testing::Values(
    BiasCase{16, 20, -30}, BiasCase{8, 14, -21}, BiasCase{0, 0, 0}, BiasCase{80, 20, -30}, BiasCase{48, -20, 30}));

}  // namespace
