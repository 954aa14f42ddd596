// The controller and motor natives, called as translated code calls them,
// over a scripted host input layer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testbench/booted_game.h"
#include "testbench/guest_call.h"
#include "vantrel/controllers.h"
#include "velquora/unlisted_natives.h"

namespace {

using testbench::call_guest;

// These natives are reached through the guest table; others, such as osContSetCh_zephr, are called
// directly, and their tests load r4 themselves.
constexpr uint32_t osMotorAccess_address = 0x80027A90;
constexpr uint32_t osContInit_address = 0x80027F20;
constexpr uint32_t osContStartReadData_address = 0x800283B0;
constexpr uint32_t osContGetReadData_address = 0x80028434;
constexpr uint32_t osMotorInit_address = 0x80031FF0;

constexpr uint32_t queue = 0x80310000;
constexpr uint32_t pattern = 0x80310100;
constexpr uint32_t statuses = 0x80310200;
constexpr uint32_t pads = 0x80310300;
constexpr uint32_t pfs = 0x80310400;

struct Pad {
    uint16_t buttons;
    float x;
    float y;
};

// What the scripted host answers, per controller.
std::vector<uint64_t> device_info;
// An empty entry makes the host answer false for that controller, as if it had no input to give.
std::vector<std::optional<Pad>> inputs;
// One log shared by the host callbacks and the SI event sender, so comparing it checks both which
// calls were made and in what order.
std::vector<std::string> host_calls;

// Installs the scripted host and fills the guest records with known junk, so that a test can tell
// a field the native wrote from one it left alone.
class Controllers : public testbench::BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        vantrel::reset_controllers_for_tests();
        // Only controller 0 is connected by default. The low word gives the kind of device, and a
        // nonzero high word makes the status byte 1.
        device_info = {0x0000000100000001ull, 0, 0, 0};
        inputs = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        host_calls.clear();
        vantrel::set_controller_host(scripted_host());
        // Replaces the real sender, so that a finished transfer shows up in the log.
        vantrel::set_si_event_sender([] { host_calls.push_back("si event"); });
        // A status record takes 4 bytes and a pad record 6, hence the two strides.
        for (uint32_t i = 0; i < 4; ++i) {
            mem.write_u32(statuses + i * 4, 0xABCDEF77);
            mem.write_u16(pads + i * 6, 0x5A5A);
            mem.write_u16(pads + i * 6 + 2, 0x5A5A);
            mem.write_u16(pads + i * 6 + 4, 0x5A5A);
        }
    }
    void TearDown() override {
        vantrel::reset_controllers_for_tests();
        BootedGameTest::TearDown();
    }

    // Returns a fresh host each time, so a test can clear one callback in its own copy and install
    // that.
    static vantrel::ControllerHost scripted_host() {
        return vantrel::ControllerHost{
            [] { host_calls.push_back("poll"); },
            [](int i, uint16_t* buttons, float* x, float* y) {
                // Logged before the answer is decided, so a controller that gives no input still
                // shows that it was asked.
                host_calls.push_back("get " + std::to_string(i));
                const auto& pad = inputs[static_cast<size_t>(i)];
                // Returning here leaves the output values unwritten, so the native must check the
                // result before using them.
                if (!pad) return false;
                *buttons = pad->buttons;
                *x = pad->x;
                *y = pad->y;
                return true;
            },
            [](int channel, bool on) { host_calls.push_back("rumble " + std::to_string(channel) + (on ? " on" : " off")); },
            [](int i) { return device_info[static_cast<size_t>(i)]; }};
    }

    // Runs osContInit and returns the byte in which bit i is set when controller i is present. The
    // 0xEE written first makes sure the byte comes from the native.
    uint8_t init_controllers() {
        mem.write_u8(pattern, 0xEE);
        EXPECT_EQ(call_guest(rdram(), &ctx, osContInit_address, {queue, pattern, statuses}).v0, 0u);
        return mem.u8(pattern);
    }
};

