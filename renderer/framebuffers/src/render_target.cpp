/*
 * Keeps the GPU textures of one colour or depth target and records the commands that clear,
 * resolve, copy into and shrink them. Textures are made by resize, while framebuffers, descriptor
 * sets and the downsampled texture are made on first use and kept until releaseTextures drops
 * them. Work that draws into the target marks it modified, and resolveTarget uses that mark to
 * skip resolves that would change nothing. Commands go to the worker's command list, and each
 * operation issues the barriers it needs before it draws, clears, resolves or dispatches. A target
 * must have been sized before anything else here is called on it.
 */
#include "lumbrix/render_target.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/shader_library.h"
#include "texture_desc.h"

namespace Lumbrix {

using namespace torvid;

namespace {

std::uint32_t sampleCountOf(const RenderMultisampling& multisampling) {
    return static_cast<std::uint32_t>(multisampling.sampleCount);
}

// The view covers the texture as plain 2-D in the given format. It refers to the texture without
// owning it, which is why releaseTextures drops views first.
std::unique_ptr<RenderTextureView> wholeView(RenderTexture* texture, RenderFormat format) {
    RenderTextureViewDesc desc;
    desc.format = format;
    desc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    return texture->createTextureView(desc);
}

// Pushed to the shader as raw bytes, so the order and size of the fields must match the push
// constant block of the copy shader.
struct TextureCopyCB {
    float uvScroll[2];
    float uvScale[2];
};

// Also pushed as raw bytes; every pair is x then y, and the order has to stay in step with the box
// filter shader.
struct BoxFilterCB {
    std::int32_t resolution[2];
    std::int32_t resolutionScale[2];
    std::int32_t misalignment[2];
};

// Sets the state for a draw but issues none: the caller still binds pipeline, layout, descriptors
// and constants and then draws three vertices. That single triangle is meant to cover the
// viewport, and the scissor cuts it to the wanted rectangle. Barriers for the attachments must
// already have been recorded.
void fullScreenDraw(RenderCommandList& list, const RenderFramebuffer* framebuffer, float x, float y, float w, float h,
                    const RenderRect& scissor) {
    list.setFramebuffer(framebuffer);
    const RenderViewport viewport{x, y, w, h, 0.0f, 1.0f};
    list.setViewports(&viewport, 1);
    list.setScissors(&scissor, 1);
}

}  // namespace

// Stores the settings only. No device is at hand here, so the textures wait for the first resize.
RenderTarget::RenderTarget(std::uint32_t address_, std::uint32_t usage_, const RenderMultisampling& multisampling_,
                           bool usesHDR_)
    : multisampling(multisampling_), address(address_), usage(usage_), usesHDR(usesHDR_) {}

RenderTarget::~RenderTarget() { releaseTextures(); }

void RenderTarget::releaseTextures() {
    // What binds or views a texture goes before the texture.
    copyDescriptorSet.reset();
    copySourceDescriptorSet.reset();
    textureDescriptorSet.reset();
    downsampleDescriptorSet.reset();
    fbWriteInputDescriptorSet.reset();
    framebuffer.reset();
    resolvedFramebuffer.reset();
    textureView.reset();
    resolvedTextureView.reset();
    texture.reset();
    resolvedTexture.reset();
    downsampledTexture.reset();
    dummyTexture.reset();
}

// A target only grows, and each axis keeps its larger value: 320x240 asked for 300x480 becomes
// 320x480. A true result means that the textures were replaced, so the old contents are gone and
// pointers to the old textures, views or framebuffers no longer hold. A request that fits returns
// false and leaves everything alone.
bool RenderTarget::resize(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    if (newWidth <= width && newHeight <= height) return false;
    const std::uint32_t w = std::max(width, newWidth);
    const std::uint32_t h = std::max(height, newHeight);
    if (usage == depthUsage) {
        setupDepth(worker, w, h);
    } else {
        setupColor(worker, w, h);
    }
    return true;
}

// Drops everything made for the old size before taking the new one, because framebuffers and
// descriptor sets refer to the old textures. The framebuffer is not made here but on first use by
// setupFramebuffer.
void RenderTarget::setupColor(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    // Zero records that no downsampled texture exists, so the next downsample makes one for the
    // new size.
    downsampledMultiplier = 0;
    format = colorBufferFormat(usesHDR);
    RenderClearValue clear;
    clear.format = format;
    // The same opaque black that clearColorTarget writes. An optimized clear value helps only when
    // the actual clear uses the same value, so the two should change together.
    clear.color = {0.0f, 0.0f, 0.0f, 1.0f};
    RenderTextureDesc desc = texture2DDesc(width, height, format, RenderTextureFlags::RENDER_TARGET);
    desc.multisampling = multisampling;
    // Points at a local, which is enough because the texture is created before the function
    // returns.
    desc.optimizedClearValue = &clear;
    texture = worker->device->createTexture(desc);
    textureView = wholeView(texture.get(), format);
    texture->setName("Render Target Color #" + std::to_string(address));
    // Counts texture replacements. RenderFramebufferCache stores the number beside its
    // framebuffers, so a holder can tell that they were built over an earlier texture.
    textureRevision++;
    // A multisampled colour target gets a second, single-sampled texture of the same size and
    // format to receive the resolve. With one sample there is nothing to average, and
    // resolvedTexture stays null.
    if (sampleCountOf(multisampling) >= 2) {
        RenderTextureDesc resolvedDesc = texture2DDesc(width, height, format, RenderTextureFlags::RENDER_TARGET);
        resolvedTexture = worker->device->createTexture(resolvedDesc);
        resolvedTextureView = wholeView(resolvedTexture.get(), format);
        resolvedTexture->setName("Render Target Color Resolved #" + std::to_string(address));
    }
}

// Follows the same steps as setupColor but makes no resolved texture, so code that needs
// resolvedTexture must not be run on a depth target.
void RenderTarget::setupDepth(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    downsampledMultiplier = 0;
    format = depthBufferFormat();
    RenderClearValue clear;
    clear.format = format;
    // Depth 1.0 is also what clearDepthTarget writes; keep the two equal.
    clear.depthStencil = {1.0f, 0};
    RenderTextureDesc desc = texture2DDesc(width, height, format, RenderTextureFlags::DEPTH_TARGET);
    desc.multisampling = multisampling;
    desc.optimizedClearValue = &clear;
    texture = worker->device->createTexture(desc);
    textureView = wholeView(texture.get(), format);
    texture->setName("Render Target Depth #" + std::to_string(address));
    textureRevision++;
}

// Builds the framebuffer once and returns at once afterwards, until releaseTextures resets it. The
// target's texture must exist by then. For a depth target this is also the only place that makes
// dummyTexture, so callers run it before they name that texture in a barrier.
void RenderTarget::setupFramebuffer(RenderQueueWorker* worker) {
    if (framebuffer != nullptr) return;
    RenderFramebufferDesc desc;
    const RenderTexture* attachment = texture.get();
    if (isDepth()) {
        // A depth target is drawn with a colour attachment as well, so a throwaway one is made. It
        // takes the size and sample count of the depth texture, because attachments used together
        // have to agree in their samples.
        RenderTextureDesc dummyDesc =
            texture2DDesc(width, height, colorBufferFormat(usesHDR), RenderTextureFlags::RENDER_TARGET);
        dummyDesc.multisampling = multisampling;
        dummyTexture = worker->device->createTexture(dummyDesc);
        dummyTexture->setName("Render Target Dummy");
        attachment = dummyTexture.get();
        desc.depthAttachment = texture.get();
    }
    // The description holds the address of the local pointer, so attachment must stay in scope
    // until createFramebuffer has run.
    desc.colorAttachments = &attachment;
    desc.colorAttachmentsCount = 1;
    framebuffer = worker->device->createFramebuffer(desc);
}

// Needs resolvedTexture, which setupColor makes only for two or more samples; drawResolve
// therefore checks isMultisampled before coming here.
void RenderTarget::setupResolvedFramebuffer(RenderQueueWorker* worker) {
    if (resolvedFramebuffer != nullptr) return;
    const RenderTexture* attachment = resolvedTexture.get();
    RenderFramebufferDesc desc;
    desc.colorAttachments = &attachment;
    desc.colorAttachmentsCount = 1;
    resolvedFramebuffer = worker->device->createFramebuffer(desc);
}

// Resolves by drawing: the shader reads the multisampled texture bound in the given set and writes
// one averaged result per pixel of the rectangle. A multisampled target receives it in its
// resolved texture, a single-sampled one in its main texture. The caller records the barriers,
// since only it knows which texture is being read.
void RenderTarget::drawResolve(RenderQueueWorker* worker, TextureDescriptorSet* set, std::int32_t x, std::int32_t y,
                               std::int32_t drawWidth, std::int32_t drawHeight, const ShaderLibrary* shaderLibrary) {
    RenderFramebuffer* target;
    if (isMultisampled()) {
        setupResolvedFramebuffer(worker);
        target = resolvedFramebuffer.get();
    } else {
        setupFramebuffer(worker);
        target = framebuffer.get();
    }
    RenderCommandList& list = *worker->commandList;
    fullScreenDraw(list, target, float(x), float(y), float(drawWidth), float(drawHeight),
                   {x, y, x + drawWidth, y + drawHeight});
    list.setPipeline(shaderLibrary->textureCopyMS.get());
    list.setGraphicsPipelineLayout(shaderLibrary->textureCopyMSLayout.get());
    list.setGraphicsDescriptorSet(set->set.get(), 0);
    const TextureCopyCB constants{{float(x), float(y)}, {float(drawWidth), float(drawHeight)}};
    list.setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    // Three vertices make one triangle; no vertex buffer is bound for it here.
    list.drawInstanced(3, 1, 0, 0);
}

// Brings resolvedTexture up to date with the multisampled texture. It does nothing when no drawing
// was marked since the last resolve, so it is cheap to call before every read. A single-sampled
// target also returns early, and its modified mark then stays as it was.
void RenderTarget::resolveTarget(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary) {
    if (!modified || !isMultisampled()) return;
    RenderCommandList& list = *worker->commandList;
    if (shaderLibrary->usesHardwareResolve) {
        const RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                 {resolvedTexture.get(), RenderTextureLayout::RESOLVE_DEST}};
        // A hardware resolve uses the resolve layouts and the copy stage, whereas the shader path
        // below reads and draws and so needs the graphics stage.
        list.barriers(RenderBarrierStages::COPY, nullptr, 0, barriers, 2);
        list.resolveTexture(resolvedTexture.get(), texture.get());
    } else {
        const RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                                 {resolvedTexture.get(), RenderTextureLayout::COLOR_WRITE}};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, 2);
        // The set is made once and reused, which is sound because releaseTextures drops it
        // together with the texture it names.
        if (textureDescriptorSet == nullptr) {
            textureDescriptorSet = std::make_unique<TextureDescriptorSet>(worker->device);
            textureDescriptorSet->set->setTexture(textureDescriptorSet->gInput, texture.get(),
                                                  RenderTextureLayout::SHADER_READ, textureView.get());
        }
        drawResolve(worker, textureDescriptorSet.get(), 0, 0, std::int32_t(width), std::int32_t(height),
                    shaderLibrary);
    }
    modified = false;
}

