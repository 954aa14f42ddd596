// The placed actors' spawner and the walker: the walker keeps to the diagonal
// x + z = s through its start, turns about at a ray hit, and stops to watch a
// player who comes within 50 units, stepping back and realigning afterwards.
#include <cmath>

#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
// These are byte offsets into the task record, and they carry state between the walker's handlers.
// The turn handler sets this byte to 1, and the next walk frame adds the yaw and clears it.
constexpr uint32_t turn_request = 0x90;    // u8
constexpr uint32_t watch_counter = 0x92;   // u8
constexpr uint32_t sound_counter = 0x94;   // u8
constexpr uint32_t direction = 0x95;       // u8
// Holds the walker's own x when the ray hit, not the point that was struck.
constexpr uint32_t hit_x = 0x98;           // s16
constexpr uint32_t line = 0x9C;            // s16: x + z on the line
// Counted down only by the walk handler, so time spent realigning does not use it up.
constexpr uint32_t ignore_player = 0xA0;   // s16
// Raw addresses: flag_by_direction and walker_anims apply own() themselves, while direct calls
// must wrap these first.
constexpr uint32_t walk_anim = 0x80246C64;
constexpr uint32_t turn_anim = 0x80246C70;
constexpr uint32_t watch_anim = 0x80246C7C;
constexpr uint32_t step_back_anim = 0x80246C88;

void flag_by_direction(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t record) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s26::scene26_anim_flag_by_direction_address), t, own(record));
}
bool player_near(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s26::scene26_player_within_50_address), t) == 1;
}
void walker_anims(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t record) {
    set_parts_motion(rdram, ctx, objects, own(record), walker_parts);
}
}  // namespace

// scene26_anim_flag_set(record): bit 0x10 of u16 record+6
ZEPHR_FUNC void func_80242F60_5FC810(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    store_u16(rdram, r + 6, static_cast<uint16_t>(load_u16(rdram, r + 6) | 0x10));
}

// scene26_anim_flag_clear(record)
ZEPHR_FUNC void func_80242F70_5FC820(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    store_u16(rdram, r + 6, static_cast<uint16_t>(load_u16(rdram, r + 6) & ~0x10u));
}

// scene26_anim_flag_by_direction(task, record): direction 1 clears the bit, any other sets it
ZEPHR_FUNC void func_80242F80_5FC830(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // Direction starts at 0 and is only flipped between 0 and 1, so 0 sets the bit and 1 clears
    // it.
    call_guest(rdram, ctx,
               LOOKUP_FUNC(load_u8(rdram, t + direction) == 1 ? s26::scene26_anim_flag_clear_address
                                                               : s26::scene26_anim_flag_set_address),
               record);
}

// scene26_player_within_50(task): -> 1 when the player is within 50 in x and then in z
ZEPHR_FUNC void func_80242FD0_5FC880(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = first_part_record(rdram, arg_u32(ctx, 0));
    const uint32_t p = player_record(rdram);
    if (missing(k) || missing(p)) return return_s32(ctx, 0);  // nothing to compare: not near
    // The test is a square, not a circle: 49 in x and 49 in z passes although the distance is
    // about 69. Exactly 50 fails, height is ignored, and the negated comparison makes a NaN count
    // as not near.
    if (!(std::fabs(load_f32(rdram, p + kind::x) - load_f32(rdram, k + kind::x)) < 50.0f)) return return_s32(ctx, 0);
    return_s32(ctx, std::fabs(load_f32(rdram, p + kind::z) - load_f32(rdram, k + kind::z)) < 50.0f ? 1 : 0);
}

// scene26_walker_spawn(task, objects): with the bank, variant 0 becomes the walker and 1 the sitter
ZEPHR_FUNC void func_80243070_5FC920(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_actor_task)) return;
    const uint32_t spawn = load_u32(rdram, t + 0x38);
    if (missing(spawn)) return;  // no spawn record: no actor
    const uint16_t variant = load_u16(rdram, spawn + 0x10);
    const uint16_t type = load_u16(rdram, spawn + 0x02);
    // Any variant other than 0 or 1 matches neither branch and starts no actor here.
    if (variant == 1) become_actor(rdram, ctx, t, type, 2, 4, own(0x8024388C));
    else if (variant == 0) become_actor(rdram, ctx, t, type, 2, 4, own(0x8024310C));
}

