/*
 * Moves command lists, task records and samples between host vectors and guest memory, and calls
 * the microcode directly instead of going through the runtime's task dispatch.
 */
#include "audio_task_fixture.h"

#include <cstring>

#include "zephr/rsp.h"

namespace rsp_test {

int AudioTaskTest::run(const std::vector<AudioCommand>& commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        mem.write_u32(list + 8 * static_cast<uint32_t>(i), commands[i].w0);
        mem.write_u32(list + 8 * static_cast<uint32_t>(i) + 4, commands[i].w1);
    }
    // OSTask: type 2 (audio), microcode data, then the list at +0x30/+0x34.
    const uint32_t fields[16] = {2, 0, 0, 0, 0, 0, ucode_data, 0xF80, 0, 0, 0, 0,
                                 list, static_cast<uint32_t>(commands.size() * 8), 0, 0};
    for (uint32_t i = 0; i < 16; ++i) {
        mem.write_u32(task + 4 * i, fields[i]);
        // Copies the word in host byte order, separately from the guest copy just written.
        std::memcpy(zephr::rsp_dmem().data() + zephr::dmem_task_offset + 4 * i, &fields[i], 4);
    }
    // Hands back the raw exit code, so each test decides which one it expects.
    return velquora::rsp::aspMain(rdram(), 0);
}

void AudioTaskTest::write_samples(uint32_t address, const std::vector<int16_t>& values) {
    // The cast keeps the bit pattern of negative samples: -1 is stored as 0xFFFF.
    for (std::size_t i = 0; i < values.size(); ++i)
        mem.write_u16(address + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(values[i]));
}

std::vector<int16_t> AudioTaskTest::samples(uint32_t address, uint32_t count) const {
    std::vector<int16_t> out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = mem.s16(address + 2 * i);
    return out;
}

}  // namespace rsp_test
