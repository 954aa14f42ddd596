// What the tasks of scene module 41 share: the module's variables (its BSS
// from 0x8025C6E0), data and handlers at their link addresses, the event
// slots and side-task words, and the creature's per-frame steps (the contact
// step, arming, sounds at the creature, the facing test and the push).
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/families.h"
#include "velquora/scene_family/scene_support.h"
#include "velquora/section_041.h"
#include "zephr/convert.h"

namespace velquora::scene41 {

using namespace velquora::scene_slot;

namespace s41 = velquora::section_41;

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
inline constexpr uint32_t marker_task = 0x8025C6E8;
inline constexpr uint32_t marker_point = 0x8025C70C;     // x, y, z, then the yaw as a float
inline constexpr uint32_t variant_counter = 0x8025C705;  // u8
inline constexpr uint32_t sound_set = 0x8025C7E8;        // u8: the intro volley's sounds and landing row
inline constexpr uint32_t shot_push_half = 0x8025C7E2;   // the low half of the word 0x8025C7E0
inline constexpr uint32_t volley_point = 0x8025C71C;     // three floats
inline constexpr uint32_t projectile_slots = 0x8025C728; // 20-byte records, byte +0 the state
inline constexpr uint32_t projectile_slot_size = 20;
inline constexpr uint32_t body_push_extra = 0x8025C7E4;  // word; its low half 0x8025C7E6 is the large actor's push halfword
inline constexpr uint32_t body_push_half = 0x8025C7E6;
// A word of the module's data: the arcing projectiles started in the current volley.
inline constexpr uint32_t volley_count = 0x80258FD8;
inline constexpr uint32_t slot_count = 9;
}  // namespace bss

inline uint32_t var_u32(const uint8_t* rdram, uint32_t link) { return load_u32(rdram, own41(link)); }
inline void set_var_u32(uint8_t* rdram, uint32_t link, uint32_t v) { store_u32(rdram, own41(link), v); }
inline uint8_t var_u8(const uint8_t* rdram, uint32_t link) { return load_u8(rdram, own41(link)); }
inline void set_var_u8(uint8_t* rdram, uint32_t link, uint8_t v) { store_u8(rdram, own41(link), v); }
inline float data_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own41(link)); }

// Event-script services of section 17: the module's scripts by their link address.
inline void init_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t script) {
    init_script_of(rdram, ctx, section, task_address, script);
}


