// The carrier ride and its crash: the ride task's two cargo models and its
// collision data, the start on flag 0x70 with the carrier task, the boarding
// on flag 0x71, the ride's end past z -400 and the arrival on flag 0x73; then
// the crash (the cargo thrown up and falling away in smoke, a flash, sparks,
// the camera cut to the player, the carrier gone) and the camera's return
// behind the player, which ends in the ride's idle state.
#include "scene32_access.h"
#include "velquora/section_153.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t carrier_word = 0x8025A2B0;  // scene32_carrier_child_task
constexpr uint32_t ride_idle = 0x80249810;
constexpr uint32_t start_flag = 0x70;
constexpr uint32_t board_flag = 0x71;
constexpr uint32_t crash_flag = 0x72;
constexpr uint32_t go_flag = 0x73;
constexpr uint32_t collidable = 0x800;
constexpr uint32_t cargo_bank = 650;
constexpr uint32_t ride_scene_byte = 0xBA2;  // game_state byte: 1 while the ride's scene runs

// Task fields of the ride task.
constexpr uint32_t work_flags = 0x2C;
constexpr uint32_t collision_data = 0x74;
constexpr uint32_t camera_distance = 0x90;
constexpr uint32_t speed_1 = 0x94;
constexpr uint32_t speed_2 = 0x98;

uint32_t carrier_record(const uint8_t* rdram) {
    const uint32_t carrier = load_u32(rdram, own(carrier_word));
    return missing(carrier) ? 0 : large_record(rdram, load_u32(rdram, carrier + task::first_object));
}
bool carrier_past(const uint8_t* rdram, float z) {
    const uint32_t record = carrier_record(rdram);
    return !missing(record) && load_f32(rdram, record + kind::z) < z;
}

// A puff of section 11's particle table: its colours, alpha, fade and kind bytes, and its size.
struct Puff {
    uint8_t colour_1[3], colour_2[3], alpha;
    int8_t fade;
    uint8_t kind;
};
constexpr Puff smoke{{75, 75, 75}, {50, 50, 50}, 80, -2, 12};
constexpr Puff flash{{255, 255, 255}, {255, 212, 24}, 220, -8, 3};

void puff(uint8_t* rdram, zephr_context* ctx, Vec3 p, const Puff& k, float size) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, 0.0f,
               uint32_t{k.colour_1[0]}, uint32_t{k.colour_1[1]}, uint32_t{k.colour_1[2]}, uint32_t{k.colour_2[0]},
               uint32_t{k.colour_2[1]}, uint32_t{k.colour_2[2]}, uint32_t{k.alpha}, int32_t{k.fade}, size,
               uint32_t{k.kind}, uint32_t{0});
}
// Section 153's effect task of kind `effect` at p, at rest.
void effect(uint8_t* rdram, zephr_context* ctx, Vec3 p, uint32_t effect_kind) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::spawn_effect_task_at_address), p.x, p.y, p.z, 0.0f, 0.0f,
               0.0f, effect_kind);
}

// One frame of a cargo model's fall while it is above y -300: moved by its speed, the speed lowered by the module's
// double, spun about x and z. True when it moved.
bool fall(uint8_t* rdram, uint32_t record, uint32_t speed_address, double decay, int32_t spin_x, int32_t spin_z) {
    if (missing(record) || !(load_f32(rdram, record + kind::y) > -300.0f)) return false;
    const float v = load_f32(rdram, speed_address);
    store_f32(rdram, record + kind::y, load_f32(rdram, record + kind::y) + v);
    store_f32(rdram, speed_address, static_cast<float>(static_cast<double>(v) - decay));
    store_u16(rdram, record + 0x10, static_cast<uint16_t>(load_u16(rdram, record + 0x10) + spin_x));
    store_u16(rdram, record + 0x14, static_cast<uint16_t>(load_u16(rdram, record + 0x14) + spin_z));
    return true;
}
Vec3 position(const uint8_t* rdram, uint32_t record) {
    return {load_f32(rdram, record + kind::x), load_f32(rdram, record + kind::y), load_f32(rdram, record + kind::z)};
}

}  // namespace

