// run_game_frame: the resolution switches over frames, the frame-rate modes,
// the play clock's carry and cap, and the pacing wait on an injected clock.
#include <algorithm>
#include <string>
#include <vector>

#include "kernel_frame_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/kernel/task_records.h"
#include "testbench/fake_clock.h"

namespace kernel_frame_test {
namespace {

namespace fr = vk::frame;
namespace gs = vk::game_state_fields;

// A clock that moves on by a fixed step at every reading: a wait that polls
// the time always comes to its end.
class SteppingClock : public vantrel::HostClock {
public:
    explicit SteppingClock(int64_t step_ns) : now_(vantrel::start_time_point()), step_(step_ns) {}
    // The step is added before the reading is returned, so no two readings are equal and a later
    // one is always greater.
    int64_t now_ns() override { return now_ += step_; }
    void sleep_for(int64_t duration_ns) override { now_ += duration_ns; }
    // Moves the clock by the whole timeout without blocking the host thread, then tries the
    // semaphore once, so a timed wait takes no real time.
    bool wait_for(vantrel::LightSemaphore& semaphore, int64_t timeout_ns) override {
        now_ += timeout_ns;
        return semaphore.tryWait();
    }

private:
    int64_t now_;
    int64_t step_;
};

constexpr uint64_t counts_per_ms = 46875;  // the console's 46.875 MHz count
constexpr uint32_t game_state = 0x801BBBF0;  // the second segment's state record

uint64_t units_between(uint64_t from, uint64_t to, double unit_us) {
    // A count lasts 64/3000 microseconds, and the integer division drops the fraction before the
    // units are taken. For 93750 counts that is 2000 microseconds, or 2 units of 1000; the cast
    // then drops any part of a unit.
    return static_cast<uint64_t>(static_cast<double>((to - from) * 64 / 3000) / unit_us);
}

class RunGameFrameTest : public KernelFrameTest {
protected:
    void SetUp() override {
        KernelFrameTest::SetUp();
        // The frame's submission sends one of these records to the scheduler, so they have to be
        // filled before the first frame runs.
        call(s6::init_frame_tasks_address);
    }
    uint16_t draw_control() const { return mem.u16(fr::draw_control); }
    // The frame driver drew into the slot's block: its list opens with the segment command.
    bool drawn_into(uint32_t slot) const { return mem.u32(vk::frame_block::address(slot)) == 0xDB060000; }
    static constexpr uint32_t fighter_0_hit_enable = 0x801BC03C + 0x2DE;
    static constexpr uint32_t hit_volume_counts = 0x80062D20;  // three bytes, then one more
    uint16_t counter() const { return mem.u16(fr::frame_counter); }
};

// ---- resolution switches ----------------------------------------------------

struct SwitchCase {
    const char* name;
    uint16_t request;
    uint32_t state_word;
    uint32_t countdown_word;
    uint32_t tv_type;
    uint32_t mode_index;
    uint32_t features;
    // Also sets the start: the test begins with the opposite flag, so each case really has a
    // resolution to change.
    uint16_t flag_after;
    // Record 1 is checked because its address differs between the resolutions, which shows that
    // the records were rebuilt after the flag changed.
    uint32_t framebuffer_1_after;
};

// The switches run the game's own screen fade over the kernel's task system;
// only the camera mode tasks it starts and stops are noted by the fakes.
class ResolutionSwitchTest : public RunGameFrameTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    static constexpr uint32_t heap_base = 0x80600000, heap_size = 0x80000;
    static constexpr uint32_t parent_descriptor = 0x80680000;
    static constexpr uint32_t fade_task_descriptor = 0x800448E0, fade_object_descriptor = 0x800448F4;
    static constexpr uint32_t fade_duration = 0x801BBD44, fade_hold = 0x801BBD46, fade_colour = 0x801BBD4A;
    static constexpr uint32_t fade_flags = 0x801BBD4D, fade_pass_select = 0x801BBD4E, fade_task = 0x801BBD50;

