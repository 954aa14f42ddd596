// What the tasks of scene module 26 share: the module's own addresses (formed
// from the section's address slot), the countdown and float-step rules, the
// section-14 mode request, the camera request and the services its states call
// with the argument layouts the module uses.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"
#include "velquora/section_026.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene26 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s26 = velquora::section_26;

inline constexpr uint32_t game_state = section11::game_state::address;
inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;
// Section-11 object descriptors the module copies: its scenery and the barrier.
inline constexpr uint32_t scenery_descriptor = 0x80164F40;
inline constexpr uint32_t barrier_descriptor = 0x80164F30;
// Section-11 callbacks handed to load_task_bank.
inline constexpr uint32_t respawn_task_by_type = 0x80127014;
inline constexpr uint32_t respawn_plain_task_by_type = 0x80126EAC;
inline constexpr uint32_t bank_table = 0x80171CEC;
// The kind-record flag (word +0x24) that every scenery object of the module sets beside its render set-up word.
inline constexpr uint32_t drawn_by_setup = 0x100;
// Every part of the actors' 21-part models.
inline constexpr uint32_t walker_parts = 0x1FFFFF;

// A datum or handler of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(26, s26::link_address, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }

// Kind-record fields.
namespace kind {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t pitch = 0x10;
inline constexpr uint32_t yaw = 0x12;
inline constexpr uint32_t scale_x = 0x18;
inline constexpr uint32_t scale_y = 0x1C;
inline constexpr uint32_t scale_z = 0x20;
inline constexpr uint32_t flags = 0x24;
inline constexpr uint32_t render_setup = 0x30;
inline constexpr uint32_t colour = 0x48;  // bytes +0x48..+0x4F
}  // namespace kind

inline constexpr uint32_t object_visible = 0x22;  // object byte
inline constexpr uint32_t object_sort_key = 0x24;  // object word

// Objects of the object array and their kind records: word +0x30 of scenery, +0x2C of actors.
inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t scenery_record(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t o = object(rdram, objects, i);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::small_record);
}
inline uint32_t actor_record(const uint8_t* rdram, uint32_t task_address) {
    const uint32_t o = load_u32(rdram, task_address + 0x24);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    const uint32_t o = load_u32(rdram, game_state + 0xE0);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}

// A float field stepped by a double: widened, stepped, rounded back.
inline void add_f64(uint8_t* rdram, uint32_t address, double step) {
    if (missing(address)) return;  // a record that was not created: the step is skipped
    store_f32(rdram, address, static_cast<float>(static_cast<double>(load_f32(rdram, address)) + step));
}
inline void add_f32(uint8_t* rdram, uint32_t address, float step) {
    if (!missing(address)) store_f32(rdram, address, load_f32(rdram, address) + step);
}
inline void put_f32(uint8_t* rdram, uint32_t address, float value) {
    if (!missing(address)) store_f32(rdram, address, value);
}
inline void add_u16(uint8_t* rdram, uint32_t address, int32_t step) {
    if (!missing(address)) store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) + step));
}
inline void add_u8(uint8_t* rdram, uint32_t address, int32_t step) {
    if (!missing(address)) store_u8(rdram, address, static_cast<uint8_t>(load_u8(rdram, address) + step));
}
// The field of a record that may be missing (0): its address, or 0.
inline uint32_t field(uint32_t record, uint32_t offset) { return missing(record) ? 0 : record + offset; }

// The module's countdown: a non-zero value is counted down and the state
// stays; on the frame that finds 0 it stores -1 and answers true (the end
// actions run and usually write a new countdown).
inline bool countdown_ended(uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const int16_t c = load_s16(rdram, task_address + offset);
    store_s16(rdram, task_address + offset, static_cast<int16_t>(c - 1));
    return c == 0;
}

// The module's float-to-byte conversions: toward zero, any negative result
// replaced by -1 (the unsigned conversion the game uses); -1 < v <= 0 gives 0.
inline uint32_t to_unsigned(float value) {
    const int32_t t = zephr::trunc_to_s32(value);
    return t < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(t);
}

