// The framebuffer operations pass, and the re-upload of framebuffers the
// CPU changed that produces its kind-1 operations.
#include <algorithm>
#include <cmath>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/projection.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/texture_cache.h"
#include "texture_desc.h"

namespace Lumbrix {

using namespace torvid;

namespace {

// Upper bound on either side of a tile copy and on its position. Every value that goes through
// clampSide ends at or below it, so a large tile at a high scale cannot ask for an enormous
// texture.
constexpr std::uint32_t maxTextureSide = 16384;

// Callers pass a low of 1 for sizes, so a tile that rounds to nothing still gets a one-pixel copy,
// and a low of 0 for positions. Clamping is done on the signed value before the cast, so a
// negative position becomes 0 instead of a huge unsigned number.
std::uint32_t clampSide(long v, long low) { return std::uint32_t(std::clamp<long>(v, low, maxTextureSide)); }
std::uint32_t roundUp32(std::uint32_t v) { return (v + 31u) & ~31u; }

// Push constants of the copy draw. Despite the field names, both pairs are filled in target
// pixels: uvScroll is the top left corner of the copy inside the colour target and uvScale is the
// extent that gets drawn.
struct TextureCopyCB {
    float uvScroll[2];
    float uvScale[2];
};

struct FbReinterpretCB {
    std::uint32_t resolution[2];
    float sampleScale;
    std::uint32_t srcSiz;
    std::uint32_t srcFmt;
    std::uint32_t dstSiz;
    std::uint32_t dstFmt;
    std::uint32_t tlutFormat;
    std::uint32_t ditherPattern;
    std::uint32_t ditherRandomSeed;
    std::uint32_t ditherOffset[2];
    std::uint32_t usesHDR;
};
// The struct is pushed to the compute shader as raw bytes, so its layout must not pick up padding:
// thirteen four-byte values make 52. Adding or reordering a field here means changing the shader's
// constants as well.
static_assert(sizeof(FbReinterpretCB) == 52);

// A copy collected in the loop of executeOperations and drawn after it. The pointers are borrowed
// from the tile copy and the render target, so both must stay unchanged until the commands are
// recorded.
struct CopyDraw {
    RenderTexture* source;
    RenderTexture* destination;
    RenderFramebuffer* framebuffer;
    RenderDescriptorSet* set;
    TextureCopyCB constants;
};

struct ReinterpretDispatch {
    RenderTexture* source;
    RenderTexture* destination;
    FbReinterpretCB constants;
    RenderDescriptorSet* set;
};

// Reused by every pass on a thread, so a pass allocates nothing once warm.
struct PassArrays {
    std::vector<CopyDraw> copyDraws;
    std::set<RenderTarget*> readTargets;
    std::vector<ReinterpretDispatch> reinterprets;
    std::vector<RenderTexture*> newTextures;
    // Slot 0 is for newly made textures, slot 1 for the transitions before a group of draws or
    // dispatches and slot 2 for those after it. The draws and the dispatches share slots 1 and 2,
    // which is why each group clears them before filling.
    std::vector<RenderTextureBarrier> barriers[3];

