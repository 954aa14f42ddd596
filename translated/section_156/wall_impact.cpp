// A combatant thrown back by a strong hit meeting a wall: a ray past the
// leading body point while a knock-back motion plays, the body put against
// the wall and turned, the impact effect, sound and rumble, and the rebound
// sequence played to its end.
#include "hit_reactions.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint32_t reach_x = 0x8038A9E0, reach_z = 0x8038A9E8, shortest_normal = 0x8038A9F0;
constexpr uint32_t distance_side_2 = 0x8038A9F8, distance_side_1 = 0x8038AA00;
// Guest addresses of animation sequences. The bounce handler compares the model's sequence pointer
// with them, so they also tell which rebound is playing.
constexpr uint32_t rebound_stance_0 = 0x80386510, rebound_stance_1 = 0x80386530, rebound_side_2 = 0x80386550;
constexpr uint32_t turning_rebound = 0x803864A0;
constexpr uint32_t hit_normal = 0x35C, hit_point = 0x380;  // game_state, f32 x 3 each
constexpr uint32_t model_x = 0xA4, model_z = 0xAC, wall_distance_2 = 0x6C, wall_distance_1 = 0x70;
constexpr uint32_t wall_sound = 783;

// The side value of a knock-back motion of bank 0x0190: 1, 2, or 0 for any other motion.
uint32_t knockback_side(uint32_t motion) {
    // The high half of the motion is its bank and the low half its number, so 0x01900046 gives
    // side 2.
    if ((motion >> 16) != 0x0190) return 0;
    // The sides cannot be told by odd and even: odd numbers are side 1 from 0x45 to 0x4D, but even
    // ones are from 0x56 to 0x5C, and odd ones again from 0x67.
    switch (motion & 0xFFFF) {
    case 0x45: case 0x47: case 0x49: case 0x4B: case 0x4D: case 0x56: case 0x58: case 0x5A: case 0x5C: case 0x67: case 0x69:
        return 1;
    case 0x46: case 0x48: case 0x4A: case 0x4C: case 0x57: case 0x59: case 0x5B: case 0x5D: case 0x66: case 0x68:
        return 2;
    default:
        return 0;
    }
}

Point midpoint(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t task, uint16_t a, uint16_t b) {
    const Point p = part_position(rdram, ctx, objects, task, a), q = part_position(rdram, ctx, objects, task, b);
    return {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f};
}

// Picks the body point that would meet the wall first. At hit height 2 it is the midpoint of parts
// 28 and 29; otherwise the farther from the model, seen from above, of part 32 and the midpoint of
// parts 30 and 31. Squared distances are enough to compare, and a tie goes to part 32.
Point leading_point(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t own, uint32_t model) {
    if (load_u8(rdram, own + rec::hit_height) == 2) return midpoint(rdram, ctx, objects, task, 28, 29);
    const Point m = midpoint(rdram, ctx, objects, task, 30, 31), p = part_position(rdram, ctx, objects, task, 32);
    const float x = load_f32(rdram, model + model_x), z = load_f32(rdram, model + model_z);
    const auto far2 = [&](Point v) { return (v.x - x) * (v.x - x) + (v.z - z) * (v.z - z); };
    return far2(m) > far2(p) ? m : p;
}

double module_f64(const uint8_t* rdram, uint32_t address) { return load_f64(rdram, module_data(address)); }

}  // namespace

