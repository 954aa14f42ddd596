// Placing one of two tied combatants against the other: the offset follows
// both models' size and the side direction of the fight, and a path through
// a wall moves the other combatant instead, or nobody.
#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

struct Point {
    float x, y, z;
};
// A task without a first kind record reads as the origin instead of failing; move_root skips such
// a task in the same way.
Point root_position(const uint8_t* rdram, uint32_t task) {
    const uint32_t kind = first_kind_record(rdram, task);
    if (missing(kind)) return {0.0f, 0.0f, 0.0f};
    return {load_f32(rdram, kind + kind_x), load_f32(rdram, kind + kind_y), load_f32(rdram, kind + kind_z)};
}
// Writes x and z and leaves the height as it is, so a placement never lifts or lowers a combatant.
void move_root(uint8_t* rdram, uint32_t task, float x, float z) {
    const uint32_t kind = first_kind_record(rdram, task);
    if (missing(kind)) return;
    store_f32(rdram, kind + kind_x, x);
    store_f32(rdram, kind + kind_z, z);
}
// The segment from p at p's height to (x, z): true when a surface lies on it.
bool path_blocked(uint8_t* rdram, zephr_context* ctx, Point p, float x, float z) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_1, p.x, p.y, p.z, x, p.y, z) != 0;
}

}  // namespace

// place_at_opponent_offset(task, angle, x, z, clamp flag)
ZEPHR_FUNC void func_8035DB6C_80178C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), angle = arg_u32(ctx, 1);
    float x = arg_word_f32(rdram, ctx, 2), z = arg_word_f32(rdram, ctx, 3);
    const bool clamp = (arg_word(rdram, ctx, 4) & 0xFF) != 0;
    GuestFrame frame(ctx, 0x20);
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, x * x + z * z);
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
    const float n = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    // A zero offset has no direction to scale along: it is left as it is.
    if (clamp && d != 0.0f) {
        // Pulls the offset's length into the band of 0.5 around the stored separation and keeps
        // its direction. With a separation of 10, a length of 12 becomes 10.5 (ratio 0.875), 8
        // becomes 9.5 (ratio 1.1875), and 9.8 stays. A separation below 0.5 makes the lower bound
        // negative, which no length can fall under.
        const double separation_now = static_cast<double>(load_f32(rdram, g::game_state + separation));
        double limit = 0.0;
        bool scale = false;
        if (static_cast<double>(d) > separation_now + 0.5) {
            limit = separation_now + 0.5;
            scale = true;
        } else if (static_cast<double>(d) < separation_now - 0.5) {
            limit = separation_now - 0.5;
            scale = true;
        }
        if (scale) {
            const double ratio = limit / static_cast<double>(d);
            x = static_cast<float>(static_cast<double>(x) * ratio);
            z = static_cast<float>(static_cast<double>(z) * ratio);
        }
    }
    const uint32_t opponent = opponent_of(rdram, task);
    const Point own = root_position(rdram, task), other = root_position(rdram, opponent);
    // Turns the offset by the angle, 8192 units to a full turn: z runs along (sin, cos) and x
    // along (cos, -sin). At angle 2048 the offset x = 0, z = 5.5 becomes 5.5 along world x and 0
    // along world z.
    const float tx = other.x + n * z + c * x;
    const float tz = other.z + c * z - n * x;
    if (!path_blocked(rdram, ctx, own, tx, tz)) return move_root(rdram, task, tx, tz);
    // The opponent gets the same offset with its sign reversed, measured from the task's own
    // place, so the pair ends up in the same relative position. With own x 100, opponent x 110 and
    // tx 90, the opponent goes to 120: the task is 20 below it either way.
    const float ox = own.x - (tx - other.x), oz = own.z - (tz - other.z);
    if (!path_blocked(rdram, ctx, other, ox, oz)) move_root(rdram, opponent, ox, oz);
}

// place_held_combatant(task, clamp flag)
ZEPHR_FUNC void func_8035DD80_8019A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), flag = arg_u32(ctx, 1) & 0xFF;
    const uint32_t own = record_of(rdram, task), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task), other_model = model_of(rdram, opponent);
    const float sum = load_f32(rdram, model + model_size_a) + load_f32(rdram, model + model_size_b) +
                      load_f32(rdram, other_model + model_size_b) + load_f32(rdram, other_model + model_size_a);
    const float s = static_cast<float>(static_cast<double>(sum) / 27.0);
    // The first side is half a turn from the stored facing, and the mask wraps the sum: 6144 +
    // 4096 = 10240 becomes 2048.
    const uint32_t angle = (load_u16(rdram, g::game_state + side_facing) + (is_first_side(rdram, task) ? 4096u : 0u)) & 0x1FFF;
    GuestFrame frame(ctx, 0x20);
    float x, z;
    if (behind(rdram, own)) {
        // In a hold from behind the holder stays put; the placement runs from the held combatant's
        // call.
        if (hold_role(rdram, own) == role_holder) return;
        x = mirrored(rdram, own) ? 0.5f : -0.5f;
        z = static_cast<float>(static_cast<double>(s) * 5.5);
        const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, x, z);
        // The subtraction may go below zero. The 16-bit wrap does no harm to the angle, since
        // 65536 is a whole number of 8192-unit turns. Both combatants get this same yaw.
        const auto yaw = static_cast<uint16_t>(angle - static_cast<uint32_t>(a));
        const uint32_t own_kind = first_kind_record(rdram, task), other_kind = first_kind_record(rdram, opponent);
        if (!missing(own_kind)) store_u16(rdram, own_kind + kind_yaw, yaw);
        if (!missing(other_kind)) store_u16(rdram, other_kind + kind_yaw, yaw);
    } else {
        x = 0.0f;
        // From the front there is no sideways shift and no role check, so a call for either
        // combatant places it.
        z = static_cast<float>(static_cast<double>(s) * load_f64(rdram, module_data(g::front_hold_depth)));
        face_side(rdram, ctx, task, 0);
        face_side(rdram, ctx, opponent, 0);
    }
    // The flag is the fifth argument, so it goes on the stack past the four word slots of the
    // others; the callee reads it as argument word 4.
    frame.set_stack_argument(rdram, 0x10, flag);
    set_arguments(rdram, ctx, task, angle, x, z);
    s156::place_at_opponent_offset(rdram, ctx);
}
