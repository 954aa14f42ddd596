// The emulated RDP: texture memory, the texture, colour and depth images,
// the eight tile descriptors, the other mode, and the combine, colour and
// scissor registers as stacks of sixteen so the extended commands can push
// and pop them. Every setter that changes what a draw call sees marks its
// category in the State.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/fixed_rect.h"

namespace Lumbrix {

class State;

struct TileDescriptor {
    std::uint8_t fmt = 0;  // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I
    std::uint8_t siz = 0;  // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    std::uint16_t line = 0;  // row stride in 64-bit TMEM words
    std::uint16_t tmem = 0;  // TMEM word address
    std::uint8_t palette = 0;
    std::uint8_t cms = 0;  // bit 0 mirror, bit 1 clamp
    std::uint8_t cmt = 0;
    std::uint8_t masks = 0;
    std::uint8_t maskt = 0;
    std::uint8_t shifts = 0;
    std::uint8_t shiftt = 0;
    std::uint16_t uls = 0;  // 10.2 fixed point
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;
};

struct ImageRecord {
    std::uint32_t address = 0;
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    std::uint16_t width = 0;
    bool operator==(const ImageRecord&) const = default;
};
using ImageDescriptor = ImageRecord;

// Where a rectangle or scissor is placed relative to the colour image's
// edges: origins in 1/256 of its width (2048 or more: none), offsets in
// quarter pixels, and the bounds a scissor is clamped to.
struct AlignRecord {
    std::uint16_t leftOrigin = 2048;
    std::uint16_t rightOrigin = 2048;
    std::int32_t offsetUlx = 0;
    std::int32_t offsetUly = 0;
    std::int32_t offsetLrx = 0;
    std::int32_t offsetLry = 0;
    FixedRect bounds{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
};

struct GBI;
struct TMEMRegion;

// One texture-memory load as the workload keeps it.
struct LoadOperation {
    std::uint32_t kind = 0;  // 0 tile, 1 block, 2 TLUT
    TileDescriptor tile;
    ImageRecord textureImage;
    std::uint8_t tileIndex = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;
};

class RDP {
public:
    static constexpr int stackDepth = 16;
    // Stack groups, in the order of `stackSizes`.
    enum StackGroup : int {
        CombineStack,
        EnvColorStack,
        PrimColorStack,
        PrimDepthStack,
        BlendColorStack,
        FogColorStack,
        FillColorStack,
        ScissorStack,
        StackGroupCount
    };

    static constexpr std::uint32_t tmemSize = 4096;

