// The platform ride's scripted sequence: twelve states of camera shots,
// overlay-14 actions, colour presets and the platform's drops, rises and
// climbs with the player on it, ending in the request of game mode 16; and
// the glow of object 5's falling loop relative to the player.
#include <cmath>

#include "scene38_access.h"
#include "zephr/convert.h"

using namespace velquora::scene38;

namespace {

namespace h {
// The addresses stand in running order: the intro hands on to pan, each state to the one listed
// after it, and exit to none. Each value equals the address in the name of its handler below, so
// the two must be changed together.
inline constexpr uint32_t pan = 0x802425DC;
inline constexpr uint32_t hold = 0x8024278C;
inline constexpr uint32_t rise_orbit = 0x802428B8;
inline constexpr uint32_t camera_sweep = 0x80242A5C;
inline constexpr uint32_t climb = 0x80242C3C;
inline constexpr uint32_t settle = 0x80242D80;
inline constexpr uint32_t pause = 0x80242EEC;
inline constexpr uint32_t fade_panel = 0x80242F50;
inline constexpr uint32_t slide_shots = 0x80242FD8;
inline constexpr uint32_t final_shots = 0x80243290;
inline constexpr uint32_t exit = 0x80243588;
}  // namespace h

// A number of a shot: a constant, or the f32 of the module at a link address.
struct V {
    // Read only while module_word is 0; otherwise it is ignored, and d() fills it with 0.0.
    float constant;
    uint32_t module_word = 0;
};
// Module numbers are looked up at each use, not when the table is built, which lets the shots
// below stay constexpr.
float val(const uint8_t* rdram, const V& v) { return v.module_word == 0 ? v.constant : module_f32(rdram, v.module_word); }
constexpr V d(uint32_t link) { return {0.0f, link}; }

struct Shot {
    // goal_kind also decides the target duration in shoot(): 1 gives 0.0, 2 gives not_given. A
    // shot therefore has no field for it.
    uint32_t tag, number, goal_kind;
    V eye_time;
    V eye[3], target[3];
    float fov;
};
// This is 2 to the power 32, which a float holds exactly. It takes the place of a duration and is
// not a length of time to calculate with.
constexpr float not_given = 4294967296.0f;
// clang-format off
constexpr Shot c1{0x8025C35C, 600, 1, {0.0f}, {{55.0f}, d(0x8025C6E4), {84.0f}}, {{-35.0f}, d(0x8025C6E8), {-39.0f}}, 55.0f};
// Has the x, z and field of view of c1, so moving from c1 to this shot can change only the heights
// of the eye and the target.
constexpr Shot c2{0x8025C394, 646, 2, d(0x8025C6EC), {{55.0f}, d(0x8025C6F0), {84.0f}}, {{-35.0f}, d(0x8025C6F4), {-39.0f}}, 55.0f};
constexpr Shot c3{0x8025C3CC, 650, 1, {0.0f}, {{35.0f}, d(0x8025C6F8), {43.0f}}, {{46.0f}, d(0x8025C6FC), {20.0f}}, 33.0f};
constexpr Shot c4{0x8025C404, 682, 1, {0.0f}, {{235.0f}, {250.0f}, d(0x8025C700)}, {{0.0f}, {0.0f}, {0.0f}}, 55.0f};
constexpr Shot c5{0x8025C43C, 724, 1, {0.0f}, {{35.0f}, d(0x8025C710), {43.0f}}, {{46.0f}, d(0x8025C714), {20.0f}}, 55.0f};
constexpr Shot c6{0x8025C474, 755, 2, {0.25f}, {{59.0f}, d(0x8025C71C), {10.0f}}, {{69.0f}, d(0x8025C720), {-10.0f}}, 55.0f};
constexpr Shot c7{0x8025C4AC, 759, 1, {0.0f}, {{0.0f}, d(0x8025C724), {900.0f}}, {{-7.0f}, d(0x8025C728), {-197.0f}}, 55.0f};
// The target's y of 0.0 is a placeholder: platform_settle passes the platform's height in its
// place each time it requests this shot.
constexpr Shot c8{0x8025C4E4, 844, 1, {0.0f}, {{-153.0f}, d(0x8025C744), {-206.0f}}, {{0.0f}, {0.0f}, {0.0f}}, 55.0f};
constexpr Shot c9{0x8025C51C, 906, 1, {0.0f}, {{36.0f}, {-310.0f}, {-115.0f}}, {{83.0f}, d(0x8025C750), {-50.0f}}, 55.0f};
constexpr Shot c10{0x8025C554, 924, 1, {0.0f}, {{160.0f}, {-316.0f}, {0.0f}}, {{69.0f}, {-342.0f}, {-2.0f}}, 30.0f};
constexpr Shot c11{0x8025C58C, 929, 1, {0.0f}, {{80.0f}, {-340.0f}, {0.0f}}, {{65.0f}, d(0x8025C760), {0.0f}}, 20.0f};
constexpr Shot c12{0x8025C5C4, 975, 1, {0.0f}, {{66.0f}, {-340.0f}, {-15.0f}}, {{65.0f}, d(0x8025C764), {0.0f}}, 20.0f};
// Mirrors c12 across z = 0: the eye goes from z = -15 to z = 15 while its x and y stay at 66 and
// -340.
constexpr Shot c13{0x8025C5FC, 980, 1, {0.0f}, {{66.0f}, {-340.0f}, {15.0f}}, {{65.0f}, d(0x8025C768), {0.0f}}, 20.0f};
constexpr Shot c14{0x8025C634, 985, 1, {0.0f}, {{85.0f}, {-346.0f}, {4.0f}}, {{66.0f}, {-348.0f}, {-3.0f}}, 55.0f};
constexpr Shot c15{0x8025C66C, 1025, 1, {0.0f}, {{32.0f}, d(0x8025C76C), {1.0f}}, {{84.0f}, {-336.0f}, {1.0f}}, 55.0f};
// clang-format on

// One shot: kind 1 with durations 0.0, or kind 2 with its eye duration and no target duration. The request's result.
int32_t shoot(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Shot& s, const float* target_y = nullptr) {
    const Vec3 eye{val(rdram, s.eye[0]), val(rdram, s.eye[1]), val(rdram, s.eye[2])};
    // A given target_y replaces only the height, so a shot can follow something that moves
    // vertically while its x and z stay as in the table.
    const Vec3 target{val(rdram, s.target[0]), target_y ? *target_y : val(rdram, s.target[1]), val(rdram, s.target[2])};
    const float target_time = s.goal_kind == 2 ? not_given : 0.0f;
    // A result of 0 is what pan and camera_sweep take as arrival, so they repeat the same request
    // every frame until they get it. The other callers ignore the result.
    return camera_goal(rdram, ctx, s.tag, s.number, t, 0, s.goal_kind, val(rdram, s.eye_time), eye, target_time, target, s.fov);
}

// The sync spreads the position of object 0 to the platform point, the collision copy and the
// heights of objects 1 to 4. A state that moves the platform before this call has them follow in
// the same frame; after a later move they keep the old height until the next sync.
void sync(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_38::platform_sync_objects, t, objects);
}
void glow(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_38::platform_update_glow, t, objects);
}
void preset_a(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_38::set_platform_scene_colors);
}
// The two callers use one motion each: rise_orbit passes angle 11 with no height change, and exit
// passes height 0.12 with no angle.
void orbit(uint8_t* rdram, zephr_context* ctx, uint32_t t, float height, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_orbit_target_ext_address), t, height, 0.0f, angle, 55.0f);
}
// The block fields the sequence writes: +0x00, +0x04, +0x08 and, when given, +0x0C.
struct Block {
    uint16_t a;
    uint32_t animation;
    float speed;
    uint16_t d = 0;
};
constexpr Block p1{0x1100, 0x04100043, 5.0f}, p2{0x1100, 0x01B80026, 3.0f}, p3{0x1100, 0x0348005E, 6.0f, 10},
    p4{0x1000, 0x01B80031, 5.0f, 3}, p5{0x1000, 0x03480025, 4.0f}, p6{0x1100, 0x01B8001B, 2.0f, 10};
