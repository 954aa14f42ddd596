/*
 * Finds render targets and framebuffers by the hash of a small key and creates them on first
 * request. The target manager owns the targets it makes, but overrides, which take precedence, are
 * borrowed pointers. The framebuffer cache owns its framebuffers and only borrows the targets they
 * are built over.
 */
#include "lumbrix/render_target_manager.h"

#include <xxhash.h>

namespace Lumbrix {

// Hashes the object's raw bytes, padding included, so equal keys must be equal byte for byte. The
// maps compare digests alone.
std::uint64_t RenderTargetKey::digest() const { return XXH3_64bits(this, sizeof(*this)); }
std::uint64_t RenderFramebufferKey::digest() const { return XXH3_64bits(this, sizeof(*this)); }

RenderTargetManager::RenderTargetManager() = default;
RenderTargetManager::~RenderTargetManager() { destroyAll(); }

// An override wins unless ownedOnly is set. A new target takes the manager's current multisampling
// and HDR settings but has no textures until it is resized.
RenderTarget* RenderTargetManager::get(const RenderTargetKey& key, bool ownedOnly) {
    const std::uint64_t d = key.digest();
    if (!ownedOnly) {
        const auto found = overrides.find(d);
        if (found != overrides.end()) return found->second;
    }
    std::unique_ptr<RenderTarget>& owned = targets[d];
    if (owned == nullptr) owned = std::make_unique<RenderTarget>(key.address, key.usage, multisampling, usesHDR);
    return owned.get();
}

// The pointer is not owned: the target must outlive the entry or be erased first.
void RenderTargetManager::insert(const RenderTargetKey& key, RenderTarget* target) { overrides[key.digest()] = target; }

void RenderTargetManager::erase(const RenderTargetKey& key) { overrides.erase(key.digest()); }

// Pointers that get returned to owned targets are invalid after this.
void RenderTargetManager::destroyAll() { targets.clear(); }

RenderFramebufferCache::RenderFramebufferCache(torvid::RenderDevice* device_) : device(device_) {}

void RenderFramebufferCache::clear() { entries.clear(); }

// A filled entry is returned without comparing revisions, so after resizing a target the caller
// must check them or drop the entry.
RenderFramebufferEntry& RenderFramebufferCache::get(const RenderFramebufferKey& key, RenderTarget* colorTarget,
                                                    RenderTarget* depthTarget) {
    RenderFramebufferEntry& entry = entries[key.digest()];
    if (entry.colorTarget != nullptr || entry.depthTarget != nullptr) return entry;
    entry.key = key;
    entry.colorTarget = colorTarget;
    entry.depthTarget = depthTarget;
    entry.colorRevision = colorTarget != nullptr ? colorTarget->textureRevision : 0;
    entry.depthRevision = depthTarget != nullptr ? depthTarget->textureRevision : 0;
    const torvid::RenderTexture* colorTexture = colorTarget != nullptr ? colorTarget->texture.get() : nullptr;
    const torvid::RenderTexture* depthTexture = depthTarget != nullptr ? depthTarget->texture.get() : nullptr;
    torvid::RenderFramebufferDesc desc;
    desc.colorAttachments = &colorTexture;
    desc.colorAttachmentsCount = colorTexture != nullptr ? 1 : 0;
    desc.depthAttachment = depthTexture;
    entry.framebuffer = device->createFramebuffer(desc);
    // The second framebuffer has the same attachments with depth marked read-only.
    if (depthTexture != nullptr) {
        desc.depthAttachmentReadOnly = true;
        entry.readOnlyDepthFramebuffer = device->createFramebuffer(desc);
    }
    return entry;
}

void RenderFramebufferCache::removeTarget(const RenderTarget* target) {
    std::erase_if(entries, [target](const auto& item) {
        return item.second.colorTarget == target || item.second.depthTarget == target;
    });
}

}  // namespace Lumbrix
