// The RSP audio microcode, native: runs the audio command list of the task in
// DMEM against the RSP's data memory and guest memory, and so turns the
// synthesizer's commands into the sample buffers the game hands to the audio
// interface.
#pragma once

#include <cstdint>

namespace velquora::rsp {

// Exit codes; 1 is a task that finished normally.
namespace asp_exit {
inline constexpr int finished = 1;
inline constexpr int unknown_opcode = 2;   // an opcode of 16 or more
inline constexpr int bad_dma = 3;          // a transfer reaching past committed guest memory
inline constexpr int bad_dmem_range = 4;   // a DMEM range reaching the task record at 0xFC0
}  // namespace asp_exit

// (rdram, microcode address) -> exit code. Reads the task record from DMEM
// 0xFC0 (the command list's address and size); reads none of the microcode
// data the runtime copied to DMEM below it. A list with a bad command is
// refused before any command runs, so it writes nothing.
int aspMain(uint8_t* rdram, uint32_t ucode_address);

}  // namespace velquora::rsp