    void clear() {
        copyDraws.clear();
        readTargets.clear();
        reinterprets.clear();
        newTextures.clear();
        for (auto& list : barriers) list.clear();
    }
};

// The returned object belongs to the pass in progress on this thread. Starting a second pass
// before the first has finished would clear the lists the first still needs. Pointers left from an
// earlier pass stay in it until the next clear() and must not be read.
PassArrays& passArrays() {
    thread_local PassArrays arrays;
    return arrays;
}

// Steps 3 to 5 of sizing a tile copy: a texture (multiples of 32) at least
// as large as the copy, in the colour-target format, and for drawn copies
// a framebuffer over it.
void ensureCopyTexture(RenderDevice* device, TileCopy& copy, bool usesHDR, bool withFramebuffer) {
    // A texture is replaced only when the copy outgrows it on either side; a smaller copy keeps
    // the larger texture. The framebuffer goes first because it was built over the texture being
    // dropped.
    if (copy.textureWidth < copy.width || copy.textureHeight < copy.height) {
        copy.framebuffer.reset();
        copy.texture.reset();
    }
    if (copy.texture == nullptr) {
        // Rounding up leaves room for small changes in size: a 100 by 50 copy gets a 128 by 64
        // texture, and a later 120 by 60 copy fits in it without a new allocation. The copy's own
        // width and height keep the exact size.
        copy.textureWidth = roundUp32(copy.width);
        copy.textureHeight = roundUp32(copy.height);
        copy.texture = device->createTexture(texture2DDesc(
            copy.textureWidth, copy.textureHeight, RenderTarget::colorBufferFormat(usesHDR),
            RenderTextureFlags::RENDER_TARGET | RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS));
        // Tells executeOperations that this texture has no contents or layout yet. It queues the
        // texture for its first barrier and discard and then resets the flag, so that happens once
        // per allocation.
        copy.textureCreated = 1;
    }
    if (withFramebuffer && copy.framebuffer == nullptr) {
        const RenderTexture* attachment = copy.texture.get();
        RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        copy.framebuffer = device->createFramebuffer(desc);
    }
}

// Looking up an unknown id creates an empty entry, whose null texture is how a reinterpretation
// detects a source that was never made. Callers hold the source's reference while creating the
// destination; that works because unordered_map keeps references to its elements valid when an
// insertion rehashes.
TileCopy& findOrCreateCopy(std::unordered_map<std::uint64_t, TileCopy>& copies, std::uint64_t id) {
    TileCopy& copy = copies[id];
    copy.id = id;
    return copy;
}

// Sizes the target of (framebuffer, usage) for the scale; true when its
// textures were made anew.
bool prepareTarget(RenderQueueWorker* worker, const Framebuffer& framebuffer, std::uint32_t usage, float scaleX,
                   float scaleY, RenderTargetManager& targets, std::set<RenderTarget*>& usedTargets) {
    // The key includes the usage, so one framebuffer can have separate colour and depth targets at
    // the same address. A target whose resize reports no change keeps its contents, and is neither
    // given a new scale nor added to usedTargets.
    RenderTarget* target = targets.get({framebuffer.addressStart, framebuffer.width, framebuffer.siz, usage});
    const float scale[2] = {scaleX, scaleY};
    std::uint32_t w = 0, h = 0, misalign = 0;
    RenderTarget::computeDimensions(framebuffer.width, framebuffer.height, scale, w, h, misalign);
    if (!target->resize(worker, w, h)) return false;
    target->resolutionScale[0] = scaleX;
    target->resolutionScale[1] = scaleY;
    usedTargets.insert(target);
    return true;
}

}  // namespace

void FramebufferManager::clearTileCopies() { tileCopies.clear(); }

// Settles sizes, textures and flags for all operations before executeOperations records their
// work. Kind-1 uploads need nothing here. List order matters: a reinterpretation takes its size
// and dither values from its source copy, so the kind-2 operation that fills that source has to
// come earlier in the list.
void FramebufferManager::prepareOperations(RenderQueueWorker* worker, const std::vector<FramebufferOperation>& operations,
                                           float scaleX, float scaleY, RenderTargetManager& targets,
                                           std::set<RenderTarget*>& usedTargets) {
    for (const FramebufferOperation& operation : operations) {
        if (operation.kind == 3) {
            TileCopy& source = findOrCreateCopy(tileCopies, operation.sourceTileCopyId);
            if (source.texture == nullptr) {
                // The mark makes executeOperations skip the reinterpretation. It is lifted as soon
                // as a later preparation finds a texture on the same source.
                source.invalid = 1;
                continue;
            }
            source.invalid = 0;
            const ReinterpretFields& fields = operation.reinterpret;
            // The row keeps its number of bits while the texel size changes, so the width moves
            // the other way. Going from size 1 to size 2, a 640 wide source gives 320 texels and a
            // sampleScale of 2; going from size 2 to size 0, a 320 wide source gives 1280 texels
            // and a sampleScale of 0.25. Equal sizes leave both as they are.
            std::uint32_t w = source.width;
            float sampleScale = 1.0f;
            const int s = fields.sourceSiz & 3;
            const int d = fields.destinationSiz & 3;
            if (s < d) {
                w >>= (d - s);
                sampleScale = float(1 << (d - s));
            } else if (s > d) {
                w <<= (s - d);
                sampleScale = 1.0f / float(1 << (s - d));
            }
            TileCopy& destination = findOrCreateCopy(tileCopies, fields.destinationTileCopyId);
            destination.scaleFlagX = fields.scaleFlagX;
            destination.texelShift[0] = fields.texelShift[0];
            destination.texelShift[1] = fields.texelShift[1];
            destination.texelMask[0] = fields.texelMask[0];
            destination.texelMask[1] = fields.texelMask[1];
            destination.width = clampSide(long(w), 1);
            destination.height = clampSide(long(source.height), 1);
            destination.sampleScale = sampleScale;
            destination.ditherOffset[0] = source.ditherOffset[0];
            destination.ditherOffset[1] = source.ditherOffset[1];
            destination.ditherPattern = source.ditherPattern;
            // No framebuffer is asked for, because a reinterpretation writes its destination from
            // a compute shader and never draws into it.
            ensureCopyTexture(worker->device, destination, targets.usesHDR, false);
        } else if (operation.kind == 2) {
            TileCopy& copy = findOrCreateCopy(tileCopies, operation.tileCopyId);
            Framebuffer* framebuffer = find(operation.address);
            if (framebuffer == nullptr) {
                copy.invalid = 1;
                continue;
            }
            const FramebufferTile& tile = operation.tile;
            // The tile is in guest pixels and the copy in target pixels. With a horizontal scale
            // of 2, a tile from 10 to 74 gives a width of 128 and a left of 20. Size and position
            // are rounded separately, so at fractional scales left plus width can differ by a
            // pixel from the scaled right edge.
            copy.width = clampSide(std::lround(double(tile.right - tile.left) * double(scaleX)), 1);
            copy.height = clampSide(std::lround(double(tile.bottom - tile.top) * double(scaleY)), 1);
            copy.left = clampSide(std::lround(double(tile.left) * double(scaleX)), 0);
            copy.top = clampSide(std::lround(double(tile.top) * double(scaleY)), 0);
            copy.address = operation.address;
            copy.scaleFlagX = 1;
            copy.texelShift[0] = copy.texelShift[1] = 0;
            copy.texelMask[0] = copy.texelMask[1] = 0xFFFFFFFF;
            copy.ditherOffset[0] = copy.left;
            copy.ditherOffset[1] = copy.top;
            copy.ditherPattern = tile.ditherPattern;
            // These flags describe this preparation only and are cleared before the targets are
            // sized below. A value left from an earlier pass would make executeOperations clear a
            // target that still holds its image.
            copy.colorTargetNew = copy.depthTargetNew = copy.invalid = 0;
            ensureCopyTexture(worker->device, copy, targets.usesHDR, true);
            if (prepareTarget(worker, *framebuffer, RenderTarget::colorUsage, scaleX, scaleY, targets, usedTargets))
                copy.colorTargetNew = 1;
            if (framebuffer->usedAsDepth == 1 &&
                prepareTarget(worker, *framebuffer, RenderTarget::depthUsage, scaleX, scaleY, targets, usedTargets))
                copy.depthTargetNew = 1;
        }
    }
}

// Works in two stages. The loop records target refreshes, resolves and kind-1 uploads at once, in
// list order, and only collects the tile copies and reinterpretations. After it come the first
// transitions of new textures, then all copy draws, then all dispatches, so a reinterpretation can
// read a copy drawn in the same pass and barriers are issued in batches. It relies on the sizes
// and flags left by prepareOperations.
void FramebufferManager::executeOperations(RenderQueueWorker* worker, ScratchTexturePool& uploadPool,
                                           const RDRAMSnapshot& snapshot, const ShaderLibrary* shaderLibrary,
                                           TextureCache* textureCache,
                                           const std::vector<FramebufferOperation>& operations,
                                           RenderTargetManager& targets, std::uint32_t pairIndex,
                                           std::uint64_t textureFrame) {
    PassArrays& pass = passArrays();
    pass.clear();
    RenderDevice* device = worker->device;
    RenderCommandList& list = *worker->commandList;

    for (const FramebufferOperation& operation : operations) {
        if (operation.kind == 3) {
            TileCopy& source = findOrCreateCopy(tileCopies, operation.sourceTileCopyId);
            if (source.invalid != 0) continue;
            const ReinterpretFields& fields = operation.reinterpret;
            TileCopy& destination = findOrCreateCopy(tileCopies, fields.destinationTileCopyId);
            FbReinterpretCB constants{};
            constants.resolution[0] = destination.width;
            constants.resolution[1] = destination.height;
            constants.sampleScale = destination.sampleScale;
            constants.srcSiz = fields.sourceSiz;
            constants.srcFmt = fields.sourceFmt;
            constants.dstSiz = fields.destinationSiz;
            constants.dstFmt = fields.destinationFmt;
            // Zero means no palette, so the palette types are moved up by one: type 0 is sent as 1
            // and type 1 as 2.
            constants.tlutFormat = fields.paletteHash != 0 ? fields.paletteType + 1 : 0;
            constants.ditherPattern = destination.ditherPattern;
            // Adding writeCounter to the copy's id gives different copies different seeds and
            // changes the seed of one copy as the counter moves. The sum is cut to 32 bits, which
            // does no harm to a seed.
            constants.ditherRandomSeed = std::uint32_t(destination.id + writeCounter);
            constants.ditherOffset[0] = destination.ditherOffset[0];
            constants.ditherOffset[1] = destination.ditherOffset[1];
            constants.usesHDR = targets.usesHDR ? 1 : 0;
            if (destination.textureCreated == 1) {
                pass.newTextures.push_back(destination.texture.get());
                destination.textureCreated = 0;
            }
            // Each reinterpretation of a workload has a set of its own: a set
            // bound by an earlier dispatch is still in use by it.
            if (reinterpretSets.size() <= reinterpretSetsUsed)
                reinterpretSets.push_back(std::make_unique<FbReinterpretDescriptorSet>(device));
            FbReinterpretDescriptorSet* set = reinterpretSets[reinterpretSetsUsed++].get();
            set->set->setTexture(set->gInputColor, source.texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
            set->set->setTexture(set->gOutput, destination.texture.get(), RenderTextureLayout::GENERAL, nullptr);
            if (fields.paletteHash != 0) {
                std::uint32_t slot = 0;
                if (textureCache != nullptr && textureCache->useTexture(fields.paletteHash, textureFrame, slot)) {
                    const CachedTexture* palette = textureCache->getTexture(slot);
                    if (palette != nullptr)
                        set->set->setTexture(set->gInputTLUT, palette->texture.get(), RenderTextureLayout::SHADER_READ,
                                             nullptr);
                }
            } else {
                // Without a palette the set's gInputTLUT slot still gets a texture, a tiny one
                // made on first need and kept for later passes. Nothing is written to it;
                // tlutFormat is 0 in this case. Its move to SHADER_READ is recorded here, once, at
                // creation.
                if (dummyTLUT == nullptr) {
                    RenderTextureDesc desc;
                    desc.dimension = RenderTextureDimension::TEXTURE_1D;
                    desc.width = 4;
                    desc.height = 1;
                    desc.depth = 1;
                    desc.mipLevels = 1;
                    desc.arraySize = 1;
                    desc.format = RenderFormat::R8_UINT;
                    dummyTLUT = device->createTexture(desc);
                    const RenderTextureBarrier barrier{dummyTLUT.get(), RenderTextureLayout::SHADER_READ};
                    list.barriers(RenderBarrierStages::COMPUTE, nullptr, 0, &barrier, 1);
                }
                set->set->setTexture(set->gInputTLUT, dummyTLUT.get(), RenderTextureLayout::SHADER_READ, nullptr);
            }
            pass.reinterprets.push_back({source.texture.get(), destination.texture.get(), constants, set->set.get()});
        } else if (operation.kind == 2) {
            TileCopy& copy = findOrCreateCopy(tileCopies, operation.tileCopyId);
            if (copy.invalid != 0) continue;
            Framebuffer* framebuffer = find(operation.address);
            if (framebuffer == nullptr) continue;  // erased after the preparation
            const std::uint32_t address = framebuffer->addressStart;
            RenderTarget* colorTarget =
                targets.get({address, framebuffer->width, framebuffer->siz, RenderTarget::colorUsage});
            // A target that was just remade has lost its image, so it is cleared and refilled from
            // the guest memory snapshot before anything copies from it. If no scratch texture
            // comes back, the cleared contents stay.
            if (copy.colorTargetNew == 1) {
                colorTarget->clearColorTarget(worker);
                ScratchTexture* scratch = framebuffer->uploadFromSnapshot(worker, snapshot, scratchPool, 1,
                                                                          framebuffer->fmt, pairIndex, 0,
                                                                          framebuffer->height, shaderLibrary);
                if (scratch != nullptr)
                    colorTarget->copyFromScratchTexture(worker, scratch, framebuffer->width, framebuffer->height, 0,
                                                        shaderLibrary);
            }
            // The framebuffer was last drawn as depth, so its newest contents are in the depth
            // target while tile copies are taken from the colour target. The drawn area is
            // therefore carried over first, after the depth target itself has been refilled if it
            // is new.
            if (framebuffer->lastUsage == RenderTarget::depthUsage) {
                RenderTarget* depthTarget =
                    targets.get({address, framebuffer->width, framebuffer->siz, RenderTarget::depthUsage});
                if (copy.depthTargetNew == 1) {
                    depthTarget->clearDepthTarget(worker);
                    ScratchTexture* scratch = framebuffer->uploadFromSnapshot(worker, snapshot, scratchPool, 2, 5,
                                                                              pairIndex, 0, framebuffer->height,
                                                                              shaderLibrary);
                    if (scratch != nullptr)
                        depthTarget->copyFromScratchTexture(worker, scratch, framebuffer->width, framebuffer->height,
                                                            0, shaderLibrary);
                }
                const FixedRect& area = framebuffer->modifiedRect;
                if (!area.isEmpty()) {
                    // The drawn area is in guest pixels; the copy is in target pixels.
                    const float sx = colorTarget->resolutionScale[0];
                    const float sy = colorTarget->resolutionScale[1];
                    // Rounding goes outwards so that partly covered target pixels are included. At
                    // a scale of 1.5, guest edges 5 and 11 become 7.5 and 16.5, which gives x = 7
                    // and right = 17, a width of 10.
                    const auto x = std::int32_t(std::floor(float(area.left(0)) * sx));
                    const auto y = std::int32_t(std::floor(float(area.top(0)) * sy));
                    const auto right = std::int32_t(std::ceil(float(area.right(1)) * sx));
                    const auto bottom = std::int32_t(std::ceil(float(area.bottom(1)) * sy));
                    colorTarget->copyFromTarget(worker, depthTarget, x, y, right - x, bottom - y, shaderLibrary);
                }
                // The area has now reached the colour target, so it is forgotten; otherwise the
                // next tile copy would carry it over again, possibly on top of newer colour.
                framebuffer->resetModifiedRect();
            }
            // The copy draws sample shaderTexture(), so the resolve has to be recorded before
            // them. It comes after the refills and the depth copy above so that their results are
            // part of it.
            colorTarget->resolveTarget(worker, shaderLibrary);
            pass.readTargets.insert(colorTarget);
            if (copy.textureCreated == 1) {
                pass.newTextures.push_back(copy.texture.get());
                copy.textureCreated = 0;
            }
            // Not the target's textureDescriptorSet: that one binds the
            // multisampled texture for resolving.
            if (colorTarget->copySourceDescriptorSet == nullptr) {
                // Made on first use and kept on the target. Copies from the same target then share
                // one set, which lets the draw loop skip binding it again.
                colorTarget->copySourceDescriptorSet = std::make_unique<TextureDescriptorSet>(device);
                colorTarget->copySourceDescriptorSet->set->setTexture(
                    colorTarget->copySourceDescriptorSet->gInput, colorTarget->shaderTexture(),
                    RenderTextureLayout::SHADER_READ, colorTarget->shaderTextureView());
            }
            // Only the part of the copy that lies inside the target is drawn. With a target 640
            // wide, a left of 600 and a width of 64, this gives min(640, 664) - 600 = 40. The
            // subtraction is done in signed 64 bits so that a copy starting past the edge gives 0
            // instead of wrapping round.
            const float scaleWidth =
                float(std::max<std::int64_t>(0, std::int64_t(std::min(colorTarget->width, copy.left + copy.width)) -
                                                    std::int64_t(copy.left)));
            const float scaleHeight =
                float(std::max<std::int64_t>(0, std::int64_t(std::min(colorTarget->height, copy.top + copy.height)) -
                                                    std::int64_t(copy.top)));
            pass.copyDraws.push_back({colorTarget->shaderTexture(), copy.texture.get(), copy.framebuffer.get(),
                                      colorTarget->copySourceDescriptorSet->set.get(),
                                      {{float(copy.left), float(copy.top)}, {scaleWidth, scaleHeight}}});
        } else if (operation.kind == 1) {
            Framebuffer* framebuffer = find(operation.address);
            // The scratch texture goes to whichever target the framebuffer was last used as,
            // colour or depth. A framebuffer without a usage, a missing scratch texture or a
            // target that is still empty drops the upload; this kind never sizes a target itself.
            if (framebuffer == nullptr || framebuffer->lastUsage == 0) continue;
            ScratchTexture* scratch = uploadPool.find(operation.scratchTextureId);
            RenderTarget* target =
                targets.get({framebuffer->addressStart, framebuffer->width, framebuffer->siz, framebuffer->lastUsage});
            if (!target->isEmpty() && scratch != nullptr)
                target->copyFromScratchTexture(worker, scratch, framebuffer->width, framebuffer->height, 0,
                                               shaderLibrary);
        }
    }

    // New textures are put in COLOR_WRITE and discarded before their first real use, including the
    // reinterpretation destinations, which move on to GENERAL further down. Their old contents are
    // undefined, so there is nothing to preserve.
    if (!pass.newTextures.empty()) {
        auto& barriers = pass.barriers[0];
        for (RenderTexture* texture : pass.newTextures) barriers.push_back({texture, RenderTextureLayout::COLOR_WRITE});
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers.data(), std::uint32_t(barriers.size()));
        for (RenderTexture* texture : pass.newTextures) list.discardTexture(texture);
    }

    if (!pass.copyDraws.empty()) {
        auto& before = pass.barriers[1];
        before.clear();
        for (const CopyDraw& draw : pass.copyDraws) before.push_back({draw.destination, RenderTextureLayout::COLOR_WRITE});
        // readTargets is a set, so a target that several copies read gets a single barrier in this
        // batch.
        for (RenderTarget* target : pass.readTargets)
            before.push_back({target->shaderTexture(), RenderTextureLayout::SHADER_READ});
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, before.data(), std::uint32_t(before.size()));
        list.setPipeline(shaderLibrary->textureCopy.get());
        list.setGraphicsPipelineLayout(shaderLibrary->textureCopyLayout.get());
        // The draw has no vertex buffers: its three vertices can only come from the vertex index
        // in the shader.
        list.setVertexBuffers(0, nullptr, 0, nullptr);
        RenderDescriptorSet* boundSet = nullptr;
        for (const CopyDraw& draw : pass.copyDraws) {
            list.setFramebuffer(draw.framebuffer);
            // Viewport and scissor both take the clipped extent, so in a texture larger than the
            // copy, or for a copy that overhangs the target, the remaining pixels are left
            // untouched.
            const RenderViewport viewport{0.0f, 0.0f, draw.constants.uvScale[0], draw.constants.uvScale[1], 0.0f, 1.0f};
            const RenderRect scissor{0, 0, std::int32_t(std::lround(draw.constants.uvScale[0])),
                                     std::int32_t(std::lround(draw.constants.uvScale[1]))};
            list.setViewports(&viewport, 1);
            list.setScissors(&scissor, 1);
            if (draw.set != boundSet) {
                list.setGraphicsDescriptorSet(draw.set, 0);
                boundSet = draw.set;
            }
            list.setGraphicsPushConstants(0, &draw.constants, 0, sizeof(draw.constants));
            list.drawInstanced(3, 1, 0, 0);
        }
        auto& after = pass.barriers[2];
        after.clear();
        for (const CopyDraw& draw : pass.copyDraws) after.push_back({draw.destination, RenderTextureLayout::SHADER_READ});
        // COMPUTE is among the stages because the dispatches below may sample these copies in the
        // same command list.
        list.barriers(RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE, nullptr, 0, after.data(),
                      std::uint32_t(after.size()));
    }

