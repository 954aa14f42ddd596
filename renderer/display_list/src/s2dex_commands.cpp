// The sprite microcodes S2DEX and S2DEX2: backgrounds become texture loads
// and texture rectangles sliced as the microcode slices them, object
// texture loads go to TMEM, and the object rectangles are not drawn.
#include <algorithm>
#include <cstring>

#include "command_decoders.h"
#include "lumbrix/configuration.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// Where the RSP's object memory keeps the last object command's data, the
// four texture-load status words and the status byte.
constexpr std::size_t objectScratchSize = 256;
constexpr std::size_t objectStatusOffset = 256;
// The status words fill bytes 256 to 271, so this byte follows directly after them.
constexpr std::size_t objectStatusByte = 272;

// These narrowing helpers keep the low bits, so a negative coordinate passed through u16 becomes
// its two's complement field: -4 becomes 0xFFFC.
std::uint8_t u8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

std::uint32_t wordAt(const std::uint8_t* bytes, std::size_t word) {
    std::uint32_t w;
    std::memcpy(&w, bytes + 4 * word, 4);
    return w;
}

void objectStatusWord(State& s, std::size_t index, std::uint32_t value) {
    std::memcpy(s.rsp->objectMemory + objectStatusOffset + 4 * index, &value, 4);
}

// Forgets the last object record and the load status. With the status words at zero, an object
// load whose flag is nonzero cannot be skipped as already done. The status byte returns to 0x80;
// objectLoad changes it to 0x81.
void resetObjectMemory(State& s) {
    s.rsp->objRenderMode = 0;
    std::memset(s.rsp->objectMemory, 0, objectScratchSize);
    for (std::size_t i = 0; i < 4; ++i) objectStatusWord(s, i, 0);
    s.rsp->objectMemory[objectStatusByte] = 0x80;
}
// The S2DEX frame hook leaves the status words alone, so texture loads remembered from the
// previous frame still count.
void renderModeOnly(State& s) { s.rsp->objRenderMode = 0; }

void objectRenderMode(State& s, DisplayListCommand& c) { s.rsp->setObjRenderMode(c[1]); }

// The object texture loads; what the sprite and rectangle forms would draw
// is not drawn.
void objectLoad(State& s, DisplayListCommand& c) {
    RSP& rsp = *s.rsp;
    // The low byte of the command holds the length minus one: 0x17 means 24 bytes, the six words
    // read below. The mask limits the copy to 255 bytes, so it cannot reach the status words at
    // 256. A shorter record leaves the remaining words from an earlier command in place.
    const std::uint32_t length = (c[0] + 1) & 0xFF;
    const std::uint32_t source = rsp.fromSegmentedMasked(c[1]) & 0xFFFFF8;
    if (!guestRangeUsable(source, length)) return;
    std::memcpy(rsp.objectMemory, s.rdram + source, length);
    const std::uint8_t* record = rsp.objectMemory;
    const std::uint32_t type = wordAt(record, 0);
    const std::uint32_t image = wordAt(record, 1);
    const std::uint32_t tmem = wordAt(record, 2) >> 16;
    const std::uint32_t size = wordAt(record, 2) & 0xFFFF;
    const std::uint32_t line = wordAt(record, 3) >> 16;
    const std::uint32_t sid = wordAt(record, 3) & 0xFFFF;
    const std::uint32_t flag = wordAt(record, 4);
    const std::uint32_t mask = wordAt(record, 5);

    // Four status words exist; a larger index loads every time and keeps
    // no status.
    const std::uint32_t index = (sid >> 2) & 63;
    if (index < 4) {
        const std::uint32_t status = wordAt(rsp.objectMemory + objectStatusOffset, index);
        // When the masked status bits already equal the flag, the texture counts as loaded and
        // TMEM is left as it is. Otherwise the bits under the mask are replaced and the others
        // kept, so several textures can share one word.
        if (flag == (mask & status)) return;
        objectStatusWord(s, index, (flag & mask) | (status & ~mask));
    }
    rsp.objectMemory[objectStatusByte] = 0x81;

    RDP& rdp = *s.rdp;
    rdp.setTextureImage(0, 2, u16(size + 1), rsp.fromSegmented(image));
    // Packs the fields as a tile command holds them: format at bit 21, size at 19, line at 9 and
    // TMEM address at 0. The second byte of the type supplies format and size, and its third byte
    // masks the width that becomes the line. With type 0x00FC1034 and a size field of 31, 32
    // texels give a line of 8 and 16-bit texels.
    const std::uint32_t e = tmem | ((type << 8) & 0xFF0000) | (((size + 1) & ((type >> 16) & 0xFF)) << 7);
    rdp.setTile(7, u8((e >> 21) & 7), u8((e >> 19) & 3), u16((e >> 9) & 0x1FF), u16(e & 0x1FF), 0, 0, 0, 0, 0, 0, 0);
    // The upper coordinate is the size field in quarter texels, so 31 gives 124; the lower one is
    // the low 12 bits of the line field.
    const std::uint32_t m = ((size << 14) & 0xFFC000) | line;
    const auto high = u16((m >> 12) & 0xFFF);
    const auto low = u16(m & 0xFFF);
    // The low six bits of the type choose the load. For other values the image and tile 7 are set
    // but nothing goes to TMEM.
    switch (type & 0x3F) {
        case 0x30:
            rdp.loadTLUT(7, 0, 0, high, 0);
            break;
        case 0x34:
            rdp.loadTile(7, 0, 0, high, low);
            break;
        case 0x33:
            rdp.loadBlock(7, 0, 0, high, low);
            break;
        default:
            break;
    }
}

