// The frame-capture transitions: the last frame image shown as a full-screen
// picture that fades out, or cut into horizontal strips that fly apart,
// spinning and fading. Each comes as a pair of tasks: variant 0 draws, variant
// 1 waits for the scheduler's first frame buffer and then holds object
// drawing, variant 2 starts a camera task (fade) or adds one object (strips).
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/drawing/display_list.h"
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/round_nearest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

// Task work fields.
constexpr uint32_t task_flags = 0x2C;    // u32
constexpr uint32_t variant = 0x90;       // u8; the fade's release countdown (s16) afterwards
constexpr uint32_t strip_count = 0x91;   // u8: N, the strips that fly
constexpr uint32_t fade_level = 0x94;    // f32 (fade), s16 (strips)
constexpr uint32_t motion_frames = 0x96; // s16 (strips)
constexpr uint32_t buffer = 0x98;        // u32: the display-list block
constexpr uint32_t flag_set_up = 0x20;

// Object and kind-record fields.
constexpr uint32_t kind_resource = 0x00, kind_position = 0x04, kind_yaw = 0x12, kind_angles = 0x10;
constexpr uint32_t kind_scale = 0x18, kind_render_word = 0x24, kind_display_list = 0x28, kind_setup = 0x30;
constexpr uint32_t kind_alpha = 0x4B;
constexpr uint32_t display_data_flag = 0x40000000;
constexpr uint32_t picture_sort_key = 0x80000600;
constexpr uint16_t picture_passes = 4, strip_passes = 1;
constexpr uint32_t render_bit_100 = 0x100;

constexpr uint32_t camera_mode_bit = 4;
constexpr uint16_t hold_object_drawing = 2;
constexpr int16_t release_frames = 5;
constexpr float fade_start = 127.0f, fade_end = 1.5f;
constexpr int16_t strips_fade_start = 126, strips_fade_step = 2;

// The memory size picks the frame image, its line length and the lines a strip covers.
struct Frame {
    bool wide;
    uint32_t image;
};
Frame frame_of(uint8_t* rdram, zephr_context* ctx) {
    const bool wide = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    return {wide, wide ? g::captured_frame_image_wide : g::captured_frame_image};
}

using velquora::drawing::ListWriter;

// The texture load of 3840 bytes of the frame image at `image` into tile 0.
void put_strip_texture(ListWriter& dl, bool wide, uint32_t image) {
    dl.put(0xFD100000, image);
    dl.put(0xF5100000, wide ? 0x070982A0 : 0x07098290);
    dl.put(0xE6000000, 0);
    dl.put(0xF3000000, wide ? 0x0777F00D : 0x0777F01A);
    dl.put(0xE7000000, 0);
    dl.put(wide ? 0xF5114000 : 0xF510A000, wide ? 0x000982A0 : 0x00098290);
    dl.put(0xF2000000, wide ? 0x009FC008 : 0x004FC014);
}

constexpr uint32_t strip_bytes = 3840;

// The picture: the frame image drawn line group by line group onto the same screen lines.
void write_picture_list(uint8_t* rdram, uint32_t at, const Frame& f) {
    ListWriter dl(rdram, at);
    dl.put(0xE7000000, 0);
    dl.put(0xE3000A01, 0);
    dl.put(0xE3000C00, 0x00080000);
    dl.put(0xD9F1FBFF, 0);
    dl.put(0xED000000, f.wide ? 0x009FC77C : 0x004FC3BC);
    dl.put(0xE200001C, 0x00504340);
    dl.put(0xFCFFFFFF, 0xFFFCF67B);
    dl.put(0xD7000002, 0xFFFFFFFF);
    dl.put(0xE3000F00, 0);
    dl.put(0xE2001E01, 0);
    dl.put(0xF9000000, 0x00000001);
    dl.put(0xE3001201, 0x00002000);
    dl.put(0xE3001001, 0);
    dl.put(0xE3000C00, 0);
    const uint32_t lines = f.wide ? 3 : 6;
    const uint32_t rectangle = f.wide ? 0xE4A00000 : 0xE4500000;
    auto put_group = [&](uint32_t n) {
        put_strip_texture(dl, f.wide, f.image + strip_bytes * n);
        dl.put(rectangle | (4 * lines * (n + 1)), 4 * lines * n);
        dl.put(0xE1000000, 0);
        dl.put(0xF1000000, 0x04000400);
    };
    // Strip 0, then two at a time until the bottom edge of the strip after
    // next would reach the stop line.
    const uint32_t stop = f.wide ? 465 : 246;
    put_group(0);
    for (uint32_t n = 1; lines * (n + 2) < stop; n += 2) {
        put_group(n);
        put_group(n + 1);
    }
    dl.put(0xD7000000, 0x80008000);
    dl.put(0xDF000000, 0);
}