    if (!pass.reinterprets.empty()) {
        auto& before = pass.barriers[1];
        before.clear();
        for (const ReinterpretDispatch& d : pass.reinterprets)
            before.push_back({d.destination, RenderTextureLayout::GENERAL});
        list.barriers(RenderBarrierStages::COMPUTE, nullptr, 0, before.data(), std::uint32_t(before.size()));
        list.setPipeline(shaderLibrary->fbReinterpret.get());
        list.setComputePipelineLayout(shaderLibrary->fbReinterpretLayout.get());
        for (const ReinterpretDispatch& d : pass.reinterprets) {
            list.setComputeDescriptorSet(d.set, 0);
            list.setComputePushConstants(0, &d.constants, 0, sizeof(d.constants));
            // One group covers 8 by 8 pixels, and the count is rounded up so the last partial
            // block is processed too: a width of 320 needs 40 groups and 321 needs 41.
            list.dispatch((d.constants.resolution[0] + 7) / 8, (d.constants.resolution[1] + 7) / 8, 1);
        }
        auto& after = pass.barriers[2];
        after.clear();
        for (const ReinterpretDispatch& d : pass.reinterprets)
            after.push_back({d.destination, RenderTextureLayout::SHADER_READ});
        list.barriers(RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE, nullptr, 0, after.data(),
                      std::uint32_t(after.size()));
    }
}