// The background record: 16-bit fields two to a word, the first the high
// half.
struct Background {
    // Image positions are in 1/32 texel, while image and frame sizes and frame positions are in
    // quarters. A width of 320 texels is therefore stored as 1280 and compared with a position as
    // 1280 * 8 = 10240.
    std::uint32_t imageX, imageW;
    std::int32_t frameX;
    std::uint32_t frameW;
    std::uint32_t imageY, imageH;
    std::int32_t frameY;
    std::uint32_t frameH;
    std::uint32_t imagePtr;
    std::uint32_t imageLoad, imageFmt, imageSiz;
    std::uint32_t imagePal, imageFlip;
    // The scales have ten fraction bits: 1024 is one texel per pixel and 512 doubles the image on
    // screen.
    std::uint32_t scaleW, scaleH;  // tmemW and tmemH for the copied form
    std::int32_t imageYorig;
};

// Checks the whole 40-byte record before reading it, and leaves the outputs untouched on failure.
// The owner is the record's host address in RDRAM, which the callers hand on as the identity of
// the call group.
bool readBackground(State& s, DisplayListCommand c, Background& b, const void*& owner) {
    const std::uint32_t address = s.rsp->fromSegmentedMasked(c[1]);
    if (!guestRangeUsable(address, 40)) return false;
    const std::uint8_t* r = s.rdram + address;
    owner = r;
    const auto hi = [&](std::size_t w) { return wordAt(r, w) >> 16; };
    const auto lo = [&](std::size_t w) { return wordAt(r, w) & 0xFFFF; };
    b.imageX = hi(0);
    b.imageW = lo(0);
    // Frame positions are signed, so a background can start off screen: 0xFFF0 is -16, four pixels
    // left of the edge.
    b.frameX = static_cast<std::int16_t>(hi(1));
    b.frameW = lo(1);
    b.imageY = hi(2);
    b.imageH = lo(2);
    b.frameY = static_cast<std::int16_t>(hi(3));
    b.frameH = lo(3);
    b.imagePtr = wordAt(r, 4);
    b.imageLoad = hi(5);
    // Bytes in the record; the RDP's format and size fields are 3 and 2 bits.
    b.imageFmt = (wordAt(r, 5) >> 8) & 7;
    b.imageSiz = wordAt(r, 5) & 3;
    b.imagePal = hi(6);
    b.imageFlip = lo(6);
    b.scaleW = hi(7);
    b.scaleH = lo(7);
    b.imageYorig = static_cast<std::int32_t>(wordAt(r, 8));
    return true;
}

