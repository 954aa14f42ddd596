// What the airborne modes (the jump, the fall and the fall-and-land mode)
// share: the motion ids of their states and one call record with the
// accessors their steps use on the player, the velocity and the casts.
#pragma once

#include <cstdint>

#include "character_access.h"
#include "velquora/game_globals.h"

namespace velquora::section17::airborne {

inline constexpr uint32_t ledge_hang = 0x168000D;
inline constexpr uint32_t wall_bounce = 0x168002A;
inline constexpr uint32_t special_landing = 0x168002B;
inline constexpr uint32_t takeoff = 0x168004C;
inline constexpr uint32_t landing = 0x168004D;
inline constexpr uint32_t landing_into_run = 0x168004E;
inline constexpr uint32_t fall_start = 0x168004F;
inline constexpr uint32_t falling = 0x1680050;
inline constexpr uint32_t soft_landing = 0x1680051;
inline constexpr uint32_t hard_landing = 0x1680052;
inline constexpr uint32_t fall_on = 0x1680053;

// The ground kind (game_state +0xEF6) of the special landing.
inline constexpr uint8_t special_ground = 0x18;

// One call of a mode: (task, objects, model, model result) as the main handler passes them.
struct Call {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, model, model_result;

    uint32_t record() const { return access::player_record(rdram); }
    float x() const { return guest::load_f32(rdram, record() + player_record::x); }
    float y() const { return guest::load_f32(rdram, record() + player_record::y); }
    float z() const { return guest::load_f32(rdram, record() + player_record::z); }
    uint16_t frame() const { return guest::load_u16(rdram, model + motion_block::frame); }
    float rate() const { return guest::load_f32(rdram, model + motion_block::rate); }
    float vertical_velocity() const { return guest::load_f32(rdram, task + character_task::velocity_y); }
    float stick() const { return guest::load_f32(rdram, access::section_data(globals::stick_magnitude)); }
    uint8_t hit_kind() const {
        return guest::load_u8(rdram, section11::game_state::address + section11::game_state::cast_surface_type);
    }

    void start(uint32_t id, uint16_t frame, uint16_t flags, float rate) const {
        access::start_motion(rdram, ctx, objects, model, id, frame, flags, rate);
    }
    void start_rate_kept(uint32_t id, uint16_t frame) const {
        access::start_motion(rdram, ctx, objects, model, id, frame, 0);
    }
    void halt() const {
        access::set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
        guest::store_f32(rdram, task + character_task::velocity_y, 0.0f);
    }
    void raise(uint16_t bits) const { access::store_movement_flags(rdram, access::movement_flags(rdram) | bits); }
    void lower(uint16_t bits) const { access::store_movement_flags(rdram, access::movement_flags(rdram) & ~bits); }

    // A forward cast of length l at height h along the given sine and cosine.
    bool forward(float l, float h, float s, float c) const {
        const float fy = y() + h;
        return access::ground_cast(rdram, ctx, x(), fy, z(), x() + l * s, fy, z() + l * c);
    }
    // The same with the yaw's sine and cosine fetched afresh.
    bool ahead(float l, float h) const {
        const int32_t yaw = access::player_yaw(rdram);
        return forward(l, h, access::sin_13bit(rdram, ctx, yaw), access::cos_13bit(rdram, ctx, yaw));
    }
};

}  // namespace velquora::section17::airborne
