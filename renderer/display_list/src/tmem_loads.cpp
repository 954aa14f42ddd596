// The RDP's texture-memory loads. A load command stores its coordinates,
// does the framebuffer bookkeeping at once (the texels it reads may exist
// only in a render target) and records the load; the renderer core replays
// the records before the draw that samples them, and only then is TMEM
// written, byte for byte as the console lays it out.
#include <xxhash.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "lumbrix/draw_call.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/guest_range.h"
#include "lumbrix/projection.h"
#include "lumbrix/rdp.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"

namespace Lumbrix {

namespace {

// TMEM is 4096 bytes, and every running write position is masked so that a load going past the end
// carries on at byte 0.
constexpr std::uint32_t tmemMask = 0xFFF;
// 32-bit RGBA texels keep red and green in the lower half, blue and alpha
// at the same place in the upper half.
constexpr std::uint32_t halfMask = 0x7FF;
// Positions in split loads are kept below 0x800, so OR-ing this bit in gives the same result as
// adding 2048.
constexpr std::uint32_t upperHalf = 0x800;

// Decided by the tile and not by the source image. It selects the split layout, in which a 64-bit
// source word takes four bytes in each half of TMEM.
bool isRGBA32(const TileDescriptor& tile) { return tile.fmt == 0 && tile.siz == 3; }

// Where a tile or TLUT load reads: s0..s1 and t0..t1 in texels, the image's
// row bytes and the first source byte.
struct LoadSource {
    // Whole texels, both ends inclusive: s0 = 0 and s1 = 31 is a row of 32.
    std::uint32_t s0, t0, s1, t1;
    std::uint64_t rowBytes;
    std::uint64_t start;
    // Signed, so that t1 above t0 gives zero or a negative count that callers can reject, where an
    // unsigned count would wrap to a huge one.
    std::int64_t rows;
};

// Turns the tile's coordinates, which carry two fraction bits, into a byte position in the image.
// With uls = 16, ult = 8 and a 16-bit image 320 wide, s0 is 4, t0 is 2 and rowBytes is 640, so
// start is address + 8 + 1280. Texel size comes from the image here, while callers take the word
// count from the tile's size.
LoadSource loadSource(const TileDescriptor& tile, const ImageRecord& image) {
    LoadSource l;
    l.s0 = tile.uls >> 2;
    l.t0 = tile.ult >> 2;
    l.s1 = tile.lrs >> 2;
    l.t1 = tile.lrt >> 2;
    const std::uint32_t siz = image.siz & 3;
    // Shifting by siz and then halving covers 4-bit texels too: siz 0 gives half a byte per texel,
    // siz 2 gives two bytes and siz 3 gives four.
    l.rowBytes = (std::uint64_t{image.width} << siz) >> 1;
    l.start = image.address + ((std::uint64_t{l.s0} << siz) >> 1) + l.rowBytes * l.t0;
    // Rows below the first are an empty load.
    l.rows = std::int64_t{l.t1} - std::int64_t{l.t0} + 1;
    return l;
}

// Saturates instead of truncating, since a count of exactly 2^32 would otherwise turn into 0 and
// look like an empty load.
std::uint32_t clampWords(std::uint64_t words) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(words, UINT32_MAX)); }

// One 64-bit source word into TMEM at d (8-aligned), halves swapped by `swap`.
inline void copyWord(std::uint8_t* tmem, std::uint32_t d, std::uint32_t swap, const std::uint8_t* rdram,
                     std::uint64_t s) {
    // Guest bytes sit reversed inside each 32-bit word of rdram, so guest byte 0 is read at index
    // 3; the XOR with 3 undoes that. A swap of 4 exchanges the two 4-byte halves, and because d is
    // 8-aligned the write stays inside its own word.
    for (std::uint32_t i = 0; i < 8; i++) tmem[d + (i ^ swap)] = rdram[(s + i) ^ 3];
}