// With the fast path on: the whole image in one rectangle when a texture
// pack replaces it or a framebuffer holds it. Returns whether it was drawn.
bool drawWhole(State& s, const void* owner, std::int32_t uls, std::int32_t ult, std::int32_t lrs, std::int32_t lrt,
               const Background& b, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
               std::int16_t dsdx, std::int16_t dtdy) {
    if (!s.enhancementConfig().framebufferFastPath) return false;
    RDP& rdp = *s.rdp;
    std::uint64_t hash = 0;
    // The lookups work on tile 7, so the caller must have set up the texture image and tile 7
    // beforehand. A replacement is tried first, then a framebuffer copy.
    bool found = rdp.computeLoadTileHash(7, u16(uls), u16(ult), u16(lrs), u16(lrt), u8(b.imageSiz), u8(b.imageFmt),
                                         u16(b.imageLoad), u16(b.imagePal), hash);
    if (!found) found = rdp.tileCopyFromFramebuffer(7, u16(uls), u16(ult), u16(lrs), u16(lrt));
    // The group is opened before the result is tested. When nothing was found it is still open on
    // return, so the caller's slices join it and the caller ends it; after a whole draw it is
    // closed here.
    s.beginCallGroup(owner);
    if (!found) return false;
    rdp.setTileReplacementHash(0, hash);
    rdp.setTileSize(0, u16(uls), u16(ult), u16(lrs), u16(lrt));
    rdp.loadTile(7, u16(uls), u16(ult), u16(lrs), u16(lrt));
    rdp.texRect(ulx, uly, lrx, lry, 0, static_cast<std::int16_t>(uls), static_cast<std::int16_t>(ult), dsdx, dtdy,
                false);
    // The replacement hash belongs to this one rectangle, so it is taken off tile 0 before another
    // draw can pick it up.
    rdp.clearTileReplacementHash(0);
    s.endCallGroup();
    return true;
}

// Draws the background unscaled: tile 7 loads a strip of rows into TMEM and tile 0 draws it, strip
// after strip. The two tiles get the same settings because they describe the same TMEM contents.
void backgroundCopy(State& s, DisplayListCommand& c) {
    Background b;
    const void* owner = nullptr;
    if (!readBackground(s, c, b, owner)) return;
    RDP& rdp = *s.rdp;
    rdp.setTextureImage(u8(b.imageFmt), u8(b.imageSiz), u16(b.imageW >> 2), s.rsp->fromSegmented(b.imagePtr));
    // The row length in 64-bit TMEM words; 32-bit rows are split in two
    // halves, so they take as many words as 16-bit rows.
    const std::uint32_t line = b.imageSiz >= 2 ? b.imageW >> 4 : b.imageW >> (6 - b.imageSiz);
    for (std::uint8_t tile : {std::uint8_t{7}, std::uint8_t{0}}) {
        rdp.setTile(tile, u8(b.imageFmt), u8(b.imageSiz), u16(line), 0, u8(b.imagePal), 0, 0, 0, 0, 0, 0);
    }
    const std::int32_t imageW = static_cast<std::int32_t>(b.imageW);
    const std::int32_t imageH = static_cast<std::int32_t>(b.imageH);
    const std::int32_t frameW = static_cast<std::int32_t>(b.frameW);
    const std::int32_t frameH = static_cast<std::int32_t>(b.frameH);
    // The edges are inclusive, hence the 4 (one pixel) taken off: a width of 1280 ends at 1276.
    // The step of 4096 is 4.0 in S5.10, as copy mode advances four pixels at a time; the vertical
    // step of 1024 is 1.0.
    if (drawWhole(s, owner, 0, 0, imageW - 4, imageH - 4, b, b.frameX, b.frameY, b.frameX + frameW - 4,
                  b.frameY + frameH - 4, 4096, 1024)) {
        return;
    }
    std::int32_t rows = static_cast<std::int32_t>(b.scaleH);  // tmemH
    // Colour-indexed images have half of TMEM to use, as the upper half holds the palettes.
    if (b.imageFmt == 2) rows /= 2;
    // Also keeps the division below from dividing by zero.
    if (rows <= 0) {
        s.endCallGroup();
        return;
    }
    const std::int32_t strips = imageH / rows;
    // Set once for the whole loop: each strip is loaded at the start of TMEM and drawn from t = 0,
    // so only the load and screen positions move. An imageH of 960 with 96 per strip gives ten
    // strips of 24 rows.
    rdp.setTileSize(0, 0, 0, u16(imageW - 4), u16(rows - 4));
    for (std::int32_t i = 0; i < strips; ++i) {
        const std::int32_t l = rows * i;
        rdp.loadTile(7, 0, u16(l), u16(imageW - 4), u16(rows + l - 4));
        rdp.texRect(b.frameX, b.frameY + l, b.frameX + frameW - 4, b.frameY + l + (rows - 4), 0, 0, 0, 4096, 1024,
                    false);
    }
    s.endCallGroup();
}

