// The platform set piece's entry: the platform point and the eleven scatter
// pieces, the idle path (flag 317 clear) and the set-up of the ride's eight
// objects with the player, the camera and the scene colours (flag 317 set);
// the per-frame sync of the objects with the platform and the colour preset.
// The ride's scripted sequence starts at platform_intro.
#include "scene38_access.h"

using namespace velquora::scene38;

namespace {

namespace h {
inline constexpr uint32_t setup_idle = 0x80241BC4;
inline constexpr uint32_t idle = 0x80241C28;
inline constexpr uint32_t setup = 0x80241C34;
inline constexpr uint32_t intro = 0x8024245C;
}  // namespace h

constexpr uint32_t scatter_descriptor = 0x802585D4;
constexpr uint32_t module_display_bit = 0x40000000;
constexpr uint32_t start_y = 0x8025C6B8;       // f32: the platform point's first y
constexpr uint32_t object_ys = 0x8025C6BC;     // six f32: objects 0 to 5
constexpr uint32_t setup_y = 0x8025C6D4;       // f32: the platform point at set-up
constexpr uint32_t player_y = 0x8025C6D8;      // f32
constexpr uint32_t eye_y = 0x8025C6DC;         // f32
constexpr uint32_t target_y = 0x8025C6E0;      // f32
constexpr uint32_t tag_opening = 0x8025C324;
constexpr uint32_t environment_word = 0x8025C79C;
constexpr float scatter_y = 95.0f;
constexpr float scatter_points[11][2] = {{-182, 0}, {-140, 40}, {-102, 80}, {-22, 80},   {-2, 40},  {30, 0},
                                         {55, -40},  {75, -80},  {155, -80}, {195, -40}, {234, 0}};
constexpr uint8_t preset_colours[15] = {0, 0, 0, 255, 180, 220, 20, 30, 0xE2, 20, 250, 20, 110, 80, 0xBA};

void platform_point(uint8_t* rdram, const Vec3& at) { put_vec3(rdram, here(bss::platform), at); }

struct Piece {
    uint32_t key, bank, entry, render, display;
    bool placed;
};

}  // namespace

// platform_scene_start(task, objects): the platform point, the eleven scatter pieces, the path by flag 317
ZEPHR_FUNC void func_80241A60_636D60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    platform_point(rdram, {0.0f, module_f32(rdram, start_y), 0.0f});
    for (const auto& p : scatter_points) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_38::spawn_scatter_piece, p[0], scatter_y, p[1]);
    }
    next(rdram, ctx, t, flag_test(rdram, ctx, 317) ? h::setup : h::setup_idle);
}

// platform_setup_idle(task, objects): one object of the plain descriptor and the idle collision
ZEPHR_FUNC void func_80241BC4_636EC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    store_u32(rdram, t + 0x2C, 0xC00);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 762, 8));
    next(rdram, ctx, t, h::idle);
}

