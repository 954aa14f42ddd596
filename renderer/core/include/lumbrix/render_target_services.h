// What the shared state and the State hold of the display-list code's
// render targets. That code replaces these classes with its own when it
// lands; until then they are the least it promises: render targets kept by
// key, created on request and destroyed together, with the multisampling
// record and the HDR choice for new targets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "lumbrix/framebuffer_manager.h"
#include "torvid/render_objects.h"
#include "torvid/render_records.h"

namespace Lumbrix {

class ShaderLibrary;

struct RenderTargetKey {
    std::uint32_t address = 0;
    std::uint32_t width = 0;
    std::uint32_t pixelSize = 0;
    std::uint32_t usage = 0;  // 1 colour, 2 depth

    bool isNull() const { return address == 0 && width == 0 && pixelSize == 0 && usage == 0; }
    bool operator<(const RenderTargetKey& o) const {
        return std::tie(address, width, pixelSize, usage) < std::tie(o.address, o.width, o.pixelSize, o.usage);
    }
};

struct RenderTarget {
    std::uint32_t address = 0;
    std::uint32_t usage = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // What shaders sample; the display-list code's targets own theirs.
    std::unique_ptr<torvid::RenderTexture> texture;
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::uint32_t downsampleMultiplier = 1;
    // Called when the target goes (tests watch the order of releases).
    std::function<void()> released;

    RenderTarget(std::uint32_t address_, std::uint32_t usage_) : address(address_), usage(usage_) {}
    ~RenderTarget() {
        if (released) released();
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // True when the textures were made anew.
    bool resize(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight);
    void setupDepth(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight);
    void copyFromTarget(RenderQueueWorker* worker, RenderTarget* source, std::int32_t left, std::int32_t top,
                        std::int32_t copyWidth, std::int32_t copyHeight, const ShaderLibrary* shaderLibrary);
    void copyFromScratchTexture(RenderQueueWorker* worker, std::uint64_t texture, std::uint32_t textureWidth,
                                std::uint32_t lineCount, std::uint32_t firstLine, const ShaderLibrary* shaderLibrary);
    void clearColorTarget(RenderQueueWorker* worker);
    void clearDepthTarget(RenderQueueWorker* worker);
    bool isEmpty() const { return width == 0 || height == 0; }
    torvid::RenderTexture* shaderTexture() const { return texture.get(); }
};

class RenderTargetManager {
public:
    ~RenderTargetManager() { destroyAll(); }
    // The target for `key`, made when absent and `create` is set; else null.
    RenderTarget* get(const RenderTargetKey& key, bool create);
    void destroyAll() { targets.clear(); }
    std::size_t size() const { return targets.size(); }
    void setMultisampling(const torvid::RenderMultisampling& record) { multisampling = record; }
    void setUsesHDR(bool on) { usesHDR = on; }

    torvid::RenderMultisampling multisampling;  // sample count 1 at start
    bool usesHDR = false;

private:
    std::map<RenderTargetKey, std::unique_ptr<RenderTarget>> targets;
};

inline RenderTarget* RenderTargetManager::get(const RenderTargetKey& key, bool create) {
    const auto found = targets.find(key);
    if (found != targets.end()) return found->second.get();
    if (!create) return nullptr;
    return targets.emplace(key, std::make_unique<RenderTarget>(key.address, key.usage)).first->second.get();
}

}  // namespace Lumbrix
