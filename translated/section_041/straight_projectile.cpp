// The straight projectile: eleven objects (the projectile, its red landing
// marker at the slot's point and a nine-piece trail); after eight frames it
// leaves the actor's part 6 and flies to the landing point at 8.0 a frame,
// dropping a trail piece every second frame, pushing a player within 10 and
// raising the module's byte near the second actor; landed, its slot reads 2.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t marker_scale = 0x8025C5E0;
constexpr uint32_t projectile_scale = 0x8025C5E4;
constexpr uint32_t marker_display = 0x8017B6C0;  // resident
constexpr uint32_t wait = task::signal;          // u16 +0x92: the start wait, then the next trail object
constexpr uint32_t flight_frames = task::work_94;
constexpr uint32_t object_count = 11;

void resolve_entry(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t record, uint32_t bank, uint32_t entry) {
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::resolve_bank_entry_address, t, record + 0x40, bank, entry);
}

}  // namespace

namespace velquora::scene41 {
void projectile_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t i) {
    set_bank_entry(rdram, ctx, t, i, 3, 4);
    const uint32_t r = scenery_record(rdram, objects, i);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, 0x60300);
        store_u32(rdram, r + kind::display, own41(sprite_display_a) | module_display);
    }
    sort_key(rdram, ctx, object(rdram, objects, i), 0x80000600);
}
void white_with_red(uint8_t* rdram, uint32_t r) {
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 255);
    put_colour(rdram, r, kind::colour_2, 255, 0, 0);
}
void shift_trail_colours(uint8_t* rdram, uint32_t objects) {
    for (uint32_t i = 6; i <= 10; ++i) {
        const uint32_t r = scenery_record(rdram, objects, i);
        add_u8(rdram, r, kind::colour_2, -30);
        add_u8(rdram, r, kind::colour_2 + 2, 30);
    }
}
void trail_puff(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    const uint16_t old = load_u16(rdram, t + flight_frames);
    store_u16(rdram, t + flight_frames, static_cast<uint16_t>(old + 1));
    if ((old & 1) != 0) return;
    const uint16_t b = load_u16(rdram, t + wait);
    projectile_sprite(rdram, ctx, t, objects, b);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s11::start_task_animation, t, uint32_t{976}, uint32_t{7}, uint32_t{0x3EE66666},
                   uint32_t{2}, uint32_t{b});
    }
    const uint32_t r = scenery_record(rdram, objects, b);
    const uint32_t o0 = scenery_record(rdram, objects, 0);
    put_scale(rdram, r, 0.5f, 0.5f, 0.5f);
    white_with_red(rdram, r);
    if (!missing(r) && !missing(o0))
        put_position(rdram, r, load_f32(rdram, o0 + kind::x), load_f32(rdram, o0 + kind::y), load_f32(rdram, o0 + kind::z));
    const uint16_t next = static_cast<uint16_t>(b + 1);
    store_u16(rdram, t + wait, next == 11 ? 2 : next);
}

void register_task(uint8_t* rdram, uint32_t t) {
    const uint16_t serial = load_u16(rdram, game_state + gs::serial_counter);
    store_u8(rdram, t + task::serial, static_cast<uint8_t>(serial));
    store_u16(rdram, game_state + gs::serial_counter, static_cast<uint16_t>(serial + 1));
}
bool make_projectile_objects(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    for (uint32_t i = 0; i < object_count; ++i) {
        if (create_scenery(rdram, ctx, t) != 0) continue;
        store_u8(rdram, task_slot(rdram, t), 0);
        destroy(rdram, ctx, t);
        return false;
    }
    collect_objects(rdram, ctx, t);
    return true;
}
void launch_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, float scale) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t at = static_cast<uint32_t>(frame.at(0x18));
    // Without an actor task no point is fetched and object 0 stays where it is.
    const bool placed = actor_part_6(rdram, ctx, t, objects, at);
    projectile_sprite(rdram, ctx, t, objects, 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    resolve_entry(rdram, ctx, t, r, 976, 6);
    put_scale(rdram, r, scale, scale, scale);
    white_with_red(rdram, r);
    if (placed) put_position(rdram, r, load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8));
    store_u8(rdram, task_slot(rdram, t), 1);
    store_u16(rdram, t + wait, 2);
    store_u16(rdram, t + flight_frames, 0);
}