// Resolves another target's samples into this one over the area both share. With a 640x480 source
// and a 640x960 target the sizes differ, so the shader path draws 640x480 at the top left and
// leaves the rest untouched.
void RenderTarget::resolveFromTarget(RenderQueueWorker* worker, RenderTarget* source,
                                     const ShaderLibrary* shaderLibrary) {
    RenderCommandList& list = *worker->commandList;
    const std::int32_t w = std::int32_t(std::min(width, source->width));
    const std::int32_t h = std::int32_t(std::min(height, source->height));
    // The render interface reports no region resolves, so the hardware path
    // is taken only for whole resolves of equal sizes.
    if (shaderLibrary->usesHardwareResolve && width == source->width && height == source->height) {
        const RenderTextureBarrier barriers[] = {{source->texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                 {texture.get(), RenderTextureLayout::RESOLVE_DEST}};
        list.barriers(RenderBarrierStages::COPY, nullptr, 0, barriers, 2);
        const RenderRect region{0, 0, w, h};
        list.resolveTextureRegion(texture.get(), 0, 0, source->texture.get(), &region, RenderResolveMode::AVERAGE);
    } else {
        const RenderTextureBarrier barriers[] = {{source->texture.get(), RenderTextureLayout::SHADER_READ},
                                                 {texture.get(), RenderTextureLayout::COLOR_WRITE}};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, 2);
        // The set belongs to the source, since it names the source's texture. It is the same one
        // that resolveTarget uses, so whichever runs first creates it.
        if (source->textureDescriptorSet == nullptr) {
            source->textureDescriptorSet = std::make_unique<TextureDescriptorSet>(worker->device);
            source->textureDescriptorSet->set->setTexture(source->textureDescriptorSet->gInput, source->texture.get(),
                                                          RenderTextureLayout::SHADER_READ, source->textureView.get());
        }
        drawResolve(worker, source->textureDescriptorSet.get(), 0, 0, w, h, shaderLibrary);
    }
    // The pixels now follow the source's scale, so the values that describe that scale and its
    // alignment must come along; otherwise later copies and downsampling would place them by the
    // old scale.
    std::copy(std::begin(source->resolutionScale), std::end(source->resolutionScale), std::begin(resolutionScale));
    downsampleMultiplier = source->downsampleMultiplier;
    misalignX = source->misalignX;
    invMisalignX = source->invMisalignX;
}

