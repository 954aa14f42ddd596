// What the field sounds of the support overlay share: where their tables and
// constants lie in the section's data, the surface sound id left by the last
// ray cast, the frame test on an animation triple, and the calls they make to
// each other and to the casts, with the arguments placed as the game passes
// them (points as three float words, pointers into the caller's frame).
#pragma once

#include <cstdint>

#include "field_calls.h"
#include "velquora/section_011/game_state.h"
#include "zephr/convert.h"

namespace velquora::section14::sounds {

using namespace velquora::guest;
using velquora::section14::field_data_address;
namespace calls = velquora::section14::calls;
namespace gs = velquora::section11::game_state;

// Section data, as offsets from the section's base.
namespace data {
inline constexpr uint32_t distance_numerator = 0x24B90;   // f64
inline constexpr uint32_t distance_offset = 0x24B98;      // f64
inline constexpr uint32_t volume_limit = 0x24BA0;         // f64
inline constexpr uint32_t pan_amplitude = 0x24BA8;        // f64
inline constexpr uint32_t scene_surface_rows = 0x22500;   // u8 per scene
inline constexpr uint32_t surface_sound_table = 0x22440;  // rows of 8 u16
inline constexpr uint32_t surface_row_size = 16;
inline constexpr uint32_t second_half = 8;                // columns 4..7 of a row
inline constexpr uint32_t kind_sounds_default = 0x22E70;  // 7 rows of two u16
inline constexpr uint32_t kind_sounds_41_44 = 0x22E8C;
inline constexpr uint32_t kind_sounds_80 = 0x22EA8;
inline constexpr uint32_t kind_sound_scale = 0x24E0C;     // f32
inline constexpr uint32_t anim_step_table = 0x22620;      // 8-byte entries
inline constexpr uint32_t step_sound_class_table = 0x225DC;  // 3 rows of 6 u16
inline constexpr uint32_t step_variant_sound_table = 0x22600;
inline constexpr uint32_t player_step_scale = 0x24C2C;    // f32
inline constexpr uint32_t actor_step_scale = 0x24D8C;     // f32
inline constexpr uint32_t variant_step_scale = 0x24D90;   // f32
inline constexpr uint32_t sound_pair_index_table = 0x22E30;
inline constexpr uint32_t sound_pair_ids = 0x22E68;       // four u16
inline constexpr uint32_t type46_scale = 0x24E08;         // f32
inline constexpr uint32_t type81_values = 0x22DB8;
inline constexpr uint32_t type248_values = 0x22DDC;
inline constexpr uint32_t player_anim_scales = 0x24D74;   // six f32
}  // namespace data

// The routines of this family, by guest address.
namespace fn {
inline constexpr uint32_t get_anim_step_kind = 0x801DC250;
inline constexpr uint32_t lookup_anim_frame_value = 0x801DC510;
inline constexpr uint32_t match_anim_frame_index = 0x801DC700;
inline constexpr uint32_t play_sound_at_point_from_camera = 0x801DC9C4;
inline constexpr uint32_t surface_sound_class = 0x801DCC50;
inline constexpr uint32_t player_step_sound = 0x801DCCB0;
inline constexpr uint32_t player_anim_sound = 0x801DCDBC;
inline constexpr uint32_t actor_step_sound = 0x801DE464;
inline constexpr uint32_t task_step_sound = 0x801DE590;
inline constexpr uint32_t task_step_sound_variant = 0x801DE5E4;
inline constexpr uint32_t play_anim_frame_sound_pair = 0x801DE6F4;
inline constexpr uint32_t task_over_marked_surface = 0x801DFE00;
inline constexpr uint32_t task_over_marked_surface_2 = 0x801DFE28;
inline constexpr uint32_t classify_surface_under_task = 0x801DFCAC;
inline constexpr uint32_t raycast_skip_surfaces_1_hit = 0x801C5A1C;
}  // namespace fn

// The animation triple of a model record (+0x1C): id, frame, mode, rate.
namespace triple {
inline constexpr uint32_t animation_id = 0x0;
inline constexpr uint32_t frame = 0x4;
inline constexpr uint32_t mode = 0x6;
inline constexpr uint32_t rate = 0x8;
}  // namespace triple

inline uint32_t datum(uint32_t offset) { return field_data_address(offset); }
// The scene number (the field the game state names at +0x04).
inline uint16_t scene_number(const uint8_t* rdram) { return calls::state_u16(rdram, gs::request_area_id); }

// The surface sound id of the last cast's hit: the scene's row of the
// surface table, the column the hit's class byte (the second half of the
// row for the ids of columns 4..7).
inline uint16_t surface_id(const uint8_t* rdram, bool second = false) {
    const uint8_t row = load_u8(rdram, datum(data::scene_surface_rows) + scene_number(rdram));
    const uint8_t column = load_u8(rdram, calls::game_state + gs::cast_surface_class);
    return load_u16(rdram, datum(data::surface_sound_table) + (second ? data::second_half : 0) +
                               row * data::surface_row_size + column * 2u);
}

// A frame number as the frame counter stands after the game's rounding
// routine (which gives every u16 back unchanged).
inline uint16_t rounded_frame(uint8_t* rdram, zephr_context* ctx, uint32_t frame) {
    GuestFrame stack(ctx, 0x18);
    return static_cast<uint16_t>(call_guest(rdram, ctx, velquora::section_6::round_u16_scaled, frame & 0xFFFF));
}
// Whether the triple's current frame is listed frame `listed` scaled by its
// rate (single precision, truncated toward zero as unsigned, 16 bits kept).
inline bool frame_hits(uint8_t* rdram, zephr_context* ctx, uint32_t animation, uint32_t listed) {
    const float scaled = load_f32(rdram, animation + triple::rate) * static_cast<float>(listed);
    const uint32_t frame = static_cast<uint32_t>(zephr::trunc_to_u64(static_cast<double>(scaled)));
    return load_u16(rdram, animation + triple::frame) == rounded_frame(rdram, ctx, frame);
}
// Whether the current frame is `listed` exactly (unscaled, through the rounding routine).
inline bool frame_is(uint8_t* rdram, zephr_context* ctx, uint32_t animation, uint32_t listed) {
    return load_u16(rdram, animation + triple::frame) == rounded_frame(rdram, ctx, listed);
}
inline uint32_t animation_id(const uint8_t* rdram, uint32_t animation) {
    return load_u32(rdram, animation + triple::animation_id);
}

struct Point {
    float x, y, z;
};
inline Point position(const uint8_t* rdram, uint32_t record) {
    return {load_f32(rdram, record + 0x04), load_f32(rdram, record + 0x08), load_f32(rdram, record + 0x0C)};
}
inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// play_sound_at_point_from_camera(point by value, id, scale).
inline void play_at(uint8_t* rdram, zephr_context* ctx, Point p, uint32_t id, float scale) {
    calls::call_s14(rdram, ctx, fn::play_sound_at_point_from_camera, bits(p.x), bits(p.y), bits(p.z), id & 0xFFFF,
                    bits(scale));
}
// raycast_skip_surfaces_1_hit from `from` to `to`: 1 on a hit.
inline bool cast_skip_1(uint8_t* rdram, zephr_context* ctx, Point from, Point to) {
    GuestFrame stack(ctx, 0x18);
    return call_guest(rdram, ctx, calls::s14_function(fn::raycast_skip_surfaces_1_hit), from.x, from.y, from.z, to.x,
                      to.y, to.z) == 1;
}

}  // namespace velquora::section14::sounds
