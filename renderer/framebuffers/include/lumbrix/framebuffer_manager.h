// The bookkeeping between framebuffers in guest memory and their render
// targets: one record per RDRAM address a framebuffer pair used, the extent
// each covers, the marks a pair reads when it closes, and the detection of
// CPU writes into them. The framebuffer code owns this class; the renderer
// core calls the members declared here.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "lumbrix/fixed_rect.h"
#include "lumbrix/render_queue_worker.h"

namespace Lumbrix {

struct FramebufferChange;
struct RenderTarget;
class TextureCache;
struct RDRAMSnapshot;
class RenderTargetManager;
class ScratchTexturePool;
class ShaderLibrary;

struct Framebuffer {
    std::uint32_t addressStart = 0;
    std::uint32_t addressEnd = 0;  // exclusive
    std::uint8_t siz = 0;          // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frameHeight = 0;
    std::uint32_t rdramRows = 0;
    FixedRect modifiedRect;
    std::uint8_t fmt = 0;  // 5 marks a depth framebuffer
    std::uint32_t lastUsage = 0;
    std::uint64_t writeId = 0;
    std::int32_t cpuChangedBytes = 0;  // bytes re-uploaded from RDRAM since the GPU drew it
    std::uint32_t gpuBytes = 0;        // largest footprint a pair declared
    std::uint64_t rdramHash = 0;
    std::uint32_t counters[4] = {};
    std::uint8_t widthChanged = 0;
    std::uint8_t sizChanged = 0;
    std::uint8_t overlapped = 0;
    std::uint8_t usedAsDepth = 0;
    std::uint32_t uploadedLines = 0;  // guest lines already in the render target

    bool lastWrittenByOtherUsage(std::uint32_t usage) const { return lastUsage != 0 && lastUsage != usage; }
    // Forgets the modified region and its writer.
    void resetModifiedTracking();
    // Records the GPU copy of `target`'s lines [top, bottom) for the write
    // back; the largest cycle-type counter picks how the copy is made.
    void recordCopy(RenderQueueWorker* worker, RenderTarget* target, std::uint32_t copyWidth, std::uint32_t top,
                    std::uint32_t bottom, std::uint8_t format, std::uint32_t copyNumber,
                    const ShaderLibrary* shaderLibrary);
    // Writes the copied lines [top, end) of `copyWidth` texels into guest
    // memory at `rdram` + the framebuffer's address.
    void writeBack(std::uint8_t* rdram, std::uint32_t top, std::uint32_t end, std::uint32_t copyWidth);

    std::uint32_t rowBytes(std::uint32_t w) const { return (w << siz) >> 1; }
    bool overlaps(std::uint32_t start, std::uint32_t end) const { return start < addressEnd && addressStart < end; }
    void clearChangeFlags() { widthChanged = sizChanged = overlapped = 0; }
    void addCounters(const std::uint32_t add[4]) {
        for (int i = 0; i < 4; i++) counters[i] += add[i];
    }
};

// How a framebuffer tile copy is read as another texel format: hashed as
// bytes, so it has no padding.
struct TileReinterpretation {
    std::uint64_t source = 0;  // the tile copy
    std::uint64_t tlutHash = 0;
    std::uint32_t sourceSiz = 0;
    std::uint32_t sourceFmt = 0;
    std::uint32_t siz = 0;
    std::uint32_t fmt = 0;
    float ulScaleS = 1.0f;
    float ulScaleT = 1.0f;
    std::uint32_t texelShiftS = 0;
    std::uint32_t texelShiftT = 0;
    std::uint32_t texelMaskS = 0xFFFFFFFF;
    std::uint32_t texelMaskT = 0xFFFFFFFF;
    std::uint32_t fix = 1;
    std::uint32_t unused = 0;
};
static_assert(sizeof(TileReinterpretation) == 64);

// A framebuffer operation recorded before or after a pair's draws; kind 1
// draws a framebuffer's re-uploaded guest bytes (a scratch texture) into its
// render target.
struct FramebufferOperation {
    std::uint32_t kind = 0;
    std::uint32_t address = 0;
    std::uint64_t scratchTextureId = 0;
    TileReinterpretation reinterpretation;  // kind 2
    std::uint64_t destination = 0;          // kind 2: the new tile copy
};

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

class FramebufferManager {
public:
    std::unordered_map<std::uint32_t, Framebuffer> framebuffers;
    std::uint64_t frameCounter = 0;
    std::uint64_t writeCounter = 0;

    FramebufferManager();
    ~FramebufferManager();
    FramebufferManager(const FramebufferManager&) = delete;
    FramebufferManager& operator=(const FramebufferManager&) = delete;

    Framebuffer& get(std::uint32_t address, std::uint8_t siz, std::uint32_t width, std::uint32_t height);
    Framebuffer* find(std::uint32_t address);
    void markOverlapped(const Framebuffer* self, std::uint32_t start, std::uint32_t end);
    void eraseFramebuffers(const std::vector<std::uint32_t>& addresses);
    void snapshotRDRAM(RDRAMSnapshot& snapshot, const std::uint8_t* rdram, std::uint32_t pairIndex);
    void collectChanged(const std::uint8_t* rdram, std::vector<Framebuffer*>& changed, bool store);
    void uploadChanged(RenderQueueWorker* worker, Framebuffer* const* records, std::size_t count,
                       ScratchTexturePool& pool, const std::uint8_t* rdram, bool discard,
                       std::vector<FramebufferOperation>& operations, std::vector<std::uint32_t>& discarded,
                       const ShaderLibrary* shaderLibrary);
    TileRegionMatch findTileRegion(std::uint32_t tmem, std::uint32_t lineWidth, std::uint8_t siz, std::uint8_t fmt);
    std::uint64_t nextWriteId() { return ++writeCounter; }

    // The operations of a frame, and of the pairs it renders.
    void beginFrame();
    void endFrame();
    void resetOperations();
    void prepareOperations(RenderQueueWorker* worker, const std::vector<FramebufferOperation>& operations, float scale,
                           RenderTargetManager& targets, std::set<RenderTarget*>& resizedTargets);
    void performOperations(RenderQueueWorker* worker, ScratchTexturePool& pool, RDRAMSnapshot& snapshot,
                           const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                           float scale, std::uint32_t pairIndex, std::uint64_t workloadId);
    // Writes every framebuffer the GPU drew back into guest memory.
    void writeBackFramebuffers(std::uint8_t* rdram);

    // Tile copies read as another format, by the XXH3 hash of their
    // description, and the source of new tile-copy ids.
    std::unordered_map<std::uint64_t, std::uint64_t> reinterpretedTileCopies;
    std::uint64_t takeTileCopy(std::uint32_t width, std::uint32_t height);
    FramebufferOperation makeReinterpretation(const TileReinterpretation& description, std::uint64_t destination);

    // A present's changes: the guest writes into `framebuffer`, copied into
    // scratch textures of `pool`, appended to `changes`.
    void recordChanges(RenderQueueWorker* worker, std::vector<FramebufferChange>& changes, Framebuffer& framebuffer,
                       const std::uint8_t* rdram, ScratchTexturePool& pool, std::vector<Framebuffer*>& changedList,
                       const ShaderLibrary* shaderLibrary);
    // Draws recorded changes into the render targets.
    void applyChanges(RenderQueueWorker* worker, ScratchTexturePool& pool, const std::vector<FramebufferChange>& changes,
                      RenderTargetManager& targets, float scaleX, float scaleY, std::uint64_t workloadCounter);

    struct Internals;
    std::unique_ptr<Internals> internals;
};

}  // namespace Lumbrix