    std::uint8_t tmem[tmemSize] = {};  // console byte order
    ImageRecord textureImage;
    TileDescriptor tiles[8] = {};
    std::uint64_t tileReplacementHashes[8] = {};
    ImageRecord colorImage;
    bool colorImageChanged = false;
    std::uint32_t depthImageAddress = 0;
    bool depthImageChanged = false;
    std::uint16_t scissorLeftOrigins[stackDepth] = {};
    std::uint16_t scissorRightOrigins[stackDepth] = {};
    AlignRecord rectAlign;
    AlignRecord scissorAlign;
    std::uint32_t extendedFlags = 0;
    LoadOperation tmemLoadHistory[512] = {};
    GBI* gbi = nullptr;  // the table of raw RDP commands
    std::uint8_t commandWordCount[256] = {};
    State* state = nullptr;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint64_t combineStack[stackDepth] = {};  // low half the first word
    float envColorStack[stackDepth][4] = {};
    float primColorStack[stackDepth][4] = {};
    float primLODStack[stackDepth][4] = {};
    float primDepthStack[stackDepth][4] = {};
    float blendColorStack[stackDepth][4] = {};
    float fogColorStack[stackDepth][4] = {};
    std::uint32_t fillColorStack[stackDepth] = {};
    FixedRect scissorStack[stackDepth];
    std::uint8_t scissorModeStack[stackDepth] = {};
    std::int32_t stackSizes[StackGroupCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::int32_t convertK[6] = {};
    float keyCenter[4] = {};
    float keyScale[4] = {};
    std::int32_t carryHeld = 0;
    std::int32_t carryMissing = 0;
    alignas(8) std::uint8_t carryBuffer[256] = {};
    std::vector<float> triangleScratch;
    std::vector<TMEMRegion*> regionScratch;  // regions the last framebuffer load recorded

    explicit RDP(State* state);
    ~RDP();
    RDP(const RDP&) = delete;
    RDP& operator=(const RDP&) = delete;

    // Writes a recorded load into TMEM again (tile, block or TLUT load by its
    // kind) without the framebuffer bookkeeping and without recording it.
    void replayLoad(const LoadOperation& operation);

    // Takes the raw RDP command table of the GBI manager.
    void setGBI(GBI* rawRDP) { gbi = rawRDP; }
    void reset();
    // The end-of-workload reset of the extended state.
    void resetExtended();
    // Before each draw: when an image changed, closes the current pair and
    // opens the next one.
    void checkFramebufferPair();

    // The three load commands: store the coordinates, do the framebuffer
    // bookkeeping at once and record the load in the workload. TMEM itself
    // is written when the recorded loads are replayed.
    void loadTile(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void loadBlock(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t dxt);
    void loadTLUT(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    // With `checkFramebuffers` the framebuffer bookkeeping of a load, else
    // its TMEM writes.
    void performLoadTile(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers);
    void performLoadBlock(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers);
    void performLoadTLUT(const TileDescriptor& tile, const ImageRecord& image, bool checkFramebuffers);
    // A load of guest bytes [start, end) that reads what the current pair
    // drew closes the pair first.
    void checkLoadOverlap(std::uint32_t start, std::uint32_t end);
    void loadFromFramebuffer(std::uint32_t tmemAddress, std::uint32_t words, std::uint32_t mask, std::uint32_t start,
                             std::uint32_t end, std::uint32_t lineTexels, std::uint32_t rows, bool split,
                             bool computeTiles);
    // Whether the background commands can draw this load's area from a
    // framebuffer tile copy.
    bool tileCopyFromFramebuffer(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                                 std::uint16_t lrt);
    // The digest of a load's guest bytes and four record fields, and whether
    // a texture pack replaces it.
    bool computeLoadTileHash(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                             std::uint16_t lrt, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
                             std::uint64_t& hash);

    // The entry at the top of a stack group.
    int top(StackGroup group) const { return stackSizes[group] - 1; }

    // Bit 31 passes through with extended addressing on; else 24 bits.
    std::uint32_t maskAddress(std::uint32_t address) const;
    // x in quarter pixels, moved by an origin in 1/256 of the image width.
    std::int32_t applyOrigin(std::int32_t x, std::uint16_t origin) const;

    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setDepthImage(std::uint32_t address);
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setCombine(std::uint64_t combine);
    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmemAddress,
                 std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                 std::uint8_t shiftt, std::uint8_t shifts);
    void setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt);
    void setTileReplacementHash(std::uint8_t tile, std::uint64_t hash);
    void clearTileReplacementHash(std::uint8_t tile);
    void setEnvColor(std::uint32_t color);
    void setPrimColor(std::uint8_t lodFraction, std::uint8_t minLevel, std::uint32_t color);
    void setPrimDepth(std::uint16_t z, std::uint16_t dz);
    void setBlendColor(std::uint32_t color);
    void setFogColor(std::uint32_t color);
    void setFillColor(std::uint32_t color);
    void setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                    const AlignRecord& align);
    void setConvert(const std::int32_t (&k)[6]);
    void setKeyR(std::uint32_t centerR, std::uint32_t scaleR, std::uint32_t widthR);
    void setKeyGB(std::uint32_t centerG, std::uint32_t scaleG, std::uint32_t widthG, std::uint32_t centerB,
                  std::uint32_t scaleB, std::uint32_t widthB);
    void setRectAlign(const AlignRecord& align) { rectAlign = align; }
    void setScissorAlign(const AlignRecord& align) { scissorAlign = align; }
    void setExtendedFlagBit0(bool on);
    void setExtendedFlagBits1to2(std::uint32_t value);
    void setExtendedFlagBit3(bool on);

    // Rectangles and raw triangles (rdp_rectangles.cpp). Coordinates in
    // quarter pixels, s and t in 10.5, dsdx and dtdy in 5.10 fixed point.
    void texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                 std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip);
    void texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                 std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                 const AlignRecord& align);
    void fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);
    void fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, const AlignRecord& align);
    void drawRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::int16_t s,
                  std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip, const AlignRecord& align);
    // `count` triangles of 3 vertices: positions 4 floats, texture
    // coordinates 2 and colours 4 floats a vertex.
    void drawTriangles(std::uint32_t count, const float* positions, const float* texcoords, const float* colors,
                       std::uint8_t tile, std::uint8_t levels);
    // Widens the sampled bounds of the current draw call's tiles by a
    // texture coordinate in texels.
    void extendTileBounds(float s, float t);

    void pushCombine() { push(CombineStack); }
    void popCombine() { pop(CombineStack); }
    void pushEnvColor() { push(EnvColorStack); }
    void popEnvColor() { pop(EnvColorStack); }
    void pushPrimColor() { push(PrimColorStack); }
    void popPrimColor() { pop(PrimColorStack); }
    void pushPrimDepth() { push(PrimDepthStack); }
    void popPrimDepth() { pop(PrimDepthStack); }
    void pushBlendColor() { push(BlendColorStack); }
    void popBlendColor() { pop(BlendColorStack); }
    void pushFogColor() { push(FogColorStack); }
    void popFogColor() { pop(FogColorStack); }
    void pushFillColor() { push(FillColorStack); }
    void popFillColor() { pop(FillColorStack); }
    void pushScissor() { push(ScissorStack); }
    void popScissor() { pop(ScissorStack); }

private:
    // The textured-draw settings of the pending call: tile and tile count.
    void setTexturedDraw(std::uint8_t tile, std::uint8_t count);
    void push(StackGroup group);
    void pop(StackGroup group);
};

}  // namespace Lumbrix
