// The frame driver: the frame's opening commands (segment 0, depth clear,
// colour image, colour clear), the up to 16 drawing passes each led by a view
// object, the walk that hands every object of a pass to its kind's builder,
// and the boot-time reset of the frame state.
#include <cstdio>

#include "object_walk.h"
#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/error_report.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;

namespace velquora::drawing {

void display_list_overflow(uint32_t write_pointer, uint32_t list_start) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Velquora: the frame's display list is full (write pointer 0x%08X, list at 0x%08X); "
                  "the frame cannot be drawn.",
                  write_pointer, list_start);
    zephr::show_error_message(text);
    zephr::exit_with_error(__FILE__, __LINE__, "emit", 1);
}

void object_walk_too_deep() {
    zephr::show_error_message(
        "Velquora: the object tree holds more than 100 pending siblings in one walk; the frame cannot be drawn.");
    zephr::exit_with_error(__FILE__, __LINE__, "walk_object_tree", 1);
}

}  // namespace velquora::drawing

namespace {

// The two fixed screen set-ups, chosen by the console's memory size.
struct Screen {
    uint32_t depth_buffer;
    uint32_t color_buffers;
    uint32_t color_buffer_stride;
    uint32_t scissor;         // G_SETSCISSOR word 1: the full screen
    uint32_t width_field;     // width - 1
    uint32_t fill_rectangle;  // G_FILLRECT word 0 over the full screen
};
constexpr Screen expanded_screen{0x00700000, 0x00400000, 0x100000, 0x00A00780, 0x27F, 0xF69FC77C};
constexpr Screen low_screen{0x000CE9C0, 0x0038F800, 0x25800, 0x005003C0, 0x13F, 0xF64FC3BC};

const Screen& screen(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? expanded_screen : low_screen;
}

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t cycle_fill_w0 = 0xE3000A01, cycle_fill_w1 = 0x00300000;
constexpr uint32_t set_scissor = 0xED000000;
constexpr uint32_t set_fill_color = 0xF7000000;
constexpr uint32_t segment_0 = 0xDB060000;
constexpr uint32_t max_depth_pair = 0xFFFCFFFC;

uint16_t state_u16(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, task_system::at(offset)); }

// RGBA5551 packing of the clear colour.
uint32_t packed_clear_color(const uint8_t* rdram) {
    const uint32_t r = state_u16(rdram, task_system::clear_red), g = state_u16(rdram, task_system::clear_green);
    const uint32_t b = state_u16(rdram, task_system::clear_blue), a = state_u16(rdram, task_system::clear_alpha);
    return ((r << 8) & 0xF800) | ((g << 3) & 0x07C0) | ((b >> 2) & 0x003E) | (a & 1);
}

}  // namespace

// render_frame
ZEPHR_FUNC void func_80006790_007390(uint8_t* rdram, zephr_context* ctx) {
    emit(rdram, segment_0, 0);
    if (state_u16(rdram, task_system::skip_depth_clear) == 0) call_guest(rdram, ctx, s6::clear_depth_buffer);
    call_guest(rdram, ctx, s6::set_frame_color_image);
    if (state_u16(rdram, task_system::skip_color_clear) == 0) call_guest(rdram, ctx, s6::clear_color_buffer);
    if (state_u16(rdram, task_system::display_suspend) != 0) return;
    for (int pass = 0; pass < draw_passes; ++pass) {
        const uint32_t mask = (0x8000u >> pass) & 0xFFFF;
        const uint32_t view = find_pass_view(rdram, ctx, mask);
        if (view != 0) call_guest(rdram, ctx, s6::draw_object_tree, mask, view);
    }
}

// draw_object_tree(mask, first) -> all ones when the walk emptied its stack
ZEPHR_FUNC void func_800068C0_0074C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = arg_u32(ctx, 0) & 0xFFFF;
    const uint32_t first = arg_u32(ctx, 1);
    store_u32(rdram, task_system::at(task_system::render_setup_cache), 0);
    const bool emptied = walk_object_tree(rdram, ctx, mask, first,
                                          [&](uint32_t object) { call_guest(rdram, ctx, s6::draw_object, object); });
    return_s32(ctx, emptied ? -1 : 0);
}

