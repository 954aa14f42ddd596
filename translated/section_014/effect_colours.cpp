// The effects' colour, light and placement routines: a byte interpolation with
// the console's conversion rule, the two colours of an effect moved from start
// to end (on one record or on all objects, by a factor or by the effect's
// age), the scene ambient tinted from grey toward a colour, and a random point
// near the effect's origin.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;
namespace obj = fx::object_record;

uint8_t lerp_byte(uint8_t* rdram, zephr_context* ctx, uint32_t from, uint32_t to, float t) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint8_t>(call_guest(rdram, ctx, s14_function(lerp_u8), from, to, std::bit_cast<uint32_t>(t)));
}

// The four bytes of one colour of the task (start at `start`, end at start + 4) at factor t.
void lerp_colour(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t start, float t, uint8_t (&out)[4]) {
    for (uint32_t k = 0; k < 4; ++k)
        out[k] = lerp_byte(rdram, ctx, load_u8(rdram, task + start + k), load_u8(rdram, task + start + 4 + k), t);
}
void store_colour(uint8_t* rdram, uint32_t record, uint32_t field, const uint8_t (&colour)[4]) {
    if (missing(record)) return;
    for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, record + field + k, colour[k]);
}

// One colour of the task onto one record.
void lerp_into_record(uint8_t* rdram, zephr_context* ctx, uint32_t start, uint32_t field) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    const float t = arg_word_f32(rdram, ctx, 2);
    uint8_t colour[4];
    lerp_colour(rdram, ctx, task, start, t, colour);
    store_colour(rdram, record, field, colour);
}
// One colour of the task, computed once, onto every object of the effect.
void lerp_into_objects(uint8_t* rdram, zephr_context* ctx, uint32_t start, uint32_t field) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float t = arg_word_f32(rdram, ctx, 2);
    uint8_t colour[4];
    lerp_colour(rdram, ctx, task, start, t, colour);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) store_colour(rdram, effect_record(rdram, objects, i), field, colour);
}

// (float)(r - 50) / 10 around the origin coordinate, in double, stored single.
float spread(int32_t r, float origin) {
    return static_cast<float>(static_cast<double>(static_cast<float>(r - 50)) / 10.0 + static_cast<double>(origin));
}

}  // namespace

// lerp_u8(from, to, t): v0 = from + t * (to - from) in single precision,
// truncated; -1.0 or below (and NaN or infinity) converts to all ones.
ZEPHR_FUNC void func_801CD500_57EF90(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t from = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint8_t to = static_cast<uint8_t>(arg_u32(ctx, 1));
    const float t = arg_word_f32(rdram, ctx, 2);
    float v = t * static_cast<float>(static_cast<int32_t>(to) - static_cast<int32_t>(from));
    v = v + static_cast<float>(from);
    return_u32(ctx, static_cast<uint32_t>(zephr::trunc_to_u64(v) & 0xFF));
}

// lerp_effect_color1(task, record, t): the record's colour 1 between the task's start and end.
ZEPHR_FUNC void func_801CD5E0_57F070(uint8_t* rdram, zephr_context* ctx) {
    lerp_into_record(rdram, ctx, work::colour1_start, obj::colour1);
}
// lerp_effect_objects_color1(task, objects, t)
ZEPHR_FUNC void func_801CD668_57F0F8(uint8_t* rdram, zephr_context* ctx) {
    lerp_into_objects(rdram, ctx, work::colour1_start, obj::colour1);
}
// lerp_effect_color2(task, record, t)
ZEPHR_FUNC void func_801CD728_57F1B8(uint8_t* rdram, zephr_context* ctx) {
    lerp_into_record(rdram, ctx, work::colour2_start, obj::colour2);
}
// lerp_effect_objects_color2(task, objects, t)
ZEPHR_FUNC void func_801CD7B0_57F240(uint8_t* rdram, zephr_context* ctx) {
    lerp_into_objects(rdram, ctx, work::colour2_start, obj::colour2);
}

// update_effect_colors_by_age(task, objects): both colours at (age + 1) / (lifetime + 1).
ZEPHR_FUNC void func_801CD878_57F308(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const double age = load_u16(rdram, task + work::age);
    const double lifetime = load_u16(rdram, task + work::lifetime);
    const float t = static_cast<float>((age + 1.0) / (lifetime + 1.0));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(lerp_effect_objects_color1), task, objects, std::bit_cast<uint32_t>(t));
    call_guest(rdram, ctx, s14_function(lerp_effect_objects_color2), task, objects, std::bit_cast<uint32_t>(t));
}

// set_ambient_toward_color(r, g, b, t): the scene ambient from grey 128 toward the colour.
ZEPHR_FUNC void func_801CD924_57F3B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t colour[3] = {arg_u32(ctx, 0) & 0xFF, arg_u32(ctx, 1) & 0xFF, arg_u32(ctx, 2) & 0xFF};
    const float t = arg_word_f32(rdram, ctx, 3);
    uint32_t ambient[3];
    for (int k = 0; k < 3; ++k) ambient[k] = lerp_byte(rdram, ctx, 128, colour[k], t);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_scene_ambient_color), ambient[0], ambient[1], ambient[2]);
}

// set_ambient_toward_color_u8(r, g, b, level): the same at level / 256.
ZEPHR_FUNC void func_801CD994_57F424(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0) & 0xFF, g = arg_u32(ctx, 1) & 0xFF, b = arg_u32(ctx, 2) & 0xFF;
    const uint8_t level = static_cast<uint8_t>(arg_u32(ctx, 3));
    const float t = static_cast<float>(static_cast<double>(static_cast<float>(level)) * 0.00390625);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_ambient_toward_color), r, g, b, std::bit_cast<uint32_t>(t));
}

// random_position_near_task(task, record): x and z within 5 units of the origin
// in tenths, y raised by a multiple of the section's spread factor.
ZEPHR_FUNC void func_801CE618_5800A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    const int32_t rx = rng(rdram, ctx, 100);
    if (!missing(record)) store_f32(rdram, record + obj::position_x, spread(rx, load_f32(rdram, task + work::position_x)));
    const int32_t ry = rng(rdram, ctx, 20);
    const double k = load_f64(rdram, field_data_address(fx::data::vertical_spread));
    if (!missing(record))
        store_f32(rdram, record + obj::position_y,
                  static_cast<float>(k * static_cast<double>(ry) + static_cast<double>(load_f32(rdram, task + work::position_x + 4))));
    const int32_t rz = rng(rdram, ctx, 100);
    if (!missing(record)) store_f32(rdram, record + obj::position_z, spread(rz, load_f32(rdram, task + work::position_x + 8)));
}

// random_position_above_task(task, record): the same point, 18 units higher.
ZEPHR_FUNC void func_801CE6F8_580188(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    call_s14(rdram, ctx, random_position_near_task, task, record);
    if (missing(record)) return;
    store_f32(rdram, record + obj::position_y, static_cast<float>(static_cast<double>(load_f32(rdram, record + obj::position_y)) + 18.0));
}