void act(uint8_t* rdram, zephr_context* ctx, uint32_t action, const Block& b) {
    start_pose_action(rdram, ctx, action, b.a, b.animation, b.speed, b.d);
}

uint32_t platform(const uint8_t* rdram, uint32_t t, uint32_t objects) { return object_record(rdram, t, objects, 0); }
float platform_y(const uint8_t* rdram, uint32_t t, uint32_t objects) {
    const uint32_t r = platform(rdram, t, objects);
    // With object 0 missing the height reads 0.0 on each call, so a climb that adds its step to
    // this value does not accumulate.
    return missing(r) ? 0.0f : load_f32(rdram, r + kind::y);
}
void set_platform_y(uint8_t* rdram, uint32_t t, uint32_t objects, float y) { put_f32(rdram, platform(rdram, t, objects), kind::y, y); }
void set_player_y(uint8_t* rdram, float y) { put_f32(rdram, player_record(rdram), kind::y, y); }

constexpr uint8_t preset_b[15] = {30, 30, 30, 150, 150, 255, 116, 125, 87, 0, 50, 50, 0xCE, 125, 0xBA};
// Writes the same places as set_platform_scene_colors. The scenery colour (0, 0, 0, 185) and the
// 5.0 are equal in both; only the fifteen bytes and the source of the second value differ.
void colour_preset_b(uint8_t* rdram) {
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, game_state + gs::environment + i, preset_b[i]);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, game_state + gs::scenery_colour + i, i == 3 ? 185 : 0);
    store_f32(rdram, game_state + gs::environment_values, 5.0f);
    // Copied as a raw 32-bit word, so the bits of the value arrive unchanged without passing
    // through a float.
    store_u32(rdram, game_state + gs::environment_values + 4, load_u32(rdram, here(0x8025C740)));
}

}  // namespace