// One word of two 32-bit texels: red and green at d (4-aligned, lower
// half), blue and alpha at the same place in the upper half.
inline void copySplitWord(std::uint8_t* tmem, std::uint32_t d, std::uint32_t swap, const std::uint8_t* rdram,
                          std::uint64_t s) {
    // The source word holds two texels as R G B A R G B A, so bytes 0, 1, 4 and 5 are the red and
    // green pairs.
    static constexpr std::uint32_t lowerSource[4] = {0, 1, 4, 5};
    static constexpr std::uint32_t upperSource[4] = {2, 3, 6, 7};
    for (std::uint32_t i = 0; i < 4; i++) {
        // The swap applies to the whole address and not just to i, because d moves in steps of 4.
        // With swap 4, data for d = 8 lands at 12 and data for d = 12 lands at 8, so two
        // neighbouring source words trade places.
        const std::uint32_t at = (d + i) ^ swap;
        tmem[at] = rdram[(s + lowerSource[i]) ^ 3];
        tmem[at | upperHalf] = rdram[(s + upperSource[i]) ^ 3];
    }
}

// The first row's TMEM byte and half swap. When a load's rows wrap round
// TMEM more than once only the last ones that fit stay; the ones before are
// skipped.
void startRows(LoadSource& l, std::int64_t& rows, std::uint64_t stride, std::uint64_t rowBytes, bool rgba32,
               std::uint32_t base, std::uint32_t& row, std::uint32_t& swap) {
    // Both masks clear the low three bits, which gives the copy helpers their alignment; the split
    // one also keeps the row in the lower half.
    const std::uint32_t alignMask = rgba32 ? 0x7F8 : 0xFF8;
    const std::uint32_t tmemBytes = rgba32 ? 2048 : 4096;
    rows = l.rows;
    row = base & alignMask;
    swap = 0;
    // A zero stride can't be divided by, and rows longer than the stride overlap the next one, so
    // in both cases all rows are replayed from the first.
    if (stride == 0 || rowBytes > stride) return;
    // Rounds up to the rows needed to go once round. With a stride of 640 in 4096 bytes, fit is 7;
    // a load of 10 rows at base 0 then skips k = 3, moves the source on by three image rows and
    // starts at TMEM byte 1920.
    const std::int64_t fit = static_cast<std::int64_t>((stride + tmemBytes - 1) / stride);
    if (rows <= fit) return;
    const std::uint64_t k = static_cast<std::uint64_t>(rows - fit);
    l.start += k * l.rowBytes;
    row = static_cast<std::uint32_t>((base + k * stride) & alignMask);
    // Rows alternate between plain and swapped, so after an odd number of skipped rows the first
    // one written must be a swapped one.
    swap = static_cast<std::uint32_t>(k & 1) * 4;
    rows = fit;
}

}  // namespace

namespace {

// The last argument isn't always a coordinate: loadBlock passes its dxt, which performLoadBlock
// reads back from lrt.
void storeCoordinates(TileDescriptor& tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                      std::uint16_t lrt) {
    tile.uls = uls;
    tile.ult = ult;
    tile.lrs = lrs;
    tile.lrt = lrt;
}

// The number the coming load will get, which is right only while recordLoad has not yet appended
// it.
unsigned nextLoadIndex(State& state) { return static_cast<unsigned>(state.currentWorkload().loadOperations.size()); }

// Tile and block loads warn when the image and the tile differ in pixel size.
void warnSizeMismatch(State& state, const char* command, const ImageRecord& image, std::uint8_t tileIndex,
                      const TileDescriptor& tile) {
    if (!state.userConfig().developerMode || tile.siz == image.siz) return;
    const unsigned n = nextLoadIndex(state);
    state.currentWorkload().addLoadMessage(
        n, format_string("Load Operation #%u: RDP::%s called with texture image siz %u and tile descriptor #%u with "
                         "siz %u. Pixel size mismatch might not work correctly.",
                         n, command, unsigned{image.siz}, unsigned{tileIndex}, unsigned{tile.siz}));
}

void recordLoad(State& state, std::uint32_t kind, const TileDescriptor& tile, const ImageRecord& image,
                std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    // The kind numbers are a contract with the switch in replayLoad: 0 is a tile, 1 a block and 2
    // a TLUT.
    state.currentWorkload().loadOperations.push_back({kind, tile, image, tileIndex, uls, ult, lrs, lrt});
    state.markDirty(DrawAttribute::Texture);
}

}  // namespace