    void SetUp() override {
        RunGameFrameTest::SetUp();
        mem.write_u32(vk::task_globals::task_root + vk::game_task::priority, 0xFFFFFFFF);
        mem.write_u32(vk::task_globals::object_root + vk::game_object::key, 0xFFFFFFFF);
        on_game_thread([&] { testbench::init_game_heap(rdram(), &ctx, heap_base, heap_size); });
        call(s6::init_task_system_address, {16u, 32u, 4u, 16u, 8u});
        mem.write_words(fade_task_descriptor, {0x0F00, 7, 0, 0x8001E4C0, 0});  // first state fade_task_start
        mem.write_words(fade_object_descriptor, {0x0F01, 0x1000, 0x0000000D, 0});
        mem.write_words(parent_descriptor, {0x100, 1, 0, 0, 0});
        // The fade is started as a child of this task, so one must exist before a switch can run;
        // a zero here would make the later checks meaningless.
        parent = call(s6::create_root_task_address, {parent_descriptor}).v0_u32();
        ASSERT_NE(parent, 0u);
    }
    uint32_t parent = 0;
};

TEST_P(ResolutionSwitchTest, FadesWaitsSixFramesSwitchesThenRequestsTheGameMode) {
    const SwitchCase& c = GetParam();
    mem.write_u32(vk::boot::tv_type, c.tv_type);
    mem.write_u16(vk::boot::high_resolution, c.flag_after ^ 1);
    // The fixture filled the records before the flag was set above. Filling them again gives them
    // the old resolution's framebuffers, so the new address found later must come from the switch.
    call(s6::init_frame_tasks_address);
    mem.write_u32(gs::address + gs::fade_parent, parent);
    // A stale active fade: unless the switch forgets it first, no fade could start.
    mem.write_u8(fade_flags, 0x87);
    mem.write_u32(fade_task, 0x80123450);
    mem.write_u16(fr::draw_control, 2);
    mem.write_u16(fr::resolution_request, c.request);

    // One frame takes the idle switch to state 1: it forgets the stale fade, starts its own and
    // moves draw control from 2 to 0.
    run_frame();
    // A black mode-1 fade of 15 frames, drawn in pass 4, under the fade parent.
    const uint32_t task = mem.u32(fade_task);
    ASSERT_NE(task, 0u);
    ASSERT_NE(task, 0x80123450u);
    EXPECT_EQ(mem.u32(task + vk::game_task::parent), parent);
    EXPECT_EQ(mem.u16(fade_duration), 15);
    EXPECT_EQ(mem.u16(fade_hold), 0);
    EXPECT_EQ(mem.bytes(fade_colour, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(mem.u8(fade_flags) & 0x0F, 1) << "mode 1";
    EXPECT_EQ(mem.u8(fade_pass_select), 0);
    ASSERT_EQ(console().count("start_camera_mode_task"), 1u);
    EXPECT_EQ(console().calls("start_camera_mode_task")[0].a, 4u);
    EXPECT_EQ(draw_control(), 0);
    EXPECT_EQ(mem.u32(c.state_word), 1u);

    // The switch waits out the fade: its first state on the frame that started
    // it, fifteen frames to full colour, one more for the buffer flip, the hold,
    // and the frame that ends it.
    int frames = 1;
    // The limit of 40 frames turns a fade that never ends into a failed check instead of an
    // endless loop.
    while (mem.u8(gs::address + gs::fade_active) != 0 && frames < 40) {
        EXPECT_EQ(mem.u32(c.state_word), 1u) << "frame " << frames;
        run_frame();
        ++frames;
    }
    // 1 + 15 + 1 + 1 + 1 = 19: the starting frame, the fade itself, the buffer flip, the hold and
    // the ending frame.
    EXPECT_EQ(frames, 19);
    EXPECT_EQ(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(fade_flags), 0);
    EXPECT_EQ(draw_control(), 2) << "the fade leaves the display suspended";
    ASSERT_EQ(console().count("stop_camera_mode_task"), 1u);
    EXPECT_EQ(console().calls("stop_camera_mode_task")[0].a, 4u);
    EXPECT_EQ(mem.u32(c.state_word), 1u);

    // The end of the fade is noticed one frame later. Only then does the switch enter state 2, set
    // the countdown to 5 and put draw control to 1.
    run_frame();
    EXPECT_EQ(mem.u32(c.state_word), 2u);
    EXPECT_EQ(mem.s32(c.countdown_word), 5);
    EXPECT_EQ(draw_control(), 1);

    // The countdown of 5 lets five frames pass with the old video mode still set; the mode changes
    // on the sixth.
    for (int frame = 1; frame <= 5; ++frame) {
        run_frame();
        EXPECT_EQ(mem.u32(c.state_word), 2u) << "frame " << frame << " in state 2";
        EXPECT_EQ(console().count("osViSetMode"), 0u);
    }
    run_frame();  // the sixth frame in state 2
    ASSERT_EQ(console().count("osViSetMode"), 1u);
    // A mode table entry takes 80 bytes, so index 2 lies 160 bytes in and index 37 lies 2960 bytes
    // in.
    EXPECT_EQ(console().calls("osViSetMode")[0].a, vk::vi_mode_table + c.mode_index * 80);
    ASSERT_EQ(console().count("osViSetSpecialFeatures"), 1u);
    EXPECT_EQ(console().calls("osViSetSpecialFeatures")[0].a, c.features);
    EXPECT_EQ(mem.u16(vk::boot::high_resolution), c.flag_after);
    EXPECT_EQ(mem.u32(vk::frame_tasks::record(1) + vk::frame_task::framebuffer), c.framebuffer_1_after);
    EXPECT_EQ(mem.u32(c.state_word), 3u);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0u) << "no mode requested yet";
    // The request stays in place through all the states and is cleared only with the return to
    // state 0, one frame after the video mode has changed.
    EXPECT_EQ(mem.u16(fr::resolution_request), c.request);

    // A nonzero marker, so that the zero expected below must have been written by the mode
    // request.
    mem.write_u8(game_state + 0x180, 0x55);
    run_frame();
    // The game's mode request: mode 23, area 115, enter type 1, leave type 6, load kind 0.
    EXPECT_EQ(mem.u8(game_state + 0x17D), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x17C), 23u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 115u);
    EXPECT_EQ(mem.u8(game_state + 0x165), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x166), 6u);
    EXPECT_EQ(mem.u8(game_state + 0x180), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x17F), 0u) << "class 0";
    EXPECT_EQ(mem.u32(c.state_word), 0u);
    EXPECT_EQ(mem.u16(fr::resolution_request), 0);
    EXPECT_EQ(draw_control(), 1);

    // With the request cleared, a further frame must start nothing; the counts of one fade and one
    // mode change would otherwise rise.
    run_frame();  // idle again
    EXPECT_EQ(console().count("start_camera_mode_task"), 1u) << "no second fade";
    EXPECT_EQ(console().count("osViSetMode"), 1u);
}