// One strip's list: its lines of the frame image on its own four vertices.
void write_strip_list(uint8_t* rdram, uint32_t at, const Frame& f, uint32_t i) {
    ListWriter dl(rdram, at);
    put_strip_texture(dl, f.wide, f.image + (f.wide ? 2 * strip_bytes : strip_bytes) * i);
    dl.put(0x01004008, (f.wide ? g::capture_strip_vertices_wide : g::capture_strip_vertices) + 64 * i);
    dl.put(0x06000204, 0x00020604);
    dl.put(0xD7000000, 0x80008000);
    dl.put(0xDF000000, 0);
}

uint32_t first_object(const uint8_t* rdram, uint32_t task) {
    return load_u32(rdram, task + velquora::kernel::game_task::first_object);
}
uint32_t kind_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}
void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) {
    store_u32(rdram, address, load_u32(rdram, address) | bits);
}

// No block for the display list: the task ends without a picture, leaving
// the transition flag and the two-buffer switch as a finished one does.
void end_without_picture(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    store_u8(rdram, state + gs::transition_running, 0);
    store_u16(rdram, g::two_framebuffers_flag, 0);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// Both pairs' variant 1: once the scheduler is on its first frame buffer,
// keep two buffers, hold object drawing and end.
void wait_then_hold_drawing(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    namespace sr = velquora::kernel::scheduler_record;
    if (load_u32(rdram, sr::address + sr::framebuffer_index) != 0) return;
    store_u16(rdram, g::two_framebuffers_flag, 1);
    store_u16(rdram, g::draw_control, hold_object_drawing);
    store_u8(rdram, state + gs::transition_running, 0);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// The first frame of the picture or the strips.
void show(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t next) {
    store_u8(rdram, state + gs::transition_running, 0);
    store_u16(rdram, g::two_framebuffers_flag, 1);
    call_guest(rdram, ctx, s6::set_task_handler, task, next);
}

uint32_t count_task_objects(const uint8_t* rdram, uint32_t task) {
    uint32_t n = 0;
    for (uint32_t o = first_object(rdram, task); !missing(o); o = load_u32(rdram, o + obj::task_next)) ++n;
    return n;
}

void set_up_strip(uint8_t* rdram, uint32_t object, const Frame& f, uint32_t list) {
    const uint32_t k = kind_of(rdram, object);
    store_u16(rdram, object + obj::pass_mask, strip_passes);
    store_u32(rdram, object + obj::key, picture_sort_key);
    if (missing(k)) return;
    store_u32(rdram, k + kind_setup, g::capture_strip_setup | display_data_flag);
    or_word(rdram, k + kind_render_word, render_bit_100);
    store_u16(rdram, k + kind_resource, 0);
    store_u32(rdram, k + kind_scale + 8, load_u32(rdram, g::capture_strip_scale_z));
    store_f32(rdram, k + kind_position + 8, 0.0f);
    store_u16(rdram, k + kind_yaw, 0x1000);
    store_u32(rdram, k + kind_display_list, list);
    store_u32(rdram, k + kind_scale + 0, load_u32(rdram, f.wide ? g::capture_strip_scale_x_wide : g::capture_strip_scale));
    store_u32(rdram, k + kind_scale + 4, load_u32(rdram, f.wide ? g::capture_strip_scale_y_wide : g::capture_strip_scale));
    store_f32(rdram, k + kind_position + 0, 0.0f);
    if (f.wide) store_u32(rdram, k + kind_position + 4, load_u32(rdram, g::capture_strip_y_wide));
    else store_f32(rdram, k + kind_position + 4, 0.0f);
}

// One spin angle step: trunc(value + 56 * trig(angle)), the product in single, the sum in double.
int16_t spun(int16_t value, float trig) {
    return static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(value) + static_cast<double>(56.0f * trig)));
}

}  // namespace

