// Textures lent out for one workload (re-uploaded guest bytes, tile copies)
// and taken back together. The framebuffer code owns this class.
#pragma once

#include <cstdint>
#include <memory>

namespace Lumbrix {

class ScratchTexturePool {
public:
    ScratchTexturePool();
    ~ScratchTexturePool();
    ScratchTexturePool(const ScratchTexturePool&) = delete;
    ScratchTexturePool& operator=(const ScratchTexturePool&) = delete;

    void releaseAll();
    void release(std::uint64_t id);

    struct Storage;
    std::unique_ptr<Storage> storage;
};

}  // namespace Lumbrix
