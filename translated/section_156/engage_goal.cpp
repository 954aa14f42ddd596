// The goal point of an engage action: the entry's offset corrected for the
// target's size, mirrored to the side the approach calls for and turned with
// the target's yaw, added to the target's position; a wall between the
// target and the goal nudges the target away from it.
#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

constexpr uint32_t engage_side_byte = 0x8038CC60;
constexpr uint32_t size_correction_4_6 = 0x8038B0C8, size_correction_5 = 0x8038B0D0, size_correction_other = 0x8038B0D8;
constexpr uint32_t model_depth = 0x54, model_height = 0x60, model_step_length = 0x68;

struct Point {
    float x, y, z;
};
Point position_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t kind = first_kind_record(rdram, task);
    if (missing(kind)) return {0.0f, 0.0f, 0.0f};
    return {load_f32(rdram, kind + kind_x), load_f32(rdram, kind + kind_y), load_f32(rdram, kind + kind_z)};
}
void store_point(uint8_t* rdram, uint32_t at, Point p) {
    store_f32(rdram, at, p.x);
    store_f32(rdram, at + 4, p.y);
    store_f32(rdram, at + 8, p.z);
}

uint32_t offset_mirrored(uint8_t* rdram, uint32_t task, int16_t angle) {
    const uint32_t own = record_of(rdram, task);
    const uint8_t state = load_u8(rdram, own + rec::state_class);
    if (state == 6 || state == 8) return ((own_facing(rdram, opponent_of(rdram, task)) - angle) & 0x1FFF) > 4096 ? 1 : 0;
    const uint32_t entry = engage_entry(rdram, own);
    if (missing(entry)) return 0;
    const uint8_t side = (load_u8(rdram, entry + engage_flags) >> 3) & 3;
    if (side == 0) return 0;
    return side != load_u8(rdram, module_data(engage_side_byte)) ? 1 : 0;
}

// One probe from q at its height; non-zero when a surface lies on the segment.
bool wall_on(uint8_t* rdram, zephr_context* ctx, Point q, float x, float z) {
    return call_guest(rdram, ctx, velquora::section_11::raycast_nearest_any_surface, q.x, q.y, q.z, x, q.y, z) != 0;
}
float nudged(float v, double d) { return static_cast<float>(static_cast<double>(v) + d); }

}  // namespace

// opponent_turn_side(task): 2 when the opponent's yaw lies within half a turn behind its side facing, else 1.
ZEPHR_FUNC void func_80369C7C_80D89C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t opponent = opponent_of(rdram, arg_u32(ctx, 0));
    return_u32(ctx, ((own_facing(rdram, opponent) - root_yaw(rdram, opponent)) & 0x1FFF) < 4096 ? 2 : 1);
}

// engage_offset_mirrored(task, angle): 1 when the goal offset is to be mirrored.
ZEPHR_FUNC void func_80369CF4_80D914(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, offset_mirrored(rdram, arg_u32(ctx, 0), static_cast<int16_t>(arg_u32(ctx, 1))));
}

// engage_goal_offset(out, task, object array): the goal's offset from the target, turned with its yaw.
ZEPHR_FUNC void func_80369F54_80DB74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t own = record_of(rdram, task), opponent = opponent_of(rdram, task);
    const auto yaw = static_cast<int16_t>(root_yaw(rdram, opponent));
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<uint32_t>(static_cast<uint16_t>(yaw)));
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<uint32_t>(static_cast<uint16_t>(yaw)));
    const uint32_t model = model_of(rdram, opponent);
    const uint32_t entry = engage_entry(rdram, own);
    float x = missing(entry) ? 0.0f : load_f32(rdram, entry + engage_offset_x);
    float z = missing(entry) ? 0.0f : load_f32(rdram, entry + engage_offset_z);
    if (offset_mirrored(rdram, task, yaw) == 1) x = -x;
    const uint8_t state = load_u8(rdram, own + rec::state_class);
    const double height = static_cast<double>(load_f32(rdram, model + model_height));
    if (state == 4 || state == 6) {
        const auto d = static_cast<float>(static_cast<double>(load_f32(rdram, model + model_depth)) -
                                          load_f64(rdram, module_data(size_correction_4_6)));
        if (load_u8(rdram, own + rec::action) != 65) z = state == 6 ? z + d : z - d;
    } else if (state == 5) {
        z = static_cast<float>(static_cast<double>(z) + (height - load_f64(rdram, module_data(size_correction_5))));
    } else {
        z = static_cast<float>(static_cast<double>(z) - (height - load_f64(rdram, module_data(size_correction_other))));
    }
    store_point(rdram, out, {x * c + z * s, 0.0f, z * c - x * s});
}

// engage_goal_point(out, task, offset x, offset z): the target's position plus the offset.
ZEPHR_FUNC void func_8036A134_80DD54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    const float x = std::bit_cast<float>(arg_u32(ctx, 2)), z = std::bit_cast<float>(arg_u32(ctx, 3));
    GuestFrame frame(ctx, 0x30);
    const uint32_t opponent = opponent_of(rdram, task);
    Point q = position_of(rdram, opponent);
    const float t = call_guest_f32(rdram, ctx, s6::sqrtf, x * x + z * z);
    if (!(t > 0.0f)) {
        store_point(rdram, out, position_of(rdram, task));
        return;
    }
    side_byte(rdram, ctx, task, 1);
    const float m = 4.0f * load_f32(rdram, model_of(rdram, task) + model_step_length);
    const float ux = x / t, uz = z / t;
    const float gx = q.x + x, gz = q.z + z;
    uint32_t wall = 1;
    if (wall_on(rdram, ctx, q, gx + m * ux, gz + m * uz)) {
        q.x = nudged(q.x, -0.5 * static_cast<double>(ux));
        q.z = nudged(q.z, -0.5 * static_cast<double>(uz));
    } else if (wall_on(rdram, ctx, q, gx + m * uz, gz - m * ux)) {
        q.x = nudged(q.x, -0.5 * static_cast<double>(uz));
        q.z = nudged(q.z, 0.5 * static_cast<double>(ux));
    } else if (wall_on(rdram, ctx, q, gx - m * uz, gz + m * ux)) {
        q.x = nudged(q.x, 0.5 * static_cast<double>(uz));
        q.z = nudged(q.z, -0.5 * static_cast<double>(ux));
    } else {
        wall = 0;
    }
    const uint32_t kind = first_kind_record(rdram, opponent);
    if (wall != 0 && !missing(kind)) {
        store_f32(rdram, kind + kind_x, q.x);
        store_f32(rdram, kind + kind_z, q.z);
    }
    side_byte(rdram, ctx, opponent, wall);
    store_point(rdram, out, {q.x + x, q.y, q.z + z});
}