// Request 1 goes to low resolution and 2 to high. TV type 2 takes the mode 28 entries after that
// for type 1: 2 becomes 30 and 9 becomes 37.
INSTANTIATE_TEST_SUITE_P(
    Switches, ResolutionSwitchTest,
    ::testing::Values(SwitchCase{"ToLowNtsc", 1, fr::low_switch_state, fr::low_switch_countdown, 1, 2, 74, 0,
                                 0x8038F800 + 153600},
                      SwitchCase{"ToLowMpal", 1, fr::low_switch_state, fr::low_switch_countdown, 2, 30, 74, 0,
                                 0x8038F800 + 153600},
                      SwitchCase{"ToHighNtsc", 2, fr::high_switch_state, fr::high_switch_countdown, 1, 9, 170, 1,
                                 0x80500000},
                      SwitchCase{"ToHighMpal", 2, fr::high_switch_state, fr::high_switch_countdown, 2, 37, 170, 1,
                                 0x80500000}),
    [](const ::testing::TestParamInfo<SwitchCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(RunGameFrameTest, ARequestForTheOtherSwitchLeavesAnIdleSwitchAlone) {
    // 3 has the bits of both 1 and 2 set, so it shows that the request is compared as a whole
    // value and not bit by bit.
    mem.write_u16(fr::resolution_request, 3);
    run_frame();
    EXPECT_EQ(mem.u32(0x801BBD50), 0u) << "no fade task";
    EXPECT_EQ(console().count("start_camera_mode_task"), 0u);
    EXPECT_EQ(mem.u32(fr::low_switch_state), 0u);
    EXPECT_EQ(mem.u32(fr::high_switch_state), 0u);
}

// ---- frame modes ------------------------------------------------------------

struct ModeCase {
    const char* name;
    uint16_t high_resolution;
    uint8_t mode_before;
    uint32_t pending;
    uint8_t mode_after;
    bool runs;
    bool submits;
};

class FrameModeTest : public RunGameFrameTest, public ::testing::WithParamInterface<ModeCase> {};

// In mode 0 a frame runs and submits with fewer than two frames pending and is skipped otherwise.
// In mode 1 it runs in the tested cases up to two pending but submits only with none. Mode 1 is
// entered only below two pending, while mode 0 is taken up at once, so its limit already applies
// to that same frame.
TEST_P(FrameModeTest, PicksTheModeAndRunsDrawsAndSubmitsAsThePendingFramesAllow) {
    const ModeCase& c = GetParam();
    mem.write_u16(vk::boot::high_resolution, c.high_resolution);
    mem.write_u8(fr::mode_in_force, c.mode_before);
    mem.write_u32(scheduler + sr::frames_pending, c.pending);
    // Cleared in the skipped frames too, so this happens before the pending count decides whether
    // the frame runs.
    mem.write_u32(fr::load_accounting, 0x1234);
    mem.write_u16(fr::slot, 1);
    // With slot 1 the word copied is the one at slot_words + 8, which the marker tells apart from
    // the first.
    mem.write_u32(fr::slot_words + 8, 0xABCD0001);
    mem.write_u8(game_state + 0x181, 1);  // a scene change in the last frame

    call(s6::run_game_frame_address);

    EXPECT_EQ(mem.u32(fr::load_accounting), 0u);
    EXPECT_EQ(mem.u8(fr::wanted_mode), c.high_resolution);
    EXPECT_EQ(mem.u8(fr::mode_in_force), c.mode_after);
    EXPECT_EQ(counter(), c.runs ? 1 : 0);
    EXPECT_EQ(console().count("osContStartReadData"), c.runs ? 1u : 0u);
    // The request flags moved on: last frame's scene change is pending now.
    EXPECT_EQ(mem.u8(game_state + 0x182), c.runs ? 1u : 0u);
    EXPECT_EQ(mem.u8(game_state + 0x181), c.runs ? 0u : 1u);
    EXPECT_EQ(drawn_into(1), c.runs) << "drawn into slot 1's block";
    EXPECT_FALSE(drawn_into(0));
    EXPECT_EQ(gfx_queue_count(), c.submits ? 1 : 0);
    // The slot flips only on submission. A frame that was drawn but not sent keeps slot 1, so the
    // next one is built in the same block again.
    EXPECT_EQ(mem.s16(fr::slot), c.submits ? 0 : 1);
    if (c.runs) {
        EXPECT_EQ(mem.u32(fr::slot_word_copy), 0xABCD0001u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameModeTest,
    ::testing::Values(ModeCase{"LowResolutionNothingPending", 0, 0, 0, 0, true, true},
                      ModeCase{"LowResolutionOnePending", 0, 0, 1, 0, true, true},
                      ModeCase{"LowResolutionTwoPendingSkipsTheFrame", 0, 0, 2, 0, false, false},
                      ModeCase{"HighResolutionNothingPending", 1, 1, 0, 1, true, true},
                      ModeCase{"HighResolutionOnePendingDrawsButDoesNotSubmit", 1, 1, 1, 1, true, false},
                      ModeCase{"HighResolutionTwoPendingStillRuns", 1, 1, 2, 1, true, false},
                      ModeCase{"EntersModeOneBelowTwoPending", 1, 0, 1, 1, true, false},
                      ModeCase{"StaysInModeZeroAtTwoPending", 1, 0, 2, 0, false, false},
                      ModeCase{"LeavesModeOneAtOnce", 0, 1, 2, 0, false, false}),
    [](const ::testing::TestParamInfo<ModeCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(RunGameFrameTest, DrawControlTwoRunsEverythingButDrawingAndSubmission) {
    // The controller read, the request flags and the frame counter carry on, while the slot stays
    // at 0 because nothing is submitted.
    mem.write_u16(fr::draw_control, 2);
    mem.write_u8(game_state + 0x186, 1);  // a subscene change in the last frame
    call(s6::run_game_frame_address);
    EXPECT_EQ(console().count("osContStartReadData"), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x187), 1u) << "the request flags moved on";
    EXPECT_EQ(mem.u8(game_state + 0x186), 0u);
    EXPECT_FALSE(drawn_into(0));
    EXPECT_EQ(gfx_queue_count(), 0);
    EXPECT_EQ(mem.s16(fr::slot), 0);
    EXPECT_EQ(counter(), 1);
}

TEST_F(RunGameFrameTest, TheHitDetectionRunsOnlyWhenTheGameStateByteIsOne) {
    // With a fighter's hit test enabled, the hit detection clears the three
    // volume counts at its start; nothing else here shows that it ran.
    mem.write_u8(fighter_0_hit_enable, 1);
    for (uint8_t value : {0, 1, 2}) {
        // The three counts are the upper three bytes of the word and the fourth byte is zero from
        // the start, so the whole word reads 0 once they are cleared. It is planted anew for every
        // value because the pass with value 1 wipes it.
        mem.write_words(hit_volume_counts, {0x33333300});
        mem.write_u8(kernel_fakes::fight_byte, value);
        run_frame();
        EXPECT_EQ(mem.u32(hit_volume_counts), value == 1 ? 0u : 0x33333300u) << "fight byte " << int{value};
        // Each pass submits its frame and flips the slot, so the values 0, 1 and 2 are drawn into
        // slots 0, 1 and 0.
        EXPECT_TRUE(drawn_into(static_cast<uint32_t>(value % 2)));
    }
}

TEST_F(RunGameFrameTest, SubmittedFramesAlternateTheSlot) {
    for (uint32_t frame = 0; frame < 4; ++frame) {
        call(s6::run_game_frame_address);
        ASSERT_EQ(gfx_queue_count(), 1) << "frame " << frame;
        const uint32_t task = gfx_queue_first() + vk::frame_task::task;
        const uint32_t list = mem.u32(task + vk::os_task::data_ptr);
        const uint32_t size = mem.u32(task + vk::os_task::data_size);
        EXPECT_EQ(list, vk::frame_block::address(frame % 2)) << "frame " << frame;
        EXPECT_EQ(mem.u32(list), 0xDB060000u) << "the frame driver's first command";
        // The closing commands are found from the submitted size: the full sync starts 16 bytes
        // before the end and the end of the list 8 bytes before it.
        EXPECT_EQ(mem.u32(list + size - 16), 0xE9000000u);
        EXPECT_EQ(mem.u32(list + size - 8), 0xDF000000u);
        EXPECT_EQ(counter(), frame + 1) << "the frame counter rises once per frame";
        reset_gfx_queue();
        // Submission raises the pending count. Left alone it would reach two after the second
        // frame, and the third would be skipped.
        mem.write_u32(scheduler + sr::frames_pending, 0);  // the task done
    }
}

// ---- the play clock -----------------------------------------------------------

struct ClockCase {
    const char* name;
    uint16_t ticks_before;
    uint16_t clock_before;
    uint32_t elapsed_ms;
    uint16_t ticks_after;
    uint16_t clock_after;
};

class PlayClockTest : public RunGameFrameTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(PlayClockTest, AddsTheTicksSinceTheFrameStartWithTheMinuteAndHourCarry) {
    const ClockCase& c = GetParam();
    // The clock stands at two seconds, or 2000 * 46875 = 93,750,000 counts, and the frame start is
    // set back from there by the elapsed time. A tick lasts 1000 microseconds in the fixture, so 5
    // ms give 5 ticks.
    testbench::FakeClock clock(vantrel::start_time_point() + 2'000'000'000);
    testbench::ScopedHostClock installed(clock);
    const uint64_t now = 2000 * counts_per_ms;
    zephr::store_u64(rdram(), fr::frame_start, now - c.elapsed_ms * counts_per_ms);
    mem.write_u16(fr::play_clock_ticks, c.ticks_before);
    mem.write_u16(fr::play_clock, c.clock_before);

    call(s6::run_game_frame_address);

    EXPECT_EQ(mem.u16(fr::play_clock_ticks), c.ticks_after);
    EXPECT_EQ(mem.u16(fr::play_clock), c.clock_after);
    EXPECT_EQ(zephr::load_u64(rdram(), fr::last_time), now);
    // The frame start takes the same reading, so the next frame counts its ticks from here and
    // none is counted twice.
    EXPECT_EQ(zephr::load_u64(rdram(), fr::frame_start), now);
}

// Minutes take the low six bits and hours the ten above. The largest value used, 999 * 64 + 59 =
// 63995, still fits a half word.
constexpr uint16_t hm(int hours, int minutes) { return static_cast<uint16_t>(hours * 64 + minutes); }

// A minute is 3600 ticks. 3599 + 5 = 3604 passes it, and the ticks restart at 0 and not at 4. From
// 2:59 the carry gives 3:00. At 999:59 the hour cannot rise, so the clock falls to 999:00, and
// from there a further minute changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Clock, PlayClockTest,
    ::testing::Values(ClockCase{"TicksOnly", 100, hm(10, 5), 5, 105, hm(10, 5)},
                      ClockCase{"MinuteCarryDropsTheExcess", 3599, hm(3, 10), 5, 0, hm(3, 11)},
                      ClockCase{"HourCarry", 3599, hm(2, 59), 1, 0, hm(3, 0)},
                      ClockCase{"CapAfterTheLastMinute", 3595, hm(999, 59), 5, 0, hm(999, 0)},
                      ClockCase{"CapHoldsAtTheLastHour", 3595, hm(999, 0), 5, 0, hm(999, 0)},
                      ClockCase{"NoTimeNoTicks", 7, hm(0, 0), 0, 7, hm(0, 0)}),
    [](const ::testing::TestParamInfo<ClockCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(RunGameFrameTest, ATwoPendingSkipLeavesTheClockAlone) {
    testbench::FakeClock clock(vantrel::start_time_point() + 2'000'000'000);
    testbench::ScopedHostClock installed(clock);
    // A frame start of 0 lies 2000 ms back, so a clock that ran in the skipped frame would show
    // 2000 ticks instead of 0.
    zephr::store_u64(rdram(), fr::frame_start, 0);
    mem.write_u32(scheduler + sr::frames_pending, 2);
    call(s6::run_game_frame_address);
    EXPECT_EQ(mem.u16(fr::play_clock_ticks), 0);
    EXPECT_EQ(zephr::load_u64(rdram(), fr::last_time), 0u);
    EXPECT_EQ(zephr::load_u64(rdram(), fr::frame_start), 0u);
}

// ---- pacing -------------------------------------------------------------------

struct PacingCase {
    int32_t interval;
    uint64_t units_waited;  // from the frame start to the last time read
};

class PacingTest : public RunGameFrameTest, public ::testing::WithParamInterface<PacingCase> {};

// The frame reads the time once for the play clock, then notes the frame start, then reads again
// until enough units have passed. As the clock moves at each reading, the last reading tells how
// long the wait went on.
TEST_P(PacingTest, ReturnsAtTheFirstReadingThatIsIntervalUnitsAfterTheFrameStart) {
    const PacingCase& c = GetParam();
    SteppingClock clock(100'000);  // 0.1 ms per reading, a tenth of the pacing unit
    testbench::ScopedHostClock installed(clock);
    mem.write_u32(kernel_fakes::frame_interval_word, static_cast<uint32_t>(c.interval));

    call(s6::run_game_frame_address);

    const uint64_t start = zephr::load_u64(rdram(), fr::frame_start);
    const uint64_t last = zephr::load_u64(rdram(), fr::last_time);
    // Intervals of zero or less do no polling. The last time read is then older than the frame
    // start, which was read after it.
    if (c.interval <= 0) {
        EXPECT_LT(last, start) << "no wait: the last reading is the play clock's";
    } else {
        EXPECT_EQ(units_between(start, last, 1000.0), c.units_waited);
        // One step back is 100 * 46875 / 1000 = 4687 counts, or 0.1 ms. The wait must still be
        // short of the interval there, which rules out a return that comes a reading late.
        EXPECT_LT(units_between(start, last - 100 * counts_per_ms / 1000, 1000.0), c.units_waited)
            << "the reading before was still short of the interval";
    }
}

// The -1 is stored as 0xFFFFFFFF, so it also shows that the interval is compared as a signed
// number; unsigned, the wait would hardly end.
INSTANTIATE_TEST_SUITE_P(Intervals, PacingTest,
                         ::testing::Values(PacingCase{-1, 0}, PacingCase{0, 0}, PacingCase{1, 1}, PacingCase{2, 2},
                                           PacingCase{3, 3}));

TEST_F(RunGameFrameTest, ThePacingUnitIsReadFromGameDataAtEveryPoll) {
    SteppingClock clock(100'000);
    testbench::ScopedHostClock installed(clock);
    mem.write_u32(kernel_fakes::frame_interval_word, 2);
    // Two units of 500 microseconds make a wait of 1 ms. If the fixture's 1000 were still in use,
    // the wait would last 2 ms and count as 4 of these units.
    mem.write_f64(fr::pacing_unit_us, 500.0);
    call(s6::run_game_frame_address);
    const uint64_t start = zephr::load_u64(rdram(), fr::frame_start);
    const uint64_t last = zephr::load_u64(rdram(), fr::last_time);
    EXPECT_EQ(units_between(start, last, 500.0), 2u);
}

}  // namespace
}  // namespace kernel_frame_test