// The scaled background, sliced into the loads that fit TMEM.
class ScaledBackground {
public:
    ScaledBackground(State& state, const Background& background) : s(state), rdp(*state.rdp), b(background) {}

    // Clips the frame to the image and the scissor, finds the matching source position, and works
    // out how many rows fit TMEM. If drawWhole cannot take the image, it loads and draws one slice
    // at a time. The members are filled in along the way and must be set before loadRows or
    // skipRows runs.
    void draw(const void* owner) {
        // A scale of zero is taken as 1, since the scales are divisors below.
        const std::int64_t sw = b.scaleW != 0 ? b.scaleW : 1;
        const std::int64_t sh = b.scaleH != 0 ? b.scaleH : 1;
        const std::int64_t imageW = b.imageW, imageH = b.imageH;
        const std::int64_t frameW = b.frameW, frameH = b.frameH;
        // The largest frame the image can fill, in whole pixels: imageW 1280 at scale 512 gives
        // 2560, minus 1 and rounded down to 2556.
        const std::int64_t wMax = ((imageW * 1024) / sw - 1) & ~std::int64_t{3};
        const std::int64_t hMax = ((imageH * 1024) / sh - 1) & ~std::int64_t{3};

        const FixedRect& scissor = rdp.scissorStack[rdp.top(RDP::ScissorStack)];
        const bool flip = (b.imageFlip & 1) != 0;
        const std::int64_t excessX = std::max<std::int64_t>(frameW - wMax, 0);
        // Frame area beyond the image is dropped on the right, or on the left when flipped, so the
        // start moves only in the flipped case.
        const std::int64_t x0 = b.frameX + (flip ? excessX : 0);
        const std::int64_t rightCut = std::max<std::int64_t>(x0 + (frameW - excessX) - scissor.lrx, 0);
        const std::int64_t leftCut = std::max<std::int64_t>(scissor.ulx - x0, 0);
        const std::int64_t visibleW = frameW - excessX - leftCut - rightCut;
        if (visibleW < 1) return;
        const std::int64_t height = frameH - std::max<std::int64_t>(frameH - hMax, 0);
        const std::int64_t topCut = std::max<std::int64_t>(scissor.uly - b.frameY, 0);
        const std::int64_t visibleH =
            height - topCut - std::max<std::int64_t>(b.frameY + height - scissor.lry, 0);
        if (visibleH < 1) return;

        // Quarter pixels times a scale with ten fraction bits, shifted by 7, gives 1/32 texels: a
        // cut of 40 at scale 1024 is 320, or ten texels. When flipped, the image's left side
        // appears at the right, so the right cut is what skips source columns.
        std::int64_t sx = b.imageX + ((sw * (flip ? rightCut : leftCut)) >> 7);
        std::int64_t sy = b.imageY + ((sh * topCut) >> 7);
        std::int64_t yorig = b.imageYorig;
        // A zero size would keep the wrapping loops below from ending.
        if (imageW == 0 || imageH == 0) return;
        // Rows are contiguous in memory, so running off the right edge continues one row further
        // down. Here and in the next loop sy and yorig move by the same amount, which leaves their
        // difference, and with it the slice position, unchanged.
        while (sx >= imageW * 8) {
            sx -= imageW * 8;
            sy += 32;
            yorig += 32;
        }
        while (sy >= imageH * 8) {
            sy -= imageH * 8;
            yorig -= imageH * 8;
        }
        left = static_cast<std::int32_t>(x0 + leftCut);
        const std::int64_t top = b.frameY + topCut;
        right = static_cast<std::int32_t>(left + visibleW);

        const bool bilinearMode = ((rdp.otherModeH >> 12) & 3) == 2;
        // One additional row and column of texels for filtering across slice edges. It is dropped
        // when the mismatch fix is on and the RDP is not in bilinear mode.
        extra = (s.rsp->objRenderMode & 8) != 0 && !(s.enhancementConfig().fixBilerpMismatch && !bilinearMode) ? 1 : 0;

        const std::int64_t spanned = (sw * visibleW) >> 7;
        // True when the visible span reaches the image's right edge, so that a loaded row needs
        // texels from the start of the following one.
        wraps = sx + extra * 32 + spanned >= imageW * 8;
        std::int64_t loadWidth, budget;
        if (b.imageSiz == 3) {
            loadWidth = 10240;
            budget = 480;
        } else {
            loadWidth = std::min(frameW * sw / 128 + extra * 32, imageW * 8);
            budget = b.imageFmt == 2 ? 256 : 512;
        }
        // The number of 1/32 texels in a 64-bit TMEM word: 128 for 16-bit texels, which are four
        // to a word.
        const std::int64_t n = 512 >> b.imageSiz;
        // Rounded up, plus a word because the first texel may lie inside a word. A load width of
        // 10240 at 16 bits takes 81 words, so a budget of 512 holds 6 rows, or 5 new ones when one
        // is kept for filtering.
        line = (loadWidth + n - 1) / n + 1;
        const std::int64_t P = budget / line - extra;
        // A row wider than TMEM leaves no rows to load.
        if (P < 1) return;

        // The distance from the image origin to the start, in screen rows with ten fraction bits.
        // U is the height of a slice in the same units: 5 rows at scale 1024 give 5120, or 5.0.
        std::int64_t q = floorDivide((sy - yorig) * 32, sh) * 1024;
        const std::int64_t U = P * (std::int64_t{1} << 20) / sh;
        if (U < 1) return;
        // Finds the slice that contains the start, and q becomes the offset inside it. With q
        // 12288 and U 5120, k is 2 and q drops to 2048, two screen rows into the slice. Keeping to
        // this grid puts the slice edges in the same image rows however the top is clipped.
        const std::int64_t k = floorDivide(q, U);
        q -= (U * k) & ~std::int64_t{0x3FF};
        imageRows = imageH / 4;
        if (imageRows < 1) return;
        std::int64_t startRow = P * k + yorig / 32 + ((sh * (q >> 10)) >> 10);
        // The origin can place the start before or beyond the image, and the remainder of a
        // negative number is negative, so it is brought back into 0 to imageRows - 1.
        startRow %= imageRows;
        if (startRow < 0) startRow += imageRows;
        // The part of a texel left over at the top, in 1/32: scale 1536 and three rows make 4.5
        // texels, so 16.
        const std::int64_t tFraction = ((sh * (q >> 10)) / 32) & 31;
        base = s.rsp->fromSegmented(b.imagePtr);
        rowBytes = (imageW * 8 / n) * 8;
        // Loads treat 4-bit and 8-bit images as 16-bit texels. Tile 0 keeps the real format for
        // drawing.
        siz = b.imageSiz == 3 ? 3 : 2;

        rdp.setTile(7, 0, siz, u16(line), 0, 0, 0, 0, 0, 0, 0, 0);
        rdp.setTile(0, u8(b.imageFmt), u8(b.imageSiz), u16(line), 0, u8(b.imagePal), 1, 1, 15, 15, 0, 0);
        // The load starts on a word boundary, so the rest of sx becomes the starting s. When
        // flipped, an offset of 96 and a span of 640 start at -736 and run up to -96.
        std::int64_t sStart = sx & (n - 1);
        if (flip) sStart = -sStart - spanned;
        column = base + (sx / n) * 8;
        addr = column + startRow * rowBytes;

        s16 = static_cast<std::int16_t>(sStart);
        const auto dsdx = static_cast<std::int16_t>(sw);
        const auto dtdy = static_cast<std::int16_t>(sh);
        const std::int32_t alignedTop = static_cast<std::int32_t>(top) & ~3;
        if (s.enhancementConfig().framebufferFastPath) {
            rdp.setTextureImage(0, siz, u16(rowBytes / 2), static_cast<std::uint32_t>(addr));
            rdp.setTileSize(0, u16(sStart), u16(tFraction), u16(imageW + sStart), u16(imageH + tFraction));
        }
        if (drawWhole(s, owner, static_cast<std::int32_t>(sStart), static_cast<std::int32_t>(tFraction),
                      static_cast<std::int32_t>(imageW + sStart), static_cast<std::int32_t>(imageH + tFraction), b,
                      left, alignedTop, right, alignedTop + static_cast<std::int32_t>(visibleH), dsdx, dtdy)) {
            return;
        }

        toBottom = imageRows - startRow;
        std::int64_t visibleRows = visibleH / 4;
        std::int64_t screenTop = top / 4;
        const std::int64_t skipped = (sh * (q >> 10)) >> 10;
        // What remains of the first slice on screen, with ten fraction bits: in the example above
        // 5120 - 2048 = 3072, three rows.
        std::int64_t acc = ((U * k) & 0x3FF) + U - q;
        rdp.setTileSize(0, 0, 0, 0, 0);
        if (visibleH <= 3) {
            s.endCallGroup();
            return;
        }

        // The first load starts inside the image's rows.
        std::int64_t rows = P - skipped;
        std::int64_t screenRows = acc >> 10;
        bool first = true;
        while (visibleRows > 0) {
            if (!first) {
                // The fraction carries over from slice to slice, so no gaps build up: a height of
                // 5.5 rows draws 5, then 6, then 5 again.
                acc += U;
                screenRows = acc >> 10;
                rows = P;
            }
            if (screenRows > 0) {
                const std::int64_t remaining = visibleRows - screenRows;
                // The last slice reaches below the visible area. The load is cut by the source
                // rows that will not be seen, plus one for rounding and capped at P: with P 5,
                // scale 1024 and two rows too many, 4 are loaded.
                if (remaining < 0) {
                    rows = first ? std::min(P, rows + remaining * sh / 1024 + 1)
                                 : std::min(P, P + 1 + remaining * sh / 1024);
                    screenRows = visibleRows;
                }
                loadRows(rows);
                // Uses the rows just loaded, so it must follow loadRows; the next slice overwrites
                // the same TMEM. The fractional t applies to the first slice, as later ones start
                // on a whole row.
                rdp.texRect(left, static_cast<std::int32_t>(screenTop * 4), right,
                            static_cast<std::int32_t>((screenTop + screenRows) * 4), 0, s16,
                            first ? static_cast<std::int16_t>(tFraction) : std::int16_t{0}, dsdx, dtdy, false);
                screenTop += screenRows;
                visibleRows -= screenRows;
                acc &= 0x3FF;
            } else {
                // When the image is shrunk strongly, a slice may cover less than one screen row.
                // It is passed over without a load, while acc keeps its fraction.
                skipRows(rows);
            }
            first = false;
        }
        s.endCallGroup();
    }

private:
    // Rounds toward minus infinity where C++ division rounds toward zero: -7 / 2 gives -4 here.
    // The start can lie above the image origin, and rounding up there would choose the wrong
    // slice.
    static std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
        std::int64_t q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    }

    // Moves the source position on without loading. With 2 rows left and 5 to skip, it wraps to
    // row 3 and leaves imageRows - 3.
    void skipRows(std::int64_t rows) {
        toBottom -= rows;
        addr += rows * rowBytes;
        if (toBottom <= 0) {
            addr = column + (-toBottom) * rowBytes;
            toBottom += imageRows;
        }
    }

    void setTile7(std::int64_t tmemOffset) {
        rdp.setTile(7, 0, siz, u16(line), u16(tmemOffset), 0, 0, 0, 0, 0, 0, 0);
    }
    void loadPart(std::int64_t address, std::int64_t partRows, std::int64_t partLine) {
        if (partRows <= 0) return;
        rdp.setTextureImage(0, siz, u16(rowBytes / 2), static_cast<std::uint32_t>(address));
        // The right edge names the first texel of the last word, which is enough as loads work in
        // whole words. The bottom edge for 5 rows is 19, or 4.75, so rows 0 to 4 are loaded.
        rdp.loadTile(7, 0, 0, u16(partLine * 16 - 16), u16(partRows * 4 - 1));
    }
    // One row earlier, within the same 16 MiB segment.
    std::int64_t rowBefore(std::int64_t address) const {
        return (address & 0xFF000000) | ((address - rowBytes) & 0xFFFFFF);
    }

    // Loads r rows plus the filter row, in one piece if they lie above the image's bottom edge.
    // Otherwise the parts go in this order: rows from the image top, the wrapped last row, then
    // the main part. The order matters because the first parts may write a spare row that the
    // later ones must overwrite.
    void loadRows(std::int64_t r) {
        const std::int64_t l = toBottom;
        // With wrapping, a plain load of the image's last row would run past the end of the image,
        // so that row is left out here and built from two pieces below.
        const std::int64_t d = l - (wraps ? 1 : 0);
        std::int64_t need = r + extra;
        if (d >= need) {
            loadPart(addr, need, line);
            addr += r * rowBytes;
            toBottom -= r;
            return;
        }
        // The load crosses the image's bottom edge.
        need -= l;
        // The RDP swaps the words of odd rows in TMEM, counted from the start of a load, so a part
        // has to begin on an even TMEM row. With 3 rows left, it starts at TMEM row 2 from one
        // image row earlier, and the correct row 2 is written afterwards.
        const std::int64_t row0 = (l & 1) != 0 ? rowBefore(column) : column;
        if (need > 0) {
            setTile7(line * (l - (l & 1)));
            loadPart(row0, need + (l & 1), line);
        }
        if (wraps) {
            const std::int64_t w = d & 1;
            // The words from the starting column to the end of the row. The last row takes these A
            // words from its own end, and the remaining line - A words from the start of the
            // image, placed A words further on in TMEM.
            const std::int64_t A = (rowBytes - (column - base)) >> 3;
            const std::int64_t B = line * (d - w);
            const std::int64_t partRows = w != 0 ? 2 : 1;
            setTile7(A + B);
            loadPart(w != 0 ? rowBefore(base) : base, partRows, line - A);
            const std::int64_t second = addr + rowBytes * d;
            setTile7(B);
            loadPart(w != 0 ? rowBefore(second) : second, partRows, A);
        }
        // Back to TMEM 0 for the main part, which also overwrites the spare rows above. Tile 7
        // must be left at 0, because the single-piece path at the top does not set it.
        setTile7(0);
        if (d > 0) loadPart(addr, d, line);
        toBottom -= r;
        if (toBottom <= 0) {
            // Advances by r and not by the filter row, which the next slice loads again as its
            // first. With 3 rows left and r 5, the next slice starts at image row 2.
            toBottom = imageRows + l - r;
            addr = column + rowBytes * (r - l);
        } else {
            addr += r * rowBytes;
        }
    }

    State& s;
    RDP& rdp;
    const Background& b;
    std::int32_t left = 0, right = 0;
    std::int64_t extra = 0;
    bool wraps = false;
    // The width of a loaded row in 64-bit TMEM words, whereas rowBytes is the distance between
    // rows in RDRAM.
    std::int64_t line = 0;
    std::int64_t imageRows = 0;
    std::int64_t rowBytes = 0;
    // Guest addresses: the image start, the starting column in row 0, and the next row to load.
    // toBottom counts the rows from addr to the image's end and must move together with it.
    std::int64_t base = 0, column = 0, addr = 0, toBottom = 0;
    std::uint8_t siz = 2;
    std::int16_t s16 = 0;
};

