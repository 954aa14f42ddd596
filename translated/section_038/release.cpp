// The four-flag release: a collidable task of three objects that waits for
// the four fights' flags and 601 frames, then swaps its objects, hides the
// placed task of list slot 0, requests the scene change and, while the
// environment fades and the camera circles the player, lifts and fades its
// object 2; the camera back behind the player, the two circles, flag 312 and
// the player placed at the spot.
#include "scene38_access.h"

using namespace velquora::scene38;

namespace {

namespace h {
inline constexpr uint32_t wait_flags = 0x80257DA0;
inline constexpr uint32_t countdown = 0x80257E48;
inline constexpr uint32_t dissolve = 0x80257F34;
inline constexpr uint32_t camera_to_player = 0x80258268;
inline constexpr uint32_t wait_player = 0x802583FC;
inline constexpr uint32_t place_player = 0x80258514;
inline constexpr uint32_t idle = 0x80258580;
}  // namespace h

constexpr uint32_t bank = 770;
constexpr uint32_t display_0 = 0xC017AF38;       // section 11's 0x8017AF38, marked as a set-up record
constexpr uint32_t display_1 = 0x8025A1D8;       // module data
constexpr uint32_t display_2 = 0x8025A228;
constexpr uint32_t module_display_bit = 0x40000000;
constexpr uint32_t environment_2a0 = 0x8025DD88;  // f32
constexpr uint32_t lift_change = 0x8025DD90;      // f64
constexpr uint32_t return_fraction = 0x8025DD98;  // f32
constexpr uint32_t tag_circle = 0x8025DCE0;
constexpr uint32_t tag_back = 0x8025DD18;
constexpr uint32_t tag_spot = 0x8025DD50;
constexpr uint32_t lift_speed = 0x44;  // f32 work field
constexpr int32_t dissolve_colours[19] = {0, 0, 0, 255, 180, 220, 20, 30, -30, 150, 160, 70, 110, 80, -70, 0, 0, 0, 185};

void collision_entry(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t entry) {
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, bank, entry));
}
// The kind record of a placed task's first object (its large record, else the small one), or 0.
uint32_t placed_record(const uint8_t* rdram, uint32_t o) {
    const uint32_t large = load_u32(rdram, o + kernel::game_object::large_record);
    return missing(large) ? load_u32(rdram, o + kernel::game_object::small_record) : large;
}

}  // namespace

// flag_release_init(task, objects): three objects, collidable with bank 770 entry 1, pausable
ZEPHR_FUNC void func_80257B10_64CE10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    build_keyed_scenery(rdram, ctx, t, 0x80000900);
    build_keyed_scenery(rdram, ctx, t, 0x80000900);
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, 0x800002FF);
    const struct {
        uint32_t entry, render, display;
    } pieces[3] = {{0, 0x400, display_0},
                   {12, 0x400, here(display_1) | module_display_bit},
                   {12, 0x500, here(display_2) | module_display_bit}};
    for (uint32_t i = 0; i < 3 && i < count; ++i) {
        set_bank_entry(rdram, ctx, t, i, bank, pieces[i].entry);
        const uint32_t r = scenery_record(rdram, object_array, i);
        or_u32(rdram, r, kind::flags, pieces[i].render);
        if (!missing(r)) store_u32(rdram, r + kind::display, pieces[i].display);
        copy_scenery_colour(rdram, r);
    }
    if (count > 2) {
        put_u8(rdram, scenery_record(rdram, object_array, 2), kind::alpha, 255);
        set_shown(rdram, t, object_array, 2, 0);
    }
    store_u32(rdram, t + 0x2C, task::collidable);
    collision_entry(rdram, ctx, t, 1);
    store_u16(rdram, t + task::counter, 0);
    pausable(rdram, ctx, t);
    next(rdram, ctx, t, h::wait_flags);
}

// flag_release_wait_flags(task, objects): the collision entry follows the fight mode; flags 307-310 all set
ZEPHR_FUNC void func_80257DA0_64D0A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    collision_entry(rdram, ctx, t, fight_mode(rdram, ctx) == 1 ? 3 : 1);
    for (uint32_t f = 307; f <= 310; ++f)
        if (!flag_test(rdram, ctx, f)) return;
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, h::countdown);
}

