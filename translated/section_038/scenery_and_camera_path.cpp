// The animated scenery group (eleven objects that turn and pulse their
// colours every frame, with one child task) and the position-driven camera
// path (fixed poses chosen by where the player stands, with the zone pair).
#include "scene38_access.h"
#include "zephr/convert.h"

using namespace velquora::scene38;

namespace {

constexpr uint32_t group_animate = 0x80249960;
constexpr uint32_t group_child = 0x80258C34;
constexpr uint32_t colour_factor = 0x8025CD30;  // f64
constexpr uint32_t module_display_bit = 0x40000000;

// The byte of a value: truncated toward zero to 32 bits, the low eight bits stored.
void put_byte_of(uint8_t* rdram, uint32_t r, uint32_t offset, double value) {
    put_u8(rdram, r, offset, static_cast<uint8_t>(zephr::trunc_to_s32(value)));
}
void turn(uint8_t* rdram, uint32_t r, int32_t step) {
    if (!missing(r)) store_u16(rdram, r + kind::yaw, static_cast<uint16_t>((load_u16(rdram, r + kind::yaw) + step) & 0x1FFF));
}

// The camera path's poses.
namespace path {
inline constexpr uint32_t wait_line = 0x80249EF8;
inline constexpr uint32_t pan = 0x80249FF4;
inline constexpr uint32_t hold = 0x8024A0D4;
inline constexpr uint32_t zone_switch = 0x8024A1B4;
inline constexpr uint32_t zone_return = 0x8024A33C;
inline constexpr uint32_t wait_descent = 0x8024A418;
inline constexpr uint32_t wait_deeper = 0x8024A4FC;
inline constexpr uint32_t track_player = 0x8024A54C;
}  // namespace path

float m(const uint8_t* rdram, uint32_t link) { return module_f32(rdram, link); }
int32_t pose(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, const Vec3& eye,
             const Vec3& target, uint32_t mode = 0) {
    return camera_request(rdram, ctx, tag, number, t, mode, eye, target, 55.0f);
}

}  // namespace

// scenery_group_init(task, objects): the eleven objects, the counters, the child task
ZEPHR_FUNC void func_80249170_63E470(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t s1 = here(0x80258C48) | module_display_bit;
    const uint32_t s2 = here(0x80258CE8) | module_display_bit;
    const struct {
        uint32_t key, render, display, entry, model_bank, model_entry;
        uint8_t colour_1[4];
        bool coloured_1, coloured_2;
    } pieces[11] = {
        {0x80000C00, 0x4000, s1, 2, 760, 12, {}, false, true},
        {0x80000600, 0x4100, s2, 3, 769, 4, {255, 255, 180, 128}, true, true},
        {0x80000600, 0x4100, s2, 5, 769, 6, {255, 150, 0, 76}, true, true},
        {0x80000600, 0x4100, s2, 7, 769, 4, {255, 100, 100, 204}, true, true},
        {0x80000600, 0x4100, s2, 8, 769, 9, {255, 0, 255, 204}, true, true},
        {0x80000C00, 0x4000, s1, 10, 769, 11, {}, false, true},
        {0x80000600, 0x4100, s2, 12, 769, 9, {255, 200, 0, 180}, true, true},
        {0x80000C00, 0, 0xC017AD28, 13, 0, 0, {}, false, false},
        {0x80000C00, 0x4000, s1, 15, 769, 16, {}, false, true},
        {0x80000C00, 0x4000, s1, 17, 760, 13, {}, false, true},
        {0x80000C00, 0x4000, s1, 18, 760, 13, {}, false, true},
    };
    uint32_t count = 0;
    for (const auto& p : pieces) count = build_keyed_scenery(rdram, ctx, t, p.key);
    for (uint32_t i = 0; i < 11 && i < count; ++i) {
        const auto& p = pieces[i];
        const uint32_t r = scenery_record(rdram, object_array, i);
        if (!missing(r)) store_u32(rdram, r + kind::display, p.display);
        or_u32(rdram, r, kind::flags, p.render);
        if (p.coloured_1) put_colour(rdram, r, kind::colour_1, p.colour_1[0], p.colour_1[1], p.colour_1[2], p.colour_1[3]);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, t, i, p.entry);
        }
        if (p.model_bank != 0) resolve_model(rdram, ctx, t, r, p.model_bank, p.model_entry);
        if (p.coloured_2) put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    }
    for (uint32_t o : {0x90u, 0x92u, 0x94u, 0x96u}) store_u16(rdram, t + o, 0);
    store_u16(rdram, t + 0x98, 92);
    create_child_task(rdram, ctx, section, t, group_child);
    next(rdram, ctx, t, group_animate);
}

