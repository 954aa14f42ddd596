// Runs hand-built audio command lists through the audio microcode as the
// runtime does: the task record copied to DMEM 0xFC0, then aspMain.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/guest_memory.h"
#include "velquora/rsp/asp_main.h"
#include "velquora/sdk_audio/audio_commands.h"

namespace rsp_test {

using velquora::sdk_audio::AudioCommand;

class AudioTaskTest : public testbench::GuestTest {
protected:
    static constexpr uint32_t list = 0x80300000;
    static constexpr uint32_t task = 0x80310000;
    static constexpr uint32_t ucode_data = 0x80320000;

    // Writes the list and the task, copies the task to DMEM and runs it.
    int run(const std::vector<AudioCommand>& commands);

    // Guest buffers of big-endian 16-bit samples.
    void write_samples(uint32_t address, const std::vector<int16_t>& samples);
    std::vector<int16_t> samples(uint32_t address, uint32_t count) const;
};

// The physical form of a guest address, as the writers put it in word 1.
constexpr uint32_t physical(uint32_t guest) { return guest & 0x1FFFFFFF; }

}  // namespace rsp_test
