/*
 * Lends out pairs of storage textures, one for colour or depth values and one for a change mask,
 * along with the descriptor sets to write and to draw them. A request takes a free entry of the
 * same kind and rounded size or else creates one. Releasing only marks an entry free; its textures
 * stay for the next request.
 */
#include "lumbrix/scratch_texture_pool.h"

#include "lumbrix/render_target.h"
#include "texture_desc.h"

namespace Lumbrix {

using namespace torvid;

ScratchTexturePool::ScratchTexturePool() = default;
ScratchTexturePool::~ScratchTexturePool() = default;

namespace {

// Lets requests of similar size share textures: 33 becomes 64, while 32 and 0 stay as they are.
std::uint32_t roundUp32(std::uint32_t v) { return (v + 31u) & ~31u; }

std::unique_ptr<RenderTexture> storageTexture(RenderDevice* device, std::uint32_t width, std::uint32_t height,
                                              RenderFormat format) {
    return device->createTexture(
        texture2DDesc(width, height, format, RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS));
}

}  // namespace

// The returned entry may be larger than asked for, and a reused one still holds its earlier
// contents.
ScratchTexture* ScratchTexturePool::acquire(RenderQueueWorker* worker, bool isDepth, std::uint32_t width,
                                            std::uint32_t height, bool usesHDR) {
    const std::uint32_t w = roundUp32(width);
    const std::uint32_t h = roundUp32(height);
    const std::uint32_t kind = isDepth ? 1 : 0;
    for (auto& [id, entry] : entries) {
        if (entry.inUse == 0 && entry.isDepth == kind && entry.width == w && entry.height == h) {
            entry.inUse = 1;
            return &entry;
        }
    }
    const std::uint64_t id = nextId++;
    ScratchTexture& entry = entries[id];
    entry.id = id;
    entry.isDepth = kind;
    entry.width = w;
    entry.height = h;
    entry.inUse = 1;
    RenderDevice* device = worker->device;
    entry.texture = storageTexture(device, w, h,
                                   isDepth ? RenderFormat::R32_FLOAT : RenderTarget::colorBufferFormat(usesHDR));
    entry.changeMask = storageTexture(device, w, h, RenderFormat::R8_UINT);
    entry.drawSet = std::make_unique<FbChangesDrawDescriptorSet>(device);
    // An entry has a single value texture, so it fills both the colour and the depth slot.
    entry.drawSet->set->setTexture(entry.drawSet->gColor, entry.texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    entry.drawSet->set->setTexture(entry.drawSet->gDepth, entry.texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    entry.drawSet->set->setTexture(entry.drawSet->gBoolean, entry.changeMask.get(), RenderTextureLayout::SHADER_READ,
                                   nullptr);
    entry.outputSet = std::make_unique<FbChangesDescriptorSet>(device);
    // Names the same textures as drawSet, but in the GENERAL layout for shader writes. A barrier
    // must switch layouts between writing and drawing, as copyFromScratchTexture does.
    RenderDescriptorSet& output = *entry.outputSet->set;
    output.setTexture(entry.outputSet->gOutputChangeColor, entry.texture.get(), RenderTextureLayout::GENERAL, nullptr);
    output.setTexture(entry.outputSet->gOutputChangeDepth, entry.texture.get(), RenderTextureLayout::GENERAL, nullptr);
    output.setTexture(entry.outputSet->gOutputChangeBoolean, entry.changeMask.get(), RenderTextureLayout::GENERAL,
                      nullptr);
    return &entry;
}

ScratchTexture* ScratchTexturePool::find(std::uint64_t id) {
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : &found->second;
}

// An unknown id is ignored. The next acquire may hand the entry out at once, so the caller must be
// finished with it.
void ScratchTexturePool::release(std::uint64_t id) {
    ScratchTexture* entry = find(id);
    if (entry != nullptr) entry->inUse = 0;
}

void ScratchTexturePool::releaseAll() {
    for (auto& [id, entry] : entries) entry.inUse = 0;
}

}  // namespace Lumbrix