void RDP::loadTile(std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    TileDescriptor& tile = tiles[tileIndex & 7];
    storeCoordinates(tile, uls, ult, lrs, lrt);
    // The tile keeps the new coordinates even when the load is rejected here. Reversed rows are
    // not caught at this point: such a load is still recorded, and performLoadTile returns early
    // for it.
    if (uls > lrs) return;
    warnSizeMismatch(*state, "loadTile", textureImage, tileIndex, tile);
    // With true this does the framebuffer bookkeeping and leaves TMEM alone. It goes before
    // recordLoad, so any flush it causes happens before the load joins the workload.
    performLoadTile(tile, textureImage, true);
    recordLoad(*state, 0, tile, textureImage, tileIndex, uls, ult, lrs, lrt);
}

void RDP::loadBlock(std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                    std::uint16_t dxt) {
    TileDescriptor& tile = tiles[tileIndex & 7];
    storeCoordinates(tile, uls, ult, lrs, dxt);
    // Block coordinates are whole texels without fraction bits, so lrs is compared with 2048
    // directly.
    if (uls > lrs || lrs >= 2048) return;
    warnSizeMismatch(*state, "loadBlock", textureImage, tileIndex, tile);
    performLoadBlock(tile, textureImage, true);
    recordLoad(*state, 1, tile, textureImage, tileIndex, uls, ult, lrs, dxt);
}

void RDP::loadTLUT(std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    TileDescriptor& tile = tiles[tileIndex & 7];
    storeCoordinates(tile, uls, ult, lrs, lrt);
    // These checks only add messages; the load goes ahead with whatever sizes it was given.
    if (state->userConfig().developerMode) {
        const unsigned n = nextLoadIndex(*state);
        if (textureImage.siz != 2) {
            state->currentWorkload().addLoadMessage(
                n, format_string("Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. "
                                 "Loading TLUTs that don't use 16-bit formats might not work correctly.",
                                 n, unsigned{textureImage.siz}));
        }
        if (tile.siz != 0) {
            state->currentWorkload().addLoadMessage(
                n, format_string("Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with "
                                 "siz %u. Loading TLUTs that don't use 4-bit formats as their tile size might not work "
                                 "correctly.",
                                 n, unsigned{tileIndex}, unsigned{tile.siz}));
        }
    }
    // Reversed coordinates are not filtered before this call. performLoadTLUT returns early for
    // them, both now and when the record is replayed.
    performLoadTLUT(tile, textureImage, true);
    recordLoad(*state, 2, tile, textureImage, tileIndex, uls, ult, lrs, lrt);
}

// Works from the tile and image held in the operation, not from the current tiles or textureImage,
// which later commands may have changed. Passing false selects the TMEM write. Operations must be
// replayed in recorded order, as later loads may overwrite earlier ones.
void RDP::replayLoad(const LoadOperation& operation) {
    switch (operation.kind) {
        case 0:
            performLoadTile(operation.tile, operation.textureImage, false);
            break;
        case 1:
            performLoadBlock(operation.tile, operation.textureImage, false);
            break;
        case 2:
            performLoadTLUT(operation.tile, operation.textureImage, false);
            break;
        default:
            break;
    }
}

