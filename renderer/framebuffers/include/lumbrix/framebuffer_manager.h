// The bookkeeping between framebuffers in guest memory and their render
// targets: one record per RDRAM address a framebuffer pair used, the extent
// each covers, the marks a pair reads when it closes, the detection of CPU
// writes into them, and which TMEM words were loaded from which framebuffer
// rectangle (tmem_regions.h) with the GPU copies of those rectangles.
//
// The renderer keeps two managers that follow the same pairs: the State's on
// the display-list thread and the shared state's on the workload and present
// threads. The manager has no lock of its own.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "lumbrix/fixed_rect.h"
#include "lumbrix/framebuffer_storage.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/tmem_regions.h"

namespace torvid {
class RenderDescriptorSet;
class RenderTexture;
}  // namespace torvid

namespace Lumbrix {

struct FramebufferChange;
struct RenderTarget;
class TextureCache;
struct RDRAMSnapshot;
class RenderTargetManager;
class ShaderLibrary;

struct Framebuffer {
    std::uint32_t addressStart = 0;
    std::uint32_t addressEnd = 0;  // exclusive
    std::uint8_t siz = 0;          // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frameHeight = 0;  // largest height asked for this frame; 0 not drawn
    std::uint32_t rdramRows = 0;    // rows of guest memory already in the render target
    FramebufferStorage storage;
    std::vector<std::uint8_t> swapBuffer;
    FixedRect modifiedRect;
    std::uint8_t fmt = 0;  // 5 marks a depth framebuffer
    std::uint32_t lastUsage = 0;  // 1 colour target, 2 depth target
    std::uint64_t writeId = 0;
    std::int32_t cpuChangedBytes = 0;  // bytes the CPU changed since the GPU last drew it
    std::uint32_t gpuBytes = 0;        // largest extent a pair declared: hashed and uploaded
    std::uint64_t rdramHash = 0;
    std::uint32_t counters[4] = {};
    std::unordered_map<std::uint64_t, std::uint64_t> tileCopyCache;  // tile digest -> tile-copy id
    std::uint64_t cacheFrame = 0;
    std::uint64_t cacheWriteId = 0;
    std::uint8_t widthChanged = 0;
    std::uint8_t sizChanged = 0;
    std::uint8_t overlapped = 0;
    std::uint8_t usedAsDepth = 0;
    bool presented = false;  // the present thread showed it last among its pair's images

    std::uint32_t rowBytes(std::uint32_t w) const { return (w << siz) >> 1; }
    bool overlaps(std::uint32_t start, std::uint32_t end) const { return start < addressEnd && addressStart < end; }
    void resetModifiedRect() {
        lastUsage = 0;
        modifiedRect = FixedRect();
    }
    bool usedInOtherRole(std::uint32_t role) const { return lastUsage != 0 && lastUsage != role; }
    void clearChangeFlags() { widthChanged = sizChanged = overlapped = 0; }
    void addCounters(const std::uint32_t add[4]) {
        for (int i = 0; i < 4; i++) counters[i] += add[i];
    }
    // The index of the largest counter; the first wins a tie.
    std::uint32_t dominantCounter() const;

    // Transfers through `storage` (framebuffer_storage.cpp). Uploads read
    // `rows` rows of guest bytes from `guestBytes`, which points at the
    // first of them.
    std::uint32_t upload(RenderQueueWorker* worker, ScratchTexture* scratch, const std::uint8_t* guestBytes,
                         std::uint32_t firstRow, std::uint32_t rows, std::uint8_t format, bool noCompare,
                         const ShaderLibrary* shaderLibrary);
    // A scratch texture (depth for kind 2) of `width` x `rows` with the rows
    // decoded, or null when the upload counted nothing.
    ScratchTexture* acquireAndUpload(RenderQueueWorker* worker, ScratchTexturePool& pool, std::uint32_t kind,
                                     std::uint8_t format, const std::uint8_t* guestBytes, std::uint32_t firstRow,
                                     std::uint32_t rows, const ShaderLibrary* shaderLibrary);
    // The same from the bytes the workload's snapshot holds for the first
    // row at or before `pairIndex`; null without them.
    ScratchTexture* uploadFromSnapshot(RenderQueueWorker* worker, const RDRAMSnapshot& snapshot,
                                       ScratchTexturePool& pool, std::uint32_t kind, std::uint8_t format,
                                       std::uint32_t pairIndex, std::uint32_t firstRow, std::uint32_t rows,
                                       const ShaderLibrary* shaderLibrary);
    // Records the encoding of the target's rows [firstRow, endRow); the
    // largest counter picks the dither pattern, `downloadNumber` its seed.
    void download(RenderQueueWorker* worker, RenderTarget* target, std::uint32_t downloadWidth,
                  std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t format, std::uint32_t downloadNumber,
                  const ShaderLibrary* shaderLibrary);
    // After the worker ran: the next download into guest memory at
    // `guestFirstByte` (the framebuffer's first byte), in host word order.
    void copyDownloadToRDRAM(std::uint8_t* guestFirstByte, std::uint32_t downloadWidth, std::uint32_t firstRow,
                             std::uint32_t endRow);
};

// How the renderer core describes a tile copy read as another texel format.
// Its XXH3 digest is the key of `reinterpretCache`, so it has no padding.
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

class FramebufferManager {
public:
    std::unordered_map<std::uint32_t, Framebuffer> framebuffers;
    std::unordered_map<std::uint64_t, TileCopy> tileCopies;
    std::unordered_map<std::uint64_t, std::uint64_t> reinterpretCache;
    std::unique_ptr<torvid::RenderTexture> dummyTLUT;
    std::vector<std::unique_ptr<FbReinterpretDescriptorSet>> reinterpretSets;
    std::uint32_t reinterpretSetsUsed = 0;
    std::list<TMEMRegion> tmemRegions;
    ScratchTexturePool scratchPool;
    std::uint64_t frameCounter = 0;
    std::uint64_t writeCounter = 0;

