// Framebuffer texels loaded into TMEM: which TMEM words came from which
// rectangle of which framebuffer (the region list), the GPU copies of those
// rectangles (tile copies), and the operation records that ask the
// framebuffer pass to move pixels. TMEM addresses here are 64-bit word
// indices 0..511; the lower half is 0..255, the upper 256..511.
#pragma once

#include <cstdint>
#include <memory>

namespace torvid {
class RenderFramebuffer;
class RenderTexture;
}  // namespace torvid

namespace Lumbrix {

// A rectangle of a framebuffer as a load saw it. Hashed as raw bytes, so
// every byte, the reserved ones included, is zero unless set.
struct FramebufferTile {
    std::uint32_t address = 0;  // the framebuffer's addressStart
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;  // 5 depth
    std::uint8_t reserved[2] = {};
    std::uint32_t left = 0;  // framebuffer pixels
    std::uint32_t top = 0;
    std::uint32_t right = 0;  // exclusive
    std::uint32_t bottom = 0;
    std::uint32_t lineWidth = 0;  // row length in texels of the load
    std::uint32_t ditherPattern = 0;

    bool hasArea() const { return left < right && top < bottom; }
};
static_assert(sizeof(FramebufferTile) == 32);

struct TMEMRegion {
    std::uint32_t start = 0;  // TMEM words, half-open
    std::uint32_t end = 0;
    FramebufferTile tile;
    std::uint64_t tileCopyId = 0;  // 0 none
    std::uint8_t overlapsDrawn = 0;
};

struct TileCopy {
    std::uint64_t id = 0;  // from 1
    std::unique_ptr<torvid::RenderTexture> texture;  // made by the framebuffer pass
    std::uint32_t textureWidth = 0;  // multiples of 32
    std::uint32_t textureHeight = 0;
    std::uint32_t address = 0;
    std::uint32_t left = 0;  // render-target pixels
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t lastUsedFrame = 0;
    std::uint8_t scaleFlagX = 0;
    std::uint8_t scaleFlagY = 0;
    std::uint32_t texelShift[2] = {};
    std::uint32_t texelMask[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    std::uint32_t ditherOffset[2] = {};
    std::uint32_t ditherPattern = 0;
    float sampleScale = 1.0f;
    std::uint8_t colorTargetNew = 0;
    std::uint8_t depthTargetNew = 0;
    std::uint8_t textureCreated = 0;
    std::uint8_t invalid = 0;
    std::unique_ptr<torvid::RenderFramebuffer> framebuffer;

    TileCopy();
    ~TileCopy();
    TileCopy(TileCopy&&) noexcept;
    TileCopy& operator=(TileCopy&&) noexcept;
};

// The fields of a reinterpretation after its source tile-copy id. A plain
// record (it shares its bytes with the tile of a copy operation): make one
// with `ReinterpretFields fields{}`.
struct ReinterpretFields {
    std::uint8_t sourceSiz;
    std::uint8_t sourceFmt;
    std::uint64_t destinationTileCopyId;
    std::uint8_t destinationSiz;
    std::uint8_t destinationFmt;
    std::uint8_t scaleFlagX;
    std::uint8_t reinterpreted;  // always 1
    std::uint32_t texelShift[2];
    std::uint32_t texelMask[2];
    std::uint64_t paletteHash;  // 0 no palette
    std::uint32_t paletteType;
};

// One framebuffer operation: kind 1 draws re-uploaded guest bytes (a scratch
// texture) into a render target, kind 2 copies a framebuffer rectangle into
// a tile copy, kind 3 reinterprets one tile copy into another.
struct FramebufferOperation {
    FramebufferOperation() = default;
    // Kinds 1 and 2 by their first three fields.
    FramebufferOperation(std::uint32_t kind_, std::uint32_t address_, std::uint64_t id)
        : kind(kind_), address(address_), scratchTextureId(id) {}

    std::uint32_t kind = 0;
    std::uint32_t address = 0;  // kinds 1 and 2
    union {
        std::uint64_t scratchTextureId = 0;  // kind 1
        std::uint64_t tileCopyId;            // kind 2
        std::uint64_t sourceTileCopyId;      // kind 3
    };
    union {
        FramebufferTile tile{};  // kind 2
        ReinterpretFields reinterpret;  // kind 3
    };
};
static_assert(sizeof(FramebufferOperation) == 72);

// Whether TMEM words came from a framebuffer, and the tile copy to sample.
struct TileRegionMatch {
    std::uint64_t tileCopyId = 0;
    std::uint32_t width = 0;  // 0: no match
    std::uint32_t height = 0;
    std::uint32_t lineWidth = 0;
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;
    std::uint8_t needsReinterpret = 0;
    std::uint8_t overlapsDrawn = 0;
};

}  // namespace Lumbrix
