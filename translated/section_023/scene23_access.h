// What the functions of scene module 23 (the fight scene of game mode 10)
// share: the module's own addresses formed from the section's address slot,
// the game_state fields it reads and writes, and the services it calls with
// the frames their calls need.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_020.h"
#include "velquora/section_023.h"
#include "velquora/section_156.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene23 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace s23 = velquora::section_23;
namespace s156 = velquora::section_156;

inline constexpr uint32_t game_state = section11::game_state::address;

// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(23, s23::link_address, link_address); }

// game_state fields the module reads and writes.
namespace gs {
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t intro_camera_task = 0x1118;  // the intro camera task, or 0
inline constexpr uint32_t colour_1 = 0xF20;            // r, g, b
inline constexpr uint32_t colour_2 = 0xF23;
inline constexpr uint32_t light_1 = 0xF26;             // signed x, y, z
inline constexpr uint32_t colour_3 = 0xF29;
inline constexpr uint32_t light_2 = 0xF2C;
}  // namespace gs

inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t large_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}

// Resident services, each with the frame its call needs.
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline uint32_t create_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, own(descriptor)));
}
inline void destroy_task(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task_address);
}
inline uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}

}  // namespace velquora::scene23
