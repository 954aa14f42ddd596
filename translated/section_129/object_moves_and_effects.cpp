// Section 129's object handlers that fit no family table: object 3's slide
// to a module float and its last slide, object 3 turned white, the fades
// of objects 6, 7 and 8 with their visible bytes, object 9's moves from the
// saved y and z past the image, object 10's fade with its display word at
// the end, objects 18 to 20 shown flat, and the two step word starts of
// object 11's model steps.
//
// Where an object array entry or its record is missing, the stores through
// it are skipped; the calls and results are those of a full array.
#include "module_calls.h"

using namespace velquora::section129;

namespace {

constexpr uint32_t saved_y = 0x8A14, saved_z = 0x8A18;  // just past the image
constexpr uint32_t model_step_11 = 0x8338;

uint32_t record(const uint8_t* rdram, uint32_t k) { return eo::event_object_record(rdram, k); }
void put_f32(uint8_t* rdram, uint32_t k, uint32_t offset, float value) {
    if (const uint32_t r = record(rdram, k); !missing(r)) store_f32(rdram, r + offset, value);
}
void put_u8(uint8_t* rdram, uint32_t k, uint32_t offset, uint8_t value) {
    if (const uint32_t r = record(rdram, k); !missing(r)) store_u8(rdram, r + offset, value);
}
void show(uint8_t* rdram, uint32_t k, uint8_t visible) {
    if (const uint32_t object = eo::event_object(rdram, k); !missing(object)) store_u8(rdram, object + 0x22, visible);
}
void routine(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, LOOKUP_FUNC(address)); }

// The test-first counter handler on (3, key_b): reached, the counter stopped
// and `on_end` then own + 1; else `step(t)` with t = n / frames, and own.
template <typename End, typename Step>
void counter_effect(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, uint32_t frames, int32_t own, End on_end,
                    Step step) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 3, key_b, frames)) {
        stop_frame_counter(rdram, ctx, 3, key_b);
        on_end();
        return return_s32(ctx, own + 1);
    }
    step(frames_since_float(rdram, ctx, 3, key_b) / static_cast<float>(frames));
    return_s32(ctx, own);
}

float object_z(const uint8_t* rdram, uint32_t k) {
    const uint32_t r = record(rdram, k);
    return missing(r) ? 0.0f : load_f32(rdram, r + 0xC);
}

void show_flat(uint8_t* rdram, uint32_t k) {
    put_f32(rdram, k, 0x18, 0.0f);
    put_f32(rdram, k, 0x1C, 1.0f);
    put_f32(rdram, k, 0x20, 1.0f);
    show(rdram, k, 1);
}

}  // namespace

// Object 3's x from 0 to the module float +0x8948 over 17 frames, the
// counter restarted at the end; 5 (4 before).
ZEPHR_FUNC void func_801E483C_7B63AC(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(
        rdram, ctx, 2, 17, 4, [&] { start_frame_counter(rdram, ctx, 3, 2); },
        [&](float t) { put_f32(rdram, 3, 0x04, module_float(rdram, 0x8948) * t); });
}

// At 35.2 s object 3's colour 1 turned white, its alpha left; 12 (11 before).
ZEPHR_FUNC void func_801E4CB0_7B6820(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 35199996)) return return_s32(ctx, 11);
    for (uint32_t i = 0; i < 3; ++i) put_u8(rdram, 3, 0x48 + i, 255);
    return_s32(ctx, 12);
}

// Object 3's x from 0 to -19 over 17 frames, written before the test (so
// -0.0 at the first frame and the end value on the last); 20 once reached
// and the counter stopped, else 19.
ZEPHR_FUNC void func_801E4ECC_7B6A3C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float t = frames_since_float(rdram, ctx, 3, 2) / 17.0f;
    put_f32(rdram, 3, 0x04, t * -19.0f);
    if (frames_reached(rdram, ctx, 3, 2, 17)) {
        stop_frame_counter(rdram, ctx, 3, 2);
        return return_s32(ctx, 20);
    }
    return_s32(ctx, 19);
}

// Objects 6 and 8 faded in over 60 frames of (3, 5), object 8 shown, object
// 6's model stepped; 4 at the end (3 before).
ZEPHR_FUNC void func_801E5798_7B7308(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(rdram, ctx, 5, 60, 3, [] {}, [&](float t) {
        const uint8_t a = to_byte(t * 127.0f);
        put_u8(rdram, 6, 0x4B, a);
        put_u8(rdram, 8, 0x4B, a);
        show(rdram, 8, 1);
        routine(rdram, ctx, at(0x3A2C));
    });
}

