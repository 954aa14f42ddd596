// What the tasks of scene module 35 share beyond the slot modules' common
// layer: the module's own addresses (formed from the section's address slot),
// its BSS words, the work fields of its collidable tasks, section 17's child
// tasks with the argument layout the module passes, and the double-precision
// steps it rounds for its calls.
#pragma once

#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_035.h"
#include "zephr/convert.h"

namespace velquora::scene35 {

using namespace velquora::scene_slot;

namespace s35 = velquora::section_35;

inline constexpr uint16_t section = 35;
// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return scene_slot::own(section, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// Module BSS: the boss body's x, which the zone camera compares with the player.
inline constexpr uint32_t boss_x = 0x8024F4F0;
// Module BSS of the descending platform: its phase (a word), the opponent's task.
inline constexpr uint32_t platform_phase = 0x8024F518;
inline constexpr uint32_t opponent_task = 0x8024F510;
inline uint32_t phase_now(const uint8_t* rdram) { return load_u32(rdram, own(platform_phase)); }
inline void set_phase(uint8_t* rdram, uint32_t phase) { store_u32(rdram, own(platform_phase), phase); }

// Work fields of the module's collidable tasks.
namespace work {
inline constexpr uint32_t collision_position = 0x78;  // three floats
inline constexpr uint32_t collision_angles = 0x84;    // three u16
}  // namespace work

// A child task of section 17's framework.
namespace child {
inline constexpr uint32_t life = 0x3C;      // u16
inline constexpr uint32_t kind = 0x91;      // u8, section 17's
inline constexpr uint32_t phase = 0x92;     // s16
inline constexpr uint32_t position = 0x94;  // three floats
inline constexpr uint32_t yaw = 0xA2;       // u16
}  // namespace child

inline void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) {
    store_u32(rdram, address, load_u32(rdram, address) | bits);
}
inline bool bank_and_player_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    return bank_ready(rdram, ctx, task_address, retire_task) &&
           section14_call(rdram, ctx, s14::current_combatant_flag_63_set_address) != 0;
}
// A section-17 child task: spawn_overlay17_child_task(position, speeds, +0xA0, +0xA2, +0xA4, kind, +0xAC, +0xA8).
struct Child {
    Vec3 position;
    Vec3 speed;
    uint16_t a0 = 0, a2 = 0, a4 = 0;
    uint8_t kind;
    uint8_t ac = 0;
    uint32_t a8 = 0;
};
inline uint32_t spawn_child(uint8_t* rdram, zephr_context* ctx, const Child& c) {
    GuestFrame frame(ctx, 0x38);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s17::spawn_overlay17_child_task_address),
                                            c.position.x, c.position.y, c.position.z, c.speed.x, c.speed.y, c.speed.z,
                                            uint32_t{c.a0}, uint32_t{c.a2}, uint32_t{c.a4}, uint32_t{c.kind},
                                            uint32_t{c.ac}, c.a8));
}
// A double-precision step converted to single precision for the call.
inline float single(double value) { return static_cast<float>(value); }

}  // namespace velquora::scene35
