/*
 * Holds the register state that RDP commands write: images, tiles, colours, scissor, modes and the
 * extended flags. Attribute setters store a value, converted where needed, and mark the matching
 * draw attribute dirty, so that the next draw can tell that its state has changed. Eight attribute
 * groups live on small stacks; a setter writes the top entry, push() duplicates it and pop()
 * uncovers the one below. Colour and depth image changes are only noted, and
 * checkFramebufferPair() acts on them when something is about to be drawn, so it has to run before
 * a draw touches the current framebuffer pair. reset() gives the stacks their first entry.
 */
#include "lumbrix/rdp.h"

#include <algorithm>
#include <cstring>

#include "lumbrix/draw_call.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// Indexed by StackGroup in pop(), so the order here must follow that enum; a group out of place
// would mark the wrong attribute dirty.
constexpr std::uint32_t stackChangeBits[RDP::StackGroupCount] = {
    DrawAttribute::Combine,   DrawAttribute::EnvColor,   DrawAttribute::PrimColor, DrawAttribute::PrimDepth,
    DrawAttribute::BlendColor, DrawAttribute::FogColor, DrawAttribute::FillColor, DrawAttribute::Scissor,
};

// Unpacks a colour with red in the top byte and alpha in the lowest to floats from 0 to 1.
// 0xFF800000 gives 1.0, 0.502, 0.0 and 0.0.
void storeColor(float (&entry)[4], std::uint32_t color) {
    entry[0] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
    entry[1] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    entry[2] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    entry[3] = static_cast<float>(color & 0xFF) / 255.0f;
}

// The upper bound is tested first, so crossed bounds still give a defined result, which std::clamp
// does not promise: with lo 10 and hi 5, a v of 7 gives 5 and a v of 3 gives 10.
std::int32_t clampTo(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v > hi ? hi : std::max(v, lo); }

// Duplicates one entry into the slot above. There is no range check here; push() makes sure that
// from + 1 is inside the stack.
template <typename T>
void copyUp(T* stack, int from) {
    stack[from + 1] = stack[from];
}

// Arrays cannot be assigned, so stacks whose entries are float[4] need this more specialised
// overload, which copies element by element.
template <typename T, std::size_t N>
void copyUp(T (*stack)[N], int from) {
    std::copy(std::begin(stack[from]), std::end(stack[from]), std::begin(stack[from + 1]));
}

}  // namespace

RDP::RDP(State* state_) : state(state_) {
    for (FixedRect& scissor : scissorStack) scissor = FixedRect();
    for (int i = 0; i < 256; ++i) {
        // Lengths are in 64-bit words, indexed by the raw opcode. Anything not singled out below
        // is a single word.
        std::uint8_t words = 1;
        if (i == 0x24 || i == 0x25) {
            words = 2;  // texture rectangles
        } else if (i >= 0x08 && i <= 0x0F) {
            // Triangles: edges, then shade, texture and depth coefficients.
            words = 4 + ((i & 4) != 0 ? 8 : 0) + ((i & 2) != 0 ? 8 : 0) + ((i & 1) != 0 ? 2 : 0);
        }
        // Opcode 0x0F has all three optional blocks and comes to 4 + 8 + 8 + 2 = 22 words, while
        // 0x08 has the edges alone and takes 4. rawTriangle() walks the same blocks, so the two
        // must agree on the sizes.
        commandWordCount[i] = words;
    }
}

RDP::~RDP() = default;

