// The start of a grapple and the actor's walk to the grip point beside its
// braced opponent: the nearer of two candidate points, chosen afresh from the
// opponent's position and yaw in every frame.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// This flag is cleared when a grapple starts, and grapple_goal_offset only ever sets it. One frame
// that picks the side point with action 64 is therefore enough, even if a later frame goes back to
// the other point.
constexpr uint32_t grapple_side_grab_flag = 0x8038CC61;
constexpr uint32_t grip_bounds_factor = 0x8038B110, grip_extent_factor = 0x8038B118;
constexpr uint32_t model_bound_50 = 0x50, model_bound_60 = 0x60, model_bound_68 = 0x68;

uint32_t bits_of(float v) { return std::bit_cast<uint32_t>(v); }

uint32_t brace_motion(uint8_t stance) {
    if (stance == 2) return 0x01900018;
    if (stance == 3) return 0x01900019;
    return 0x01900017;
}


// offset_point_distance_sq through the guest call, as the game makes it.
float point_distance(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b, float p, float q, float s, float c) {
    // Four words fit in the argument registers, so sine and cosine go to the stack at 0x10 and
    // 0x14, where the callee reads them relative to r29. The result is a squared distance, which
    // is enough for telling the nearer of two points.
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, bits_of(s));
    frame.set_stack_argument(rdram, 0x14, bits_of(c));
    set_arguments(rdram, ctx, a, b, bits_of(p), bits_of(q));
    s156::offset_point_distance_sq(rdram, ctx);
    return result_f32(ctx);
}

// Horizontal offset from the opponent. The height is dropped because grapple_goal_offset writes 0
// for it.
struct Plane {
    float x, z;
};
Plane grapple_offset(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    GuestFrame frame(ctx, 0x28);
    // The callee writes three floats, so they take 0x18 to 0x23 of the 0x28-byte frame. The call
    // can also set the side grab flag.
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s156::grapple_goal_offset, out, task, objects);
    return {load_f32(rdram, out), load_f32(rdram, out + 8)};
}

}  // namespace

// offset_point_distance_sq(A, B, lateral p, forward q, sine and cosine on the stack)
ZEPHR_FUNC void func_8036C2F8_80FF18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0), b = arg_u32(ctx, 1);
    // The floats arrive as bit patterns in integer registers, so they are reinterpreted and not
    // converted.
    const float p = std::bit_cast<float>(arg_u32(ctx, 2)), q = std::bit_cast<float>(arg_u32(ctx, 3));
    const auto sp = static_cast<uint32_t>(ctx->r29);
    const float s = load_f32(rdram, sp + 0x10), c = load_f32(rdram, sp + 0x14);
    // Turns the local offset (p, q) by B's yaw, adds it to B and measures from A. With s = 0, c =
    // 1, p = 0, q = 16, A at (0, 0) and B at (3, -12), dx is 3 and dz is 4, which gives 25.
    const float dx = load_f32(rdram, b + kind_x) + (q * s + p * c) - load_f32(rdram, a + kind_x);
    const float dz = load_f32(rdram, b + kind_z) + (q * c - p * s) - load_f32(rdram, a + kind_z);
    return_f32(ctx, dx * dx + dz * dz);
}

