// The small services of the encounter objects' handlers: where the player
// stands relative to the object (contact, facing, the zones around the spawn
// point), who saw whom first, the object's yaw turned by a random step, the
// wander target around the spawn point, a few vector routines, the downward
// ground probe and the gravity step.
#include <cmath>

#include "encounter_access.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace sp = velquora::section17::encounter_spawn;
namespace et = velquora::section17::encounter_task;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;
namespace enc = velquora::section17::encounter;
using enc::Point;

constexpr int32_t facing_limit = 2502;
constexpr uint16_t wide_contact_bit = 0x200;

bool near_player(uint8_t* rdram, zephr_context* ctx, uint32_t task, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::task_near_player_xz, task, radius) != 0;
}

int32_t report_contact(uint8_t* rdram, zephr_context* ctx) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::set_player_contact_flag, 1u);
    }
    return 1;
}

// The spawn point in whole units, from the record's tenths (double).
double spawn_unit(const uint8_t* rdram, uint32_t task, uint32_t offset) {
    return static_cast<double>(enc::spawn_s16(rdram, task, offset)) / 10.0;
}

struct Turn {
    int32_t yaw;   // the object's yaw & 0x1FFF
    int32_t turn;  // (heading toward the point - yaw) & 0x1FFF
};
Turn turn_toward(uint8_t* rdram, zephr_context* ctx, uint32_t task, float x, float z) {
    const uint32_t record = enc::object_record(rdram, task);
    const Point o = enc::record_position(rdram, record);
    const int32_t h = field::atan2_13bit(rdram, ctx, x - o.x, z - o.z);
    const int32_t yaw = enc::record_yaw(rdram, record) & 0x1FFF;
    return {yaw, (h - yaw) & 0x1FFF};
}

bool in_front_of_task(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t max_gap) {
    const Point p = enc::player_position(rdram);
    const Turn t = turn_toward(rdram, ctx, task, p.x, p.z);
    const float gap = std::fabs(p.y - enc::object_position(rdram, task).y);
    return enc::angular_distance(t.turn) <= facing_limit && gap < static_cast<float>(max_gap);
}

bool task_in_front(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const Point p = enc::player_position(rdram);
    const Point o = enc::object_position(rdram, task);
    // From the player to the object: the vector toward the player scaled by -1.
    const float vx = (p.x - o.x) * -1.0f, vz = (p.z - o.z) * -1.0f;
    const int32_t h = field::atan2_13bit(rdram, ctx, vx, vz);
    return enc::angular_distance(h - access::player_yaw(rdram)) < facing_limit + 1;
}

}  // namespace

// probe_ground_depth_below_task(task) -> the first probe length that hits, less 1; 499 when none does
ZEPHR_FUNC void func_801F3F70_5A4F70(uint8_t* rdram, zephr_context* ctx) {
    const Point o = enc::object_position(rdram, arg_u32(ctx, 0));
    for (uint16_t d = 0; d < 500; d = static_cast<uint16_t>(d + 2)) {
        if (enc::surface_between(rdram, ctx, o, {o.x, o.y - static_cast<float>(d), o.z}))
            return return_s32(ctx, static_cast<int16_t>(d - 1));
    }
    return_s32(ctx, 499);
}

// player_touches_task(task, f radius) -> 1 on contact (height within 15, or 25 with control flag 0x200)
ZEPHR_FUNC void func_801F3FFC_5A4FFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!near_player(rdram, ctx, task, arg_word_f32(rdram, ctx, 1))) return return_s32(ctx, 0);
    const float gap = std::fabs(enc::player_position(rdram).y - enc::object_position(rdram, task).y);
    const float limit = (access::movement_flags(rdram) & wide_contact_bit) != 0 ? 25.0f : 15.0f;
    return_s32(ctx, gap < limit ? report_contact(rdram, ctx) : 0);
}

// player_under_task_within_height(task, f radius) -> 1 when near and 0 < dy < height + 10
ZEPHR_FUNC void func_801F40BC_5A50BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!near_player(rdram, ctx, task, arg_word_f32(rdram, ctx, 1))) return return_s32(ctx, 0);
    const double dy = static_cast<double>(enc::object_position(rdram, task).y - enc::player_position(rdram).y);
    const double limit = static_cast<double>(load_s16(rdram, task + et::contact_height)) + 10.0;
    return_s32(ctx, dy > 0.0 && dy < limit ? report_contact(rdram, ctx) : 0);
}

// player_under_task_outside_radius(task, f radius) -> 1 when not near and 0 < dy < 60
ZEPHR_FUNC void func_801F4170_5A5170(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (near_player(rdram, ctx, task, arg_word_f32(rdram, ctx, 1))) return return_s32(ctx, 0);
    const double dy = static_cast<double>(enc::object_position(rdram, task).y - enc::player_position(rdram).y);
    return_s32(ctx, dy > 0.0 && dy < 60.0 ? report_contact(rdram, ctx) : 0);
}

