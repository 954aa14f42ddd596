// The player's shots: at most four shot tasks in the slots of the game state,
// each flying straight at 15 units a frame until it has gone 150 units or met
// a surface, and the tests by which the field objects' handlers ask whether a
// shot hits a point of theirs and then remove it.
#include "field_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace shot = velquora::section17::shot_task;
namespace slots = velquora::section17::tracked_shots;
namespace fo = velquora::section17::field_object;
namespace info = velquora::section17::object_kind_info;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;
using velquora::section17::data_address;
using field::Point;

constexpr uint32_t state = gs::address;
constexpr uint32_t shot_layer = 3;
constexpr float shot_speed = 15.0f;
constexpr float shot_range = 150.0f;
constexpr float start_offset = 3.0f;
constexpr uint32_t shot_sound = 936;
constexpr int32_t hit_arc = 1365;  // 60 degrees

Point position(const uint8_t* rdram, uint32_t task) {
    return {load_f32(rdram, task + shot::x), load_f32(rdram, task + shot::y), load_f32(rdram, task + shot::z)};
}
Point velocity(const uint8_t* rdram, uint32_t task) {
    return {load_f32(rdram, task + shot::velocity_x), load_f32(rdram, task + shot::velocity_y),
            load_f32(rdram, task + shot::velocity_z)};
}

uint32_t release(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s17::release_tracked_task, task));
}

}  // namespace

// test_point_against_tracked_tasks(field object) -> the shot hitting its kind's hit point, or 0
ZEPHR_FUNC void func_801FD68C_5AE68C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_u32(ctx, 0);
    const uint32_t kind = load_u8(rdram, task + fo::kind);
    const uint32_t e = load_u32(rdram, data_address(g::object_kind_info_table) + 4 * kind);
    // A kind without a record has no hit point (the game does not check).
    if (missing(e)) return return_u32(ctx, 0);
    const int32_t yaw = load_s16(rdram, task + fo::yaw);
    const float s = access::sin_13bit(rdram, ctx, yaw);
    const float c = access::cos_13bit(rdram, ctx, yaw);
    const float ex = load_f32(rdram, e + info::hit_x), ey = load_f32(rdram, e + info::hit_y);
    const float ez = load_f32(rdram, e + info::hit_z);
    const float x = load_f32(rdram, task + fo::x) + c * ex + s * ez;
    const float y = load_f32(rdram, task + fo::y) + ey;
    const float z = load_f32(rdram, task + fo::z) + c * ez - s * ex;
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s17::find_shot_hitting_point, x, y, z,
                                                     load_f32(rdram, e + info::radius))));
}

// start_tracked_shot(shot): its flash and its sound, then flight from the next frame
ZEPHR_FUNC void func_801FD7B4_5AE7B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point p = position(rdram, task);
    {
        GuestFrame frame(ctx, 0x48);
        call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.x, p.y, p.z, 0u, 0.0f, 0.0f, 0.0f, 255, 255, 255, 0,
                   255, 0, 180, -4, load_f32(rdram, data_address(g::shot_flash_value)), 20, 0);
        call_guest(rdram, ctx, s17::play_sound_at_point_panned, p.x, p.y, p.z, shot_range, shot_sound);
    }
    store_u16(rdram, task + shot::counter, 0);
    store_f32(rdram, task + shot::flown, 0.0f);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::fly_tracked_shot_address));
}

// fly_tracked_shot(shot): one step; released after 150 units or when the last step met a surface
ZEPHR_FUNC void func_801FD884_5AE884(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point v = velocity(rdram, task);
    Point p = position(rdram, task);
    p = {p.x + v.x, p.y + v.y, p.z + v.z};
    store_f32(rdram, task + shot::x, p.x);
    store_f32(rdram, task + shot::y, p.y);
    store_f32(rdram, task + shot::z, p.z);
    const float flown = load_f32(rdram, task + shot::flown) + load_f32(rdram, task + shot::speed);
    store_f32(rdram, task + shot::flown, flown);
    if (flown >= shot_range) {
        release(rdram, ctx, task);
        return;
    }
    // The previous step, from two steps back to one step back.
    const Point from{p.x - 2.0f * v.x, p.y - 2.0f * v.y, p.z - 2.0f * v.z};
    const Point to{p.x - v.x, p.y - v.y, p.z - v.z};
    int32_t hit;
    {
        GuestFrame frame(ctx, 0x18);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_4, from.x, from.y, from.z, to.x, to.y, to.z);
    }
    if (hit != 0) release(rdram, ctx, task);
}

