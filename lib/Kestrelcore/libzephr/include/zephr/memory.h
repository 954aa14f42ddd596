// Guest memory as translated code and the runtime see it.
//
// One host block stands for the console's address space. A guest address is
// a 64-bit value sign-extended from 32 bits; its host address is
// rdram + (address + 0x80000000), so 0x80000000..0x9FFFFFFF maps to block
// offsets 0..0x1FFFFFFF and every other 32-bit address lands in the part of
// the block that faults. Words are kept in host byte order at their own
// address, so a byte sits at address XOR 3 and a half-word at address XOR 2;
// a double word is two words, the high one first.
#pragma once

#include <cstdint>
#include <cstring>

#include "zephr/context.h"

namespace zephr {

constexpr uint64_t guest_memory_reserve = 0x100000000ull;  // 4 GiB of address space
constexpr uint64_t guest_memory_usable = 0x20000000ull;    // the readable, writable part
constexpr uint32_t guest_segment_base = 0x80000000u;

// Host offset of a (sign-extended) guest address inside the block.
constexpr uint64_t guest_offset(gpr address) {
    return address + 0x80000000ull;
}

inline uint8_t* guest_ptr(uint8_t* rdram, gpr address) {
    return rdram + guest_offset(address);
}

// A 32-bit guest address widened the way the MIPS code holds it.
constexpr gpr guest_address(uint32_t address) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(address)));
}

}  // namespace zephr

// Loads and stores of translated code: MEM_x(offset, base register value).
// Each is an lvalue; the signed forms sign-extend when read into a register.
#define ZEPHR_GUEST(type, addr) (*reinterpret_cast<type*>(rdram + ((addr) + 0x80000000ull)))
#define MEM_W(offset, reg) ZEPHR_GUEST(int32_t, (gpr)(reg) + (gpr)(int64_t)(offset))
#define MEM_WU(offset, reg) ZEPHR_GUEST(uint32_t, (gpr)(reg) + (gpr)(int64_t)(offset))
#define MEM_H(offset, reg) ZEPHR_GUEST(int16_t, ((gpr)(reg) + (gpr)(int64_t)(offset)) ^ 2)
#define MEM_HU(offset, reg) ZEPHR_GUEST(uint16_t, ((gpr)(reg) + (gpr)(int64_t)(offset)) ^ 2)
#define MEM_B(offset, reg) ZEPHR_GUEST(int8_t, ((gpr)(reg) + (gpr)(int64_t)(offset)) ^ 3)
#define MEM_BU(offset, reg) ZEPHR_GUEST(uint8_t, ((gpr)(reg) + (gpr)(int64_t)(offset)) ^ 3)

// Double-word load and store (ld/sd): the high word at the address, the low
// word four bytes on.
#define LD(offset, reg) \
    ((gpr)MEM_WU((offset), (reg)) << 32 | (gpr)MEM_WU((int64_t)(offset) + 4, (reg)))
#define SD(value, offset, reg)                                        \
    do {                                                              \
        gpr zephr_sd_value_ = (value);                                \
        MEM_WU((offset), (reg)) = (uint32_t)(zephr_sd_value_ >> 32);  \
        MEM_WU((int64_t)(offset) + 4, (reg)) = (uint32_t)zephr_sd_value_; \
    } while (0)

namespace zephr {

// The unaligned loads and stores with their MIPS (big-endian) semantics over
// the byte-lane layout. `rt` is the register's current value; the loads return
// the register's new value (lwl and lwr sign-extend the merged word).
gpr do_lwl(uint8_t* rdram, gpr rt, gpr address);
gpr do_lwr(uint8_t* rdram, gpr rt, gpr address);
void do_swl(uint8_t* rdram, gpr rt, gpr address);
void do_swr(uint8_t* rdram, gpr rt, gpr address);
gpr do_ldl(uint8_t* rdram, gpr rt, gpr address);
gpr do_ldr(uint8_t* rdram, gpr rt, gpr address);
void do_sdl(uint8_t* rdram, gpr rt, gpr address);
void do_sdr(uint8_t* rdram, gpr rt, gpr address);

// Typed access for native code (the OS services, tests, the renderer bridge),
// by 32-bit guest address.
inline uint32_t load_u32(const uint8_t* rdram, uint32_t address) {
    uint32_t v;
    std::memcpy(&v, rdram + guest_offset(guest_address(address)), 4);
    return v;
}
inline void store_u32(uint8_t* rdram, uint32_t address, uint32_t value) {
    std::memcpy(rdram + guest_offset(guest_address(address)), &value, 4);
}
inline int32_t load_s32(const uint8_t* rdram, uint32_t address) {
    return static_cast<int32_t>(load_u32(rdram, address));
}
inline void store_s32(uint8_t* rdram, uint32_t address, int32_t value) {
    store_u32(rdram, address, static_cast<uint32_t>(value));
}
inline uint16_t load_u16(const uint8_t* rdram, uint32_t address) {
    uint16_t v;
    std::memcpy(&v, rdram + guest_offset(guest_address(address ^ 2)), 2);
    return v;
}
inline void store_u16(uint8_t* rdram, uint32_t address, uint16_t value) {
    std::memcpy(rdram + guest_offset(guest_address(address ^ 2)), &value, 2);
}
inline int16_t load_s16(const uint8_t* rdram, uint32_t address) {
    return static_cast<int16_t>(load_u16(rdram, address));
}
inline void store_s16(uint8_t* rdram, uint32_t address, int16_t value) {
    store_u16(rdram, address, static_cast<uint16_t>(value));
}
inline uint8_t load_u8(const uint8_t* rdram, uint32_t address) {
    return rdram[guest_offset(guest_address(address ^ 3))];
}
inline void store_u8(uint8_t* rdram, uint32_t address, uint8_t value) {
    rdram[guest_offset(guest_address(address ^ 3))] = value;
}
inline int8_t load_s8(const uint8_t* rdram, uint32_t address) {
    return static_cast<int8_t>(load_u8(rdram, address));
}
inline uint64_t load_u64(const uint8_t* rdram, uint32_t address) {
    return static_cast<uint64_t>(load_u32(rdram, address)) << 32 | load_u32(rdram, address + 4);
}
inline void store_u64(uint8_t* rdram, uint32_t address, uint64_t value) {
    store_u32(rdram, address, static_cast<uint32_t>(value >> 32));
    store_u32(rdram, address + 4, static_cast<uint32_t>(value));
}
inline float load_f32(const uint8_t* rdram, uint32_t address) {
    uint32_t bits = load_u32(rdram, address);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline void store_f32(uint8_t* rdram, uint32_t address, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    store_u32(rdram, address, bits);
}
inline double load_f64(const uint8_t* rdram, uint32_t address) {
    uint64_t bits = load_u64(rdram, address);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
inline void store_f64(uint8_t* rdram, uint32_t address, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    store_u64(rdram, address, bits);
}

// Byte copies between host buffers and guest memory, lane by lane: guest byte
// (address + i) is buffer byte i, so a big-endian image (the cartridge's
// order) lands as the game sees it.
void copy_to_guest(uint8_t* rdram, uint32_t address, const void* source, uint32_t length);
void copy_from_guest(const uint8_t* rdram, uint32_t address, void* dest, uint32_t length);

}  // namespace zephr
