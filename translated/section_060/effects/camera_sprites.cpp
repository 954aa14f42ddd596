// Camera-facing sprites: billboards turned toward the camera every frame that
// cycle a flip-book or fly along an arc.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace bb = velquora::section60::billboard;
namespace fb = velquora::section60::flip_book;
namespace af = velquora::section60::arc_flight;

}  // namespace

// billboard_sprite_setup(task, objects)
ZEPHR_FUNC void func_801CA274_6BD7E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = sprite_object(rdram, ctx, task, g::billboard_sprite_object_descriptor, g::billboard_display_list, 733);
    // With no object the sprite fields are skipped, but the handler change below still runs, so
    // the task moves on to its next state either way.
    if (!missing(r)) {
        for (uint32_t k = 0; k < 3; ++k) {
            store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + bb::position + 4 * k));
            store_u32(rdram, r + obj::scale + 4 * k, load_u32(rdram, task + bb::scale + 4 * k));
        }
        // Or-ing keeps the draw flags that the object already has.
        store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags);
        // Alpha is a fraction scaled to a byte by truncation: 0.5 gives 127.5 and stores 127. Only
        // the low byte is kept, so a value above 1.0 wraps instead of saturating: 2.0 gives 510
        // and stores 254.
        store_rgba(rdram, r + obj::colour1, 255, 255, 255,
                   static_cast<uint8_t>(trunc_to_unsigned(load_f32(rdram, task + bb::alpha) * 255.0f)));
        store_rgba(rdram, r + obj::colour2, 0, 255, 255, 255);
        face_camera(rdram, ctx, r);
    }
    set_handler(rdram, ctx, task, s60::facing_sprite20_step_address);
}

// cycling_billboard_update(task, objects): images of the 20-entry table until the counter passes +0xB2
ZEPHR_FUNC void func_801CA8C4_6BDE34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + fb::counter);
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(c + 1));
    const uint32_t r = object0_record(rdram, task, objects);
    // The image comes from the count before the increment, so counts 0 to 19 show entries 0 to 19
    // and count 20 starts again at entry 0.
    set_image(rdram, ctx, task, r, 733, load_u32(rdram, g::cycling_billboard_table + 4 * (c % 20u)));
    face_camera(rdram, ctx, r);
    // The sum is an int and does not wrap at 16 bits. With a period of 40 the task ends on the
    // update that reads count 40, one later than in the eight-image update below.
    if (load_u16(rdram, task + fb::period) < c + 1) destroy(rdram, ctx, task);
}

// billboard_8_update(task, objects): the eight images over the life +0xB2
ZEPHR_FUNC void func_801CAC78_6BE1E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + fb::counter), n = load_u16(rdram, task + fb::period);
    const uint32_t r = object0_record(rdram, task, objects);
    // Count 10 of 40 gives 10 / 40 x 8 = image 2. The mask keeps the index inside the eight
    // entries even when the count has reached the life or the life is 0.
    set_image(rdram, ctx, task, r, 1137, load_u32(rdram, g::billboard_8_table + 4 * (life_index(c, n, 8.0f) & 7)));
    face_camera(rdram, ctx, r);
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(c + 1));
    // A life of 40 ends on the update that reads count 39, which shows image 7.
    if (c + 1 >= n) destroy(rdram, ctx, task);
}

// arc_flight_update(task, objects): from start to end in n steps on the arc base + v t - a t^2 / 2
ZEPHR_FUNC void func_801CB048_6BE5B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t t = load_u16(rdram, task + af::step), n = load_u16(rdram, task + af::steps);
    const float f = static_cast<float>(t) / static_cast<float>(n);
    const uint32_t r = object0_record(rdram, task, objects);
    if (!missing(r)) {
        const float sx = load_f32(rdram, task + af::start_x), sz = load_f32(rdram, task + af::start_z);
        store_f32(rdram, r + obj::position, sx + f * (load_f32(rdram, task + af::end_x) - sx));
        store_f32(rdram, r + obj::position + 8, sz + f * (load_f32(rdram, task + af::end_z) - sz));
        // Squared as unsigned 32-bit: 65535 squared still fits there but would overflow a signed
        // int.
        const uint32_t square = uint32_t{t} * t;
        // With base 0, speed 10 and deceleration 2, step 5 gives 50 - 25 = 25, the top of the arc,
        // and step 10 is back at 0.
        store_f32(rdram, r + obj::position + 4,
                  load_f32(rdram, task + af::base) + load_f32(rdram, task + af::speed) * static_cast<float>(t) -
                      load_f32(rdram, task + af::deceleration) * static_cast<float>(square) * 0.5f);
    }
    // The angles depend on the camera's eye and target alone, not on where the sprite has just
    // been placed.
    face_camera(rdram, ctx, r);
    store_u16(rdram, task + af::step, static_cast<uint16_t>(t + 1));
    // Steps 0 to n are all drawn, n + 1 updates in total, so the fraction reaches 1 and the sprite
    // arrives at its end point before the task goes.
    if (n < t + 1) destroy(rdram, ctx, task);
}
