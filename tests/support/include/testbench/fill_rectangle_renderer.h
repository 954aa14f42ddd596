// The framebuffer renderer's contract for GPU tests of the renderer's
// threads: while one lives, a resized colour target gets an RGBA8 texture it
// can be drawn into, and each recorded pass clears its colour target to
// black, then each fill-mode rectangle of its pair with the 16-bit fill
// colour. Installs itself in the recording fakes' hooks.
#pragma once

#include <memory>
#include <vector>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "torvid/render_objects.h"

namespace testbench::lumbrix_fakes {

class FillRectangleRenderer {
public:
    explicit FillRectangleRenderer(torvid::RenderDevice* device);
    ~FillRectangleRenderer();
    FillRectangleRenderer(const FillRectangleRenderer&) = delete;
    FillRectangleRenderer& operator=(const FillRectangleRenderer&) = delete;

private:
    torvid::RenderDevice* device;
    std::vector<Lumbrix::FramebufferRenderer::AddFramebufferParams> passes;
};

}  // namespace testbench::lumbrix_fakes
