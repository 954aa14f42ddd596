// The guest-memory fixture: the real 4 GiB reservation with its first 512 MiB
// readable and writable, so a stray access faults as it would in the program.
// A fixture that runs guest code guards its stack's range: a record written
// there through these writers (outside a stand-in's call, whose writes are
// the guest code's own) fails the test, since a routine's frame would
// overwrite it unseen.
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
    void write_u32(uint32_t address, uint32_t value) {
        check_record(address, 4);
        zephr::store_u32(base_, address, value);
    }
    void write_u16(uint32_t address, uint16_t value) {
        check_record(address, 2);
        zephr::store_u16(base_, address, value);
    }
    void write_u8(uint32_t address, uint8_t value) {
        check_record(address, 1);
        zephr::store_u8(base_, address, value);
    }
    void write_f32(uint32_t address, float value) {
        check_record(address, 4);
        zephr::store_f32(base_, address, value);
    }
    void write_f64(uint32_t address, double value) {
        check_record(address, 8);
        zephr::store_f64(base_, address, value);
    }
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

    // From now on a record written into [begin, end) fails the test (the
    // first one is reported); the words a test places as stack arguments go
    // through write_stack_u32.
    void guard_stack(uint32_t begin, uint32_t end) {
        guard_begin_ = begin;
        guard_end_ = end;
    }
    // A word on the guarded stack (a stack argument, a planted frame word).
    void write_stack_u32(uint32_t address, uint32_t value) { zephr::store_u32(base_, address, value); }

private:
    void check_record(uint32_t address, uint32_t length) {
        if (address < guard_end_ && address + length > guard_begin_) record_on_stack(address);
    }
    void record_on_stack(uint32_t address);

    uint8_t* base_ = nullptr;
    uint32_t guard_begin_ = 0, guard_end_ = 0;
    bool reported_ = false;
};

// While a stand-in runs in the place of guest code its writes are that code's
// own, wherever they land: the recording fakes hold one of these around
// their actions.
class GuestCodeScope {
public:
    GuestCodeScope();
    ~GuestCodeScope();
    GuestCodeScope(const GuestCodeScope&) = delete;
    GuestCodeScope& operator=(const GuestCodeScope&) = delete;
    static bool active();
};

// A gtest fixture that owns guest memory and a zeroed context whose stack
// pointer starts at `initial_sp`. The stack's range is guarded: the frames
// below sp (as deep as the memory-diff check lets them reach) and the home
// and argument words above it.
class GuestTest : public ::testing::Test {
protected:
    static constexpr uint32_t initial_sp = 0x80700000;
    static constexpr uint32_t stack_depth = 0x10000;
    static constexpr uint32_t stack_arguments = 0x80;
    static constexpr uint32_t stack_begin = initial_sp - stack_depth, stack_end = initial_sp + stack_arguments;
    GuestTest();

    uint8_t* rdram() const { return mem.rdram(); }

    GuestMemory mem;
    zephr_context ctx{};
};

}  // namespace testbench
