// Geometric tests around the player: whether the player's spot is level
// ground with room for the combatant's body on all four sides, which of three
// reference points on the player lie within reach of a point, and the drop of
// a task's model onto the ground below it.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace gs = velquora::section11::game_state;

constexpr uint32_t raycast_skip_surfaces_1_hit = 0x801C5A1C;
constexpr uint32_t snap_point_to_ground = 0x801C7FEC;
constexpr uint32_t combatant_mode = 0xEF0, request_state = 0x18E;
// The combatant task's body size bytes.
constexpr uint32_t body_width = 0x4C, body_length = 0x4D, body_height_offset = 0x4F;

struct Point {
    float x, y, z;
};
bool cast(uint8_t* rdram, zephr_context* ctx, const Point& a, const Point& b) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s14_function(raycast_skip_surfaces_1_hit), a.x, a.y, std::bit_cast<uint32_t>(a.z),
                      std::bit_cast<uint32_t>(b.x), std::bit_cast<uint32_t>(b.y), std::bit_cast<uint32_t>(b.z)) != 0;
}
Point hit_point(const uint8_t* rdram) {
    return {load_f32(rdram, game_state + gs::cast_hit_point), load_f32(rdram, game_state + gs::cast_hit_point + 4),
            load_f32(rdram, game_state + gs::cast_hit_point + 8)};
}
float distance(uint8_t* rdram, zephr_context* ctx, const Point& a, const Point& b) {
    GuestFrame frame(ctx, 0x20);
    return call_guest_f32(rdram, ctx, s6::distance_between_points, std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(a.y),
                          std::bit_cast<uint32_t>(a.z), std::bit_cast<uint32_t>(b.x), std::bit_cast<uint32_t>(b.y),
                          std::bit_cast<uint32_t>(b.z));
}
// The two casts from the centre to either side along (dx, dz): the two hit points when both hit.
bool both_sides_hit(uint8_t* rdram, zephr_context* ctx, const Point& c, float dx, float dz, Point& p1, Point& p2) {
    const bool first = cast(rdram, ctx, c, {c.x + dx, c.y, c.z + dz});
    p1 = hit_point(rdram);
    const bool second = cast(rdram, ctx, c, {c.x - dx, c.y, c.z - dz});
    p2 = hit_point(rdram);
    return first && second;
}

}  // namespace

// player_spot_is_clear(): v0 = 1 when the player stands on exactly level ground
// with room for the combatant's length (front and back) and width (the sides).
ZEPHR_FUNC void func_801C7B18_5795A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t player = kind_record(rdram, state_word(rdram, velquora::section14::action::player_object));
    const uint32_t c = combatant_task(rdram);
    if (missing(player) || missing(c)) return return_s32(ctx, 0);
    const Point p{load_f32(rdram, player + 0x04), load_f32(rdram, player + 0x08), load_f32(rdram, player + 0x0C)};
    const int16_t yaw = load_s16(rdram, player + 0x12);
    const Point above{p.x, static_cast<float>(static_cast<double>(p.y) + 2.0), p.z};
    const Point below{p.x, static_cast<float>(static_cast<double>(p.y) - 5.0), p.z};
    if (!cast(rdram, ctx, above, below)) return return_s32(ctx, 0);
    if (load_f32(rdram, game_state + gs::cast_hit_normal) != 0.0f || load_f32(rdram, game_state + gs::cast_hit_normal + 8) != 0.0f)
        return return_s32(ctx, 0);
    const uint32_t s = load_u8(rdram, c + body_length), w = load_u8(rdram, c + body_width);
    const int32_t o = static_cast<int8_t>(load_u8(rdram, c + body_height_offset));
    const Point centre{p.x, static_cast<float>(static_cast<double>(p.y) + s * 0.0625 + o), p.z};
    const float length = static_cast<float>(s);
    Point p1, p2;
    if (both_sides_hit(rdram, ctx, centre, length * sin_13bit(rdram, ctx, yaw), length * cos_13bit(rdram, ctx, yaw), p1, p2) &&
        length >= distance(rdram, ctx, p1, p2))
        return return_s32(ctx, 0);
    const int16_t side = static_cast<int16_t>(yaw + 2048);
    const float width = static_cast<float>(w);
    const float dx = static_cast<float>(static_cast<double>(width * sin_13bit(rdram, ctx, side)) * 1.5);
    const float dz = static_cast<float>(static_cast<double>(width * cos_13bit(rdram, ctx, side)) * 1.5);
    if (!both_sides_hit(rdram, ctx, centre, dx, dz, p1, p2)) return return_s32(ctx, 1);
    // The gap between the side walls is measured against the length, not the width.
    return_s32(ctx, length < distance(rdram, ctx, p1, p2) ? 1 : 0);
}

// player_reach_points_mask(x, y, z, radius): bit m set when reference point m
// of the player lies within radius + q of the point.
ZEPHR_FUNC void func_801C80CC_579B5C(uint8_t* rdram, zephr_context* ctx) {
    const Point t{arg_f32(ctx, 0), arg_f32(ctx, 1), std::bit_cast<float>(arg_u32(ctx, 2))};
    const float r = std::bit_cast<float>(arg_u32(ctx, 3));
    const uint32_t c = combatant_task(rdram);
    if (missing(c)) return return_s32(ctx, 0);
    const float q = static_cast<float>(load_u8(rdram, c + body_length) * 0.25);
    const uint16_t mode = state_u16(rdram, combatant_mode);
    if ((mode & 0x3050) != 0 || state_u16(rdram, request_state) != 0) return return_s32(ctx, 0);
    const uint32_t player = kind_record(rdram, state_word(rdram, velquora::section14::action::player_object));
    if (missing(player)) return return_s32(ctx, 0);
    const Point p{load_f32(rdram, player + 0x04), load_f32(rdram, player + 0x08), load_f32(rdram, player + 0x0C)};
    const int16_t yaw = load_s16(rdram, player + 0x12);
    const float reach = r + q;
    uint32_t mask = 0;
    for (int32_t m = 0; m < 3; ++m) {
        Point point{p.x, p.y + static_cast<float>(m + 1) * q, p.z};
        if (mode == 256) {
            const float k = static_cast<float>(m - 1);
            point = {p.x + k * q * sin_13bit(rdram, ctx, yaw), static_cast<float>(static_cast<double>(p.y) + static_cast<double>(q) * 0.5),
                     p.z + k * q * cos_13bit(rdram, ctx, yaw)};
        }
        if (reach > distance(rdram, ctx, point, t)) mask |= 1u << m;
    }
    return_s32(ctx, static_cast<int32_t>(mask));
}

// drop_task_onto_ground(task): the first object onto the nearest surface
// between 20 above and 20 below its height, or 20 lower when there is none.
ZEPHR_FUNC void func_801C8060_579AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = task_record(rdram, arg_u32(ctx, 0));
    if (missing(k)) return;
    store_f32(rdram, k + 0x08, static_cast<float>(static_cast<double>(load_f32(rdram, k + 0x08)) - 20.0));
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s14_function(snap_point_to_ground), load_f32(rdram, k + 0x04),
               static_cast<float>(static_cast<double>(load_f32(rdram, k + 0x08)) + 40.0), load_u32(rdram, k + 0x0C), k + 0x04,
               k + 0x08, k + 0x0C);
}
