// The push a connecting strike gives the struck body: stored as a unit
// direction and a frame count, then carried out a frame at a time with a
// shrinking step, and the contact feedback that goes with some strikes.
#include "combat_moves.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint32_t half_turn = 4096;
constexpr uint32_t contact_sound = 940;

Point strike_limb(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    store_point(rdram, out, {0.0f, 0.0f, 0.0f});
    call_guest(rdram, ctx, s156::get_strike_limb_position, out, task, objects);
    return load_point(rdram, out);
}

}  // namespace

// set_combatant_push(task, its record, dx, dy, dz, frames)
ZEPHR_FUNC void func_803671A0_80ADC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    const float dx = arg_word_f32(rdram, ctx, 2), dy = arg_word_f32(rdram, ctx, 3), dz = arg_word_f32(rdram, ctx, 4);
    const auto frames = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    GuestFrame frame(ctx, 0x20);
    const float length = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
    Point direction{};
    if (length <= 1.0f) {
        // Too little horizontal movement: straight back from the body's facing.
        const uint32_t back = root_yaw(rdram, task) + half_turn;
        direction = {call_guest_f32(rdram, ctx, s6::sin_13bit, back), 0.0f, call_guest_f32(rdram, ctx, s6::cos_13bit, back)};
    } else {
        direction = {dx / length, dy / length, dz / length};
    }
    store_point(rdram, record + rec::push_vector, direction);
    store_u8(rdram, record + rec::push_frames, frames);
}

// push_opponent_from_strike(task, part array, frames)
ZEPHR_FUNC void func_80367288_80AEA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const auto frames = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    const uint8_t state = load_u8(rdram, own + rec::state_class);
    if (state == 9 || state == 10) {
        // What this branch stops is kept as the game has it: the striker's own
        // push, and only the z component of the opponent's.
        store_u8(rdram, own + rec::push_frames, 0);
        store_f32(rdram, own + rec::push_vector + 8, 0.0f);
        store_f32(rdram, own + rec::push_vector, 0.0f);
        store_f32(rdram, other + rec::push_vector + 8, 0.0f);
        return;
    }
    GuestFrame frame(ctx, 0x28);
    const Point p = strike_limb(rdram, ctx, task, objects);
    const Point from = load_point(rdram, own + rec::limb_position);
    call_guest(rdram, ctx, s156::set_combatant_push, opponent_of(rdram, task), other, p.x - from.x, p.y - from.y, p.z - from.z,
               uint32_t{frames});
}

// strike_contact_feedback(task, part array, strength)
ZEPHR_FUNC void func_803673B4_80AFD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t strength = arg_u32(ctx, 2) & 0xFF;
    const uint32_t opponent = opponent_of(rdram, task);
    GuestFrame frame(ctx, 0x28);
    const Point p = strike_limb(rdram, ctx, task, objects);
    call_guest(rdram, ctx, s156::spawn_combatant_effect, opponent, p.x, p.y, p.z, 0u);
    play_sound(rdram, ctx, contact_sound);
    rumble(rdram, ctx, opponent, strength, 2);
    call_guest(rdram, ctx, s156::push_opponent_from_strike, task, objects, strength);
}

// step_combatant_push(task, part array): one frame of the stored push.
ZEPHR_FUNC void func_80367460_80B080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    const uint8_t n = load_u8(rdram, own + rec::push_frames);
    if (n == 0) return;
    const auto f = static_cast<float>(static_cast<double>(n) / 15.0);
    const uint32_t kind = part_kind(rdram, objects, 0);
    if (!missing(kind)) {
        store_f32(rdram, kind + kind_x, load_f32(rdram, kind + kind_x) + load_f32(rdram, own + rec::push_vector) * f);
        store_f32(rdram, kind + kind_z, load_f32(rdram, kind + kind_z) + load_f32(rdram, own + rec::push_vector + 8) * f);
    }
    store_u8(rdram, own + rec::push_frames, static_cast<uint8_t>(n - 1));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::create_burst_task_address), task);
}
