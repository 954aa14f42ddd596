// Rumble motors: initialisation results, the deferred stop over retraces,
// failures on the way and a start in the middle of a stop.
#include "controller_pak_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"

namespace kernel_input_test {
namespace {

using velquora::section_6::rumble_pak_init_address;
using velquora::section_6::rumble_pak_init_all_address;
using velquora::section_6::rumble_start_address;
using velquora::section_6::rumble_stop_address;
using velquora::section_6::rumble_update_address;

// Replaces the pak initialisation and the motor command with fakes that write one shared log, so
// their order across channels can be checked. The code under test keeps a present word and a stop
// count per channel: init sets the first, stop sets the second to 3, and the retrace update works
// the count down.
class RumbleTest : public KernelInputTest {
protected:
    void SetUp() override {
        KernelInputTest::SetUp();
        pfs_init.on_call([this](uint8_t*, zephr_context* c) {
            log.push_back("init " + std::to_string(c->r6));
        });
        // One function serves both directions: its second argument is nonzero for on. The channel
        // is found again from the pak record address in the first.
        motor.on_call([this](uint8_t*, zephr_context* c) {
            log.push_back(std::string(c->r5 ? "on " : "off ") + std::to_string(channel_of_pfs(uint32_t(c->r4))));
        });
    }

    static int channel_of_pfs(uint32_t pfs) {
        for (uint32_t channel = 0; channel < 4; ++channel)
            if (pfs == vk::pfs_record(channel)) return static_cast<int>(channel);
        return -1;
    }

    uint32_t present(uint32_t channel) const { return mem.u32(vk::rumble_present + 4 * channel); }
    int32_t stop_count(uint32_t channel) const { return mem.s32(vk::rumble_stop_counts + 4 * channel); }
    void set_present(uint32_t channel, uint32_t value) { mem.write_u32(vk::rumble_present + 4 * channel, value); }
    void set_stop_count(uint32_t channel, int32_t value) {
        mem.write_u32(vk::rumble_stop_counts + 4 * channel, static_cast<uint32_t>(value));
    }

    int32_t call(uint32_t address, std::vector<testbench::GuestArg> args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args).v0_s32();
    }
    void retrace() { call(rumble_update_address); }