// Runs twice for each recorded load: first with checkFramebuffers set, when it ends after the
// bookkeeping, and again from replayLoad, when it copies the texels.
void RDP::performLoadTile(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers) {
    LoadSource l = loadSource(tile, image);
    if (l.rows <= 0 || l.s1 < l.s0) return;
    const bool rgba32 = isRGBA32(tile);
    const std::uint32_t tileSiz = tile.siz & 3;
    // A 64-bit word holds 16 >> siz texels, and a partly used word counts as a whole one. For
    // 16-bit texels, 0..31 gives (31 >> 2) + 1 = 8 words, and 0..4 gives 2.
    const std::uint64_t words = ((l.s1 - l.s0) >> (4 - tileSiz)) + 1;
    const std::uint64_t lineBytes = std::uint64_t{tile.line} * 8;
    const std::uint32_t base = std::uint32_t{tile.tmem} * 8;

    if (checkFramebuffers) {
        // One past the last byte read. The last row counts only its own words, not a full image
        // row.
        const std::uint64_t end = l.start + l.rowBytes * static_cast<std::uint64_t>(l.rows - 1) + words * 8;
        const std::uint32_t mask = rgba32 ? 255 : 511;
        checkLoadOverlap(static_cast<std::uint32_t>(l.start), static_cast<std::uint32_t>(end));
        // The same sum on the TMEM side: 8 words a row, a line of 64 bytes and 32 rows give 64 +
        // 64 * 31 = 2048 bytes, or 256 words. Split loads count four bytes per source word,
        // because the other four go to the upper half.
        const std::uint32_t tmemWords =
            clampWords(((words << (rgba32 ? 2 : 3)) + lineBytes * static_cast<std::uint64_t>(l.rows - 1)) >> 3);
        // Comes before loadFromFramebuffer, which may record new regions over these same words.
        state->framebufferManager->invalidateTMEM(tile.tmem, tmemWords, mask);
        // The line is passed in texels: a line of 8 is 8 << 2 = 32 texels at 16 bits. For RGBA32
        // it is also 8 << 2, since each half stores two bytes of a texel.
        loadFromFramebuffer(tile.tmem, tmemWords, mask, static_cast<std::uint32_t>(l.start),
                            static_cast<std::uint32_t>(end), std::uint32_t{tile.line} << ((rgba32 ? 5 : 4) - tileSiz),
                            static_cast<std::uint32_t>(l.rows), rgba32, true);
        return;
    }

    std::int64_t rows;
    std::uint32_t row, swap;
    startRows(l, rows, lineBytes, words * (rgba32 ? 4 : 8), rgba32, base, row, swap);
    // A load that reads outside guest memory writes nothing.
    if (!guestRangeUsable(l.start, l.rowBytes * static_cast<std::uint64_t>(rows - 1) + words * 8)) return;
    const std::uint8_t* source = state->rdram;
    for (std::int64_t r = 0; r < rows; r++) {
        std::uint32_t d = row;
        std::uint64_t s = l.start;
        if (rgba32) {
            for (std::uint64_t w = 0; w < words; w++, s += 8) {
                copySplitWord(tmem, d, swap, source, s);
                // Wraps within the lower half; without the smaller mask, red and green would run
                // into the bytes kept for blue and alpha.
                d = (d + 4) & halfMask;
            }
            row = static_cast<std::uint32_t>((row + lineBytes) & halfMask);
        } else {
            for (std::uint64_t w = 0; w < words; w++, s += 8) {
                copyWord(tmem, d, swap, source, s);
                d = (d + 8) & tmemMask;
            }
            row = static_cast<std::uint32_t>((row + lineBytes) & tmemMask);
        }
        l.start += l.rowBytes;
        // Every other row is stored with its 4-byte halves exchanged, starting from the state
        // startRows chose.
        swap ^= 4;
    }
}

void RDP::performLoadBlock(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers) {
    // Coordinates are used unshifted throughout this function, unlike in loadSource.
    if (tile.lrs < tile.uls) return;
    const bool rgba32 = isRGBA32(tile);
    const std::uint32_t imageSiz = image.siz & 3;
    const std::uint32_t tileSiz = tile.siz & 3;
    const std::uint64_t rowBytes = (std::uint64_t{image.width} << imageSiz) >> 1;
    std::uint64_t s = image.address + ((std::uint64_t{tile.uls} << imageSiz) >> 1) + tile.ult * rowBytes;
    const std::uint64_t words = ((std::uint32_t{tile.lrs} - tile.uls) >> (4 - tileSiz)) + 1;
    const std::uint32_t dxt = tile.lrt;
    const std::uint32_t lineBytes = std::uint32_t{tile.line} * 8;
    const std::uint32_t base = std::uint32_t{tile.tmem} * 8;

    if (checkFramebuffers) {
        const std::uint64_t end = s + words * 8;
        const std::uint32_t mask = rgba32 ? 255 : 511;
        checkLoadOverlap(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(end));
        // A block fills TMEM without row gaps here, so the count depends on the words alone.
        const std::uint32_t tmemWords = clampWords((words << (rgba32 ? 2 : 3)) >> 3);
        state->framebufferManager->invalidateTMEM(tile.tmem, tmemWords, mask);
        loadFromFramebuffer(tile.tmem, tmemWords, mask, static_cast<std::uint32_t>(s),
                            static_cast<std::uint32_t>(end), 0, 0, rgba32, true);
        return;
    }

    // The whole block is checked before the first write, so an unusable range leaves TMEM as it
    // was.
    if (!guestRangeUsable(s, words * 8)) return;
    const std::uint8_t* source = state->rdram;
    std::uint32_t d = base & (rgba32 ? 0x7F8 : 0xFF8);
    std::uint32_t swap = 0;
    std::uint32_t accumulated = 0;
    for (std::uint64_t w = 0; w < words; w++, s += 8) {
        if (rgba32) {
            copySplitWord(tmem, d, swap, source, s);
        } else {
            copyWord(tmem, d, swap, source, s);
        }
        // dxt is the share of a row that one word covers, with 2048 as a full row. A dxt of 256
        // completes a row after 8 words, and the swap flips there; a dxt of 0 never flips it.
        accumulated += dxt;
        // A loop and not a single test, because a large dxt can complete several rows in one word:
        // 4096 flips the swap twice and adds the line twice.
        while (accumulated >= 2048) {
            d += lineBytes;
            accumulated -= 2048;
            swap ^= 4;
        }
        // Also brings d back into range after the line steps above, before the next word is
        // written.
        d = rgba32 ? (d + 4) & halfMask : (d + 8) & tmemMask;
    }
}

