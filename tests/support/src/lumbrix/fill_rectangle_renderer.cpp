/*
 * Paints fill rectangles without shaders or pipelines by hooking into the shared fake log. The
 * constructor installs three callbacks: one gives a resized colour target a real texture, one
 * keeps the parameters of queued passes, and one turns a recorded pass into framebuffer clears on
 * the worker's command list. A pass must be queued before it is recorded, and the destructor takes
 * the callbacks out again.
 */
#include "testbench/fill_rectangle_renderer.h"

#include "lumbrix/workload.h"
#include "testbench/lumbrix_fakes.h"

namespace testbench::lumbrix_fakes {

namespace {

// The colour is the upper half of the fill word, with five bits per channel, and its lowest bit is
// ignored. For 0xF801F801, c is 0xF801, which gives red 31/31 = 1.0, green 0 and blue 0; alpha is
// fixed at 1.
torvid::RenderColor fillColour(std::uint32_t fill) {
    const std::uint32_t c = fill >> 16;
    return {static_cast<float>((c >> 11) & 31) / 31.0f, static_cast<float>((c >> 6) & 31) / 31.0f,
            static_cast<float>((c >> 1) & 31) / 31.0f, 1.0f};
}

}  // namespace

FillRectangleRenderer::FillRectangleRenderer(torvid::RenderDevice* device_) : device(device_) {
    using namespace torvid;
    Log& fakes = log();
    // A resize makes new textures, so the framebuffer objects built on the
    // old ones are dropped.
    fakes.resizeRecreates = true;
    fakes.targetResized = [this](Lumbrix::RenderTarget& target, Lumbrix::RenderQueueWorker*) {
        if (target.usage != Lumbrix::RenderTarget::colorUsage) return;
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = target.width;
        desc.height = target.height;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.flags = RenderTextureFlags::RENDER_TARGET;
        target.texture = device->createTexture(desc);
    };
    fakes.passQueued = [this](const Lumbrix::FramebufferRenderer::AddFramebufferParams& pass) {
        // Pair 0 starts a new workload, so the passes of the previous one go and an index counts
        // from the start again.
        if (pass.pairIndex == 0) passes.clear();
        passes.push_back(pass);
    };
    fakes.passRecorded = [this](Lumbrix::RenderQueueWorker* worker, std::uint32_t index) {
        // The stored parameters hold a pointer to the workload, which must still be alive here.
        const Lumbrix::FramebufferRenderer::AddFramebufferParams& pass = passes[index];
        const Lumbrix::FramebufferPair& pair = pass.workload->framebufferPairs[pass.pairIndex];
        // The framebuffer object the queue's cache made for the pass.
        Lumbrix::RenderTarget* target = pass.targets->colorTarget;
        RenderCommandList& list = *worker->commandList;
        const RenderTextureBarrier toColor{target->texture.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
        list.setFramebuffer(pass.targets->framebuffer.get());
        list.clearColor(0, RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            const Lumbrix::Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount; k++) {
                const Lumbrix::DrawCall& call = projection.drawCalls[k];
                // Bits 20 and 21 must both be set: 0x00300000 is painted, 0x00200000 is skipped.
                if (((call.otherModeH >> 20) & 3) != 3) continue;
                const RenderRect rect{call.rect.left(0), call.rect.top(0), call.rect.right(1), call.rect.bottom(1)};
                // Clears run in draw order, so a later rectangle covers an earlier one.
                list.clearColor(0, fillColour(call.fillColor), &rect, 1);
            }
        }
        list.setFramebuffer(nullptr);
    };
}

FillRectangleRenderer::~FillRectangleRenderer() {
    Log& fakes = log();
    fakes.resizeRecreates = false;
    // The callbacks captured this object, so they must not outlive it in the shared log.
    fakes.targetResized = nullptr;
    fakes.passQueued = nullptr;
    fakes.passRecorded = nullptr;
}

}  // namespace testbench::lumbrix_fakes
