// Effect lists: whole tables of fixed-size records in an overlay's data, each
// record the arguments of one spawner call, and the camera-facing flip-book
// billboards that the 28-byte list creates, kept alive by one flag.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace eh = velquora::section60::effect_h;
namespace fb = velquora::section60::flip_book;

// One spawner call per record: words 0 and 1 in f12 and f14, the rest in a2, a3 and the stack.
void walk(uint8_t* rdram, zephr_context* ctx, uint32_t spawner, uint32_t record_words) {
    const int32_t count = arg_s32(ctx, 0);
    const uint32_t first = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t r = first + 4 * record_words * static_cast<uint32_t>(i);
        uint32_t w[8] = {};
        for (uint32_t k = 0; k < record_words; ++k) w[k] = load_u32(rdram, r + 4 * k);
        if (record_words == 7)
            call_guest(rdram, ctx, LOOKUP_FUNC(spawner), std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1]), w[2], w[3],
                       w[4], w[5], w[6]);
        else
            call_guest(rdram, ctx, LOOKUP_FUNC(spawner), std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1]), w[2], w[3],
                       w[4], w[5], w[6], w[7]);
    }
}

}  // namespace

// start_effect_list(): the effect random generator reseeded, the billboards' flag set
ZEPHR_FUNC void func_801C6434_6B99A4(uint8_t* rdram, zephr_context* ctx) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, state(s60::seed_event_effect_random_address));
    }
    set_word(rdram, g::effect_list_active, 1);
}

// spawn_billboard_effect_list(count, first 28-byte record)
ZEPHR_FUNC void func_801C645C_6B99CC(uint8_t* rdram, zephr_context* ctx) {
    walk(rdram, ctx, s60::spawn_event_sparkle_address, 7);
}

// billboard_flip_book_update(task, objects): eight images a loop of +0xB2 frames, facing the camera
ZEPHR_FUNC void func_801C699C_6B9F0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + fb::counter), p = load_u16(rdram, task + fb::period);
    const uint32_t r = object0_record(rdram, task, objects);
    set_image(rdram, ctx, task, r, 1139, load_u32(rdram, g::billboard_flip_book_table + 4 * (life_index(c, p, 8.0f) & 7)));
    if (!missing(r)) store_u8(rdram, load_u32(rdram, objects) + gobj::visible, 1);
    face_camera(rdram, ctx, r);
    if (!missing(r))
        for (uint32_t k = 0; k < 3; ++k)
            store_u8(rdram, r + obj::colour2 + k, static_cast<uint8_t>(load_u8(rdram, r + obj::colour2 + k) + 1));
    // A period of 0 keeps the counter at 0.
    store_u16(rdram, task + fb::counter, p == 0 ? 0 : static_cast<uint16_t>((c + 1u) % p));
    if (word(rdram, g::effect_list_active) == 0) destroy(rdram, ctx, task);
}

// spawn_effect_list_32(count, first 32-byte record)
ZEPHR_FUNC void func_801C6C30_6BA1A0(uint8_t* rdram, zephr_context* ctx) {
    walk(rdram, ctx, s60::spawn_event_effect_h_address, 8);
}

// spawn_event_effect_h(f12, f14, a2, a3, four stack words) -> 1 or 0
ZEPHR_FUNC void func_801C6CC4_6BA234(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[8] = {std::bit_cast<uint32_t>(arg_f32(ctx, 0)), std::bit_cast<uint32_t>(arg_f32(ctx, 1))};
    for (int k = 2; k < 8; ++k) w[k] = arg_word(rdram, ctx, k);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::effect_h_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (uint32_t k = 0; k < 6; ++k) store_u32(rdram, task + eh::words + 4 * k, w[k]);
    store_u16(rdram, task + eh::half_a8, 0);
    store_u16(rdram, task + eh::half_aa, static_cast<uint16_t>(w[6]));
    store_u16(rdram, task + eh::counter, 0);
    store_u16(rdram, task + eh::half_b2, static_cast<uint16_t>(w[7]));
    return_u32(ctx, 1);
}
