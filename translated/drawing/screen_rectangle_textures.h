// The textured branch of the screen rectangles (kind 13): render mode and
// combiner from the flags, the texture load (one texture by block, or two
// textures by tile for the two-cycle blend), and the texture rectangle
// clipped at the screen's left and top edges. kind13_draw hands over the
// private copy of the kind record and the screen rectangle, and goes on
// with the border afterwards.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::drawing {

// The rectangle a kind 13 object covers, in the pixels of the drawn screen
// (doubled on a console with the memory expansion), and the texture step of
// one pixel at scale 1.0 (s5.10).
struct ScreenRectangle {
    int16_t x0, y0, x1, y1;
    uint32_t step;
};

// `copy` is the guest address of the draw's private copy of the kind record.
void draw_textured_rectangle(uint8_t* rdram, zephr_context* ctx, uint32_t copy, const ScreenRectangle& area);

}  // namespace velquora::drawing
