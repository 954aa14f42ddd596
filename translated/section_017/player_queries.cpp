// Small reads of the player's control state, and the surface drift: on a
// surface that carries a current (kind 37, only in the scene module of
// section 35) the current sets the player's velocity; anywhere else the
// horizontal velocity is damped by the overlay's drag factor.
#include <bit>

#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_035.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace flag = velquora::section17::control_flag;
namespace pad = velquora::section17::pad;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

constexpr uint8_t current_surface_kind = 37;

uint16_t control_flags(const uint8_t* rdram) { return load_u16(rdram, gs::address + gs::control_flags); }

}  // namespace

// player_flag20_or_b_pressed() -> 1 for flag 0x20, or for flag 0x80/0x800 with B newly pressed
ZEPHR_FUNC void func_801F10C8_5A20C8(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t flags = control_flags(rdram);
    if ((flags & flag::surface_sequence_started) != 0) return return_s32(ctx, 1);
    if ((flags & (flag::at_rest | flag::stick_pushed)) == 0) return return_s32(ctx, 0);
    const uint32_t task = character_task_of(rdram);
    const uint32_t state = missing(task) ? 0 : load_u32(rdram, task + task_field::controller);
    if (missing(state)) return return_s32(ctx, 0);
    return_s32(ctx, (load_u16(rdram, state + pad::pressed) & pad::button_b) != 0 ? 1 : 0);
}

// get_player_state_byte_ef6() -> byte game_state +0xEF6
ZEPHR_FUNC void func_801F1114_5A2114(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, gs::address + gs::ground_kind));
}

// get_player_state_byte_ef7() -> byte game_state +0xEF7
ZEPHR_FUNC void func_801F1120_5A2120(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, gs::address + gs::player_state_byte_ef7));
}

// count_player_control_flags() -> how many of the flags that refuse the pause menu are set
ZEPHR_FUNC void func_801F112C_5A212C(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint16_t counted = flag::paused | flag::bit_0002 | flag::bit_0004 | flag::falling |
                                 flag::surface_sequence | flag::airborne | flag::hanging | flag::aim_sequence;
    return_s32(ctx, std::popcount(static_cast<uint16_t>(control_flags(rdram) & counted)));
}

// update_player_surface_drift() -> 1 when a surface current set the velocity, else 0
ZEPHR_FUNC void func_801F1888_5A2888(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = character_task_of(rdram);
    const uint32_t record = player_record(rdram);
    if (missing(task) || missing(record)) return return_s32(ctx, 0);
    const float x = load_f32(rdram, record + player::x);
    const float y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);

    constexpr uint32_t current_record = 0x18;  // the query's record, in this frame
    GuestFrame frame(ctx, 0x30);
    const bool hit = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::raycast_skip_surfaces_1_hit_address), x,
                                y + 2.0f, z, x, y - 2.0f, z) != 0;
    if (hit && load_u8(rdram, gs::address + gs::cast_surface_type) == current_surface_kind) {
        const uint32_t local = static_cast<uint32_t>(frame.at(current_record));
        // The scene module's query is reached through the module loaded now.
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_35::scene35_flow_surface_push_address),
                   load_u32(rdram, gs::address + gs::cast_hit_task), local);
        const int32_t heading = load_u16(rdram, local + 0xC);
        const float strength = load_f32(rdram, local + 0x10);
        const float s = sin_13bit(rdram, ctx, heading);
        const float c = cos_13bit(rdram, ctx, heading);
        store_f32(rdram, task + task_field::velocity_x, -(strength * s));
        store_f32(rdram, task + task_field::velocity_y, 0.0f);
        store_f32(rdram, task + task_field::velocity_z, -(strength * c));
        return return_s32(ctx, 1);
    }
    const double drag = load_f64(rdram, section_data(g::surface_drag_factor));
    set_horizontal_velocity(rdram, task, static_cast<float>(static_cast<double>(velocity_x(rdram, task)) * drag),
                            static_cast<float>(static_cast<double>(velocity_z(rdram, task)) * drag));
    return_s32(ctx, 0);
}
