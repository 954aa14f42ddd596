// The target marker: a white ground marker that, once the actor first shows
// it, starts at the arena centre and trails the player at 3.0 a frame inside
// the square +-390, publishing its point for the actor's throws; it is visible
// only while the module's shown word is nonzero.
#include <algorithm>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t marker_task = 0x8025C6E8;
constexpr uint32_t marker_point = 0x8025C70C;  // x, y, z, then the yaw as a float
constexpr uint32_t marker_scale = 0x8025C5DC;
constexpr uint32_t marker_display = 0x8017B6C0;  // resident
constexpr float bound = 390.0f;

void show(uint8_t* rdram, uint32_t objects, bool on) {
    const uint32_t o = object(rdram, objects, 0);
    if (!missing(o)) store_u8(rdram, o + object_visible, on ? 1 : 0);
}

}  // namespace

// scene41_marker_start(task, objects): the marker word, then the type-976 bank (the actor's bank value)
ZEPHR_FUNC void func_80248938_65B0E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_var_u32(rdram, marker_task, t);
    pausable(rdram, ctx, t);
    // The actor's bank value is read only when there is an actor task; without one the value is 0.
    const uint32_t actor = var_u32(rdram, bss::actor_task);
    const uint32_t value = missing(actor) ? 0 : load_u16(rdram, actor + task::bank_value);
    if (type_bank_ready(rdram, ctx, t, retire_task, value, 976))
        install41(rdram, ctx, t, s41::scene41_marker_setup_address);
}

// scene41_marker_setup(task, objects): the white marker object
ZEPHR_FUNC void func_80248998_65B148(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 3, 2);
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (!missing(r)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, t, r + 0x40, uint32_t{976}, uint32_t{0});
        store_u32(rdram, r + kind::flags, 256);
        store_u32(rdram, r + kind::display, marker_display | module_display);
    }
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000A00);
    const float s = data_f32(rdram, marker_scale);
    put_scale(rdram, r, s, s, s);
    if (!missing(r)) store_u16(rdram, r + kind::tilt, 6144);
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 255);
    set_work_flags(rdram, t, 0x20);
    install41(rdram, ctx, t, s41::scene41_marker_wait_address);
}

// scene41_marker_wait(task, objects): first shown, the marker at the arena centre (when there is an actor)
ZEPHR_FUNC void func_80248AD0_65B280(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (var_u32(rdram, bss::marker_shown) == 0) return;
    if (!missing(var_u32(rdram, bss::actor_task))) {
        show(rdram, objects, true);
        put_position(rdram, scenery_record(rdram, objects, 0), 0.0f, 200.0f, 0.0f);
    }
    install41(rdram, ctx, t, s41::scene41_marker_follow_address);
}

// scene41_marker_follow(task, objects): trail the player inside +-390 and publish the point; shown by the word
ZEPHR_FUNC void func_80248B4C_65B2FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!missing(var_u32(rdram, bss::actor_task))) {
        if (!near_player(rdram, ctx, t, 20.0f)) {
            const uint32_t p = player_record(rdram);
            if (!missing(p)) {
                GuestFrame frame(ctx, 0x18);
                call_guest(rdram, ctx, s11::turn_task_toward_xz, t, load_f32(rdram, p + kind::x),
                           load_f32(rdram, p + kind::z), uint32_t{256});
            }
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_task_velocity_from_yaw, t, 3.0f);
        }
        if (near_player(rdram, ctx, t, 5.0f)) {
            store_f32(rdram, t + 0x40, 0.0f);
            store_f32(rdram, t + 0x48, 0.0f);
        }
        const uint32_t o = load_u32(rdram, t + task::first_object);
        const uint32_t r = missing(o) ? 0 : load_u32(rdram, o + 0x30);
        if (!missing(r)) {
            store_f32(rdram, r + kind::x, std::clamp(load_f32(rdram, r + kind::x), -bound, bound));
            store_f32(rdram, r + kind::z, std::clamp(load_f32(rdram, r + kind::z), -bound, bound));
            for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, own41(marker_point) + 4 * i, load_u32(rdram, r + 4 + 4 * i));
            store_f32(rdram, own41(marker_point) + 12, static_cast<float>(load_s16(rdram, r + kind::yaw)));
        }
    }
    show(rdram, objects, var_u32(rdram, bss::marker_shown) != 0);
}