// capture_fade_setup_handler(task, objects): by the variant byte, the picture
// of the frame image, the drawing hold, or the camera task.
ZEPHR_FUNC void func_80132358_511A68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t v = load_u8(rdram, task + variant);
    if (v == 2) {
        call_guest(rdram, ctx, s11::start_camera_mode_task, camera_mode_bit);
        call_guest(rdram, ctx, s6::set_task_handler, task, s11::idle_task_handler_address);
        return;
    }
    store_u8(rdram, state + gs::transition_running, 1);
    if (v == 1) return static_cast<void>(call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_wait_idle_handler_address));
    if (v != 0) return;
    if (call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor) == 0) return;  // again next frame
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t picture = load_u32(rdram, g::task_object_array);
    store_u16(rdram, picture + obj::pass_mask, picture_passes);
    or_word(rdram, task + task_flags, flag_set_up);
    const Frame f = frame_of(rdram, ctx);
    const uint32_t list = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc_zeroed, f.wide ? 0x4000u : 0x1000u));
    if (missing(list)) return end_without_picture(rdram, ctx, task);
    store_u32(rdram, task + buffer, list);
    const uint32_t k = kind_of(rdram, picture);
    if (!missing(k)) {
        store_u32(rdram, k + kind_display_list, list);
        or_word(rdram, k + kind_render_word, render_bit_100);
        store_u16(rdram, k + kind_resource, 0);
    }
    store_u32(rdram, picture + obj::key, picture_sort_key);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_fade_show_handler_address);
    store_f32(rdram, task + fade_level, fade_start);
    write_picture_list(rdram, list, f);
}

// capture_wait_idle_handler(task, objects): the fade pair's drawing hold.
ZEPHR_FUNC void func_80132D28_512438(uint8_t* rdram, zephr_context* ctx) {
    wait_then_hold_drawing(rdram, ctx, arg_u32(ctx, 0));
}

// capture_fade_show_handler(task, objects): the picture's first frame.
ZEPHR_FUNC void func_80132D74_512484(uint8_t* rdram, zephr_context* ctx) {
    show(rdram, ctx, arg_u32(ctx, 0), s11::capture_fade_step_handler_address);
}

// capture_fade_step_handler(task, objects): alpha twice the fade level, which
// falls by the data's step; at 1.5 or less the picture goes.
ZEPHR_FUNC void func_80132DB0_5124C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t picture = first_object(rdram, task);
    const uint32_t k = kind_of(rdram, picture);
    const float level = load_f32(rdram, task + fade_level);
    if (!missing(k))
        store_u8(rdram, k + kind_alpha, static_cast<uint8_t>(velquora::section11::round_nearest_s32(level * 2.0f)));
    const float next = static_cast<float>(static_cast<double>(level) - load_f64(rdram, g::capture_fade_step));
    store_f32(rdram, task + fade_level, next);
    if (next > fade_end) return;
    if (!missing(picture)) store_u8(rdram, picture + obj::visible, 0);
    store_u16(rdram, g::two_framebuffers_flag, 0);
    store_s16(rdram, task + variant, release_frames);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_fade_release_handler_address);
}

// capture_fade_release_handler(task, objects): five more frames, then the
// display-list block and the task go.
ZEPHR_FUNC void func_80132ED0_5125E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t left = load_s16(rdram, task + variant);
    if (left != 0) return store_s16(rdram, task + variant, static_cast<int16_t>(left - 1));
    store_s16(rdram, task + variant, -1);
    call_guest(rdram, ctx, s6::heap_free, load_u32(rdram, task + buffer));
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// capture_strips_setup_handler(task, objects): by the variant byte, N + 1
// strip objects each with its display list, the drawing hold, or one object.
ZEPHR_FUNC void func_80132F18_512628(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Frame f = frame_of(rdram, ctx);
    store_u8(rdram, task + strip_count, f.wide ? 77 : 38);
    const uint8_t v = load_u8(rdram, task + variant);
    if (v == 2) {
        call_guest(rdram, ctx, s6::create_object, task, g::capture_strips_extra_descriptor);
        call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_strips_idle_handler_address);
        return;
    }
    store_u8(rdram, state + gs::transition_running, 1);
    if (v == 1)
        return static_cast<void>(
            call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_strips_wait_idle_handler_address));
    if (v != 0) return;
    or_word(rdram, task + task_flags, flag_set_up);
    // A retry after a failed creation makes only the strips still missing, so
    // the task never holds more than N + 1 of them.
    const uint32_t strips = load_u8(rdram, task + strip_count) + 1u;
    for (uint32_t have = count_task_objects(rdram, task); have < strips; ++have)
        if (call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor) == 0) return;
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t lists = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc_zeroed, f.wide ? 0x2000u : 0x1000u));
    if (missing(lists)) return end_without_picture(rdram, ctx, task);
    store_u32(rdram, task + buffer, lists);
    constexpr uint32_t list_size = 88;
    for (uint32_t i = 0; i < strips; ++i) {
        const uint32_t object = load_u32(rdram, g::task_object_array + 4 * i);
        if (missing(object)) continue;
        set_up_strip(rdram, object, f, lists + list_size * i);
        write_strip_list(rdram, lists + list_size * i, f, i);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::capture_strips_show_handler_address);
    store_s16(rdram, task + fade_level, strips_fade_start);
}

