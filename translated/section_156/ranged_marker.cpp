// The ranged impact marker: an impact-marker task launched between body parts
// 6 and 32 of the striker toward a point ahead of it and below, that tests
// each frame of its flight whether the opponent's body is within reach of its
// point or inside the cone of its path, lands once (hit effect, knock-back,
// the striker's marks) and destroys itself when its count runs out. The
// module word current_action_effect_task names it while it exists.
#include <algorithm>
#include <cmath>

#include "effect_particles.h"
#include "velquora/section_011.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t marker_descriptor = 0x80387C3C;
// Marker work area.
constexpr uint32_t impact_kind = 0x40, reach = 0x44, start_point = 0x6C, aim_point = 0x80;
constexpr uint32_t striker_task = 0x8C, opponent_task = 0x90, marker_frame = 0x3C, landed = 0x7C;
constexpr uint32_t frame_count = 0x4C, flight_length = 0x4E;  // u16 each
// The opponent model's four body figures whose largest magnitude is its extent.
constexpr uint32_t extent_fields[4] = {0xC8, 0xD4, 0xD0, 0xDC};
constexpr float least_aim_distance = 20.0f;

float body_extent(const uint8_t* rdram, uint32_t opponent) {
    const uint32_t model = model_of(rdram, opponent);
    float e = std::fabs(load_f32(rdram, model + extent_fields[0]));
    for (uint32_t i = 1; i < 4; ++i) e = std::max(e, std::fabs(load_f32(rdram, model + extent_fields[i])));
    return e;
}
// x and z of the opponent's first object.
std::pair<float, float> opponent_xz(const uint8_t* rdram, uint32_t marker) {
    const uint32_t kind = first_kind_record(rdram, load_u32(rdram, marker + opponent_task));
    return {load_f32(rdram, kind + kind_x), load_f32(rdram, kind + kind_z)};
}
// The low 13 bits of an angle difference as a signed angle, made positive (0..4096).
int32_t arc(int32_t v) {
    v &= 0x1FFF;
    if ((v & 0x1000) != 0) v -= 0x2000;
    return v < 0 ? -v : v;
}
int32_t angle_of(uint8_t* rdram, zephr_context* ctx, float first, float second) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, first, second);
}

void land(uint8_t* rdram, zephr_context* ctx, uint32_t marker) {
    const uint32_t striker = load_u32(rdram, marker + striker_task), own = record_of(rdram, striker);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::spawn_hit_effect_task, striker, uint32_t{load_u8(rdram, marker + impact_kind)});
    store_u8(rdram, own + rec::impact_marker, 1);
    store_u8(rdram, own + rec::actor_flag, 1);
    store_u8(rdram, marker + landed, 1);
    call_guest(rdram, ctx, s156::start_combatant_knockback, marker);
}

}  // namespace

// spawn_ranged_impact_marker(striker task, object array) -> the marker or 0
ZEPHR_FUNC void func_80372A48_816668(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task), own = record_of(rdram, task);
    const Point a = part_position(rdram, ctx, objects, task, 6), b = part_position(rdram, ctx, objects, task, 32);
    const Point m{(a.x + b.x) * 0.5f, (a.y + b.y) / 2.0f, (a.z + b.z) * 0.5f};
    const uint32_t first = load_u32(rdram, objects);
    const uint32_t body = load_u32(rdram, first + object_kind_record);
    auto h = static_cast<float>(static_cast<double>(load_f32(rdram, body + kind_y)) + 3.5);
    if (h > m.y) h = m.y - 1.0f;
    auto d = static_cast<float>(static_cast<double>(m.y - h) * 1.5);
    if (d < least_aim_distance) d = least_aim_distance;
    const int16_t yaw = load_s16(rdram, body + kind_yaw);
    uint32_t marker = 0;
    Point aim{};
    uint32_t k = 0;
    {
        GuestFrame frame(ctx, 0x18);
        const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{yaw});
        const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, int32_t{yaw});
        aim = {m.x + s * d, h, m.z + c * d};
        k = static_cast<uint32_t>(call_guest(rdram, ctx, s156::impact_kind_for_action_19, uint32_t{load_u8(rdram, own + rec::action)}));
    }
    marker = create_effect_task(rdram, ctx, task, marker_descriptor);
    set_current_action_effect_task(rdram, marker);
    if (!missing(marker)) {
        store_u8(rdram, marker + impact_kind, static_cast<uint8_t>(k));
        store_point(rdram, marker + start_point, m);
        store_point(rdram, marker + aim_point, aim);
        store_u32(rdram, marker + striker_task, task);
        store_u32(rdram, marker + opponent_task, opponent);
        store_u16(rdram, marker + marker_frame, 0);
        store_u8(rdram, marker + landed, 0);
        store_u8(rdram, own + rec::impact_marker, 0);
    }
    return_u32(ctx, current_action_effect_task(rdram));
}

// ranged_marker_reach_test(marker, x, z, reach): the floats as argument words
ZEPHR_FUNC void func_80372D9C_8169BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    const float x = arg_word_f32(rdram, ctx, 1), z = arg_word_f32(rdram, ctx, 2), r = arg_word_f32(rdram, ctx, 3);
    if (load_u8(rdram, marker + landed) != 0) return;
    const float e = body_extent(rdram, load_u32(rdram, marker + opponent_task));
    const auto [ox, oz] = opponent_xz(rdram, marker);
    const float dx = ox - x, dz = oz - z;
    if (dx * dx + dz * dz < r * r + e) land(rdram, ctx, marker);  // the extent is added unsquared
}

// ranged_marker_fly(marker)
ZEPHR_FUNC void func_80373634_817254(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    if (int32_t{load_u16(rdram, marker + frame_count)} < int32_t{load_u16(rdram, marker + flight_length)} - 1) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s156::ranged_marker_reach_test, marker, load_f32(rdram, marker + aim_point),
                       load_f32(rdram, marker + aim_point + 8), load_f32(rdram, marker + reach));
        }
        if (load_u8(rdram, marker + landed) == 0) {
            const float e = body_extent(rdram, load_u32(rdram, marker + opponent_task));
            const Point s = load_point(rdram, marker + start_point), aim = load_point(rdram, marker + aim_point);
            const auto [ox, oz] = opponent_xz(rdram, marker);
            const float px = aim.x - s.x, pz = aim.z - s.z, tx = ox - s.x, tz = oz - s.z;
            const float path = px * px + pz * pz;
            if (tx * tx + tz * tz < path + e) {
                const int32_t a = arc(angle_of(rdram, ctx, tx, tz) - angle_of(rdram, ctx, px, pz));
                float length = 0.0f;
                {
                    GuestFrame frame(ctx, 0x18);
                    length = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s6::sqrtf_address), path);
                }
                const int32_t w = arc(angle_of(rdram, ctx, load_f32(rdram, marker + reach), length));
                if (a < w) land(rdram, ctx, marker);
            }
        }
    }
    if (load_u16(rdram, marker + frame_count) < load_u16(rdram, marker + flight_length)) return;
    set_current_action_effect_task(rdram, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, marker);
}
