// A stand-in for the SDL device under the audio output: records what is
// opened and queued; the queued size can be scripted to stand for a backlog.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "audio_output.h"

namespace testbench {

class FakeAudioDevice final : public velquora::audio::AudioDevice {
public:
    struct Open {
        velquora::audio::DeviceFormat wanted;
        int allow_changes;
    };
    std::vector<Open> opens;
    int closes = 0;
    int unpauses = 0;
    int clears = 0;
    std::vector<uint8_t> queued;
    // While set, it replaces the real size in queued_bytes, and neither queue nor clear changes
    // it.
    std::optional<uint32_t> scripted_queued_bytes;
    std::optional<velquora::audio::DeviceFormat> granted_format;  // else what was asked
    // While set, open fails with this text and leaves the granted format untouched.
    std::optional<std::string> open_error;

    bool open(const velquora::audio::DeviceFormat& wanted, int allow_changes, velquora::audio::DeviceFormat& granted,
              std::string& error) override {
        // Recorded before the error check, so failed attempts are counted in opens too.
        opens.push_back({wanted, allow_changes});
        if (open_error) {
            error = *open_error;
            return false;
        }
        granted = granted_format.value_or(wanted);
        return true;
    }
    // Leaves the queued bytes alone, so a test can still inspect them after a close.
    void close() override { ++closes; }
    void unpause() override { ++unpauses; }
    uint32_t queued_bytes() override {
        return scripted_queued_bytes.value_or(static_cast<uint32_t>(queued.size()));
    }
    void queue(const void* data, uint32_t bytes) override {
        const auto* p = static_cast<const uint8_t*>(data);
        queued.insert(queued.end(), p, p + bytes);
    }
    void clear() override {
        ++clears;
        queued.clear();
    }

    // Copies the bytes into properly typed storage instead of casting the pointer. The division
    // drops an incomplete last sample: 10 bytes give 2 floats, and 8 bytes are copied.
    std::vector<float> queued_floats() const {
        std::vector<float> out(queued.size() / sizeof(float));
        std::memcpy(out.data(), queued.data(), out.size() * sizeof(float));
        return out;
    }
    // The same bytes read as 16-bit samples; the caller picks the view that fits the format it
    // opened.
    std::vector<int16_t> queued_s16() const {
        std::vector<int16_t> out(queued.size() / sizeof(int16_t));
        std::memcpy(out.data(), queued.data(), out.size() * sizeof(int16_t));
        return out;
    }
};

}  // namespace testbench
