// What the player's state modes called as (task, objects, model, model
// result) share: the call's words with the player's kind record, and the
// reads their probes make of the player's place and facing and of the last
// cast's hit (the climb, the crawl and the ledge hang).
#pragma once

#include <cstdint>
#include <optional>

#include "character_access.h"

namespace velquora::section17::access {

struct PlayerModeCall {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, model, result, record;

    uint32_t id() const { return guest::load_u32(rdram, model + motion_block::motion_id); }
    uint16_t flags() const { return guest::load_u16(rdram, model + motion_block::flags); }
    float x() const { return guest::load_f32(rdram, record + player_record::x); }
    float y() const { return guest::load_f32(rdram, record + player_record::y); }
    float z() const { return guest::load_f32(rdram, record + player_record::z); }
    float yaw_sin() const { return sin_13bit(rdram, ctx, guest::load_s16(rdram, record + player_record::yaw)); }
    float yaw_cos() const { return cos_13bit(rdram, ctx, guest::load_s16(rdram, record + player_record::yaw)); }
    uint8_t hit_kind() const { return guest::load_u8(rdram, gs::address + gs::cast_surface_type); }
    float hit_x() const { return guest::load_f32(rdram, gs::address + gs::cast_hit_point); }
    float hit_z() const { return guest::load_f32(rdram, gs::address + gs::cast_hit_point + 8); }
    void stop() const {
        set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
        guest::store_f32(rdram, task + character_task::velocity_y, 0.0f);
    }
};

// The call's words (the model result as the u16 the modes test) and the
// player record; nothing when the task, the model or the record is missing,
// which the game does not check.
inline std::optional<PlayerModeCall> player_mode_call(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = guest::arg_u32(ctx, 0);
    const uint32_t model = guest::arg_u32(ctx, 2);
    const uint32_t record = player_record(rdram);
    if (guest::missing(task) || guest::missing(model) || guest::missing(record)) return std::nullopt;
    return PlayerModeCall{rdram, ctx, task, guest::arg_u32(ctx, 1), model, guest::arg_u32(ctx, 3) & 0xFFFF, record};
}

}  // namespace velquora::section17::access