// flag_release_countdown(task, objects): on the 601st frame the release starts and the scene change is requested
ZEPHR_FUNC void func_80257E48_64D148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t) < 600) return;
    request_take_over(rdram, ctx);
    if (const uint32_t player = load_u32(rdram, game_state + gs::player_task); !missing(player)) {
        store_f32(rdram, player + 0x40, 0.0f);
        store_f32(rdram, player + 0x48, 0.0f);
    }
    set_shown(rdram, t, objects, 1, 0);
    set_shown(rdram, t, objects, 2, 1);
    store_u16(rdram, t + task::counter, 0);
    store_f32(rdram, t + lift_speed, 0.0f);
    collision_entry(rdram, ctx, t, 2);
    uint32_t placed;
    {
        GuestFrame frame(ctx, 0x18);
        placed = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, uint32_t{0}));
    }
    // No task in slot 0 (or one without an object): nothing is written through it.
    if (!missing(placed)) {
        const uint32_t o = load_u32(rdram, placed + kernel::game_task::first_object);
        if (!missing(o)) {
            store_u8(rdram, o + object_visible, 0);
            const uint32_t r = placed_record(rdram, o);
            if (!missing(r)) store_f32(rdram, r + kind::y, load_f32(rdram, r + kind::y) - 20.0f);
        }
        store_u32(rdram, placed + task::collision_data, 0);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_scene_change, uint32_t{32});
    }
    sound(rdram, ctx, 395);
    next(rdram, ctx, t, h::dissolve);
}

// flag_release_dissolve(task, objects): the fade, action 5 again and again, the circling camera, object 2 lifted and faded
ZEPHR_FUNC void func_80257F34_64D234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t n = count_frame(rdram, t);
    fade_environment(rdram, ctx, dissolve_colours, 5.0f, module_f32(rdram, environment_2a0), 2, 3.0f);
    if (actions_ready(rdram, ctx) && !action_running(rdram, ctx)) start_pose_action(rdram, ctx, 5, 0x1100, 0x01680041, 3.0f, 10);
    const uint32_t p = player_record(rdram);
    const Vec3 at = missing(p) ? Vec3{} : vec3_at(rdram, p + kind::x);
    uint32_t heading;
    {
        GuestFrame frame(ctx, 0x18);
        heading = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, at.x, at.z));
    }
    const uint32_t a = (heading + 10 * (n + 1) - 455) & 0x1FFF;
    const uint32_t b = (a - 2048) & 0x1FFF;
    const Vec3 eye{at.x + 20.0f * sin13(rdram, ctx, a), 4.0f, at.z + 20.0f * cos13(rdram, ctx, a)};
    const Vec3 target{30.0f * sin13(rdram, ctx, b), 80.0f, 30.0f * cos13(rdram, ctx, b)};
    camera_request(rdram, ctx, tag_circle, 346, t, 0, eye, target, 55.0f);
    const uint32_t r = object_record(rdram, t, objects, 2);
    const float speed = load_f32(rdram, t + lift_speed);
    if (!missing(r)) store_f32(rdram, r + kind::y, load_f32(rdram, r + kind::y) + speed);
    store_f32(rdram, t + lift_speed, static_cast<float>(wide(speed) - module_f64(rdram, lift_change)));
    if (n < 45 || missing(r)) return;
    const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) - 6);
    store_u8(rdram, r + kind::alpha, alpha);
    if (alpha >= 6) return;
    set_shown(rdram, t, objects, 2, 0);
    flag_set(rdram, ctx, 311);
    next(rdram, ctx, t, h::camera_to_player);
}

// flag_release_camera_to_player(task, objects)
ZEPHR_FUNC void func_80258268_64D568(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_back_to_player(rdram, ctx, t, module_f32(rdram, return_fraction), tag_back, 370))
        next(rdram, ctx, t, h::wait_player);
}

// flag_release_wait_player(task, objects): the player within 15 of (-76, -12) or (-76, 12): the spot's view, flag 312
ZEPHR_FUNC void func_802583FC_64D6FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, -76.0f, -12.0f, 15.0f) && !player_within(rdram, ctx, -76.0f, 12.0f, 15.0f)) return;
    request_take_over(rdram, ctx);
    camera_request(rdram, ctx, tag_spot, 390, t, 0, {-109.0f, 17.5f, -0.5f}, {-36.5f, 14.0f, 2.0f}, 55.0f);
    flag_set(rdram, ctx, 312);
    next(rdram, ctx, t, h::place_player);
}

// flag_release_place_player(task, objects): the player at (-76, 0) facing 0x800; object 0 hidden, no collision
ZEPHR_FUNC void func_80258514_64D814(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (const uint32_t p = player_record(rdram); !missing(p)) {
        store_f32(rdram, p + kind::x, -76.0f);
        store_f32(rdram, p + kind::z, 0.0f);
        store_u16(rdram, p + kind::yaw, 0x800);
    }
    set_shown(rdram, t, objects, 0, 0);
    store_u32(rdram, t + task::collision_data, 0);
    next(rdram, ctx, t, h::idle);
}
