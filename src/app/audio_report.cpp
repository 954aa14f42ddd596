/*
 * Collects audio figures for one interval and prints them as text, next to the growth of the
 * system counters. A ReportInterval takes in buffers, reads, drops and queue lengths one call at a
 * time and keeps only sums, counts and extremes. The counters come from read_report_counters, and
 * counter_growth turns two readings into the differences that format_audio_report divides by the
 * interval's seconds. The interval's methods take no lock; only the choice of counter source is
 * atomic.
 */
#include "audio_report.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "audio_output_rsp.h"
#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/message_queues.h"
#include "vantrel/sp_task.h"

namespace velquora::audio {
namespace {

// A report above the game's target makes its next chunk length wrap; 992 is
// the default target (736) plus the game's margin of 256, so reports past it
// are counted apart.
constexpr uint32_t long_report_frames = 992;
// Added to the target to find where the ceiling band starts: with a target of 736, buffers of 992
// frames and more belong to it.
constexpr uint32_t ceiling_margin_frames = 256;

// Null selects read_system_counters. Being atomic, the pointer can be replaced while another
// thread is taking a reading.
std::atomic<SystemCounterSource> counter_source{nullptr};

// Gives 0 when the divisor is zero or negative, so an interval without buffers, reads, tasks or
// elapsed time prints 0 instead of "inf" or "nan".
double per(double amount, double whole) { return whole > 0 ? amount / whole : 0.0; }

// The attribute has the compiler check the arguments against the format, which is parameter 2,
// with the variable arguments starting at 3.
void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...) {
    // Bounds one call's text to 511 characters plus the terminator. A longer line would lose its
    // end, the newline included.
    char line[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what it stored: for 600
    // characters only the 511 in the buffer are appended. A negative result means a formatting
    // error and adds nothing.
    if (length > 0) out.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

}  // namespace

// Taking a reading has a side effect: the delivery figures are handed over by it, so a second
// reader would split them between the two. Count, total and maximum come from one call and so
// describe the same messages.
SystemCounters read_system_counters() {
    SystemCounters counters;
    counters.audio_tasks = audio_task_total();
    counters.audio_microcode_us = audio_microcode_us_total();
    counters.retrace_messages = vantrel::vi_message_count();
    counters.send_failures = vantrel::send_failure_count();
    counters.sp_task_yields = vantrel::yield_request_count();
    counters.osgettime_yields = vantrel::throttle_count();
    const vantrel::DeliveryStats delivery = vantrel::take_delivery_stats();
    counters.delivered_messages = delivery.count;
    counters.delivery_latency_us = delivery.total_latency_us;
    counters.delivery_latency_max_us = delivery.max_latency_us;
    counters.external_backlog = vantrel::external_message_backlog();
    counters.external_drops = vantrel::external_message_drops();
    counters.graphics_tasks = vantrel::graphics_task_count();
    return counters;
}

void set_system_counter_source(SystemCounterSource source) { counter_source.store(source); }

SystemCounters read_report_counters() {
    // Loaded once, so the null test and the call use the same pointer even if the source is
    // replaced in between.
    const SystemCounterSource source = counter_source.load();
    return source != nullptr ? source() : read_system_counters();
}

// Puts each buffer in exactly one band, so the three bands add up to `buffers`. With a floor of
// 400 and a target of 736, 400 frames count as floor, 401 to 991 as in-band and 992 as ceiling.
void ReportInterval::add_buffer(size_t frames, uint32_t floor_frames, uint32_t target_frames, int buffer_peak) {
    // Lengths beyond 32 bits stick at the maximum instead of wrapping to a small number. The
    // produced total below adds the full length.
    const auto length = static_cast<uint32_t>(std::min<size_t>(frames, UINT32_MAX));
    if (length <= floor_frames) {
        ++floor_band;
    } else if (uint64_t{length} < uint64_t{target_frames} + ceiling_margin_frames) {
        ++in_band;
    } else {
        ++ceiling_band;
    }
    // `buffers` still holds the count before this buffer, so 0 marks the first one. Without that
    // case the minimum would stay at its initial 0, and for the same reason the increment has to
    // come after both lines.
    min_frames = buffers == 0 ? length : std::min(min_frames, length);
    max_frames = buffers == 0 ? length : std::max(max_frames, length);
    ++buffers;
    produced_frames += frames;
    if (buffer_peak == 0) ++silent_buffers;
    peak = std::max(peak, buffer_peak);
}

void ReportInterval::add_read(size_t reported_frames) {
    const auto reported = static_cast<uint32_t>(std::min<size_t>(reported_frames, UINT32_MAX));
    ++reads;
    reported_sum += reported;
    reported_max = std::max(reported_max, reported);
    // The limit itself does not count: 992 passes and 993 is counted.
    if (reported > long_report_frames) ++reports_over_992;
}

void ReportInterval::add_dropped(size_t frames) { dropped_frames += frames; }

// Keeps only the highest length seen, so it may be called as often as wanted without changing a
// mean.
void ReportInterval::note_queue(size_t frames) {
    queue_max_frames = std::max(queue_max_frames, static_cast<uint32_t>(std::min<size_t>(frames, UINT32_MAX)));
}

SystemCounters counter_growth(const SystemCounters& before, const SystemCounters& now) {
    // A counter put back behind the earlier reading (a test's reset) grows by nothing.
    const auto grown = [](uint64_t earlier, uint64_t later) { return later > earlier ? later - earlier : 0; };
    // Starts from a copy of `now`, which carries over the delivery figures and the backlog. A new
    // running total needs its own line below, or the report would show its whole total as growth.
    SystemCounters growth = now;
    growth.audio_tasks = grown(before.audio_tasks, now.audio_tasks);
    growth.audio_microcode_us = grown(before.audio_microcode_us, now.audio_microcode_us);
    growth.retrace_messages = grown(before.retrace_messages, now.retrace_messages);
    growth.send_failures = grown(before.send_failures, now.send_failures);
    growth.sp_task_yields = grown(before.sp_task_yields, now.sp_task_yields);
    growth.osgettime_yields = grown(before.osgettime_yields, now.osgettime_yields);
    growth.external_drops = grown(before.external_drops, now.external_drops);
    growth.graphics_tasks = grown(before.graphics_tasks, now.graphics_tasks);
    return growth;
}

// Rates are built from the growth over the interval, while the two fields ending in _total are
// printed as running totals beside them.
std::string format_audio_report(const AudioReport& report) {
    const ReportInterval& in = report.interval;
    const SystemCounters& grown = report.growth;
    const double seconds = report.seconds;
    const double tasks = static_cast<double>(grown.audio_tasks);
    const double produced = static_cast<double>(in.produced_frames);
    const double microcode_us = static_cast<double>(grown.audio_microcode_us);
    std::string out;
    // Microseconds become milliseconds per task and a share of the elapsed time. For 300 tasks and
    // 150000 us in 5 s this prints 60.0/s, 0.50ms/task and 3% of wall.
    append(out,
           "[audio] tasks %.1f/s, mean size %.0f, reported mean %.0f max %u, over-992 %u; reads %llu (%.2f/task); "
           "aspMain %.2fms/task, %.0f%% of wall\n",
           per(tasks, seconds), per(produced, static_cast<double>(in.buffers)),
           per(static_cast<double>(in.reported_sum), static_cast<double>(in.reads)), in.reported_max,
           in.reports_over_992, static_cast<unsigned long long>(in.reads), per(static_cast<double>(in.reads), tasks),
           per(microcode_us / 1000.0, tasks), per(microcode_us, seconds * 1e6) * 100.0);
    append(out, "[audio] size: %llu buffers (floor %llu, in-band %llu, ceiling %llu), min %u max %u; silent tasks %lld\n",
           static_cast<unsigned long long>(in.buffers), static_cast<unsigned long long>(in.floor_band),
           static_cast<unsigned long long>(in.in_band), static_cast<unsigned long long>(in.ceiling_band), in.min_frames,
           in.max_frames, static_cast<long long>(in.silent_buffers));
    append(out, "[audio] retrace messages sent %.1f/s\n", per(static_cast<double>(grown.retrace_messages), seconds));
    append(out, "[audio] guest osSendMesg failures %llu total (%.1f/s)\n",
           static_cast<unsigned long long>(report.send_failures_total),
           per(static_cast<double>(grown.send_failures), seconds));
    // The mean is the summed latency over the messages delivered: 5000 us over 20 messages gives
    // 0.25ms.
    append(out, "[audio] sp-task yields %.1f/s; osgettime yields %.1f/s; ext delivery %llu msgs, mean %.2fms, max %.2fms\n",
           per(static_cast<double>(grown.sp_task_yields), seconds),
           per(static_cast<double>(grown.osgettime_yields), seconds),
           static_cast<unsigned long long>(grown.delivered_messages),
           per(static_cast<double>(grown.delivery_latency_us) / 1000.0, static_cast<double>(grown.delivered_messages)),
           static_cast<double>(grown.delivery_latency_max_us) / 1000.0);
    append(out, "[audio] external message backlog %zu; drops %llu total (%.1f/s)\n",
           static_cast<size_t>(grown.external_backlog), static_cast<unsigned long long>(report.external_drops_total),
           per(static_cast<double>(grown.external_drops), seconds));
    // "device wants" is the game rate: the device plays that many frames of
    // the game's a second, whatever its own rate, so both ratios compare
    // like with like. A graphics frame's share is in frames as well.
    const double rate = static_cast<double>(report.game_rate_hz);
    // 160000 frames in 5 s make 32000 a second, a ratio of 1.000 at a game rate of 32000. A lower
    // ratio means that the game made fewer frames than the device plays.
    const double produced_per_second = per(produced, seconds);
    const double consumed_per_second = per(report.consumed_frames, seconds);
    const double graphics = static_cast<double>(grown.graphics_tasks);
    // The last figure divides the produced frames by the graphics tasks: 160000 frames over 150
    // tasks print as 1067 samples/frame.
    append(out,
           "[audio] produced %.0f frames/s over %.1fs; device wants %u; ratio %.3f; consumed %.0f/s (%.3f); dropped "
           "%zu; queue %u frames; qmax %u (cap %zu); peak %d; gfx %llu (%.1f/s, %.0f samples/frame)\n",
           produced_per_second, seconds, report.game_rate_hz, per(produced_per_second, rate), consumed_per_second,
           per(consumed_per_second, rate), in.dropped_frames, report.queue_frames, in.queue_max_frames,
           report.queue_cap_frames, in.peak, static_cast<unsigned long long>(grown.graphics_tasks),
           per(graphics, seconds), per(produced, graphics));
    return out;
}

}  // namespace velquora::audio
