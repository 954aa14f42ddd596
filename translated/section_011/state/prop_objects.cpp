// Prop tasks: the init handlers that give a task its one object (plain, at
// the position kept in the state record, or the highlight prop), the empty
// handlers they leave it in, and the highlight prop's per-frame handler that
// fills the scene's light set and a specular-highlight look-at.
#include <array>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace light_set = velquora::section11::scene_light_set;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

// The stored prop's kind record.
constexpr uint16_t stored_prop_resource = 115;
constexpr uint32_t stored_prop_model = 0x03000210;
constexpr uint32_t stored_position = 0x112;  // s16 x3
constexpr uint32_t stored_rotation = 0x118;  // u16 x3
constexpr uint32_t kind_resource = 0x00, kind_position = 0x04, kind_rotation = 0x10, kind_scale = 0x18;
constexpr uint32_t kind_model = 0x28, kind_display_data = 0x30;
constexpr uint32_t highlight_sort_key = static_cast<uint32_t>(-3);

// The light sources in the state record.
constexpr uint32_t light_1_colour = 0xF23, light_1_direction = 0xF26;
constexpr uint32_t light_2_colour = 0xF29, light_2_direction = 0xF2C;
constexpr uint32_t highlight_direction = 0xF2F;  // s8 x3: light 1's highlight of set-up 2
constexpr uint32_t light_setup = 0x168;          // u16
// The camera's kind record: eye and look-at point.
constexpr uint32_t camera_eye = 0x30, camera_look_at = 0x3C;
constexpr uint32_t look_at_size = 32, highlight_size = 16, view_matrix_size = 64;
constexpr int32_t highlight_texture_size = 32;

using Vec3 = std::array<float, 3>;

void create_and_collect(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor) {
    call_guest(rdram, ctx, s6::create_object_wrapper, task, descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}
uint32_t first_collected(const uint8_t* rdram) { return load_u32(rdram, g::task_object_array); }

// Colour bytes r, g, b at `to` and again at `to + 4`, each followed by a 0.
void put_colour_pair(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t copy : {0u, light_set::colour_copy}) {
        copy_guest_bytes(rdram, to + copy, from, 3);
        store_u8(rdram, to + copy + 3, 0);
    }
}
void put_direction(uint8_t* rdram, uint32_t to, uint32_t from) {
    copy_guest_bytes(rdram, to, from, 3);
    store_u8(rdram, to + 3, 0);
}

void fill_light_set(uint8_t* rdram) {
    const uint32_t lights = light_set::address;
    put_colour_pair(rdram, lights + light_set::ambient, state + gs::ambient_colour);
    put_colour_pair(rdram, lights + light_set::light_1, state + light_1_colour);
    put_direction(rdram, lights + light_set::light_1_direction, state + light_1_direction);
    put_colour_pair(rdram, lights + light_set::light_2, state + light_2_colour);
    put_direction(rdram, lights + light_set::light_2_direction, state + light_2_direction);
}

Vec3 signed_bytes(const uint8_t* rdram, uint32_t at) {
    return {static_cast<float>(load_s8(rdram, at)), static_cast<float>(load_s8(rdram, at + 1)),
            static_cast<float>(load_s8(rdram, at + 2))};
}
Vec3 floats(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}

}  // namespace

// noop_task_handler(task, objects): nothing.
ZEPHR_FUNC void func_801277B0_506EC0(uint8_t*, zephr_context*) {}

// static_prop_handler(task, objects): nothing.
ZEPHR_FUNC void func_80127918_507028(uint8_t*, zephr_context*) {}

// prop_object_init(task, objects): one object, then the static handler.
ZEPHR_FUNC void func_801277BC_506ECC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    create_and_collect(rdram, ctx, task, g::object_a_descriptor);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::static_prop_handler_address);
}

