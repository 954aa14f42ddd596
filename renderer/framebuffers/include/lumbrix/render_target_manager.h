// Render targets by the guest image they stand for (address, row width,
// pixel size, usage), with substitutes the renderer core registers for a
// while; and the framebuffer objects that bind a colour target and a depth
// target together, by the pair of keys. Keys are identified by their XXH3
// digest alone. Each instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "lumbrix/render_target.h"

namespace Lumbrix {

struct RenderTargetKey {
    std::uint32_t address = 0;
    std::uint32_t width = 0;  // row length in guest pixels
    std::uint32_t siz = 0;
    std::uint32_t usage = 0;  // 1 colour, 2 depth

    bool isEmpty() const { return width == 0 || usage == 0; }
    std::uint64_t digest() const;
};
static_assert(sizeof(RenderTargetKey) == 16);

class RenderTargetManager {
public:
    RenderTargetManager();
    ~RenderTargetManager();
    RenderTargetManager(const RenderTargetManager&) = delete;
    RenderTargetManager& operator=(const RenderTargetManager&) = delete;

    void setMultisampling(const torvid::RenderMultisampling& record) { multisampling = record; }
    void setUsesHDR(bool on) { usesHDR = on; }

    // The substitute registered for `key` unless `ownedOnly`, else the owned
    // target of the key, made (empty) when there is none. Never null.
    RenderTarget* get(const RenderTargetKey& key, bool ownedOnly = false);
    void insert(const RenderTargetKey& key, RenderTarget* target);
    void erase(const RenderTargetKey& key);
    // Destroys every owned target; the substitutes stay registered.
    void destroyAll();

    std::unordered_map<std::uint64_t, std::unique_ptr<RenderTarget>> targets;
    std::unordered_map<std::uint64_t, RenderTarget*> overrides;
    torvid::RenderMultisampling multisampling;
    bool usesHDR = false;
};

// The key of a framebuffer object: both targets' keys and one word of the
// renderer core's.
struct RenderFramebufferKey {
    RenderTargetKey colorKey;
    RenderTargetKey depthKey;
    std::uint32_t extra = 0;

    std::uint64_t digest() const;
};
static_assert(sizeof(RenderFramebufferKey) == 36);

struct RenderFramebufferEntry {
    RenderFramebufferKey key;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::unique_ptr<torvid::RenderFramebuffer> framebuffer;
    std::unique_ptr<torvid::RenderFramebuffer> readOnlyDepthFramebuffer;  // null without a depth texture
    std::uint64_t colorRevision = 0;
    std::uint64_t depthRevision = 0;
};

class RenderFramebufferCache {
public:
    explicit RenderFramebufferCache(torvid::RenderDevice* device);

    void clear();
    // The entry of `key`, made with these targets when new; an existing
    // entry is returned as it is.
    RenderFramebufferEntry& get(const RenderFramebufferKey& key, RenderTarget* colorTarget, RenderTarget* depthTarget);
    // Drops every entry that uses `target`; called before its textures change.
    void removeTarget(const RenderTarget* target);

    torvid::RenderDevice* device;
    std::unordered_map<std::uint64_t, RenderFramebufferEntry> entries;
};

}  // namespace Lumbrix
