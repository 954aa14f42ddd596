// What the event effects share: the effect tasks under the event effect
// parent, the kind record of an effect's object 0, the model and image entries
// of the resource banks, degree angles, the camera-facing step and the
// float-to-integer conversions of the effects' counters and bytes.
//
// Missing objects: an effect state reaches its object 0 through the task's own
// object list, so a task whose create_object failed (or whose object is gone)
// skips every kind-record access instead of writing through a stale entry of
// the shared object array; its counters and state changes still run.
#pragma once

#include <cstdint>

#include "../event_calls.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011.h"
#include "velquora/section_011/camera_records.h"
#include "velquora/section_060/effect_records.h"
#include "zephr/convert.h"

namespace velquora::section60::effects {

using namespace velquora::guest;
using namespace velquora::section60::calls;
namespace s11 = velquora::section_11;
namespace obj = velquora::section60::effect_object;
namespace gtask = velquora::kernel::game_task;
namespace gobj = velquora::kernel::game_object;

inline zephr_func_t* state(uint32_t address) { return s60_function(address); }

// create_task under the event effect parent; the new task or 0. Without a
// parent (the word is 0) the spawn is refused rather than hanging a task under
// guest address 0.
inline uint32_t spawn_effect_task(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    const uint32_t parent = word(rdram, g::track3_task_word);
    if (missing(parent)) return 0;
    GuestFrame frame(ctx, 0x18);
    return call_guest_word(rdram, ctx, s6::create_task, parent, descriptor) & 0xFFFFFFFFu;
}
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
inline void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
inline uint32_t collect(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}

// The kind record of an object, 0 for a missing one.
inline uint32_t record_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + gobj::small_record);
}
// The kind record of the task's object 0 as the state's array holds it, or 0
// when the task has no object (the array's entry 0 is then another task's).
inline uint32_t object0_record(const uint8_t* rdram, uint32_t task, uint32_t objects) {
    if (missing(load_u32(rdram, task + gtask::first_object))) return 0;
    return record_of(rdram, load_u32(rdram, objects));
}

// create_object then collect_task_objects; the new object's kind record, or 0.
inline uint32_t create_effect_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor) {
    uint32_t object;
    {
        GuestFrame frame(ctx, 0x18);
        object = call_guest_word(rdram, ctx, s6::create_object, task, descriptor) & 0xFFFFFFFFu;
    }
    collect(rdram, ctx, task);
    return record_of(rdram, object);
}

// The argument words of a call (a0..a3, then the caller's stack words), read
// before any call of ours changes a0..a3.
template <int N>
struct ArgumentWords {
    uint32_t w[N];
    ArgumentWords(const uint8_t* rdram, const zephr_context* ctx) {
        for (int k = 0; k < N; ++k) w[k] = arg_word(rdram, ctx, k);
    }
    uint8_t byte(int k) const { return static_cast<uint8_t>(w[k]); }
};

// The effects' random fraction, 0.0 to 1.0, from their own generator.
inline float random_fraction(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, state(s60::event_effect_random_unit_address));
}

// Object 0's model: entry `entry` of bank `bank`.
inline void set_model_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, bank, entry);
}
// The image word (+0x40) of `record`: the address of entry `entry` of bank `bank`.
inline void set_image(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, uint32_t bank, uint32_t entry) {
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::resolve_bank_entry_address, task, record + obj::image, bank, entry);
}

// Degrees to the 13-bit angle: degrees x 2048 / 90 in f32, truncated.
inline uint16_t degrees_to_angle(float degrees) {
    return static_cast<uint16_t>(zephr::trunc_to_s32(degrees * 2048.0f / 90.0f));
}
// A float to an unsigned integer by truncation: a negative value (-1 or less) gives 0xFFFFFFFF.
inline uint32_t trunc_to_unsigned(float value) {
    return static_cast<uint32_t>(zephr::trunc_to_u64(static_cast<double>(value)));
}
// The integer that indexes a table from a fraction of a life: trunc(c / n x k)
// in f32. A life of 0 divides as IEEE does and its infinity or NaN converts as
// every float conversion here does (zephr/convert.h).
inline uint32_t life_index(uint32_t c, uint32_t n, float k) {
    return static_cast<uint32_t>(zephr::trunc_to_s32(static_cast<float>(c) / static_cast<float>(n) * k));
}

