// What the tasks of scene module 53 share beyond the slot modules' common
// layer: the module's data, handlers and variables (its BSS from 0x802528A0)
// at their link addresses, its main actor's word, its module routines, and
// the steps its quake and collapse sequences share.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_053.h"

namespace velquora::scene53 {

using namespace velquora::scene_slot;

namespace s53 = velquora::section_53;

inline constexpr uint16_t section = 53;
inline uint32_t own53(uint32_t link) { return own(section, link); }
inline void install53(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
inline float data_f32(const uint8_t* rdram, uint32_t link) { return load_f32(rdram, own53(link)); }
inline double data_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own53(link)); }

// game_state +0x1104: the main actor's task (the slot modules' second side-task word).
inline constexpr uint32_t main_task = gs::side_task_b;
inline constexpr uint32_t spawn_variant = 0x10; // u8 of the spawn record

inline uint32_t player_task(const uint8_t* rdram) { return load_u32(rdram, game_state + gs::player_task); }
// A wait for the event slots: the next state once event_slots_ready answers nonzero.
inline void slots_then(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (slots_ready(rdram, ctx)) install53(rdram, ctx, t, next);
}
inline void init_script(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t script) {
    init_script_of(rdram, ctx, section, task_address, script);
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
