// The host's audio output: the audio callbacks behind the console's audio
// interface. The game's 16-bit stereo buffers are converted and queued on an
// SDL audio device, and the amount still queued is reported back so the game
// paces its audio production.
//
// Two modes: by default the device runs 32-bit float at its own rate and
// every chunk is resampled from the game rate with a short history so
// consecutive chunks join seamlessly; with VQ_AUDIO_LEGACY the device is
// opened as 16-bit stereo at the game rate and SDL converts.
//
// With VQ_TRACE_AUDIO the output also gathers the figures of the periodic
// report (audio_report.h) and prints it from `queue_samples`, timed by the
// OS services' host clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquora::audio {

struct DeviceFormat {
    int rate_hz;
    int channels;
    uint16_t sdl_format;
    uint32_t buffer_frames;
};

// The seam under the output: one SDL audio device with a queue, or a test's
// stand-in for it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the default output device; true with `granted` filled, false with
    // `error` set. `allow_changes` takes SDL's SDL_AUDIO_ALLOW_* flags.
    virtual bool open(const DeviceFormat& wanted, int allow_changes, DeviceFormat& granted, std::string& error) = 0;
    virtual void close() = 0;
    virtual void unpause() = 0;
    virtual uint32_t queued_bytes() = 0;
    virtual void queue(const void* data, uint32_t bytes) = 0;
    virtual void clear() = 0;
};

// The device the output uses from now on (the SDL one when never called).
// The output does not own it.
void use_audio_device(AudioDevice* device);
AudioDevice& sdl_audio_device();
// The SDL id of that device while it is open, else 0.
uint32_t sdl_audio_device_id();

// The main volume 0..100 of the settings; 100 until a source is given.
void set_main_volume_source(int (*volume)());

// ---- the audio callbacks -------------------------------------------------
// `count` 16-bit samples at `samples`, stereo interleaved as guest words hold
// them: each 32-bit word carries left in its high half, right in its low half.
void queue_samples(const int16_t* samples, size_t count);
// Frames (one left/right pair) at the game rate still queued, as reported to
// the game.
size_t get_frames_remaining();
void set_frequency(uint32_t rate_hz);

// The game's own pacing bounds in frames per audio task (its target and its
// floor), read from guest memory for the traces; 736 and 720 while the host
// has no guest memory base.
struct PacingWords {
    uint32_t target_frames;
    uint32_t floor_frames;
};
PacingWords read_pacing_words();

// Closes the device and forgets every state and switch (tests).
void reset_audio_output_for_tests();

}  // namespace velquora::audio
