/*
 * Tests how environment switches are parsed, defaulted and cached. The tests share the variable
 * VQ_TEST_SWITCH, so the fixture clears the cache on both sides of a test and removes the variable
 * afterwards. Because the first read of a switch is remembered, a test sets the variable before
 * that read or resets the cache before reading again.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "zephr/env_switch.h"

namespace {

class EnvSwitches : public ::testing::Test {
protected:
    void SetUp() override { zephr::reset_env_switches_for_tests(); }
    void TearDown() override {
        unsetenv("VQ_TEST_SWITCH");
        zephr::reset_env_switches_for_tests();
    }
};

TEST_F(EnvSwitches, PresenceTurnsAFlagOnWhateverItsValue) {
    EXPECT_FALSE(zephr::env_flag("VQ_TEST_SWITCH"));
    // Without this reset the absent result of the first read would still be returned after setenv.
    zephr::reset_env_switches_for_tests();
    setenv("VQ_TEST_SWITCH", "0", 1);
    EXPECT_TRUE(zephr::env_flag("VQ_TEST_SWITCH"));
}

TEST_F(EnvSwitches, EachSwitchIsReadOnce) {
    setenv("VQ_TEST_SWITCH", "5", 1);
    EXPECT_EQ(zephr::env_number("VQ_TEST_SWITCH", 1), 5);
    setenv("VQ_TEST_SWITCH", "9", 1);
    EXPECT_EQ(zephr::env_number("VQ_TEST_SWITCH", 1), 5);
}

TEST_F(EnvSwitches, AFlagReadNowSeesEveryChange) {
    EXPECT_FALSE(zephr::env_flag("VQ_TEST_SWITCH"));  // cached as absent
    setenv("VQ_TEST_SWITCH", "", 1);
    EXPECT_TRUE(zephr::env_flag_now("VQ_TEST_SWITCH"));
    // The cached read still says absent, so env_flag_now neither used the cache nor refreshed it.
    EXPECT_FALSE(zephr::env_flag("VQ_TEST_SWITCH"));
    unsetenv("VQ_TEST_SWITCH");
    EXPECT_FALSE(zephr::env_flag_now("VQ_TEST_SWITCH"));
}

struct NumberCase {
    const char* text;
    int64_t expected;
};
class EnvNumbers : public EnvSwitches, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(EnvNumbers, MissingZeroOrUnparsableKeepsTheDefault) {
    // A null text leaves the variable unset, so the missing case can share this table.
    if (GetParam().text) setenv("VQ_TEST_SWITCH", GetParam().text, 1);
    EXPECT_EQ(zephr::env_number("VQ_TEST_SWITCH", 42), GetParam().expected);
}

// Trailing characters void the whole number: "12x" gives 42, not 12. A negative number is a real
// value here and comes back as -3.
INSTANTIATE_TEST_SUITE_P(Cases, EnvNumbers,
                         ::testing::Values(NumberCase{nullptr, 42}, NumberCase{"", 42}, NumberCase{"0", 42},
                                           NumberCase{"12x", 42}, NumberCase{"abc", 42}, NumberCase{"-3", -3},
                                           NumberCase{"1000", 1000}));

TEST_F(EnvSwitches, DoublesAndText) {
    setenv("VQ_TEST_SWITCH", "2.5", 1);
    EXPECT_EQ(zephr::env_double("VQ_TEST_SWITCH", 1.0), 2.5);
    EXPECT_EQ(zephr::env_text("VQ_TEST_SWITCH").value(), "2.5");
    EXPECT_FALSE(zephr::env_text("VQ_TEST_OTHER").has_value());
}

}  // namespace

struct UnsignedCase {
    const char* text;
    uint64_t expected;
};

class UnsignedSwitch : public EnvSwitches, public ::testing::WithParamInterface<UnsignedCase> {};

TEST_P(UnsignedSwitch, DetectsTheBaseAndKeepsTheDefaultForZeroOrJunk) {
    setenv("VQ_TEST_SWITCH", GetParam().text, 1);
    EXPECT_EQ(zephr::env_unsigned("VQ_TEST_SWITCH", 0x10000), GetParam().expected);
}

// The prefix picks the base: 0x4000 is hexadecimal and 010 is octal, giving 8. "-5" gives the
// default 0x10000 and does not wrap to a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(Texts, UnsignedSwitch,
                         ::testing::Values(UnsignedCase{"0x4000", 0x4000}, UnsignedCase{"100", 100},
                                           UnsignedCase{"010", 8}, UnsignedCase{"0", 0x10000},
                                           UnsignedCase{"12ab", 0x10000}, UnsignedCase{"-5", 0x10000},
                                           UnsignedCase{"", 0x10000}));
