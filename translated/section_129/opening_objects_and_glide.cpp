// Section 129's hand-written functions among the opening camera, the object
// slides and fades on keyed frame counters, object 9's tint, turn and bob,
// actor 1's motions with their sound and actor 12's glide on event timer
// (4, 1). The other functions of this stretch are rows of the family tables
// in handlers/.
//
// Where an object array entry, its record or a link of the actor chain is
// missing, the stores through it (and a sound at its position) are skipped;
// the calls and the result are those of a full array.
#include "module_calls.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/timer_lerp_gate.h"

using namespace velquora::section129;

namespace {

constexpr uint32_t bob_count = 0x82D0, bob_direction = 0x82D4;
constexpr uint32_t saved_y = 0x8A14, saved_z = 0x8A18;  // just past the image

void put_f32(uint8_t* rdram, uint32_t record, uint32_t offset, float value) {
    if (!missing(record)) store_f32(rdram, record + offset, value);
}
void put_u8(uint8_t* rdram, uint32_t record, uint32_t offset, uint8_t value) {
    if (!missing(record)) store_u8(rdram, record + offset, value);
}
void show(uint8_t* rdram, uint32_t k, uint8_t visible) {
    const uint32_t object = eo::event_object(rdram, k);
    if (!missing(object)) store_u8(rdram, object + 0x22, visible);
}

// Object 3's x slid over n frames of counter (3, 2): start + travel * f / n,
// the product formed first and then divided (left to right as written).
void slide_object3(uint8_t* rdram, zephr_context* ctx, uint32_t frames, bool restarts, uint32_t travel,
                   uint32_t start, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 3, 2, frames)) {
        stop_frame_counter(rdram, ctx, 3, 2);
        if (restarts) start_frame_counter(rdram, ctx, 3, 2);
        return return_s32(ctx, own + 1);
    }
    const float f = frames_since_float(rdram, ctx, 3, 2);
    put_f32(rdram, eo::event_object_record(rdram, 3), 0x04,
            module_float(rdram, start) + module_float(rdram, travel) * f / static_cast<float>(frames));
    return_s32(ctx, own);
}

// play_positional_sound at the kind record of actor chain task Cn (w and 1.0
// at sp+0x10 and sp+0x14); no sound while the record is missing.
void sound_at_actor(uint8_t* rdram, zephr_context* ctx, uint32_t n, uint32_t id, float volume) {
    eo::play_sound_at_actor(rdram, ctx, n - 1, id, volume);
}

}  // namespace

// The first camera move (2.0 s from the table's end time): 2 once the move
// has ended, after restarting the camera-move timer; else 1.
ZEPHR_FUNC void func_801E1C74_7B37E4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra);
    const float eye_z = module_float(rdram, 0x888C), target_y = module_float(rdram, 0x8890),
                target_z = module_float(rdram, 0x8894), scalar = module_float(rdram, 0x8898);
    const int32_t ended = call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_scalar_address), 0.0f,
                                     module_float(rdram, 0x889C), 0.0f, 40.0f, eye_z, 0.0f, 9.5f, eye_z, 0.0f,
                                     target_y, target_z, 0.0f, target_y, target_z, scalar, scalar);
    if (ended == 0) return return_s32(ctx, 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 2);
}

// Object 3's first slide: 5 frames, the counter restarted at its end; 6 (5 before).
ZEPHR_FUNC void func_801E48E8_7B6458(uint8_t* rdram, zephr_context* ctx) {
    slide_object3(rdram, ctx, 5, true, 0x894C, 0x8950, 5);
}

// Object 3's second slide: 3 frames, the counter stopped; 7 (6 before).
ZEPHR_FUNC void func_801E49A0_7B6510(uint8_t* rdram, zephr_context* ctx) {
    slide_object3(rdram, ctx, 3, false, 0x8954, 0x8958, 6);
}

// Actor 1's position gate: while the z of its kind record is 60.0 or more, 7;
// below, object 3's colour 1 blacked out, counter (3, 2) started, sound 520, 8.
ZEPHR_FUNC void func_801E4A4C_7B65BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t kind = eo::placement_record(rdram, 1);
    if (missing(kind) || load_f32(rdram, kind + 0xC) >= 60.0f) return return_s32(ctx, 7);
    const uint32_t record = eo::event_object_record(rdram, 3);
    for (uint32_t i = 0; i < 3; ++i) put_u8(rdram, record, 0x48 + i, 0);
    start_frame_counter(rdram, ctx, 3, 2);
    play_event_sound(rdram, ctx, 520);
    return_s32(ctx, 8);
}

// While machine 0 of track 0 is at 6 or below, object 6's model step and 4;
// above, object 6 hidden and object 7 given alpha 127, its scale y and a
// place, and 5.
ZEPHR_FUNC void func_801E58E4_7B7454(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 0u));
    if (load_s32(rdram, track + 0xC) <= 6) {
        call_guest(rdram, ctx, LOOKUP_FUNC(at(0x3A2C)));
        return return_s32(ctx, 4);
    }
    show(rdram, 6, 0);
    put_u8(rdram, eo::event_object_record(rdram, 7), 0x4B, 127);
    put_f32(rdram, eo::event_object_record(rdram, 7), 0x1C, module_float(rdram, 0x895C));
    put_f32(rdram, eo::event_object_record(rdram, 7), 0x04, 0.0f);
    put_f32(rdram, eo::event_object_record(rdram, 7), 0x08, 1.5f);
    put_f32(rdram, eo::event_object_record(rdram, 7), 0x0C, 0.0f);
    return_s32(ctx, 5);
}