// scene32_carrier_setup(task, objects): once the bank is loaded, idle when flag 0x70 says the ride ran; else the ride
// task's three objects, its collision data, and the wait for the start
ZEPHR_FUNC void func_80248340_6150C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, start_flag)) return set_handler(rdram, ctx, t, ride_idle);
    for (int i = 0; i < 3; ++i) create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    // Objects the pools could not give are left out: the array's entries past the collected ones are stale.
    const uint32_t n = collect_objects(rdram, ctx, t);
    const uint32_t anchor = small_record(rdram, collected_object(rdram, n, 0));
    if (!missing(anchor)) {
        for (uint32_t axis : {kind::x, kind::y, kind::z}) store_f32(rdram, anchor + axis, 0.0f);
        for (uint32_t angle : {0x10u, 0x12u, 0x14u}) store_u16(rdram, anchor + angle, 0);
    }
    const float cargo_z[2] = {-230.0f, -290.0f};
    for (uint32_t i = 1; i < 3 && i < n; ++i) {
        set_bank_entry(rdram, ctx, t, i, cargo_bank, 7);
        fill_lit_scenery(rdram, ctx, object(rdram, object_array, i), 100.0f, -202.0f, cargo_z[i - 1]);
    }
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, t + collision_data,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, cargo_bank, uint32_t{8})));
    }
    for (uint32_t offset : {0x78u, 0x7Cu, 0x80u}) store_f32(rdram, t + offset, 0.0f);
    for (uint32_t offset : {0x84u, 0x86u, 0x88u}) store_u16(rdram, t + offset, 0);
    store_u8(rdram, game_state + ride_scene_byte, 1);
    set_handler(rdram, ctx, t, 0x802486B4);
}

// scene32_carrier_wait_start(task, objects): on flag 0x70 the carrier task, the camera held where it is, and the ride
// task made collidable
ZEPHR_FUNC void func_802486B4_615434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, start_flag)) return;
    create_child_task_in(rdram, ctx, t, 0x80253044, carrier_word);
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) {
        std::array<float, 6> view{};
        for (uint32_t i = 0; i < 6; ++i) view[i] = load_f32(rdram, camera + camera_kind::eye + 4 * i);
        set_camera_block(rdram, view);
    }
    request_camera_from_block(rdram, ctx, section, t, 0x80258D80, 361, 0, 1);
    flag_clear(rdram, ctx, go_flag);
    store_u32(rdram, t + work_flags, load_u32(rdram, t + work_flags) | collidable);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x802487F8);
}

// scene32_carrier_board(task, objects): five frames of flag 0x71, then the player taken over and turned, and the
// camera's distance from the carrier kept for the follow
ZEPHR_FUNC void func_802487F8_615578(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, board_flag)) return;
    if (count_frame(rdram, t, task::counter) <= 4) return;
    request_take_over(rdram, ctx);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) store_u16(rdram, player + kind::yaw, 4096);
    const uint32_t carrier = carrier_record(rdram);
    if (!missing(carrier)) {
        const double eye_z = load_f32(rdram, game_state + gs::camera_block + 8);
        const double behind = static_cast<double>(load_f32(rdram, carrier + kind::z)) + 30.0;
        store_f32(rdram, t + camera_distance, static_cast<float>(eye_z - behind));
    }
    section17_flag(rdram, ctx, false);
    set_handler(rdram, ctx, t, 0x802488BC);
}

// scene32_carrier_ride_end(task, objects): the block's view each frame with its eye rising; action 5 on the first
// frame, the walk (action 2) on the 41st; past z -400 the arrival's view, and the ride task no longer collidable
ZEPHR_FUNC void func_80248B7C_6158FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::counter);
    request_camera_from_block(rdram, ctx, section, t, 0x80258E40, 444, 0, 1);
    const uint32_t eye_y = game_state + gs::camera_block + 4;
    store_f32(rdram, eye_y, static_cast<float>(static_cast<double>(load_f32(rdram, eye_y)) + f64_at(rdram, 0x80259118)));
    if (c == 0) start_action(rdram, ctx, 5, pose_block(0x1000, 0x01B8000B, 1.0f, 10));
    if (c == 40)
        start_action(rdram, ctx, 2, walk_block(100.0f, -160.0f, 0.0f, 0x1100, 0x01680040, f32_at(rdram, 0x80259120), 0, 150));
    if (!carrier_past(rdram, -400.0f)) return;
    set_camera_block(rdram, six_floats(rdram, 0x80259124));
    request_camera_from_block(rdram, ctx, section, t, 0x80258E80, 488, 0, 1);
    store_u32(rdram, t + work_flags, load_u32(rdram, t + work_flags) & ~collidable);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80248E18);
}

// scene32_carrier_arrival(task, objects): counting while flag 0x73 is set: from the sixth frame the landing view, on
// the eleventh the crash with both cargo speeds at 4, sound 444 and a rumble
ZEPHR_FUNC void func_80248E18_615B98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, go_flag)) return;
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c <= 4) return;
    set_camera_block(rdram, {41.5f, -95.5f, f32_at(rdram, 0x8025913C), f32_at(rdram, 0x80259140), f32_at(rdram, 0x80259144),
                             f32_at(rdram, 0x80259148)});
    request_camera_from_block(rdram, ctx, section, t, 0x80258ED0, 520, 0, 1);
    if (c <= 9) return;
    store_u16(rdram, t + task::counter, 0);
    store_f32(rdram, t + speed_1, 4.0f);
    store_f32(rdram, t + speed_2, 4.0f);
    sound(rdram, ctx, 444);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_controller_rumble, uint32_t{0}, uint32_t{6}, uint32_t{15});
    }
    set_handler(rdram, ctx, t, 0x80248F7C);
}

