// Screen boxes, kind 8: a flat box in screen space, a translucent fill with
// an optional frame of four bars around it, each in its own colour. The
// backgrounds of windows and panels. Coordinates are those of the 320 x 240
// screen, doubled on a console with the memory expansion, and masked to ten
// bits without clipping: a box off the screen's edge wraps.
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace box = velquora::drawing::screen_box;

namespace {

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t set_prim_colour = 0xFA000000;
constexpr uint32_t fill_rectangle = 0xF6000000;

uint32_t coordinate(int32_t scale, int32_t value) { return static_cast<uint32_t>(scale * value) & 0x3FF; }

void rectangle(uint8_t* rdram, int32_t scale, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    emit(rdram, fill_rectangle | coordinate(scale, x1) << 14 | coordinate(scale, y1) << 2,
         coordinate(scale, x0) << 14 | coordinate(scale, y0) << 2);
}

}  // namespace

// setup_screen_box_object(object, data): shows the object and copies the box
ZEPHR_FUNC void func_8000A780_00B380(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t data = arg_u32(ctx, 1);
    store_u8(rdram, object + obj::visible, 1);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    // An object made without set-up data, or without a record, keeps its record as it is.
    if (missing(data) || missing(record)) return;
    store_s16(rdram, record + box::x, load_s16(rdram, data + box::x));
    store_s16(rdram, record + box::y, load_s16(rdram, data + box::y));
    for (uint32_t i = 0; i < 8; ++i)
        store_u8(rdram, record + box::fill_colour + i, load_u8(rdram, data + box::fill_colour + i));
    store_u16(rdram, record + box::width, load_u16(rdram, data + box::width));
    store_u16(rdram, record + box::height, load_u16(rdram, data + box::height));
    store_u16(rdram, record + box::thickness, load_u16(rdram, data + box::thickness));
}

// draw_screen_box_object(object): the box's fill and frame as fill rectangles
ZEPHR_FUNC void func_8000A828_00B428(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    if (missing(record)) return;
    const int32_t k = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? 2 : 1;

    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xE3000A01, 0);                 // one-cycle mode
    emit(rdram, 0xD9D0F9FA, 0);                 // no z-buffer, shading, culling, fog, lighting, texgen
    emit(rdram, 0xFCFFFFFF, 0xFFFDF6FB);        // combiner: the primitive colour
    emit(rdram, 0xE200001C, 0x00504240);        // translucent surface

    const int32_t x = load_s16(rdram, record + box::x);
    const int32_t y = load_s16(rdram, record + box::y);
    const int32_t w = load_u16(rdram, record + box::width);
    const int32_t h = load_u16(rdram, record + box::height);
    if (load_u8(rdram, record + box::fill_colour + 3) != 0) {
        emit(rdram, pipe_sync, 0);
        emit(rdram, set_prim_colour, load_u32(rdram, record + box::fill_colour));
        rectangle(rdram, k, x, y, x + w, y + h);
    }
    const int32_t t = load_u16(rdram, record + box::thickness);
    if (t != 0 && load_u8(rdram, record + box::frame_colour + 3) != 0) {
        emit(rdram, pipe_sync, 0);
        emit(rdram, set_prim_colour, load_u32(rdram, record + box::frame_colour));
        rectangle(rdram, k, x - t, y - t, x, y + h + t);          // left
        rectangle(rdram, k, x + w, y - t, x + w + t, y + h + t);  // right
        rectangle(rdram, k, x, y - t, x + w, y);                  // top
        rectangle(rdram, k, x, y + h, x + w, y + h + t);          // bottom
    }
}
