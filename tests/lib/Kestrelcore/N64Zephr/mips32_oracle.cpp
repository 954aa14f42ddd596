/*
 * Runs MIPS code in a Unicorn engine that lives as long as the object. A run copies code, window
 * and registers into the engine, executes, and copies the results back over the caller's data. A
 * failed open leaves the handle null, which makes both run methods return false. Memory and
 * registers persist in the engine between runs, so the inputs are written again each time.
 */
#include "mips32_oracle.h"

#include <unicorn/unicorn.h>

namespace n64zephr_test {

Mips32Oracle::Mips32Oracle() {
    if (uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &uc_) != UC_ERR_OK) {
        uc_ = nullptr;
        return;
    }
    // kseg0 addresses reach physical memory from 0.
    uc_mem_map(uc_, 0, 0x200000, UC_PROT_ALL);
}

Mips32Oracle::~Mips32Oracle() {
    if (uc_ != nullptr) uc_close(uc_);
}

bool Mips32Oracle::run(uint32_t word, uint32_t regs[32], std::vector<uint8_t>& window, uint32_t& hi, uint32_t& lo) {
    if (uc_ == nullptr) return false;
    const uint8_t code[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    // Memory calls take physical addresses, while execution uses kseg0 ones: 0x80001000 is written
    // at 0x1000.
    uc_mem_write(uc_, code_address - 0x80000000u, code, sizeof code);
    uc_mem_write(uc_, window_address - 0x80000000u, window.data(), window.size());
    // Register 0 is hardwired to zero, so the copy starts at 1.
    for (int n = 1; n < 32; ++n) uc_reg_write(uc_, UC_MIPS_REG_0 + n, &regs[n]);
    uc_reg_write(uc_, UC_MIPS_REG_HI, &hi);
    uc_reg_write(uc_, UC_MIPS_REG_LO, &lo);
    // The count of 1 stops the engine after a single instruction.
    if (uc_emu_start(uc_, code_address, code_address + 4, 0, 1) != UC_ERR_OK) return false;
    for (int n = 1; n < 32; ++n) uc_reg_read(uc_, UC_MIPS_REG_0 + n, &regs[n]);
    uc_reg_read(uc_, UC_MIPS_REG_HI, &hi);
    uc_reg_read(uc_, UC_MIPS_REG_LO, &lo);
    uc_mem_read(uc_, window_address - 0x80000000u, window.data(), window.size());
    return true;
}

bool Mips32Oracle::run_program(const std::vector<uint8_t>& code, uint32_t stop_address, uint32_t regs[32],
                               std::vector<uint8_t>& window) {
    if (uc_ == nullptr) return false;
    uc_mem_write(uc_, code_address - 0x80000000u, code.data(), code.size());
    uc_mem_write(uc_, window_address - 0x80000000u, window.data(), window.size());
    for (int n = 1; n < 32; ++n) uc_reg_write(uc_, UC_MIPS_REG_0 + n, &regs[n]);
    // A bound on the instructions run, so a wrong program cannot hang the test.
    if (uc_emu_start(uc_, code_address, stop_address, 0, 1000000) != UC_ERR_OK) return false;
    uint32_t pc = 0;
    uc_reg_read(uc_, UC_MIPS_REG_PC, &pc);
    // Reaching the instruction limit is not reported as an error, so only the PC shows whether the
    // program really arrived at its stop address.
    if (pc != stop_address) return false;
    for (int n = 1; n < 32; ++n) uc_reg_read(uc_, UC_MIPS_REG_0 + n, &regs[n]);
    uc_mem_read(uc_, window_address - 0x80000000u, window.data(), window.size());
    return true;
}

uint32_t encode_r(uint32_t funct, int rd, int rs, int rt, int sa) {
    return (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | (uint32_t(rd) << 11) | (uint32_t(sa) << 6) | funct;
}

uint32_t encode_i(uint32_t opcode, int rs, int rt, uint16_t imm) {
    return (opcode << 26) | (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | imm;
}

}  // namespace n64zephr_test