// Cuts each stack back to one entry and gives that entry its starting value. Tiles, their
// replacement hashes and the colour, depth and texture images keep what they held.
void RDP::reset() {
    // The size is one and not zero because the setters write to the top entry without asking
    // whether there is one.
    for (std::int32_t& size : stackSizes) size = 1;
    for (float (*stack)[4] : {envColorStack, primColorStack, primLODStack, primDepthStack, blendColorStack,
                              fogColorStack}) {
        std::fill(std::begin(stack[0]), std::end(stack[0]), 0.0f);
    }
    fillColorStack[0] = 0;
    otherModeL = otherModeH = 0;
    combineStack[0] = 0;
    std::fill(std::begin(convertK), std::end(convertK), 0);
    std::fill(std::begin(keyCenter), std::end(keyCenter), 0.0f);
    std::fill(std::begin(keyScale), std::end(keyScale), 0.0f);
    // Coordinates are in quarter pixels, so this opens the scissor to 2048 by 2048 pixels.
    scissorStack[0] = FixedRect(0, 0, 8192, 8192);
    scissorModeStack[0] = 0;
    carryHeld = carryMissing = 0;
    resetExtended();
}

void RDP::resetExtended() {
    // An origin of 2048 or more means no origin, see applyOrigin(). Just the bottom entry is
    // written, which is the current one when reset() has cut the stacks beforehand.
    scissorLeftOrigins[0] = scissorRightOrigins[0] = 2048;
    extendedFlags = 0;
    rectAlign = AlignRecord();
    scissorAlign = AlignRecord();
}

// Starts a new framebuffer pair if an image was set to something else since the last draw. Waiting
// until a draw means that setting colour and then depth opens one pair, not two. Pending triangles
// are flushed first because they belong to the old pair.
void RDP::checkFramebufferPair() {
    if (!colorImageChanged && !depthImageChanged) return;
    state->flush();
    // When both images changed, the colour image is given as the reason.
    state->closeFramebufferPair(colorImageChanged ? FlushReason::ColorImageChanged : FlushReason::DepthImageChanged);
    state->currentWorkload().addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                                depthImageAddress);
    colorImageChanged = depthImageChanged = false;
    state->markDirty(DrawAttribute::FramebufferPair);
}

// Bit 31 matters only under physical addressing, where 31 bits are kept; otherwise the address is
// cut to 24 bits. 0x81234567 becomes 0x01234567 in the first case and 0x00234567 in the second.
std::uint32_t RDP::maskAddress(std::uint32_t address) const {
    if ((address & 0x80000000u) != 0 && state->physicalAddressing != 0) return address & 0x7FFFFFFF;
    return address & 0xFFFFFF;
}

// Shifts a quarter-pixel x by origin/1024 of the colour image width. With a width of 320, an
// origin of 512 adds 512 * 320 / 256 = 640, which is 160 pixels or half the image. The width is
// the one set at the time of the call.
std::int32_t RDP::applyOrigin(std::int32_t x, std::uint16_t origin) const {
    if (origin >= 2048) return x;
    return x + static_cast<std::int32_t>(std::uint32_t{origin} * colorImage.width / 256u);
}

void RDP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    const ImageRecord image{maskAddress(address), fmt, siz, width};
    // Setting the same image again must not split the pair. The comparison is with the last image
    // set, not the last one drawn to, so going to another image and back without a draw still
    // opens a new pair.
    if (image == colorImage) return;
    colorImage = image;
    colorImageChanged = true;
}

void RDP::setDepthImage(std::uint32_t address) {
    const std::uint32_t masked = maskAddress(address);
    if (masked == depthImageAddress) return;
    depthImageAddress = masked;
    depthImageChanged = true;
}

void RDP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    textureImage = {maskAddress(address), fmt, siz, width};
    state->markDirty(DrawAttribute::Texture);
}

void RDP::setCombine(std::uint64_t combine) {
    std::uint64_t& current = combineStack[top(CombineStack)];
    // An unchanged value marks nothing dirty, which lets triangles before and after it share a
    // draw call.
    if (current == combine) return;
    current = combine;
    state->markDirty(DrawAttribute::Combine);
}

void RDP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    if (high == otherModeH && low == otherModeL) return;
    otherModeH = high;
    otherModeL = low;
    state->markDirty(DrawAttribute::OtherMode);
}