TEST_F(Controllers, InitWithOnlyControllerZeroReportsItAndLeavesTheOthersFields) {
    EXPECT_EQ(init_controllers(), 0x01);
    EXPECT_EQ(mem.u16(statuses), 0x0005);
    EXPECT_EQ(mem.u8(statuses + 2), 1);
    EXPECT_EQ(mem.u8(statuses + 3), 0);
    for (uint32_t i = 1; i < 4; ++i) {
        // For an absent controller only the last byte of the record changes, from 0x77 to the
        // error 0x08; the type and status keep their old contents.
        EXPECT_EQ(mem.u32(statuses + i * 4), 0xABCDEF08u) << i;
    }
    EXPECT_EQ(vantrel::controller_count(), 4);
}

struct StatusCase {
    const char* name;
    std::vector<uint64_t> info;
    uint8_t pattern;
    uint32_t status2;  // the whole record of controller 2
};

class ControllerStatus : public Controllers, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ControllerStatus, FillsTheRecordsAndThePattern) {
    // The host reads this vector when it is called, so changing it after SetUp still works as long
    // as it happens before the init.
    device_info = GetParam().info;
    EXPECT_EQ(init_controllers(), GetParam().pattern);
    EXPECT_EQ(mem.u32(statuses + 8), GetParam().status2);
}

// Controllers 0 and 2 give bits 1 + 4 = 0x05. Kind 2 counts as present but has type 0, so its
// record is all zero. The high word 5 sets the status byte to 1, giving 0x00050100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerStatus,
    ::testing::Values(StatusCase{"ZeroAndTwo", {0x0000000100000001ull, 0, 1, 0}, 0x05, 0x00050000},
                      StatusCase{"AnotherKindHasTypeZero", {0, 0, 2, 0}, 0x04, 0x00000000},
                      StatusCase{"PakOnControllerTwo", {0, 0, 0x0000000500000001ull, 0}, 0x04, 0x00050100}),
    [](const ::testing::TestParamInfo<StatusCase>& p) { return std::string(p.param.name); });

// Without the device callback the init still succeeds and reports nobody, marking each of the four
// records with the error byte.
TEST_F(Controllers, WithoutDeviceInfoEveryControllerIsAbsent) {
    vantrel::ControllerHost host = scripted_host();
    host.get_connected_device_info = nullptr;
    vantrel::set_controller_host(host);
    EXPECT_EQ(init_controllers(), 0x00);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u32(statuses + i * 4), 0xABCDEF08u) << i;
}

// Stick values are scaled by 127 and cut toward zero: 0.5 gives 63.5 and so 63, -0.5 gives -63,
// and 0.25 gives 31.75 and so 31.
struct StickCase {
    float x;
    float y;
    int8_t stick_x;
    int8_t stick_y;
};

class StickRead : public Controllers, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickRead, ReachesTheGuestPadRecord) {
    // Needed first, because a read before the init writes no pad record.
    init_controllers();
    inputs[0] = Pad{0x9003, GetParam().x, GetParam().y};
    // This native returns nothing, so the value must come back unchanged in v0.
    ctx.r2 = 0x1234;
    const auto result = call_guest(rdram(), &ctx, osContGetReadData_address, {pads});
    EXPECT_EQ(result.v0, 0x1234u);
    EXPECT_EQ(mem.u16(pads), 0x9003);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(pads + 2)), GetParam().stick_x);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(pads + 3)), GetParam().stick_y);
    // A successful read clears the error byte, which held 0x5A before.
    EXPECT_EQ(mem.u8(pads + 4), 0);
    // Controllers that did not answer keep their records.
    EXPECT_EQ(mem.u16(pads + 6), 0x5A5A);
    EXPECT_EQ(mem.u16(pads + 10), 0x5A5A);
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickRead,
                         ::testing::Values(StickCase{1.0f, -1.0f, 127, -127}, StickCase{0.5f, 0.0f, 63, 0},
                                           StickCase{-0.5f, 0.25f, -63, 31}, StickCase{0.0f, 0.0f, 0, 0}));