// grapple_goal_offset(out, task, object array): the offset of the grip point from the opponent.
ZEPHR_FUNC void func_8036C358_80FF78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    side_byte(rdram, ctx, task, 1);
    const uint32_t opponent = opponent_of(rdram, task), own = record_of(rdram, task), other = opponent_record_of(rdram, task);
    const uint32_t a = first_kind_record(rdram, task), b = first_kind_record(rdram, opponent);
    const uint32_t yaw = root_yaw(rdram, opponent);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw), c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    float forward = 0.0f, lateral = 0.0f;
    // In stance 1 both candidates lie on the opponent's own axis, 16 ahead and 11 behind. At yaw
    // 0, an actor 20 units behind gets 36 * 36 = 1296 against 9 * 9 = 81, so forward becomes -11.
    // A tie goes to the point ahead.
    if (stance_bits(rdram, other) == 1) {
        const float ahead = point_distance(rdram, ctx, a, b, 0.0f, 16.0f, s, c);
        const float behind = point_distance(rdram, ctx, a, b, 0.0f, -11.0f, s, c);
        forward = ahead > behind ? -11.0f : 16.0f;
    } else {
        const float back = point_distance(rdram, ctx, a, b, 0.0f, -16.0f, s, c);
        const uint32_t model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
        // The sideways distance depends on both bodies: a difference of two bounds of the actor's
        // model and one bound of the opponent's, each weighted by a double from module data. The
        // sum is formed in double and narrowed once at the end.
        const double extent = static_cast<double>(load_f32(rdram, model + model_bound_50) - load_f32(rdram, model + model_bound_60));
        float l = static_cast<float>(load_f64(rdram, module_data(grip_extent_factor)) * extent +
                                     load_f64(rdram, module_data(grip_bounds_factor)) *
                                         static_cast<double>(load_f32(rdram, opponent_model + model_bound_68)));
        // Only one flank is a candidate; a nonzero answer moves it to the other side by negating
        // l. The yaw is sign-extended from 16 bits for this call.
        if (call_guest(rdram, ctx, s156::engage_offset_mirrored, task, static_cast<uint32_t>(static_cast<int16_t>(yaw))) != 0) l = -l;
        const float side = point_distance(rdram, ctx, a, b, l, 1.0f, s, c);
        forward = -16.0f;
        // The comparison is strict, so at equal distance the point 16 behind is kept and lateral
        // stays 0.
        if (back > side) {
            forward = 1.0f;
            lateral = l;
            if (load_u8(rdram, own + rec::action) == 64) store_u8(rdram, module_data(grapple_side_grab_flag), 1);
        }
    }
    // This is the same rotation as in offset_point_distance_sq, so the offset written belongs to
    // exactly the point that was measured. It is relative to the opponent, not a world position.
    store_f32(rdram, out, forward * s + lateral * c);
    store_f32(rdram, out + 4, 0.0f);
    store_f32(rdram, out + 8, forward * c - lateral * s);
}

// start_grapple_action(task, object array): the actor settles, the opponent holds its brace.
ZEPHR_FUNC void func_8036C110_80FD30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t own = record_of(rdram, task), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task), opponent_model = model_of(rdram, opponent);
    // Has to be cleared before the first goal is computed, or a side grab from an earlier grapple
    // would still select the side entry.
    store_u8(rdram, module_data(grapple_side_grab_flag), 0);
    store_u8(rdram, own + rec::window_open, 0);
    store_u8(rdram, own + rec::contact_state, 0);
    store_u8(rdram, own + rec::contact_handled, 0);
    store_f32(rdram, own + rec::motion_rate, 1.0f);
    store_f32(rdram, own + rec::strike_progress, 0.0f);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    blend_into(rdram, ctx, objects, model, character_motion(rdram, ctx, task, 0), 1);
    install(rdram, ctx, task, s156::grapple_settle_handler_address);
    const uint32_t id = brace_motion(stance_bits(rdram, opponent_record_of(rdram, task)));
    // The opponent's parts live in its own object array; the array passed to this function belongs
    // to the actor.
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
        call_guest(rdram, ctx, s6::reset_model_part_values, array, opponent_model);
        apply_motion(rdram, ctx, array, combatant_motion(rdram, ctx, opponent, id));
    });
    install(rdram, ctx, opponent, s156::engage_target_hold_handler_address);
}

// grapple_settle_handler(task, object array): once settled into its side facing, the approach starts.
ZEPHR_FUNC void func_8036C67C_81029C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    // Computed before the facing test, so it also runs in the frames that return early, and the
    // side grab flag can already be set while the actor is still turning.
    const Plane off = grapple_offset(rdram, ctx, task, objects);
    if (settle_facing(rdram, ctx, task, objects) != 0) return;
    call_guest(rdram, ctx, s156::start_engage_approach, task, objects, bits_of(off.x), bits_of(off.z));
    install(rdram, ctx, task, s156::grapple_approach_handler_address);
}

// grapple_approach_handler(task, object array): one step of the walk; the grip once arrived.
ZEPHR_FUNC void func_8036C6E0_810300(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const Plane off = grapple_offset(rdram, ctx, task, objects);
    // The result is ignored: turning does not hold up the walk. The grip handler waits for the
    // facing to finish.
    face_side(rdram, ctx, task, 0);
    if (call_guest(rdram, ctx, s156::step_engage_approach, task, objects, bits_of(off.x), bits_of(off.z)) != 0) {
        install(rdram, ctx, task, s156::grapple_grip_handler_address);
    }
}
