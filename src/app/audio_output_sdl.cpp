// The SDL device under the audio output: SDL's own audio thread drains its
// queue.
#include <SDL2/SDL.h>

#include "audio_output.h"

namespace velquora::audio {
namespace {

// Holds one SDL device id, where 0 means closed. open() overwrites the id, so an open device has
// to be closed first, as open_legacy does.
class SdlAudioDevice final : public AudioDevice {
public:
    bool open(const DeviceFormat& wanted, int allow_changes, DeviceFormat& granted, std::string& error) override {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Zero initialization leaves the callback null, which puts SDL in queue mode;
        // SDL_QueueAudio is refused on a device with a callback.
        SDL_AudioSpec want{};
        want.freq = wanted.rate_hz;
        want.format = wanted.sdl_format;
        want.channels = static_cast<Uint8>(wanted.channels);
        want.samples = static_cast<Uint16>(wanted.buffer_frames);
        SDL_AudioSpec have{};
        // The null name picks the default device, and the 0 after it asks for playback, not
        // capture.
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allow_changes);
        if (id_ == 0) {
            error = SDL_GetError();
            return false;
        }
        granted = DeviceFormat{have.freq, have.channels, have.format, have.samples};
        return true;
    }
    void close() override {
        // The check makes a repeated close do nothing.
        if (id_ != 0) SDL_CloseAudioDevice(id_);
        id_ = 0;
    }
    void unpause() override { SDL_PauseAudioDevice(id_, 0); }
    uint32_t queued_bytes() override { return SDL_GetQueuedAudioSize(id_); }
    // SDL copies the bytes, so the caller can reuse its buffer at once.
    void queue(const void* data, uint32_t bytes) override { SDL_QueueAudio(id_, data, bytes); }
    void clear() override { SDL_ClearQueuedAudio(id_); }
    SDL_AudioDeviceID id() const { return id_; }

private:
    SDL_AudioDeviceID id_ = 0;
};

SdlAudioDevice& the_sdl_device() {
    // Built on first use, so it doesn't depend on the order of static initialization across files.
    static SdlAudioDevice device;
    return device;
}

}  // namespace

AudioDevice& sdl_audio_device() { return the_sdl_device(); }

uint32_t sdl_audio_device_id() { return the_sdl_device().id(); }

}  // namespace velquora::audio
