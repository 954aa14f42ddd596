// Controller rumble over the kernel's real motor routines, with the motor
// and pak natives scripted: requests by pattern and duration, the per-frame
// countdown through the pattern's bits, the channels' set-up and the task.
#include <memory>

#include "state_fixture.h"
#include "velquora/native_addresses.h"

namespace state_test {
namespace {

// Drives the rumble routines at fixed guest addresses and checks the state they leave in guest
// memory. A request stores a countdown and a pattern number for its channel and starts the motor.
// Each update of a running channel then takes one off the countdown and either starts the motor
// again or arms a stop by setting the channel's stop count to 3. Starts are read from the motor
// fake's call log and stops from memory, so the tests look at both.
constexpr uint32_t countdowns = 0x801BF190, patterns = 0x801BF194;
constexpr uint32_t pattern_table = 0x80183334;
constexpr uint32_t pak_present = 0x80037780, stop_counts = 0x80037770;
constexpr uint32_t play_mode = game_state + 0x16B;

class Rumble : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        motor_ = std::make_unique<testbench::RecordingFake>(velquora::native_addresses::__osMotorAccess_zephr);
        pak_init_ = std::make_unique<testbench::RecordingFake>("osPfsInit_zephr");
        for (uint32_t ch = 0; ch < 4; ++ch) {
            // Channels 0 and 1 begin with a pak, 2 and 3 without.
            mem.write_u32(pak_present + 4 * ch, ch < 2 ? 1 : 0);
            mem.write_u32(stop_counts + 4 * ch, 0);
        }
        // Table entries are 16-bit masks indexed by pattern number. Pattern 3 has just its top and
        // bottom bits set, so the order in which bits are read shows.
        mem.write_u16(pattern_table + 2 * 3, 0x8001);
        mem.write_u16(pattern_table + 2 * 4, 0xFFFF);
        mem.write_u8(play_mode, 0);
    }
    // The ranges a call is allowed to change: a halfword countdown and a pattern byte for each of
    // two channels, then four words each of stop counts and pak flags.
    std::vector<testbench::GuestRange> rumble_state() const {
        return {{countdowns, 4}, {patterns, 2}, {stop_counts, 16}, {pak_present, 16}};
    }
    uint32_t request(uint32_t channel, uint32_t pattern, uint32_t duration) {
        return call(0x801518D4, {channel, pattern, duration}, rumble_state()).v0_u32();
    }
    // One update of channel 0: "on" when the motor was started, "off" when a
    // stop was armed, "-" for neither.
    std::string update() {
        const size_t starts = motor_->calls().size();
        // Cleared first so that a 3 found afterwards must come from this update.
        mem.write_u32(stop_counts, 0);
        call(0x80151990, {0u}, rumble_state());
        if (motor_->calls().size() > starts) return "on";
        return mem.u32(stop_counts) == 3 ? "off" : "-";
    }
    std::unique_ptr<testbench::RecordingFake> motor_, pak_init_;
};

TEST_F(Rumble, ARequestStartsTheMotorAndStoresItsCountdownAndPattern) {
    // The pattern is kept as a byte, so 0x103 is stored as 3.
    EXPECT_EQ(request(1, 0x103, 5), 1u);
    EXPECT_EQ(mem.u16(countdowns + 2), 5);
    EXPECT_EQ(mem.u8(patterns + 1), 3);
    ASSERT_EQ(motor_->calls().size(), 1u);
    EXPECT_EQ(motor_->calls()[0].a1, 1u) << "motor on";
    // A zero duration is an accepted request that ends the rumble at once.
    EXPECT_EQ(request(1, 0, 0), 1u);
    EXPECT_EQ(mem.u16(countdowns + 2), 0);
    EXPECT_EQ(mem.u32(stop_counts + 4), 3u) << "the stop is armed";
}

