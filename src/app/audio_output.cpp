/*
 * Converts the game's audio chunks, feeds them to a device queue and reports how much is still
 * queued, so the game can pace itself by that figure. A call to set_frequency has to open the
 * device before queue_samples can queue anything. Each chunk then passes the overflow check, gets
 * its volume and channel order, is resampled unless legacy mode is on, and joins the queue;
 * get_frames_remaining turns queued bytes back into game-rate frames. The state, the switches and
 * the volume source share one mutex, which entry points such as queue_samples lock and the
 * internal helpers expect to be held already.
 */
#include "audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "audio_report.h"
#include "vantrel/host_clock.h"
#include "zephr/env_switch.h"
#include "zephr/guest_base.h"
#include "zephr/memory.h"

namespace velquora::audio {
namespace {

// Units: "frames" are left/right pairs; "samples" are single 16-bit or float
// values; "bytes" are bytes of what the device queue holds.
constexpr int default_device_rate_hz = 48000;
constexpr int default_device_channels = 2;
constexpr uint32_t resampling_buffer_frames = 256;
constexpr uint32_t legacy_buffer_frames = 1024;
constexpr size_t history_floats = 8;  // 4 stereo frames carried from chunk to chunk
constexpr uint32_t history_frames_at_game_rate = 4;
constexpr uint32_t stereo_s16_bytes_per_frame = 4;
constexpr uint32_t stereo_f32_bytes_per_frame = 8;
constexpr uint32_t vi_frames_per_second = 60;
constexpr uint32_t target_frames_address = 0x80096340;
constexpr uint32_t floor_frames_address = 0x8009633C;
constexpr uint32_t default_target_frames = 736;
constexpr uint32_t default_floor_frames = 720;
constexpr int64_t default_report_ms = 2000;
constexpr int64_t ns_per_ms = 1'000'000;

// The report interval; values of 0 or less keep the default.
int64_t report_interval_ms() {
    const int64_t ms = zephr::env_number("VQ_AUDIO_REPORT_MS", default_report_ms);
    // The upper bound keeps the product with ns_per_ms in report_when_due within int64_t.
    return ms > 0 ? std::min(ms, std::numeric_limits<int64_t>::max() / ns_per_ms) : default_report_ms;
}

// The initializers read the environment when the object is built, so a variable changed later has
// no effect until reset_audio_output_for_tests drops the object.
struct Switches {
    bool legacy = zephr::env_flag("VQ_AUDIO_LEGACY");
    bool vi_offset = zephr::env_flag("VQ_AUDIO_VI_OFFSET");
    // Divides the frame count reported to the game; 0 and 1 both leave it as it is.
    uint64_t damp = zephr::env_unsigned("VQ_AUDIO_DAMP", 1);
    uint64_t report_cap_frames = zephr::env_unsigned("VQ_AUDIO_REPORT_CAP", 0x4000);
    uint64_t queue_cap_frames = zephr::env_unsigned("VQ_AUDIO_QUEUE_CAP", 0x10000);
    bool clear_on_overflow = zephr::env_flag("VQ_AUDIO_CLEAR_ON_OVERFLOW");
    uint64_t skip_ms = zephr::env_unsigned("VQ_AUDIO_SKIP_MS", 0);
    bool trace = zephr::env_flag("VQ_TRACE_AUDIO");
    int64_t report_ms = report_interval_ms();
};

// The running interval of the periodic report. The device's consumption is
// measured from the bytes that went into its queue and came out of it some
// other way than by playing.
struct ReportState {
    // Stays false until the first traced chunk, whose arrival starts the first interval.
    bool started = false;
    int64_t start_ns = 0;
    SystemCounters counters_at_start;
    ReportInterval interval;
    uint64_t queued_bytes_at_start = 0;
    // Counts bytes after conversion and thinning, as handed to the device; a chunk refused by the
    // overflow check never enters it.
    uint64_t bytes_in = 0;
    uint64_t bytes_discarded = 0;
};

// Before the device opens, device_rate_hz and device_channels are the format to ask for;
// afterwards they hold what was granted. The device pointer is borrowed, not owned.
struct OutputState {
    AudioDevice* device = nullptr;
    bool open = false;
    int device_rate_hz = default_device_rate_hz;
    int device_channels = default_device_channels;
    uint32_t game_rate_hz = 0;
    unsigned legacy_opens = 0;
    bool converter_ready = false;
    SDL_AudioCVT converter{};
    // The tail of the last chunk, already in left/right order and with its volume applied, so it
    // must not be scaled again. It starts as silence.
    float history[history_floats] = {};
    // The 4 history frames measured in device frames.
    uint32_t history_device_frames = 0;
    // The work buffers outlive a call only to reuse their memory; their contents mean nothing to
    // the next chunk.
    std::vector<float> float_work;
    std::vector<int16_t> s16_work;
    std::vector<float> thinned_work;
    size_t last_report_frames = 0;
    uint32_t overflow_count = 0;
    uint32_t mismatch_count = 0;
    std::chrono::steady_clock::time_point first_overflow{};
    ReportState report;
};

// Guards state, switches and volume_source. It is not recursive, so code running under it must not
// call an entry point that locks it again.
std::mutex state_mutex;
OutputState state;
std::optional<Switches> switches;
int (*volume_source)() = nullptr;

const Switches& the_switches() {
    if (!switches) switches.emplace();
    return *switches;
}

AudioDevice& the_device() {
    if (state.device == nullptr) state.device = &sdl_audio_device();
    return *state.device;
}

// The source runs with state_mutex held, so it must not call back into set_frequency,
// queue_samples or the like: that would deadlock.
int main_volume() { return volume_source != nullptr ? volume_source() : 100; }

// Only a successful build replaces the converter. If the first build fails, converter_ready stays
// false and queue_resampled queues nothing.
void build_converter() {
    SDL_AudioCVT built{};
    if (SDL_BuildAudioCVT(&built, AUDIO_F32SYS, 2, static_cast<int>(state.game_rate_hz), AUDIO_F32SYS,
                          static_cast<Uint8>(state.device_channels), state.device_rate_hz) < 0) {
        std::fprintf(stderr, "[audio] SDL_BuildAudioCVT failed (%u -> %u Hz): %s\n", state.game_rate_hz,
                     static_cast<unsigned>(state.device_rate_hz), SDL_GetError());
        return;
    }
    state.converter = built;
    state.converter_ready = true;
    // How long the carried history becomes after resampling, rounded down. With a 32000 Hz game
    // and a 48000 Hz device, 48000 * 4 / 32000 = 6 frames, so queue_resampled trims 3 at each end:
    // 736 game frames plus 4 of history convert to about 1110, and 1104 remain, exactly 736 * 1.5.
    state.history_device_frames =
        static_cast<uint32_t>(state.device_rate_hz) * history_frames_at_game_rate / state.game_rate_hz;
}

// Reopens the device on every call, since here its rate is the game's. After a failed open
// state.open stays false, so chunks are not queued and get_frames_remaining returns 0.
void open_legacy(uint32_t rate_hz) {
    AudioDevice& device = the_device();
    if (state.open) {
        // Closing loses what is still queued. It has to be counted first, or the report would take
        // those bytes for played ones.
        state.report.bytes_discarded += device.queued_bytes();
        device.close();
    }
    state.open = false;
    DeviceFormat granted{};
    std::string error;
    // With no changes allowed, SDL converts behind the queue if the hardware differs, so a queued
    // frame keeps its 4 bytes.
    if (!device.open(DeviceFormat{static_cast<int>(rate_hz), 2, AUDIO_S16LSB, legacy_buffer_frames}, 0, granted,
                     error)) {
        std::fprintf(stderr, "Failed to open audio device: %s\n", error.c_str());
        return;
    }
    state.open = true;
    state.game_rate_hz = rate_hz;
    // SDL opens devices paused; without this call the queue would fill and never drain.
    device.unpause();
    ++state.legacy_opens;
    std::fprintf(stderr, "[audio] legacy open #%u: want %u Hz %u ch, got %d Hz %d ch fmt=%04X buf=%u\n",
                 state.legacy_opens, rate_hz, 2u, granted.rate_hz, granted.channels, granted.sdl_format,
                 granted.buffer_frames);
}

// Opens the device once; later rate changes only rebuild the converter, so audio already queued
// keeps playing. After a failed open the next call tries again.
void open_resampling(uint32_t rate_hz) {
    state.game_rate_hz = rate_hz;
    if (state.open) {
        std::fprintf(stderr, "[audio] game rate now %u Hz; device stays at %u Hz\n", rate_hz,
                     static_cast<unsigned>(state.device_rate_hz));
        build_converter();
        return;
    }
    AudioDevice& device = the_device();
    DeviceFormat granted{};
    std::string error;
    const DeviceFormat wanted{state.device_rate_hz, state.device_channels, AUDIO_F32SYS, resampling_buffer_frames};
    // Rate and channel count may differ from the request, but not the sample format, so the queue
    // holds 32-bit floats whatever the hardware uses.
    if (!device.open(wanted, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE, granted, error)) {
        std::fprintf(stderr, "Failed to open audio device: %s\n", error.c_str());
        return;
    }
    state.open = true;
    state.device_rate_hz = granted.rate_hz;
    state.device_channels = granted.channels;
    std::fprintf(stderr, "[audio] open: device %d Hz %d ch fmt=%04X buf=%u; game asks %u Hz (resampled)\n",
                 granted.rate_hz, granted.channels, granted.sdl_format, granted.buffer_frames, rate_hz);
    device.unpause();
    // Has to follow the assignments above, because the converter is built for the granted rate and
    // channel count.
    build_converter();
}

// Frames at the game rate that `bytes` of the device queue hold.
double game_frames_of_bytes(double bytes) {
    if (the_switches().legacy) return bytes / stereo_s16_bytes_per_frame;
    if (state.game_rate_hz == 0 || state.device_rate_hz <= 0) return 0;
    return bytes * state.game_rate_hz / (static_cast<double>(state.device_rate_hz) * stereo_f32_bytes_per_frame);
}

// Chunks go to the device through here so that bytes_in matches what entered the queue. The data
// lies in a work buffer that the next chunk overwrites, so the device has to copy it before
// returning.
void queue_on_device(const void* data, uint32_t bytes) {
    the_device().queue(data, bytes);
    state.report.bytes_in += bytes;
}

// Frames at the game rate that the device queue holds.
size_t queued_game_frames() {
    if (!state.open) return 0;
    const uint64_t bytes = the_device().queued_bytes();
    if (the_switches().legacy) return bytes / stereo_s16_bytes_per_frame;
    if (state.game_rate_hz == 0 || state.device_rate_hz <= 0) return 0;
    // Multiplies in 64 bits before dividing, to keep precision. For example, 8832 bytes with a
    // 32000 Hz game on a 48000 Hz device give 8832 * 32000 / (48000 * 8) = 736 frames.
    return bytes * state.game_rate_hz / (static_cast<uint64_t>(state.device_rate_hz) * stereo_f32_bytes_per_frame);
}

int peak_magnitude(const int16_t* samples, size_t count) {
    int peak = 0;
    // Widening to int before taking the magnitude lets -32768 become 32768, which int16_t could
    // not hold.
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// Compares the chunk with the length the game should have chosen from the
// last report, and counts it for the periodic report.
void trace_chunk(const int16_t* samples, size_t count) {
    const size_t chunk_frames = count / 2;
    const auto [target, floor] = read_pacing_words();
    state.report.interval.add_buffer(chunk_frames, floor, target, peak_magnitude(samples, count));
    const auto last_report = static_cast<uint32_t>(state.last_report_frames);
    // The expected length is the shortfall against the target, rounded down to a multiple of 16,
    // plus 256, and at least the floor. With target 736 and floor 720, a last report of 200 gives
    // 536, then 528, then 784; a report of 400 gives 592, which the floor raises to 720.
    const int64_t rounded = static_cast<int64_t>((target - last_report) & 0xFFF0u) + 256;
    const int64_t predicted = std::max<int64_t>(floor, rounded);
    if (predicted == static_cast<int64_t>(chunk_frames)) return;
    const uint32_t mismatches = ++state.mismatch_count;
    // True unless the count is a power of two, so mismatches 1, 2, 4, 8 and so on are printed and
    // a lasting one doesn't flood the log.
    if ((mismatches & (mismatches - 1)) != 0) return;
    std::fprintf(stderr, "[audio] MISMATCH #%u: last report %u -> predicted %d, game produced %zu (target %u floor %u)\n",
                 mismatches, last_report, static_cast<int>(predicted), chunk_frames, target, floor);
}

// True when the chunk may be queued.
bool pass_overflow_check(size_t chunk_frames, size_t queued_frames) {
    const Switches& sw = the_switches();
    if (queued_frames <= sw.queue_cap_frames) return true;
    const auto now = std::chrono::steady_clock::now();
    if (++state.overflow_count == 1) state.first_overflow = now;
    const uint32_t count = state.overflow_count;
    if ((count & (count - 1)) == 0) {
        const double seconds = std::chrono::duration<double>(now - state.first_overflow).count();
        std::fprintf(stderr, "[audio] t=%6.1fs queue at %zu frames exceeds cap %zu -- %s (%zu frames; %u time%s so far)\n",
                     seconds, queued_frames, static_cast<size_t>(sw.queue_cap_frames),
                     sw.clear_on_overflow ? "CLEARED THE BACKLOG" : "dropped this chunk",
                     sw.clear_on_overflow ? queued_frames : chunk_frames, count, count == 1 ? "" : "s");
    }
    if (sw.trace) state.report.interval.add_dropped(sw.clear_on_overflow ? queued_frames : chunk_frames);
    if (!sw.clear_on_overflow) return false;
    // Read before clear() empties the queue, so the report doesn't count the backlog as played. A
    // refused chunk needs no such entry, as it was never in the queue.
    state.report.bytes_discarded += the_device().queued_bytes();
    the_device().clear();
    return true;
}

void queue_legacy(const int16_t* samples, size_t count) {
    const int volume = main_volume();
    state.s16_work.resize(count);
    for (size_t i = 0; i + 1 < count; i += 2) {
        // The high half of a guest word, which is left, comes second in host memory, so each pair
        // is swapped into the left/right order the device expects.
        int32_t left = samples[i + 1];
        int32_t right = samples[i];
        if (volume < 100) {
            left = left * volume / 100;
            right = right * volume / 100;
        }
        state.s16_work[i] = static_cast<int16_t>(left);
        state.s16_work[i + 1] = static_cast<int16_t>(right);
    }
    queue_on_device(state.s16_work.data(), static_cast<uint32_t>(count * sizeof(int16_t)));
}

// Thins the converted output when the queue runs too far ahead: every 2^k-th
// frame is kept. Only whole frames are ever queued, so the channels stay in
// order; when not even one frame fits, nothing is queued.
std::pair<const float*, uint32_t> thin_for_catch_up(const float* converted, uint32_t converted_bytes) {
    const uint64_t threshold_ms = the_switches().skip_ms;
    // Zero turns thinning off and also keeps the division by threshold_us below from dividing by
    // zero.
    if (threshold_ms == 0) return {converted, converted_bytes};
    const uint64_t queued_us =
        uint64_t{the_device().queued_bytes()} / stereo_f32_bytes_per_frame * 1000000 / state.device_rate_hz;
    const uint64_t threshold_us = threshold_ms * 1000;
    if (queued_us < threshold_us) return {converted, converted_bytes};
    // One halving for each whole threshold in the queue, at most 8, so at least one frame in 256
    // is kept. With a threshold of 100 ms and 250 ms queued, k is 2 and every fourth frame stays:
    // 1104 stereo frames become 276.
    const uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(queued_us / threshold_us, 8));
    const uint32_t kept_bytes = converted_bytes >> k;
    const uint32_t frame_bytes = static_cast<uint32_t>(state.device_channels) * 4;
    const uint32_t kept_frames = kept_bytes / frame_bytes;
    const size_t channels = static_cast<size_t>(state.device_channels);
    state.thinned_work.resize(kept_frames * channels);
    for (uint32_t i = 0; i < kept_frames; ++i) {
        // Since kept_frames is at most the converted frame count shifted right by k, the source
        // index stays inside the converted data.
        std::copy_n(converted + (static_cast<size_t>(i) << k) * channels, channels,
                    state.thinned_work.data() + i * channels);
    }
    return {state.thinned_work.data(), kept_frames * frame_bytes};
}

// Converts the chunk with the previous chunk's last 4 frames in front, so the resampler has real
// neighbours at the seam. A chunk of 4 frames or fewer is dropped and leaves the history
// unchanged.
void queue_resampled(const int16_t* samples, size_t count) {
    if (count <= history_floats || !state.converter_ready) return;
    const size_t input_floats = count + history_floats;
    // SDL converts in place, so the buffer needs len_mult times the input size for the
    // intermediate steps.
    const size_t room = std::max(input_floats * static_cast<size_t>(state.converter.len_mult), input_floats);
    state.float_work.resize(room);
    float* work = state.float_work.data();
    std::copy_n(state.history, history_floats, work);
    const float gain = static_cast<float>(main_volume()) / 100.0f;
    for (size_t i = 0; i + 1 < count; i += 2) {
        // Scales to the range -1 to just under 1 before volume: a sample of 16384 becomes 0.5, and
        // 0.25 at volume 50.
        work[history_floats + i] = static_cast<float>(samples[i + 1]) * 0x1p-15f * gain;
        work[history_floats + i + 1] = static_cast<float>(samples[i]) * 0x1p-15f * gain;
    }
    // Must come before SDL_ConvertAudio, which overwrites the input in this same buffer.
    std::copy_n(work + input_floats - history_floats, history_floats, state.history);

    SDL_AudioCVT& cvt = state.converter;
    cvt.buf = reinterpret_cast<Uint8*>(work);
    cvt.len = static_cast<int>(input_floats * sizeof(float));
    if (SDL_ConvertAudio(&cvt) != 0) {
        std::fprintf(stderr, "[audio] SDL_ConvertAudio failed: %s\n", SDL_GetError());
        return;
    }
    const size_t converted_floats = static_cast<size_t>(cvt.len_cvt) / sizeof(float);
    // Half the history at each end: consecutive chunks then join on their
    // overlap and each adds exactly its own frames.
    const size_t trim_floats = size_t{state.history_device_frames} * static_cast<size_t>(state.device_channels) / 2;
    // Nothing would be left after trimming both ends; returning here also keeps the unsigned
    // subtraction below from wrapping.
    if (converted_floats <= 2 * trim_floats) return;
    const float* kept = work + trim_floats;
    const auto kept_bytes = static_cast<uint32_t>((converted_floats - 2 * trim_floats) * sizeof(float));
    const auto [data, bytes] = thin_for_catch_up(kept, kept_bytes);
    if (bytes != 0) queue_on_device(data, bytes);
}

uint64_t device_queued_bytes() { return state.open ? the_device().queued_bytes() : 0; }

void start_report_interval(int64_t now_ns, const SystemCounters& counters) {
    ReportState& report = state.report;
    report.started = true;
    report.start_ns = now_ns;
    report.counters_at_start = counters;
    report.interval = ReportInterval{};
    report.queued_bytes_at_start = device_queued_bytes();
    report.bytes_in = 0;
    report.bytes_discarded = 0;
}

// Once a report interval has passed since the last report, prints the
// interval's seven lines and starts the next one. However long the gap, one
// report covers it.
void report_when_due(int64_t now_ns) {
    ReportState& report = state.report;
    if (now_ns - report.start_ns < the_switches().report_ms * ns_per_ms) return;
    const SystemCounters counters = read_report_counters();
    const uint64_t queued_bytes = device_queued_bytes();
    const size_t queued_frames = queued_game_frames();
    report.interval.note_queue(queued_frames);
    AudioReport printed;
    printed.seconds = static_cast<double>(now_ns - report.start_ns) / 1e9;
    printed.interval = report.interval;
    printed.growth = counter_growth(report.counters_at_start, counters);
    printed.send_failures_total = counters.send_failures;
    printed.external_drops_total = counters.external_drops;
    printed.game_rate_hz = state.game_rate_hz;
    // What played is what was there at the start plus what came in, less what was discarded and
    // what is still queued. With 8000 + 40000 - 0 - 12000 = 36000 bytes, a 32000 Hz game on a
    // 48000 Hz device has had 3000 frames played.
    const double played_bytes = static_cast<double>(report.queued_bytes_at_start) +
                                static_cast<double>(report.bytes_in) - static_cast<double>(report.bytes_discarded) -
                                static_cast<double>(queued_bytes);
    printed.consumed_frames = std::max(0.0, game_frames_of_bytes(played_bytes));
    printed.queue_frames = static_cast<uint32_t>(std::min<size_t>(queued_frames, UINT32_MAX));
    printed.queue_cap_frames = static_cast<size_t>(the_switches().queue_cap_frames);
    std::fputs(format_audio_report(printed).c_str(), stderr);
    // Reuses the counters and time just read, so the next interval begins where this one ended.
    start_report_interval(now_ns, counters);
}

}  // namespace

PacingWords read_pacing_words() {
    const uint8_t* rdram = zephr::host_rdram_base();
    if (rdram == nullptr) return PacingWords{default_target_frames, default_floor_frames};
    return PacingWords{zephr::load_u32(rdram, target_frames_address), zephr::load_u32(rdram, floor_frames_address)};
}

void use_audio_device(AudioDevice* device) {
    std::lock_guard lock(state_mutex);
    // After a null pointer, the_device() falls back to the SDL device on its next use.
    state.device = device;
}

void set_main_volume_source(int (*volume)()) {
    std::lock_guard lock(state_mutex);
    volume_source = volume;
}

void set_frequency(uint32_t rate_hz) {
    std::lock_guard lock(state_mutex);
    if (the_switches().legacy) {
        open_legacy(rate_hz);
    } else {
        open_resampling(rate_hz);
    }
}

// Tracing surrounds the queueing: a chunk is counted even while no device is open, and the report
// check runs last, after any bytes this chunk added.
void queue_samples(const int16_t* samples, size_t count) {
    std::lock_guard lock(state_mutex);
    const bool trace = the_switches().trace;
    const int64_t now_ns = trace ? vantrel::host_clock().now_ns() : 0;
    if (trace) {
        // The interval must start before trace_chunk, or starting it would wipe the first chunk's
        // figures.
        if (!state.report.started) start_report_interval(now_ns, read_report_counters());
        trace_chunk(samples, count);
    }
    if (state.open) {
        // A trailing sample without its partner would put the channels out of
        // order, so only whole frames are taken.
        count &= ~size_t{1};
        const size_t queued_frames = queued_game_frames();
        if (trace) state.report.interval.note_queue(queued_frames);
        if (pass_overflow_check(count / 2, queued_frames)) {
            if (the_switches().legacy) {
                queue_legacy(samples, count);
            } else {
                queue_resampled(samples, count);
            }
        }
    }
    if (trace) report_when_due(now_ns);
}

// Reports less than is really queued: one sixtieth of a second comes off first (unless legacy mode
// runs without vi_offset), then damp divides, then the cap applies. At 32000 Hz that share is 533
// frames, so 1500 queued become 967, and 483 with a damp of 2.
size_t get_frames_remaining() {
    std::lock_guard lock(state_mutex);
    if (!state.open) return 0;
    const Switches& sw = the_switches();
    size_t frames = queued_game_frames();
    if (!sw.legacy || sw.vi_offset) {
        const size_t one_vi_frame = state.game_rate_hz / vi_frames_per_second;
        // Clamps at 0, since the unsigned difference would otherwise wrap to a huge queue length.
        frames = frames > one_vi_frame ? frames - one_vi_frame : 0;
    }
    if (sw.damp > 1) frames /= sw.damp;
    frames = std::min<size_t>(frames, sw.report_cap_frames);
    // Kept for trace_chunk, which predicts the next chunk's length from the figure the game was
    // given.
    state.last_report_frames = frames;
    if (sw.trace) state.report.interval.add_read(frames);
    return frames;
}

void reset_audio_output_for_tests() {
    std::lock_guard lock(state_mutex);
    if (state.open && state.device != nullptr) state.device->close();
    // The chosen device survives the reset; the switches are read from the environment again on
    // their next use.
    AudioDevice* device = state.device;
    state = OutputState{};
    state.device = device;
    switches.reset();
    volume_source = nullptr;
    set_system_counter_source(nullptr);
}

}  // namespace velquora::audio