// platform_intro(task, objects): action 4 at n = 3; at 150 shot C1, object 5 hidden, action 4 again, preset A
ZEPHR_FUNC void func_8024245C_63775C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The set-up stored 0 in the counter, so this state's times are measured from its own start.
    const uint32_t n = count_frame(rdram, t);
    sync(rdram, ctx, t, objects);
    glow(rdram, ctx, t, objects);
    // Tested for equality so that the action starts once; with >= it would be started again on
    // each later frame.
    if (n == 3) act(rdram, ctx, 4, p1);
    if (n < 150) return;
    shoot(rdram, ctx, t, c1);
    set_shown(rdram, t, objects, 5, 0);
    store_u16(rdram, t + task::counter, 0);
    act(rdram, ctx, 4, p2);
    // Comes after this frame's glow, so the fixed preset is the last to write the scene colours
    // before pan, which does not call glow.
    preset_a(rdram, ctx);
    sound(rdram, ctx, 405);
    sound(rdram, ctx, 1733);
    next(rdram, ctx, t, h::pan);
}

// platform_pan(task, objects): shot C2 until it arrives; then C3 and the player placed at (65, y, 0)
ZEPHR_FUNC void func_802425DC_6378DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The request is repeated every frame while c2 is under way. On the frame it reports 0, c3 is
    // requested at once and the state changes.
    if (shoot(rdram, ctx, t, c2) == 0) {
        shoot(rdram, ctx, t, c3);
        store_u16(rdram, t + task::counter, 0);
        if (const uint32_t p = player_record(rdram); !missing(p)) {
            // Only x and z are written. The player's height stays as it was, since the platform
            // has not been moved by the sequence yet.
            store_f32(rdram, p + kind::x, 65.0f);
            store_f32(rdram, p + kind::z, 0.0f);
        }
        sound(rdram, ctx, 1734);
        next(rdram, ctx, t, h::hold);
    }
    sync(rdram, ctx, t, objects);
}

// platform_hold(task, objects): object 5 shown on the first frame; at n = 180 shot C4 and the drop to -450
ZEPHR_FUNC void func_8024278C_637A8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t n = count_frame(rdram, t);
    sync(rdram, ctx, t, objects);
    glow(rdram, ctx, t, objects);
    // pan stored 0 in the counter, so this is true on the first frame only. The sync and the glow
    // have already run, so object 5 has its new height before it is shown.
    if (n == 0) {
        set_shown(rdram, t, objects, 5, 1);
        return;
    }
    if (n < 180) return;
    shoot(rdram, ctx, t, c4);
    // The platform and the player get the same height here, after the sync above, so objects 1 to
    // 4 follow only when rise_orbit syncs.
    set_platform_y(rdram, t, objects, -450.0f);
    set_player_y(rdram, -450.0f);
    preset_a(rdram, ctx);
    sound(rdram, ctx, 1733);
    next(rdram, ctx, t, h::rise_orbit);
}