// launch_tracked_shot(f12 x, f14 y, a2 z, a3 dx, dy, dz) -> the shot in the first free slot, or 0
ZEPHR_FUNC void func_801FD97C_5AE97C(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const float dx = arg_word_f32(rdram, ctx, 3), dy = arg_word_f32(rdram, ctx, 4), dz = arg_word_f32(rdram, ctx, 5);
    uint32_t task = 0;
    uint32_t slot = 0;
    for (uint32_t i = 0; i < slots::slot_count && missing(task); ++i) {
        if (load_u32(rdram, state + slots::slot(i)) != 0) continue;
        // A failed creation goes on with the next empty slot.
        task = field::create_from_own_descriptor(rdram, ctx, g::tracked_shot_descriptor, shot_layer);
        slot = slots::slot(i);
    }
    if (missing(task)) return return_u32(ctx, 0);
    store_f32(rdram, task + shot::x, x);
    store_f32(rdram, task + shot::y, y);
    store_f32(rdram, task + shot::z, z);
    const int32_t h = field::atan2_13bit(rdram, ctx, dx, dz);
    store_f32(rdram, task + shot::start_x, x - start_offset * access::sin_13bit(rdram, ctx, h));
    store_f32(rdram, task + shot::start_y, y);
    store_f32(rdram, task + shot::start_z, z - start_offset * access::cos_13bit(rdram, ctx, h));
    const float length = field::square_root(rdram, ctx, dx * dx + dy * dy + dz * dz);
    store_f32(rdram, task + shot::velocity_x, dx / length * shot_speed);
    store_f32(rdram, task + shot::velocity_y, dy / length * shot_speed);
    store_f32(rdram, task + shot::velocity_z, dz / length * shot_speed);
    store_f32(rdram, task + shot::speed, shot_speed);
    store_u32(rdram, state + slot, task);
    return_u32(ctx, task);
}

// release_tracked_task(task) -> 1 when it held a slot: the slot cleared, then the task destroyed
ZEPHR_FUNC void func_801FDB3C_5AEB3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < slots::slot_count; ++i) {
        if (load_u32(rdram, state + slots::slot(i)) != task) continue;
        store_u32(rdram, state + slots::slot(i), 0);
        field::destroy_task(rdram, ctx, task);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}

// find_shot_hitting_point(f12 x, f14 y, a2 z, a3 radius) -> the first shot in slot order
// within radius + 12 of the point and heading toward it (within 60 degrees), or 0
ZEPHR_FUNC void func_801FDB90_5AEB90(uint8_t* rdram, zephr_context* ctx) {
    const Point p{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const float radius = arg_word_f32(rdram, ctx, 3);
    for (uint32_t i = 0; i < slots::slot_count; ++i) {
        const uint32_t s = load_u32(rdram, state + slots::slot(i));
        if (missing(s)) continue;
        const Point at = position(rdram, s);
        const float dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
        const float d = field::square_root(rdram, ctx, dx * dx + dy * dy + dz * dz);
        if (static_cast<double>(d) > static_cast<double>(radius) + 12.0) continue;
        const int32_t heading =
            field::atan2_13bit(rdram, ctx, load_f32(rdram, s + shot::velocity_x), load_f32(rdram, s + shot::velocity_z));
        const int32_t bearing = field::atan2_13bit(rdram, ctx, p.x - load_f32(rdram, s + shot::start_x),
                                                   p.z - load_f32(rdram, s + shot::start_z));
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s17::angle_gap_within, heading, bearing, hit_arc) == 1) return return_u32(ctx, s);
    }
    return_u32(ctx, 0);
}