void RDP::performLoadTLUT(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers) {
    LoadSource l = loadSource(tile, image);
    // Entries or rows below the first are an empty load.
    const std::int64_t count = std::int64_t{l.s1} - std::int64_t{l.s0} + 1;
    if (l.rows <= 0 || count <= 0) return;
    const bool rgba32 = isRGBA32(tile);
    // Four times the line * 8 bytes that a tile load steps by, matching the growth of each
    // two-byte entry to eight bytes.
    const std::uint64_t stride = std::uint64_t{tile.line} * 32;
    const std::uint32_t base = std::uint32_t{tile.tmem} * 8;
    const auto entries = static_cast<std::uint64_t>(count);

    if (checkFramebuffers) {
        const std::uint64_t end = l.start + l.rowBytes * static_cast<std::uint64_t>(l.rows - 1) + entries * 8;
        const std::uint32_t mask = rgba32 ? 255 : 511;
        checkLoadOverlap(static_cast<std::uint32_t>(l.start), static_cast<std::uint32_t>(end));
        // The words the writer overwrites: each entry fills a word (half a
        // word in each half for RGBA32), rows `stride` bytes apart.
        const std::uint64_t bytes = stride * static_cast<std::uint64_t>(l.rows - 1) + entries * (rgba32 ? 4 : 8);
        // Rounds up, as RGBA32 entries take half a word: 3 entries are 12 bytes and touch 2 words.
        const std::uint32_t tmemWords = clampWords((bytes + 7) / 8);
        state->framebufferManager->invalidateTMEM(tile.tmem, tmemWords, mask);
        loadFromFramebuffer(tile.tmem, tmemWords, mask, static_cast<std::uint32_t>(l.start),
                            static_cast<std::uint32_t>(end), 0, 0, rgba32, false);
        return;
    }

    std::int64_t rows;
    std::uint32_t row, swap;
    startRows(l, rows, stride, entries * (rgba32 ? 4 : 8), rgba32, base, row, swap);
    if (!guestRangeUsable(l.start, l.rowBytes * static_cast<std::uint64_t>(rows - 1) + entries * 2)) return;
    const std::uint8_t* source = state->rdram;
    for (std::int64_t r = 0; r < rows; r++) {
        std::uint32_t d = row;
        std::uint64_t s = l.start;
        for (std::uint64_t e = 0; e < entries; e++, s += 2) {
            const std::uint8_t x = source[s ^ 3];
            const std::uint8_t y = source[(s + 1) ^ 3];
            if (rgba32) {
                // Two copies go to each half, four in all. The swap matters here, since it moves
                // the entry to the neighbouring 4 bytes.
                for (std::uint32_t j = 0; j < 4; j += 2) {
                    tmem[(d + j) ^ swap] = x;
                    tmem[(d + j + 1) ^ swap] = y;
                    tmem[((d + j) ^ swap) | upperHalf] = x;
                    tmem[((d + j + 1) ^ swap) | upperHalf] = y;
                }
                d = (d + 4) & halfMask;
            } else {
                // The entry is repeated four times across the word. The swap only exchanges equal
                // copies, so it does not change the result.
                for (std::uint32_t j = 0; j < 8; j += 2) {
                    tmem[d + (j ^ swap)] = x;
                    tmem[d + ((j + 1) ^ swap)] = y;
                }
                d = (d + 8) & tmemMask;
            }
        }
        row = static_cast<std::uint32_t>((row + stride) & (rgba32 ? halfMask : tmemMask));
        l.start += l.rowBytes;
        swap ^= 4;
    }
}

