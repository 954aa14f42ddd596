// The guest-memory fixture: the real 4 GiB reservation with its first 512 MiB
// readable and writable, so a stray access faults as it would in the program.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "zephr/context.h"
#include "zephr/memory.h"

namespace testbench {

class GuestMemory {
public:
    GuestMemory();
    ~GuestMemory();
    GuestMemory(const GuestMemory&) = delete;
    GuestMemory& operator=(const GuestMemory&) = delete;

    uint8_t* rdram() const { return base_; }

    // Byte-lane-aware writers and readers by 32-bit guest address.
    void write_u32(uint32_t address, uint32_t value) { zephr::store_u32(base_, address, value); }
    void write_u16(uint32_t address, uint16_t value) { zephr::store_u16(base_, address, value); }
    void write_u8(uint32_t address, uint8_t value) { zephr::store_u8(base_, address, value); }
    void write_f32(uint32_t address, float value) { zephr::store_f32(base_, address, value); }
    void write_f64(uint32_t address, double value) { zephr::store_f64(base_, address, value); }
    void write_words(uint32_t address, const std::vector<uint32_t>& words);
    // Bytes in the game's (big-endian) order: guest byte address + i = bytes[i].
    void write_bytes(uint32_t address, const std::vector<uint8_t>& bytes);
    void write_string(uint32_t address, const char* text);  // with its terminating zero
    // Fills [address, address + count * 4) with words whose value is their index.
    void write_sentinel_table(uint32_t address, uint32_t count);

    uint32_t u32(uint32_t address) const { return zephr::load_u32(base_, address); }
    int32_t s32(uint32_t address) const { return zephr::load_s32(base_, address); }
    uint16_t u16(uint32_t address) const { return zephr::load_u16(base_, address); }
    int16_t s16(uint32_t address) const { return zephr::load_s16(base_, address); }
    uint8_t u8(uint32_t address) const { return zephr::load_u8(base_, address); }
    float f32(uint32_t address) const { return zephr::load_f32(base_, address); }
    double f64(uint32_t address) const { return zephr::load_f64(base_, address); }
    std::vector<uint8_t> bytes(uint32_t address, uint32_t length) const;

private:
    uint8_t* base_ = nullptr;
};

// A gtest fixture that owns guest memory and a zeroed context whose stack
// pointer starts at `initial_sp`.
class GuestTest : public ::testing::Test {
protected:
    static constexpr uint32_t initial_sp = 0x80700000;
    GuestTest();

    uint8_t* rdram() const { return mem.rdram(); }

    GuestMemory mem;
    zephr_context ctx{};
};

}  // namespace testbench