// get_spawn_position(task, out): the record's tenths as whole units
ZEPHR_FUNC void func_801F4208_5A5208(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t out = arg_u32(ctx, 1);
    store_f32(rdram, out + 0, static_cast<float>(spawn_unit(rdram, task, sp::x)));
    store_f32(rdram, out + 4, static_cast<float>(spawn_unit(rdram, task, sp::y)));
    store_f32(rdram, out + 8, static_cast<float>(spawn_unit(rdram, task, sp::z)));
}

// store_spawn_xz_as_target(task)
ZEPHR_FUNC void func_801F4284_5A5284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_s16(rdram, task + et::target_x, static_cast<int16_t>(zephr::trunc_to_s32(spawn_unit(rdram, task, sp::x))));
    store_s16(rdram, task + et::target_z, static_cast<int16_t>(zephr::trunc_to_s32(spawn_unit(rdram, task, sp::z))));
}

// pick_wander_target(task, range): every hundredth call, a target within range around the spawn point
ZEPHR_FUNC void func_801F42E4_5A52E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t range = arg_u32(ctx, 1) & 0xFFFF;
    const int16_t counter = static_cast<int16_t>(load_s16(rdram, task + et::wander_counter) + 1);
    store_s16(rdram, task + et::wander_counter, counter);
    if (counter % 100 != 0) return;
    const double half = static_cast<double>(range) * 0.5;
    const int32_t ox = zephr::trunc_to_s32(static_cast<double>(enc::rng_next(rdram, ctx, static_cast<int32_t>(range))) - half);
    const int32_t oz = zephr::trunc_to_s32(static_cast<double>(enc::rng_next(rdram, ctx, static_cast<int32_t>(range))) - half);
    store_s16(rdram, task + et::target_x, static_cast<int16_t>(zephr::trunc_to_s32(spawn_unit(rdram, task, sp::x) + ox)));
    store_s16(rdram, task + et::target_z, static_cast<int16_t>(zephr::trunc_to_s32(spawn_unit(rdram, task, sp::z) + oz)));
}

// player_in_spawn_circle(task, f radius) -> 1 within the radius of the spawn point and within 25 in height
ZEPHR_FUNC void func_801F442C_5A542C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float r = arg_word_f32(rdram, ctx, 1);
    const float sx = static_cast<float>(spawn_unit(rdram, task, sp::x));
    const float sz = static_cast<float>(spawn_unit(rdram, task, sp::z));
    const Point p = enc::player_position(rdram);
    const float dx = p.x - sx, dz = p.z - sz;
    const bool inside = dx * dx + dz * dz < r * r;
    const double gap = static_cast<double>(std::fabs(p.y - enc::object_position(rdram, task).y));
    return_s32(ctx, inside && gap < 25.0 ? 1 : 0);
}

// player_in_spawn_square(task, f half size) -> 1 within the square around the spawn point (no height test)
ZEPHR_FUNC void func_801F4514_5A5514(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float h = arg_word_f32(rdram, ctx, 1);
    const Point p = enc::player_position(rdram);
    const float sx = static_cast<float>(spawn_unit(rdram, task, sp::x));
    const float sz = static_cast<float>(spawn_unit(rdram, task, sp::z));
    return_s32(ctx, h > std::fabs(p.x - sx) && h > std::fabs(p.z - sz) ? 1 : 0);
}

// vector_from_task_to_xz(task, out, f x, f z): (x - object x, 0, z - object z)
ZEPHR_FUNC void func_801F45E4_5A55E4(uint8_t* rdram, zephr_context* ctx) {
    const Point o = enc::object_position(rdram, arg_u32(ctx, 0));
    const uint32_t out = arg_u32(ctx, 1);
    store_f32(rdram, out + 0, arg_word_f32(rdram, ctx, 2) - o.x);
    store_f32(rdram, out + 4, 0.0f);
    store_f32(rdram, out + 8, arg_word_f32(rdram, ctx, 3) - o.z);
}

// vec3_difference(out, x0, y0, z0, x1, y1, z1): out = second - first
ZEPHR_FUNC void func_801F4620_5A5620(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    for (int i = 0; i < 3; ++i)
        store_f32(rdram, out + 4 * static_cast<uint32_t>(i), arg_word_f32(rdram, ctx, 4 + i) - arg_word_f32(rdram, ctx, 1 + i));
}

// heading_of_vector_xz(v) -> atan2_13bit(v[0], v[2])
ZEPHR_FUNC void func_801F4658_5A5658(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t v = arg_u32(ctx, 0);
    return_s32(ctx, field::atan2_13bit(rdram, ctx, load_f32(rdram, v), load_f32(rdram, v + 8)));
}

