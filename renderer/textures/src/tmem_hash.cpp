// The TMEM hash of a tile: the bytes the decode reads, found row by row in
// 32-bit words (odd rows swap the two words of each 8-byte unit), hashed in
// address order by runs of marked bytes.
#include "lumbrix/tmem_hash.h"

#define XXH_STATIC_LINKING_ONLY  // the streaming state on the stack
#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Lumbrix {

namespace {

constexpr std::uint32_t tmemBytes = 4096;

// Sets bits [from, from + count) of the 4096-bit map.
void setBits(std::uint64_t bits[64], std::uint32_t from, std::uint32_t count) {
    while (count > 0) {
        const std::uint32_t bit = from & 63;
        const std::uint32_t n = std::min(count, 64 - bit);
        const std::uint64_t ones = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1) << bit;
        bits[from >> 6] |= ones;
        from += n;
        count -= n;
    }
}

// Marks the bytes ((start + i) & mask | base) & 4095 for i < count.
void markSpan(std::uint64_t bits[64], std::uint32_t start, std::uint32_t count, std::uint32_t mask, std::uint32_t base) {
    count = std::min(count, mask + 1);
    while (count > 0) {
        const std::uint32_t s = start & mask;
        const std::uint32_t run = std::min(count, mask + 1 - s);
        setBits(bits, (s | base) & 4095, run);
        start += run;
        count -= run;
    }
}

}  // namespace

void markTMEMBytes(const TMEMTile& tile, std::uint64_t bits[64]) {
    std::memset(bits, 0, 64 * sizeof(std::uint64_t));
    if (tile.width == 0 || tile.height == 0) return;
    const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
    const bool palette = tile.tlut > 0;
    const std::uint32_t mask = rgba32 || palette ? 2047 : 4095;
    const std::uint32_t shift = rgba32 ? 2 : tile.siz;
    // Bytes of a row the texels use: half a byte, one, two or four per texel
    // (a 32-bit texel's second pair lies in the row too unless it is RGBA32,
    // whose second pair is at the same offset in the high half).
    std::uint32_t rowBytes = ((tile.width << shift) + 1) >> 1;
    if (tile.siz == 3 && !rgba32) rowBytes = tile.width * 4;
    const std::uint32_t height = std::min(tile.height, tmemBytes);
    for (std::uint32_t y = 0; y < height; y++) {
        const std::uint32_t row = tile.address + y * tile.stride;
        auto mark = [&](std::uint32_t start, std::uint32_t count) {
            markSpan(bits, start, count, mask, 0);
            if (rgba32) markSpan(bits, start, count, mask, 2048);
        };
        // Odd rows swap the two words of each 8-byte unit: the same bytes
        // when the row is whole units.
        if ((y & 1) == 0 || rowBytes % 8 == 0) {
            mark(row, rowBytes);
            continue;
        }
        for (std::uint32_t o = 0; o < rowBytes; o += 4) {
            const std::uint32_t inRow = (((o >> 2) ^ 1) << 2);
            mark(row + inRow, std::min(4u, rowBytes - o));
        }
    }
}

std::uint64_t hashTMEMTile(const std::uint8_t* tmem, const TMEMTile& tile, bool overflow) {
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
    const std::uint32_t mask = rgba32 || tile.tlut > 0 ? 2047 : 4095;
    const std::uint32_t rowBytes =
        tile.siz == 3 && !rgba32 ? tile.width * 4 : ((tile.width << (rgba32 ? 2 : tile.siz)) + 1) >> 1;
    const std::uint64_t span = std::uint64_t{tile.height} * tile.stride;
    // Rows of whole 8-byte units that follow each other without wrapping are
    // one span (in each half for RGBA32): no need to mark bytes.
    const bool oneSpan = tile.width != 0 && tile.height != 0 && tile.stride == rowBytes && rowBytes % 8 == 0 &&
                         (tile.address & mask) + span <= std::uint64_t{mask} + 1;
    if (overflow) {
        XXH3_64bits_update(&state, tmem, tmemBytes);
    } else if (oneSpan) {
        const std::uint32_t start = tile.address & mask;
        XXH3_64bits_update(&state, tmem + start, span);
        if (rgba32) XXH3_64bits_update(&state, tmem + (start | 2048), span);
    } else {
        std::uint64_t bits[64];
        markTMEMBytes(tile, bits);
        // Runs of marked bytes in address order.
        std::uint32_t byte = 0;
        while (byte < tmemBytes) {
            const std::uint64_t word = bits[byte >> 6] >> (byte & 63);
            if (word == 0) {
                byte = (byte | 63) + 1;
                continue;
            }
            byte += static_cast<std::uint32_t>(__builtin_ctzll(word));
            const std::uint32_t start = byte;
            for (;;) {
                const std::uint64_t ones = ~(bits[byte >> 6] >> (byte & 63));
                const std::uint32_t run =
                    ones == 0 ? 64 - (byte & 63) : static_cast<std::uint32_t>(__builtin_ctzll(ones));
                byte += run;
                if (run == 0 || byte >= tmemBytes || (byte & 63) != 0) break;
            }
            byte = std::min(byte, tmemBytes);
            XXH3_64bits_update(&state, tmem + start, byte - start);
        }
    }
    if (tile.tlut > 0) {
        if (tile.siz == 0) {
            // 256 bytes from the palette's entries, cut at the end of TMEM.
            const std::uint32_t start = 0x800 + ((tile.palette & 15) << 7);
            XXH3_64bits_update(&state, tmem + start, std::min<std::uint32_t>(256, tmemBytes - start));
        } else {
            XXH3_64bits_update(&state, tmem + 0x800, 2048);
        }
    }
    const std::uint32_t description[8] = {tile.fmt,   tile.siz,    tile.address, tile.stride,
                                          tile.width, tile.height, tile.tlut,    tile.palette};
    XXH3_64bits_update(&state, description, sizeof(description));
    return XXH3_64bits_digest(&state);
}

}  // namespace Lumbrix
