// What the states of scene module 29 share: the module's own addresses (data,
// handlers and variables, formed from the section's address slot), the
// services they call with the argument layouts the module uses, and the
// camera request every state of the module makes the same way.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"
#include "velquora/section_029.h"
#include "velquora/section_153.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene29 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s29 = velquora::section_29;
namespace s153 = velquora::section_153;

inline constexpr uint32_t game_state = section11::game_state::address;
inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;
// The section-11 callback a prop leaves with its task's bank.
inline constexpr uint32_t respawn_plain_task_by_type = 0x80126EAC;
// The section-11 object descriptor of the scene's props.
inline constexpr uint32_t prop_descriptor = 0x80164F40;
// The bank table of section 11: per bank {pointer to two u16 resource ids, pointer to the entry words}.
inline constexpr uint32_t bank_table = 0x80171CEC;
// A camera time of 2^32: none given.
inline constexpr float no_time = 4294967296.0f;

// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(29, s29::link_address, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }

// game_state fields the module reads and writes.
namespace gs {
inline constexpr uint32_t scene = 0x04;          // u16
inline constexpr uint32_t level_cap = 0x1D;      // u8
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t state_194 = 0x194;     // u16
inline constexpr uint32_t prop_velocity = 0x390; // three f32
inline constexpr uint32_t intro_ended = 0x39C;   // u8
inline constexpr uint32_t scenery_colour = 0xF32; // four bytes
inline constexpr uint32_t spawner_task = 0x1048;
}  // namespace gs

// Task fields of the module's tasks and actors.
namespace task {
inline constexpr uint32_t first_object = 0x24;
inline constexpr uint32_t work_flags = 0x2C;
inline constexpr uint32_t type = 0x36;           // u16
inline constexpr uint32_t spawn_record = 0x38;
inline constexpr uint32_t byte_3e = 0x3E;
inline constexpr uint32_t velocity = 0x40;       // three f32
inline constexpr uint32_t fight_bytes = 0x4C;    // five bytes +0x4C .. +0x50
inline constexpr uint32_t flags_54 = 0x54;
inline constexpr uint32_t model = 0x5C;
inline constexpr uint32_t collision = 0x74;
inline constexpr uint32_t counter = 0x94;        // u16
inline constexpr uint32_t intro_eye = 0x9C;      // three s16
inline constexpr uint32_t intro_delay = 0xA2;    // u16
inline constexpr uint32_t intro_hold = 0xA4;     // s16
}  // namespace task

// Kind-record fields.
namespace kind {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t yaw = 0x12;
inline constexpr uint32_t scale = 0x18;          // three f32
inline constexpr uint32_t render_flags = 0x24;
inline constexpr uint32_t render_setup = 0x30;
inline constexpr uint32_t colour = 0x4C;         // four bytes
}  // namespace kind

// The model record's contact-armed flag (u16).
inline constexpr uint32_t contact_armed = 0x78;

// Objects of the object array and their kind records.
inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t record_at(const uint8_t* rdram, uint32_t object_address, uint32_t word) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + word);
}
// An actor's or the player's kind record (object word +0x2C).
inline uint32_t actor_record(const uint8_t* rdram, uint32_t object_address) {
    return record_at(rdram, object_address, kernel::game_object::large_record);
}
// A prop's kind record (object word +0x30).
inline uint32_t prop_record(const uint8_t* rdram, uint32_t object_address) {
    return record_at(rdram, object_address, kernel::game_object::small_record);
}
inline uint32_t first_object(const uint8_t* rdram, uint32_t task_address) {
    return load_u32(rdram, task_address + task::first_object);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return actor_record(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t model_of(const uint8_t* rdram, uint32_t task_address) { return load_u32(rdram, task_address + task::model); }
inline uint32_t spawn_word(const uint8_t* rdram, uint32_t task_address) {
    const uint32_t record = load_u32(rdram, task_address + task::spawn_record);
    return missing(record) ? 0 : load_u32(rdram, record + 0x10);
}
// Arms the model record's contact test; a task without a model record (none was made) is left alone.
inline void arm_contact(uint8_t* rdram, uint32_t task_address) {
    const uint32_t model = model_of(rdram, task_address);
    if (!missing(model)) store_u16(rdram, model + contact_armed, 1);
}
inline void set_work_flags(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) | bits);
}
inline void clear_work_flags(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) & ~bits);
}

