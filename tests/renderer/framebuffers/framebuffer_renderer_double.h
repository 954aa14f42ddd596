// The framebuffer renderer over the recording double: a colour and a depth
// target of 320 x 240 with their framebuffer objects, one workload built by
// hand, and the parameters of a pass of a 4:3 picture widened to 16:9 at a
// vertical scale of 1 (horizontal scale 4/3).
#pragma once

#include <memory>

#include "framebuffer_double.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/two_d_screen.h"
#include "lumbrix/workload.h"

namespace framebuffer_double {

class FramebufferRendererDouble : public FramebufferDouble {
protected:
    using Renderer = Lumbrix::FramebufferRenderer;

    // Other-mode high words by cycle type.
    static constexpr std::uint32_t oneCycle = 0;
    static constexpr std::uint32_t copyCycle = 2u << 20;
    static constexpr std::uint32_t fillCycle = 3u << 20;

    FramebufferRendererDouble() {
        colour = targets.get({0x100000, 320, 2, 1});
        colour->resize(worker.get(), 320, 240);
        depth = targets.get({0x200000, 320, 2, 2});
        depth->resize(worker.get(), 320, 240);
        cache = std::make_unique<Lumbrix::RenderFramebufferCache>(&device);
        entry = &cache->get({{0x100000, 320, 2, 1}, {0x200000, 320, 2, 2}, 0}, colour, depth);
        renderer = std::make_unique<Renderer>(worker.get(), &library);
        renderer->twoDMode = Lumbrix::twoDAspectOff;
        renderer->begin(worker.get(), false, 1.0f, fourSamples());
        device.log.clear();
    }

    // A pair of `width` x `height` guest pixels drawn in full.
    Lumbrix::FramebufferPair& pair(std::uint16_t width = 320, std::uint32_t height = 240, std::uint8_t siz = 2) {
        if (workload.pairCount > 0) workload.closedPairCount = workload.pairCount;
        workload.addFramebufferPair(0x100000 + 0x40000 * workload.pairCount, 0, siz, width, 0x200000);
        Lumbrix::FramebufferPair& p = workload.currentFramebufferPair();
        p.drawColorRect = Lumbrix::FixedRect(0, 0, width * 4, int(height) * 4);
        return p;
    }

    // A draw call over guest pixels [x0, x1) x [y0, y1), its scissor the same.
    static Lumbrix::DrawCall call(int x0, int y0, int x1, int y1, std::uint32_t otherModeH = oneCycle) {
        Lumbrix::DrawCall c;
        c.rect = Lumbrix::FixedRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
        c.scissor = c.rect;
        c.otherModeH = otherModeH;
        c.renderParams.omH = otherModeH;
        c.triangleCount = 2;
        return c;
    }

    // A viewport transform for the perspective projections: scale and
    // translation (x, y), its corner factors and origin.
    std::uint32_t transform(float sx, float sy, float tx, float ty, std::array<std::int16_t, 4> corners = {1, 1, -1, -1},
                            std::uint16_t origin = 2048) {
        Lumbrix::RSPViewport v;
        v.scale[0] = sx;
        v.scale[1] = sy;
        v.translate[0] = tx;
        v.translate[1] = ty;
        workload.viewports.push_back(v);
        workload.viewportClipRatios.push_back(corners);
        workload.viewportOrigins.push_back(origin);
        return static_cast<std::uint32_t>(workload.viewports.size() - 1);
    }

    Renderer::AddFramebufferParams params(std::uint32_t pairIndex = 0) {
        Renderer::AddFramebufferParams p;
        p.worker = worker.get();
        p.targets = entry;
        p.workload = &workload;
        p.pairIndex = pairIndex;
        p.nativeWidth = workload.framebufferPairs[pairIndex].colorWidth;
        p.targetWidth = 427;
        p.targetHeight = 240;
        p.resolutionScale[0] = 4.0f / 3.0f;
        p.resolutionScale[1] = 1.0f;
        p.nativeAspect = 4.0f / 3.0f;
        p.targetAspect = 16.0f / 9.0f;
        return p;
    }

    Lumbrix::RenderTarget* colour = nullptr;
    Lumbrix::RenderTarget* depth = nullptr;
    std::unique_ptr<Lumbrix::RenderFramebufferCache> cache;
    Lumbrix::RenderFramebufferEntry* entry = nullptr;
    Lumbrix::Workload workload;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace framebuffer_double