// check_knockback_wall_impact(task, part array): the side value when a wall was met, else 0.
ZEPHR_FUNC void func_80365410_809030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    // Set before the early returns, so the combatant counts as in action whether or not a wall is
    // met.
    set_in_action(rdram, own, true);
    const uint32_t side = knockback_side(load_u32(rdram, model + model_motion));
    // State 2 is what an impact stores further down, so a body still in that state is not put
    // through a second impact.
    if (side == 0 || load_u16(rdram, model + model_sequence_state) == 2) return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x30);
    const Point b = leading_point(rdram, ctx, task, objects, own, model);
    const float mx = load_f32(rdram, model + model_x), mz = load_f32(rdram, model + model_z);
    const float dx = b.x - mx, dz = b.z - mz;
    const uint32_t first = first_kind_record(rdram, task);
    // Without a first kind record the root counts as the origin, and the placed position is later
    // dropped by the same test.
    const Point root = missing(first) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, first + kind_x);
    const double k1 = module_f64(rdram, reach_x), k2 = module_f64(rdram, reach_z);
    // The ray is level, at the leading point's height. It starts at the model's x and z and ends
    // past the root by the leading point's offset times the reach factor.
    const auto to_x = static_cast<float>(static_cast<double>(root.x) + k1 * static_cast<double>(dx));
    const auto to_z = static_cast<float>(static_cast<double>(root.z) + k2 * static_cast<double>(dz));
    if (call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_1, mx, b.y, mz, to_x, b.y, to_z) == 0) {
        // On a miss the leading point is kept in the record and the knock-back goes on; an impact
        // leaves this vector alone.
        store_point(rdram, own + rec::push_vector, b);
        return return_u32(ctx, 0);
    }
    const Point h = load_point(rdram, g::game_state + hit_point), n = load_point(rdram, g::game_state + hit_normal);
    Point placed = root;
    if (load_u8(rdram, own + rec::hit_height) == 2) {
        // Steps back from the wall by the same scaled offset that set the ray's end: a hit at x =
        // 100 with dx = 10 and a factor k puts the root at 100 - 10k.
        placed.x = static_cast<float>(static_cast<double>(h.x) - k1 * static_cast<double>(dx));
        placed.z = static_cast<float>(static_cast<double>(h.z) - k2 * static_cast<double>(dz));
    } else {
        float length = call_guest_f32(rdram, ctx, s6::sqrtf, n.x * n.x + n.z * n.z);
        // A normal that points almost straight up or down has next to no level part; dividing by 1
        // instead keeps the placement from being flung far away.
        if (static_cast<double>(length) < module_f64(rdram, shortest_normal)) length = 1.0f;
        // The root stands off the wall along the level normal, by a distance from the model scaled
        // by a factor for the side. With a normal of x 0.6 and z 0.8 and a distance of 20, it
        // lands 12 along x and 16 along z from the hit.
        const double k = module_f64(rdram, side == 2 ? distance_side_2 : distance_side_1);
        const double r = load_f32(rdram, model + (side == 2 ? wall_distance_2 : wall_distance_1));
        placed.x = static_cast<float>(static_cast<double>(h.x) + k * r * static_cast<double>(n.x) / static_cast<double>(length));
        placed.z = static_cast<float>(static_cast<double>(h.z) + k * r * static_cast<double>(n.z) / static_cast<double>(length));
    }
    // Only x and z move; the height stays as the motion left it.
    if (!missing(first)) {
        store_f32(rdram, first + kind_x, placed.x);
        store_f32(rdram, first + kind_z, placed.z);
    }
    store_u8(rdram, own + rec::impact_marker, 2);
    // The yaw is taken from the wall's normal in units of 8192 to the turn, so the 4096 added for
    // side 2 turns the body half round.
    const auto angle = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, n.x, n.z));
    if (side == 2) {
        store_u32(rdram, model + model_sequence, module_data(rebound_side_2));
        set_stance(rdram, own, 2);
        set_root_yaw(rdram, task, angle + 4096);
    } else {
        set_root_yaw(rdram, task, angle);
        // All four conditions must hold for the standing rebound; otherwise stance 1 and its
        // sequence are used, for instance when health is 0.
        const bool standing = load_u16(rdram, own + rec::percent_312) == 0 && reaction_substate(rdram, own) == 0 &&
                              load_s16(rdram, own + rec::health) >= 1 && down_bits(rdram, own) == 0;
        store_u32(rdram, model + model_sequence, module_data(standing ? rebound_stance_0 : rebound_stance_1));
        set_stance(rdram, own, standing ? 0 : 1);
    }
    {
        GuestFrame args(ctx, 0x28);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_two_vector_task_address), task, h.x, h.y, h.z, n.x, n.y, n.z);
    }
    // Sequence, state and blend must be in place before the animation step below, which already
    // works on the rebound in this same frame.
    store_u16(rdram, model + model_sequence_state, 2);
    store_u16(rdram, model + model_blend, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_sound_at_task_address), task, wall_sound, 1.2f);
    rumble(rdram, ctx, task, 10, 4);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
    // From here the bounce handler runs the task, and this check is not made again until a
    // knock-back installs it anew.
    install(rdram, ctx, task, s156::step_combatant_wall_bounce_address);
    return_u32(ctx, side);
}