    FramebufferManager();
    ~FramebufferManager();
    FramebufferManager(const FramebufferManager&) = delete;
    FramebufferManager& operator=(const FramebufferManager&) = delete;

    Framebuffer& get(std::uint32_t address, std::uint8_t siz, std::uint32_t width, std::uint32_t height);
    Framebuffer* find(std::uint32_t address);
    Framebuffer* findMostRecentOverlapping(std::uint32_t start, std::uint32_t end);
    void markOverlapped(const Framebuffer* self, std::uint32_t start, std::uint32_t end);
    void eraseFramebuffers(const std::vector<std::uint32_t>& addresses);
    void snapshotRDRAM(RDRAMSnapshot& snapshot, const std::uint8_t* rdram, std::uint32_t pairIndex);
    void collectChanged(const std::uint8_t* rdram, std::vector<Framebuffer*>& changed, bool store);
    void uploadChanged(RenderQueueWorker* worker, Framebuffer* const* records, std::size_t count,
                       ScratchTexturePool& pool, const std::uint8_t* rdram, bool discard,
                       std::vector<FramebufferOperation>& operations, std::vector<std::uint32_t>& discarded,
                       const ShaderLibrary* shaderLibrary);
    void storeHashes(const std::uint8_t* rdram);
    void resetFrameCounters();
    void endFrame();
    std::uint64_t currentFrame() const { return frameCounter; }
    std::uint64_t nextWriteId() { return ++writeCounter; }

    // TMEM regions and tile copies (tmem_regions.cpp).
    bool computeTile(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end, std::uint32_t texelWidth,
                     std::uint32_t rows, FramebufferTile& tile) const;
    void recordRegions(std::uint32_t address, std::uint32_t tmem, std::uint32_t count, std::uint32_t mask, bool split,
                       bool overlapsDrawn, std::vector<TMEMRegion*>* added);
    void invalidateTMEM(std::uint32_t tmem, std::uint32_t count, std::uint32_t mask);
    TileRegionMatch findTileRegion(std::uint32_t tmem, std::uint32_t lineWidth, std::uint8_t siz, std::uint8_t fmt);
    std::uint64_t allocateTileCopy(std::uint32_t width, std::uint32_t height);
    static FramebufferOperation makeTileCopyOperation(std::uint64_t tileCopyId, const FramebufferTile& tile);
    static FramebufferOperation makeReinterpretOperation(std::uint64_t sourceTileCopyId, const ReinterpretFields& fields);
    static std::uint64_t tileDigest(const FramebufferTile& tile);

    // The framebuffer operations pass (framebuffer_operations.cpp): kind 1
    // draws re-uploaded guest pixels into a render target, kind 2 copies a
    // framebuffer rectangle into a tile copy, kind 3 reinterprets a tile
    // copy into another. Preparation sizes every target and copy before any
    // pass is recorded; execution records the GPU work of one list.
    void prepareOperations(RenderQueueWorker* worker, const std::vector<FramebufferOperation>& operations,
                           float scaleX, float scaleY, RenderTargetManager& targets,
                           std::set<RenderTarget*>& usedTargets);
    void executeOperations(RenderQueueWorker* worker, ScratchTexturePool& uploadPool, const RDRAMSnapshot& snapshot,
                           const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                           std::uint32_t pairIndex, std::uint64_t textureFrame);
    // Both for one list at once (the present path).
    void runOperations(RenderQueueWorker* worker, ScratchTexturePool& uploadPool, const RDRAMSnapshot& snapshot,
                       const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                       const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                       float scaleX, float scaleY, std::set<RenderTarget*>& usedTargets, std::uint32_t pairIndex,
                       std::uint64_t textureFrame);
    void resetReinterpretSets() { reinterpretSetsUsed = 0; }
    void clearTileCopies();
    // Writes every framebuffer the GPU drew back into guest memory.
    void writeBackFramebuffers(std::uint8_t* rdram);
    // A present's changes: the guest writes into `framebuffer`, copied into
    // scratch textures of `pool`, appended to `changes`.
    void recordChanges(RenderQueueWorker* worker, std::vector<FramebufferChange>& changes, Framebuffer& framebuffer,
                       const std::uint8_t* rdram, ScratchTexturePool& pool, std::vector<Framebuffer*>& changedList,
                       const ShaderLibrary* shaderLibrary);
    // Draws recorded changes into the render targets.
    void applyChanges(RenderQueueWorker* worker, ScratchTexturePool& pool, const std::vector<FramebufferChange>& changes,
                      RenderTargetManager& targets, float scaleX, float scaleY, std::uint64_t workloadCounter,
                      const ShaderLibrary* shaderLibrary);

private:
    void invalidateRange(std::uint32_t start, std::uint32_t end);
};

}  // namespace Lumbrix