void backgroundScaled(State& s, DisplayListCommand& c) {
    Background b;
    const void* owner = nullptr;
    if (!readBackground(s, c, b, owner)) return;
    ScaledBackground(s, b).draw(owner);
}

// Index 8 is dropped and not handed to the F3D decoder. The index sits in the low byte of the
// first word here, and in bits 16 to 23 for S2DEX2.
void s2dexMoveWord(State& s, DisplayListCommand& c) {
    if (w0bits(c, 0, 8) != 8) decoders::moveWordF3D(s, c);
}
void s2dex2MoveWord(State& s, DisplayListCommand& c) {
    if (w0bits(c, 16, 8) != 8) decoders::moveWordF3DEX2(s, c);
}

// G_RDPHALF_0 is a texture rectangle only when the half command follows.
template <std::uint8_t half>
void rdpHalf0(State& s, DisplayListCommand& c) {
    // The test below reads c[2], the first word of the next command, so that command must be known
    // to be readable first. If its opcode is not the expected half, this one does nothing.
    if (!decoders::followingCommandsUsable(s, c, 1)) return;
    if ((c[2] >> 24) == half) decoders::textureRectangle(s, c);
}

}  // namespace

// Opcodes not set here keep the entry the record already has.
void GBI::setupS2DEX(GBI& record) {
    using namespace decoders;
    record.frameStartHook = renderModeOnly;
    CommandHandler* h = record.handlers;
    h[0x00] = extendedControl;
    h[0x01] = backgroundScaled;
    h[0x02] = backgroundCopy;
    h[0x06] = displayList;
    h[0xAF] = loadMicrocode;
    h[0xB1] = objectRenderMode;
    h[0xB3] = rdpHalf2;
    h[0xB4] = rdpHalf1;
    h[0xB8] = endDisplayList;
    h[0xB9] = setOtherModeLF3D;
    h[0xBA] = setOtherModeHF3D;
    h[0xBC] = s2dexMoveWord;
    for (std::uint32_t opcode = 0xC1; opcode <= 0xC4; ++opcode) h[opcode] = objectLoad;
    // The expected half is 0xB4, which this microcode also handles as an ordinary command; S2DEX2
    // uses 0xE1 in the same role.
    h[0xE4] = rdpHalf0<0xB4>;
    h[0xFD] = setTextureImageSegmented;
    h[0xFE] = setDepthImageSegmented;
    h[0xFF] = setColorImageSegmented;
}

