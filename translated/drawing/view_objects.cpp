// View objects, kinds 1 to 5: each leads a drawing pass. Its set-up picks the
// screen rectangle and viewport for the console's memory and display option
// and copies the parameters; its draw loads the projection and view matrices
// (perspective or orthographic; from eye, target and up, or from a position
// and three angles), the viewport and the scissor, and records itself as the
// current view. Kind 5 loads no matrices and calls a screen-space render
// set-up instead.
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
namespace vr = velquora::drawing::view_record;
namespace g = velquora::globals;

namespace {

struct Rectangle {
    int16_t left, top, right, bottom;
};
constexpr Rectangle full_expanded{32, 16, 608, 464};
constexpr Rectangle letterbox_expanded{32, 90, 608, 390};
constexpr Rectangle low{16, 8, 304, 232};

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t set_viewport = 0xDC080008;
constexpr uint32_t clear_geometry_w0 = 0xD9C0F9FA;
constexpr uint32_t texture_off = 0xD7000000;
constexpr uint32_t persp_norm = 0xDB0E0000;
constexpr uint32_t load_projection = 0xDA380007;
constexpr uint32_t multiply_projection = 0xDA380005;
constexpr uint32_t call_list = 0xDE000000;

enum class Projection { perspective, orthographic, none };
enum class Placement { look_at, angles, none };

// What sets one view kind apart from the others.
struct ViewKind {
    Projection projection;
    Placement placement;
    uint32_t projection_params;  // first float of the projection's parameters
    uint32_t placement_params;   // eye (then target, up) or position
    uint32_t angles;             // three s16 angles of an angle placement
    bool own_viewport_copy;      // the viewport goes to the frame's pool first
};
constexpr ViewKind kind1{Projection::perspective, Placement::look_at, vr::fovy, vr::look_eye, 0, true};
constexpr ViewKind kind2{Projection::perspective, Placement::angles, vr::fovy, vr::position, vr::angles, false};
constexpr ViewKind kind3{Projection::orthographic, Placement::look_at, vr::ortho, vr::ortho_eye, 0, false};
constexpr ViewKind kind4{Projection::orthographic, Placement::angles, vr::ortho, vr::ortho_position, vr::ortho_angles,
                         false};

// ---- set-ups ------------------------------------------------------------------

void copy_words(uint8_t* rdram, uint32_t to, uint32_t from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u32(rdram, to + 4 * i, load_u32(rdram, from + 4 * i));
}
void copy_halves(uint8_t* rdram, uint32_t to, uint32_t from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u16(rdram, to + 2 * i, load_u16(rdram, from + 2 * i));
}
void store_rectangle(uint8_t* rdram, uint32_t record, const Rectangle& r) {
    store_s16(rdram, record + vr::left, r.left);
    store_s16(rdram, record + vr::top, r.top);
    store_s16(rdram, record + vr::right, r.right);
    store_s16(rdram, record + vr::bottom, r.bottom);
}

// The record of a fresh view, shown; 0 when the object has none. An object
// made without set-up data (a descriptor word of 0) keeps whatever its record
// held in the parameters: the data is not read through address 0.
uint32_t begin_setup(uint8_t* rdram, uint32_t object) {
    store_u8(rdram, object + obj::visible, 1);
    return load_u32(rdram, object + obj::large_record);
}

// Kinds 1 and 2: the display option picks the screen on an expanded console.
void perspective_screen(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    if (call_guest(rdram, ctx, s11::is_expanded_and_option_0) != 0) {
        store_rectangle(rdram, record, full_expanded);
        copy_words(rdram, record + vr::viewport, g::viewport_expanded, 4);
    } else if (call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0) {
        store_rectangle(rdram, record, letterbox_expanded);
        copy_words(rdram, record + vr::viewport, g::viewport_expanded_letterbox, 4);
    } else {
        store_rectangle(rdram, record, low);
        copy_words(rdram, record + vr::viewport, g::viewport_low, 4);
    }
}

bool expanded(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s6::has_expansion_memory) != 0; }

// Kinds 3 and 4.
void orthographic_screen(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    const bool big = expanded(rdram, ctx);
    store_rectangle(rdram, record, big ? full_expanded : low);
    copy_words(rdram, record + vr::viewport, big ? g::viewport_expanded_ortho : g::viewport_low, 4);
}