// The preparation must come first and see the same operation list, since execution acts on the
// flags it sets. Scales are needed only by the preparation; execution reads the scale stored on
// each target.
void FramebufferManager::runOperations(RenderQueueWorker* worker, ScratchTexturePool& uploadPool,
                                       const RDRAMSnapshot& snapshot, const ShaderLibrary* shaderLibrary,
                                       TextureCache* textureCache, const std::vector<FramebufferOperation>& operations,
                                       RenderTargetManager& targets, float scaleX, float scaleY,
                                       std::set<RenderTarget*>& usedTargets, std::uint32_t pairIndex,
                                       std::uint64_t textureFrame) {
    resetReinterpretSets();
    prepareOperations(worker, operations, scaleX, scaleY, targets, usedTargets);
    executeOperations(worker, uploadPool, snapshot, shaderLibrary, textureCache, operations, targets, pairIndex,
                      textureFrame);
}

// Uploads each record's guest bytes to a scratch texture and then either queues a kind-1 operation
// for it or, if discarding is allowed and the CPU changed enough, reports the framebuffer's
// address. operations is emptied first, but discarded is only appended to, so the caller has to
// clear it.
void FramebufferManager::uploadChanged(RenderQueueWorker* worker, Framebuffer* const* records, std::size_t count,
                                       ScratchTexturePool& pool, const std::uint8_t* rdram, bool discard,
                                       std::vector<FramebufferOperation>& operations,
                                       std::vector<std::uint32_t>& discarded, const ShaderLibrary* shaderLibrary) {
    operations.clear();
    for (std::size_t i = 0; i < count; i++) {
        Framebuffer& f = *records[i];
        ScratchTexture* scratch = pool.acquire(worker, f.fmt == 5, f.width, f.height, shaderLibrary->usesHDR);
        const std::uint32_t changed =
            f.upload(worker, scratch, rdram + f.addressStart, 0, f.height, f.fmt, false, shaderLibrary);
        // Turns a texel count into bytes, with siz 0 being half a byte per texel: 100 changed
        // texels are 50 bytes at siz 0, 200 at siz 2 and 400 at siz 3. The total adds up over
        // calls, so many small changes can reach the limit below. With gpuBytes at 153600 that
        // limit is 38400 bytes.
        f.cpuChangedBytes += static_cast<std::int32_t>((changed << f.siz) >> 1);
        if (discard && static_cast<std::uint32_t>(f.cpuChangedBytes) >= f.gpuBytes / 4) {
            discarded.push_back(f.addressStart);
        } else {
            operations.push_back({1, f.addressStart, scratch->id});
        }
    }
}

