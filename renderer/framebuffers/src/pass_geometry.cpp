/*
 * Turns fixed-point rectangles into scissors and viewports in target pixels, with horizontal
 * positions scaled about an anchor per edge so that content can follow the centre or a side of a
 * widened picture. The scissor and viewport functions share the anchor formula but round
 * differently. clampToViewport then limits a scissor to a viewport.
 */
#include "lumbrix/pass_geometry.h"

#include <algorithm>
#include <cmath>

namespace Lumbrix {

namespace {

constexpr std::int32_t centreOrigin = 2048;

// The anchor of an edge: origin / 1024 of the native width, moved out by the
// extended fraction; the centre for origin 2048 and above.
float anchor(std::int32_t origin, float n, float w) {
    // With n 320 and origin 1024, w 1 gives 320, w 0 gives the centre 160, and w 0.5 gives 160 +
    // 80 = 240.
    return std::trunc(n * float(origin) / 1024.0f) * w + (1.0f - w) * std::trunc(n / 2.0f);
}

}  // namespace

ScissorRect scissorFromRect(const FixedRect& r, const float scale[2], float n, float f, float w, std::int32_t d,
                            std::int32_t oL, std::int32_t oR) {
    if (r.isNull()) return {};
    const float sx = scale[0];
    const float sy = scale[1];
    const float aL = oL < centreOrigin ? std::round(anchor(oL, n, w)) : std::trunc(n / 2.0f);
    const float aR = oR < centreOrigin ? std::round(anchor(oR, n, w)) : std::trunc(n / 2.0f);
    // Left rounds down and right rounds up, so the scissor never loses a partly covered column.
    // With n 320, f 0.75, sx 2 and centred edges, 0 to 320 becomes 40 to 280, then 80 to 560.
    const float x0f = std::floor(((float(r.left(1)) - aL) * f + aL) * sx);
    const float x1f = std::ceil(((float(r.right(1)) - aR) * f + aR) * sx);
    ScissorRect s;
    s.y0 = std::int32_t(std::round(float(r.top(1)) * sy));
    s.y1 = std::int32_t(std::round(float(r.bottom(1)) * sy));
    s.x0 = std::int32_t(x0f);
    s.x1 = std::int32_t(x1f);
    // Anchored edges snap to whole pixels of the vertical scale; a scale
    // that rounds to 0 does not snap (the same as snapping to 1).
    const auto snap = std::int32_t(std::round(sy));
    if (oL < centreOrigin) s.x0 = s.x0 - (snap != 0 ? s.x0 % snap : 0) - d;
    if (oR < centreOrigin) s.x1 = s.x1 - (snap != 0 ? s.x1 % snap : 0) - d;
    return s;
}

torvid::RenderViewport viewportFromRect(const FixedRect& r, const float scale[2], float n, float f, float w, float g,
                                        std::int32_t oL, std::int32_t oR) {
    const float sx = scale[0];
    const float sy = scale[1];
    const float aL = oL < centreOrigin ? anchor(oL, n, w) : 0.5f * n;
    const float aR = oR < centreOrigin ? anchor(oR, n, w) : 0.5f * n;
    float x0 = std::round(((float(r.left(1)) - aL) * f + aL) * sx);
    float x1 = std::round(((float(r.right(1)) - aR) * f + aR) * sx);
    const float y0 = std::round(float(r.top(1)) * sy);
    const float y1 = std::round(float(r.bottom(1)) * sy);
    // The remainder is taken against the unrounded scale, unlike the scissor: at sy 2.5, an x0 of
    // 101 drops to 100 here, while the scissor snaps by 3 to 99.
    if (oL < centreOrigin) x0 = x0 - std::fmod(x0, sy) - g;
    if (oR < centreOrigin) x1 = x1 - std::fmod(x1, sy) - g;
    return {x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f};
}

// Rounds the viewport outward, so x 10.5 with width 20 allows 10 to 31. Rectangles that do not
// overlap give an inverted result, which the caller has to treat as empty.
ScissorRect clampToViewport(const ScissorRect& s, const torvid::RenderViewport& v) {
    return {std::max(s.x0, std::int32_t(std::floor(v.x))), std::max(s.y0, std::int32_t(std::floor(v.y))),
            std::min(s.x1, std::int32_t(std::ceil(v.x + v.width))),
            std::min(s.y1, std::int32_t(std::ceil(v.y + v.height)))};
}

}  // namespace Lumbrix