void RDP::setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmemAddress,
                  std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                  std::uint8_t shiftt, std::uint8_t shifts) {
    // The mask keeps the index within the eight descriptors. The tile's corner coordinates are
    // left alone here; setTileSize() writes those.
    TileDescriptor& t = tiles[tile & 7];
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    t.tmem = tmemAddress;
    t.palette = palette;
    t.cmt = cmt;
    t.cms = cms;
    t.maskt = maskt;
    t.masks = masks;
    t.shiftt = shiftt;
    t.shifts = shifts;
    state->markDirty(DrawAttribute::Texture);
}

void RDP::setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    TileDescriptor& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    state->markDirty(DrawAttribute::Texture);
}

void RDP::setTileReplacementHash(std::uint8_t tile, std::uint64_t hash) {
    tileReplacementHashes[tile & 7] = hash;
    state->markDirty(DrawAttribute::Texture);
}

void RDP::clearTileReplacementHash(std::uint8_t tile) { setTileReplacementHash(tile, 0); }

void RDP::setEnvColor(std::uint32_t color) {
    storeColor(envColorStack[top(EnvColorStack)], color);
    state->markDirty(DrawAttribute::EnvColor);
}

// The LOD values have their own array but share the size of PrimColorStack, so both are written at
// the same depth. A lodFraction of 128 is stored as 0.5, and so is a minLevel of 16.
void RDP::setPrimColor(std::uint8_t lodFraction, std::uint8_t minLevel, std::uint32_t color) {
    float (&lod)[4] = primLODStack[top(PrimColorStack)];
    lod[0] = static_cast<float>(lodFraction) / 256.0f;
    lod[1] = static_cast<float>(minLevel & 0x1F) / 32.0f;
    storeColor(primColorStack[top(PrimColorStack)], color);
    state->markDirty(DrawAttribute::PrimColor);
}

void RDP::setPrimDepth(std::uint16_t z, std::uint16_t dz) {
    float (&depth)[4] = primDepthStack[top(PrimDepthStack)];
    // The top bit of z is dropped, so 0x7FFF gives 1.0 and 0xFFFF does too.
    depth[0] = static_cast<float>(z & 0x7FFF) / 32767.0f;
    depth[1] = static_cast<float>(dz) / 65535.0f;
    state->markDirty(DrawAttribute::PrimDepth);
}

void RDP::setBlendColor(std::uint32_t color) {
    storeColor(blendColorStack[top(BlendColorStack)], color);
    state->markDirty(DrawAttribute::BlendColor);
}

void RDP::setFogColor(std::uint32_t color) {
    storeColor(fogColorStack[top(FogColorStack)], color);
    state->markDirty(DrawAttribute::FogColor);
}

void RDP::setFillColor(std::uint32_t color) {
    fillColorStack[top(FillColorStack)] = color;
    state->markDirty(DrawAttribute::FillColor);
}

void RDP::setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    setScissor(mode, ulx, uly, lrx, lry, scissorAlign);
}

// Each edge takes its offset, then its origin, and is clamped to the bounds last. Left and right
// share the same limits, so a scissor wholly outside collapses: with a right bound of 1280, edges
// 1300 and 1400 both end at 1280. The result is stored resolved, so a later change of colour image
// width does not move it.
void RDP::setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                     const AlignRecord& align) {
    const FixedRect& b = align.bounds;
    const int i = top(ScissorStack);
    scissorStack[i] = FixedRect(clampTo(applyOrigin(ulx + align.offsetUlx, align.leftOrigin), b.ulx, b.lrx),
                                clampTo(uly + align.offsetUly, b.uly, b.lry),
                                clampTo(applyOrigin(lrx + align.offsetLrx, align.rightOrigin), b.ulx, b.lrx),
                                clampTo(lry + align.offsetLry, b.uly, b.lry));
    scissorModeStack[i] = mode;
    scissorLeftOrigins[i] = align.leftOrigin;
    scissorRightOrigins[i] = align.rightOrigin;
    state->markDirty(DrawAttribute::Scissor);
}