// platform_setup(task, objects): the eight objects, the player at the start, the action request, the opening view
ZEPHR_FUNC void func_80241C34_636F34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Piece pieces[8] = {{0x80000900, 771, 0, 0x400, 0xC017AF90, true},
                             {0x80000900, 771, 1, 0x400, 0xC017AF90, true},
                             {0x80000900, 771, 3, 0x400, 0xC017AF90, true},
                             {0x80000900, 771, 4, 0x4000, here(0x802585E8) | module_display_bit, true},
                             {0x80000300, 772, 0, 0x4100, here(0x80258688) | module_display_bit, true},
                             {0x80000900, 762, 13, 0x400, 0xC017AD28, true},
                             {0x80000900, 762, 9, 0x400, 0xC017AD28, false},
                             {0x80000600, 762, 11, 0x100, 0xC017B5A8, false}};
    uint32_t count = 0;
    for (const Piece& p : pieces) count = build_keyed_scenery(rdram, ctx, t, p.key);
    const uint32_t objects = object_array;
    for (uint32_t i = 0; i < 8 && i < count; ++i) {
        const Piece& p = pieces[i];
        set_bank_entry(rdram, ctx, t, i, p.bank, p.entry);
        const uint32_t r = scenery_record(rdram, objects, i);
        or_u32(rdram, r, kind::flags, p.render);
        if (missing(r)) continue;
        store_u32(rdram, r + kind::display, p.display);
        if (p.placed) put_position(rdram, r, 0.0f, module_f32(rdram, object_ys + 4 * i), 0.0f);
        if (i == 3 || i == 4) {
            put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
            resolve_model(rdram, ctx, t, r, 760, i == 3 ? 15 : 18);
        } else if (i != 7) {
            copy_scenery_colour(rdram, r);
        }
    }
    put_colour(rdram, object_record(rdram, t, objects, 4), kind::colour_1, 255, 255, 255, 154);
    put_position(rdram, object_record(rdram, t, objects, 7), 162.0f, -1.0f, 0.0f);
    put_colour(rdram, object_record(rdram, t, objects, 7), kind::colour_1, 255, 175, 0, 128);
    set_shown(rdram, t, objects, 6, 0);
    set_shown(rdram, t, objects, 7, 0);
    platform_point(rdram, {0.0f, module_f32(rdram, setup_y), 0.0f});
    store_u32(rdram, t + 0x2C, 0xC00);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 771, 2));
    if (const uint32_t p = player_record(rdram); !missing(p)) {
        put_vec3(rdram, p + kind::x, {-76.0f, module_f32(rdram, player_y), 0.0f});
        store_u16(rdram, p + kind::yaw, 2048);
    }
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, t + 0x90, 0);
    store_u8(rdram, t + 0x98, 0);
    request_take_over(rdram, ctx);
    camera_request(rdram, ctx, tag_opening, 532, t, 0, {-65.0f, module_f32(rdram, eye_y), 15.0f},
                   {-76.0f, module_f32(rdram, target_y), 0.0f}, 35.0f);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_38::set_platform_scene_colors);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    sound(rdram, ctx, 404);
    sound(rdram, ctx, 1734);
    next(rdram, ctx, t, h::intro);
}

// spawn_scatter_piece(x, y, z): a scatter-piece task (layer 3) at the point; a failed creation is ignored
ZEPHR_FUNC void func_80243C30_638F30(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 at{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const uint32_t t = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + gs::spawn_parent), scatter_descriptor, 3);
    if (!missing(t)) put_vec3(rdram, t + 0x90, at);
}

// platform_sync_objects(task, objects): the collision copy, the platform point, the objects' heights, object 3's picture
ZEPHR_FUNC void func_80243CC0_638FC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r0 = object_record(rdram, t, objects, 0);
    if (missing(r0)) return;  // no platform object: nothing to follow
    const Vec3 at = vec3_at(rdram, r0 + kind::x);
    put_vec3(rdram, t + 0x78, at);
    for (uint32_t o : {0x84u, 0x86u, 0x88u}) store_u16(rdram, t + o, 0);
    platform_point(rdram, at);
    for (uint32_t i = 1; i <= 4; ++i) put_f32(rdram, object_record(rdram, t, objects, i), kind::y, at.y);
    const bool odd = (load_u16(rdram, t + 0x90) % 90) % 2 != 0;
    resolve_model(rdram, ctx, t, object_record(rdram, t, objects, 3), 760, odd ? 14 : 15);
    const uint32_t r4 = object_record(rdram, t, objects, 4);
    add_u8(rdram, r4, kind::colour_2, 1);
    add_u8(rdram, r4, kind::colour_2 + 1, 1);
}

// set_platform_scene_colors(): colour preset A of the scene colour bytes and floats
ZEPHR_FUNC void func_802441AC_6394AC(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, game_state + gs::environment + i, preset_colours[i]);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, game_state + gs::scenery_colour + i, i == 3 ? 185 : 0);
    store_f32(rdram, game_state + gs::environment_values, 5.0f);
    store_u32(rdram, game_state + gs::environment_values + 4, load_u32(rdram, here(environment_word)));
}
