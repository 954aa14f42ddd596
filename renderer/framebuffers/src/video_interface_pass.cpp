/*
 * Fits the video image into the destination and draws it there. The fitted rectangle comes first
 * and becomes the viewport and scissor; the filter mode then decides the pipeline, layout and
 * sampler. The descriptor set lives on between draws and is rebuilt only when the sampler changes.
 */
#include "lumbrix/video_interface_pass.h"

#include <cmath>

namespace Lumbrix {

namespace {

// The VI's visible size, or the console's usual 320 x 240.
void baseSize(const VI& vi, bool useVISize, float& w, float& h) {
    if (useVISize) {
        const VI::Size size = vi.viewRectangle();
        w = static_cast<float>(size.width);
        h = static_cast<float>(size.height);
    } else {
        w = 320.0f;
        h = 240.0f;
    }
}

}  // namespace

bool computeVideoRectangle(std::uint32_t width, std::uint32_t height, const VI& vi, const float resolutionScale[4],
                           std::uint32_t downsampleFactor, bool useVISize, torvid::RenderViewport& viewport,
                           torvid::RenderRect& scissor) {
    float w = 0.0f, h = 0.0f;
    baseSize(vi, useVISize, w, h);
    // Both the factor and the destination height are divisors below, so zeros have to be turned
    // away first.
    if (width == 0 || height == 0 || downsampleFactor == 0) return false;
    const auto factor = static_cast<float>(downsampleFactor);
    const float ex = w * resolutionScale[0] / factor;
    const float ey = h * resolutionScale[1] / factor;
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(ex > 0.0f) || !(ey > 0.0f)) return false;
    // With 320 x 240, scale 2 and factor 1, ex is 640 and ey 480. A 1920 x 1080 destination is
    // wider in shape (1.33 < 1.78), so k = 1080 / 480 = 2.25, and a full crop spans x from 240 to
    // 1680 and y from 0 to 1080.
    const auto tw = static_cast<float>(width);
    const auto th = static_cast<float>(height);
    // Fitted by height when the picture is narrower than the destination.
    const float k = ex / ey < tw / th ? th / ey : tw / ex;
    // The visible area is the whole VI rectangle: its crop rectangles are
    // the unit rectangle.
    const VI::Rect crop = vi.targetRectangle();
    // A point p of the VI's area lands at (p x E / (W, H) - E / 2) x k + T / 2;
    // the corners are the crop rectangle scaled by (W, H).
    auto mapX = [&](float u) { return (u * ex - ex / 2.0f) * k + tw / 2.0f; };
    auto mapY = [&](float v) { return (v * ey - ey / 2.0f) * k + th / 2.0f; };
    const float left = mapX(crop.left), right = mapX(crop.right);
    const float top = mapY(crop.top), bottom = mapY(crop.bottom);
    viewport = {left, top, right - left, bottom - top, 0.0f, 1.0f};
    // The viewport holds a position and a size, but the scissor holds four edges, each rounded to
    // the nearest whole pixel.
    scissor = {static_cast<std::int32_t>(std::lround(left)), static_cast<std::int32_t>(std::lround(top)),
               static_cast<std::int32_t>(std::lround(right)), static_cast<std::int32_t>(std::lround(bottom))};
    return true;
}

void VideoInterfacePass::record(const VideoInterfaceDraw& draw) {
    const ShaderLibrary& library = *draw.shaderLibrary;
    // Linear is the starting choice and stays for modes other than 0 and 2. Mode 2 swaps the
    // pipeline and layout but keeps the linear sampler.
    const ShaderLibrary::Pipeline* pipeline = &library.videoInterfaceLinear;
    const ShaderLibrary::Layout* layout = &library.videoInterfaceLinearLayout;
    const torvid::RenderSampler* wanted = library.linearSamplers.borderBorder.get();
    if (draw.filterMode == 0) {
        pipeline = &library.videoInterfaceNearest;
        layout = &library.videoInterfaceNearestLayout;
        wanted = library.nearestSamplers.borderBorder.get();
    } else if (draw.filterMode == 2) {
        pipeline = &library.videoInterfacePixel;
        layout = &library.videoInterfacePixelLayout;
    }

    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
    // Leaving here happens before the descriptor set or the command list is touched, so a draw
    // without a usable rectangle records nothing.
    if (draw.destination == nullptr ||
        !computeVideoRectangle(draw.destination->getWidth(), draw.destination->getHeight(), draw.vi,
                               draw.resolutionScale, draw.downsampleFactor, draw.useVISize != 0, viewport, scissor))
        return;

    // The sampler is given to the set when it is made, so a different one needs a new set. The
    // texture can be replaced in place and is set on each draw.
    if (descriptorSet == nullptr || sampler != wanted) {
        descriptorSet = std::make_unique<VideoInterfaceDescriptorSet>(wanted, draw.device);
        sampler = wanted;
    }
    descriptorSet->set->setTexture(descriptorSet->gInput, draw.texture, torvid::RenderTextureLayout::SHADER_READ,
                                   nullptr);

    torvid::RenderCommandList& list = *draw.commandList;
    list.setViewports(&viewport, 1);
    list.setScissors(&scissor, 1);

    float w = 0.0f, h = 0.0f;
    baseSize(draw.vi, true, w, h);
    // The factor cannot be zero here, since computeVideoRectangle has already refused that.
    const auto factor = static_cast<float>(draw.downsampleFactor);
    VideoInterfaceCB constants;
    constants.videoResolution[0] = w * draw.resolutionScale[0] / factor;
    constants.videoResolution[1] = h * draw.resolutionScale[1] / factor;
    constants.textureResolution[0] = static_cast<float>(draw.textureSize[0]);
    constants.textureResolution[1] = static_cast<float>(draw.textureSize[1]);
    constants.gamma = draw.vi.gamma();

    list.setPipeline(pipeline->get());
    list.setGraphicsPipelineLayout(layout->get());
    list.setGraphicsDescriptorSet(descriptorSet->set.get(), 0);
    list.setGraphicsPushConstants(0, &constants, 0, 0);
    list.setVertexBuffers(0, nullptr, 0, nullptr);
    // No vertex buffer is bound, so the vertex shader has to produce the three vertices from their
    // index.
    list.drawInstanced(3, 1, 0, 0);
}

}  // namespace Lumbrix
