// The size of a render target for a guest image at a resolution scale:
// plain arithmetic, kept apart from the GPU side so that the renderer core
// and its tests can size targets without a device.
#include <algorithm>
#include <cmath>

#include "lumbrix/render_target.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t maxDimension = 16384;

std::uint32_t clampDimension(long v) {
    if (v < 2) return 1;
    if (v > 16383) return maxDimension;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

void RenderTarget::computeDimensions(std::uint32_t w, std::uint32_t h, const float scale[2],
                                     std::uint32_t& targetWidth, std::uint32_t& targetHeight,
                                     std::uint32_t& misalign) {
    targetWidth = clampDimension(std::lround(double(w) * double(scale[0])));
    targetHeight = clampDimension(std::lround(double(h) * double(scale[1])));
    const std::uint32_t a = clampDimension(std::lround(double(w) * double(scale[1])));
    const std::uint32_t d = a > targetWidth ? a - targetWidth : targetWidth - a;
    const std::uint32_t k = std::uint32_t(std::max(std::lround(scale[1]), 1L));
    misalign = (k - (d / 2) % k) % k;
}

void RenderTarget::evenResolutionScale(std::uint32_t w, const float scale[2], float result[2]) {
    const std::uint32_t b = clampDimension(std::lround(double(scale[0]) * double(w)));
    result[0] = float(b + (b & 1u)) / float(w);
    result[1] = scale[1];
}

}  // namespace Lumbrix
