// What the states of scene module 29 share beyond the slot modules' common
// layer: the module's own addresses (data, handlers and variables, formed
// from the section's address slot), the work fields of its tasks and actors,
// its table of motion records, and what the actor states share (the event
// bits, the shared checks, the hand-over to a state).
#pragma once

#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_029.h"
#include "zephr/convert.h"

namespace velquora::scene29 {

using namespace velquora::scene_slot;

namespace s29 = velquora::section_29;

inline constexpr uint16_t section = 29;
// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return scene_slot::own(section, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// Work fields of the module's tasks and actors.
namespace work {
inline constexpr uint32_t byte_3e = 0x3E;
inline constexpr uint32_t fight_bytes = 0x4C;    // five bytes +0x4C .. +0x50
inline constexpr uint32_t flags_54 = 0x54;
inline constexpr uint32_t intro_eye = 0x9C;      // three s16
inline constexpr uint32_t intro_delay = 0xA2;    // u16
inline constexpr uint32_t intro_hold = 0xA4;     // s16
}  // namespace work

inline uint32_t spawn_word(const uint8_t* rdram, uint32_t task_address) {
    const uint32_t record = load_u32(rdram, task_address + task::spawn_record);
    return missing(record) ? 0 : load_u32(rdram, record + 0x10);
}
// The armed blend toward one of the module's motion records (12 bytes at
// 0x802484A0 + 12 i, passed by value) over `frames` frames; true while it runs.
inline constexpr uint32_t motion_table = 0x802484A0;
inline bool table_blend_running(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                                uint32_t entry, uint32_t frames) {
    return armed_blend_running(rdram, ctx, task_address, objects, own(motion_table + 12 * entry), frames);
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
// Hands the actor to `target`: re-armed, then the handler.
inline void rearm_to(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t target) {
    arm_blend(rdram, task_address);
    set_handler(rdram, ctx, task_address, target);
}
// start_angled_velocity(angle, vertical, horizontal, the module's push halfword 0x8024AB46).
inline void start_push(uint8_t* rdram, zephr_context* ctx, int32_t angle, float vertical, float horizontal) {
    push_player(rdram, ctx, angle, vertical, horizontal, own(0x8024AB44) + 2);
}

}  // namespace velquora::scene29
