// What the states of the player's damage reaction share: the module's
// variables of the reaction (push, damage, direction class, saved byte), the
// hit points, the section-17 addresses the states name, and the calls they
// make on the model, the rumble and the task.
#pragma once

#include "placed_object.h"
#include "velquora/section_017.h"

namespace velquora::section153::reaction {

using namespace velquora::section153::placed;

inline constexpr uint32_t motion_velocity = 0x8038A930;   // module BSS, 3 floats
inline constexpr uint32_t motion_parameter = 0x80388A68;  // module data, s16 damage
inline constexpr uint32_t hit_direction_class = 0x80388A6C, guard_side_flag = 0x8038A93D, saved_byte_230 = 0x8038A93E;
inline constexpr uint32_t countdown_frames = 0x8038A93C;
inline constexpr uint32_t character_status = 0x8017DC40;  // u16 maximum, u16 current
inline constexpr uint32_t character_control_handler = velquora::section_17::character_control_handler_address;
inline constexpr uint32_t standing_record = 0x80216B90;   // section-17 data
inline constexpr uint32_t control_counter = 0x80216BF8;   // section-17 u16
inline constexpr uint32_t end_countdown = 0x8037B86C;
inline constexpr uint32_t motion_flags = 0xEF0;           // u16 of game_state

inline int16_t damage(const uint8_t* rdram) { return load_s16(rdram, module_address(motion_parameter)); }
inline uint16_t max_hp(const uint8_t* rdram) { return load_u16(rdram, character_status); }
inline uint16_t current_hp(const uint8_t* rdram) { return load_u16(rdram, character_status + 2); }
inline void set_hp(uint8_t* rdram, uint32_t v) { store_u16(rdram, character_status + 2, static_cast<uint16_t>(v)); }
inline uint8_t direction_class(const uint8_t* rdram) { return load_u8(rdram, module_address(hit_direction_class)) & 7; }

inline int32_t call2(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, a, b);
}
inline void rumble(uint8_t* rdram, zephr_context* ctx, uint32_t strength, uint32_t length) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_controller_rumble, 0u, strength, length);
}
inline void all_parts(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, model + 0x1C), load_u32(rdram, model + 0x20),
               load_u32(rdram, model + 0x24));
}
// set_task_handler with an address as it stands (module addresses relocated by the caller).
inline void set_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, address);
}
// step_model_animation(objects, model): non-zero (low 16 bits) when the animation reached its end.
inline uint16_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    return static_cast<uint16_t>(call2(rdram, ctx, s6::animate_model, objects, model));
}
// The reaction's end when the hit points are gone: the countdown starts from 0 with sound 10.
inline void start_end_countdown(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    store_u8(rdram, module_address(countdown_frames), 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound_alt, 10u);
    }
    set_state(rdram, ctx, task, module_address(end_countdown));
}

}  // namespace velquora::section153::reaction
