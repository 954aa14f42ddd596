// Screen rectangles, kind 13: a solid or translucent colour fill, or a
// textured rectangle of one or two textures, with an optional one-colour
// border, drawn with RDP rectangle commands in screen coordinates (no
// matrices, no vertices). Positions are given for the 320 x 240 screen and
// doubled on a console with the memory expansion. A rectangle whose scaled
// size is zero or whose top-left corner lies past the right or bottom edge
// is dropped; one partly off the left or top edge is clipped there.
#include <algorithm>
#include <cstdint>

#include "screen_rectangle_textures.h"
#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace rect = velquora::drawing::screen_rect;

namespace {

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t set_render_mode = 0xE200001C;
constexpr uint32_t combine_primitive_w0 = 0xFCFFFFFF, combine_primitive_w1 = 0xFFFDF6FB;
constexpr uint32_t set_prim_colour = 0xFA000000;
constexpr uint32_t opaque_surface = 0x0F0A4000;
constexpr uint32_t translucent_surface = 0x00504240;
constexpr uint32_t coverage_saving_surface = 0x00504340;
constexpr int32_t lowest_drawn_alpha = 8;

// Where the draw keeps its private copy of the record, in its guest frame.
constexpr uint32_t frame_size = 0x68;
constexpr uint32_t copy_offset = 0x20;

// A size times its scale, rounded to the nearest whole pixel (the product in
// single precision, the rounding in double), as a 16-bit value.
int16_t scaled(int16_t size, float scale) {
    const float product = static_cast<float>(size) * scale;
    return static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(product) + 0.5));
}

uint32_t field(int16_t value) { return static_cast<uint32_t>(std::max<int16_t>(value, 0)) & 0x3FF; }

// A fill rectangle with its corners clipped to the screen's top-left quadrant.
void clipped_fill(uint8_t* rdram, int16_t ulx, int16_t uly, int16_t lrx, int16_t lry) {
    emit(rdram, 0xF6000000 | field(lrx) << 14 | field(lry) << 2, field(ulx) << 14 | field(uly) << 2);
}

void fill(uint8_t* rdram, uint32_t copy, const ScreenRectangle& r, uint32_t render_mode) {
    emit(rdram, combine_primitive_w0, combine_primitive_w1);
    emit(rdram, set_render_mode, render_mode);
    emit(rdram, set_prim_colour, load_u32(rdram, copy + rect::colour));
    clipped_fill(rdram, r.x0, r.y0, r.x1, r.y1);
}

// Four strips inside the rectangle's edges. A border as wide as the rectangle
// or wider makes the left and right strips cover all of it.
void border(uint8_t* rdram, uint32_t copy, uint16_t flags, const ScreenRectangle& r) {
    const int16_t b = static_cast<int16_t>(load_u16(rdram, copy + rect::border_width));
    emit(rdram, set_render_mode, (flags & rect::flag_border_translucent) != 0 ? translucent_surface : opaque_surface);
    emit(rdram, combine_primitive_w0, combine_primitive_w1);
    emit(rdram, set_prim_colour, load_u32(rdram, copy + rect::border_colour));
    const int16_t xa = std::min(static_cast<int16_t>(r.x0 + b), r.x1);
    const int16_t xb = std::max(static_cast<int16_t>(r.x1 - b), r.x0);
    const int16_t ya = std::min(static_cast<int16_t>(r.y0 + b), r.y1);
    const int16_t yb = std::max(static_cast<int16_t>(r.y1 - b), r.y0);
    clipped_fill(rdram, r.x0, r.y0, xa, r.y1);  // left
    clipped_fill(rdram, xb, r.y0, r.x1, r.y1);  // right
    clipped_fill(rdram, xa, r.y0, xb, ya);      // top
    clipped_fill(rdram, xa, yb, xb, r.y1);      // bottom
}

}  // namespace

// kind13_setup(object, data): shows the object, copies 60 bytes of data, scales 1.0
ZEPHR_FUNC void func_80011900_012500(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t data = arg_u32(ctx, 1);
    store_u8(rdram, object + obj::visible, 1);
    const uint32_t record = load_u32(rdram, object + obj::small_record);
    if (missing(record)) return;
    // Without set-up data nothing is copied: the data is not read through address 0.
    if (!missing(data)) call_guest(rdram, ctx, s6::bcopy, data, record, rect::copied_size);
    store_f32(rdram, record + rect::scale_x, 1.0f);
    store_f32(rdram, record + rect::scale_y, 1.0f);
}

// kind13_draw(object): the rectangle's fill or texture, border and closing sync
ZEPHR_FUNC void func_80011958_012558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::small_record);
    if (missing(record)) return;
    GuestFrame frame(ctx, frame_size);
    const uint32_t copy = static_cast<uint32_t>(frame.at(copy_offset));
    for (uint32_t i = 0; i < rect::copied_size; i += 4) store_u32(rdram, copy + i, load_u32(rdram, record + i));

    const int16_t width = scaled(load_s16(rdram, copy + rect::width), load_f32(rdram, copy + rect::scale_x));
    const int16_t height = scaled(load_s16(rdram, copy + rect::height), load_f32(rdram, copy + rect::scale_y));
    if (width == 0 || height == 0) return;

    const int16_t x = load_s16(rdram, copy + rect::x), y = load_s16(rdram, copy + rect::y);
    ScreenRectangle r{x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height), 0x400};
    if (call_guest(rdram, ctx, s6::has_expansion_memory) != 0) {
        r = {static_cast<int16_t>(r.x0 * 2), static_cast<int16_t>(r.y0 * 2), static_cast<int16_t>(r.x1 * 2),
             static_cast<int16_t>(r.y1 * 2), 0x200};
        if (r.x0 > 639 || r.y0 >= 480) return;
    } else if (r.x0 >= 320 || r.y0 >= 240) {
        return;
    }

    const uint16_t flags = load_u16(rdram, copy + rect::flags);
    if ((flags & rect::flag_textured) != 0 && load_u16(rdram, copy + rect::texture_width) != 0 &&
        load_u16(rdram, copy + rect::texture_height) != 0) {
        draw_textured_rectangle(rdram, ctx, copy, r);
    } else if ((flags & rect::flag_translucent) == 0) {
        fill(rdram, copy, r, opaque_surface);
    } else if (load_u8(rdram, copy + rect::alpha) >= lowest_drawn_alpha) {
        fill(rdram, copy, r, (flags & rect::flag_coverage_save) != 0 ? coverage_saving_surface : translucent_surface);
    }
    if ((flags & rect::flag_border) != 0 && load_u16(rdram, copy + rect::border_width) != 0)
        border(rdram, copy, flags, r);
    emit(rdram, pipe_sync, 0);
}
