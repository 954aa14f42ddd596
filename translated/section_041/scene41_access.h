// What the tasks of scene module 41 share: the module's variables (its BSS
// from 0x8025C6E0), data and handlers at their link addresses, the event
// slots and side-task words, and the creature's per-frame steps (the contact
// step, arming, sounds at the creature, the facing test and the push).
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/families.h"
#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_041.h"
#include "velquora/section_153.h"
#include "zephr/convert.h"

namespace velquora::scene41 {

using namespace velquora::scene_slot;

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s41 = velquora::section_41;
namespace s153 = velquora::section_153;

inline constexpr uint16_t section = 41;
// A datum, handler or variable of the module at its link address, where the code finds it now.
inline uint32_t own41(uint32_t link) { return own(section, link); }
inline void install41(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// The module's variables.
namespace bss {
inline constexpr uint32_t push_extra = 0x8025C6E0;       // word; its low half 0x8025C6E2 is the push halfword
inline constexpr uint32_t push_half = 0x8025C6E2;
inline constexpr uint32_t hit_limit = 0x8025C6E4;        // s32
inline constexpr uint32_t second_actor_task = 0x8025C6EC;
inline constexpr uint32_t actor_task = 0x8025C6F0;
inline constexpr uint32_t pillar_task = 0x8025C6F4;
inline constexpr uint32_t creature_gone = 0x8025C6F8;    // u8
inline constexpr uint32_t pillar_struck = 0x8025C6F9;    // u8
inline constexpr uint32_t stunned_flag = 0x8025C6FA;     // u8
inline constexpr uint32_t pillar_stage = 0x8025C6FB;     // u8
inline constexpr uint32_t creature_hits = 0x8025C6FC;    // u8
inline constexpr uint32_t burst_near_creature = 0x8025C6FD;  // u8
inline constexpr uint32_t hit_cooldown = 0x8025C700;     // u32
inline constexpr uint32_t follow_camera_on = 0x8025C704; // u8
inline constexpr uint32_t marker_shown = 0x8025C708;
inline constexpr uint32_t volley_point = 0x8025C71C;     // three floats
inline constexpr uint32_t projectile_slots = 0x8025C728; // 20-byte records, byte +0 the state
inline constexpr uint32_t projectile_slot_size = 20;
inline constexpr uint32_t body_push_extra = 0x8025C7E4;  // word; its low half 0x8025C7E6 is the large actor's push halfword
inline constexpr uint32_t body_push_half = 0x8025C7E6;
}  // namespace bss

inline uint32_t var_u32(const uint8_t* rdram, uint32_t link) { return load_u32(rdram, own41(link)); }
inline void set_var_u32(uint8_t* rdram, uint32_t link, uint32_t v) { store_u32(rdram, own41(link), v); }
inline uint8_t var_u8(const uint8_t* rdram, uint32_t link) { return load_u8(rdram, own41(link)); }
inline void set_var_u8(uint8_t* rdram, uint32_t link, uint8_t v) { store_u8(rdram, own41(link), v); }
inline float data_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own41(link)); }

// game_state words of the module's scene flow.
namespace gs {
inline constexpr uint32_t slot1_partner = 0x40;  // the task every director puts in event slot 1
inline constexpr uint32_t side_parent = 0x44;    // parent of director 1's side tasks
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t serial_counter = 0x104;  // u16
inline constexpr uint32_t point = 0x1064;          // three s32: a point in thousandths
inline constexpr uint32_t side_task_a = 0x1100;
inline constexpr uint32_t side_task_b = 0x1104;
}  // namespace gs

inline uint32_t player_record(const uint8_t* rdram) {
    const uint32_t o = load_u32(rdram, game_state + gs::player_object);
    return missing(o) ? 0 : load_u32(rdram, o + kernel::game_object::large_record);
}
// The player task exists and its actor is ready (byte +0x63 read only when the task word is nonzero).
inline bool player_ready(const uint8_t* rdram) {
    const uint32_t p = load_u32(rdram, game_state + gs::player_task);
    return !missing(p) && load_u8(rdram, p + task::actor_ready) != 0;
}