// The host would answer for controller 0, but before the init it is not even asked.
TEST_F(Controllers, ReadsBeforeInitWriteNoRecord) {
    inputs[0] = Pad{0xFFFF, 1.0f, 1.0f};
    call_guest(rdram(), &ctx, osContGetReadData_address, {pads});
    EXPECT_EQ(mem.u16(pads), 0x5A5A);
    EXPECT_TRUE(host_calls.empty());
}

TEST_F(Controllers, SetChannelsLimitsReadsAndStatusFills) {
    init_controllers();
    host_calls.clear();
    // 0x102 has the low byte 2, so two controllers remain in use.
    ctx.r4 = 0x102;  // only the low byte counts
    osContSetCh_zephr(rdram(), &ctx);
    EXPECT_EQ(vantrel::controller_count(), 2);
    call_guest(rdram(), &ctx, osContGetReadData_address, {pads});
    EXPECT_EQ(host_calls, (std::vector<std::string>{"get 0", "get 1"}));

    // Controller 2 is connected but lies beyond the two channels in use, so the query must leave
    // its record as it was. The junk is written again because the init had changed its error byte.
    device_info = {0, 0, 1, 1};
    mem.write_u32(statuses + 8, 0xABCDEF77);
    ctx.r4 = statuses;
    osContGetQuery_zephr(rdram(), &ctx);
    EXPECT_EQ(mem.u32(statuses + 8), 0xABCDEF77u);

    // A count above four is cut to four.
    ctx.r4 = 9;
    osContSetCh_zephr(rdram(), &ctx);
    EXPECT_EQ(vantrel::controller_count(), 4);
}

// The poll has to come before the event, since the event tells the guest that the new input can be
// read. A status query sends the event without polling.
TEST_F(Controllers, StartingAReadPollsTheHostThenSendsTheSiEvent) {
    ctx.r2 = 0x99;
    EXPECT_EQ(call_guest(rdram(), &ctx, osContStartReadData_address, {queue}).v0, 0u);
    EXPECT_EQ(host_calls, (std::vector<std::string>{"poll", "si event"}));
    host_calls.clear();
    ctx.r4 = queue;
    osContStartQuery_zephr(rdram(), &ctx);
    EXPECT_EQ(host_calls, std::vector<std::string>{"si event"});
}

// osMotorInit stores the channel at offset 8 of the pfs record, and the later calls get only that
// record, so they must read the channel back from there. A flag such as 5 turns the rumble on just
// as 1 would.
TEST_F(Controllers, TheMotorCallsSwitchTheRumbleOfThePfsChannel) {
    EXPECT_EQ(call_guest(rdram(), &ctx, osMotorInit_address, {queue, pfs, int32_t{2}}).v0, 0u);
    EXPECT_EQ(mem.u32(pfs + 8), 2u);
    call_guest(rdram(), &ctx, osMotorAccess_address, {pfs, int32_t{5}});
    call_guest(rdram(), &ctx, osMotorAccess_address, {pfs, int32_t{0}});
    // Loaded once for both direct calls, so osMotorStart_zephr must leave r4 as it found it.
    ctx.r4 = pfs;
    osMotorStart_zephr(rdram(), &ctx);
    osMotorStop_zephr(rdram(), &ctx);
    EXPECT_EQ(host_calls, (std::vector<std::string>{"rumble 2 on", "rumble 2 off", "rumble 2 on", "rumble 2 off"}));
}

TEST_F(Controllers, WithoutRumbleTheMotorCallStillAnswersZero) {
    vantrel::ControllerHost host = scripted_host();
    host.set_rumble = nullptr;
    vantrel::set_controller_host(host);
    // Writes the channel straight into the record, in place of an osMotorInit call.
    mem.write_u32(pfs + 8, 1);
    // The nonzero marker shows that the native still sets v0 to zero when there is no rumble
    // callback to call.
    ctx.r2 = 0x55;
    EXPECT_EQ(call_guest(rdram(), &ctx, osMotorAccess_address, {pfs, int32_t{1}}).v0, 0u);
    EXPECT_TRUE(host_calls.empty());
}

}  // namespace