// draw_object(object): clears its frame word, then runs its kind's builder
ZEPHR_FUNC void func_800069A8_0075A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    store_u32(rdram, object + obj::draw_word, 0);
    // The builders are resident: each is called directly, as the kind set-ups are.
    zephr_func_t* builder = nullptr;
    switch (load_u16(rdram, object + obj::kind)) {
        case 1: builder = s6::kind1_draw; break;
        case 2: builder = s6::kind2_draw; break;
        case 3: builder = s6::kind3_draw; break;
        case 4: builder = s6::kind4_draw; break;
        case 5: builder = s6::kind5_draw; break;
        case 6: builder = s6::draw_model_object; break;
        case 7: builder = s6::kind7_draw; break;
        case 8: builder = s6::draw_screen_box_object; break;
        case 9: builder = s6::draw_text_slot_object; break;
        case 10: builder = s6::draw_text_line_object; break;
        case 11: builder = s6::kind11_draw; break;
        case 12: builder = s6::draw_model_object; break;
        case 13: builder = s6::kind13_draw; break;
        default: return;
    }
    call_guest(rdram, ctx, builder, object);
}

// object_visible(object) -> 0 when it or an ancestor is hidden, else the topmost one's byte
ZEPHR_FUNC void func_80006AB4_0076B4(uint8_t* rdram, zephr_context* ctx) {
    uint32_t object = arg_u32(ctx, 0);
    uint8_t visible = load_u8(rdram, object + obj::visible);
    if (visible == 0) return return_s32(ctx, 0);
    for (uint32_t parent = load_u32(rdram, object + obj::parent); parent != 0;
         parent = load_u32(rdram, object + obj::parent)) {
        object = parent;
        visible = load_u8(rdram, object + obj::visible);
        if (visible == 0) return return_s32(ctx, 0);
    }
    return_s32(ctx, visible);
}

// set_frame_color_image: the colour image back at the frame's colour buffer
ZEPHR_FUNC void func_80007750_008350(uint8_t* rdram, zephr_context* ctx) {
    const Screen& s = screen(rdram, ctx);
    const uint32_t index = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::scheduler_get_framebuffer_index, velquora::globals::scheduler_record_address));
    const uint32_t size = state_u16(rdram, task_system::color_image_size) & 3u;
    emit(rdram, pipe_sync, 0);
    emit(rdram, set_scissor, s.scissor);
    emit(rdram, 0xFF000000u | size << 19 | s.width_field, s.color_buffers + index * s.color_buffer_stride);
}

// clear_color_buffer: a fill of the whole screen with the clear colour
ZEPHR_FUNC void func_800078AC_0084AC(uint8_t* rdram, zephr_context* ctx) {
    const Screen& s = screen(rdram, ctx);
    const uint32_t c = packed_clear_color(rdram);
    emit(rdram, cycle_fill_w0, cycle_fill_w1);
    emit(rdram, set_fill_color, c | c << 16);
    emit(rdram, s.fill_rectangle, 0);
    emit(rdram, pipe_sync, 0);
}

// clear_depth_buffer: the colour image at the depth buffer, filled with the maximum depth
ZEPHR_FUNC void func_800079B0_0085B0(uint8_t* rdram, zephr_context* ctx) {
    const Screen& s = screen(rdram, ctx);
    emit(rdram, pipe_sync, 0);
    emit(rdram, cycle_fill_w0, cycle_fill_w1);
    emit(rdram, set_scissor, s.scissor);
    emit(rdram, 0xFF100000u | s.width_field, s.depth_buffer);
    emit(rdram, 0xFE000000u, s.depth_buffer);
    emit(rdram, set_fill_color, max_depth_pair);
    emit(rdram, s.fill_rectangle, 0);
    emit(rdram, pipe_sync, 0);
}

// init_frame_state: both frame records and the kernel globals cleared, then the boot values
ZEPHR_FUNC void func_80007B70_008770(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::zero_memory, frame_state_start, frame_state_size);
    store_u16(rdram, task_system::at(task_system::clear_alpha), 1);
    store_u16(rdram, task_system::at(task_system::color_image_size), 2);
    store_u32(rdram, task_system::at(task_system::kernel_word_dc), 0xFFFFFFFF);
    store_u32(rdram, task_system::at(task_system::kernel_word_1a0), 0xFFFFFFFF);
    call_guest(rdram, ctx, s6::touch_pause_word);
}
