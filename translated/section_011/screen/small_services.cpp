// Small services the overlays share: float[3] vector arithmetic, a part's
// world position, the one-light sets of the scene display lists, tests of
// the game mode, blanking text slots, and a guard that stops the thread.
#include <cstdint>

#include "vantrel/message_queues.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace sc = velquora::section11;
namespace light = velquora::section11::light_set;

constexpr uint32_t text_slot_count = 28;
constexpr uint32_t task_model = 0x5C;

struct Vec3 {
    float x, y, z;
};
Vec3 load_vec3(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}
void store_vec3(uint8_t* rdram, uint32_t at, Vec3 v) {
    store_f32(rdram, at, v.x);
    store_f32(rdram, at + 4, v.y);
    store_f32(rdram, at + 8, v.z);
}

uint16_t game_mode(const uint8_t* rdram) { return load_u16(rdram, sc::game_state::address + sc::game_state::scene_kind); }

// Sets (or adds to) one colour of a light set and its copy, 8-bit wrapping.
void light_color(uint8_t* rdram, zephr_context* ctx, uint32_t colour, uint32_t copy, bool add) {
    const uint32_t set = light::address(arg_u32(ctx, 0) & 0xFF);
    for (uint32_t c = 0; c < 3; ++c) {
        const uint8_t value = static_cast<uint8_t>(arg_u32(ctx, 1 + static_cast<int>(c)));
        const uint8_t result = add ? static_cast<uint8_t>(load_u8(rdram, set + copy + c) + value) : value;
        store_u8(rdram, set + colour + c, result);
        store_u8(rdram, set + copy + c, result);
    }
}

void print_blank(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t format) {
    call_guest(rdram, ctx, s6::print_text, slot, 0u, 0u, format);
}

}  // namespace

// vec3_normalize(v): 1 when v now has (or had) unit length, 0 for zero.
ZEPHR_FUNC void func_801475C8_526CD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at = arg_u32(ctx, 0);
    const Vec3 v = load_vec3(rdram, at);
    const float length2 = (v.y * v.y + v.x * v.x) + v.z * v.z;
    if (length2 == 0.0f) return return_s32(ctx, 0);
    if (length2 == 1.0f) return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const float inv = 1.0f / call_guest_f32(rdram, ctx, s6::sqrtf, length2);
    store_vec3(rdram, at, {v.x * inv, v.y * inv, v.z * inv});
    return_s32(ctx, inv != 0.0f ? 1 : 0);
}

// vec3_distance(a, b) -> f0, the additions in the game's order.
ZEPHR_FUNC void func_801476E0_526DF0(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 a = load_vec3(rdram, arg_u32(ctx, 0)), b = load_vec3(rdram, arg_u32(ctx, 1));
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float sum = (dy * dy + dx * dx) + dz * dz;
    GuestFrame frame(ctx, 0x18);
    return_f32(ctx, call_guest_f32(rdram, ctx, s6::sqrtf, sum));
}

// vec3_add(a, b, result)
ZEPHR_FUNC void func_80147734_526E44(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 a = load_vec3(rdram, arg_u32(ctx, 0)), b = load_vec3(rdram, arg_u32(ctx, 1));
    store_vec3(rdram, arg_u32(ctx, 2), {a.x + b.x, a.y + b.y, a.z + b.z});
}

// vec3_normalize_scale(v, scale): normalised, then scaled (a zero vector too).
ZEPHR_FUNC void func_80147768_526E78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at = arg_u32(ctx, 0);
    const float scale = arg_word_f32(rdram, ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::vec3_normalize, at);
    const Vec3 v = load_vec3(rdram, at);
    store_vec3(rdram, at, {v.x * scale, v.y * scale, v.z * scale});
}

// vec3_scale(v, scale)
ZEPHR_FUNC void func_801477C4_526ED4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at = arg_u32(ctx, 0);
    const float scale = arg_word_f32(rdram, ctx, 1);
    const Vec3 v = load_vec3(rdram, at);
    store_vec3(rdram, at, {v.x * scale, v.y * scale, v.z * scale});
}

// get_task_part_position(result, task, part)
ZEPHR_FUNC void func_80148DDC_5284EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t result = arg_u32(ctx, 0), task = arg_u32(ctx, 1), part = arg_u32(ctx, 2) & 0xFFFF;
    GuestFrame frame(ctx, 0x28);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t model = missing(task) ? 0 : load_u32(rdram, task + task_model);
    call_guest(rdram, ctx, s11::get_part_world_position, local, globals::task_object_array, model, part);
    store_vec3(rdram, result, load_vec3(rdram, local));
}

// set_light_ambient_color(set, R, G, B)
ZEPHR_FUNC void func_80147AA8_5271B8(uint8_t* rdram, zephr_context* ctx) {
    light_color(rdram, ctx, light::ambient, light::ambient_copy, false);
}
// set_light_diffuse_color(set, R, G, B)
ZEPHR_FUNC void func_80147AF0_527200(uint8_t* rdram, zephr_context* ctx) {
    light_color(rdram, ctx, light::diffuse, light::diffuse_copy, false);
}
// add_light_ambient_color(set, R, G, B): the copy plus the values, into both.
ZEPHR_FUNC void func_80147B38_527248(uint8_t* rdram, zephr_context* ctx) {
    light_color(rdram, ctx, light::ambient, light::ambient_copy, true);
}
// add_light_diffuse_color(set, R, G, B)
ZEPHR_FUNC void func_80147BB0_5272C0(uint8_t* rdram, zephr_context* ctx) {
    light_color(rdram, ctx, light::diffuse, light::diffuse_copy, true);
}
// set_light_direction(set, x, y, z)
ZEPHR_FUNC void func_80147C28_527338(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t set = light::address(arg_u32(ctx, 0) & 0xFF);
    for (uint32_t c = 0; c < 3; ++c)
        store_u8(rdram, set + light::direction + c, static_cast<uint8_t>(arg_u32(ctx, 1 + static_cast<int>(c))));
}

// is_state_2c_10_or_11()
ZEPHR_FUNC void func_80147598_526CA8(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t mode = game_mode(rdram);
    return_s32(ctx, mode == 10 || mode == 11 ? 1 : 0);
}

// is_game_mode_17()
ZEPHR_FUNC void func_80148044_527754(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, game_mode(rdram) == 17 ? 1 : 0);
}

// halt_if_zero(value): 0 parks the calling guest thread for ever.
ZEPHR_FUNC void func_801477F8_526F08(uint8_t* rdram, zephr_context* ctx) {
    if (arg_u32(ctx, 0) != 0) return;
    ctx->r2 = 3;
    ctx->r3 = 3;
    vantrel::pause_self(rdram);
}

// clear_text_lines(count): slots 0 .. count - 1 blanked.
ZEPHR_FUNC void func_80147D60_527470(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = arg_u32(ctx, 0) & 0xFF;
    GuestFrame frame(ctx, 0x18);
    for (uint32_t slot = 0; slot < count; ++slot) print_blank(rdram, ctx, slot, globals::blank_text_format);
}

// clear_text_lines_from(first): slots first .. 27 blanked.
ZEPHR_FUNC void func_80147DCC_5274DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = arg_u32(ctx, 0) & 0xFF;
    GuestFrame frame(ctx, 0x18);
    for (uint32_t slot = first; slot < text_slot_count; ++slot)
        print_blank(rdram, ctx, slot, globals::blank_text_format_from);
}

// clear_all_text_and_objects(task)
ZEPHR_FUNC void func_80148E44_528554(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::clear_text_lines, text_slot_count);
    call_guest(rdram, ctx, s11::destroy_task_objects, task);
}
