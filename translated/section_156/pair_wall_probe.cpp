// Walls behind and beside a combatant pair before a paired action: short
// horizontal rays from both combatants along the actor's facing, answered
// as a four-bit mask that picks the positioning motions.
#include "combat_moves.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s156 = velquora::section_156;

constexpr float probe_length = 20.0f;
constexpr double longer_probe = 40.0, plain_probe = 20.0;
constexpr uint32_t wide_hold_bit = 0x10;  // bit 28 of the word +0x38

// A combatant without a kind record yields the origin, so its rays would start at 0, 0, 0.
Point root_position(const uint8_t* rdram, uint32_t task) {
    const uint32_t kind = first_kind_record(rdram, task);
    return missing(kind) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, kind + kind_x);
}

// The guest routine writes its result into scratch space inside this frame, so the point is loaded
// before the frame is released on return.
Point turned(uint8_t* rdram, zephr_context* ctx, float x, float z, float s, float c) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s156::rotate_xz_offset, out, x, z, s, c);
    return load_point(rdram, out);
}

// Both ends of the ray use from.y, so d.y has no effect; a nonzero raycast result counts as a hit.
bool probe(uint8_t* rdram, zephr_context* ctx, Point from, Point d) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::raycast_nearest_any_surface, from.x, from.y, from.z, from.x + d.x, from.y, from.z + d.z) != 0;
}

}  // namespace

// rotate_xz_offset(out, x, z, sin, cos)
ZEPHR_FUNC void func_80367CE8_80B908(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    const float x = arg_word_f32(rdram, ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const float s = arg_word_f32(rdram, ctx, 3), c = arg_word_f32(rdram, ctx, 4);
    // With x = 0 and z = -20 the stored point is (-20 * s, 0, -20 * c); at s = 0, c = 1 that is
    // (0, 0, -20).
    const float last = z * c - x * s;
    store_point(rdram, out, {x * c + z * s, 0.0f, last});
    set_f32(ctx, 0, last);
}

// probe_walls_around_pair(task, -)
ZEPHR_FUNC void func_80367D58_80B978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point p = root_position(rdram, task), q = root_position(rdram, opponent_of(rdram, task));
    const uint32_t yaw = root_yaw(rdram, task);
    GuestFrame frame(ctx, 0x20);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw), c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    uint32_t mask = probe(rdram, ctx, p, turned(rdram, ctx, 0.0f, -probe_length, s, c)) ? 1u : 0u;
    // Bit 0 must be settled first: a hit behind the actor lengthens the opponent's ray from 20 to
    // 40.
    const auto behind_opponent = static_cast<float>((mask & 1) != 0 ? longer_probe : plain_probe);
    if (probe(rdram, ctx, q, turned(rdram, ctx, 0.0f, -behind_opponent, s, c))) mask |= 2;
    if ((load_u8(rdram, record_of(rdram, task) + hold_byte) & wide_hold_bit) != 0) {
        // The side rays are skipped for these records: mask 1 becomes 13, 2 becomes 14, 3 becomes
        // 15, and 0 stays 0. paired_positioning_step starts no positioning motion for 0 or 15.
        if (mask != 0) mask |= 12;
        return return_u32(ctx, mask);
    }
    const Point right = turned(rdram, ctx, probe_length, 0.0f, s, c);
    // One bit covers both combatants, and the opponent's ray is cast only when the actor's misses.
    if (probe(rdram, ctx, p, right) || probe(rdram, ctx, q, right)) mask |= 4;
    const Point left = turned(rdram, ctx, -probe_length, 0.0f, s, c);
    if (probe(rdram, ctx, p, left) || probe(rdram, ctx, q, left)) mask |= 8;
    return_u32(ctx, mask);
}