// Converts between depth and colour by drawing the given rectangle, with a pipeline picked by
// direction and by the source's sample count. The source's main texture is read directly, so a
// multisampled source needs no resolve beforehand. Two targets of the same kind are left
// untouched.
void RenderTarget::copyFromTarget(RenderQueueWorker* worker, RenderTarget* source, std::int32_t x, std::int32_t y,
                                  std::int32_t copyWidth, std::int32_t copyHeight,
                                  const ShaderLibrary* shaderLibrary) {
    const bool sourceMultisampled = sampleCountOf(source->multisampling) >= 2;
    const RenderPipeline* pipeline = nullptr;
    const RenderPipelineLayout* layout = nullptr;
    if (!isDepth() && source->isDepth()) {
        pipeline = sourceMultisampled ? shaderLibrary->rtCopyDepthToColorMS.get()
                                      : shaderLibrary->rtCopyDepthToColor.get();
        layout = sourceMultisampled ? shaderLibrary->rtCopyDepthToColorMSLayout.get()
                                    : shaderLibrary->rtCopyDepthToColorLayout.get();
    } else if (isDepth() && !source->isDepth()) {
        pipeline = sourceMultisampled ? shaderLibrary->rtCopyColorToDepthMS.get()
                                      : shaderLibrary->rtCopyColorToDepth.get();
        layout = sourceMultisampled ? shaderLibrary->rtCopyColorToDepthMSLayout.get()
                                    : shaderLibrary->rtCopyColorToDepthLayout.get();
    } else {
        return;  // only colour from depth and depth from colour are asked for
    }
    // Has to come before the barriers are listed, because for a depth target it creates the
    // dummyTexture they name.
    setupFramebuffer(worker);
    if (source->copyDescriptorSet == nullptr) {
        source->copyDescriptorSet = std::make_unique<RenderTargetCopyDescriptorSet>(worker->device);
        source->copyDescriptorSet->set->setTexture(source->copyDescriptorSet->gInput, source->texture.get(),
                                                   RenderTextureLayout::SHADER_READ, source->textureView.get());
    }
    RenderCommandList& list = *worker->commandList;
    RenderTextureBarrier barriers[3] = {
        {texture.get(), isDepth() ? RenderTextureLayout::DEPTH_WRITE : RenderTextureLayout::COLOR_WRITE},
        {source->texture.get(), RenderTextureLayout::SHADER_READ},
        {dummyTexture.get(), RenderTextureLayout::COLOR_WRITE}};
    // The dummy stands last so that a colour target, which has none, can leave it out by passing a
    // count of two.
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, isDepth() ? 3 : 2);
    fullScreenDraw(list, framebuffer.get(), float(x), float(y), float(copyWidth), float(copyHeight),
                   {x, y, x + copyWidth, y + copyHeight});
    list.setPipeline(pipeline);
    list.setGraphicsPipelineLayout(layout);
    list.setGraphicsDescriptorSet(source->copyDescriptorSet->set.get(), 0);
    // Tells the shader whether this target, not the source, uses the HDR colour format.
    const std::uint32_t constants = usesHDR ? 1 : 0;
    list.setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    list.drawInstanced(3, 1, 0, 0);
    // The drawing went into the main texture, so a multisampled target must be resolved again
    // before its resolved texture is read.
    markModified();
}

