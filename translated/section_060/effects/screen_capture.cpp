// The screen capture effect: a display list, built once into a heap block,
// that draws the frame buffer back onto the screen as horizontal texture
// strips; a full-screen object shows it while the fade state lowers its alpha,
// and the list is freed once the object has stopped drawing it. The busy word
// lets an overlay wait for the end.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace sc = velquora::section60::screen_capture;
namespace ts = velquora::kernel::task_globals;

// The two frame-buffer layouts.
struct Layout {
    uint32_t block, buffer, scissor, rows, last_edge;
    uint32_t load_tile, load_block, tile_w0, tile_w1, tile_size, rect_w0;
};
constexpr Layout expanded{sc::large_block, sc::large_buffer, 0x009FC77C, 3, 462,
                          0x070982A0, 0x0777F00D, 0xF5114000, 0x000982A0, 0x009FC008, 0xE4A00000};
constexpr Layout standard{sc::small_block, sc::small_buffer, 0x004FC3BC, 6, 240,
                          0x07098290, 0x0777F01A, 0xF510A000, 0x00098290, 0x004FC014, 0xE4500000};

class ListWriter {
public:
    ListWriter(uint8_t* rdram, uint32_t at) : rdram_(rdram), at_(at) {}
    void operator()(uint32_t w0, uint32_t w1) {
        store_u32(rdram_, at_, w0);
        store_u32(rdram_, at_ + 4, w1);
        at_ += 8;
    }
    uint32_t at() const { return at_; }

private:
    uint8_t* rdram_;
    uint32_t at_;
};

void write_list(ListWriter& put, const Layout& m) {
    put(0xE7000000, 0x00000000);  // pipe sync
    put(0xE3000A01, 0x00000000);  // one-cycle mode
    put(0xE3000C00, 0x00080000);  // texture perspective on
    put(0xD9D0F9FA, 0x00000000);  // geometry mode: clear 0x2F0605
    put(0xD9FFFFFF, 0x00220004);  // geometry mode: set 0x220004
    put(0xED000000, m.scissor);
    put(0xE200001C, 0x00504340);  // render mode: blended over memory, no depth
    put(0xFCFFFFFF, 0xFFFCF67B);  // combine: texel 0 colour, primitive alpha
    put(0xD7000002, 0xFFFFFFFF);  // texture on
    put(0xE3000F00, 0x00000000);  // texture LOD off
    put(0xE2001E01, 0x00000000);  // alpha compare none
    put(0xF9000000, 0x00000001);  // blend colour
    put(0xE3001201, 0x00002000);  // bilinear filter
    put(0xE3001001, 0x00000000);  // no texture lookup table
    put(0xE3000C00, 0x00000000);  // texture perspective off
    uint32_t k = 0;
    for (uint32_t row0 = 0; row0 + m.rows < m.last_edge; row0 += m.rows, ++k) {
        put(0xFD100000, m.buffer + k * sc::strip_bytes);  // texture image: RGBA 16
        put(0xF5100000, m.load_tile);
        put(0xE6000000, 0x00000000);  // load sync
        put(0xF3000000, m.load_block);
        put(0xE7000000, 0x00000000);  // pipe sync
        put(m.tile_w0, m.tile_w1);
        put(0xF2000000, m.tile_size);
        put(m.rect_w0 | ((row0 + m.rows) * 4), row0 * 4);
        put(0xE1000000, 0x00000000);  // s = t = 0
        put(0xF1000000, 0x04000400);  // ds/dx = dt/dy = 1.0
    }
    put(0xD7000000, 0x80008000);  // texture off
    put(0xDF000000, 0x00000000);  // end of list
}

}  // namespace

// screen_capture_idle() -> 1 when no capture runs
ZEPHR_FUNC void func_801C5BD4_6B9144(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::screen_capture_busy) == 0 ? 1 : 0);
}

// screen_capture_build_list(task, objects): the strips of the frame buffer in
// one heap block. Without a block nothing is written: the task ends and the
// busy word reads idle again.
ZEPHR_FUNC void func_801C5BE4_6B9154(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const Layout& m = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? expanded : standard;
    const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, m.block));
    set_word(rdram, g::screen_capture_list, block);
    set_word(rdram, g::screen_capture_cursor, block);
    if (missing(block)) {
        set_word(rdram, g::screen_capture_busy, 0);
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }
    ListWriter put(rdram, block);
    write_list(put, m);
    set_word(rdram, g::screen_capture_cursor, put.at());
    call_guest(rdram, ctx, s6::set_task_handler, task, s60::screen_capture_show_address);
}

