// The environment colour fade: bytes and signed directions step toward their
// targets by the byte step without overshooting, the floats by the float
// step (its sign ignored), and the result is 1 only once all have arrived.
#include <array>
#include <bit>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section14.h"

namespace field_test {
namespace {

constexpr uint32_t fade = 0x801C42DC;
constexpr uint32_t gs = 0x801BBBF0;
// The faded bytes in the order of their arguments.
constexpr std::array<uint32_t, 19> byte_fields = {0xF20, 0xF21, 0xF22, 0xF23, 0xF24, 0xF25, 0xF26, 0xF27, 0xF28, 0xF29,
                                                  0xF2A, 0xF2B, 0xF2C, 0xF2D, 0xF2E, 0xF32, 0xF33, 0xF34, 0xF35};

class EnvironmentFade : public testbench::Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        for (uint32_t i = 0; i < 19; ++i) {
            mem.write_u8(gs + byte_fields[i], static_cast<uint8_t>(10 + i));
            targets[i] = 10 + i;
        }
        mem.write_f32(gs + 0x29C, 1.0f);
        mem.write_f32(gs + 0x2A0, 2.0f);
    }
    // One call with the targets, the two float targets and the two steps.
    uint32_t step(uint32_t byte_step, float float_step) {
        std::vector<testbench::GuestArg> args;
        for (uint32_t t : targets) args.emplace_back(t);
        args.emplace_back(std::bit_cast<uint32_t>(float_targets[0]));
        args.emplace_back(std::bit_cast<uint32_t>(float_targets[1]));
        args.emplace_back(byte_step);
        args.emplace_back(std::bit_cast<uint32_t>(float_step));
        return call(fade, args).v0_u32();
    }
    // The test's own outgoing argument words (19 of them from sp + 0x10).
    testbench::GuestRange arguments() const { return {sp() + 0x10, 19 * 4}; }
    std::array<uint32_t, 19> targets{};
    std::array<float, 2> float_targets = {1.0f, 2.0f};
};

TEST_F(EnvironmentFade, AllAtTheirTargetsChangesNothingAndAnswersOne) {
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(step(64, 1.0f), 1u);
    EXPECT_EQ(before.describe_unexpected({arguments()}, sp()), "");
}

TEST_F(EnvironmentFade, AByteStepsByTheStepWithoutOvershootingAndOneComesOnlyOnTheLastCall) {
    targets[0] = 200;  // ambient red from 10
    std::vector<uint8_t> reds;
    std::vector<uint32_t> results;
    for (int i = 0; i < 3; ++i) {
        results.push_back(step(64, 1.0f));
        reds.push_back(mem.u8(gs + 0xF20));
    }
    EXPECT_EQ(reds, (std::vector<uint8_t>{74, 138, 200}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1}));
}

TEST_F(EnvironmentFade, ASignedDirectionPassesThroughZero) {
    mem.write_u8(gs + 0xF26, 100);
    targets[6] = static_cast<uint32_t>(-100);  // light 1 direction x, a word of the s8 target
    std::vector<int8_t> xs;
    for (int i = 0; i < 4; ++i) {
        step(60, 1.0f);
        xs.push_back(static_cast<int8_t>(mem.u8(gs + 0xF26)));
    }
    EXPECT_EQ(xs, (std::vector<int8_t>{40, -20, -80, -100}));
}

TEST_F(EnvironmentFade, OnlyTheLowByteOfATargetWordCountsReadAsTheChannelIs) {
    targets[0] = 0x1FF;   // u8: 255
    targets[12] = 0x1FF;  // s8 (light 2 direction x): -1
    mem.write_u8(gs + 0xF2C, 0);
    EXPECT_EQ(step(255, 1.0f), 1u);
    EXPECT_EQ(mem.u8(gs + 0xF20), 255u);
    EXPECT_EQ(mem.u8(gs + 0xF2C), 0xFFu);
}

TEST_F(EnvironmentFade, TheFloatsStepByTheFloatStepWhateverItsSign) {
    float_targets = {5.0f, -1.0f};
    std::vector<std::pair<float, float>> values;
    std::vector<uint32_t> results;
    for (int i = 0; i < 3; ++i) {
        results.push_back(step(1, -2.0f));
        values.emplace_back(mem.f32(gs + 0x29C), mem.f32(gs + 0x2A0));
    }
    EXPECT_EQ(values, (std::vector<std::pair<float, float>>{{3.0f, 0.0f}, {5.0f, -1.0f}, {5.0f, -1.0f}}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 1, 1}));
}

TEST_F(EnvironmentFade, OnlyTheFadedFieldsAreWrittenAndTheThreeBytesBetweenKeepTheirValues) {
    for (uint32_t i = 0; i < 19; ++i) targets[i] = 200;
    float_targets = {7.0f, 8.0f};
    mem.write_bytes(gs + 0xF2F, {0xAB, 0xCD, 0xEF});
    testbench::MemorySnapshot before(rdram());
    step(5, 0.5f);
    EXPECT_EQ(before.describe_unexpected({{gs + 0xF20, 15}, {gs + 0xF32, 4}, {gs + 0x29C, 8}, arguments()}, sp()), "");
    EXPECT_EQ(mem.bytes(gs + 0xF2F, 3), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(mem.u8(gs + 0xF35), 28u + 5u);
    EXPECT_EQ(mem.u8(gs + 0xF26), 16u - 5u) << "a signed channel: the target word 200 is -56";
}

}  // namespace
}  // namespace field_test