// step_combatant_wall_bounce(task, part array)
ZEPHR_FUNC void func_80365AAC_8096CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    set_in_action(rdram, own, true);
    // A frozen fight holds the rebound where it is: no cue, turn or animation step, and the bounds
    // flag is not written.
    if (fight_phase_of(rdram) == fight_frozen) return;
    GuestFrame frame(ctx, 0x20);
    const uint8_t sub = reaction_substate(rdram, own);
    // The sequence was chosen at the moment of impact; this catches health running out, or
    // substate 1 or 4, since then. After the switch the pointer no longer matches, so it happens
    // once.
    if (load_u32(rdram, model + model_sequence) == module_data(rebound_stance_0) &&
        (load_s16(rdram, own + rec::health) <= 0 || sub == 1 || sub == 4)) {
        store_u32(rdram, model + model_sequence, module_data(rebound_stance_1));
        set_stance(rdram, own, 1);
    }
    const uint32_t motion = load_u32(rdram, model + model_motion);
    const uint16_t at = load_u16(rdram, model + model_frame);
    // A cue needs the exact frame, not a later one, so it does not repeat on the frames that
    // follow.
    const auto fires = [&](float factor) { return scaled_frame(rdram, ctx, model, factor) == at; };
    if ((motion == 0x0190006B || motion == 0x0190006C) && fires(9.0f)) {
        const int32_t s = call_guest(rdram, ctx, LOOKUP_FUNC(s14::task_over_marked_surface_2_address), task);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_sound_at_task_address), task, s == 1 ? 781u : 780u, 1.0f);
    }
    if (motion == 0x0190006E && (fires(7.0f) || fires(21.0f)))
        call_guest(rdram, ctx, s156::play_impact_sound_and_rumble, task, objects, 0u);
    if (motion == 0x0190006C && fires(30.0f)) call_guest(rdram, ctx, s156::play_impact_sound_and_rumble, task, objects, 0u);
    // The turn is made ahead of the animation step, while the state is still 2.
    if (load_u16(rdram, model + model_sequence_state) == 2 && load_u32(rdram, model + model_sequence) == module_data(turning_rebound)) {
        // In units of 8192 to the turn, 2048 is a quarter turn and 6144 a quarter turn the other
        // way, which suits the mirrored case.
        const uint32_t angle = mirrored(rdram, own) ? 2048 : 6144;
        // The turned yaw is kept as the sum, unmasked.
        const uint32_t kind = first_kind_record(rdram, task);
        // Wrapping at 16 bits does no harm to the heading, as 65536 is eight whole turns. A yaw of
        // 7000 plus 6144 is stored as 13144, the same heading as 4952.
        if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>(load_u16(rdram, kind + kind_yaw) + angle));
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::rotate_combatant_bounds_address), task, angle);
    }
    // A nonzero result ends the rebound. The rumble is stopped first, then being down is tested
    // ahead of stance: down goes to the return to neutral, no stance bits to the strike's end, and
    // anything else to stance recovery.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), task);
        if (is_down(rdram, own)) install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
        else if (stance_bits(rdram, own) == 0) install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
        else call_guest(rdram, ctx, s156::start_combatant_stance_recovery, task, objects);
    }
    store_u8(rdram, own + rec::bounds_notified, 1);
}
