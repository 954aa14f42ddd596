/*
 * Computes a SHA-1 digest and returns it as 40 lowercase hex digits. Whole 64-byte blocks are
 * hashed straight from the input, then one or two padded blocks built on the stack. The five state
 * words carry the result from block to block, so blocks must be compressed in input order.
 */
#include "zephr/sha1.h"

#include <array>
#include <cstdio>

namespace zephr {

namespace {

// `bits` must stay within 1 to 31: at 0 or 32 one of the shifts would span the full width, which
// is undefined.
constexpr uint32_t rotate_left(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// Reads exactly 64 bytes from `block` and adds the result into `state`. Words are assembled by
// shifts, so host byte order does not matter.
void compress(std::array<uint32_t, 5>& state, const uint8_t* block) {
    std::array<uint32_t, 80> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
               block[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = rotate_left(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t next = rotate_left(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

std::string sha1_hex(std::span<const uint8_t> bytes) {
    std::array<uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64) compress(state, bytes.data() + i);

    // The tail, the 0x80 marker and the bit length fill one or two blocks.
    std::array<uint8_t, 128> tail{};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
    tail[rest] = 0x80;
    // The marker and length need 9 bytes: 55 left-over bytes still fit in 64, 56 need a second
    // block.
    const std::size_t tail_size = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    // Stored big-endian at the very end: a 3-byte input has 24 bits, so the last byte is 0x18.
    for (int i = 0; i < 8; ++i) tail[tail_size - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < tail_size; i += 64) compress(state, tail.data() + i);

    std::string hex(40, '0');
    // Each terminator is overwritten by the next group; the last lands on the string's own
    // terminator.
    for (int i = 0; i < 5; ++i) std::snprintf(hex.data() + 8 * i, 9, "%08x", state[i]);
    hex.resize(40);
    return hex;
}

}  // namespace zephr