// scene26_walker_init(task, objects): clears its fields, stores its line, starts walking
ZEPHR_FUNC void func_8024310C_5FC9BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    store_u16(rdram, t + ignore_player, 0);
    store_u8(rdram, t + turn_request, 0);
    store_u8(rdram, t + direction, 0);
    store_u8(rdram, t + 0x96, 0);
    store_u8(rdram, t + 0x97, 1);
    // Zero is a multiple of 70, so the first walk frame already plays the sound.
    store_u8(rdram, t + sound_counter, 0);
    const uint32_t k = first_part_record(rdram, t);
    // The sum is cut toward zero, so x = 100.7 and z = -30.2 store 70. Later handlers read it back
    // as signed 16-bit, which bounds the usable range.
    if (!missing(k))
        store_u16(rdram, t + line,
                  static_cast<uint16_t>(zephr::trunc_to_s32(load_f32(rdram, k + kind::z) + load_f32(rdram, k + kind::x))));
    arm_blend(rdram, t);
    walker_anims(rdram, ctx, objects, walk_anim);
    set_handler(rdram, ctx, t, 0x802431C4);
}

// scene26_walker_walk(task, objects): the walk sound, the turn, the look-ahead ray, the player check
ZEPHR_FUNC void func_802431C4_5FCA74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = first_part_record(rdram, t);
    if (missing(k)) return;  // an actor without its object: nothing to walk
    const uint8_t b = load_u8(rdram, t + sound_counter);
    if (b % 70 == 0)
        sound_at(rdram, ctx, {load_f32(rdram, k + kind::x), load_f32(rdram, k + kind::y), load_f32(rdram, k + kind::z)},
                 1630, f32_at(rdram, 0x80249B40), 1.0f);
    // The byte wraps from 0 to 255, so the sound plays at 210, 140, 70 and 0: three gaps of 70
    // walk frames, then one of 46 across the wrap.
    store_u8(rdram, t + sound_counter, static_cast<uint8_t>(b - 1));
    // The yaw must change before the animation call below, because the look-ahead direction comes
    // from the movement measured across that call.
    if (load_u8(rdram, t + turn_request) != 0) {
        add_u16(rdram, k + kind::yaw, 4096);
        store_u8(rdram, t + turn_request, 0);
    }
    const float kept[3] = {load_f32(rdram, k + kind::x), load_f32(rdram, k + kind::y), load_f32(rdram, k + kind::z)};
    animate_model_ended(rdram, ctx, t, objects);
    float pos[3];
    {
        GuestFrame frame(ctx, 0x28);
        // vec3_normalize works on a guest address, so the vector lives in this guest frame and
        // must be read before the block closes.
        const uint32_t d = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t i = 0; i < 3; ++i) {
            pos[i] = load_f32(rdram, k + kind::x + 4 * i);
            store_f32(rdram, d + 4 * i, pos[i] - kept[i]);
        }
        call_guest(rdram, ctx, s11::vec3_normalize, d);
        // Counts down on every walk frame that gets this far, including one that ends in a hit,
        // and stops at 0. From 80, the 80th walk frame reaches 0 and can already react to the
        // player.
        const int16_t ignore = static_cast<int16_t>(load_s16(rdram, t + ignore_player) - 1);
        store_s16(rdram, t + ignore_player, ignore < 0 ? int16_t{0} : ignore);
        float end[3];
        // The ray reaches 20 units along this frame's movement: a step of (1, 0, -1) puts the end
        // about 14.1 away in x and -14.1 in z.
        for (uint32_t i = 0; i < 3; ++i) end[i] = pos[i] + 20.0f * load_f32(rdram, d + 4 * i);
        const bool hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, pos[0], pos[1], pos[2], end[0],
                                    end[1], end[2]) != 0;
        if (hit) {
            store_u8(rdram, t + 0x96, 0);
            arm_blend(rdram, t);
            store_s16(rdram, t + hit_x, static_cast<int16_t>(zephr::trunc_to_s32(pos[0])));
            call_guest(rdram, ctx, s6::set_task_handler, t, own(0x8024342C));
            // Leaving here skips the player check, so a turn takes priority over watching.
            return;
        }
    }
    if (!player_near(rdram, ctx, t) || load_s16(rdram, t + ignore_player) != 0) return;
    flag_by_direction(rdram, ctx, t, watch_anim);
    store_s16(rdram, t + hit_x, static_cast<int16_t>(zephr::trunc_to_s32(load_f32(rdram, k + kind::x))));
    // Gives 60 to 179, which fits the byte and never starts the watch at 0.
    store_u8(rdram, t + watch_counter, static_cast<uint8_t>(random_below(rdram, ctx, 120) + 60));
    arm_blend(rdram, t);
    const uint32_t model = load_u32(rdram, t + 0x5C);
    if (!missing(model)) store_u8(rdram, model + 0x76, 1);
    set_handler(rdram, ctx, t, 0x80243578);
}