// platform_rise_orbit(task, objects): the platform rises with the camera orbiting; at y >= 600 shot C5
ZEPHR_FUNC void func_802428B8_637BB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The count is not tested: this state ends by height, not by time.
    count_frame(rdram, t);
    // The step is a double, so the sum is made in double and rounded to float once. Rounding the
    // step first could shift the accumulated height and with it the frame on which the state ends.
    const float y = static_cast<float>(wide(platform_y(rdram, t, objects)) + module_f64(rdram, 0x8025C708));
    set_platform_y(rdram, t, objects, y);
    // The rise starts at -450 from hold, so it covers 1050 units before the cut. On the frame that
    // reaches 600 the shot is requested instead of a further orbit step.
    if (y < 600.0f) {
        orbit(rdram, ctx, t, 0.0f, 11);
    } else {
        shoot(rdram, ctx, t, c5);
        set_shown(rdram, t, objects, 5, 1);
        // The height reached is dropped at the cut: platform and player both restart from this one
        // module value, which keeps them together for the next shot.
        const float after = module_f32(rdram, 0x8025C718);
        set_platform_y(rdram, t, objects, after);
        set_player_y(rdram, after);
        store_u16(rdram, t + task::counter, 0);
        sound(rdram, ctx, 1734);
        next(rdram, ctx, t, h::camera_sweep);
    }
    sync(rdram, ctx, t, objects);
}

// platform_camera_sweep(task, objects): shot C6 until it arrives; then C7, objects 6 shown and 5 hidden, preset A
ZEPHR_FUNC void func_80242A5C_637D5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    count_frame(rdram, t);
    sync(rdram, ctx, t, objects);
    glow(rdram, ctx, t, objects);
    // Everything below runs once, on the frame c6 arrives. Until then the state only syncs, glows
    // and repeats the request.
    if (shoot(rdram, ctx, t, c6) != 0) return;
    shoot(rdram, ctx, t, c7);
    set_shown(rdram, t, objects, 6, 1);
    set_shown(rdram, t, objects, 5, 0);
    // This is the height climb starts from, given to both platform and player because climb
    // carries them together.
    const float y = module_f32(rdram, 0x8025C72C);
    set_platform_y(rdram, t, objects, y);
    set_player_y(rdram, y);
    preset_a(rdram, ctx);
    store_u16(rdram, t + task::counter, 0);
    sound(rdram, ctx, 1733);
    next(rdram, ctx, t, h::climb);
}

// platform_climb(task, objects): the climb with the player; at its height the rise speed and colour preset B
ZEPHR_FUNC void func_80242C3C_637F3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const float y = static_cast<float>(wide(platform_y(rdram, t, objects)) + module_f64(rdram, 0x8025C730));
    set_platform_y(rdram, t, objects, y);
    // The height is not clamped to the limit, so settle carries on from wherever the last step
    // ended.
    if (y >= module_f32(rdram, 0x8025C738)) {
        // settle takes its speed from this field and does not initialise it, so it has to be
        // stored before the state changes.
        store_f32(rdram, t + 0x94, module_f32(rdram, 0x8025C73C));
        colour_preset_b(rdram);
        next(rdram, ctx, t, h::settle);
    }
    // Done on each frame, the last one included, so the player rises by the same amount as the
    // platform.
    set_player_y(rdram, platform_y(rdram, t, objects));
    sync(rdram, ctx, t, objects);
}