// ---- draws --------------------------------------------------------------------

uint32_t scissor_field(int16_t pixels) {
    return static_cast<uint32_t>(zephr::trunc_to_s32(static_cast<float>(pixels) * 4.0f)) & 0xFFF;
}

// The scissor of the view's rectangle, and the rectangle as the current view's.
void scissor_and_rectangle(uint8_t* rdram, uint32_t record) {
    const int16_t left = load_s16(rdram, record + vr::left), top = load_s16(rdram, record + vr::top);
    const int16_t right = load_s16(rdram, record + vr::right), bottom = load_s16(rdram, record + vr::bottom);
    emit(rdram, 0xED000000u | scissor_field(left) << 12 | scissor_field(top),
         scissor_field(right) << 12 | scissor_field(bottom));
    store_s16(rdram, task_system::at(task_system::view_left), left);
    store_s16(rdram, task_system::at(task_system::view_top), top);
    store_s16(rdram, task_system::at(task_system::view_right), right);
    store_s16(rdram, task_system::at(task_system::view_bottom), bottom);
}

float f32_at(const uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t i) {
    return load_f32(rdram, record + offset + 4 * i);
}
// A negated angle, as a 32-bit word (the callee uses its low 16 bits).
uint32_t negated_angle(const uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t i) {
    return static_cast<uint32_t>(-static_cast<int32_t>(load_s16(rdram, record + offset + 2 * i)));
}

void draw_view(uint8_t* rdram, zephr_context* ctx, const ViewKind& kind) {
    const uint32_t object = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x40);
    const uint32_t m1 = static_cast<uint32_t>(call_guest(rdram, ctx, s6::alloc_frame_matrix));
    const uint32_t m2 = static_cast<uint32_t>(call_guest(rdram, ctx, s6::alloc_frame_matrix));
    const uint32_t viewport_copy =
        kind.own_viewport_copy ? static_cast<uint32_t>(call_guest(rdram, ctx, s6::alloc_frame_block16)) : 0;
    store_u32(rdram, object + obj::draw_word, m1);
    store_u32(rdram, task_system::at(task_system::current_view), object);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    if (missing(record)) return;

    emit(rdram, pipe_sync, 0);
    if (kind.own_viewport_copy) {
        copy_words(rdram, viewport_copy, record + vr::viewport, vr::viewport_size / 4);
        emit(rdram, set_viewport, viewport_copy);
    } else {
        emit(rdram, set_viewport, record + vr::viewport);
    }
    emit(rdram, clear_geometry_w0, 0);
    emit(rdram, texture_off, 0);

    const uint32_t p = kind.projection_params;
    if (kind.projection == Projection::perspective) {
        call_guest(rdram, ctx, s6::guPerspective, m1, record + vr::persp_norm, f32_at(rdram, record, p, 0),
                   f32_at(rdram, record, p, 1), f32_at(rdram, record, p, 2), f32_at(rdram, record, p, 3),
                   f32_at(rdram, record, p, 4));
        emit(rdram, persp_norm, load_u16(rdram, record + vr::persp_norm));
    } else {
        call_guest(rdram, ctx, s6::guOrtho, m1, f32_at(rdram, record, p, 0), f32_at(rdram, record, p, 1),
                   f32_at(rdram, record, p, 2), f32_at(rdram, record, p, 3), f32_at(rdram, record, p, 4),
                   f32_at(rdram, record, p, 5), f32_at(rdram, record, p, 6));
    }
    emit(rdram, load_projection, physical(m1));

    const uint32_t v = kind.placement_params;
    if (kind.placement == Placement::look_at) {
        call_guest(rdram, ctx, s6::guLookAt, m2, f32_at(rdram, record, v, 0), f32_at(rdram, record, v, 1),
                   f32_at(rdram, record, v, 2), f32_at(rdram, record, v, 3), f32_at(rdram, record, v, 4),
                   f32_at(rdram, record, v, 5), f32_at(rdram, record, v, 6), f32_at(rdram, record, v, 7),
                   f32_at(rdram, record, v, 8));
    } else {
        call_guest(rdram, ctx, s6::view_matrix, m2, -f32_at(rdram, record, v, 0), -f32_at(rdram, record, v, 1),
                   -f32_at(rdram, record, v, 2), negated_angle(rdram, record, kind.angles, 0),
                   negated_angle(rdram, record, kind.angles, 1), negated_angle(rdram, record, kind.angles, 2));
    }
    emit(rdram, multiply_projection, physical(m2));

    scissor_and_rectangle(rdram, record);
    emit(rdram, call_list, g::view_setup_list);
}

}  // namespace

