// What the tasks of scene module 50 share: the module's data, handlers and
// variable (its BSS from 0x80257150) at their link addresses, the game_state
// fields of its scene flow, the standard prop set-up of its placed objects and
// the services its states call with the argument layouts they use.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_050.h"
#include "zephr/convert.h"

namespace velquora::scene50 {

using namespace velquora::scene_slot;

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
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

// game_state fields of the scene flow.
namespace gs {
inline constexpr uint32_t mode_scene = 0x06;      // u16
inline constexpr uint32_t frame_counter = 0x30;   // u16
inline constexpr uint32_t slot1_partner = 0x40;
inline constexpr uint32_t side_parent = 0x44;
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t serial_counter = 0x104;  // u16
inline constexpr uint32_t request_pending = 0x18E; // u16
inline constexpr uint32_t request_kind = 0x192;    // u16
inline constexpr uint32_t request_ack = 0x196;     // u16
inline constexpr uint32_t arrival_stage = 0x434;   // u8
inline constexpr uint32_t environment = 0xF20;     // the environment colour block, bytes +0xF20..+0xF35
inline constexpr uint32_t scenery_colour = 0xF32;  // the four bytes placed objects take as colour 2
inline constexpr uint32_t tint_task = 0x1044;
inline constexpr uint32_t camera_mirror = 0x104C;  // six s32: eye x, y, z, target x, y, z in thousandths
inline constexpr uint32_t side_task = 0x1100;
}  // namespace gs

// Kind-record fields beyond the slot's common ones.
namespace kind50 {
inline constexpr uint32_t model = 0x28;
inline constexpr uint32_t model_slot = 0x40;
inline constexpr uint32_t eye = 0x30;     // camera record: eye x, y, z
inline constexpr uint32_t target = 0x3C;  // camera record: target x, y, z
}  // namespace kind50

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

inline uint32_t spawn_record(const uint8_t* rdram, uint32_t task_address) {
    return load_u32(rdram, task_address + task::spawn_record);
}
// A byte or halfword of the task's spawn record; 0 without one.
inline uint8_t spawn_u8(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = spawn_record(rdram, task_address);
    return missing(r) ? 0 : load_u8(rdram, r + offset);
}
inline uint16_t spawn_u16(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = spawn_record(rdram, task_address);
    return missing(r) ? 0 : load_u16(rdram, r + offset);
}

inline uint32_t record_of(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return record_of(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return record_of(rdram, load_u32(rdram, game_state + gs::camera_object));
}
// The player task exists and its actor is ready.
inline bool player_ready(const uint8_t* rdram) {
    const uint32_t p = load_u32(rdram, game_state + gs::player_task);
    return !missing(p) && load_u8(rdram, p + task::actor_ready) != 0;
}
// The scenery record of the first object of a task's object list (its object 0); 0 without one.
inline uint32_t first_scenery(const uint8_t* rdram, uint32_t task_address) {
    if (missing(task_address)) return 0;
    const uint32_t o = load_u32(rdram, task_address + task::first_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::small_record);
}
inline void set_visible(uint8_t* rdram, uint32_t object_address, uint8_t visible) {
    if (!missing(object_address)) store_u8(rdram, object_address + object_visible, visible);
}
// A float field stepped by a double and stored back; the new value.
inline float step_f64(uint8_t* rdram, uint32_t record, uint32_t offset, double step) {
    if (missing(record)) return 0.0f;
    const float v = static_cast<float>(static_cast<double>(load_f32(rdram, record + offset)) + step);
    store_f32(rdram, record + offset, v);
    return v;
}
inline void put_u32(uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t value) {
    if (!missing(record)) store_u32(rdram, record + offset, value);
}
inline void add_u16(uint8_t* rdram, uint32_t record, uint32_t offset, int32_t step) {
    if (!missing(record)) store_u16(rdram, record + offset, static_cast<uint16_t>(load_u16(rdram, record + offset) + step));
}

// Services.
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag);
}
inline void create_with(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object_wrapper, task_address, descriptor);
}
// The scenery descriptor copied to the frame with its sort key replaced, the object made from the copy.
inline void create_scenery_keyed(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t key) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, scenery_descriptor + i));
    store_u32(rdram, copy + 4, key);
    call_guest(rdram, ctx, s6::create_object_wrapper, task_address, copy);
}
inline void model_address(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t bank, uint32_t entry,
                          uint32_t index, uint32_t slot = 0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_model_address, task_address, bank, entry, index, slot);
}
inline void type_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task_address, index, entry);
}
inline void place_from_spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task_address, index);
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
inline float sine(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}
inline float cosine(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
}
inline int32_t bearing(uint8_t* rdram, zephr_context* ctx, float dx, float dz) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
}

// The standard prop set-up of the module's placed objects: one scenery object
// placed from the spawn record, sort key 0x80000C00, the segment-2 display
// block, draw flag word 0x400, the scene colour as colour 2; the model is set
// by the caller between the colour and the scale.
inline constexpr uint32_t scene_display = 0x8017AF38;
inline void scene_colour(uint8_t* rdram, uint32_t record) {
    for (uint32_t i = 0; i < 4; ++i)
        put_u8(rdram, record, kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}
// Display word 0x8017AF38, draw flag word 0x400 (stored, not added) and the scene colour.
inline void scene_look(uint8_t* rdram, uint32_t record) {
    put_u32(rdram, record, kind::display, scene_display);
    put_u32(rdram, record, kind::flags, 0x400);
    scene_colour(rdram, record);
}
inline uint32_t standard_prop_begin(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    create_scenery(rdram, ctx, task_address);
    collect_objects(rdram, ctx, task_address);
    place_from_spawn(rdram, ctx, task_address, 0);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000C00);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_look(rdram, r);
    return r;
}
inline void unit_scale(uint8_t* rdram, uint32_t record) {
    put_f32(rdram, record, kind::scale_z, 1.0f);
    put_f32(rdram, record, kind::scale_y, 1.0f);
    put_f32(rdram, record, kind::scale_x, 1.0f);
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
inline void partner_in_slot1(uint8_t* rdram) { set_slot(rdram, 1, load_u32(rdram, game_state + gs::slot1_partner)); }
inline uint32_t spawn_type(const uint8_t* rdram, uint32_t task_address) { return spawn_u16(rdram, task_address, spawn::type); }
// The actor set-up of the module's event tasks: handlers A and C, then the
// task itself made an actor (mode 2, actor byte 4) of its spawn record's type.
inline void event_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t behaviour) {
    actor_handlers(rdram, task_address);
    become_actor(rdram, ctx, task_address, spawn_type(rdram, task_address), 2, 4, own50(behaviour));
}

}  // namespace velquora::scene50
