// Ramp rates and ramp positions, and the two floating-point helpers they use.
// The fixture's rate table holds -0.25 k at entry k with a log scale of 2^28,
// so a ratio whose mantissa picks entry k and whose exponent is e gives a
// per-step factor a = 1 + (e - 0.25 k) / 4, which the cases below choose to be
// exact: the expected rates are powers of a.
#include "voice_fixture.h"

namespace voice_test {
namespace {

constexpr uint32_t ratel_address = 0x80160010;

struct RateCase {
    const char* name;
    double vol, tgt;
    int32_t count;
    int16_t rate;
    uint16_t fraction;
};

class GetRate : public VoiceTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(GetRate, GivesThePerEightSampleFactorIn16Dot16) {
    const RateCase& c = GetParam();
    mem.write_u16(ratel_address, 0xAAAA);
    const auto r = testbench::call_guest(rdram(), &ctx, s6::_getRate_address,
                                         {testbench::F64{c.vol}, testbench::F64{c.tgt}, c.count, ratel_address});
    EXPECT_EQ(r.v0, static_cast<uint64_t>(static_cast<int64_t>(c.rate)));
    EXPECT_EQ(mem.u16(ratel_address), c.fraction);
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
}

INSTANTIATE_TEST_SUITE_P(
    Ramp, GetRate,
    ::testing::Values(
        RateCase{"NoRampUpJumpsAtFullRate", 1000.0, 1000.0, 0, 0x7FFF, 0xFFFF},
        RateCase{"NoRampDownJumpsToZero", 1000.0, 999.0, 0, 0, 0},
        // 300/100 = 0.75 x 2^2: entry 4, a = 1.25; one step (count 2^30), 1.25^8.
        RateCase{"OneStep", 100.0, 300.0, 1 << 30, 5, 62945},
        // 200/100 = 0.5 x 2^2: entry 0, a = 1.5; 2^30 / 357913941 = 3 steps, 1.5^24.
        RateCase{"StepsBySquaring", 100.0, 200.0, 357913941, 16834, 7352},
        // 5 steps (bits 0 and 2), 1.25^40.
        RateCase{"StepsSkippingABit", 100.0, 300.0, 214748364, 7523, 10737},
        // 100/300 = 0.667 x 2^-1: entry 2, a = 0.625; 0.625^8.
        RateCase{"RampingDown", 300.0, 100.0, 1 << 30, 0, 1525},
        // The target is raised to 1 and the volume, not positive, becomes 1.
        RateCase{"TargetAndVolumeClampedToOne", -3.0, 0.5, 1 << 30, 5, 62945},
        // 1.25^(8 x 2^30) overflows: both parts truncate to the indefinite integer.
        RateCase{"OverflowTruncatesToTheIndefiniteValue", 100.0, 300.0, 1, 0, 0}),
    CaseName());

struct VolCase {
    const char* name;
    float ivol;
    int32_t samples, ratem;
    uint32_t ratel;
    float result;
};

class GetVol : public VoiceTest, public ::testing::WithParamInterface<VolCase> {};

TEST_P(GetVol, AppliesTheRateOncePerEightSamples) {
    const VolCase& c = GetParam();
    const auto r = testbench::call_guest(rdram(), &ctx, s6::_getVol_address,
                                         {testbench::F32{c.ivol}, c.samples, c.ratem, c.ratel});
    EXPECT_EQ(r.f0, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Ramp, GetVol,
    ::testing::Values(VolCase{"FewerThanEightSamples", 1000.0f, 7, 1, 0x8000, 1000.0f},
                      VolCase{"TwoStepsUp", 1000.0f, 16, 1, 0x8000, 2250.0f},
                      VolCase{"ThreeStepsDown", 100.0f, 24, 0, 0x8000, 12.5f},
                      VolCase{"IntegerPartIsSigned", 100.0f, 8, -1, 0x8000, -50.0f},
                      // (65537/65536)^3 in single precision: 30001.3733 in double.
                      VolCase{"SinglePrecision", 30000.0f, 24, 1, 1, 0x1.d4c57ep+14f},
                      VolCase{"NegativeCountStopsAfter32Rounds", 100.0f, -8, 1, 0, 100.0f}),
    CaseName());

struct FrexpCase {
    const char* name;
    double value, mantissa;
    int32_t exponent;
};

class Frexp : public VoiceTest, public ::testing::WithParamInterface<FrexpCase> {};

TEST_P(Frexp, SplitsIntoAMantissaInHalfToOne) {
    const FrexpCase& c = GetParam();
    constexpr uint32_t exponent_address = 0x80160020;
    mem.write_u32(exponent_address, 99);
    const auto r = testbench::call_guest(rdram(), &ctx, s6::_frexpf_address, {testbench::F64{c.value}, exponent_address});
    EXPECT_EQ(r.f0_double, c.mantissa);
    EXPECT_EQ(mem.s32(exponent_address), c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Ramp, Frexp,
                         ::testing::Values(FrexpCase{"Three", 3.0, 0.75, 2}, FrexpCase{"MinusThree", -3.0, -0.75, 2},
                                           FrexpCase{"Tenth", 0.1, 0.1 * 8.0, -3}, FrexpCase{"Half", 0.5, 0.5, 0},
                                           FrexpCase{"One", 1.0, 0.5, 1}, FrexpCase{"Zero", 0.0, 0.0, 0}),
                         CaseName());

struct LdexpCase {
    const char* name;
    double value;
    int32_t n;
    double result;
};

class Ldexp : public VoiceTest, public ::testing::WithParamInterface<LdexpCase> {};

TEST_P(Ldexp, ScalesByAPowerOfTwoFormedOn32Bits) {
    const LdexpCase& c = GetParam();
    const auto r = testbench::call_guest(rdram(), &ctx, s6::_ldexpf_address, {testbench::F64{c.value}, c.n});
    EXPECT_EQ(r.f0_double, c.result);
}

INSTANTIATE_TEST_SUITE_P(Ramp, Ldexp,
                         ::testing::Values(LdexpCase{"Sixteen", 1.5, 4, 24.0}, LdexpCase{"ZeroLeavesTheValue", 1.5, 0, 1.5},
                                           LdexpCase{"Thirty", 1.0, 30, 1073741824.0},
                                           LdexpCase{"ThirtyOneIsTheSignBit", 1.0, 31, -2147483648.0},
                                           LdexpCase{"ShiftTakesTheLowFiveBits", 0.75, 33, 1.5}),
                         CaseName());

}  // namespace
}  // namespace voice_test
