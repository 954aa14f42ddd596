// The clipped texture rectangle of the screen-space builders (the textured
// screen rectangles and the tile layers): G_TEXRECT with its corners in 10.2
// and those below 0 taken as 0, then the start texel and the steps. A
// rectangle cut at the left or top screen edge starts its texture further on
// by the part cut off, so the visible texels stay where they were.
#pragma once

#include <algorithm>
#include <cstdint>

#include "velquora/drawing/display_list.h"

namespace velquora::drawing {

struct TextureRectangle {
    int16_t xl, yl, xh, yh;  // 10.2 screen coordinates
    int32_t s, t;            // the start texel, 10.5
    int16_t dsdx, dtdy;      // texel steps per pixel, 5.10
};

namespace detail {
inline uint32_t texture_rectangle_field(int16_t value) { return static_cast<uint32_t>(std::max<int16_t>(value, 0)) & 0xFFF; }
// How far the texture moves on for an edge below 0: (edge x step) >> 7,
// which can only move it in the direction of the step.
inline int32_t clip_correction(int16_t edge, int16_t step) {
    if (edge >= 0) return 0;
    const int32_t p = (edge * step) >> 7;
    return step < 0 ? std::max(p, 0) : std::min(p, 0);
}
}  // namespace detail

inline void emit_texture_rectangle(uint8_t* rdram, const TextureRectangle& r) {
    using detail::texture_rectangle_field;
    emit(rdram, 0xE4000000 | texture_rectangle_field(r.xh) << 12 | texture_rectangle_field(r.yh),
         texture_rectangle_field(r.xl) << 12 | texture_rectangle_field(r.yl));
    const int32_t s = r.s - detail::clip_correction(r.xl, r.dsdx);
    const int32_t t = r.t - detail::clip_correction(r.yl, r.dtdy);
    emit(rdram, 0xE1000000, static_cast<uint32_t>(s) << 16 | (static_cast<uint32_t>(t) & 0xFFFF));
    emit(rdram, 0xF1000000,
         static_cast<uint32_t>(static_cast<uint16_t>(r.dsdx)) << 16 | static_cast<uint16_t>(r.dtdy));
}

}  // namespace velquora::drawing
