// Writes display-list commands into guest memory at a physical address:
// each command is two 32-bit guest words (host order in the stored layout).
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace testbench {

class DisplayListBuilder {
public:
    DisplayListBuilder(GuestMemory& memory, std::uint32_t address) : mem_(memory), start_(address), next_(address) {}

    DisplayListBuilder& command(std::uint32_t w0, std::uint32_t w1 = 0) {
        mem_.write_u32(0x80000000u + next_, w0);
        mem_.write_u32(0x80000000u + next_ + 4, w1);
        next_ += 8;
        return *this;
    }
    // `count` commands with this command byte and zero operands.
    DisplayListBuilder& repeat(std::uint8_t opcode, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) command(std::uint32_t{opcode} << 24);
        return *this;
    }

    std::uint32_t start() const { return start_; }
    std::uint32_t end() const { return next_; }
    // The host pointer the interpreter takes for the command at `address`.
    const std::uint32_t* host(std::uint32_t address) const {
        return reinterpret_cast<const std::uint32_t*>(mem_.rdram() + address);
    }
    const std::uint32_t* first() const { return host(start_); }

private:
    GuestMemory& mem_;
    std::uint32_t start_;
    std::uint32_t next_;
};

}  // namespace testbench
