// The RSP side of the runtime: its data memory, the reciprocal tables that the
// translated microcode reads, and the run of one non-graphics task.
//
// A task's microcode is a native function that the host hands out through
// the RSP hook; the runtime copies the task and its microcode data into DMEM
// first, then calls it.
#pragma once

#include <array>
#include <cstdint>

namespace zephr {

// The 64-byte OSTask record: sixteen 32-bit fields in guest order.
struct RspTask {
    uint32_t type;
    uint32_t flags;
    uint32_t ucode_boot;
    uint32_t ucode_boot_size;
    uint32_t ucode;
    uint32_t ucode_size;
    uint32_t ucode_data;
    uint32_t ucode_data_size;
    uint32_t dram_stack;
    uint32_t dram_stack_size;
    uint32_t output_buff;
    uint32_t output_buff_size;
    uint32_t data_ptr;
    uint32_t data_size;
    uint32_t yield_data_ptr;
    uint32_t yield_data_size;
};

constexpr uint32_t rsp_task_type_graphics = 1;
constexpr uint32_t rsp_task_type_audio = 2;

// A native microcode: (rdram, microcode address) -> exit code, 1 when the task
// finished normally.
using RspMicrocode = int (*)(uint8_t* rdram, uint32_t ucode_address);
// The RSP hook: the microcode for a task, or null when none is known.
using RspMicrocodeHook = RspMicrocode (*)(const RspTask& task);

constexpr uint32_t dmem_size = 0x1000;
constexpr uint32_t dmem_task_offset = 0xFC0;
constexpr uint32_t dmem_ucode_data_size = 0xF80;

// DMEM in guest byte-lane layout: the byte at offset k is at index k ^ 3.
std::array<uint8_t, dmem_size>& rsp_dmem();
uint32_t dmem_load_u32(uint32_t offset);

// Reads a task record from guest memory.
RspTask read_rsp_task(const uint8_t* rdram, uint32_t task_address);

void set_rsp_microcode_hook(RspMicrocodeHook hook);

// Builds the reciprocal and inverse-square-root tables.
void init_rsp();
const std::array<uint16_t, 512>& rsp_reciprocal_table();
const std::array<uint16_t, 512>& rsp_inverse_sqrt_table();

// Runs the non-graphics task at `task_address`; true when its microcode
// finished normally.
bool run_rsp_task(uint8_t* rdram, uint32_t task_address);

}  // namespace zephr
