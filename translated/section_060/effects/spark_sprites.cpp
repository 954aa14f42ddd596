// The camera-facing spark sprites: the sparkle (white with a random tint), the
// ember (a random red to orange tint, a start delay and a lifetime) and the
// rising spark (yellow, rising, its tint creeping up a step a frame). Each
// builds its textured quad on its first frame, hidden until the first
// animated frame, and then cycles the quad through eight images.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace sp = velquora::section60::spark;
using sp::delay_counter, sp::delay, sp::rise_speed, sp::counter, sp::life;
constexpr uint32_t sparkle_bank = 1139, ember_bank = 1140, rising_bank = 1141;

// The common set-up: the quad at the work area's point facing the camera, its
// scale the sizes times `scale`, draw flags 0x300 and both colours white; the
// object hidden. The kind record, or 0 without an object.
uint32_t spark_setup(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor, uint32_t list, uint32_t bank,
                     float scale) {
    const uint32_t r = sprite_object(rdram, ctx, task, descriptor, list, bank);
    if (missing(r)) return 0;
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + sp::position + 4 * k));
    face_camera(rdram, ctx, r);
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, load_f32(rdram, task + sp::sizes + 4 * k) * scale);
    store_u32(rdram, r + obj::flags, obj::translucent_flags);
    store_rgba(rdram, r + obj::colour1, 255, 255, 255, 255);
    store_rgba(rdram, r + obj::colour2, 255, 255, 255, 255);
    store_u8(rdram, load_u32(rdram, task + gtask::first_object) + gobj::visible, 0);
    return r;
}

// The ember's and rising spark's frame: after the delay, image trunc(8c / n) & 7
// of the kind's table, shown and facing the camera; the task ends past its life.
void spark_step(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t table, bool rising) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + counter), n = load_u16(rdram, task + life);
    const uint32_t f = life_index(c, n, 8.0f);
    const uint16_t d = static_cast<uint16_t>(load_u16(rdram, task + delay_counter) + 1);
    store_u16(rdram, task + delay_counter, d);
    if (d <= load_u16(rdram, task + delay)) return;
    const uint32_t r = object0_record(rdram, task, objects);
    set_image(rdram, ctx, task, r, bank, load_u32(rdram, table + 4 * (f & 7)));
    if (!missing(r)) {
        store_u8(rdram, load_u32(rdram, objects) + gobj::visible, 1);
        face_camera(rdram, ctx, r);
        if (rising) {
            store_f32(rdram, r + obj::position + 4, load_f32(rdram, r + obj::position + 4) + load_f32(rdram, task + rise_speed));
            for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, r + obj::colour2 + k, static_cast<uint8_t>(load_u8(rdram, r + obj::colour2 + k) + 1));
        }
    }
    store_u16(rdram, task + counter, static_cast<uint16_t>(c + 1));
    if (n < c + 1) destroy(rdram, ctx, task);
}

}  // namespace

// event_sparkle_setup(task, objects): half-size quad; its tint three random channels kept in +0x90..+0x98
ZEPHR_FUNC void func_801C6580_6B9AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spark_setup(rdram, ctx, task, g::sparkle_object_descriptor, g::billboard_display_list, sparkle_bank, 0.5f);
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, task + 0x90 + 4 * k, random_fraction(rdram, ctx) * 255.0f);
    if (!missing(r))
        for (uint32_t k = 0; k < 3; ++k)
            store_u8(rdram, r + obj::colour2 + k, static_cast<uint8_t>(truncate_to_u32(load_f32(rdram, task + 0x90 + 4 * k))));
    store_f32(rdram, task + 0x9C, 0.0f);
    set_handler(rdram, ctx, task, s60::billboard_flip_book_update_address);
}

// event_ember_setup(task, objects): colour 2 red 160..255, green 0..160 at random
ZEPHR_FUNC void func_801C6D5C_6BA2CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spark_setup(rdram, ctx, task, g::ember_object_descriptor, g::billboard_display_list, ember_bank, 1.0f);
    const float r1 = random_fraction(rdram, ctx);
    if (!missing(r)) store_u8(rdram, r + obj::colour2, static_cast<uint8_t>(truncate_to_u32(r1 * 95.0f + 160.0f)));
    const float r2 = random_fraction(rdram, ctx);
    if (!missing(r)) {
        store_u8(rdram, r + obj::colour2 + 1, static_cast<uint8_t>(truncate_to_u32(r2 * 160.0f)));
        store_u8(rdram, r + obj::colour2 + 2, 0);
    }
    set_handler(rdram, ctx, task, s60::event_ember_step_address);
}

// event_ember_step(task, objects)
ZEPHR_FUNC void func_801C70A0_6BA610(uint8_t* rdram, zephr_context* ctx) { spark_step(rdram, ctx, ember_bank, g::ember_image_table, false); }

// event_rising_spark_setup(task, objects): colour 2 (240, 240, 0)
ZEPHR_FUNC void func_801C7424_6BA994(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = spark_setup(rdram, ctx, task, g::rising_spark_object_descriptor, g::spark_display_list, rising_bank, 1.0f);
    if (!missing(r)) store_rgba(rdram, r + obj::colour2, 240, 240, 0, 255);
    set_handler(rdram, ctx, task, s60::event_rising_spark_step_address);
}

// event_rising_spark_step(task, objects): as the ember, rising and its tint up by 1 a frame
ZEPHR_FUNC void func_801C7634_6BABA4(uint8_t* rdram, zephr_context* ctx) {
    spark_step(rdram, ctx, rising_bank, g::rising_spark_image_table, true);
}
