// A rising, spinning sprite that fades out; the set-up of the sprite whose
// distance value is measured from the burst point; and the camera-facing
// sprite that plays a 20-image flip-book until its life ends or the kill word
// is set (a task is destroyed once even when both happen in one frame).
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace rs = velquora::section60::rising_spin;
namespace bb = velquora::section60::billboard;
namespace cf = velquora::section60::camera_flip_book;

constexpr uint16_t spin_step = 113;

}  // namespace

// rising_spin_fade_update(task, objects): rises faster as t = n / N grows, fades and spins; ends after N + 2 frames
ZEPHR_FUNC void func_801CB450_6BE9C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t n = load_u16(rdram, task + rs::counter), life = load_u16(rdram, task + rs::life);
    const float t = static_cast<float>(n) / static_cast<float>(life);
    const uint32_t r = object0_record(rdram, task, objects);
    if (!missing(r)) {
        const float rise = load_f32(rdram, task + rs::speed) * (load_f32(rdram, g::rise_growth_factor) * t + 1.0f);
        store_f32(rdram, r + obj::position + 4, load_f32(rdram, r + obj::position + 4) + rise);
        // Past the life 255 - 255 t is negative: its unsigned conversion keeps the alpha at 255.
        store_u8(rdram, r + obj::colour1 + 3, static_cast<uint8_t>(trunc_to_unsigned(255.0f - 255.0f * t)));
        for (uint32_t k = 0; k < 3; ++k)
            store_u16(rdram, r + obj::angles + 2 * k, static_cast<uint16_t>(load_u16(rdram, r + obj::angles + 2 * k) + spin_step));
    }
    store_u16(rdram, task + rs::counter, static_cast<uint16_t>(n + 1));
    if (n > life) destroy(rdram, ctx, task);
}

// burst_point_sprite_setup(task, objects): +0xA8 becomes the distance from the burst point over the divisor
ZEPHR_FUNC void func_801CB5E4_6BEB54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = sprite_object(rdram, ctx, task, g::burst_point_object_descriptor, g::burst_point_display_list, 882);
    const float factor = load_f32(rdram, g::burst_point_scale_factor);
    if (!missing(r)) {
        for (uint32_t k = 0; k < 3; ++k) {
            store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + bb::position + 4 * k));
            store_f32(rdram, r + obj::scale + 4 * k, load_f32(rdram, task + bb::scale + 4 * k) * factor);
        }
        store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags);
        store_rgba(rdram, r + obj::colour1, 255, 255, 255,
                   static_cast<uint8_t>(trunc_to_unsigned(load_f32(rdram, task + bb::alpha) * 255.0f)));
        store_rgba(rdram, r + obj::colour2, 255, 255, 255, 255);
    }
    float squared = 0.0f;
    for (uint32_t k = 0; k < 3; ++k) {
        const float d = load_f32(rdram, g::burst_point + 4 * k) - load_f32(rdram, task + bb::position + 4 * k);
        squared += d * d;
    }
    float d;
    {
        GuestFrame frame(ctx, 0x18);
        d = call_guest_f32(rdram, ctx, s6::sqrtf, squared);
    }
    store_f32(rdram, task + bb::alpha, d / load_f32(rdram, g::burst_distance_divisor));
    set_handler(rdram, ctx, task, s60::stretching_fade_step_address);
}

// camera_flip_book_setup(task, objects)
ZEPHR_FUNC void func_801CBE3C_6BF3AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = sprite_object(rdram, ctx, task, g::camera_flip_book_object_descriptor, g::billboard_display_list, 733);
    if (!missing(r)) {
        for (uint32_t k = 0; k < 3; ++k) {
            store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + cf::position + 4 * k));
            store_u16(rdram, r + obj::angles + 2 * k, 0);
        }
        store_u32(rdram, r + obj::scale, load_u32(rdram, task + cf::scale));
        store_u32(rdram, r + obj::scale + 4, load_u32(rdram, task + cf::scale + 4));
        store_f32(rdram, r + obj::scale + 8, 1.0f);
        store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags);
        store_rgba(rdram, r + obj::colour1, 255, 255, 120, 255);
        store_rgba(rdram, r + obj::colour2, 244, 0, 0, 255);
    }
    set_handler(rdram, ctx, task, s60::camera_flip_book_update_address);
}

// camera_flip_book_update(task, objects): 20 images over the life, then again unless +0x90 ends it
ZEPHR_FUNC void func_801CBFE8_6BF558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t n = load_u16(rdram, task + cf::counter), life = load_u16(rdram, task + cf::life);
    const uint32_t r = object0_record(rdram, task, objects);
    set_image(rdram, ctx, task, r, 733, load_u32(rdram, g::camera_flip_book_table + 4 * (trunc_to_unsigned(static_cast<float>(n) / static_cast<float>(life) * 20.0f) % 20)));
    face_camera(rdram, ctx, r);
    store_u16(rdram, task + cf::counter, static_cast<uint16_t>(n + 1));
    if (n + 1 >= life) {
        if (load_u16(rdram, task + cf::end_at_life) != 0) return destroy(rdram, ctx, task);
        store_u16(rdram, task + cf::counter, 0);
    }
    if (word(rdram, g::camera_flip_book_kill) != 0) destroy(rdram, ctx, task);
}
