// The projectiles' sounds: the variant each projectile takes from a running
// counter, its launch and arrival ids by variant and sound set, the steering of
// the playing id by camera distance and bearing, and sound 568's steering for
// the fixed burst.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t variant_counter = 0x8025C705;  // u8
constexpr uint32_t sound_set = 0x8025C7E8;        // u8
constexpr uint32_t variant = 0x98;                // u16 of a projectile task

// The ids by variant: launch and arrival, for the sound set nonzero and zero.
struct SoundColumn {
    uint16_t set[4], unset[4];
};
constexpr SoundColumn launch_ids{{1480, 1481, 1482, 1483}, {1738, 1739, 1740, 1741}};
constexpr SoundColumn arrival_ids{{1484, 1485, 1486, 1487}, {1399, 1400, 1401, 1402}};

// The id of the task's variant under the current sound set; 0 for a variant outside 0..3.
uint32_t sound_id(const uint8_t* rdram, uint32_t t, const SoundColumn& column) {
    const uint16_t v = load_u16(rdram, t + variant);
    if (v > 3) return 0;
    return var_u8(rdram, sound_set) != 0 ? column.set[v] : column.unset[v];
}

template <const SoundColumn& column>
void play(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = sound_id(rdram, arg_u32(ctx, 0), column);
    if (id != 0) sound_alt(rdram, ctx, id);
}

// The level by camera distance (range 700) and the pan by bearing, at the task's first object. A variant
// outside 0..3 (which the callers never have) steers nothing.
template <const SoundColumn& column>
void steer(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t id = sound_id(rdram, t, column);
    const uint32_t r = first_scenery_record(rdram, t);
    if (id == 0 || missing(r)) return;
    const float x = load_f32(rdram, r + kind::x), y = load_f32(rdram, r + kind::y), z = load_f32(rdram, r + kind::z);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_sound_level_by_distance_address), x, y, z, 700.0f, id);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_sound_pan_by_bearing_address), x, y, z, id);
}

void sound_param(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t kind_number, int16_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_playing_sound_param, id, kind_number, static_cast<int32_t>(value));
}

}  // namespace

// scene41_pick_projectile_variant(task): the counter's low two bits, then the counter on (8-bit wrap)
ZEPHR_FUNC void func_80248D10_65B4C0(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t c = var_u8(rdram, variant_counter);
    store_u16(rdram, arg_u32(ctx, 0) + variant, c & 3);
    set_var_u8(rdram, variant_counter, static_cast<uint8_t>(c + 1));
}

// scene41_play_projectile_launch_sound(task)
ZEPHR_FUNC void func_80248D34_65B4E4(uint8_t* rdram, zephr_context* ctx) { play<launch_ids>(rdram, ctx); }

// scene41_steer_sound_568(task): kind 1 by the side offset of the camera eye, kind 2 by the view against the yaw
ZEPHR_FUNC void func_80248E34_65B5E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t o = first_scenery_record(rdram, arg_u32(ctx, 0));
    const uint32_t cam_object = load_u32(rdram, game_state + 0xE8);
    const uint32_t c = missing(cam_object) ? 0 : load_u32(rdram, cam_object + 0x2C);
    if (missing(o) || missing(c)) return;
    const float ox = load_f32(rdram, o + kind::x), oz = load_f32(rdram, o + kind::z);
    const int32_t yaw = load_s16(rdram, o + kind::yaw);
    const float ex = load_f32(rdram, c + 0x30), ez = load_f32(rdram, c + 0x38);
    const float tx = load_f32(rdram, c + 0x3C), tz = load_f32(rdram, c + 0x44);
    GuestFrame frame(ctx, 0x18);
    const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, ex - ox, ez - oz);
    const uint32_t r = static_cast<uint32_t>(a - yaw) & 0x1FFF;
    const float d = std::sqrt((ox - ex) * (ox - ex) + (oz - ez) * (oz - ez));
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, r);
    sound_param(rdram, ctx, 568, 1, static_cast<int16_t>(static_cast<int32_t>(s * d / 50.0f * -64.0f)));
    const int32_t h = call_guest(rdram, ctx, s6::atan2_13bit, tx - ex, tz - ez);
    const float k = call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<uint32_t>(h - yaw) & 0x1FFF);
    sound_param(rdram, ctx, 568, 2, static_cast<int16_t>(static_cast<int32_t>(k * 127.0f)));
}

// scene41_steer_projectile_flight_sound(task)
ZEPHR_FUNC void func_80248FA0_65B750(uint8_t* rdram, zephr_context* ctx) { steer<launch_ids>(rdram, ctx); }

// scene41_play_projectile_impact_sound(task)
ZEPHR_FUNC void func_802490C4_65B874(uint8_t* rdram, zephr_context* ctx) { play<arrival_ids>(rdram, ctx); }

// scene41_steer_projectile_impact_sound(task)
ZEPHR_FUNC void func_802491C4_65B974(uint8_t* rdram, zephr_context* ctx) { steer<arrival_ids>(rdram, ctx); }