    testbench::RecordingFake pfs_init{"osPfsInit_zephr"};
    testbench::RecordingFake motor{0x80027A90};
};

// Ties a library result to the returned code and to the present word. The two are separate, since
// results such as 2 return 0 yet leave the pak unmarked.
struct InitCase {
    int32_t library_result;
    int32_t code;
    bool marks_present;
};

class RumbleInit : public RumbleTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(RumbleInit, MapsThePakResultAndMarksOnlyAReadyPakPresent) {
    const InitCase c = GetParam();
    set_present(2, 0);
    set_stop_count(2, 2);
    pfs_init.script_returns({c.library_result});
    mark_callee_saved();
    const auto result = testbench::call_guest(rdram(), &ctx, rumble_pak_init_address, {0x302u});  // a byte: 2
    expect_callee_saved_kept();
    EXPECT_EQ(result.v0, static_cast<uint64_t>(c.code));
    ASSERT_EQ(pfs_init.calls().size(), 1u);
    EXPECT_EQ(pfs_init.calls()[0].a0, vk::si_message_queue);
    EXPECT_EQ(pfs_init.calls()[0].a1, vk::pfs_record(2));
    EXPECT_EQ(pfs_init.calls()[0].a2, 2u);
    EXPECT_EQ(present(2), c.marks_present ? 1u : 0u);
    EXPECT_EQ(stop_count(2), 2);
    EXPECT_TRUE(motor.calls().empty());
}

// Results 1, 4 and 11 become codes 1, 3 and 4. The other values tried become 0, the same code as a
// ready pak, so a caller cannot tell them apart by the code.
INSTANTIATE_TEST_SUITE_P(
    LibraryResults, RumbleInit,
    ::testing::Values(InitCase{0, 0, true}, InitCase{1, 1, false}, InitCase{4, 3, false}, InitCase{11, 4, false},
                      InitCase{2, 0, false}, InitCase{3, 0, false}, InitCase{10, 0, false}, InitCase{12, 0, false},
                      InitCase{-1, 0, false}),
    [](const ::testing::TestParamInfo<InitCase>& param_info) {
        // Test names take no minus sign, so -1 is spelled result_minus1.
        const int32_t r = param_info.param.library_result;
        return "result_" + (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
    });

// A failed init does not clear what an earlier one set: with result 1 the present word stays 1 and
// the stop still has 2 commands to send.
TEST_F(RumbleTest, AFailedInitLeavesAPresentPakAndItsCountAsTheyWere) {
    set_present(1, 1);
    set_stop_count(1, 2);
    pfs_init.script_returns({1});
    EXPECT_EQ(call(rumble_pak_init_address, {1u}), 1);
    EXPECT_EQ(present(1), 1u);
    EXPECT_EQ(stop_count(1), 2);
}

TEST_F(RumbleTest, AStopSendsThreeMotorOffCommandsOnePerRetrace) {
    set_present(0, 1);
    // The stop itself sends nothing and sets the count to 3. The next three retraces each
    // initialise the pak, send one motor-off and count down; a fourth finds 0 and stays silent.
    EXPECT_EQ(call(rumble_stop_address, {0u}), 0);
    EXPECT_EQ(stop_count(0), 3);
    EXPECT_TRUE(log.empty());
    for (int32_t expected_count : {2, 1, 0}) {
        log.clear();
        retrace();
        EXPECT_EQ(log, (std::vector<std::string>{"init 0", "off 0"}));
        EXPECT_EQ(stop_count(0), expected_count);
        EXPECT_EQ(present(0), 1u);
    }
    log.clear();
    retrace();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(motor.calls().size(), 3u);
}

TEST_F(RumbleTest, AStartDuringTheStopTurnsTheMotorOnUntilTheNextRetrace) {
    set_present(3, 1);
    call(rumble_stop_address, {3u});
    retrace();
    // Scripted after the first retrace so that the start gets this answer and not a motor-off.
    motor.script_returns({0x102});  // only the low byte is the result
    EXPECT_EQ(call(rumble_start_address, {3u}), 2);
    // A start leaves the count at 2, so the stop resumes on the next retrace. Of the three
    // retraces below, two send a motor-off and the last finds the count at 0.
    EXPECT_EQ(stop_count(3), 2);
    retrace();
    retrace();
    retrace();
    EXPECT_EQ(log, (std::vector<std::string>{"init 3", "off 3", "on 3", "init 3", "off 3", "init 3", "off 3"}));
    EXPECT_EQ(stop_count(3), 0);
}

TEST_F(RumbleTest, StartAndStopOfAnAbsentPakDoNothing) {
    set_stop_count(1, 0);
    // The start answers 255 for an absent pak without asking the motor; the stop answers 0, as it
    // does for a present one.
    EXPECT_EQ(call(rumble_start_address, {1u}), 255);
    EXPECT_EQ(call(rumble_stop_address, {1u}), 0);
    EXPECT_EQ(stop_count(1), 0);
    retrace();
    EXPECT_TRUE(log.empty());
}

struct StopFailure {
    const char* name;
    int32_t init_result;  // on the second retrace
    int32_t motor_result;
    bool forgets_the_pak;
};

class RumbleStopFailure : public RumbleTest, public ::testing::WithParamInterface<StopFailure> {};

// The first retrace succeeds and takes the count from 3 to 2; the failure is scripted for the
// second. A forgotten pak loses its present word and the remaining count at once, while an ignored
// error takes the count on to 1.
TEST_P(RumbleStopFailure, AFailureOnTheSecondMotorOffForgetsThePak) {
    const StopFailure f = GetParam();
    set_present(2, 1);
    call(rumble_stop_address, {2u});
    retrace();
    pfs_init.script_returns({f.init_result});
    motor.script_returns({f.motor_result});
    log.clear();
    retrace();
    if (!f.forgets_the_pak) {
        EXPECT_EQ(present(2), 1u);
        EXPECT_EQ(stop_count(2), 1);
        return;
    }
    EXPECT_EQ(present(2), 0u);
    EXPECT_EQ(stop_count(2), 0);
    // The motor is not asked when the pak did not initialise.
    EXPECT_EQ(motor.calls().size(), f.init_result == 0 ? 2u : 1u);

    // With the pak forgotten, a retrace, a start and a stop must leave the log empty, and the stop
    // must not raise the count.
    log.clear();
    retrace();
    EXPECT_EQ(call(rumble_start_address, {2u}), 255);
    call(rumble_stop_address, {2u});
    EXPECT_EQ(stop_count(2), 0);
    EXPECT_TRUE(log.empty());

    // Initialising again brings the pak back, but no motor-off until the next stop.
    EXPECT_EQ(call(rumble_pak_init_address, {2u}), 0);
    EXPECT_EQ(present(2), 1u);
    log.clear();
    retrace();
    EXPECT_TRUE(log.empty());
    call(rumble_stop_address, {2u});
    retrace();
    EXPECT_EQ(log, (std::vector<std::string>{"init 2", "off 2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RumbleStopFailure,
    ::testing::Values(StopFailure{"no_pak", 1, 0, true}, StopFailure{"comms", 4, 0, true},
                      StopFailure{"wrong_device", 11, 0, true}, StopFailure{"motor", 0, 5, true},
                      // Other pak errors initialise as 0, so the stop goes on.
                      StopFailure{"other_pak_error", 2, 0, false}),
    [](const ::testing::TestParamInfo<StopFailure>& param_info) { return std::string(param_info.param.name); });

// The scripted results go to channels 0 to 3 in order. Channel 3 gets 2, which init maps to code
// 0, so it ends up present and stopping even though a single init with that result does not mark
// it. The motor-offs wait for later retraces.
TEST_F(RumbleTest, InitAllPutsEveryPakThatInitialisesIntoItsStop) {
    // Channel 0 has no pak, 1 a rumble pak, 2 a failing controller, 3 another pak error.
    pfs_init.script_returns({1, 0, 4, 2});
    set_stop_count(0, 0);
    set_stop_count(2, 0);
    call(rumble_pak_init_all_address);
    EXPECT_EQ(log, (std::vector<std::string>{"init 0", "init 1", "init 2", "init 3"}));
    EXPECT_EQ(present(0), 0u);
    EXPECT_EQ(stop_count(0), 0);
    EXPECT_EQ(present(1), 1u);
    EXPECT_EQ(stop_count(1), 3);
    EXPECT_EQ(present(2), 0u);
    EXPECT_EQ(stop_count(2), 0);
    EXPECT_EQ(present(3), 1u);
    EXPECT_EQ(stop_count(3), 3);
}

TEST_F(RumbleTest, TheRetraceServiceWorksOnEveryStoppingChannel) {
    for (uint32_t channel : {0u, 2u}) {
        set_present(channel, 1);
        call(rumble_stop_address, {channel});
    }
    set_present(1, 1);  // present but idle
    set_stop_count(3, 3);  // counting but absent
    mark_callee_saved();
    retrace();
    expect_callee_saved_kept();
    // Channels are served in rising order, each with its init right before its motor-off. A
    // channel needs both a present word and a running count, so the count of absent channel 3
    // stays at 3.
    EXPECT_EQ(log, (std::vector<std::string>{"init 0", "off 0", "init 2", "off 2"}));
    EXPECT_EQ(stop_count(3), 3);
}

}  // namespace
}  // namespace kernel_input_test
