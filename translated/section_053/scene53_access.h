// What the tasks of scene module 53 share: the module's data, handlers and
// variables (its BSS from 0x802528A0) at their link addresses, the game_state
// fields its events use, and the services its states call with the argument
// layouts they use.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_053.h"
#include "zephr/convert.h"

namespace velquora::scene53 {

using namespace velquora::scene_slot;

namespace s14 = velquora::section_14;
namespace s53 = velquora::section_53;

inline constexpr uint16_t section = 53;
inline uint32_t own53(uint32_t link) { return own(section, link); }
inline void install53(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
inline float data_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own53(link)); }
inline double data_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own53(link)); }

// game_state fields of the module.
namespace gs {
inline constexpr uint32_t exit_kind = 0x02;        // u16
inline constexpr uint32_t scene = 0x04;            // u16
inline constexpr uint32_t slot1_partner = 0x40;
inline constexpr uint32_t side_parent = 0x44;
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t play_gate = 0xF5;        // u8: the quakes run while it is nonzero
inline constexpr uint32_t serial_counter = 0x104;  // u16
inline constexpr uint32_t battle_flag = 0x3A4;     // u16
inline constexpr uint32_t duel_marker = 0xBA2;     // u8
inline constexpr uint32_t request_mask = 0xEF0;    // u16
inline constexpr uint32_t environment = 0xF20;     // the environment colour block, bytes +0xF20..+0xF35
inline constexpr uint32_t scenery_colour = 0xF32;  // the four bytes placed objects take as colour 2
inline constexpr uint32_t camera_mirror = 0x104C;  // six s32: eye x, y, z, target x, y, z in thousandths
inline constexpr uint32_t actor_mirror = 0x1058;   // three s32: the main actor's x, y, z in thousandths
inline constexpr uint32_t side_task = 0x1100;
inline constexpr uint32_t main_task = 0x1104;
}  // namespace gs

inline constexpr uint32_t object_model = 0x28;  // kind-record word: the model (a bank entry)
inline constexpr uint32_t spawn_type = 0x02;    // u16 of the spawn record
inline constexpr uint32_t spawn_variant = 0x10; // u8 of the spawn record

inline uint32_t record_of(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t player_task(const uint8_t* rdram) { return load_u32(rdram, game_state + gs::player_task); }
inline bool player_ready(const uint8_t* rdram) {
    const uint32_t p = player_task(rdram);
    return !missing(p) && load_u8(rdram, p + task::actor_ready) != 0;
}
inline uint16_t spawn_u16(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = load_u32(rdram, task_address + task::spawn_record);
    return missing(r) ? 0 : load_u16(rdram, r + offset);
}
inline uint8_t spawn_u8(const uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint32_t r = load_u32(rdram, task_address + task::spawn_record);
    return missing(r) ? 0 : load_u8(rdram, r + offset);
}
inline void put_u32(uint8_t* rdram, uint32_t record, uint32_t offset, uint32_t value) {
    if (!missing(record)) store_u32(rdram, record + offset, value);
}
// A float in thousandths, truncated toward zero, into a game_state word.
inline void mirror_thousandths(uint8_t* rdram, uint32_t offset, float v) {
    store_s32(rdram, game_state + offset, zephr::trunc_to_s32(v * 1000.0f));
}
// The camera's eye and target (kind-record floats +0x30..+0x44) in thousandths.
inline void mirror_camera(uint8_t* rdram) {
    const uint32_t c = record_of(rdram, load_u32(rdram, game_state + gs::camera_object));
    if (missing(c)) return;
    for (uint32_t i = 0; i < 6; ++i) mirror_thousandths(rdram, gs::camera_mirror + 4 * i, load_f32(rdram, c + 0x30 + 4 * i));
}

// Services.
inline void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t b1, uint32_t b2,
                         uint32_t fifth) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, mode, scene, b1, b2, fifth);
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t range) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, range));
}
inline void init_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t script) {
    init_script_of(rdram, ctx, section, task_address, script);
}
// A wait for the event slots: the next state once event_slots_ready answers nonzero.
inline void slots_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (slots_ready(rdram, ctx)) install53(rdram, ctx, t, next);
}
inline void partner_in_slot1(uint8_t* rdram) { set_slot(rdram, 1, load_u32(rdram, game_state + gs::slot1_partner)); }
// start_screen_fade(parent, black, duration, 0, mode, 0).
inline void black_fade(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t duration, uint32_t mode) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, parent, uint32_t{0}, uint32_t{0}, uint32_t{0}, duration, uint32_t{0},
               mode, uint32_t{0});
}
inline void type_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task_address, index, entry);
}
inline void rumble(uint8_t* rdram, zephr_context* ctx, uint32_t level, uint32_t frames) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_controller_rumble, uint32_t{0}, level, frames);
}
// A module routine of one u16 argument that answers 1 or 0, through its entry (a stand-in may answer).
inline bool pattern_on(uint8_t* rdram, zephr_context* ctx, uint32_t link, uint32_t counter) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(own53(link)), counter & 0xFFFF) != 0;
}
// scene53_sine_offset(base, counter, amplitude, step): base + amplitude * sin(counter * step).
inline float sine_offset(uint8_t* rdram, zephr_context* ctx, float base, uint32_t counter, float amplitude,
                         uint32_t step) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_sine_offset_address)), base, counter & 0xFFFF,
                          amplitude, step & 0xFFFF);
}

// The quake sequences' object tables: 6-byte (A) or 7-byte (B) entries
// {kind, bank entry, b2, b3, b4, b5[, speed]}; kind 3 a tinted sprite, kind 7 a model.
struct QuakeObjectEntry {
    uint8_t kind, entry, b2, b3, b4, b5;
};
// Builds object i of a quake task from its entry (nothing for other kinds).
void build_quake_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t i,
                        const QuakeObjectEntry& e);
// Bytes 0..5 of the table entry at `link`.
QuakeObjectEntry quake_entry(const uint8_t* rdram, uint32_t link);
// The collapse sequences' shared steps. The guard (a player task with an object, game_state byte +0xF5)
// and, when it passes, the player hidden, the section-17 flag cleared and the request words held at 0.
bool collapse_running(uint8_t* rdram, zephr_context* ctx);
// A part by its counter k: 0 idle, 1..20 waiting, 21..last_shake a one-unit shake, then the fall.
void part_step(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t counter_link, uint32_t speed_link,
               uint16_t last_shake);
// The tint bytes +0xF20..+0xF22 a quarter of the way toward red (255, 100, 100) or the saved bytes, or set to them.
void ease_tint(uint8_t* rdram, bool alarm, uint32_t saved_link);
void set_tint(uint8_t* rdram, bool alarm, uint32_t saved_link);
// The camera shake rate: 2048, or with the expansion memory 2304 (option 0) or 1792.
uint32_t shake_rate(uint8_t* rdram, zephr_context* ctx);
// set_camera_goal(tag, number, task, 0; restart 1, eye speed 10.0, eye, target speed 10.0, target, 0.0, 35.0, -1, -1).
void collapse_camera(uint8_t* rdram, zephr_context* ctx, uint32_t tag_link, uint32_t number, uint32_t t,
                     const float eye[3], const float target[3]);
// Copies game_state bytes +0xF20..+0xF28 to the module's save area.
void save_environment(uint8_t* rdram, uint32_t to_link);

}  // namespace velquora::scene53