// scene32_carrier_crash(task, objects): the two cargo models fall in smoke; the flash and effects at count 0, sparks
// on the even counts below 24, the player's sounds at 30 and 40, the cut to the player and the carrier's end at 8,
// the player's last action at 58; from 60, once no action runs, the models hidden, the hold, flag 0x72, action 3
ZEPHR_FUNC void func_80248F7C_615CFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::counter);
    const uint32_t cargo_1 = small_record(rdram, object(rdram, objects, 1));
    const uint32_t cargo_2 = small_record(rdram, object(rdram, objects, 2));
    if (fall(rdram, cargo_1, t + speed_1, f64_at(rdram, 0x80259150), 273, 45) && c % 8 == 0)
        puff(rdram, ctx, position(rdram, cargo_1), smoke, f32_at(rdram, 0x80259158));
    if (fall(rdram, cargo_2, t + speed_2, f64_at(rdram, 0x80259160), -273, -45) && c % 8 == 4) {
        const double size = random_below(rdram, ctx, 10) / 100.0 + f64_at(rdram, 0x80259168);
        puff(rdram, ctx, position(rdram, cargo_2), smoke, static_cast<float>(size));
    }
    if (c == 0) {
        const Vec3 burst{100.0f, -170.0f, -260.0f};
        puff(rdram, ctx, burst, flash, f32_at(rdram, 0x80259170));
        effect(rdram, ctx, burst, 15);
        const uint8_t light[7] = {0, 0, 0, 255, 0, 0, 0};
        for (uint32_t i = 0; i < 7; ++i) store_u8(rdram, game_state + 0x204 + i, light[i]);
        effect(rdram, ctx, burst, 11);
    }
    if (c < 24 && c % 2 == 0) {
        const int32_t x = 70 + random_below(rdram, ctx, 60);
        const int32_t y = -200 + random_below(rdram, ctx, 30);
        const int32_t z = -290 + random_below(rdram, ctx, 60);
        effect(rdram, ctx, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, 30);
    }
    if (c == 30 || c == 40) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::play_task_surface_sound_address), load_u32(rdram, game_state + gs::player_task),
                   uint32_t{1});
    }
    if (c == 8) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            const Vec3 p = position(rdram, player);
            set_camera_block(rdram, {p.x, p.y + 15.0f, p.z + 120.0f, p.x, p.y + 13.0f, p.z});
        }
        request_camera_from_block(rdram, ctx, section, t, 0x80258F10, 642, 0, 1);
        start_action(rdram, ctx, 4, pose_block(0, 0x0410002A, 2.0f));
        if (!missing(player)) store_u16(rdram, player + kind::yaw, 0x1000);
        const uint32_t carrier = load_u32(rdram, own(carrier_word));
        if (!missing(carrier)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::destroy_task, carrier);
        }
    }
    if (c == 58) start_action(rdram, ctx, 4, pose_block(0, 0x01900077, 1.0f));
    if (c < 60 || action_running(rdram, ctx)) return;
    for (uint32_t i : {1u, 2u}) {
        const uint32_t cargo = object(rdram, objects, i);
        if (!missing(cargo)) store_u8(rdram, cargo + velquora::kernel::game_object::visible, 0);
    }
    request_camera_from_block(rdram, ctx, section, t, 0x80258F50, 672, 2, 1);
    flag_set(rdram, ctx, crash_flag);
    start_action(rdram, ctx, 3, pose_block(0, 0x01680041, 1.0f, 15));
    set_handler(rdram, ctx, t, 0x8024965C);
}

// scene32_carrier_camera_return(task, objects): the camera moved 40 behind the player; on arrival a hold, control back,
// the ride's byte cleared, music 38 and 50, and the ride's idle state
ZEPHR_FUNC void func_8024965C_6163DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_toward_player(rdram, ctx, t, f32_at(rdram, 0x80259174)) != 0) return;
    hold_camera(rdram, ctx, section, t, 0x80258F90, 701);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    store_u8(rdram, game_state + ride_scene_byte, 0);
    music(rdram, ctx, 38);
    music(rdram, ctx, 50);
    set_handler(rdram, ctx, t, ride_idle);
}
