// The periodic audio report: its seven lines from known figures, the band
// statistics, and the report as the audio output prints it over a stand-in
// device, on the test's clock and with scripted system counters.
#include "audio_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "fake_audio_device.h"
#include "testbench/fake_clock.h"
#include "vantrel/message_queues.h"
#include "vantrel/sp_task.h"
#include "zephr/env_switch.h"

namespace {

namespace audio = velquora::audio;
using testbench::FakeAudioDevice;

// The fake clock advances in nanoseconds; this is one millisecond.
constexpr int64_t ms = 1'000'000;

// ---- the lines from known figures ------------------------------------------

struct FormatCase {
    const char* name;
    audio::AudioReport report;
    // The whole report as one string, with a newline after each of its seven lines.
    std::string expected;
};

// Each figure is filled in by hand, so this case tests the formatting alone and not the add_
// methods. The numbers divide into means and rates that are easy to check, and differ enough that
// most mix-ups of two fields would show.
audio::AudioReport busy_interval() {
    audio::AudioReport r;
    r.seconds = 2.0;
    r.interval.buffers = 4;
    r.interval.floor_band = 1;
    r.interval.in_band = 2;
    r.interval.ceiling_band = 1;
    r.interval.min_frames = 720;
    r.interval.max_frames = 992;
    r.interval.silent_buffers = 1;
    r.interval.produced_frames = 3200;
    r.interval.peak = 12345;
    r.interval.reads = 6;
    r.interval.reported_sum = 3000;
    r.interval.reported_max = 900;
    r.interval.reports_over_992 = 2;
    r.interval.dropped_frames = 16;
    r.interval.queue_max_frames = 2400;
    r.growth.audio_tasks = 4;
    r.growth.audio_microcode_us = 400000;
    r.growth.retrace_messages = 120;
    r.growth.send_failures = 3;
    r.growth.sp_task_yields = 10;
    r.growth.osgettime_yields = 500;
    r.growth.delivered_messages = 200;
    r.growth.delivery_latency_us = 50000;
    r.growth.delivery_latency_max_us = 1500;
    r.growth.external_backlog = 2;
    r.growth.external_drops = 4;
    r.growth.graphics_tasks = 60;
    // Totals stand beside the growth because the failure and drop lines print both: 7 in total,
    // but 3 in these 2.0 s, which is 1.5/s.
    r.send_failures_total = 7;
    r.external_drops_total = 9;
    r.game_rate_hz = 32000;
    r.consumed_frames = 3000;
    r.queue_frames = 1200;
    r.queue_cap_frames = 0x10000;
    return r;
}

// The seconds stay above zero, while buffers, reads, tasks, messages, the game rate and graphics
// tasks are all 0. Each of them divides some figure of the report, so each needs its own guard
// against division by zero.
audio::AudioReport empty_interval() {
    audio::AudioReport r;
    r.seconds = 2.0;
    r.queue_cap_frames = 0x10000;
    return r;
}

// Goes through the interval's own methods, so it also checks that one buffer sets both the
// shortest and the longest length.
audio::AudioReport one_buffer() {
    audio::AudioReport r;
    r.seconds = 2.5;
    // The arguments are frames, floor, target and peak. A peak of 32768 is the magnitude of -32768
    // and would not fit in an int16_t.
    r.interval.add_buffer(736, 720, 736, 32768);
    r.interval.add_read(100);
    r.interval.add_dropped(64);
    // Higher than the cap on purpose: the report prints qmax as noted, without cutting it to
    // 65536.
    r.interval.note_queue(70000);
    r.growth.audio_tasks = 1;
    r.growth.audio_microcode_us = 1234;
    r.game_rate_hz = 48000;
    r.queue_cap_frames = 0x10000;
    return r;
}

class ReportLines : public ::testing::TestWithParam<FormatCase> {};

// Compares the complete text, so a change in wording, spacing or rounding fails here and the
// expected strings below must change with it.
TEST_P(ReportLines, AreTheSevenLinesOfTheFigures) {
    EXPECT_EQ(audio::format_audio_report(GetParam().report), GetParam().expected);
}

// In Busy, 3200 frames in 4 buffers give a mean of 800, and over 2.0 s they give 1600/s, which is
// 0.050 of 32000. 400000 us over 4 tasks is 100 ms each, and 0.4 s of 2.0 s is 20%. In OneBuffer,
// 736 / 2.5 is 294.4 and prints as 294, while 1234 us of 2.5 s rounds to 0%.
INSTANTIATE_TEST_SUITE_P(
    Intervals, ReportLines,
    ::testing::Values(
        FormatCase{"Busy", busy_interval(),
                   "[audio] tasks 2.0/s, mean size 800, reported mean 500 max 900, over-992 2; reads 6 (1.50/task); "
                   "aspMain 100.00ms/task, 20% of wall\n"
                   "[audio] size: 4 buffers (floor 1, in-band 2, ceiling 1), min 720 max 992; silent tasks 1\n"
                   "[audio] retrace messages sent 60.0/s\n"
                   "[audio] guest osSendMesg failures 7 total (1.5/s)\n"
                   "[audio] sp-task yields 5.0/s; osgettime yields 250.0/s; ext delivery 200 msgs, mean 0.25ms, "
                   "max 1.50ms\n"
                   "[audio] external message backlog 2; drops 9 total (2.0/s)\n"
                   "[audio] produced 1600 frames/s over 2.0s; device wants 32000; ratio 0.050; consumed 1500/s "
                   "(0.047); dropped 16; queue 1200 frames; qmax 2400 (cap 65536); peak 12345; gfx 60 (30.0/s, 53 "
                   "samples/frame)\n"},
        // Nothing happened and no rate is known: every mean and ratio is 0.
        FormatCase{"Empty", empty_interval(),
                   "[audio] tasks 0.0/s, mean size 0, reported mean 0 max 0, over-992 0; reads 0 (0.00/task); "
                   "aspMain 0.00ms/task, 0% of wall\n"
                   "[audio] size: 0 buffers (floor 0, in-band 0, ceiling 0), min 0 max 0; silent tasks 0\n"
                   "[audio] retrace messages sent 0.0/s\n"
                   "[audio] guest osSendMesg failures 0 total (0.0/s)\n"
                   "[audio] sp-task yields 0.0/s; osgettime yields 0.0/s; ext delivery 0 msgs, mean 0.00ms, max "
                   "0.00ms\n"
                   "[audio] external message backlog 0; drops 0 total (0.0/s)\n"
                   "[audio] produced 0 frames/s over 2.0s; device wants 0; ratio 0.000; consumed 0/s (0.000); "
                   "dropped 0; queue 0 frames; qmax 0 (cap 65536); peak 0; gfx 0 (0.0/s, 0 samples/frame)\n"},
        // One buffer is both the shortest and the longest; a full-scale
        // negative sample peaks at 32768.
        FormatCase{"OneBuffer", one_buffer(),
                   "[audio] tasks 0.4/s, mean size 736, reported mean 100 max 100, over-992 0; reads 1 (1.00/task); "
                   "aspMain 1.23ms/task, 0% of wall\n"
                   "[audio] size: 1 buffers (floor 0, in-band 1, ceiling 0), min 736 max 736; silent tasks 0\n"
                   "[audio] retrace messages sent 0.0/s\n"
                   "[audio] guest osSendMesg failures 0 total (0.0/s)\n"
                   "[audio] sp-task yields 0.0/s; osgettime yields 0.0/s; ext delivery 0 msgs, mean 0.00ms, max "
                   "0.00ms\n"
                   "[audio] external message backlog 0; drops 0 total (0.0/s)\n"
                   "[audio] produced 294 frames/s over 2.5s; device wants 48000; ratio 0.006; consumed 0/s (0.000); "
                   "dropped 64; queue 0 frames; qmax 70000 (cap 65536); peak 32768; gfx 0 (0.0/s, 0 "
                   "samples/frame)\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- band statistics ---------------------------------------------------------

struct BandCase {
    size_t frames;
    // The ceiling band is not given: it starts at target + 256, which is 992 for a target of 736.
    uint32_t floor, target;
    int band;  // 0 floor, 1 in-band, 2 ceiling
};

class BufferBands : public ::testing::TestWithParam<BandCase> {};

// All three counters are checked for each case, so a buffer counted in two bands fails as well as
// one in the wrong band.
TEST_P(BufferBands, PutEachBufferInExactlyOneBand) {
    const BandCase c = GetParam();
    audio::ReportInterval interval;
    interval.add_buffer(c.frames, c.floor, c.target, 1);
    EXPECT_EQ(interval.floor_band, c.band == 0 ? 1u : 0u);
    EXPECT_EQ(interval.in_band, c.band == 1 ? 1u : 0u);
    EXPECT_EQ(interval.ceiling_band, c.band == 2 ? 1u : 0u);
}

// Both edges belong to the outer bands: 720 is still floor and 992 is already ceiling. The floor
// is tested first, so 1500 under a floor of 2000 is floor although it is past 992. If 0xFFFFFFFF +
// 256 wrapped in 32 bits it would be 255, and 4000 would land in the ceiling band.
INSTANTIATE_TEST_SUITE_P(Edges, BufferBands,
                         ::testing::Values(BandCase{0, 720, 736, 0}, BandCase{720, 720, 736, 0},
                                           BandCase{721, 720, 736, 1}, BandCase{991, 720, 736, 1},
                                           BandCase{992, 720, 736, 2}, BandCase{5000, 720, 736, 2},
                                           // A floor above target + 256 claims everything up to it.
                                           BandCase{1500, 2000, 736, 0},
                                           // A target near the top of its range does not wrap.
                                           BandCase{4000, 10, 0xFFFFFFFF, 1}));

// The minimum starts at 0, not at a huge value, because an interval without buffers prints it as
// it is.
TEST(ReportInterval, WithoutBuffersOrReadsEverythingIsZero) {
    const audio::ReportInterval interval;
    EXPECT_EQ(interval.buffers, 0u);
    EXPECT_EQ(interval.min_frames, 0u);
    EXPECT_EQ(interval.max_frames, 0u);
    EXPECT_EQ(interval.peak, 0);
    EXPECT_EQ(interval.reported_max, 0u);
}

TEST(ReportInterval, KeepsTheShortestLongestLoudestAndSilentBuffers) {
    audio::ReportInterval interval;
    // The first buffer has to set the minimum outright; a plain comparison with the initial 0
    // would keep it at 0 for good.
    interval.add_buffer(800, 720, 736, 0);
    EXPECT_EQ(interval.min_frames, 800u);
    EXPECT_EQ(interval.max_frames, 800u);
    interval.add_buffer(900, 720, 736, 300);
    interval.add_buffer(700, 720, 736, 20);
    EXPECT_EQ(interval.min_frames, 700u);
    EXPECT_EQ(interval.max_frames, 900u);
    EXPECT_EQ(interval.produced_frames, 2400u);
    // The later, quieter buffer with peak 20 must not lower the peak. Only the first buffer, with
    // peak 0, counts as silent.
    EXPECT_EQ(interval.peak, 300);
    EXPECT_EQ(interval.silent_buffers, 1);
}

// The limit itself does not count: of these four only 993 and 5000 are over 992.
TEST(ReportInterval, CountsReportsAbove992Apart) {
    audio::ReportInterval interval;
    for (size_t reported : {992u, 993u, 10u, 5000u}) interval.add_read(reported);
    EXPECT_EQ(interval.reads, 4u);
    EXPECT_EQ(interval.reported_sum, 992u + 993u + 10u + 5000u);
    EXPECT_EQ(interval.reported_max, 5000u);
    EXPECT_EQ(interval.reports_over_992, 2u);
}

TEST(CounterGrowth, IsTheDifferenceOfRunningTotalsAndTakesDeliveryAndBacklogAsRead) {
    audio::SystemCounters before;
    before.retrace_messages = 100;
    before.graphics_tasks = 50;
    before.send_failures = 9;
    before.delivered_messages = 40;
    before.external_backlog = 7;
    // Starts as a copy, so counters that are not changed below show no growth.
    audio::SystemCounters now = before;
    now.retrace_messages = 220;
    now.graphics_tasks = 110;
    now.send_failures = 3;  // put back behind the earlier reading
    now.delivered_messages = 12;
    now.external_backlog = 1;
    // Running totals are subtracted: 220 - 100 = 120. The send failures went from 9 to 3, which
    // gives 0, where an unsigned subtraction would wrap to a huge number. Delivered messages and
    // the backlog are passed on as they read now, so 12 and 1, not a difference.
    const audio::SystemCounters growth = audio::counter_growth(before, now);
    EXPECT_EQ(growth.retrace_messages, 120u);
    EXPECT_EQ(growth.graphics_tasks, 60u);
    EXPECT_EQ(growth.send_failures, 0u);
    EXPECT_EQ(growth.delivered_messages, 12u);
    EXPECT_EQ(growth.external_backlog, 1u);
}

// These counters belong to the whole process and there is no fixture here, so the test resets them
// both before it starts and after it ends.
TEST(SystemCounters, AreReadFromTheRspHookAndTheOsServices) {
    vantrel::reset_sp_task_for_tests();
    vantrel::reset_external_messages_for_tests();
    audio::reset_rsp_hook_for_tests();
    for (int i = 0; i < 3; ++i) vantrel::osSpTaskYield();
    for (int i = 0; i < 2; ++i) vantrel::count_throttle();
    // Nothing takes the message out again, so it stays in the backlog until the reading below.
    vantrel::post_external_message(0x80100000, 1, false, false);
    zephr::RspTask task{};
    task.type = zephr::rsp_task_type_audio;
    // Asking for the microcode of an audio task is what counts the task; no task has to run.
    EXPECT_NE(audio::get_rsp_microcode(task), nullptr);

    const audio::SystemCounters counters = audio::read_system_counters();
    EXPECT_EQ(counters.sp_task_yields, 3u);
    EXPECT_EQ(counters.osgettime_yields, 2u);
    EXPECT_EQ(counters.external_backlog, 1u);
    EXPECT_EQ(counters.audio_tasks, 1u);
    EXPECT_EQ(counters.retrace_messages, 0u);
    EXPECT_EQ(counters.graphics_tasks, 0u);

    vantrel::reset_sp_task_for_tests();
    vantrel::reset_external_messages_for_tests();
    audio::reset_rsp_hook_for_tests();
}

// ---- the report from the audio output ----------------------------------------

const char* const report_switches[] = {"VQ_AUDIO_LEGACY",    "VQ_AUDIO_REPORT_MS", "VQ_AUDIO_REPORT_CAP",
                                       "VQ_AUDIO_QUEUE_CAP", "VQ_TRACE_AUDIO",     "VQ_AUDIO_VI_OFFSET",
                                       "VQ_AUDIO_DAMP",      "VQ_AUDIO_CLEAR_ON_OVERFLOW"};

// Kept outside the fixture so that the counter source needs no captures. The source hands out a
// copy, so a later change here leaves readings already taken as they were.
audio::SystemCounters g_counters;
// Tells whether the source was called at all, which the printed lines alone could not show.
int g_counter_reads = 0;

// A chunk as the guest buffer holds it: per frame right, then left.
std::vector<int16_t> chunk(size_t frames, int16_t left, int16_t right) {
    // Each frame holds the same pair, so the peak is the larger magnitude of the two: chunk(800,
    // 1000, -3000) peaks at 3000, and chunk(736, 0, 0) is silent.
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; ++i) {
        out.push_back(right);
        out.push_back(left);
    }
    return out;
}

// Runs the real output on the legacy path with the trace switched on, over a fake device, a fake
// clock and scripted counters. Tests that change a switch after SetUp call restart() to have it
// taken, then open(), and then read the report out of what queue_samples prints.
class AudioReportOutput : public ::testing::Test {
protected:
    FakeAudioDevice device;
    testbench::FakeClock clock;
    // Optional, so that SetUp can start it after the output is reset and TearDown can end it while
    // the clock it refers to still exists.
    std::optional<testbench::ScopedHostClock> scoped_clock;

    void SetUp() override {
        for (const char* name : report_switches) unsetenv(name);
        // Set after the loop, which would otherwise clear it again. Without it no report is
        // printed.
        setenv("VQ_TRACE_AUDIO", "1", 1);
        // The legacy device holds 4 bytes per frame at the game rate, which
        // keeps the queue's figures exact.
        setenv("VQ_AUDIO_LEGACY", "1", 1);
        audio::use_audio_device(&device);
        restart();
        scoped_clock.emplace(clock);
    }
    void TearDown() override {
        // The fake clock goes first and the device is unhooked before the fixture's members are
        // destroyed, so nothing outside keeps a pointer to them.
        scoped_clock.reset();
        audio::reset_audio_output_for_tests();
        audio::use_audio_device(nullptr);
        for (const char* name : report_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
    }

    // Takes the switches anew and forgets the output's state; the scripted
    // counters start at 0.
    static void restart() {
        // The environment must already hold the test's values here. Output state and counters are
        // cleared in the same step, so the next interval starts with no frames and no reads.
        zephr::reset_env_switches_for_tests();
        audio::reset_audio_output_for_tests();
        g_counters = {};
        g_counter_reads = 0;
        audio::set_system_counter_source([] {
            ++g_counter_reads;
            return g_counters;
        });
    }
    // Swallows the line that a legacy open prints, so that it is not mixed into the test's own
    // output.
    void open() {
        testing::internal::CaptureStderr();
        audio::set_frequency(48000);
        testing::internal::GetCapturedStderr();
    }

    // The report lines printed by queuing `samples` (the mismatch and
    // overflow lines are left out).
    static std::vector<std::string> report_lines_of_queuing(const std::vector<int16_t>& samples) {
        // The report is printed from within queue_samples, so capturing around that one call gets
        // all of it. An empty result means that no report was due.
        testing::internal::CaptureStderr();
        audio::queue_samples(samples.data(), samples.size());
        std::istringstream printed(testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(printed, line);) {
            // The trace switch also turns on the mismatch lines, and the chunk lengths here are
            // free to miss the prediction. Both kinds are recognised by their prefix, so a report
            // line must not begin with either.
            if (line.rfind("[audio] MISMATCH", 0) == 0 || line.rfind("[audio] t=", 0) == 0) continue;
            lines.push_back(line);
        }
        return lines;
    }
    static size_t read_remaining() {
        // Captured only to keep the test's output quiet; what is printed here is thrown away.
        testing::internal::CaptureStderr();
        const size_t frames = audio::get_frames_remaining();
        testing::internal::GetCapturedStderr();
        return frames;
    }
};

TEST_F(AudioReportOutput, PrintsOneReportPerIntervalWithTheIntervalsFiguresAndStartsAfresh) {
    open();
    // Start values that are not zero, so that a report showing totals in place of growth would be
    // caught.
    g_counters.audio_tasks = 10;
    g_counters.audio_microcode_us = 1000;
    g_counters.retrace_messages = 5;
    g_counters.send_failures = 2;
    g_counters.sp_task_yields = 1;
    g_counters.osgettime_yields = 3;
    g_counters.delivered_messages = 77;  // before the interval: not reported
    g_counters.external_drops = 1;
    g_counters.graphics_tasks = 7;

    // The first chunk starts the interval and the counters are first read for it, so it prints
    // nothing itself.
    EXPECT_TRUE(report_lines_of_queuing(chunk(800, 1000, -3000)).empty());
    EXPECT_EQ(read_remaining(), 800u);
    clock.advance(1999 * ms);
    EXPECT_TRUE(report_lines_of_queuing(chunk(736, 0, 0)).empty());
    // No frame is played by the fake on its own: 800 + 736 are still queued.
    EXPECT_EQ(read_remaining(), 1536u);

    // The device has played all but 400 frames by now.
    device.scripted_queued_bytes = 400 * 4;
    g_counters.audio_tasks = 13;
    g_counters.audio_microcode_us = 301000;
    g_counters.retrace_messages = 125;
    g_counters.send_failures = 4;
    g_counters.sp_task_yields = 5;
    g_counters.osgettime_yields = 403;
    g_counters.delivered_messages = 90;
    g_counters.delivery_latency_us = 9000;
    g_counters.delivery_latency_max_us = 400;
    g_counters.external_backlog = 3;
    g_counters.graphics_tasks = 67;
    // Exactly 2000 ms after the first chunk, which is enough for the report to be due.
    clock.advance(1 * ms);
    // The chunk that triggers the report is part of it: 800 + 736 + 700 = 2236 frames, mean 745.
    // Of these 400 are still queued, so 1836 were played, or 918/s. The reads were 800 and 1536,
    // mean 1168. qmax is 800 because the queue is noted as each chunk arrives, before it is added:
    // 0, 800, 400. Tasks grew from 10 to 13 and their time by 300000 us, so 100 ms each and 15% of
    // 2.0 s.
    EXPECT_EQ(report_lines_of_queuing(chunk(700, 5, 5)),
              (std::vector<std::string>{
                  "[audio] tasks 1.5/s, mean size 745, reported mean 1168 max 1536, over-992 1; reads 2 (0.67/task); "
                  "aspMain 100.00ms/task, 15% of wall",
                  "[audio] size: 3 buffers (floor 1, in-band 2, ceiling 0), min 700 max 800; silent tasks 1",
                  "[audio] retrace messages sent 60.0/s",
                  "[audio] guest osSendMesg failures 4 total (1.0/s)",
                  "[audio] sp-task yields 2.0/s; osgettime yields 200.0/s; ext delivery 90 msgs, mean 0.10ms, max "
                  "0.40ms",
                  "[audio] external message backlog 3; drops 1 total (0.0/s)",
                  "[audio] produced 1118 frames/s over 2.0s; device wants 48000; ratio 0.023; consumed 918/s (0.019); "
                  "dropped 0; queue 400 frames; qmax 800 (cap 65536); peak 3000; gfx 60 (30.0/s, 37 samples/frame)"}));

    // Once per interval: the next chunk at the same moment prints nothing.
    EXPECT_TRUE(report_lines_of_queuing(chunk(736, 1, 1)).empty());
    clock.advance(5000 * ms);
    // Delivery figures are taken as read and not subtracted, so the script puts them back itself.
    g_counters.delivered_messages = 0;
    g_counters.delivery_latency_us = 0;
    g_counters.delivery_latency_max_us = 0;
    const std::vector<std::string> next = report_lines_of_queuing(chunk(736, 1, 1));
    ASSERT_EQ(next.size(), 7u);
    // One report covers the whole gap, and only what came after the last one.
    EXPECT_EQ(next[1], "[audio] size: 2 buffers (floor 0, in-band 2, ceiling 0), min 736 max 736; silent tasks 0");
    EXPECT_EQ(next[2], "[audio] retrace messages sent 0.0/s");
    // The total stays at 4 while the rate falls to 0, as nothing failed since the last report.
    EXPECT_EQ(next[3], "[audio] guest osSendMesg failures 4 total (0.0/s)");
    // Two chunks of 736 are 1472 frames; over 5.0 s that is 294.4 per second.
    EXPECT_EQ(next[6].rfind("[audio] produced 294 frames/s over 5.0s;", 0), 0u) << next[6];
}

struct IntervalCase {
    const char* value;  // nullptr: not set
    int64_t interval_ms;
};

class ReportIntervalSwitch : public AudioReportOutput, public ::testing::WithParamInterface<IntervalCase> {};

// Tries both sides of the edge: one millisecond short prints nothing, and the full interval prints
// the seven lines.
TEST_P(ReportIntervalSwitch, SetsTheGapBetweenReports) {
    if (GetParam().value != nullptr) setenv("VQ_AUDIO_REPORT_MS", GetParam().value, 1);
    // SetUp has already reset the switches and the output, so both are reset again now that the
    // variable is set.
    restart();
    open();
    const std::vector<int16_t> samples = chunk(736, 1, 1);
    // Starts the interval; the two advances below are measured from this chunk.
    EXPECT_TRUE(report_lines_of_queuing(samples).empty());
    clock.advance((GetParam().interval_ms - 1) * ms);
    EXPECT_TRUE(report_lines_of_queuing(samples).empty());
    clock.advance(1 * ms);
    EXPECT_EQ(report_lines_of_queuing(samples).size(), 7u);
}

// Zero, negative numbers and text that is no number fall back to 2000 ms. So does 0x10: this
// switch does not take it as 16 ms.
INSTANTIATE_TEST_SUITE_P(Values, ReportIntervalSwitch,
                         ::testing::Values(IntervalCase{nullptr, 2000}, IntervalCase{"500", 500},
                                           IntervalCase{"0", 2000}, IntervalCase{"-250", 2000},
                                           IntervalCase{"soon", 2000}, IntervalCase{"0x10", 2000}));

TEST_F(AudioReportOutput, WithoutTheTraceSwitchThereIsNoReportAndNoCounterIsRead) {
    // SetUp turned the trace on, so it is removed here and restart() has to follow.
    unsetenv("VQ_TRACE_AUDIO");
    restart();
    open();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(report_lines_of_queuing(chunk(736, 1, 1)).empty());
        // Longer than the default interval, so with the trace on the second and third chunks would
        // each have printed a report.
        clock.advance(3000 * ms);
    }
    // Not even the reading that starts an interval is made.
    EXPECT_EQ(g_counter_reads, 0);
}

TEST_F(AudioReportOutput, ShowsTheCappedReportsTheDroppedFramesAndTheQueueCap) {
    setenv("VQ_AUDIO_REPORT_CAP", "500", 1);
    setenv("VQ_AUDIO_QUEUE_CAP", "1000", 1);
    restart();
    open();
    report_lines_of_queuing(chunk(1200, 1, 1));
    // The queue holds 1200 frames, but the capped figure is what the game sees, and it is also
    // what enters the report's mean and maximum.
    EXPECT_EQ(read_remaining(), 500u);
    report_lines_of_queuing(chunk(736, 1, 1));  // over the cap: dropped
    clock.advance(2000 * ms);
    // This chunk meets the same 1200 queued frames over the cap of 1000 and is dropped too, so the
    // report says 736 + 100 = 836. A dropped chunk still sets off a report that is due.
    const std::vector<std::string> lines = report_lines_of_queuing(chunk(100, 1, 1));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("reported mean 500 max 500, over-992 0; reads 1 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[6].find("dropped 836; queue 1200 frames; qmax 1200 (cap 1000);"), std::string::npos) << lines[6];
}

TEST_F(AudioReportOutput, ABacklogClearedAtAnOverflowIsNotCountedAsPlayed) {
    setenv("VQ_AUDIO_QUEUE_CAP", "1000", 1);
    setenv("VQ_AUDIO_CLEAR_ON_OVERFLOW", "1", 1);
    restart();
    open();
    // Goes in whole, since the queue was empty when it arrived; the cap is not held against the
    // chunk's own length.
    report_lines_of_queuing(chunk(1200, 1, 1));
    report_lines_of_queuing(chunk(800, 1, 1));  // clears the 1200 queued frames, then queues its own
    clock.advance(2000 * ms);
    // Replaces the fake's own count, as if the device had played on during the two seconds.
    device.scripted_queued_bytes = 300 * 4;
    // 600 frames over 2.0 s are 300/s, and 300 / 48000 prints as 0.006. Cleared frames are listed
    // as dropped, so they are not missing from the figures.
    const std::vector<std::string> lines = report_lines_of_queuing(chunk(100, 1, 1));
    ASSERT_EQ(lines.size(), 7u);
    // In 2100 frames, out 1200 cleared and 300 still queued: 600 played.
    EXPECT_NE(lines[6].find("consumed 300/s (0.006); dropped 1200; queue 300 frames; qmax 1200 (cap 1000);"),
              std::string::npos)
        << lines[6];
}

}  // namespace