// Each batch of a frame rendered to RAM copies its lines back into guest
// memory as it ends, so what is left here is keeping the digests of what the
// GPU wrote: the next display list's check then sees only the CPU's writes.
void FramebufferManager::writeBackFramebuffers(std::uint8_t* rdram) { storeHashes(rdram); }

// A framebuffer the CPU wrote while it is shown: its guest bytes go into a
// scratch texture (never discarded, the screen needs them), as one RDRAM
// upload change of the present.
void FramebufferManager::recordChanges(RenderQueueWorker* worker, std::vector<FramebufferChange>& changes,
                                       Framebuffer& framebuffer, const std::uint8_t* rdram, ScratchTexturePool& pool,
                                       std::vector<Framebuffer*>& changedList, const ShaderLibrary* shaderLibrary) {
    // The caller's list is only storage for the one-element array that uploadChanged expects, and
    // its former contents are replaced. changes, by contrast, is appended to, so several
    // framebuffers can be gathered for one present.
    changedList.assign(1, &framebuffer);
    thread_local std::vector<FramebufferOperation> operations;
    thread_local std::vector<std::uint32_t> discarded;
    discarded.clear();
    uploadChanged(worker, changedList.data(), changedList.size(), pool, rdram, false, operations, discarded,
                  shaderLibrary);
    for (const FramebufferOperation& operation : operations)
        changes.push_back({operation.kind, operation.address, operation.scratchTextureId});
}

// Draws a present's RDRAM uploads into the targets of `targets`; the caller
// records into the worker's open command list.
void FramebufferManager::applyChanges(RenderQueueWorker* worker, ScratchTexturePool& pool,
                                      const std::vector<FramebufferChange>& changes, RenderTargetManager& targets,
                                      float scaleX, float scaleY, std::uint64_t workloadCounter,
                                      const ShaderLibrary* shaderLibrary) {
    thread_local std::vector<FramebufferOperation> operations;
    thread_local std::set<RenderTarget*> usedTargets;
    operations.clear();
    usedTargets.clear();
    for (const FramebufferChange& change : changes)
        if (change.kind == 1) operations.push_back({1, change.address, change.scratchTextureId});
    // Returning here leaves the targets and the command list untouched when there is nothing to
    // upload.
    if (operations.empty()) return;
    // An empty snapshot and a null texture cache are enough because only kinds 2 and 3 read them,
    // and the filter above lets through kind 1 alone. For the same reason usedTargets stays empty.
    static const RDRAMSnapshot noSnapshot;
    runOperations(worker, pool, noSnapshot, shaderLibrary, nullptr, operations, targets, scaleX,
                  scaleY, usedTargets, 0, workloadCounter);
}

}  // namespace Lumbrix