// Objects 7 and 8 faded out over 60 frames of (3, 5), object 7's model
// stepped; at the end both hidden and 7 (6 before).
ZEPHR_FUNC void func_801E5A00_7B7570(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(
        rdram, ctx, 5, 60, 6,
        [&] {
            show(rdram, 7, 0);
            show(rdram, 8, 0);
        },
        [&](float t) {
            const uint8_t a = to_byte(t * -127.0f + 127.0f);
            put_u8(rdram, 7, 0x4B, a);
            put_u8(rdram, 8, 0x4B, a);
            routine(rdram, ctx, at(0x3AB0));
        });
}

// At 23.8 s the bob restarted, counter (3, 6) started and object 9's z
// saved past the image, and 4; before, object 9's tint and turn, and 3.
ZEPHR_FUNC void func_801E5FE8_7B7B58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 23799999)) {
        routine(rdram, ctx, at(0x4020));
        return return_s32(ctx, 3);
    }
    routine(rdram, ctx, at(0x4104));
    start_frame_counter(rdram, ctx, 3, 6);
    if (!missing(record(rdram, 9))) store_f32(rdram, at(saved_z), object_z(rdram, 9));
    return_s32(ctx, 4);
}

// Object 9's z from the saved z to 43.5 over 64 frames of (3, 6) with its
// tint, turn and bob; at the end the counter restarted and the z saved; 5 (4 before).
ZEPHR_FUNC void func_801E6064_7B7BD4(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(
        rdram, ctx, 6, 64, 4,
        [&] {
            start_frame_counter(rdram, ctx, 3, 6);
            if (!missing(record(rdram, 9))) store_f32(rdram, at(saved_z), object_z(rdram, 9));
        },
        [&](float t) {
            const float s = module_float(rdram, saved_z);
            put_f32(rdram, 9, 0x0C, t * (43.5f - s) + s);
            routine(rdram, ctx, at(0x4020));
            routine(rdram, ctx, at(0x411C));
        });
}

// Object 9's y and z from the saved values to +0x8974 and +0x8978 over 97
// frames of (3, 6) with its tint and turn; 7 at the end (6 before).
ZEPHR_FUNC void func_801E6244_7B7DB4(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(rdram, ctx, 6, 97, 6, [] {}, [&](float t) {
        const float sy = module_float(rdram, saved_y), ey = module_float(rdram, 0x8974);
        put_f32(rdram, 9, 0x08, (ey - sy) * t + sy);
        const float sz = module_float(rdram, saved_z), ez = module_float(rdram, 0x8978);
        put_f32(rdram, 9, 0x0C, (ez - sz) * t + sz);
        routine(rdram, ctx, at(0x4020));
    });
}

// Object 10's alpha from 0 to 255 over 60 frames of (3, 7); at the end its
// display set-up word 0xC01D96C8 and 3 (2 before).
ZEPHR_FUNC void func_801E65B0_7B8120(uint8_t* rdram, zephr_context* ctx) {
    counter_effect(
        rdram, ctx, 7, 60, 2,
        [&] {
            if (const uint32_t r = record(rdram, 10); !missing(r)) store_u32(rdram, r + 0x30, 0xC01D96C8u);
        },
        [&](float t) { put_u8(rdram, 10, 0x4B, to_byte(t * 255.0f)); });
}

// Object 11's model step word to its first entry, and to its last.
ZEPHR_FUNC void func_801E67BC_7B832C(uint8_t* rdram, zephr_context*) { set_module_word(rdram, model_step_11, 0); }
ZEPHR_FUNC void func_801E684C_7B83BC(uint8_t* rdram, zephr_context*) { set_module_word(rdram, model_step_11, 7); }

// At 36.2 s object 18 shown flat (scale x 0), counter (3, 11) started and
// sound 523; 2 (1 before).
ZEPHR_FUNC void func_801E7AA8_7B9618(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 36199996)) return return_s32(ctx, 1);
    show_flat(rdram, 18);
    start_frame_counter(rdram, ctx, 3, 11);
    play_event_sound(rdram, ctx, 523);
    return_s32(ctx, 2);
}

// At 38.2 s objects 19 and 20 placed either side, shown flat, and counter
// (3, 11) started; 4 (3 before).
ZEPHR_FUNC void func_801E7BF0_7B9760(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 38199996)) return return_s32(ctx, 3);
    for (const auto& [k, x] : {std::pair{19u, -50.0f}, {20u, 50.0f}}) {
        put_f32(rdram, k, 0x04, x);
        put_f32(rdram, k, 0x08, 0.0f);
        put_f32(rdram, k, 0x0C, 61.0f);
        show_flat(rdram, k);
    }
    start_frame_counter(rdram, ctx, 3, 11);
    return_s32(ctx, 4);
}