// Draws rows of a scratch texture into the target, starting at firstRow. The width, row count and
// first row are in unscaled pixels, and resolutionScale turns them into target pixels, so the
// scale must be set before the call.
void RenderTarget::copyFromScratchTexture(RenderQueueWorker* worker, ScratchTexture* scratch, std::uint32_t copyWidth,
                                          std::uint32_t rows, std::uint32_t firstRow,
                                          const ShaderLibrary* shaderLibrary) {
    setupFramebuffer(worker);
    RenderCommandList& list = *worker->commandList;
    // Four is the most that can be needed: depth texture, dummy, scratch texture and change mask.
    RenderTextureBarrier barriers[4];
    std::uint32_t count = 0;
    if (isDepth()) {
        barriers[count++] = {texture.get(), RenderTextureLayout::DEPTH_WRITE};
        barriers[count++] = {dummyTexture.get(), RenderTextureLayout::COLOR_WRITE};
    } else {
        barriers[count++] = {texture.get(), RenderTextureLayout::COLOR_WRITE};
    }
    barriers[count++] = {scratch->texture.get(), RenderTextureLayout::SHADER_READ};
    if (scratch->changeMask != nullptr) barriers[count++] = {scratch->changeMask.get(), RenderTextureLayout::SHADER_READ};
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, count);

    // Scaled uniformly by the smaller factor, centred along the other axis.
    const float sx = resolutionScale[0];
    const float sy = resolutionScale[1];
    const float W = float(copyWidth);
    const float H = float(rows);
    float x, y, w, h;
    // Example with sx 2, sy 4, a width of 320, 10 rows and firstRow 20: the band covers target
    // rows 80 to 120. The image is drawn 640 wide and 20 high, and y becomes 20 + 80 - 10 = 90, so
    // it fills rows 90 to 110, centred in the band.
    if (sx <= sy) {
        w = W * sx;
        h = H * sx;
        x = 0.0f;
        y = H * sy / 2.0f + sy * float(firstRow) - H * sx / 2.0f;
    } else {
        // Here the height fills its band and the width is centred. With sx 4, sy 2 and a width of
        // 320, the image is 640 wide and starts at 640 - 320 = 320 within a span of 1280.
        w = W * sy;
        x = W * sx / 2.0f - W * sy / 2.0f;
        h = H * sy;
        y = float(firstRow) * sy;
    }
    // Rounded outwards so that pixels covered in part are not cut off: a y of 10.5 with a height
    // of 5 gives rows 10 to 16.
    const RenderRect scissor{std::int32_t(std::floor(x)), std::int32_t(std::floor(y)),
                             std::int32_t(std::ceil(x + w)), std::int32_t(std::ceil(y + h))};
    fullScreenDraw(list, framebuffer.get(), x, y, w, h, scissor);
    if (isDepth()) {
        list.setPipeline(shaderLibrary->fbChangesDrawDepth.get());
        list.setGraphicsPipelineLayout(shaderLibrary->fbChangesDrawDepthLayout.get());
    } else {
        list.setPipeline(shaderLibrary->fbChangesDrawColor.get());
        list.setGraphicsPipelineLayout(shaderLibrary->fbChangesDrawColorLayout.get());
    }
    // The unscaled size is passed, because the scratch texture may be larger than the used area:
    // its pool rounds sizes up to multiples of 32.
    const std::uint32_t resolution[2] = {copyWidth, rows};
    list.setGraphicsPushConstants(0, resolution, 0, sizeof(resolution));
    list.setGraphicsDescriptorSet(scratch->drawSet->set.get(), 0);
    list.drawInstanced(3, 1, 0, 0);
    markModified();
}