// heading_offset_20(angle, out): (20 sin, 0, 20 cos)
ZEPHR_FUNC void func_801F467C_5A567C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 0));
    const uint32_t out = arg_u32(ctx, 1);
    const float s = access::sin_13bit(rdram, ctx, angle);
    const float c = access::cos_13bit(rdram, ctx, angle);
    store_f32(rdram, out + 0, 20.0f * s);
    store_f32(rdram, out + 4, 0.0f);
    store_f32(rdram, out + 8, 20.0f * c);
}

// task_turn_needed_toward_xz(task, yaw out, turn out, f x, f z)
ZEPHR_FUNC void func_801F46DC_5A56DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t yaw_out = arg_u32(ctx, 1);
    const uint32_t turn_out = arg_u32(ctx, 2);
    const Turn t = turn_toward(rdram, ctx, task, arg_word_f32(rdram, ctx, 3), arg_word_f32(rdram, ctx, 4));
    store_u16(rdram, yaw_out, static_cast<uint16_t>(t.yaw));
    store_u16(rdram, turn_out, static_cast<uint16_t>(t.turn));
}

// turn_task_toward_xz_random_step(task, step, f x, f z): the yaw moves a random part of the step toward the point
ZEPHR_FUNC void func_801F474C_5A574C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 1));
    const Turn t = turn_toward(rdram, ctx, task, arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3));
    // The dead zone lies on one side only: a turn of 8150 still turns backward.
    const int32_t direction = t.turn < 100 ? 0 : (t.turn > 4096 ? -1 : 1);
    const int32_t r = enc::rng_next(rdram, ctx, step);
    const uint32_t record = enc::object_record(rdram, task);
    if (missing(record)) return;
    store_s16(rdram, record + 0x12, static_cast<int16_t>((t.yaw + direction * r) & 0x1FFF));
}

// task_in_front_of_player(task) -> 1 when the player faces the object (within 2502)
ZEPHR_FUNC void func_801F47EC_5A57EC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, task_in_front(rdram, ctx, arg_u32(ctx, 0)) ? 1 : 0);
}

// player_in_front_of_task(task, maximum height gap) -> 1 when the object faces the player within the gap
ZEPHR_FUNC void func_801F48C8_5A58C8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, in_front_of_task(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1) & 0xFF) ? 1 : 0);
}

// player_on_turn_side_of_task(task) -> bit 12 of the turn toward the player
ZEPHR_FUNC void func_801F49E0_5A59E0(uint8_t* rdram, zephr_context* ctx) {
    const Point p = enc::player_position(rdram);
    return_s32(ctx, (turn_toward(rdram, ctx, arg_u32(ctx, 0), p.x, p.z).turn >> 12) & 1);
}

// update_player_seen_flag(task): the flag holds for 60 calls after the last sighting
ZEPHR_FUNC void func_801F4A48_5A5A48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, task + et::seen_flag, 1);
    if (in_front_of_task(rdram, ctx, task, 10)) return store_u8(rdram, task + et::seen_countdown, 60);
    const uint8_t left = load_u8(rdram, task + et::seen_countdown);
    if (left > 0) return store_u8(rdram, task + et::seen_countdown, static_cast<uint8_t>(left - 1));
    store_u8(rdram, task + et::seen_flag, 0);
}

// task_height_above_150(task) -> 1 when s16 +0x92 > 150
ZEPHR_FUNC void func_801F53C4_5A63C4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_s16(rdram, arg_u32(ctx, 0) + et::contact_height) > 150 ? 1 : 0);
}

// encounter_advantage(task) -> 1 the object saw the player first, 2 the player saw it, 0 both or neither
ZEPHR_FUNC void func_801F53E8_5A63E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool a = in_front_of_task(rdram, ctx, task, 30);
    const bool b = task_in_front(rdram, ctx, task);
    return_s32(ctx, a && !b ? 1 : (!a && b ? 2 : 0));
}

// apply_task_gravity(task): one gravity step, at most -10 a frame, and -0.5 at least on a surface
ZEPHR_FUNC void func_801F5294_5A6294(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const double v = static_cast<double>(load_f32(rdram, task + et::velocity_y)) -
                     static_cast<double>(load_u8(rdram, task + et::gravity_step)) / 25.0;
    store_f32(rdram, task + et::velocity_y, static_cast<float>(v));
    const float stored = load_f32(rdram, task + et::velocity_y);
    if (static_cast<double>(stored) < -10.0) return store_f32(rdram, task + et::velocity_y, -10.0f);
    if ((load_u32(rdram, task + et::contact_flags) & 0x4) != 0 && v > -0.5 && v < 0.0)
        store_f32(rdram, task + et::velocity_y, -0.5f);
}