// screen_capture_show(task, objects): the capture object draws the list; retried until an object is free
ZEPHR_FUNC void func_801C61C4_6B9734(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t object;
    {
        GuestFrame frame(ctx, 0x18);
        object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, g::capture_object_descriptor));
    }
    if (missing(object)) return;
    collect(rdram, ctx, task);
    const uint32_t r = record_of(rdram, object);
    if (!missing(r)) {
        store_u32(rdram, r + obj::display, 0);
        store_u16(rdram, r + obj::head, 0);
        store_u16(rdram, r + obj::half_2c, 0);
        store_u32(rdram, r + obj::model, word(rdram, g::screen_capture_list));
        store_u32(rdram, r + obj::flags, 256);
    }
    store_u16(rdram, ts::task_system_state + 0xA4, 0);
    store_u16(rdram, ts::task_system_state + 0xA6, 1);
    store_f32(rdram, g::screen_capture_alpha, 127.0f);
    set_handler(rdram, ctx, task, s60::screen_capture_fade_step_address);
}

// screen_capture_release_list(task, objects): the list freed on the eighth call
ZEPHR_FUNC void func_801C63B4_6B9924(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t n = load_u16(rdram, task + sc::release_frames);
    store_u16(rdram, task + sc::release_frames, static_cast<uint16_t>(n + 1));
    if (n <= 6) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::heap_free, word(rdram, g::screen_capture_list));
    call_guest(rdram, ctx, s6::set_task_handler, task, s60::screen_capture_fade_finish_address);
}

// start_screen_capture_fade() -> 1 when the fade task was created. Refused while
// the graphics scheduler's word forbids a capture; without a task the render
// switches keep their capture values.
ZEPHR_FUNC void func_801C5B2C_6B909C(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::graphics_capture_block) != 0) return return_u32(ctx, 0);
    store_u16(rdram, ts::task_system_state + 0xA6, 1);
    store_u16(rdram, ts::task_system_state + 0xA4, 2);
    const uint32_t parent = word(rdram, g::track3_task_word);
    uint32_t task = 0;
    if (!missing(parent)) {
        GuestFrame frame(ctx, 0x30);
        const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t k = 0; k < 5; ++k) store_u32(rdram, local + 4 * k, load_u32(rdram, g::capture_fade_descriptor + 4 * k));
        task = static_cast<uint32_t>(call_guest_word(rdram, ctx, s6::create_task, parent, local));
    }
    if (missing(task)) return return_u32(ctx, 0);
    store_u16(rdram, task + sc::release_frames, 0);
    set_word(rdram, g::screen_capture_busy, 1);
    return_u32(ctx, 1);
}

// screen_capture_fade_step(task, objects): alpha twice the level, the level down by its step;
// at 1.5 or below the picture is hidden, the switches cleared and the release begins
ZEPHR_FUNC void func_801C6294_6B9804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    collect(rdram, ctx, task);
    const uint32_t object = load_u32(rdram, task + gtask::first_object);
    const uint32_t r = record_of(rdram, object);
    float level = load_f32(rdram, g::screen_capture_alpha);
    if (!missing(r)) store_u8(rdram, r + obj::colour1 + 3, static_cast<uint8_t>(zephr::trunc_to_s32(level + level)));
    level = level - load_f32(rdram, g::screen_capture_fade_step);
    store_f32(rdram, g::screen_capture_alpha, level);
    if (!(level <= 1.5f)) return;
    if (!missing(object)) store_u8(rdram, object + gobj::visible, 0);
    store_u16(rdram, ts::task_system_state + 0xA6, 0);
    store_u16(rdram, ts::task_system_state + 0xA4, 0);
    store_u16(rdram, task + sc::release_frames, 0);
    set_handler(rdram, ctx, task, s60::screen_capture_release_list_address);
}

// screen_capture_fade_finish(task): idle again, the task gone
ZEPHR_FUNC void func_801C640C_6B997C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::screen_capture_busy, 0);
    destroy(rdram, ctx, arg_u32(ctx, 0));
}