struct RefusedCase {
    const char* name;
    uint8_t play_mode;
    uint32_t channel;
    uint32_t duration;
    bool pak;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
class RefusedRumble : public Rumble, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRumble, StoresNothing) {
    const RefusedCase& c = GetParam();
    mem.write_u8(play_mode, c.play_mode);
    if (!c.pak) mem.write_u32(pak_present, 0);
    // Seeds that differ from every requested pattern and duration, so a stray store would show.
    mem.write_u16(countdowns, 9);
    mem.write_u8(patterns, 7);
    EXPECT_EQ(request(c.channel, 2, c.duration), 0u);
    EXPECT_EQ(mem.u16(countdowns), 9);
    EXPECT_EQ(mem.u8(patterns), 7);
    EXPECT_EQ(mem.u32(stop_counts), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRumble,
                         testing::Values(RefusedCase{"demo_playback", 2, 0, 10, true},
                                         RefusedCase{"demo_playback_stop", 2, 0, 0, true},
                                         RefusedCase{"channel_2", 0, 2, 10, true},
                                         RefusedCase{"no_pak", 0, 0, 10, false}),
                         [](const testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

TEST_F(Rumble, ThePatternRunsFromHighBitsToLowOverTheCountdown) {
    ASSERT_EQ(request(0, 3, 18), 1u);  // 0x8001
    std::vector<std::string> seen;
    for (int u = 1; u <= 19; ++u) seen.push_back(update());
    // The expected bit is (countdown - 2) mod 16: 18 gives bit 0, 17 gives bit 15, and 16 down to
    // 3 give the clear bits 14 to 1.
    std::vector<std::string> expected(19, "off");
    expected[0] = expected[1] = expected[16] = "on";  // countdowns 18, 17 and 2: bits 0, 15 and 0
    expected[17] = "off";                             // countdown 1: the stop
    expected[18] = "-";                               // idle
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(mem.u16(countdowns), 0);
}

TEST_F(Rumble, ShortDurations) {
    ASSERT_EQ(request(0, 4, 1), 1u);  // all bits set: never consulted
    // Counted after the request, which starts the motor itself.
    const size_t starts = motor_->calls().size();
    EXPECT_EQ(update(), "off");
    EXPECT_EQ(motor_->calls().size(), starts);
    EXPECT_EQ(mem.u16(countdowns), 0);
    // Countdown 2 reads bit 0 of 0x8001, which is set, so one start comes before the stop.
    ASSERT_EQ(request(0, 3, 2), 1u);
    EXPECT_EQ(update(), "on");
    EXPECT_EQ(mem.u16(countdowns), 1);
    EXPECT_EQ(update(), "off");
    EXPECT_EQ(call(0x80151990, {2u}, {}).v0_u32(), 0u) << "channel 2";
}

TEST_F(Rumble, ChannelSetUpAndTheTask) {
    EXPECT_EQ(call(0x80151870, {2u}, {}).v0_u32(), 0u);
    pak_init_->script_returns({1});  // no pak on channel 0
    mem.write_u16(countdowns, 5);
    EXPECT_EQ(call(0x80151870, {0u}, rumble_state()).v0_u32(), 0u);
    EXPECT_EQ(mem.u16(countdowns), 0) << "cleared before the pak is asked";
    // Cleared so that the 1 read back must have been written by the set-up.
    mem.write_u32(pak_present + 4, 0);
    EXPECT_EQ(call(0x80151870, {1u}, rumble_state()).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(pak_present + 4), 1u);
    EXPECT_EQ(mem.u32(stop_counts + 4), 3u);

    const uint32_t task = this->task(0);
    call(0x80151A88, {task}, {{task, 0xB4}, {countdowns, 4}, {stop_counts, 16}, {pak_present, 16}});
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80151AE0u) << "the update is the next state";
    // Unequal countdowns show that one run of the task's update steps both channels by one.
    mem.write_u16(countdowns, 3);
    mem.write_u16(countdowns + 2, 2);
    call(0x80151AE0, {task}, rumble_state());
    EXPECT_EQ(mem.u16(countdowns), 2);
    EXPECT_EQ(mem.u16(countdowns + 2), 1);
}

}  // namespace
}  // namespace state_test
