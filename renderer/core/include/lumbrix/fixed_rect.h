// Rectangles in the RDP's 10.2 fixed-point screen coordinates (quarter
// pixels): scissors, drawn areas, rectangles and texture-coordinate ranges.
#pragma once

#include <climits>
#include <cstdint>

namespace Lumbrix {

struct FixedRect {
    std::int32_t ulx = INT32_MAX;
    std::int32_t uly = INT32_MAX;
    std::int32_t lrx = INT32_MIN;
    std::int32_t lry = INT32_MIN;

    // The null rectangle: merging anything into it gives that thing.
    FixedRect() = default;
    FixedRect(std::int32_t ulx_, std::int32_t uly_, std::int32_t lrx_, std::int32_t lry_)
        : ulx(ulx_), uly(uly_), lrx(lrx_), lry(lry_) {}

    bool isNull() const { return lrx < ulx || lry < uly; }
    bool isEmpty() const { return isNull() || lrx == ulx || lry == uly; }
    void merge(const FixedRect& other);
    FixedRect intersection(const FixedRect& other) const;
    bool contains(std::int32_t x, std::int32_t y) const;
    bool containsRect(const FixedRect& r) const;

    // Edges in whole pixels: toward minus infinity, or up when `ceil` is 1.
    int left(int ceil) const { return (ulx + 3 * ceil) >> 2; }
    int top(int ceil) const { return (uly + 3 * ceil) >> 2; }
    int right(int ceil) const { return (lrx + 3 * ceil) >> 2; }
    int bottom(int ceil) const { return (lry + 3 * ceil) >> 2; }
    int width(int ceilLeft, int ceilRight) const { return right(ceilRight) - left(ceilLeft); }
    int height(int ceilTop, int ceilBottom) const { return bottom(ceilBottom) - top(ceilTop); }

    // The pixel rectangle scaled outward, in quarter pixels again.
    FixedRect scaled(float xScale, float yScale) const;

    bool operator==(const FixedRect&) const = default;
};

}  // namespace Lumbrix