// The actor's part 6 in world space into `out`, the shared object array collected for the actor first and
// for `t` again after (the array holds t's objects when this returns). Without an actor task nothing is
// fetched and false is returned.
bool actor_part_6(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t out) {
    const uint32_t actor = var_u32(rdram, bss::actor_task);
    if (missing(actor)) return false;
    collect_objects(rdram, ctx, actor);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::get_part_world_position, out, objects, model_record(rdram, actor), uint32_t{6});
    }
    collect_objects(rdram, ctx, t);
    return true;
}
}  // namespace velquora::scene41

// scene41_projectile_start(task, objects): eleven objects (or the slot freed and the task ended), the landing marker
ZEPHR_FUNC void func_802492E8_65BA98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    register_task(rdram, t);
    pausable(rdram, ctx, t);
    if (!make_projectile_objects(rdram, ctx, t)) return;
    set_bank_entry(rdram, ctx, t, 1, 3, 2);
    const uint32_t r = scenery_record(rdram, objects, 1);
    resolve_entry(rdram, ctx, t, r, 976, 0);
    const uint32_t slot = task_slot(rdram, t);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, 256);
        store_u32(rdram, r + kind::display, marker_display | module_display);
    }
    sort_key(rdram, ctx, object(rdram, objects, 1), 0x80000A00);
    const float s = data_f32(rdram, marker_scale);
    put_scale(rdram, r, s, s, s);
    if (!missing(r)) store_u16(rdram, r + kind::tilt, 6144);
    put_colour(rdram, r, kind::colour_1, 255, 0, 0, 255);
    put_position(rdram, r, static_cast<float>(static_cast<int32_t>(load_u32(rdram, slot + 0x04))),
                 static_cast<float>(static_cast<int32_t>(load_u32(rdram, slot + 0x08))),
                 static_cast<float>(static_cast<int32_t>(load_u32(rdram, slot + 0x0C))));
    if (!missing(r)) store_u16(rdram, r + kind::yaw, load_u16(rdram, slot + 0x12));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_pick_projectile_variant, t);
    }
    store_u16(rdram, t + wait, 8);
    install41(rdram, ctx, t, s41::scene41_projectile_launch_address);
}

// scene41_projectile_launch(task, objects): 8 frames, then the projectile at the actor's part 6 and the launch sound
ZEPHR_FUNC void func_8024951C_65BCCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_down(rdram, t, wait)) return;
    store_u16(rdram, t + wait, 0xFFFF);
    set_work_flags(rdram, t, 0x20);
    launch_sprite(rdram, ctx, t, objects, data_f32(rdram, projectile_scale));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_play_projectile_launch_sound, t);
    }
    install41(rdram, ctx, t, s41::scene41_projectile_fly_address);
}

// scene41_projectile_fly(task, objects): sound, trail colours, push, the second actor's byte, the step; landed, slot 2
ZEPHR_FUNC void func_80249704_65BEB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_steer_projectile_flight_sound, t);
    }
    shift_trail_colours(rdram, objects);
    const uint32_t o0 = scenery_record(rdram, objects, 0);
    const uint32_t p = player_record(rdram);
    if (!missing(o0) && !missing(p)) {
        const float dz = load_f32(rdram, p + kind::z) - load_f32(rdram, o0 + kind::z);
        const float dx = load_f32(rdram, p + kind::x) - load_f32(rdram, o0 + kind::x);
        if (dz * dz + dx * dx < 100.0f) push(rdram, ctx, load_s16(rdram, o0 + kind::yaw), bss::shot_push_half);
    }
    const uint32_t second = var_u32(rdram, bss::second_actor_task);
    const uint32_t tr = first_part_record(rdram, second);
    if (!missing(tr) && !missing(o0)) {
        const float dz = load_f32(rdram, tr + kind::z) - load_f32(rdram, o0 + kind::z);
        const float dx = load_f32(rdram, tr + kind::x) - load_f32(rdram, o0 + kind::x);
        if (dz * dz + dx * dx < 400.0f) set_var_u8(rdram, bss::burst_near_creature, 1);
    }
    const uint32_t goal = scenery_record(rdram, objects, 1);
    if (missing(goal)) return;
    bool moving = false;
    {
        GuestFrame frame(ctx, 0x18);
        moving = call_guest(rdram, ctx, s11::move_task_toward_point, t, load_f32(rdram, goal + kind::x),
                            load_f32(rdram, goal + kind::y), load_f32(rdram, goal + kind::z), 8.0f) != 0;
    }
    if (!moving) {
        store_u8(rdram, task_slot(rdram, t), 2);
        install41(rdram, ctx, t, s41::scene41_start_impact_burst_address);
        return;
    }
    trail_puff(rdram, ctx, t, objects);
}
