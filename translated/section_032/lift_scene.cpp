// The lift scene: the set-up with the platform's eight objects and the two
// child tasks, the trigger at the platform's three points, and the lift
// cut-scene's own states (the first view, the pause, the view back, the
// second motion, the rise with the circling camera, the wait for the rise's
// signal) with the light column's growth.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t lift_idle = 0x802453F0;
constexpr uint32_t lift_wait_for_player = 0x802453FC;
constexpr uint32_t lift_walk_in = 0x80245588;
constexpr uint32_t lift_pause = 0x80245988;
constexpr uint32_t lift_view_back = 0x802459C8;
constexpr uint32_t lift_wait_motion = 0x80245BCC;
constexpr uint32_t lift_open_start = 0x80245E8C;
constexpr uint32_t lift_wait_rise_signal = 0x80246388;
constexpr uint32_t lift_camera_behind = 0x802463EC;
constexpr uint32_t child_a = 0x8025A2A0;
constexpr uint32_t child_b = 0x8025A2A4;
constexpr uint32_t played_flag = 0x74;
constexpr uint32_t go_flag = 0x73;
constexpr uint32_t actor_flag = 0x77;
constexpr uint32_t action_finished = 4;
constexpr uint32_t plain_setup = 0x8017AD28;  // section 11's render set-up of the platform's parts

// Task fields of the lift task.
constexpr uint32_t rise_speed = 0x44;
constexpr uint32_t platform_x = 0x94;
constexpr uint32_t platform_y = 0x98;
constexpr uint32_t platform_z = 0x9C;
constexpr uint32_t growth = 0xA0;

enum class Fill { plain, door, column };
struct LiftObject {
    uint32_t sort_key, bank, entry;
    Fill fill;
    float dx;        // plain parts: x from the platform's
    uint16_t yaw;    // plain parts
    uint32_t door_z;  // doors: the module float of z
};
constexpr LiftObject lift_objects[8] = {
    {0x80000C00, 722, 0, Fill::plain, 0.0f, 0, 0},       {0x80000C00, 724, 5, Fill::plain, 0.0f, 0x1000, 0},
    {0x80000C00, 724, 6, Fill::plain, 0.0f, 0x1000, 0},  {0x80000C00, 649, 7, Fill::door, 0.0f, 0, 0x80258A60},
    {0x80000C00, 649, 8, Fill::door, 0.0f, 0, 0x80258A64}, {0x80000600, 724, 7, Fill::column, 0.0f, 0, 0},
    {0x80000C00, 724, 0, Fill::plain, 2.0f, 0, 0},       {0x80000C00, 724, 1, Fill::plain, -2.0f, 0, 0},
};

Vec3 platform(const uint8_t* rdram, uint32_t t) {
    return {load_f32(rdram, t + platform_x), load_f32(rdram, t + platform_y), load_f32(rdram, t + platform_z)};
}
float plus(float value, double addend) { return static_cast<float>(static_cast<double>(value) + addend); }

void fill_lift_object(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t object_address, const LiftObject& o) {
    const Vec3 p = platform(rdram, t);
    if (o.fill == Fill::door) return fill_lit_scenery(rdram, ctx, object_address, -300.0f, -125.0f, f32_at(rdram, o.door_z));
    const uint32_t record = small_record(rdram, object_address);
    if (missing(record)) return;
    if (o.fill == Fill::plain) {
        store_u32(rdram, record + kind::display, plain_setup);
        store_f32(rdram, record + kind::x, p.x + o.dx);
        store_f32(rdram, record + kind::y, p.y);
        store_f32(rdram, record + kind::z, p.z);
        for (uint32_t scale : {kind::scale_x, kind::scale_y, kind::scale_z}) store_f32(rdram, record + scale, 1.0f);
        store_u16(rdram, record + kind::yaw, o.yaw);
        return;
    }
    // The light column: a set-up record of the module, its height scaled by the growth.
    const float h = load_f32(rdram, t + growth);
    store_u32(rdram, record + kind::display, own(0x802529E0) | 0x40000000);
    store_f32(rdram, record + kind::x, p.x);
    store_f32(rdram, record + kind::y, plus(p.y, 9.5));
    store_f32(rdram, record + kind::z, p.z);
    store_f32(rdram, record + kind::scale_x, f32_at(rdram, 0x80258A68));
    store_f32(rdram, record + kind::scale_y, scaled(h, f64_at(rdram, 0x80258A70)));
    store_f32(rdram, record + kind::scale_z, f32_at(rdram, 0x80258A68));
    for (uint32_t angle : {0x10u, 0x12u, 0x14u}) store_u16(rdram, record + angle, 0);
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x100);
    const uint8_t colour[4] = {0, 255, 255, 128};
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, colour[i]);
}

}  // namespace

