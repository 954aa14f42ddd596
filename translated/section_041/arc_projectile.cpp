// The arcing projectile: eleven objects (the projectile, its landing marker
// and nine puffs); it leaves the actor's part 6 in one of four directions
// fanned around the actor's yaw, rises with a trail until its vertical speed
// is spent, picks its landing point at the apex (below the player, or on the
// intro's fixed row 40 apart), and dives onto it; landed, its slot reads 2 and
// it becomes the impact burst.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t projectile_scale = 0x8025C63C;
constexpr uint32_t dive_speed = 0x8025C640;
constexpr uint32_t direction = task::signal;  // s16 +0x92 on entry; the next puff object after the launch
constexpr uint32_t volley_index = 0x9A;

// Only the first projectile of a volley publishes its position for the camera.
void publish_volley_point(uint8_t* rdram, uint32_t t, uint32_t objects) {
    if (load_u16(rdram, t + volley_index) != 0) return;
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (missing(r)) return;
    set_volley_point(rdram, {load_f32(rdram, r + kind::x), load_f32(rdram, r + kind::y), load_f32(rdram, r + kind::z)});
}

// The launch velocity: 10.0 up and 10.0 along the direction's angle around the thrower's yaw (-256, -128,
// +128, +256); any other direction number leaves velocity x and z as they are.
void launch_velocity(uint8_t* rdram, zephr_context* ctx, uint32_t t, int32_t thrower_yaw) {
    static constexpr int32_t fan[4] = {-256, -128, 128, 256};
    const uint16_t n = load_u16(rdram, t + direction);
    if (n > 3) return;
    const int32_t angle = static_cast<int16_t>(thrower_yaw + fan[n]);
    GuestFrame frame(ctx, 0x18);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
    store_f32(rdram, t + 0x40, s * 10.0f);
    store_f32(rdram, t + 0x48, c * 10.0f);
}

}  // namespace

// scene41_launch_arc_projectile(task, objects): eleven objects (or the task ended and its slot freed), the fanned
// launch velocity, the projectile at the actor's part 6, slot 1, the variant
ZEPHR_FUNC void func_8024AAEC_65D29C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    register_task(rdram, t);
    if (!make_projectile_objects(rdram, ctx, t)) return;
    store_f32(rdram, t + 0x44, 10.0f);
    // The thrower is tested before its yaw is read: without one the launch keeps the task's horizontal
    // velocity and fetches no launch point (object 0 stays where it was made).
    const uint32_t thrower = first_part_record(rdram, var_u32(rdram, bss::actor_task));
    if (!missing(thrower)) launch_velocity(rdram, ctx, t, load_s16(rdram, thrower + kind::yaw));
    set_work_flags(rdram, t, 0x60);
    launch_sprite(rdram, ctx, t, objects, data_f32(rdram, projectile_scale));
    put_u8(rdram, scenery_record(rdram, objects, 0), 0x3A, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_pick_projectile_variant, t);
    }
    install41(rdram, ctx, t, s41::scene41_arc_projectile_rise_address);
}

// scene41_arc_projectile_rise(task, objects): the trail; at the apex the landing marker (below the player, or on
// the intro's row at z = 40 x index), the flight sound and the dive
ZEPHR_FUNC void func_8024AF84_65D734(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    shift_trail_colours(rdram, objects);
    publish_volley_point(rdram, t, objects);
    if (!(load_f32(rdram, t + 0x44) <= 0.0f)) {
        trail_puff(rdram, ctx, t, objects);
        return;
    }
    const uint32_t m = scenery_record(rdram, objects, 1);
    if (var_u8(rdram, bss::sound_set) == 0) {
        const uint32_t p = player_record(rdram);
        if (!missing(p)) put_position(rdram, m, load_f32(rdram, p + kind::x), 200.0f, load_f32(rdram, p + kind::z));
    } else {
        put_position(rdram, m, 0.0f, 200.0f, static_cast<float>(40 * load_s16(rdram, t + volley_index)));
    }
    if (!missing(m)) {
        store_u16(rdram, m + kind::tilt, 0x1800);
        store_u16(rdram, m + kind::yaw, 0);
        store_u16(rdram, m + 0x14, 0);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_play_projectile_launch_sound, t);
    }
    install41(rdram, ctx, t, s41::scene41_arc_projectile_dive_address);
}

// scene41_arc_projectile_dive(task, objects): the flight sound steered, the trail, the move onto the landing marker;
// arrived, slot 2 and the burst
ZEPHR_FUNC void func_8024B2FC_65DAAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_steer_projectile_flight_sound, t);
    }
    publish_volley_point(rdram, t, objects);
    shift_trail_colours(rdram, objects);
    const uint32_t m = scenery_record(rdram, objects, 1);
    if (missing(m)) return;
    bool moving = false;
    {
        GuestFrame frame(ctx, 0x18);
        moving = call_guest(rdram, ctx, s11::move_task_toward_point, t, load_f32(rdram, m + kind::x),
                            load_f32(rdram, m + kind::y), load_f32(rdram, m + kind::z), data_f32(rdram, dive_speed)) != 0;
    }
    if (moving) {
        trail_puff(rdram, ctx, t, objects);
        return;
    }
    store_u8(rdram, task_slot(rdram, t), 2);
    install41(rdram, ctx, t, s41::scene41_start_arc_impact_burst_address);
}
