// Short-lived textures that guest pixels are decoded into on their way to a
// render target: the decoded colour (or depth) values and a mask of the
// pixels that changed. Handed out by size (rounded up to multiples of 32)
// and kind, taken back together once per frame, never freed before the
// pool, so steady frames allocate nothing. A pool belongs to one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/render_queue_worker.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

struct ScratchTexture {
    std::uint64_t id = 0;
    std::uint32_t isDepth = 0;
    std::uint32_t width = 0;  // multiples of 32
    std::uint32_t height = 0;
    std::unique_ptr<torvid::RenderTexture> texture;     // R32_FLOAT for depth, else the colour-target format
    std::unique_ptr<torvid::RenderTexture> changeMask;  // R8_UINT
    // Declared after the textures, so they go first.
    std::unique_ptr<FbChangesDrawDescriptorSet> drawSet;  // both, shader-read
    std::unique_ptr<FbChangesDescriptorSet> outputSet;    // both, storage
    std::uint8_t inUse = 0;
};

class ScratchTexturePool {
public:
    ScratchTexturePool();
    ~ScratchTexturePool();
    ScratchTexturePool(const ScratchTexturePool&) = delete;
    ScratchTexturePool& operator=(const ScratchTexturePool&) = delete;

    // The first free entry of this kind and rounded size, or a new one
    // made with the worker's device. Never null.
    ScratchTexture* acquire(RenderQueueWorker* worker, bool isDepth, std::uint32_t width, std::uint32_t height,
                            bool usesHDR);
    ScratchTexture* find(std::uint64_t id);
    void release(std::uint64_t id);
    void releaseAll();

    std::uint64_t nextId = 1;
    std::map<std::uint64_t, ScratchTexture> entries;  // in id order
};

}  // namespace Lumbrix