// Finds out whether a load reads what the current framebuffer pair has drawn, and if so flushes
// and closes the pair. It can therefore change the current workload's state, and callers run it
// before looking up framebuffers.
void RDP::checkLoadOverlap(std::uint32_t start, std::uint32_t end) {
    Workload& workload = state->currentWorkload();
    if (workload.pairCount == 0) return;
    FramebufferPair& pair = workload.currentFramebufferPair();
    if (pair.drawColorRect.isEmpty()) return;
    // Compares whole rows and ignores the left and right edges of the area. Both ranges exclude
    // their end, so a load that starts exactly where the drawn rows stop is no hit.
    const auto overlaps = [&](std::uint64_t address, std::uint64_t rowBytes, const FixedRect& area) {
        const std::int64_t top = area.top(0);
        const std::int64_t bottom = area.bottom(1);
        const std::uint64_t from = address + rowBytes * static_cast<std::uint64_t>(std::max<std::int64_t>(top, 0));
        const std::uint64_t to = from + rowBytes * static_cast<std::uint64_t>(std::max<std::int64_t>(bottom - top, 0));
        return start < to && from < end;
    };
    bool hit = false;
    const std::uint64_t colorRowBytes = (std::uint64_t{pair.colorWidth} << (pair.colorSiz & 3)) >> 1;
    if (overlaps(pair.colorAddress, colorRowBytes, pair.drawColorRect)) {
        colorImageChanged = true;
        hit = true;
    } else if (pair.depthWrite) {
        if (pair.drawDepthRect.isEmpty()) return;
        if (overlaps(pair.depthAddress, std::uint64_t{pair.colorWidth} * 2, pair.drawDepthRect)) {
            depthImageChanged = true;
            hit = true;
        }
    }
    // The flags are members and may already be set on entry, so the pair can be closed without a
    // hit from this load.
    if (!colorImageChanged && !depthImageChanged) return;
    state->flush();
    // Gives 1 for a hit with the colour flag set, 2 for a hit with only the depth flag, and 3 and
    // 4 for the same two cases without a hit. The values must stay in step with FlushReason.
    const std::uint32_t reason = (hit ? 2u : 4u) - (colorImageChanged ? 1u : 0u);
    state->closeFramebufferPair(static_cast<FlushReason>(reason));
}

void RDP::loadFromFramebuffer(std::uint32_t tmemAddress, std::uint32_t words, std::uint32_t mask, std::uint32_t start,
                              std::uint32_t end, std::uint32_t lineTexels, std::uint32_t rows, bool split,
                              bool computeTiles) {
    if (!state->emulatorConfig().copyWithGPU) return;
    FramebufferManager& manager = *state->framebufferManager;
    Framebuffer* f = manager.findMostRecentOverlapping(start, end);
    if (f == nullptr) return;
    FramebufferTile tile;
    // TLUT loads pass computeTiles as false, so they record regions but never get a tile copy.
    const bool computed = computeTiles && manager.computeTile(*f, start, end, lineTexels, rows, tile);
    const std::uint64_t drawnEnd = f->addressStart + std::uint64_t{f->rowBytes(f->width)} * f->frameHeight;
    const bool overlapsDrawn = start < drawnEnd && f->addressStart < end;
    // 512 words of 8 bytes are the whole of TMEM, so longer loads are cut to that.
    const std::uint32_t count = std::min<std::uint32_t>(words, 512);
    if (!computed) {
        manager.recordRegions(f->addressStart, tmemAddress, count, mask, split, overlapsDrawn, nullptr);
        return;
    }
    manager.recordRegions(f->addressStart, tmemAddress, count, mask, split, overlapsDrawn, &regionScratch);
    // Cached copies hold for one frame and one writeId. The cache must be emptied before the
    // lookup below, or a load could reuse a copy made before the framebuffer was written again.
    if (manager.currentFrame() != f->cacheFrame || f->writeId != f->cacheWriteId) {
        f->tileCopyCache.clear();
        f->cacheFrame = manager.currentFrame();
        f->cacheWriteId = f->writeId;
    }
    const std::uint64_t digest = FramebufferManager::tileDigest(tile);
    std::uint64_t id;
    const auto cached = f->tileCopyCache.find(digest);
    // Loads of the same tile share one copy; the copy operation is queued only when the digest is
    // new.
    if (cached != f->tileCopyCache.end()) {
        id = cached->second;
    } else {
        id = manager.allocateTileCopy(tile.right - tile.left, tile.bottom - tile.top);
        state->pendingFramebufferOperations.push_back(FramebufferManager::makeTileCopyOperation(id, tile));
        f->tileCopyCache[digest] = id;
    }
    for (TMEMRegion* region : regionScratch) {
        region->tile = tile;
        region->tileCopyId = id;
    }
}