// capture_strips_show_handler(task, objects): the strips' first frame.
ZEPHR_FUNC void func_8013341C_512B2C(uint8_t* rdram, zephr_context* ctx) {
    show(rdram, ctx, arg_u32(ctx, 0), s11::capture_strips_motion_handler_address);
}

// capture_strips_wait_idle_handler(task, objects): the strip pair's drawing hold.
ZEPHR_FUNC void func_80133458_512B68(uint8_t* rdram, zephr_context* ctx) {
    wait_then_hold_drawing(rdram, ctx, arg_u32(ctx, 0));
}

// capture_strips_motion_handler(task, objects): every strip but the first
// flies off in its own direction, spinning and fading; at fade level 0 the
// task ends with its strips.
ZEPHR_FUNC void func_801334A4_512BB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    store_s16(rdram, task + motion_frames, static_cast<int16_t>(load_s16(rdram, task + motion_frames) + 1));
    const int16_t level = load_s16(rdram, task + fade_level);
    const uint32_t n = load_u8(rdram, task + strip_count);
    for (uint32_t strip = 1; strip <= n; ++strip) {
        const int32_t o = static_cast<int32_t>(8192 * strip) / 38;
        const int16_t direction = static_cast<int16_t>(zephr::trunc_to_s32(2.0 * o));
        const int16_t spin = static_cast<int16_t>(zephr::trunc_to_s32(1.5 * o));
        const uint32_t k = kind_of(rdram, load_u32(rdram, objects + 4 * strip));
        if (missing(k)) continue;
        store_u8(rdram, k + kind_alpha, static_cast<uint8_t>((2 * level) & 0xFF));
        const float sin_d = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{direction});
        const float x = load_f32(rdram, k + kind_position + 0);
        store_f32(rdram, k + kind_position + 0, static_cast<float>(static_cast<double>(x) + static_cast<double>(sin_d)));
        const float cos_d = call_guest_f32(rdram, ctx, s6::cos_13bit, int32_t{direction});
        const float y = load_f32(rdram, k + kind_position + 4);
        store_f32(rdram, k + kind_position + 4, static_cast<float>(static_cast<double>(y) + static_cast<double>(cos_d)));
        store_f32(rdram, k + kind_position + 8, load_f32(rdram, k + kind_position + 8) + 1.0f);
        const float sin_s = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{spin});
        store_s16(rdram, k + kind_angles + 0, spun(load_s16(rdram, k + kind_angles + 0), sin_s));
        const float cos_s = call_guest_f32(rdram, ctx, s6::cos_13bit, int32_t{spin});
        store_s16(rdram, k + kind_angles + 2, spun(load_s16(rdram, k + kind_angles + 2), cos_s));
        store_s16(rdram, k + kind_angles + 4, spun(load_s16(rdram, k + kind_angles + 4), cos_s));
    }
    const int16_t after = static_cast<int16_t>(level - strips_fade_step);
    store_s16(rdram, task + fade_level, after);
    if (after != 0) return;
    store_u16(rdram, g::two_framebuffers_flag, 0);
    call_guest(rdram, ctx, s6::heap_free, load_u32(rdram, task + buffer));
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// capture_strips_idle_handler(task, objects): nothing.
ZEPHR_FUNC void func_80133730_512E40(uint8_t*, zephr_context*) {}