// Resident services, each with the frame its call needs.
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline bool flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, sound);
}
inline void play_sound_at(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t sound, float volume) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::play_sound_at_position, load_f32(rdram, record + kind::x), load_f32(rdram, record + kind::y),
               load_f32(rdram, record + kind::z), sound, volume, 1.0f);
}
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t callback) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::load_task_bank, task_address, callback) != 0;
}

// The actor's model collision (the contact test and the model's response); true when it reports.
inline bool model_collision(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::animate_model, objects, model_of(rdram, task_address)) != 0;
}
// The contact test with one of the module's contact parameter records (12 bytes
// at 0x802484A0 + 12 i, passed by value); true while armed and not met.
inline constexpr uint32_t contact_params = 0x802484A0;
inline bool contact_pending(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record,
                            uint32_t parameter) {
    const uint32_t p = own(contact_params + 12 * record);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::test_task_contact_once, objects, model_of(rdram, task_address), load_u32(rdram, p),
                      load_u32(rdram, p + 4), load_u32(rdram, p + 8), parameter) != 0;
}

// ---- what the actor states share ----

// Work flag 0x80 of the actor task (set while the actor checks, cleared when it moves on).
inline constexpr uint32_t checking = 0x80;
// Event bits of task word +0x30, written outside the module.
inline constexpr uint32_t event_bits = 0x30;
inline bool event(const uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    return (load_u32(rdram, task_address + event_bits) & bits) != 0;
}
// scene29_actor_common_checks: true when it installed another handler (the caller returns at once).
inline bool common_checks(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s29::scene29_actor_common_checks, task_address) == 1;
}
inline bool near_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::task_near_player_xz, task_address, radius) != 0;
}
// turn_task_toward_player: 0 once facing.
inline int32_t turn_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t step) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::turn_task_toward_player, task_address, step);
}
inline int32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::rng_next, n);
}
// The facing window: d = (actor yaw - direction to the player) & 0x1FFF within 0..511 or 7681..8190.
inline bool faces_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    const uint32_t record = actor_record(rdram, first_object(rdram, task_address));
    const uint32_t player = player_record(rdram);
    int32_t a = 0;
    {
        GuestFrame frame(ctx, 0x18);
        a = call_guest(rdram, ctx, s6::atan2_13bit, load_f32(rdram, player + kind::x) - load_f32(rdram, record + kind::x),
                       load_f32(rdram, player + kind::z) - load_f32(rdram, record + kind::z));
    }
    const uint32_t d = static_cast<uint32_t>(load_s16(rdram, record + kind::yaw) - a) & 0x1FFF;
    return d <= 511 || (d >= 7681 && d <= 8190);
}
// Hands the actor to `target`: re-armed, then the handler.
inline void rearm_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t target) {
    arm_contact(rdram, task_address);
    set_handler(rdram, ctx, task_address, target);
}
inline void start_push(uint8_t* rdram, zephr_context* ctx, int32_t angle, float vertical, float horizontal) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_angled_velocity_address), static_cast<int32_t>(static_cast<int16_t>(angle)),
               vertical, horizontal, static_cast<int32_t>(load_s16(rdram, own(0x8024AB44) + 2)));
}

// The camera request as the module makes it: tag, tag number, owner, mode,
// then kind, eye time, eye, target time, target and the four closing values.
struct CameraGoal {
    uint32_t tag;
    uint32_t number;
    uint32_t kind;
    float eye_time;
    float eye[3];
    float target_time;
    float target[3];
    float f2 = 35.0f;
    uint32_t mode = 0;
};
inline int32_t request_camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const CameraGoal& g) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(g.tag), g.number, owner, g.mode, g.kind, g.eye_time, g.eye[0],
                      g.eye[1], g.eye[2], g.target_time, g.target[0], g.target[1], g.target[2], 0.0f, g.f2,
                      int32_t{-1}, int32_t{-1});
}

// The world position of a model part, into three floats.
struct Point {
    float x, y, z;
};
inline Point part_position(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t part) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, model_of(rdram, task_address), part);
    return {load_f32(rdram, out), load_f32(rdram, out + 4), load_f32(rdram, out + 8)};
}

// The empty state: the two arguments in their home slots of the caller's frame.
inline void rest(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

}  // namespace velquora::scene29