// Tells whether such a load could be served from a framebuffer, without recording a load or
// changing the tile. It is not free of side effects, as checkLoadOverlap may flush and close the
// pair.
bool RDP::tileCopyFromFramebuffer(std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                                  std::uint16_t lrt) {
    if (uls > lrs || !state->emulatorConfig().copyWithGPU) return false;
    const TileDescriptor& descriptor = tiles[tileIndex & 7];
    TileDescriptor area = descriptor;
    storeCoordinates(area, uls, ult, lrs, lrt);
    const LoadSource l = loadSource(area, textureImage);
    if (l.rows <= 0) return false;
    const std::uint32_t siz = descriptor.siz & 3;
    // Same extent as in performLoadTile: 0..31 at 16 bits gives 7 * 8 + 8 = 64 bytes for the last
    // row. The subtraction can't wrap, since uls <= lrs was checked first.
    const std::uint64_t end = l.start + l.rowBytes * static_cast<std::uint64_t>(l.rows - 1) +
                              (std::uint64_t{l.s1 - l.s0} >> (4 - siz)) * 8 + 8;
    checkLoadOverlap(static_cast<std::uint32_t>(l.start), static_cast<std::uint32_t>(end));
    FramebufferManager& manager = *state->framebufferManager;
    const Framebuffer* f = manager.findMostRecentOverlapping(static_cast<std::uint32_t>(l.start),
                                                            static_cast<std::uint32_t>(end));
    if (f == nullptr) return false;
    FramebufferTile tile;
    return manager.computeTile(*f, static_cast<std::uint32_t>(l.start), static_cast<std::uint32_t>(end),
                               std::uint32_t{descriptor.line} << ((isRGBA32(descriptor) ? 5 : 4) - siz),
                               static_cast<std::uint32_t>(l.rows), tile);
}

// The result says whether a replacement exists, not whether hash was computed: hash is also
// written when the lookup fails, and is left untouched on the earlier returns.
bool RDP::computeLoadTileHash(std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                              std::uint16_t lrt, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
                              std::uint64_t& hash) {
    if (uls > lrs) return false;
    TileDescriptor area = tiles[tileIndex & 7];
    const std::uint32_t siz = area.siz & 3;
    storeCoordinates(area, uls, ult, lrs, lrt);
    const LoadSource l = loadSource(area, textureImage);
    if (l.rows <= 0) return false;
    // One continuous span, so for loads of several rows the image bytes between them are hashed as
    // well.
    const std::uint64_t length =
        l.rowBytes * static_cast<std::uint64_t>(l.rows - 1) + (std::uint64_t{l.s1 - l.s0} >> (4 - siz)) * 8 + 8;
    if (!guestRangeUsable(l.start, length)) return false;
    XXH3_state_t* stream = XXH3_createState();
    XXH3_64bits_reset(stream);
    // Bytes are hashed in the order rdram stores them. That order, and the order and widths of the
    // four values after it, are part of the key; changing any of them would stop existing
    // replacements from matching.
    XXH3_64bits_update(stream, state->rdram + l.start, length);
    XXH3_64bits_update(stream, &a, 1);
    XXH3_64bits_update(stream, &b, 1);
    XXH3_64bits_update(stream, &c, 2);
    XXH3_64bits_update(stream, &d, 2);
    hash = XXH3_64bits_digest(stream);
    XXH3_freeState(stream);
    TextureCache* cache = state->external.textureCache;
    return cache != nullptr && cache->hasReplacement(hash);
}

}  // namespace Lumbrix
