#include "zephr/memory.h"

#include <algorithm>
#include <bit>

namespace zephr {
namespace {

uint32_t aligned_word(const uint8_t* rdram, gpr address) {
    uint32_t v;
    std::memcpy(&v, rdram + guest_offset(address & ~gpr{3}), 4);
    return v;
}
void set_aligned_word(uint8_t* rdram, gpr address, uint32_t value) {
    std::memcpy(rdram + guest_offset(address & ~gpr{3}), &value, 4);
}
uint64_t aligned_dword(const uint8_t* rdram, gpr address) {
    gpr base = address & ~gpr{7};
    return static_cast<uint64_t>(aligned_word(rdram, base)) << 32 | aligned_word(rdram, base + 4);
}
void set_aligned_dword(uint8_t* rdram, gpr address, uint64_t value) {
    gpr base = address & ~gpr{7};
    set_aligned_word(rdram, base, static_cast<uint32_t>(value >> 32));
    set_aligned_word(rdram, base + 4, static_cast<uint32_t>(value));
}
gpr sign_extend_word(uint32_t w) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(w)));
}

}  // namespace

// The merged 32-bit word of lwl and lwr is sign-extended into the register,
// as 32-bit MIPS code expects.
gpr do_lwl(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = static_cast<unsigned>(address & 3) * 8;
    uint32_t word = aligned_word(rdram, address);
    uint32_t keep = shift == 0 ? 0 : static_cast<uint32_t>(rt) & ((1u << shift) - 1);
    return sign_extend_word((word << shift) | keep);
}

gpr do_lwr(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = (3 - static_cast<unsigned>(address & 3)) * 8;
    uint32_t word = aligned_word(rdram, address);
    uint32_t keep = static_cast<uint32_t>(rt) & ~(0xFFFFFFFFu >> shift);
    return sign_extend_word((word >> shift) | keep);
}

void do_swl(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = static_cast<unsigned>(address & 3) * 8;
    uint32_t mask = 0xFFFFFFFFu >> shift;
    uint32_t old = aligned_word(rdram, address);
    set_aligned_word(rdram, address, (old & ~mask) | (static_cast<uint32_t>(rt) >> shift));
}

void do_swr(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = (3 - static_cast<unsigned>(address & 3)) * 8;
    uint32_t mask = 0xFFFFFFFFu << shift;
    uint32_t old = aligned_word(rdram, address);
    set_aligned_word(rdram, address, (old & ~mask) | (static_cast<uint32_t>(rt) << shift));
}

gpr do_ldl(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = static_cast<unsigned>(address & 7) * 8;
    uint64_t dword = aligned_dword(rdram, address);
    uint64_t keep = shift == 0 ? 0 : rt & ((uint64_t{1} << shift) - 1);
    return (dword << shift) | keep;
}

gpr do_ldr(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = (7 - static_cast<unsigned>(address & 7)) * 8;
    uint64_t dword = aligned_dword(rdram, address);
    uint64_t keep = rt & ~(~uint64_t{0} >> shift);
    return (dword >> shift) | keep;
}

void do_sdl(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = static_cast<unsigned>(address & 7) * 8;
    uint64_t mask = ~uint64_t{0} >> shift;
    uint64_t old = aligned_dword(rdram, address);
    set_aligned_dword(rdram, address, (old & ~mask) | (rt >> shift));
}

void do_sdr(uint8_t* rdram, gpr rt, gpr address) {
    unsigned shift = (7 - static_cast<unsigned>(address & 7)) * 8;
    uint64_t mask = ~uint64_t{0} << shift;
    uint64_t old = aligned_dword(rdram, address);
    set_aligned_dword(rdram, address, (old & ~mask) | (rt << shift));
}

namespace {

// Two guest words from eight bytes in the source's (big-endian) order, as
// guest memory holds them: each word in host byte order at its own address.
uint64_t guest_word_pair(const uint8_t* bytes) {
    uint64_t raw;
    std::memcpy(&raw, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) return std::rotr(__builtin_bswap64(raw), 32);
    else return raw;
}

uint32_t guest_word(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}

}  // namespace

// Whole guest words where the byte lanes allow: the unaligned head and the
// tail go byte by byte, and the aligned words in between are stored whole,
// two at a time, which leaves every byte where store_u8 would put it. The
// word loop runs over one contiguous host range at a time: guest addresses
// are sign-extended, so the host offset jumps where the 32-bit address
// passes 0x80000000.
void copy_to_guest(uint8_t* rdram, uint32_t address, const void* source, uint32_t length) {
    const auto* src = static_cast<const uint8_t*>(source);
    uint32_t i = 0;
    for (; i < length && ((address + i) & 3) != 0; ++i) store_u8(rdram, address + i, src[i]);
    while (length - i >= 4) {
        const uint32_t at = address + i;
        const uint64_t to_jump = at < 0x80000000u ? 0x80000000u - at : uint64_t{0x100000000} - at + 0x80000000u;
        const auto words = static_cast<uint32_t>(std::min<uint64_t>((length - i) / 4, to_jump / 4));
        uint8_t* dst = rdram + guest_offset(guest_address(at));
        const uint8_t* from = src + i;
        uint32_t w = 0;
        for (; w + 2 <= words; w += 2) {
            const uint64_t pair = guest_word_pair(from + 4 * w);
            std::memcpy(dst + 4 * w, &pair, 8);
        }
        if (w < words) {
            const uint32_t word = guest_word(from + 4 * w);
            std::memcpy(dst + 4 * w, &word, 4);
        }
        i += 4 * words;
    }
    for (; i < length; ++i) store_u8(rdram, address + i, src[i]);
}

void copy_from_guest(const uint8_t* rdram, uint32_t address, void* dest, uint32_t length) {
    auto* dst = static_cast<uint8_t*>(dest);
    for (uint32_t i = 0; i < length; ++i) dst[i] = load_u8(rdram, address + i);
}

}  // namespace zephr
