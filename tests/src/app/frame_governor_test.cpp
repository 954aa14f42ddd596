// The frame-governor switches on a guest-memory fixture.
#include <cstdlib>
#include <tuple>

#include <gtest/gtest.h>

#include "frame_governor.h"
#include "platform/memory.h"
#include "testbench/guest_memory.h"
#include "zephr/env_switch.h"
#include "zephr/guest_base.h"

namespace host_test {
namespace {

using velquora::host::frame_interval_address;
using velquora::host::frame_pacing_double_address;

class FrameGovernor : public testbench::GuestTest {
protected:
    void SetUp() override {
        // Run before the test as well as after it, so a switch set in the surrounding shell cannot
        // take part.
        clear_switches();
        // The governor takes no memory argument and reaches guest memory through this shared base.
        zephr::exchange_host_rdram_base(rdram());
        mem.write_u32(frame_interval_address, 2);
        // Differs from the 16666.7 that the tests ask for, so an unwanted write would show.
        mem.write_f64(frame_pacing_double_address, 16666.0);
    }
    void TearDown() override {
        // Withdrawn here because the fixture's memory goes away after the test and the base would
        // otherwise still point to it.
        zephr::exchange_host_rdram_base(nullptr);
        clear_switches();
    }
    static void clear_switches() {
        unsetenv("VQ_FRAME_GOVERNOR_OFF");
        unsetenv("VQ_FRAME_GOVERNOR_US");
        // Follows a change of the environment here and in set_switch, so that the next call sees
        // the new value and not one read earlier.
        zephr::reset_env_switches_for_tests();
    }
    static void set_switch(const char* name, const char* value) {
        setenv(name, value, 1);
        zephr::reset_env_switches_for_tests();
    }
};

TEST_F(FrameGovernor, WithoutSwitchesNothingChanges) {
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.u32(frame_interval_address), 2u);
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.0);
}

// The pair holds the interval before the call and the one expected after it.
class FrameGovernorOff : public FrameGovernor, public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>> {};

TEST_P(FrameGovernorOff, TurnsAnIntervalOfTwoIntoZeroAndLeavesOthers) {
    set_switch("VQ_FRAME_GOVERNOR_OFF", "1");
    set_switch("VQ_FRAME_GOVERNOR_US", "20000");  // the off switch wins
    mem.write_u32(frame_interval_address, GetParam().first);
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.u32(frame_interval_address), GetParam().second);
    // The governor runs once per frame, so a second call must keep the result: 2 becomes 0 and
    // then stays 0.
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.u32(frame_interval_address), GetParam().second);
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, FrameGovernorOff,
                         ::testing::Values(std::make_pair(2u, 0u), std::make_pair(1u, 1u), std::make_pair(3u, 3u),
                                           std::make_pair(0u, 0u)));

TEST_F(FrameGovernor, APositiveMicrosecondValueIsWrittenAsTheGamesDoubleHighWordFirst) {
    set_switch("VQ_FRAME_GOVERNOR_US", "16666.7");
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.7);
    EXPECT_EQ(mem.u32(frame_pacing_double_address), 0x40D046ACu);  // 16666.7 = 0x40D046ACCCCCCCCD
    // Checking the two words separately pins their order in guest memory, with the high word at
    // the lower address.
    EXPECT_EQ(mem.u32(frame_pacing_double_address + 4), 0xCCCCCCCDu);
    EXPECT_EQ(mem.u32(frame_interval_address), 2u);
}

// Guest memory that cannot be written faults, so a frame that wrote the
// unchanged double again would end the test.
TEST_F(FrameGovernor, WritesTheDoubleOnceAndAgainOnlyAfterTheGameChangedIt) {
    set_switch("VQ_FRAME_GOVERNOR_US", "16666.7");
    // This first call has to come before the page is protected, as it does the one write that is
    // allowed.
    velquora::host::apply_frame_governor();
    const std::size_t page_size = platform::page_size();
    const auto host = reinterpret_cast<uintptr_t>(zephr::guest_ptr(rdram(), zephr::guest_address(frame_pacing_double_address)));
    // Protection works on whole pages, so the address is rounded down; with pages of 0x1000 bytes,
    // an address ending in 0x5678 becomes one ending in 0x5000.
    void* page = reinterpret_cast<void*>(host & ~(page_size - 1));
    ASSERT_TRUE(platform::protect_pages(page, page_size, platform::PageAccess::read));
    for (int frame = 0; frame < 3; ++frame) velquora::host::apply_frame_governor();
    // Lifted before the test's own write below, which would fault as well.
    ASSERT_TRUE(platform::protect_pages(page, page_size, platform::PageAccess::read_write));
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.7);

    // Shows that the comparison covers all 64 bits and not just the high word.
    mem.write_u32(frame_pacing_double_address + 4, 0);  // the low word alone differs
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.7);
}

class FrameGovernorIgnored : public FrameGovernor, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameGovernorIgnored, ValuesThatAreNotPositiveNumbersWriteNothing) {
    set_switch("VQ_FRAME_GOVERNOR_US", GetParam());
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.f64(frame_pacing_double_address), 16666.0);
}

// "abc" and the empty text are not numbers, 0 and -5 are not positive, and "inf" and "nan" parse
// as floating point but are not finite.
INSTANTIATE_TEST_SUITE_P(Values, FrameGovernorIgnored, ::testing::Values("0", "-5", "abc", "", "inf", "nan"));

TEST_F(FrameGovernor, WithoutTheGuestMemoryBaseNothingIsTouchedAndReadsGiveZero) {
    set_switch("VQ_FRAME_GOVERNOR_OFF", "1");
    // The fixture's mem can still read the memory; only the host's way to it is gone. With the
    // switch on, an interval still at 2 proves that nothing was written.
    zephr::exchange_host_rdram_base(nullptr);
    velquora::host::apply_frame_governor();
    EXPECT_EQ(mem.u32(frame_interval_address), 2u);
    EXPECT_EQ(velquora::host::read_guest_u32(frame_interval_address), 0u);
}

TEST_F(FrameGovernor, GuestWordsAreReadOnlyAtAddressesWithBitThirtyOneSet) {
    EXPECT_EQ(velquora::host::read_guest_u32(frame_interval_address), 2u);
    // The same address with bit 31 cleared gives 0 and not the 2 stored there, so the address is
    // refused rather than mapped.
    EXPECT_EQ(velquora::host::read_guest_u32(frame_interval_address & 0x7FFFFFFFu), 0u);
}

}  // namespace
}  // namespace host_test