// Event-script services of section 17: the module's scripts by their link address.
inline void init_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t script) {
    init_script_of(rdram, ctx, section, task_address, script);
}

// The actor set-up of the directors: handlers A and C, then the task itself
// made an actor (mode 2) of its spawn record's type with the actor byte.
inline uint32_t spawn_type(const uint8_t* rdram, uint32_t task_address) {
    const uint32_t record = load_u32(rdram, task_address + task::spawn_record);
    return missing(record) ? 0 : load_u16(rdram, record + 0x02);
}
inline void director_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t actor_byte,
                           uint32_t behaviour) {
    actor_handlers(rdram, task_address);
    become_actor(rdram, ctx, task_address, spawn_type(rdram, task_address), 2, actor_byte, own41(behaviour));
}

// The creature's steps.
inline uint32_t actor_model(const uint8_t* rdram, uint32_t task_address) {
    return load_u32(rdram, task_address + task::model);
}
// Arming the one-shot contact test.
inline void arm(uint8_t* rdram, uint32_t task_address) {
    const uint32_t m = actor_model(rdram, task_address);
    if (!missing(m)) store_u16(rdram, m + contact_armed, 1);
}
inline void arm_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t next) {
    arm(rdram, task_address);
    install41(rdram, ctx, task_address, next);
}
inline bool model_collision(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::animate_model, objects, actor_model(rdram, task_address)) != 0;
}
inline void model_collision_masked(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                   uint32_t mask) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::animate_model_masked, objects, actor_model(rdram, task_address), mask);
}
// test_task_contact_once(objects, actor record, the three words of the module's contact record, count).
inline bool contact_pending(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                            uint32_t record, uint32_t count) {
    const uint32_t r = own41(record);
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::test_task_contact_once, objects, actor_model(rdram, task_address),
                      load_u32(rdram, r), load_u32(rdram, r + 4), load_u32(rdram, r + 8), count & 0xFFFF) != 0;
}
// The contact step: `stop` while the armed test reports no contact (nothing
// more this frame); otherwise the model collision ran and `collided` is its result.
struct ContactStep {
    bool stop;
    bool collided;
};
inline ContactStep contact_step(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                uint32_t record, uint32_t count) {
    if (contact_pending(rdram, ctx, task_address, objects, record, count)) return {true, false};
    return {false, model_collision(rdram, ctx, task_address, objects)};
}
// A contact step, then the countdown of u16 +0x94: true on the frame it ends (0xFFFF stored, armed).
inline bool counted_out(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record,
                        uint32_t count) {
    if (contact_step(rdram, ctx, task_address, objects, record, count).stop) return false;
    if (count_down(rdram, task_address, task::work_94)) return false;
    store_u16(rdram, task_address + task::work_94, 0xFFFF);
    arm(rdram, task_address);
    return true;
}
// A contact step whose model collision arms the test, sets u16 +0x94 to `value` and installs `next`.
inline void on_collision(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record,
                         uint32_t count, uint16_t value, uint32_t next) {
    const ContactStep s = contact_step(rdram, ctx, task_address, objects, record, count);
    if (s.stop || !s.collided) return;
    arm(rdram, task_address);
    store_u16(rdram, task_address + task::work_94, value);
    install41(rdram, ctx, task_address, next);
}
// A sound at the creature's root part, with the module's volume factor and distance scale 1.0.
inline void sound_at_creature(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t id,
                              uint32_t factor) {
    const uint32_t c = first_part_record(rdram, task_address);
    if (missing(c)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::play_sound_at_position, load_f32(rdram, c + kind::x), load_f32(rdram, c + kind::y),
               load_f32(rdram, c + kind::z), id, data_f32(rdram, factor), 1.0f);
}
// start_angled_velocity(angle, vertical 2.0, horizontal 2.0, the push halfword): section 153's push of the player
// (the creature's halfword unless another is named).
inline void push(uint8_t* rdram, zephr_context* ctx, int32_t angle, uint32_t half = bss::push_half) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_angled_velocity_address),
               static_cast<int32_t>(static_cast<int16_t>(angle)), 2.0f, 2.0f,
               static_cast<int32_t>(load_s16(rdram, own41(half))));
}
inline bool near_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::task_near_player_xz, task_address, radius) != 0;
}
inline bool turn_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t step) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::turn_task_toward_player, task_address, step) != 0;
}
inline uint32_t random_below(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}
// A task faces the point (gx, gz): (yaw - direction to the point) & 0x1FFF in 0..511 or 7681..8190.
inline bool faces_point(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, float gx, float gz) {
    const uint32_t c = first_part_record(rdram, task_address);
    if (missing(c)) return false;
    int32_t a = 0;
    {
        GuestFrame frame(ctx, 0x18);
        a = call_guest(rdram, ctx, s6::atan2_13bit, gx - load_f32(rdram, c + kind::x), gz - load_f32(rdram, c + kind::z));
    }
    const uint32_t d = static_cast<uint32_t>(load_s16(rdram, c + kind::yaw) - a) & 0x1FFF;
    return d <= 511 || (d >= 7681 && d <= 8190);
}
// The creature faces the player.
inline bool faces_player(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return false;
    return faces_point(rdram, ctx, task_address, load_f32(rdram, p + kind::x), load_f32(rdram, p + kind::z));
}
// Parts 1..n-1 of an actor take draw flag 0x100, the module's display record and colour 1 (r, g, b, 255).
inline void tint_parts(uint8_t* rdram, uint32_t task_address, uint32_t objects, uint32_t display, uint8_t r,
                       uint8_t g, uint8_t b) {
    const uint32_t model = actor_model(rdram, task_address);
    const uint32_t n = missing(model) ? 0 : load_u16(rdram, model + part_count);
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t k = part_record(rdram, objects, i);
        or_u32(rdram, k, kind::flags, 0x100);
        if (!missing(k)) store_u32(rdram, k + kind::display, own41(display) | module_display);
        put_colour(rdram, k, kind::colour_1, r, g, b, 255);
    }
}
inline void work_flags_or(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) | bits);
}
inline void work_flags_clear(uint8_t* rdram, uint32_t task_address, uint32_t bits) {
    store_u32(rdram, task_address + task::work_flags, load_u32(rdram, task_address + task::work_flags) & ~bits);
}

