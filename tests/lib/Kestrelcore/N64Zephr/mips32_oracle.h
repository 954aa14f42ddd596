// libunicorn as a semantic oracle: runs one big-endian MIPS instruction over
// a copy of the registers and a window of guest memory. Its MIPS64 mode does
// not execute here (libunicorn 2.0.1: no instruction runs, the PC reads back
// 0), so the oracle is the 32-bit machine, and results are compared as the
// 32-bit logical values that a MIPS32 processor defines.
#pragma once

#include <cstdint>
#include <vector>

struct uc_struct;

namespace n64zephr_test {

class Mips32Oracle {
public:
    static constexpr uint32_t code_address = 0x80001000;
    static constexpr uint32_t window_address = 0x80100000;
    static constexpr uint32_t window_size = 0x1000;

    Mips32Oracle();
    ~Mips32Oracle();
    Mips32Oracle(const Mips32Oracle&) = delete;
    Mips32Oracle& operator=(const Mips32Oracle&) = delete;

    // Runs `word` with registers `regs` (index = MIPS number, 32-bit values)
    // and the window's bytes in big-endian order; both are updated in place.
    bool run(uint32_t word, uint32_t regs[32], std::vector<uint8_t>& window, uint32_t& hi, uint32_t& lo);

    // Runs `code` (big-endian words placed at code_address) from its start
    // until control reaches `stop_address`, which the caller puts in $ra.
    bool run_program(const std::vector<uint8_t>& code, uint32_t stop_address, uint32_t regs[32],
                     std::vector<uint8_t>& window);

private:
    uc_struct* uc_ = nullptr;
};

// Instruction encodings by mnemonic for the rows the oracle checks.
uint32_t encode_r(uint32_t funct, int rd, int rs, int rt, int sa);
uint32_t encode_i(uint32_t opcode, int rs, int rt, uint16_t imm);

}  // namespace n64zephr_test