// Section-14 mode requests: the fields a state writes, in one frame.
namespace mode_request {
inline constexpr uint32_t start = 0x194;
inline constexpr uint32_t mode = 0x192;
inline constexpr uint32_t point_x = 0x198;
inline constexpr uint32_t point_z = 0x1A0;
inline constexpr uint32_t p00 = 0xF00;
inline constexpr uint32_t p04 = 0xF04;
inline constexpr uint32_t p08 = 0xF08;
inline constexpr uint32_t p0c = 0xF0C;
inline constexpr uint32_t p10 = 0xF10;
inline constexpr uint32_t p14 = 0xF14;
inline constexpr uint32_t p18 = 0xF18;
}  // namespace mode_request
// The request of modes 3 and 4: +0x194 = 1, +0x192, +0xF10, +0xF0C, +0xF00, +0xF08.
inline void request_mode(uint8_t* rdram, uint16_t mode, uint32_t word, uint16_t p0c, uint16_t p00, float p08) {
    namespace m = mode_request;
    store_u16(rdram, game_state + m::start, 1);
    store_u16(rdram, game_state + m::mode, mode);
    store_u32(rdram, game_state + m::p10, word);
    store_u16(rdram, game_state + m::p0c, p0c);
    store_u16(rdram, game_state + m::p00, p00);
    store_f32(rdram, game_state + m::p08, p08);
}
// The request of mode 2 around a point: the fields above and the point and +0xF04.
inline void request_mode2(uint8_t* rdram, float x, float z, uint32_t word, uint16_t p0c, uint16_t p00, float p04,
                          float p08) {
    namespace m = mode_request;
    store_f32(rdram, game_state + m::point_x, x);
    store_f32(rdram, game_state + m::point_z, z);
    store_f32(rdram, game_state + m::p04, p04);
    request_mode(rdram, 2, word, p0c, p00, p08);
}

// Resident services, each with the frame its call needs.
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task_address);
}
inline bool flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag);
}
inline void sound_alt(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, sound);
}
inline bool message_idle(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::message_idle) != 0;
}
inline bool end_bit_set(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
}
inline void overlay17_flag(uint8_t* rdram, zephr_context* ctx, bool set) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx,
               LOOKUP_FUNC(set ? s17::set_overlay17_flag_36644_address : s17::clear_overlay17_flag_36644_address));
}
inline void set_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_address, index, uint32_t{128}, entry);
}
inline uint32_t create_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object_wrapper, task_address, descriptor));
}
inline void collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::collect_task_objects, task_address);
}
inline void place_at(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, float x, float y, float z) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::place_indexed_object, task_address, index, x, y, z, uint32_t{0});
}
inline void place_from_spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task_address, index);
}
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t callback) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::load_task_bank, task_address, callback) != 0;
}
inline void pausable(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task_address);
}
// create_actor_task_default(task, type, mode 2: the task itself, byte, behaviour).
inline void become_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t type, uint32_t byte_74,
                         uint32_t behaviour) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task_address, type, uint32_t{2}, byte_74, own(behaviour));
}
inline uint32_t random_below(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}
inline void sound_at(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, uint32_t sound, float volume,
                     float distance) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::play_sound_at_position, x, y, z, sound, volume, distance);
}
// The bank resource id of the task's type: the first u16 of its bank record's id
// list; false when the type has no bank record (the game reads through it unchecked).
inline bool bank_resource_id(const uint8_t* rdram, uint32_t task_address, uint16_t& id) {
    const uint32_t record = load_u32(rdram, bank_table + 4 * load_u16(rdram, task_address + 0x36));
    if (missing(record) || missing(load_u32(rdram, record))) return false;
    id = load_u16(rdram, load_u32(rdram, record));
    return true;
}

// One camera request: set_camera_goal(tag, number, owner, mode; the thirteen stack words).
struct CameraRequest {
    uint32_t tag;
    uint32_t number;
    uint32_t mode;
    uint32_t kind;
    float eye_time;
    float eye[3];
    float target_time;
    float target[3];
};
inline int32_t request_camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const CameraRequest& r) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(r.tag), r.number, owner, r.mode, r.kind, r.eye_time,
                      r.eye[0], r.eye[1], r.eye[2], r.target_time, r.target[0], r.target[1], r.target[2], 0.0f, 35.0f,
                      int32_t{-1}, int32_t{-1});
}

// The actors' three-word part-animation records of the module data, passed by value.
inline void anims(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t record, uint32_t mask) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, record),
               load_u32(rdram, record + 4), load_u32(rdram, record + 8), mask);
}
// test_task_contact_once(objects, model, the record's three words, n): 1 while no contact is made.
inline bool contact_pending(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                            uint32_t record, uint32_t n) {
    const uint32_t r = own(record);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::test_task_contact_once, objects, load_u32(rdram, task_address + 0x5C),
                      load_u32(rdram, r), load_u32(rdram, r + 4), load_u32(rdram, r + 8), n & 0xFFFF) == 1;
}
// The model collision check: non-zero when the model reports.
inline bool model_reports(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::animate_model, objects, load_u32(rdram, task_address + 0x5C)) != 0;
}
// Arms the model's contact test (u16 +0x78 of the model record).
inline void arm_model(uint8_t* rdram, uint32_t task_address) {
    const uint32_t model = load_u32(rdram, task_address + 0x5C);
    if (!missing(model)) store_u16(rdram, model + 0x78, 1);
}

}  // namespace velquora::scene26
