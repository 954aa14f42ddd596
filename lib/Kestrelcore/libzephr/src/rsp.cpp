/*
 * Runs RSP tasks as host functions. run_rsp_task asks the installed hook for the function that
 * fits the task, copies the task header and the microcode's data from guest memory into DMEM, and
 * calls it. The lookup tables are zero until init_rsp has filled them, so that has to run before
 * anything reads them.
 */
#include "zephr/rsp.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "zephr/memory.h"

namespace zephr {
namespace {

std::array<uint8_t, dmem_size> dmem{};
std::array<uint16_t, 512> reciprocals{};
std::array<uint16_t, 512> inverse_square_roots{};
std::atomic<RspMicrocodeHook> microcode_hook{nullptr};

void dmem_store_u32(uint32_t offset, uint32_t value) {
    // A guest word keeps host order in both memories, so the lanes match.
    std::memcpy(dmem.data() + offset, &value, 4);
}

// Counts b up until a * (b + 2)^2 reaches 2^44, then halves b + 1. For i = 0, a is 512, the search
// ends with b + 1 = 185363, and half of that is 16A09 in hex; the cast drops the top bit and
// stores 6A09.
uint16_t inverse_sqrt_entry(uint32_t i) {
    const uint64_t a = (i | 512u) >> (i & 1u);
    uint64_t b = 0x1FFFF;
    while (a * (b + 2) * (b + 2) < (1ull << 44)) ++b;
    return static_cast<uint16_t>((b + 1) / 2);
}

}  // namespace

std::array<uint8_t, dmem_size>& rsp_dmem() { return dmem; }

uint32_t dmem_load_u32(uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, dmem.data() + offset, 4);
    return value;
}

RspTask read_rsp_task(const uint8_t* rdram, uint32_t task_address) {
    uint32_t words[16];
    for (uint32_t i = 0; i < 16; ++i) words[i] = load_u32(rdram, task_address + i * 4);
    return RspTask{words[0],  words[1],  words[2],  words[3],  words[4],  words[5],  words[6],  words[7],
                   words[8],  words[9],  words[10], words[11], words[12], words[13], words[14], words[15]};
}

void set_rsp_microcode_hook(RspMicrocodeHook hook) { microcode_hook.store(hook); }

void init_rsp() {
    // Set by hand because the formula gives 20000 in hex for i = 0, which the cast would turn into
    // 0. For i = 1 it gives 1FF00, stored as FF00.
    reciprocals[0] = 0xFFFF;
    for (uint32_t i = 1; i < 512; ++i) {
        reciprocals[i] = static_cast<uint16_t>(((1ull << 34) / (512 + i) + 1) / 256);
    }
    for (uint32_t i = 0; i < 512; ++i) inverse_square_roots[i] = inverse_sqrt_entry(i);
}

const std::array<uint16_t, 512>& rsp_reciprocal_table() { return reciprocals; }
const std::array<uint16_t, 512>& rsp_inverse_sqrt_table() { return inverse_square_roots; }

bool run_rsp_task(uint8_t* rdram, uint32_t task_address) {
    const RspTask task = read_rsp_task(rdram, task_address);
    const RspMicrocodeHook hook = microcode_hook.load();
    // A missing hook and a hook that knows no match end the same way: the task is not run and DMEM
    // stays unchanged.
    const RspMicrocode microcode = hook != nullptr ? hook(task) : nullptr;
    if (microcode == nullptr) {
        std::fprintf(stderr, "No registered RSP ucode for %u (returned `nullptr`)\n", task.type);
        return false;
    }
    for (uint32_t i = 0; i < 16; ++i) {
        dmem_store_u32(dmem_task_offset + i * 4, load_u32(rdram, task_address + i * 4));
    }
    // The data is read through the cached alias of its physical address; the
    // 8-byte alignment makes a word copy keep every byte in its lane.
    const uint32_t data_address = guest_segment_base | (task.ucode_data & 0xFFFFF8u);
    for (uint32_t offset = 0; offset < dmem_ucode_data_size; offset += 4) {
        dmem_store_u32(offset, load_u32(rdram, data_address + offset));
    }
    const int exit_code = microcode(rdram, task.ucode);
    // Only exit code 1 counts as a normal end; any other is logged and reported as failure.
    if (exit_code == 1) return true;
    std::fprintf(stderr, "RSP ucode %u exited unexpectedly. exit_reason: %i\n", task.type, exit_code);
    return false;
}

}  // namespace zephr
