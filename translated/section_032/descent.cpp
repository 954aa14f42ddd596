// The descent: once the task's bank is loaded its two scenery objects (the
// model of bank 666 and the platform of bank 653) are placed and coloured; 46
// frames into flag 128 a sound and a rumble; then the platform (object 1)
// falls, brakes below -390.0 and stops below -410.0 with the player's height
// following it under a camera that keeps it in view; 15 frames later the
// scene asks for game mode 16 and the second model (object 0) moves off
// forward.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

// One view of the platform: eye (ex, Y, ez), target (tx, Y, tz), Y = the platform's y + the double at `height`.
void platform_view(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, float y,
                   const std::array<uint32_t, 4>& floats, uint32_t height) {
    const float level = static_cast<float>(static_cast<double>(y) + f64_at(rdram, height));
    request_camera(rdram, ctx, section, t,
                   {tag, number, 0, 1, 0.0f, {f32_at(rdram, floats[0]), level, f32_at(rdram, floats[1])}, 0.0f,
                    {f32_at(rdram, floats[2]), level, f32_at(rdram, floats[3])}});
}

// The platform's move by the speed +0x44 with the player at its height; gives the new height.
float move_platform(uint8_t* rdram, uint32_t t, uint32_t objects) {
    const uint32_t platform = small_record(rdram, object(rdram, objects, 1));
    if (missing(platform)) return 0.0f;  // the game does not check
    const float y = load_f32(rdram, platform + kind::y) + load_f32(rdram, t + 0x44);
    store_f32(rdram, platform + kind::y, y);
    return y;
}
void player_at_height(uint8_t* rdram, float y) {
    const uint32_t player = player_record(rdram);
    if (!missing(player)) store_f32(rdram, player + kind::y, y);
}

// The render word, flag 0x400 and the scenery colour of one of the descent's objects (skipped when it was not made).
void colour_scenery(uint8_t* rdram, uint32_t record) {
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x400);
    store_u32(rdram, record + kind::display, 0xC017AF90);
}
void place(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    store_f32(rdram, record + kind::x, x);
    store_f32(rdram, record + kind::y, y);
    store_f32(rdram, record + kind::z, z);
}

}  // namespace

// scene32_pair_objects_setup(task, objects): the bank loaded: two scenery objects, bank 666 entry 0 and bank 653
// entry 2, placed and coloured
ZEPHR_FUNC void func_8024B090_617E10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    create_keyed_scenery(rdram, ctx, t, 0x80000900);
    create_keyed_scenery(rdram, ctx, t, 0x80000900);
    const uint32_t made = collect_objects(rdram, ctx, t);
    // The game binds and writes both objects unchecked; an object that was not created is left out.
    if (const uint32_t r = small_record(rdram, collected_object(rdram, made, 0)); !missing(r)) {
        set_bank_entry(rdram, ctx, t, 0, 666, 0);
        colour_scenery(rdram, r);
        place(rdram, r, 100.0f, -410.0f, f32_at(rdram, 0x802593D8));
        store_u16(rdram, r + kind::yaw, 4096);
        copy_scenery_colour(rdram, r);
    }
    if (const uint32_t r = small_record(rdram, collected_object(rdram, made, 1)); !missing(r)) {
        set_bank_entry(rdram, ctx, t, 1, 653, 2);
        colour_scenery(rdram, r);
        place(rdram, r, 100.0f, -130.0f, 744.0f);
        copy_scenery_colour(rdram, r);
    }
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x8024B2D8);
}

// scene32_pair_objects_wait(task, objects): counts the frames with flag 128; on the 46th sound 506 and a rumble
ZEPHR_FUNC void func_8024B2D8_618058(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 128)) return;
    if (count_frame(rdram, t, task::counter) <= 44) return;
    store_u32(rdram, t + 0x44, 0);
    sound(rdram, ctx, 506);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_controller_rumble, uint32_t{0}, uint32_t{1}, uint32_t{10});
    }
    set_handler(rdram, ctx, t, 0x8024B350);
}

// scene32_descent_fall(task, objects): the speed grows downward while above -1.0; below -390.0 the brake
ZEPHR_FUNC void func_8024B350_6180D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float speed = load_f32(rdram, t + 0x44);
    if (static_cast<double>(speed) > -1.0)
        store_f32(rdram, t + 0x44, static_cast<float>(static_cast<double>(speed) - f64_at(rdram, 0x802593E0)));
    const float y = move_platform(rdram, t, objects);
    if (y <= -390.0f) set_handler(rdram, ctx, t, 0x8024B4C4);
    player_at_height(rdram, y);
    platform_view(rdram, ctx, t, 0x80259330, 218, y, {0x802593E8, 0x802593F8, 0x802593FC, 0x80259400}, 0x802593F0);
}

// scene32_descent_brake(task, objects): the speed eased while at or below the limit; below -410.0 the stop
ZEPHR_FUNC void func_8024B4C4_618244(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float speed = load_f32(rdram, t + 0x44);
    if (f64_at(rdram, 0x80259408) >= static_cast<double>(speed))
        store_f32(rdram, t + 0x44, static_cast<float>(static_cast<double>(speed) + f64_at(rdram, 0x80259410)));
    const float y = move_platform(rdram, t, objects);
    if (y <= -410.0f) {
        store_u16(rdram, t + task::counter, 0);
        sound(rdram, ctx, 508);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_controller_rumble, uint32_t{0}, uint32_t{1}, uint32_t{10});
        }
        set_handler(rdram, ctx, t, 0x8024B654);
    }
    player_at_height(rdram, y);
    platform_view(rdram, ctx, t, 0x80259368, 240, y, {0x80259418, 0x80259428, 0x8025942C, 0x80259430}, 0x80259420);
}

// scene32_descent_leave(task, objects): at count 15 the request for game mode 16 (scene word 0x108) and two sounds;
// from then on object 0 moves 1.5 a frame along its yaw
ZEPHR_FUNC void func_8024B654_6183D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c < 15) return;
    if (c == 15) {
        store_u8(rdram, game_state + 0x3A6, 1);
        store_u16(rdram, game_state + 0x04, 0x108);
        request_mode(rdram, ctx, 16, 0x108, 0, 1, 0);
        sound(rdram, ctx, 290);
        sound(rdram, ctx, 10);
    }
    const uint32_t model = small_record(rdram, object(rdram, objects, 0));
    if (missing(model)) return;  // the game does not check
    const auto [s, k] = sin_cos(rdram, ctx, load_u16(rdram, model + kind::yaw));
    store_f32(rdram, model + kind::x,
              static_cast<float>(static_cast<double>(load_f32(rdram, model + kind::x)) + 1.5 * static_cast<double>(k)));
    store_f32(rdram, model + kind::z,
              static_cast<float>(static_cast<double>(load_f32(rdram, model + kind::z)) - 1.5 * static_cast<double>(s)));
}
