// Small stateless services of the overlay: turning one 13-bit angle toward
// another by a fraction or by a step, whether two angles lie within an arc,
// the ±1000 world box, the push of the player away from a point, and the
// overlay's tuning table by the tuning column of the game state.
#include "field_access.h"
#include "velquora/section_014.h"
#include "velquora/section_153.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
using velquora::section17::data_address;

constexpr int32_t half_turn = 4096;
constexpr int32_t full_turn = 8192;
constexpr float box_limit = 1000.0f;

bool inside_box(float v) { return v >= -box_limit && v <= box_limit; }

}  // namespace

// lerp_angle_shortest(from, to, f t) -> the angle t of the way along the shorter arc, 0..8191
ZEPHR_FUNC void func_801FD284_5AE284(uint8_t* rdram, zephr_context* ctx) {
    const int32_t to = static_cast<int32_t>(arg_u32(ctx, 1) & 0x1FFF);
    const int32_t from = static_cast<int32_t>(arg_u32(ctx, 0) & 0x1FFF);
    const float t = arg_word_f32(rdram, ctx, 2);
    int32_t result;
    if (from < to) {
        const int32_t d = to - from;
        result = d < half_turn ? zephr::trunc_to_s32(t * static_cast<float>(d) + static_cast<float>(from))
                               : zephr::trunc_to_s32(static_cast<float>(from) - t * static_cast<float>(full_turn - d));
    } else {
        const int32_t d = from - to;
        result = d < half_turn ? zephr::trunc_to_s32(static_cast<float>(from) - t * static_cast<float>(d))
                               : zephr::trunc_to_s32(t * static_cast<float>(full_turn - d) + static_cast<float>(from));
    }
    return_s32(ctx, result & 0x1FFF);
}

// step_angle_toward(current, target, step) -> the angle one step along the shorter arc, or the target
ZEPHR_FUNC void func_801FD3EC_5AE3EC(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    const int32_t current = static_cast<int32_t>(arg_u32(ctx, 0) & 0x1FFF);
    const int32_t target = static_cast<int32_t>(arg_u32(ctx, 1) & 0x1FFF);
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 2));
    // Only the direct difference snaps to the target: across angle 0 the angle
    // may pass the target by less than a step once before it snaps.
    if (current < target) {
        const int32_t d = static_cast<int16_t>(target - current);
        if (d < step) return return_s32(ctx, target);
        return return_s32(ctx, (current + (d < half_turn ? step : -step)) & 0x1FFF);
    }
    const int32_t d = static_cast<int16_t>(current - target);
    if (d < step) return return_s32(ctx, target);
    return_s32(ctx, (current + (d < half_turn ? -step : step)) & 0x1FFF);
}

// angle_gap_within(a, b, arc) -> 1 when the shorter arc between a and b is at most arc
ZEPHR_FUNC void func_801FD4F4_5AE4F4(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    const int32_t a = static_cast<int32_t>(arg_u32(ctx, 0) & 0x1FFF);
    const int32_t b = static_cast<int32_t>(arg_u32(ctx, 1) & 0x1FFF);
    const int32_t arc = static_cast<int16_t>(arg_u32(ctx, 2));
    const int32_t d = a > b ? a - b : b - a;
    const bool within = d < half_turn ? d <= arc : d >= full_turn - arc;
    return_s32(ctx, within ? 1 : 0);
}

// point_outside_1000_box(f12 x, f14 y, a2 z) -> 0 only inside [-1000, 1000] on every axis (NaN is outside)
ZEPHR_FUNC void func_801FD5BC_5AE5BC(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    return_s32(ctx, inside_box(x) && inside_box(y) && inside_box(z) ? 0 : 1);
}

// try_start_angled_velocity(f12 x, f14 y, a2 z, a3 radius, heading, vertical, horizontal, duration)
// -> 1 when the player was within reach and the push was started
ZEPHR_FUNC void func_801FD644_5AE644(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t heading = arg_word(rdram, ctx, 4);
    const uint32_t vertical = arg_word(rdram, ctx, 5);
    const uint32_t horizontal = arg_word(rdram, ctx, 6);
    const uint32_t duration = arg_word(rdram, ctx, 7);
    GuestFrame frame(ctx, 0x20);
    // f12, f14, a2 and a3 go on unchanged.
    LOOKUP_FUNC(velquora::section_14::player_reach_points_mask_address)(rdram, ctx);
    if (result_s32(ctx) == 0) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::start_angled_velocity_address),
               static_cast<int32_t>(static_cast<int16_t>(heading)), vertical, horizontal,
               static_cast<int32_t>(static_cast<int16_t>(duration)));
    return_s32(ctx, 1);
}

// get_overlay17_tuning_value(row) -> f0 = the row's float in the current tuning column
ZEPHR_FUNC void func_801FD780_5AE780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t row = arg_u32(ctx, 0) & 0xFFFF;
    const uint32_t column = load_u8(rdram, gs::address + gs::difficulty);
    return_f32(ctx, load_f32(rdram, data_address(g::overlay17_tuning_table) + 12 * row + 4 * column));
}