// The creature's contact records (`scene41_creature_contact_specs`: three words each, passed by value).
namespace contact {
inline constexpr uint32_t d80 = 0x80258D80;
inline constexpr uint32_t d8c = 0x80258D8C;
inline constexpr uint32_t d98 = 0x80258D98;
inline constexpr uint32_t da4 = 0x80258DA4;
inline constexpr uint32_t db0 = 0x80258DB0;
inline constexpr uint32_t dc8 = 0x80258DC8;
inline constexpr uint32_t dd4 = 0x80258DD4;
inline constexpr uint32_t de0 = 0x80258DE0;
inline constexpr uint32_t dec = 0x80258DEC;
}  // namespace contact

// The creature's handlers that its states hand over to.
namespace creature {
inline constexpr uint32_t end = 0x80243F08;
inline constexpr uint32_t flee_await_landing = 0x80243B94;
inline constexpr uint32_t flee_await_contact = 0x80243C54;
inline constexpr uint32_t stunned = 0x80243F68;
inline constexpr uint32_t watch = 0x80242E5C;
}  // namespace creature
// An actor joins the fight: the contact record's three words into the actor record, armed, section 17's
// flag, the fight's work bits and bytes, and its first object as a registry entry.
void join_fight(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record);
// The actor's part 6 in world space into `out`: the shared object array is collected for the actor, then
// for `t` again; false (nothing fetched) without an actor task.
bool actor_part_6(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t out);
// The creature's frame start: the push, then the event check; true when the frame ends there.
bool creature_frame_start(uint8_t* rdram, zephr_context* ctx, uint32_t task_address);

}  // namespace velquora::scene41