void RDP::setConvert(const std::int32_t (&k)[6]) {
    std::copy(std::begin(k), std::end(k), std::begin(convertK));
    state->markDirty(DrawAttribute::Convert);
}

// Element 0 of the key arrays is written here and elements 1 and 2 by setKeyGB(), so neither
// command disturbs the other's channels.
void RDP::setKeyR(std::uint32_t centerR, std::uint32_t scaleR, std::uint32_t) {
    keyCenter[0] = static_cast<float>(centerR) / 255.0f;
    keyScale[0] = static_cast<float>(scaleR) / 255.0f;
    state->markDirty(DrawAttribute::Key);
}

void RDP::setKeyGB(std::uint32_t centerG, std::uint32_t scaleG, std::uint32_t, std::uint32_t centerB,
                   std::uint32_t scaleB, std::uint32_t) {
    keyCenter[1] = static_cast<float>(centerG) / 255.0f;
    keyScale[1] = static_cast<float>(scaleG) / 255.0f;
    keyCenter[2] = static_cast<float>(centerB) / 255.0f;
    keyScale[2] = static_cast<float>(scaleB) / 255.0f;
    state->markDirty(DrawAttribute::Key);
}

void RDP::setExtendedFlagBit0(bool on) {
    extendedFlags = (extendedFlags & ~1u) | (on ? 1u : 0u);
    state->markDirty(DrawAttribute::ExtendedFlags);
}

void RDP::setExtendedFlagBits1to2(std::uint32_t value) {
    // Both bits are cleared before the new value goes in, so old bits cannot linger. With flags at
    // binary 1011, a value of 2 gives 1001 | 0100 = 1101.
    extendedFlags = (extendedFlags & ~6u) | ((value & 3u) << 1);
    state->markDirty(DrawAttribute::ExtendedFlags);
}

void RDP::setExtendedFlagBit3(bool on) {
    extendedFlags = (extendedFlags & ~8u) | (on ? 8u : 0u);
    state->markDirty(DrawAttribute::ExtendedFlags);
}

// Copies the top entry up and then grows the stack. The current values stay the same, so nothing
// is marked dirty.
void RDP::push(StackGroup group) {
    std::int32_t& size = stackSizes[group];
    // The new entry lands at index size, which has to stay below stackDepth; a push on a full
    // stack does nothing.
    if (size > stackDepth - 1) return;
    const int from = size - 1;
    switch (group) {
        case CombineStack: copyUp(combineStack, from); break;
        case EnvColorStack: copyUp(envColorStack, from); break;
        // Arrays that share one stack size must be copied together, or the new top would mix fresh
        // and stale values. The scissor group below follows the same rule with four arrays.
        case PrimColorStack:
            copyUp(primColorStack, from);
            copyUp(primLODStack, from);
            break;
        case PrimDepthStack: copyUp(primDepthStack, from); break;
        case BlendColorStack: copyUp(blendColorStack, from); break;
        case FogColorStack: copyUp(fogColorStack, from); break;
        case FillColorStack: copyUp(fillColorStack, from); break;
        case ScissorStack:
            copyUp(scissorStack, from);
            copyUp(scissorModeStack, from);
            copyUp(scissorLeftOrigins, from);
            copyUp(scissorRightOrigins, from);
            break;
        default: return;
    }
    ++size;
}

void RDP::pop(StackGroup group) {
    std::int32_t& size = stackSizes[group];
    // The bottom entry cannot be popped, so there is a top entry left for the setters to write to.
    if (size < 2) return;
    --size;
    // The uncovered entry may differ from the one dropped, and no comparison is made, so the
    // attribute is marked dirty in either case.
    state->markDirty(stackChangeBits[group]);
}

}  // namespace Lumbrix
