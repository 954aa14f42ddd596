// Where a framebuffer pass draws a rectangle of guest pixels in its target:
// scaled by the resolution scale and, when the picture is widened, squeezed
// by `f` around an anchor that the rectangle's origin word chooses (an
// origin below 2048 anchors at origin / 1024 of the native width N moved
// out by the extended fraction W; 2048 anchors at the centre), with
// anchored edges snapped to whole output pixels of the vertical scale less
// the misalignment.
#pragma once

#include <cstdint>

#include "lumbrix/fixed_rect.h"
#include "torvid/render_records.h"

namespace Lumbrix {

struct ScissorRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const ScissorRect&) const = default;
};

ScissorRect scissorFromRect(const FixedRect& rect, const float scale[2], float nativeWidth, float squeeze,
                            float extendedFraction, std::int32_t misalignment, std::int32_t leftOrigin,
                            std::int32_t rightOrigin);
torvid::RenderViewport viewportFromRect(const FixedRect& rect, const float scale[2], float nativeWidth, float squeeze,
                                        float extendedFraction, float misalignment, std::int32_t leftOrigin,
                                        std::int32_t rightOrigin);
ScissorRect clampToViewport(const ScissorRect& scissor, const torvid::RenderViewport& viewport);

}  // namespace Lumbrix