// The creature's steps.
// Arms the next blend and installs `next`.
inline void arm_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t next) {
    arm_blend(rdram, task_address);
    install41(rdram, ctx, task_address, next);
}
// The armed blend toward the module's motion record at `record` over `count` frames; true while it runs.
inline bool contact_pending(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                            uint32_t record, uint32_t count) {
    return armed_blend_running(rdram, ctx, task_address, objects, own41(record), count);
}
// The contact step: `stop` while the armed blend still runs (nothing more this
// frame); otherwise a frame of the motion ran and `collided` says it played to its end.
struct ContactStep {
    bool stop;
    bool collided;
};
inline ContactStep contact_step(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                uint32_t record, uint32_t count) {
    if (contact_pending(rdram, ctx, task_address, objects, record, count)) return {true, false};
    return {false, animate_model_ended(rdram, ctx, task_address, objects)};
}
// A contact step, then the countdown of u16 +0x94: true on the frame it ends (0xFFFF stored, armed).
inline bool counted_out(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record,
                        uint32_t count) {
    if (contact_step(rdram, ctx, task_address, objects, record, count).stop) return false;
    if (count_down(rdram, task_address, task::work_94)) return false;
    store_u16(rdram, task_address + task::work_94, 0xFFFF);
    arm_blend(rdram, task_address);
    return true;
}
// A contact step whose model collision arms the test, sets u16 +0x94 to `value` and installs `next`.
inline void on_collision(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t record,
                         uint32_t count, uint16_t value, uint32_t next) {
    const ContactStep s = contact_step(rdram, ctx, task_address, objects, record, count);
    if (s.stop || !s.collided) return;
    arm_blend(rdram, task_address);
    store_u16(rdram, task_address + task::work_94, value);
    install41(rdram, ctx, task_address, next);
}
// A sound at the creature's root part, with the module's volume factor and distance scale 1.0.
inline void sound_at_creature(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t id,
                              uint32_t factor) {
    const uint32_t c = first_part_record(rdram, task_address);
    if (!missing(c)) sound_at_record(rdram, ctx, c, id, data_f32(rdram, factor));
}
// start_angled_velocity(angle, vertical 2.0, horizontal 2.0, the push halfword): section 153's push of the player
// (the creature's halfword unless another is named).
inline void push(uint8_t* rdram, zephr_context* ctx, int32_t angle, uint32_t half = bss::push_half) {
    push_player(rdram, ctx, angle, 2.0f, 2.0f, own41(half));
}
// Parts 1..n-1 of an actor take draw flag 0x100, the module's display record and colour 1 (r, g, b, 255).
inline void tint_parts(uint8_t* rdram, uint32_t task_address, uint32_t objects, uint32_t display, uint8_t r,
                       uint8_t g, uint8_t b) {
    const uint32_t model = model_record(rdram, task_address);
    const uint32_t n = missing(model) ? 0 : load_u16(rdram, model + part_count);
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t k = part_record(rdram, objects, i);
        or_u32(rdram, k, kind::flags, 0x100);
        if (!missing(k)) store_u32(rdram, k + kind::display, own41(display) | module_display);
        put_colour(rdram, k, kind::colour_1, r, g, b, 255);
    }
}
// The large actor's per-frame start (the follow camera and the body push); it always answers 0.
inline void actor_frame_start(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s41::scene41_actor_frame_start, task_address);
}
// The body has settled after a throw or a charge: armed, work bit 0x80 cleared, the follow camera back on, `next`.
inline void settled_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t next) {
    arm_blend(rdram, task_address);
    clear_work_flags(rdram, task_address, 0x80);
    set_var_u8(rdram, bss::follow_camera_on, 1);
    install41(rdram, ctx, task_address, next);
}
// The large actor's state frame after its pre-step: the frame start when the state has one, the contact
// test with the state's vector and number (`stop` while it reports no contact), the body collision.
inline ContactStep state_frame(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                               bool with_start, uint32_t vector, uint32_t number) {
    if (with_start) actor_frame_start(rdram, ctx, task_address);
    return contact_step(rdram, ctx, task_address, objects, vector, number);
}
inline void set_volley_point(uint8_t* rdram, Vec3 p) {
    store_f32(rdram, own41(bss::volley_point), p.x);
    store_f32(rdram, own41(bss::volley_point) + 4, p.y);
    store_f32(rdram, own41(bss::volley_point) + 8, p.z);
}
// The masked half of a strike: the collision of one part set, the contact test of the other set with the
// three words of `record` (true: no contact yet, the frame ends), then that set's and the whole body's collision.
inline bool masked_contact_pending(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                   uint32_t record) {
    animate_parts(rdram, ctx, task_address, objects, 0xE3F001);
    {
        const uint32_t r = own41(record);
        GuestFrame frame(ctx, 0x20);
        if (call_guest(rdram, ctx, s11::test_task_contact_once_b, objects, model_record(rdram, task_address),
                       load_u32(rdram, r), load_u32(rdram, r + 4), load_u32(rdram, r + 8), uint32_t{10},
                       uint32_t{0x1C0FFE}) != 0)
            return true;
    }
    animate_parts(rdram, ctx, task_address, objects, 0x1C0FFE);
    animate_model_ended(rdram, ctx, task_address, objects);
    return false;
}

// The registry entry of an actor's first object (object 0 of the array) removed.
inline void remove_registry(uint8_t* rdram, zephr_context* ctx, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::remove_registry_entry, object(rdram, objects, 0));
}

// The camera's eye or target (camera_kind::eye, ::target); (0, 0, 0) without a camera object.
inline Vec3 camera_point(const uint8_t* rdram, uint32_t offset) { return record_vec3(rdram, camera_record(rdram), offset); }
// A camera goal of the module's states: set_camera_goal(tag, number, owner, mode 0; transition, eye duration,
// eye, target duration, target, 0.0, 35.0, last, last). Its result is not used.
struct ShotGoal {
    uint32_t tag, number;
    Vec3 eye, target;
    uint32_t transition = 1;
    float eye_time = 4.0f;
    float target_time = time_not_given;
    int32_t last = -1;
};
inline void camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const ShotGoal& g) {
    request_camera(rdram, ctx, section, owner,
                   {g.tag, g.number, 0, g.transition, g.eye_time, g.eye, g.target_time, g.target, 0.0f, 35.0f, g.last,
                    g.last});
}

