// Flip-book sprites: a single sprite object whose image steps, frame by frame,
// through a table of bank entries; and the set-up of the sinking model effect.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace fb = velquora::section60::flip_book;
namespace q = velquora::section60::flip_book_quad;

// Image trunc(c / life x 20) mod 20 of a 20-entry table of bank 733; the new counter.
uint32_t step_20(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t life_word, uint32_t table) {
    const uint16_t c = load_u16(rdram, task + fb::counter), life = load_u16(rdram, task + life_word);
    const uint32_t i = life_index(c, life, 20.0f) % 20;
    set_image(rdram, ctx, task, object0_record(rdram, task, objects), 733, load_u32(rdram, table + 4 * i));
    return c + 1u;
}

}  // namespace

// event_effect_c_update(task, objects): the 20 images over the life +0xA8
ZEPHR_FUNC void func_801C44F4_6B7A64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t next = step_20(rdram, ctx, task, arg_u32(ctx, 1), fb::life_c, g::flip_book_20_table);
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(next));
    if (next >= load_u16(rdram, task + fb::life_c)) destroy(rdram, ctx, task);
}

// event_effect_d_setup(task, objects)
ZEPHR_FUNC void func_801C46D0_6B7C40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::sinking_effect_object_descriptor);
    if (!missing(r)) {
        set_model_entry(rdram, ctx, task, 729, 8);
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + q::x + 4 * k));
        for (uint32_t k = 0; k < 3; ++k)
            store_u16(rdram, r + obj::angles + 2 * k, degrees_to_angle(load_f32(rdram, task + 0x9C + 4 * k)));
        const float scale = load_f32(rdram, g::effect_d_scale);
        for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, scale);
    }
    set_handler(rdram, ctx, task, s60::sinking_model_step_address);
}

// looping_flip_book_update(task, objects): image (c / p) and 7, the counter
// advancing by 2 a frame; a period of 0 counts as 1.
ZEPHR_FUNC void func_801C4D3C_6B82AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + fb::counter), p = load_u16(rdram, task + fb::period);
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(c + 1));
    const uint32_t i = static_cast<uint32_t>(c / (p == 0 ? 1 : p)) & 7;
    set_image(rdram, ctx, task, object0_record(rdram, task, objects), 733, load_u32(rdram, g::flip_book_8_table + 4 * i));
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(load_u16(rdram, task + fb::counter) + 1));
}

// rising_flip_book_update(task, objects): the 20 images over the life +0xB2, rising with speed and acceleration
ZEPHR_FUNC void func_801C9ACC_6BD03C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t next = step_20(rdram, ctx, task, objects, fb::period, g::rising_flip_book_table);
    const uint32_t r = object0_record(rdram, task, objects);
    const float speed = load_f32(rdram, task + fb::rise_speed);
    if (!missing(r)) store_f32(rdram, r + obj::position + 4, load_f32(rdram, r + obj::position + 4) + speed);
    store_f32(rdram, task + fb::rise_speed, speed + load_f32(rdram, task + fb::rise_acceleration));
    store_u16(rdram, task + fb::counter, static_cast<uint16_t>(next));
    if ((next & 0xFFFF) >= load_u16(rdram, task + fb::period)) destroy(rdram, ctx, task);
}
