// What the tasks of scene module 50 share beyond the slot modules' common
// layer: the module's data, handlers and variable (its BSS from 0x80257150)
// at their link addresses, the spawn-record fields of its placed objects, the
// standard prop set-up and the services its states call with the argument
// layouts they use.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_050.h"
#include "zephr/convert.h"

namespace velquora::scene50 {

using namespace velquora::scene_slot;

namespace s50 = velquora::section_50;

inline constexpr uint16_t section = 50;
inline uint32_t own50(uint32_t link) { return own(section, link); }
inline void install50(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
inline float data_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own50(link)); }
inline double data_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own50(link)); }
inline uint32_t module_block(uint32_t link) { return own50(link) | module_display; }

// The module's one variable: the index (0..4) of the next lift sound, shared by every lift.
inline constexpr uint32_t lift_sound_step = 0x80257150;

// Spawn-record fields.
namespace spawn {
inline constexpr uint32_t type = 0x02;     // u16
inline constexpr uint32_t x = 0x06;        // s16 tenths
inline constexpr uint32_t variant = 0x10;  // u8: the top byte of word +0x10
inline constexpr uint32_t delay = 0x11;    // u8: bits 16..23 of word +0x10
inline constexpr uint32_t entry = 0x12;    // u8
inline constexpr uint32_t flag = 0x14;     // u16
inline constexpr uint32_t speed = 0x16;    // u16
}  // namespace spawn

// A float field stepped by a double and stored back; the new value.
inline float step_f64(uint8_t* rdram, uint32_t record, uint32_t offset, double step) {
    if (missing(record)) return 0.0f;
    const float v = static_cast<float>(static_cast<double>(load_f32(rdram, record + offset)) + step);
    store_f32(rdram, record + offset, v);
    return v;
}
// The scenery descriptor copied to the frame with its sort key replaced, the object made from the copy.
inline void create_scenery_keyed(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t key) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, copy + 4, key);
    call_guest(rdram, ctx, s6::create_object_wrapper, task_address, copy);
}
inline void animate(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t bank, uint32_t entry, float rate,
                    uint32_t mode, uint32_t index) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::start_task_animation, task_address, bank, entry, std::bit_cast<uint32_t>(rate), mode,
               index);
}
// move_task_toward_point(task, the point, speed): true while it still moves.
inline bool move_toward(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float x, float y, float z,
                        float speed) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::move_task_toward_point, task_address, std::bit_cast<uint32_t>(x),
                      std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), std::bit_cast<uint32_t>(speed)) != 0;
}

// The standard prop set-up of the module's placed objects: one scenery object
// placed from the spawn record, sort key 0x80000C00, the prop look; the model is
// set by the caller between the colour and the scale.
inline uint32_t standard_prop_begin(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    create_scenery(rdram, ctx, task_address);
    collect_objects(rdram, ctx, task_address);
    place_from_spawn(rdram, ctx, task_address, 0);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000C00);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_look(rdram, r);
    return r;
}

// Bytes that ramp: a rising byte adds its step and is held at its cap; a falling
// byte subtracts and is stored as `floor` once below `below`. Both wrap first.
inline void rise_to(uint8_t* rdram, uint32_t address, int32_t step, uint8_t cap) {
    const uint8_t v = static_cast<uint8_t>(load_u8(rdram, address) + step);
    store_u8(rdram, address, v >= cap ? cap : v);
}
inline void fall_to(uint8_t* rdram, uint32_t address, int32_t step, uint8_t below, uint8_t floor) {
    const uint8_t v = static_cast<uint8_t>(load_u8(rdram, address) - step);
    store_u8(rdram, address, v < below ? floor : v);
}


// A routine of the module (a0 = the task), called through its entry so a patched entry is reached.
inline void call_own(uint8_t* rdram, zephr_context* ctx, uint32_t link, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(own50(link)), task_address);
}

// Event-script services of section 17: the module's scripts by their link address.
inline void init_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t script) {
    init_script_of(rdram, ctx, section, task_address, script);
}

}  // namespace velquora::scene50