// platform_settle(task, objects): the decelerating rise to -360 with shot C8 on the platform
ZEPHR_FUNC void func_80242D80_638080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The speed is read before it is reduced below, so this frame still moves by the old value.
    const float speed = load_f32(rdram, t + 0x94);
    float y = platform_y(rdram, t, objects) + speed;
    set_platform_y(rdram, t, objects, y);
    // Requested each frame with the new height so that the view follows the platform. It comes
    // before the clamp below, so on the last frame the target can lie slightly above -360.
    shoot(rdram, ctx, t, c8, &y);
    // Once the speed is 0.5 or less it is left alone, so the platform goes on at that pace to the
    // end height instead of slowing further.
    if (wide(speed) > 0.5) store_f32(rdram, t + 0x94, static_cast<float>(wide(speed) - module_f64(rdram, 0x8025C748)));
    // Removes the overshoot: from -360.3 at speed 0.5 the sum is -359.8, and platform and player
    // are both put at exactly -360.
    if (y >= -360.0f) {
        y = -360.0f;
        set_platform_y(rdram, t, objects, y);
        store_u16(rdram, t + task::counter, 0);
        next(rdram, ctx, t, h::pause);
    }
    set_player_y(rdram, y);
    sync(rdram, ctx, t, objects);
}

// platform_pause(task, objects): 31 frames, then sound 407
ZEPHR_FUNC void func_80242EEC_6381EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // Counting starts at the 0 stored by settle, so the value 30 comes on the 31st frame.
    if (count_frame(rdram, t) >= 30) {
        sound(rdram, ctx, 407);
        next(rdram, ctx, t, h::fade_panel);
    }
    sync(rdram, ctx, t, objects);
}

// platform_fade_panel(task, objects): object 4 fades by 2; below 2 it is hidden, the collision flag alone, object 7 shown
ZEPHR_FUNC void func_80242F50_638250(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The move to slide_shots lies inside this block, so it depends on object 4 being there.
    if (const uint32_t r4 = object_record(rdram, t, objects, 4); !missing(r4)) {
        const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r4 + kind::alpha) - 2);
        store_u8(rdram, r4 + kind::alpha, alpha);
        // Ending at 0 or 1 stops the fade before the byte can wrap. From 154 the 76th step gives 2
        // and goes on, and the 77th gives 0 and ends it; an odd start ends at 1.
        if (alpha < 2) {
            set_shown(rdram, t, objects, 4, 0);
            store_u16(rdram, t + task::counter, 0);
            // A plain store, not an OR: it replaces the 0xC00 written at set-up.
            store_u32(rdram, t + 0x2C, task::collidable);
            set_shown(rdram, t, objects, 7, 1);
            next(rdram, ctx, t, h::slide_shots);
        }
    }
    sync(rdram, ctx, t, objects);
}

// platform_slide_shots(task, objects): shot C9 at 30; from 60 object 7 slides to x = 0; action 5 at 120; C10 at 150; C11 at 195
ZEPHR_FUNC void func_80242FD8_6382D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t n = count_frame(rdram, t);
    if (n == 30) shoot(rdram, ctx, t, c9);
    if (n >= 60) {
        if (const uint32_t r7 = object_record(rdram, t, objects, 7); !missing(r7)) {
            // Object 7 was placed at x = 162 by the set-up. The frames from 60 to 195 give 136
            // steps, so reaching 0 in this state takes about 1.2 units a step.
            float x = static_cast<float>(wide(load_f32(rdram, r7 + kind::x)) - module_f64(rdram, 0x8025C758));
            // Holds the object at 0 once it arrives; the later frames subtract again and are
            // brought back here.
            if (x <= 0.0f) x = 0.0f;
            store_f32(rdram, r7 + kind::x, x);
        }
        if (n == 120) {
            act(rdram, ctx, 5, p3);
        } else if (n == 150) {
            shoot(rdram, ctx, t, c10);
        } else if (n == 195) {
            shoot(rdram, ctx, t, c11);
            store_u16(rdram, t + task::counter, 0);
            // The state ends by time alone, without testing whether object 7 has reached 0. The
            // sync below is the last one of the sequence, as final_shots and exit do not call it.
            next(rdram, ctx, t, h::final_shots);
        }
    }
    sync(rdram, ctx, t, objects);
}