// Clears the main texture over its whole area, as no rectangles are given. For a multisampled
// target the resolved texture follows at the next resolveTarget.
void RenderTarget::clearColorTarget(RenderQueueWorker* worker) {
    setupFramebuffer(worker);
    RenderCommandList& list = *worker->commandList;
    const RenderTextureBarrier barrier{texture.get(), RenderTextureLayout::COLOR_WRITE};
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &barrier, 1);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
    markModified();
}

void RenderTarget::clearDepthTarget(RenderQueueWorker* worker) {
    setupFramebuffer(worker);
    RenderCommandList& list = *worker->commandList;
    // The dummy is attached to the same framebuffer, so it needs its colour layout even though
    // only depth is cleared.
    const RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::DEPTH_WRITE},
                                             {dummyTexture.get(), RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, 2);
    list.setFramebuffer(framebuffer.get());
    list.clearDepth(true, false, 1.0f, 0, nullptr, 0);
    markModified();
}

// Shrinks the target by downsampleMultiplier on both axes with a compute box filter, writing to
// downsampledTexture. Pending multisampled drawing is resolved first so that the filter does not
// read stale pixels. The multiplier must be at least 1, as it divides the size.
void RenderTarget::downsample(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary) {
    resolveTarget(worker, shaderLibrary);
    const std::uint32_t m = downsampleMultiplier;
    // A new multiplier changes the output size, so the old texture goes, and the set that names it
    // goes before it.
    if (downsampledMultiplier != m) {
        downsampleDescriptorSet.reset();
        downsampledTexture.reset();
    }
    // Integer division drops the remainder, and a side shorter than the multiplier still yields
    // one pixel: 1283 by 4 gives 320, and 3 by 4 gives 1.
    const std::uint32_t outWidth = width < m ? 1 : width / m;
    const std::uint32_t outHeight = height < m ? 1 : height / m;
    if (downsampledTexture == nullptr) {
        downsampledTexture = worker->device->createTexture(
            texture2DDesc(outWidth, outHeight, colorBufferFormat(usesHDR),
                      RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS));
        downsampledTexture->setName("Render Target Downsampled");
        downsampledMultiplier = m;
    }
    if (downsampleDescriptorSet == nullptr) downsampleDescriptorSet = std::make_unique<BoxFilterDescriptorSet>(worker->device);
    // Both bindings are written on every call, so a set kept from an earlier call still names the
    // current textures.
    downsampleDescriptorSet->set->setTexture(downsampleDescriptorSet->gInput, shaderTexture(),
                                             RenderTextureLayout::SHADER_READ, shaderTextureView());
    downsampleDescriptorSet->set->setTexture(downsampleDescriptorSet->gOutput, downsampledTexture.get(),
                                             RenderTextureLayout::GENERAL, nullptr);
    RenderCommandList& list = *worker->commandList;
    const RenderTextureBarrier barriers[] = {{shaderTexture(), RenderTextureLayout::SHADER_READ},
                                             {downsampledTexture.get(), RenderTextureLayout::GENERAL}};
    list.barriers(RenderBarrierStages::COMPUTE, nullptr, 0, barriers, 2);
    list.setPipeline(shaderLibrary->boxFilter.get());
    list.setComputePipelineLayout(shaderLibrary->boxFilterLayout.get());
    const BoxFilterCB constants{{std::int32_t(width), std::int32_t(height)},
                                {std::int32_t(m), std::int32_t(m)},
                                {std::int32_t(invMisalignX), 0}};
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    list.setComputeDescriptorSet(downsampleDescriptorSet->set.get(), 0);
    // One group is dispatched for every 8 output pixels, rounded up so that a partial group at the
    // edge still runs: 320 pixels take 40 groups, 321 take 41.
    const std::uint32_t groupsX = width < m ? 1 : (outWidth + 7) / 8;
    const std::uint32_t groupsY = height < m ? 1 : (outHeight + 7) / 8;
    list.dispatch(groupsX, groupsY, 1);
}

}  // namespace Lumbrix
