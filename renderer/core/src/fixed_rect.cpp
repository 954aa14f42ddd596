/*
 * Combines, tests and scales rectangles whose corners are stored in quarter pixels, with lower
 * right edges counted as inside.
 */
#include "lumbrix/fixed_rect.h"

#include <algorithm>
#include <cmath>

namespace Lumbrix {

void FixedRect::merge(const FixedRect& other) {
    ulx = std::min(ulx, other.ulx);
    uly = std::min(uly, other.uly);
    lrx = std::max(lrx, other.lrx);
    lry = std::max(lry, other.lry);
}

FixedRect FixedRect::intersection(const FixedRect& other) const {
    if (isNull() || other.isNull()) return {};
    // Rectangles that do not overlap give a result whose upper left corner lies beyond its lower
    // right.
    return {std::max(ulx, other.ulx), std::max(uly, other.uly), std::min(lrx, other.lrx), std::min(lry, other.lry)};
}

bool FixedRect::contains(std::int32_t x, std::int32_t y) const {
    return !isNull() && ulx <= x && x <= lrx && uly <= y && y <= lry;
}

bool FixedRect::containsRect(const FixedRect& r) const {
    return r.ulx >= ulx && r.uly >= uly && r.lrx <= lrx && r.lry <= lry;
}

FixedRect FixedRect::scaled(float xScale, float yScale) const {
    const auto quarters = [](float pixels) { return static_cast<std::int32_t>(pixels) * 4; };
    // Rounding outward to whole pixels keeps the scaled area covered: at scale 1.5, left 3 becomes
    // 4 (stored as 16) and right 5 becomes 8 (stored as 32).
    return {quarters(std::floor(static_cast<float>(left(0)) * xScale)),
            quarters(std::floor(static_cast<float>(top(0)) * yScale)),
            quarters(std::ceil(static_cast<float>(right(1)) * xScale)),
            quarters(std::ceil(static_cast<float>(bottom(1)) * yScale))};
}

}  // namespace Lumbrix