// kind1_setup(object, data): perspective view from eye, target and up
ZEPHR_FUNC void func_80007BD0_0087D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 1);
    const uint32_t record = begin_setup(rdram, arg_u32(ctx, 0));
    if (missing(record)) return;
    perspective_screen(rdram, ctx, record);
    if (missing(data)) return;
    copy_words(rdram, record + vr::fovy, data, 14);
}

// kind1_draw(object)
ZEPHR_FUNC void func_80007DE4_0089E4(uint8_t* rdram, zephr_context* ctx) { draw_view(rdram, ctx, kind1); }

// kind2_setup(object, data): perspective view from a position and three angles
ZEPHR_FUNC void func_800080D4_008CD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 1);
    const uint32_t record = begin_setup(rdram, arg_u32(ctx, 0));
    if (missing(record)) return;
    perspective_screen(rdram, ctx, record);
    if (missing(data)) return;
    copy_words(rdram, record + vr::fovy, data, 8);
    copy_halves(rdram, record + vr::angles, data + 0x20, 3);
}

// kind2_draw(object)
ZEPHR_FUNC void func_800082C4_008EC4(uint8_t* rdram, zephr_context* ctx) { draw_view(rdram, ctx, kind2); }

// kind3_setup(object, data): orthographic view from eye, target and up
ZEPHR_FUNC void func_800085A0_0091A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 1);
    const uint32_t record = begin_setup(rdram, arg_u32(ctx, 0));
    if (missing(record)) return;
    orthographic_screen(rdram, ctx, record);
    if (missing(data)) return;
    copy_words(rdram, record + vr::ortho, data, 16);
}

// kind3_draw(object)
ZEPHR_FUNC void func_80008754_009354(uint8_t* rdram, zephr_context* ctx) { draw_view(rdram, ctx, kind3); }

// kind4_setup(object, data): orthographic view from a position and three angles
ZEPHR_FUNC void func_80008A0C_00960C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 1);
    const uint32_t record = begin_setup(rdram, arg_u32(ctx, 0));
    if (missing(record)) return;
    orthographic_screen(rdram, ctx, record);
    if (missing(data)) return;
    copy_words(rdram, record + vr::ortho, data, 10);
    copy_halves(rdram, record + vr::ortho_angles, data + 0x28, 3);
}

// kind4_draw(object)
ZEPHR_FUNC void func_80008B9C_00979C(uint8_t* rdram, zephr_context* ctx) { draw_view(rdram, ctx, kind4); }

// kind5_setup(object, data): screen view with a render mode
ZEPHR_FUNC void func_80008E60_009A60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 1);
    const uint32_t record = begin_setup(rdram, arg_u32(ctx, 0));
    if (missing(record)) return;
    store_rectangle(rdram, record, expanded(rdram, ctx) ? full_expanded : low);
    if (missing(data)) return;
    store_u32(rdram, record + vr::render_mode, load_u32(rdram, data));
}

// kind5_draw(object): viewport, scissor and the render mode's screen set-up
ZEPHR_FUNC void func_80008F30_009B30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    store_u32(rdram, task_system::at(task_system::current_view), object);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    if (missing(record)) return;
    emit(rdram, pipe_sync, 0);
    emit(rdram, set_viewport, expanded(rdram, ctx) ? g::viewport_expanded_letterbox : g::viewport_low);
    emit(rdram, clear_geometry_w0, 0);
    emit(rdram, texture_off, 0);
    scissor_and_rectangle(rdram, record);
    switch (load_u32(rdram, record + vr::render_mode)) {
        case 0:
        case 4: emit(rdram, call_list, g::screen_setup_list_a); break;
        case 1:
        case 3: emit(rdram, call_list, g::screen_setup_list_c); break;
        case 2: emit(rdram, call_list, g::screen_setup_list_b); break;
        default: break;
    }
}