// Turns the kind record toward the camera: yaw from the camera's view
// direction plus half a turn into +0x12, pitch into +0x10.
inline void face_camera(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    namespace cam = velquora::section11::camera::record;
    const uint32_t camera = word(rdram, g::camera_holder);
    const uint32_t view = missing(camera) ? 0 : load_u32(rdram, camera + gobj::large_record);
    if (missing(record) || missing(view)) return;
    const float dx = load_f32(rdram, view + cam::target) - load_f32(rdram, view + cam::eye);
    const float dy = load_f32(rdram, view + cam::target + 4) - load_f32(rdram, view + cam::eye + 4);
    const float dz = load_f32(rdram, view + cam::target + 8) - load_f32(rdram, view + cam::eye + 8);
    GuestFrame frame(ctx, 0x18);
    const int32_t yaw = call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
    store_u16(rdram, record + obj::angles + 2, static_cast<uint16_t>((yaw + 4096) & 0x1FFF));
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
    const int32_t pitch = call_guest(rdram, ctx, s6::atan2_13bit, dy, d);
    store_u16(rdram, record + obj::angles, static_cast<uint16_t>(pitch & 0x1FFF));
}

// The sprite set-ups' object: its kind record cleared of a display word, the
// display list `list` as its model and entry 0 of `bank` as its image; 0 without an object.
inline uint32_t sprite_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor, uint32_t list, uint32_t bank) {
    const uint32_t r = create_effect_object(rdram, ctx, task, descriptor);
    if (missing(r)) return 0;
    store_u32(rdram, r + obj::display, 0);
    store_u32(rdram, r + obj::model, list);
    store_u16(rdram, r + obj::head, 0);
    store_u16(rdram, r + obj::half_2c, 0);
    set_image(rdram, ctx, task, r, bank, 0);
    return r;
}

inline void store_rgba(uint8_t* rdram, uint32_t at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    store_u8(rdram, at, r);
    store_u8(rdram, at + 1, g);
    store_u8(rdram, at + 2, b);
    store_u8(rdram, at + 3, a);
}

// The flip-book quad layout's object (the flare's too): position, the three
// degree angles, both colours with alpha 255, draw flags 0x300 added and the
// scale in sixteenths (z 1.0).
inline void place_flip_book_quad(uint8_t* rdram, uint32_t task, uint32_t r) {
    namespace q = velquora::section60::flip_book_quad;
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, r + obj::position + 4 * k, load_u32(rdram, task + q::x + 4 * k));
    const uint32_t degrees[3] = {q::angle_x, q::angle_y, q::angle_z};
    for (uint32_t k = 0; k < 3; ++k)
        store_u16(rdram, r + obj::angles + 2 * k, degrees_to_angle(static_cast<float>(load_u16(rdram, task + degrees[k]))));
    store_rgba(rdram, r + obj::colour1, load_u8(rdram, task + q::colour1), load_u8(rdram, task + q::colour1 + 1),
               load_u8(rdram, task + q::colour1 + 2), 255);
    store_rgba(rdram, r + obj::colour2, load_u8(rdram, task + q::colour2), load_u8(rdram, task + q::colour2 + 1),
               load_u8(rdram, task + q::colour2 + 2), 255);
    store_u32(rdram, r + obj::flags, load_u32(rdram, r + obj::flags) | obj::translucent_flags);
    store_f32(rdram, r + obj::scale, static_cast<float>(load_u8(rdram, task + q::size_x)) * 0.0625f);
    store_f32(rdram, r + obj::scale + 4, static_cast<float>(load_u8(rdram, task + q::size_y)) * 0.0625f);
    store_f32(rdram, r + obj::scale + 8, 1.0f);
}

}  // namespace velquora::section60::effects