// prop_at_stored_position_init(task, objects): the object placed and turned by
// the state record's stored values, with the fixed model and scale.
ZEPHR_FUNC void func_80127800_506F10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    create_and_collect(rdram, ctx, task, g::object_a_descriptor);
    const uint32_t object = load_u32(rdram, task + velquora::kernel::game_task::first_object);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + obj::large_record);
    if (!missing(kind)) {  // a failed creation: nothing to place
        store_u16(rdram, kind + kind_resource, stored_prop_resource);
        store_u32(rdram, kind + kind_model, stored_prop_model);
        for (uint32_t axis = 0; axis < 3; ++axis) {
            store_f32(rdram, kind + kind_position + 4 * axis,
                      static_cast<float>(load_s16(rdram, state + stored_position + 2 * axis)));
            store_u16(rdram, kind + kind_rotation + 2 * axis, load_u16(rdram, state + stored_rotation + 2 * axis));
        }
        const uint32_t collected = first_collected(rdram);
        const uint32_t scaled = missing(collected) ? 0 : load_u32(rdram, collected + obj::large_record);
        if (!missing(scaled)) {
            const float scale = load_f32(rdram, g::stored_prop_scale);
            for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, scaled + kind_scale + 4 * axis, scale);
        }
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::static_prop_handler_address);
}

// highlight_prop_init(task, objects): the highlight prop's object, drawn with
// its fixed display data and sorted at -3, then the light handler.
ZEPHR_FUNC void func_80127924_507034(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    create_and_collect(rdram, ctx, task, g::object_b_descriptor);
    const uint32_t object = first_collected(rdram);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
    if (!missing(kind)) {
        store_u32(rdram, kind + kind_display_data, g::fixed_extra_render_word);
        store_u32(rdram, object + obj::key, highlight_sort_key);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::highlight_light_handler_address);
}

// highlight_light_handler(task, objects): with a camera, the light set from the
// state record and the look-at, highlight and view records of this frame's slot.
ZEPHR_FUNC void func_8012798C_50709C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = load_u32(rdram, state + gs::camera_object);
    if (camera == 0) return;
    fill_light_set(rdram);

    const int32_t slot = load_s16(rdram, g::highlight_slot_index);
    const uint32_t look_at = state + gs::look_at_records + static_cast<uint32_t>(slot * static_cast<int32_t>(look_at_size));
    const uint32_t highlight =
        state + gs::highlight_records + static_cast<uint32_t>(slot * static_cast<int32_t>(highlight_size));
    const uint32_t view = state + gs::view_matrices + static_cast<uint32_t>(slot * static_cast<int32_t>(view_matrix_size));
    store_u32(rdram, velquora::section11::current_look_at_record, look_at);
    store_u32(rdram, velquora::section11::current_highlight_record, highlight);
    store_u32(rdram, velquora::section11::current_view_matrix, view);

    Vec3 eye, at, light_1, light_2;
    switch (load_u16(rdram, state + light_setup)) {
    case 1:
        eye = {0.0f, 25.0f, -55.0f};
        at = {0.0f, 15.0f, 0.0f};
        light_1 = {13.0f, 25.0f, 30.0f};
        light_2 = {80.0f, 10.0f, 50.0f};
        break;
    case 2:
        eye = {160.0f, 120.0f, 100.0f};
        at = {225.0f, 80.0f, 0.0f};
        light_1 = signed_bytes(rdram, state + highlight_direction);
        light_2 = {30.0f, 20.0f, -40.0f};
        break;
    default: {
        const uint32_t kind = load_u32(rdram, camera + obj::large_record);
        if (missing(kind)) return;  // a camera object without its record: nothing to look from
        eye = floats(rdram, kind + camera_eye);
        at = floats(rdram, kind + camera_look_at);
        light_1 = signed_bytes(rdram, state + light_1_direction);
        light_2 = signed_bytes(rdram, state + light_2_direction);
        break;
    }
    }
    GuestFrame frame(ctx, 0x58);
    call_guest(rdram, ctx, s6::guLookAtHilite, view, look_at, highlight, eye[0], eye[1], eye[2], at[0], at[1], at[2],
               0.0f, 1.0f, 0.0f, light_1[0], light_1[1], light_1[2], light_2[0], light_2[1], light_2[2],
               highlight_texture_size, highlight_texture_size);
}