// platform_final_shots(task, objects): shots C12-C14 and actions 5, 4, 5; at 278 the player's task is released
ZEPHR_FUNC void func_80243290_638590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = count_frame(rdram, t);
    // The three cuts are 51 frames apart. Equality makes each request once, so no count may be
    // skipped.
    if (n == 51) shoot(rdram, ctx, t, c12);
    if (n == 102) shoot(rdram, ctx, t, c13);
    if (n == 153) shoot(rdram, ctx, t, c14);
    if (n == 180) act(rdram, ctx, 5, p4);
    if (n == 218) act(rdram, ctx, 4, p5);
    if (n != 278) return;
    act(rdram, ctx, 5, p6);
    if (const uint32_t player = load_u32(rdram, game_state + gs::player_task); !missing(player)) {
        // Clears the single bit 0x40 and keeps the others. If the player's task is missing, only
        // these two writes are skipped and the sequence still goes on to exit.
        store_u32(rdram, player + 0x2C, load_u32(rdram, player + 0x2C) & ~0x40u);
        store_u32(rdram, player + 0x44, 0);
    }
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, h::exit);
}

// platform_exit(task, objects): shot C15 at 30, then the eye rises 0.12 a frame; sound 10 at 165; game mode 16 at 180
ZEPHR_FUNC void func_80243588_638888(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = count_frame(rdram, t);
    if (n < 30) return;
    // c15 sets the view that the orbit then raises, so it has to come first. The orbit runs on
    // counts 31 to 180, which is 150 steps of 0.12, or 18 units in all.
    if (n == 30) shoot(rdram, ctx, t, c15);
    else orbit(rdram, ctx, t, 0.12f, 0);
    if (n == 165) sound(rdram, ctx, 10);
    // Equality makes the mode request once. No further state is set, so the handler stays the same
    // after it.
    if (n != 180) return;
    // Scene 50 and entry 1 are stored here and also passed to request_mode below, so both places
    // must be changed together.
    store_u16(rdram, game_state + gs::scene_id, 50);
    store_u16(rdram, game_state + gs::scene_entry, 1);
    store_u8(rdram, game_state + gs::mode_byte, 1);
    store_u8(rdram, game_state + gs::mode_byte + 1, 1);
    request_mode(rdram, ctx, 16, 50, 1, 1, 2);
}

// platform_update_glow(task, objects): object 5 falls in its loop; the scene colours glow with its nearness to the player
ZEPHR_FUNC void func_80243E48_639148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r5 = object_record(rdram, t, objects, 5);
    if (missing(r5)) return;  // no object 5: nothing falls or glows
    float y = static_cast<float>(wide(load_f32(rdram, r5 + kind::y)) - module_f64(rdram, 0x8025C788));
    // Below the lower limit the object restarts at the top value, and the amount by which it
    // passed the limit is dropped.
    if (wide(y) < module_f64(rdram, 0x8025C790)) y = module_f32(rdram, 0x8025C798);
    store_f32(rdram, r5 + kind::y, y);
    const Vec3 p = player_position(rdram);
    const float ox = load_f32(rdram, r5 + kind::x);
    uint32_t a;
    {
        GuestFrame frame(ctx, 0x18);
        a = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, y - p.y, ox - p.x));
    }
    store_u8(rdram, game_state + 0xF2C, 110);
    store_u8(rdram, game_state + 0xF2E, 0xBA);
    // Only the low 16 bits of the angle count, and they are sign-extended: 0xF800 becomes -2048,
    // passed on as 0xFFFFF800.
    const float s = sin13(rdram, ctx, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(a))));
    // The product is cut to a whole number and its low byte kept, so a negative sine is stored in
    // two's complement: -0.5 gives -40, stored as 216.
    store_u8(rdram, game_state + 0xF2D, static_cast<uint8_t>(zephr::trunc_to_s32(s * 80.0f)));
    // Only the vertical distance counts. At the same height the result is 1, at 50 units it is
    // 0.75, and from 200 units on it is 0 after the clamp.
    float near = static_cast<float>(1.0 - std::abs(wide(p.y) - wide(y)) / 200.0);
    if (near < 0.0f) near = 0.0f;
    if (near > 1.0f) near = 1.0f;
    // With nearness held between 0 and 1, a scale of up to 255 fits the byte. At 0.75 the scales
    // 20, 255 and 64 give 15, 191 and 48.
    const auto byte = [&](float scale) { return static_cast<uint8_t>(zephr::trunc_to_s32(near * scale)); };
    store_u8(rdram, game_state + 0xF29, byte(20.0f));
    store_u8(rdram, game_state + 0xF2B, byte(20.0f));
    store_u8(rdram, game_state + 0xF2A, byte(255.0f));
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, game_state + 0xF20 + i, byte(64.0f));
}
