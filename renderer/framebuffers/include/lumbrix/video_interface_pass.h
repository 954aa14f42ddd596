// The last step of showing a frame: the render target holding the video
// interface's framebuffer is drawn into the current framebuffer the way the
// console's video interface scans it out, scaled to the visible size,
// fitted into the window with its aspect ratio kept and centred, filtered
// (nearest, linear or pixel-sharp) and with the VI's gamma. One full-screen
// triangle; the caller has set the framebuffer and made the source
// readable.
#pragma once

#include <cstdint>
#include <memory>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/vi.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

struct VideoInterfaceDraw {
    torvid::RenderDevice* device = nullptr;
    torvid::RenderCommandList* commandList = nullptr;
    const torvid::RenderTexture* texture = nullptr;         // the source
    const torvid::RenderFramebuffer* destination = nullptr;  // gives the output size
    const ShaderLibrary* shaderLibrary = nullptr;
    float resolutionScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t downsampleFactor = 1;  // 1 when the full-size texture is shown
    std::uint32_t textureSize[2] = {};
    std::uint32_t filterMode = 1;  // 0 nearest, 2 pixel-sharp, anything else linear
    VI vi;
    std::uint8_t useVISize = 1;
};

// The shaders' push constants.
struct VideoInterfaceCB {
    float videoResolution[2] = {};
    float textureResolution[2] = {};
    float gamma = 1.0f;
};
static_assert(sizeof(VideoInterfaceCB) == 20);

// Where the picture lands in a destination of `width` x `height`. False
// (outputs untouched) when the destination or the picture has no area or
// the downsample factor is 0: there is nothing to draw.
bool computeVideoRectangle(std::uint32_t width, std::uint32_t height, const VI& vi, const float resolutionScale[4],
                           std::uint32_t downsampleFactor, bool useVISize, torvid::RenderViewport& viewport,
                           torvid::RenderRect& scissor);

class VideoInterfacePass {
public:
    // Records the draw; nothing when there is nothing to draw.
    void record(const VideoInterfaceDraw& draw);

    std::unique_ptr<VideoInterfaceDescriptorSet> descriptorSet;
    const torvid::RenderSampler* sampler = nullptr;  // the one `descriptorSet` was made with
};

}  // namespace Lumbrix