// Object 9's tint and turn: 20 added to the r, g, b of both colours (8-bit
// wrap) and 113 to its three angles (16-bit wrap).
ZEPHR_FUNC void func_801E5C00_7B7770(uint8_t* rdram, zephr_context*) {
    const uint32_t record = eo::event_object_record(rdram, 9);
    if (missing(record)) return;
    for (uint32_t offset : {0x48u, 0x49u, 0x4Au, 0x4Cu, 0x4Du, 0x4Eu})
        store_u8(rdram, record + offset, static_cast<uint8_t>(load_u8(rdram, record + offset) + 20));
    for (uint32_t offset : {0x10u, 0x12u, 0x14u})
        store_u16(rdram, record + offset, static_cast<uint16_t>(load_u16(rdram, record + offset) + 113));
}

// One step of object 9's bob: at 20 steps the direction flips and the count
// restarts; direction 1 rises from 13.0, 0 runs from its own start, any
// other direction only counts.
ZEPHR_FUNC void func_801E5CFC_7B786C(uint8_t* rdram, zephr_context*) {
    int32_t c = static_cast<int32_t>(module_word(rdram, bob_count));
    uint32_t d = module_word(rdram, bob_direction);
    if (c >= 20) {
        d = d == 1 ? 0u : 1u;
        set_module_word(rdram, bob_direction, d);
        c = 0;
        set_module_word(rdram, bob_count, 0);
    }
    const float t = static_cast<float>(c) / 20.0f;
    const uint32_t record = eo::event_object_record(rdram, 9);
    if (d == 1) put_f32(rdram, record, 0x08, 13.0f + t * module_float(rdram, 0x8960));
    else if (d == 0) put_f32(rdram, record, 0x08, module_float(rdram, 0x8968) + t * module_float(rdram, 0x8964));
    set_module_word(rdram, bob_count, static_cast<uint32_t>(c + 1));
}

// Object 9's slide in z over 19 frames of counter (3, 6) from the z saved
// past the image, with its tint, turn and bob; at the end the counter
// restarted and its y and z saved; 6 (5 before).
ZEPHR_FUNC void func_801E6148_7B7CB8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 3, 6, 19)) {
        stop_frame_counter(rdram, ctx, 3, 6);
        start_frame_counter(rdram, ctx, 3, 6);
        const uint32_t record = eo::event_object_record(rdram, 9);
        if (!missing(record)) {
            store_f32(rdram, at(saved_y), load_f32(rdram, record + 0x08));
            store_f32(rdram, at(saved_z), load_f32(rdram, record + 0x0C));
        }
        return return_s32(ctx, 6);
    }
    const float f = frames_since_float(rdram, ctx, 3, 6);
    const float w = module_float(rdram, saved_z);
    put_f32(rdram, eo::event_object_record(rdram, 9), 0x0C, w + (module_float(rdram, 0x8970) - w) * f / 19.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(at(0x4020)));
    call_guest(rdram, ctx, LOOKUP_FUNC(at(0x411C)));
    return_s32(ctx, 5);
}

// Object 12's fade-in over 30 frames of counter (3, 9), turning by 34 a step; 3 (2 before).
ZEPHR_FUNC void func_801E70D0_7B8C40(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 3, 9, 30)) {
        stop_frame_counter(rdram, ctx, 3, 9);
        return return_s32(ctx, 3);
    }
    const uint8_t a = to_byte(frames_since_float(rdram, ctx, 3, 9) / 30.0f * 127.0f);
    const uint32_t record = eo::event_object_record(rdram, 12);
    put_u8(rdram, record, 0x4B, a);
    put_u8(rdram, record, 0x4F, a);
    if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + 34));
    return_s32(ctx, 2);
}

// Actor 1's motion once it is free, with sound 1660 at its position first; 7 (6 while busy).
ZEPHR_FUNC void func_801E81E8_7B9D58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) != 0) return return_s32(ctx, 6);
    sound_at_actor(rdram, ctx, 1, 1660, module_float(rdram, 0x89B4));
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 0u, 0x0348007Au, 0u, 256u, 10.0f);
    return_s32(ctx, 7);
}

// Actor 12's glide on timer (4, 1): its x and z written from the elapsed
// fraction first; once the timer has run its seconds the timer restarted
// and 5; else sound 1185 at its position while its motion is at
// (0x0320001B, 0), and 4.
ZEPHR_FUNC void func_801E8F98_7BAB08(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const float e = eo::timer_seconds(rdram, ctx, 4, 1, section, base + 0x89E0);
    const float s = module_float(rdram, 0x84F0);
    const float f = e / s;
    put_f32(rdram, eo::placement_record(rdram, 2), 0x04, module_float(rdram, 0x89EC) + module_float(rdram, 0x89E8) * f);
    put_f32(rdram, eo::placement_record(rdram, 2), 0x0C, module_float(rdram, 0x89F0) - 44.5f * f);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 1u, s) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 1u);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 1u);
        return return_s32(ctx, 5);
    }
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor12_motion_is_address), 0x0320001Bu, 0u) != 0)
        sound_at_actor(rdram, ctx, 2, 1185, module_float(rdram, 0x89F4));
    return_s32(ctx, 4);
}