// scene32_lift_setup(task, objects): once the bank is loaded, idle when flag 0x74 says the scene was played; else the
// two child tasks, the platform's place and growth, its eight objects, and the wait for the player
ZEPHR_FUNC void func_80244C10_611990(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, played_flag)) return set_handler(rdram, ctx, t, lift_idle);
    create_child_task_in(rdram, ctx, t, 0x80252924, child_a);
    create_child_task_in(rdram, ctx, t, 0x80252938, child_b);
    store_f32(rdram, t + platform_x, -300.0f);
    store_f32(rdram, t + platform_y, -125.0f);
    store_f32(rdram, t + platform_z, 378.0f);
    store_u32(rdram, t + growth, word_at(rdram, 0x80258A5C));
    for (const LiftObject& o : lift_objects) create_keyed_scenery(rdram, ctx, t, o.sort_key);
    // Objects the pools could not give are left out: the array's entries past the collected ones are stale.
    const uint32_t n = collect_objects(rdram, ctx, t);
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        set_bank_entry(rdram, ctx, t, i, lift_objects[i].bank, lift_objects[i].entry);
        fill_lift_object(rdram, ctx, t, object(rdram, object_array, i), lift_objects[i]);
    }
    flag_clear(rdram, ctx, go_flag);
    flag_clear(rdram, ctx, actor_flag);
    set_handler(rdram, ctx, t, lift_wait_for_player);
}

// scene32_lift_wait_for_player(task, objects): the player within 20 of one of the three points is taken over; flag
// 0x74, the first camera view and the walk-in
ZEPHR_FUNC void func_802453FC_61217C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bool near = false;
    for (uint32_t point = 0x80258A78; point <= 0x80258A88 && !near; point += 8)
        near = player_within(rdram, ctx, f32_at(rdram, point), f32_at(rdram, point + 4), 20.0f);
    if (!near) return;
    flag_set(rdram, ctx, played_flag);
    take_player_control(rdram, ctx);
    set_camera_block(rdram, six_floats(rdram, 0x80258A90));
    request_camera_from_block(rdram, ctx, section, t, 0x80258780, 536, 0, 1);
    section17_flag(rdram, ctx, false);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, lift_walk_in);
}

// scene32_lift_first_view(task, objects): the player placed; on frame 51 the platform's view, sound 437, music 124 and
// flag 0x77; from frame 111 the camera's move, and on its arrival the pause
ZEPHR_FUNC void func_80245758_6124D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c == 0) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            store_f32(rdram, player + kind::x, f32_at(rdram, 0x80258AC8));
            store_f32(rdram, player + kind::z, f32_at(rdram, 0x80258ACC));
            store_u16(rdram, player + kind::yaw, 4096);
        }
    }
    if (c == 50) {
        set_camera_block(rdram, {f32_at(rdram, 0x80258AD0), f32_at(rdram, 0x80258AD4), f32_at(rdram, 0x80258AD8), -278.0f,
                                 f32_at(rdram, 0x80258ADC), f32_at(rdram, 0x80258AE0)});
        request_camera_from_block(rdram, ctx, section, t, 0x80258800, 625, 0, 1);
        sound(rdram, ctx, 437);
        music(rdram, ctx, 124);
        flag_set(rdram, ctx, actor_flag);
    }
    if (c < 110) return;
    const int32_t moving = request_camera(
        rdram, ctx, section, t,
        {0x80258840, 637, 0, 2, f32_at(rdram, 0x80258AE4),
         {f32_at(rdram, 0x80258AE8), f32_at(rdram, 0x80258AEC), f32_at(rdram, 0x80258AF0)}, f32_at(rdram, 0x80258AF4),
         {f32_at(rdram, 0x80258AF8), f32_at(rdram, 0x80258AFC), f32_at(rdram, 0x80258B00)}});
    if (moving != 0) return;
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, lift_pause);
}

// scene32_lift_pause(task, objects): 161 frames
ZEPHR_FUNC void func_80245988_612708(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, t + task::counter);
    if (c != 160) return store_u16(rdram, t + task::counter, static_cast<uint16_t>(c + 1));
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, lift_view_back);
}

// scene32_lift_view_back(task, objects): the camera moved back to the block's view every frame; flag 0x73 on frame 31;
// on frame 181 a cut, action 4 and sound 1639
ZEPHR_FUNC void func_802459C8_612748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::counter);
    request_camera_from_block(rdram, ctx, section, t, 0x80258880, 674, 0, 2, f32_at(rdram, 0x80258B04), f32_at(rdram, 0x80258B08));
    if (c == 30) flag_set(rdram, ctx, go_flag);
    if (c != 180) return;
    set_camera_block(rdram, six_floats(rdram, 0x80258B0C));
    request_camera_from_block(rdram, ctx, section, t, 0x802588C0, 689, 0, 1);
    start_action(rdram, ctx, 4, pose_block(0, 0x04100043, 4.0f));
    take_action_result(rdram, ctx);  // an old result must not end the next wait
    sound(rdram, ctx, 1639);
    set_handler(rdram, ctx, t, lift_wait_motion);
}

