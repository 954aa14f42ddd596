// A probe of display lists that translated drawing code has written into guest
// memory: the (word 0, word 1) pairs of a list read back in order, a decoder
// that names each F3DEX2 or RDP command with its fields (so a failed
// comparison prints a readable list instead of bare words), and the way from
// a physical address in a command back to the guest memory it names (the
// matrices of G_MTX, the blocks of G_MOVEMEM).
//
// Typical use, after drawing code has run:
//   const auto list = testbench::read_display_list(mem, list_start, mem.u32(gfx_write_pointer_address));
//   EXPECT_EQ(list[3], (testbench::DisplayCommand{0xED000000, 0x005003C0}));
//   EXPECT_EQ(testbench::fixed_matrix(mem, list[9].w1)[0], 1.0f);
// gtest prints a DisplayCommand and a vector of them through the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "testbench/guest_memory.h"

namespace testbench {

struct DisplayCommand {
    uint32_t w0 = 0;
    uint32_t w1 = 0;
    bool operator==(const DisplayCommand&) const = default;
    uint8_t opcode() const { return static_cast<uint8_t>(w0 >> 24); }
};

// The commands from guest address `start` up to (not including) `end`.
std::vector<DisplayCommand> read_display_list(const GuestMemory& mem, uint32_t start, uint32_t end);

// One command as text, e.g. "G_SETSCISSOR ED040020 004C03A0 (16, 8)-(304, 232)".
std::string describe(const DisplayCommand& command);
// A list as numbered lines, one command each.
std::string describe(const std::vector<DisplayCommand>& list);

// The guest address of a physical address in a command (the RSP's view of
// memory has the KSEG0 bit taken off).
constexpr uint32_t guest_address_of(uint32_t physical) { return physical + 0x80000000u; }

// The 4 x 4 fixed-point matrix at a physical address as floats, row-major
// (element [row * 4 + column]): the integer halves in its first 32 bytes,
// the fractions in the next 32.
std::array<float, 16> fixed_matrix(const GuestMemory& mem, uint32_t physical);

// The commands whose opcode is `opcode`, in list order.
std::vector<DisplayCommand> commands_with_opcode(const std::vector<DisplayCommand>& list, uint8_t opcode);

void PrintTo(const DisplayCommand& command, std::ostream* os);

}  // namespace testbench