// scene26_walker_turn(task, objects): eases onto the line at the hit; when the model reports, half a turn
ZEPHR_FUNC void func_8024342C_5FCCDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(turn_anim), 1)) return;
    const uint32_t k = first_part_record(rdram, t);
    const int32_t g = load_s16(rdram, t + hit_x);
    const int32_t s = load_s16(rdram, t + line);
    if (!missing(k)) {
        const float x = load_f32(rdram, k + kind::x);
        // Each frame closes a third of the gap, so x = 10 with a target of 13 becomes 11. The z
        // target is s - g, which puts the end point on the line: s = 70 and g = 40 give z = 30.
        store_f32(rdram, k + kind::x, x + (static_cast<float>(g) - x) / 3.0f);
        const float z = load_f32(rdram, k + kind::z);
        store_f32(rdram, k + kind::z, z + (static_cast<float>(s - g) - z) / 3.0f);
    }
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    // The direction flips now, but the yaw waits for the next walk frame, after the turn animation
    // has ended.
    store_u8(rdram, t + direction, static_cast<uint8_t>(load_u8(rdram, t + direction) ^ 1));
    store_u8(rdram, t + turn_request, 1);
    // This is the half-word at walk_anim + 4, just before the flags at +6.
    store_u16(rdram, own(0x80246C68), 0);
    {
        GuestFrame frame(ctx, 0x18);
        // The record is shared data that outlives a state, so a bit set after an earlier step back
        // would otherwise remain.
        call_guest(rdram, ctx, LOOKUP_FUNC(s26::scene26_anim_flag_clear_address), own(walk_anim));
    }
    walker_anims(rdram, ctx, objects, walk_anim);
    set_handler(rdram, ctx, t, 0x802431C4);
}

// scene26_walker_watch(task, objects): watches until the counter ends or the player leaves
ZEPHR_FUNC void func_80243578_5FCE28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(watch_anim), 10)) return;
    if (load_u16(rdram, t + 0x70) == 20) sound_alt(rdram, ctx, 315);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    // Reached only when the model reports its end, so the counter measures animation passes, not
    // frames. From 60, the 60th pass ends the watch even with the player still near.
    const uint8_t c = load_u8(rdram, t + watch_counter);
    if (c == 1) {
        store_u8(rdram, t + watch_counter, 0);
    } else {
        store_u8(rdram, t + watch_counter, static_cast<uint8_t>(c - 1));
        if (player_near(rdram, ctx, t)) return;
    }
    flag_by_direction(rdram, ctx, t, step_back_anim);
    walker_anims(rdram, ctx, objects, step_back_anim);
    set_handler(rdram, ctx, t, 0x80243688);
}

// scene26_walker_step_back(task, objects): back along the diagonal until the model reports
ZEPHR_FUNC void func_80243688_5FCF38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = first_part_record(rdram, t);
    const double step = f64_at(rdram, 0x80249B48);
    // Taking the same step from x and z keeps x - z but shifts x + z by twice the step, so the
    // walker leaves its line and needs the realign state.
    add_f64(rdram, field(k, kind::z), -step);
    add_f64(rdram, field(k, kind::x), -step);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    // Without this delay, a player still within 50 would restart the watch on the first walk
    // frame.
    store_s16(rdram, t + ignore_player, 80);
    // The realign state blends into the walk record, so its bit must match the direction
    // beforehand.
    flag_by_direction(rdram, ctx, t, walk_anim);
    set_handler(rdram, ctx, t, 0x8024373C);
}

// scene26_walker_realign(task, objects): converges onto the line, then walks on
ZEPHR_FUNC void func_8024373C_5FCFEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = first_part_record(rdram, t);
    float m = 0.0f;
    if (!missing(k)) {
        const float e = static_cast<float>(load_s16(rdram, t + line)) -
                        (load_f32(rdram, k + kind::z) + load_f32(rdram, k + kind::x));
        m = static_cast<float>(f64_at(rdram, 0x80249B50) * static_cast<double>(e));
        add_f32(rdram, k + kind::x, m);
        add_f32(rdram, k + kind::z, m);
    }
    if (armed_blend_running(rdram, ctx, t, objects, own(walk_anim), 3)) return;
    // The limit applies to the correction just made, not to the remaining error. With no record m
    // stays 0.
    if (std::fabs(static_cast<double>(m)) > f64_at(rdram, 0x80249B58)) return;
    walker_anims(rdram, ctx, objects, walk_anim);
    animate_model_ended(rdram, ctx, t, objects);
    set_handler(rdram, ctx, t, 0x802431C4);
}