void GBI::setupS2DEX2(GBI& record) {
    // A temporary table filled by the F3DEX2 setup, from which the shared commands are copied. The
    // remaining F3DEX2 handlers are deliberately not taken over, since opcodes such as 0x05 to
    // 0x08 mean object loads here.
    GBI f3dex2;
    setupF3DEX2(f3dex2);
    // The object memory is reset both at the start of a frame and when the microcode is loaded, so
    // the load status does not outlive either.
    record.frameStartHook = resetObjectMemory;
    record.loadUcodeHook = resetObjectMemory;
    CommandHandler* h = record.handlers;
    for (std::uint32_t opcode : {0xDDu, 0xDEu, 0xDFu, 0xE0u, 0xE1u, 0xE2u, 0xE3u, 0xEFu, 0xF1u, 0xFDu, 0xFEu, 0xFFu}) {
        h[opcode] = f3dex2.handlers[opcode];
    }
    for (std::uint32_t opcode = 0x05; opcode <= 0x08; ++opcode) h[opcode] = objectLoad;
    h[0x09] = backgroundScaled;
    h[0x0A] = backgroundCopy;
    h[0x0B] = objectRenderMode;
    h[0xDB] = s2dex2MoveWord;
    h[0xE4] = rdpHalf0<0xE1>;
}

}  // namespace Lumbrix