// create_task_from_descriptor(parent, the five words of the module's descriptor at `link`, layer): the task or 0.
inline uint32_t task_from_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t link,
                                     uint32_t layer) {
    return scene_slot::task_from_descriptor(rdram, ctx, section, parent, link, layer);
}

// The projectile slots: 20-byte records, byte +0 the state (0 free, 1 flying, 2 landed), s32 words +4, +8,
// +0xC the point and +0x10 the yaw.
inline uint32_t slot_record(uint32_t index) { return own41(bss::projectile_slots) + bss::projectile_slot_size * index; }
// The record named by a projectile task's u16 +0x90.
inline uint32_t task_slot(const uint8_t* rdram, uint32_t task_address) {
    return slot_record(load_u16(rdram, task_address + task::param));
}
// The first free slot in the order 0..8, or -1 when all nine are taken.
inline int32_t free_slot(const uint8_t* rdram) {
    for (uint32_t i = 0; i < bss::slot_count; ++i)
        if (load_u8(rdram, slot_record(i)) == 0) return static_cast<int32_t>(i);
    return -1;
}
// A new task of the module registered: its byte +0x35 = the low byte of game_state u16 +0x104, which rises by 1.
void register_task(uint8_t* rdram, uint32_t task_address);
// A projectile's eleven objects made and collected; when one cannot be made, its slot is freed, the task
// destroyed, and false returned.
bool make_projectile_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address);
// The projectile (object 0) at the actor's part 6 (left where it is without an actor), its slot flying (1),
// the trail from object 2 and the flight counter 0.
void launch_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, float scale);
// A projectile's trail, shared by the straight and the arcing flights: the colour shift of objects 6..10
// (colour 2 red -30, blue +30, wrapping) and, on frames whose counter (+0x94) was even, the next puff
// (+0x92, 2..10 in turn) at object 0.
void shift_trail_colours(uint8_t* rdram, uint32_t objects);
void trail_puff(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects);
// A projectile sprite: bank 3 entry 4, draw flags 0x60300, display a, sort key 0x80000600.
void projectile_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t i);
// Colour 1 white and opaque, colour 2 red.
void white_with_red(uint8_t* rdram, uint32_t record);

// The bursts' shared steps (the impact bursts and the fixed burst).
inline constexpr uint32_t sprite_display_a = 0x80258FE0;  // the module's sprite display data
struct Colour {
    uint8_t r, g, b;
};
inline constexpr Colour burst_red{255, 0, 0};
inline uint8_t alpha_at(const uint8_t* rdram, uint32_t record) {
    return missing(record) ? 0 : load_u8(rdram, record + kind::alpha);
}
// A sprite of a burst: model (bank, entry), word +0x40 = bank 976's entry `entry_976`, byte +0x3A = 0, draw flags,
// display, sort key, scale 0, colour 1 white and opaque, colour 2.
struct BurstSprite {
    uint32_t bank, entry, entry_976, flags, display, sort_key;
    Colour colour_2 = burst_red;
};
void burst_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t i, const BurstSprite& s);
void put_rotation(uint8_t* rdram, uint32_t record, uint16_t tilt, uint16_t yaw, uint16_t z_tilt);
void show_object(uint8_t* rdram, uint32_t objects, uint32_t i);
// The splash (object 4): bank 3 entry 2 animated from bank 976 entry 9, at `at`, scaled, standard colours.
void start_splash(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, float scale, Vec3 at,
                  const Colour& colour_2);
// A flash's fade: below 17 its opacity becomes 0; otherwise it falls by `fall` and the yaw turns by `turn` (the
// tilts levelled first when `level`).
void fade_flash(uint8_t* rdram, uint32_t record, uint8_t fall, int32_t turn, bool level);
// The smoke: on frames whose counter (+0x94) was a multiple of 3, the next puff (+0x96, 6..10 in turn) around
// the core (object 1) with object 3's opacity; `raised` lifts it 40 more and adds in double precision.
struct Smoke {
    double rate_factor;
    float scale;
    bool raised;
};
void smoke_spawn(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Smoke& s);
// The column (object 5) at the core: bank 976 entry 11 animated from entry 10, width x and z, height 0.
void set_up_column(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, float width,
                   const Colour& colour_2);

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