// scenery_group_animate(task, objects): the turns, the counter-driven colour bytes and the sine of object 10
ZEPHR_FUNC void func_80249960_63EC60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, t + 0x96);
    const uint16_t w = load_u16(rdram, t + 0x94);
    const uint16_t a = load_u16(rdram, t + 0x92);
    const auto r = [&](uint32_t i) { return object_record(rdram, t, objects, i); };
    const uint32_t red = kind::colour_2, green = kind::colour_2 + 1;
    put_u8(rdram, r(0), red, static_cast<uint8_t>(c));
    put_byte_of(rdram, r(1), red, module_f64(rdram, colour_factor) * c);
    turn(rdram, r(2), 1);
    turn(rdram, r(3), -9);
    put_byte_of(rdram, r(3), green, 1.5 * c);
    put_u8(rdram, r(4), green, static_cast<uint8_t>(c));
    turn(rdram, r(5), 4);
    put_byte_of(rdram, r(5), red, 0.5 * w);
    turn(rdram, r(6), -5);
    put_byte_of(rdram, r(6), green, 0.5 * w);
    turn(rdram, r(7), 11);
    put_u8(rdram, r(8), green, static_cast<uint8_t>(c));
    put_u8(rdram, r(9), red, static_cast<uint8_t>(c));
    const float s = sin13(rdram, ctx, a);
    put_byte_of(rdram, r(10), green, wide(128.0f + 128.0f * s));
    store_u16(rdram, t + 0x92, static_cast<uint16_t>((a + 22) & 0x1FFF));
    store_u16(rdram, t + 0x94, static_cast<uint16_t>(w + 1));
    store_u16(rdram, t + 0x96, static_cast<uint16_t>(c - 1));
}

// camera_path_wait_player_task(task, objects): the current combatant task exists
ZEPHR_FUNC void func_80249EC4_63F1C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!missing(load_u32(rdram, game_state + gs::player_task))) next(rdram, ctx, t, path::wait_line);
}

// camera_path_wait_line(task, objects): the player at or past the line: pose A, actions, sound 1629, music 73
ZEPHR_FUNC void func_80249EF8_63F1F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float line = m(rdram, 0x8025CD38);
    if (!(line <= player_position(rdram).x)) return;
    pose(rdram, ctx, t, 0x8025CB70, 607, {m(rdram, 0x8025CD3C), -197.0f, -40.0f}, {line, -179.0f, -5.0f});
    request_take_over(rdram, ctx);
    sound(rdram, ctx, 1629);
    music(rdram, ctx, 73);
    next(rdram, ctx, t, path::pan);
}

// camera_path_pan(task, objects): pose B, a timed move, until the request answers 0
ZEPHR_FUNC void func_80249FF4_63F2F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t result = camera_goal(rdram, ctx, 0x8025CBA8, 626, t, 0, 2, 15.0f,
                                       {m(rdram, 0x8025CD40), -32.0f, m(rdram, 0x8025CD44)}, 4294967296.0f,
                                       {13.0f, -292.0f, -5.0f}, 55.0f);
    if (result != 0) return;
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, path::hold);
}

// camera_path_hold(task, objects): on the 121st frame pose C and action 1
ZEPHR_FUNC void func_8024A0D4_63F3D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t) < 120) return;
    pose(rdram, ctx, t, 0x8025CBE0, 640, {m(rdram, 0x8025CD48), -180.0f, -30.0f}, {m(rdram, 0x8025CD4C), -185.0f, 0.0f}, 2);
    start_action_without_block(rdram, ctx, 1);
    next(rdram, ctx, t, path::wait_descent);
}

// camera_zone_switch(task, objects): x >= -560: pose F back to the descent; x <= -620: pose G and the return
ZEPHR_FUNC void func_8024A1B4_63F4B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float px = player_position(rdram).x;
    if (px >= -560.0f) {
        pose(rdram, ctx, t, 0x8025CC18, 657, {m(rdram, 0x8025CD50), -184.0f, -29.0f}, {-300.0f, -500.0f, 0.0f});
        next(rdram, ctx, t, path::wait_descent);
    } else if (px <= -620.0f) {
        pose(rdram, ctx, t, 0x8025CC50, 664, {m(rdram, 0x8025CD54), -180.0f, 0.0f}, {m(rdram, 0x8025CD58), -185.0f, 0.0f});
        next(rdram, ctx, t, path::zone_return);
    }
}

// camera_zone_return(task, objects): the player at or past pose H's line: pose H and the switch again
ZEPHR_FUNC void func_8024A33C_63F63C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!(m(rdram, 0x8025CD5C) <= player_position(rdram).x)) return;
    pose(rdram, ctx, t, 0x8025CC88, 678, {m(rdram, 0x8025CD60), -180.0f, -30.0f}, {m(rdram, 0x8025CD64), -185.0f, 0.0f});
    next(rdram, ctx, t, path::zone_switch);
}

// camera_path_wait_descent(task, objects): the player at y <= -500: pose D
ZEPHR_FUNC void func_8024A418_63F718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!(player_position(rdram).y <= -500.0f)) return;
    pose(rdram, ctx, t, 0x8025CCC0, 692, {-234.0f, m(rdram, 0x8025CD68), -64.0f}, {-240.0f, -532.0f, 30.0f});
    next(rdram, ctx, t, path::wait_deeper);
}

// camera_path_wait_deeper(task, objects): the player at y <= -600
ZEPHR_FUNC void func_8024A4FC_63F7FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_position(rdram).y <= -600.0f) next(rdram, ctx, t, path::track_player);
}

// camera_path_track_player(task, objects): pose E on the player, every frame
ZEPHR_FUNC void func_8024A54C_63F84C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 p = player_position(rdram);
    pose(rdram, ctx, t, 0x8025CCF8, 714, {-243.0f, m(rdram, 0x8025CD6C), -64.0f}, {p.x, p.y + 10.0f, p.z});
}