// scene32_lift_second_motion(task, objects): sound 440 on frames 21 and 33, action 4 on frame 6; from frame 17 the
// finished action cuts the camera; the light column grows every frame
ZEPHR_FUNC void func_80245CE4_612A64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, t + task::counter);
    if (c == 20 || c == 32) sound(rdram, ctx, 440);
    if (c == 5) start_action(rdram, ctx, 4, pose_block(0x1000, 0x04100023, 1.0f));
    store_u16(rdram, t + task::counter, static_cast<uint16_t>(c + 1));
    if (c > 15 && static_cast<uint32_t>(take_action_result(rdram, ctx)) == action_finished) {
        set_camera_block(rdram, {f32_at(rdram, 0x80258B24), f32_at(rdram, 0x80258B28), f32_at(rdram, 0x80258B2C), -278.0f,
                                 f32_at(rdram, 0x80258B30), f32_at(rdram, 0x80258B34)});
        request_camera_from_block(rdram, ctx, section, t, 0x80258900, 777, 0, 1);
        store_u16(rdram, t + task::counter, 0);
        sound(rdram, ctx, 437);
        set_handler(rdram, ctx, t, lift_open_start);
    }
    grow_light_column(rdram, ctx, t, objects);
}

// scene32_lift_rise(task, objects): the camera circles the platform; from frame 31 the platform, its parts and the
// second child task rise with a slowing speed while the side parts slide apart; on frame 61 object 0 hides, flag 0x73
ZEPHR_FUNC void func_802461CC_612F4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::counter);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_orbit_target_address), t, 0.0f, 0.0f, uint32_t{11});
    }
    if (c < 30) return;
    if (c == 30) sound(rdram, ctx, 442);
    const float v = load_f32(rdram, t + rise_speed);
    const float y = load_f32(rdram, t + platform_y) + v;
    store_f32(rdram, t + platform_y, y);
    const uint32_t side = load_u32(rdram, own(child_b));
    const uint32_t side_record = missing(side) ? 0 : large_record(rdram, load_u32(rdram, side + task::first_object));
    if (!missing(side_record)) store_f32(rdram, side_record + kind::y, load_f32(rdram, side_record + kind::y) + v);
    store_f32(rdram, t + rise_speed, plus(v, -0.5));
    const auto record = [&](uint32_t i) { return small_record(rdram, object(rdram, objects, i)); };
    for (uint32_t i : {0u, 1u, 2u, 6u, 7u})
        if (!missing(record(i))) store_f32(rdram, record(i) + kind::y, y);
    const double h = load_f32(rdram, t + growth);
    if (!missing(record(5)))
        store_f32(rdram, record(5) + kind::y, static_cast<float>(static_cast<double>(y) + 9.5 + f64_at(rdram, 0x80258B88) * h));
    const double slide = f64_at(rdram, 0x80258B80);
    if (!missing(record(6))) store_f32(rdram, record(6) + kind::x, plus(load_f32(rdram, record(6) + kind::x), -slide));
    if (!missing(record(7))) store_f32(rdram, record(7) + kind::x, plus(load_f32(rdram, record(7) + kind::x), slide));
    if (c < 60) return;
    const uint32_t first = object(rdram, objects, 0);
    if (!missing(first)) store_u8(rdram, first + velquora::kernel::game_object::visible, 0);
    store_u16(rdram, t + task::counter, 0);
    flag_set(rdram, ctx, go_flag);
    set_handler(rdram, ctx, t, lift_wait_rise_signal);
}

// scene32_lift_wait_rise_signal(task, objects): from the third frame, flag 0x73 sends the camera back and plays sound 7
ZEPHR_FUNC void func_80246388_613108(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c <= 1 || !flag_test(rdram, ctx, go_flag)) return;
    set_handler(rdram, ctx, t, lift_camera_behind);
    sound(rdram, ctx, 7);
}

// scene32_lift_grow_light_column(task, objects): object 5 follows the platform, turns by 22 and takes the height of
// the growth, which grows toward 1.0
ZEPHR_FUNC void func_80246598_613318(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t column = small_record(rdram, object(rdram, arg_u32(ctx, 1), 5));
    const float h = load_f32(rdram, t + growth);
    if (!missing(column)) {
        const double y = static_cast<double>(load_f32(rdram, t + platform_y)) + 9.5 + f64_at(rdram, 0x80258B98) * static_cast<double>(h);
        store_f32(rdram, column + kind::y, static_cast<float>(y));
        store_u16(rdram, column + kind::yaw, static_cast<uint16_t>((load_u16(rdram, column + kind::yaw) + 22) & 0x1FFF));
        store_f32(rdram, column + kind::scale_y, scaled(h, f64_at(rdram, 0x80258BA0)));
    }
    const float grown = plus(h, f64_at(rdram, 0x80258BA8));
    store_f32(rdram, t + growth, grown > 1.0f ? 1.0f : grown);
}
