// The first-person look mode (C-down held): the eye sits in the player's
// head, 18 units above the position and 3 back from the view, the player's
// model is hidden and the player turns with the view. A start phase glides
// the camera toward that view; the look keeps the eye out of walls and eases
// its horizontal position. On release the player is shown and the camera is
// placed behind the player.
#include <cstdint>

#include "camera_look_modes.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace vs = velquora::section11::camera::view_snapshot;

constexpr uint16_t c_down = 0x0004;
constexpr uint32_t player_heading = 0x12;  // s16 of the player's kind record
constexpr uint32_t divisor = globals::camera_view_snapshot + vs::smoothing_divisor;
constexpr uint32_t frame_size = 0x48, eye_slot = 0x28, target_slot = 0x34;

// The look yaw of the player's heading (the player faces (sin h, cos h), a view of yaw y looks along (cos y, sin y)).
int32_t yaw_of_heading(int32_t h) { return (2048 - h) & 0x1FFF; }

int32_t player_heading_now(const uint8_t* rdram) {
    const uint32_t player = player_record(rdram);
    return missing(player) ? 0 : load_s16(rdram, player + player_heading);
}

void first_person_view(uint8_t* rdram, zephr_context* ctx, int32_t yaw, int32_t pitch, uint32_t eye_at, uint32_t target_at) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::compute_first_person_view, yaw, pitch, eye_at, eye_at + 4, eye_at + 8, target_at,
               target_at + 4, target_at + 8);
}

double eased(float from, float to) {
    return static_cast<double>(from) + static_cast<double>(to - from) * 0.25;
}

// Shows the player again, places the camera behind the player, hands the task on.
void end_look(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t next_handler) {
    look::set_player_drawn(rdram, task, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_camera_goal_behind_player, task);
    }
    set_handler(rdram, ctx, task, next_handler);
}

}  // namespace

// compute_first_person_view(yaw, pitch, &eye x, &eye y, &eye z, &target x, &target y, &target z)
ZEPHR_FUNC void func_801182F4_4F7A04(uint8_t* rdram, zephr_context* ctx) {
    const int32_t y = static_cast<int16_t>(arg_u32(ctx, 0)), p = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint32_t out[6] = {arg_u32(ctx, 2),         arg_u32(ctx, 3),         arg_word(rdram, ctx, 4),
                             arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6), arg_word(rdram, ctx, 7)};
    const uint32_t player = player_record(rdram);
    const Vec3 pl = missing(player) ? Vec3{} : load_vec(rdram, player + 0x04);
    const double cy = cos13(rdram, ctx, y), sy = sin13(rdram, ctx, y), cp = cos13(rdram, ctx, p), sp = sin13(rdram, ctx, p);
    const double head_y = static_cast<double>(pl.y) + 18.0;
    const double values[6] = {static_cast<double>(pl.x) - (cp * 3.0) * cy, head_y - sp * 3.0,
                              static_cast<double>(pl.z) - (cp * 3.0) * sy, cy * cp + static_cast<double>(pl.x),
                              head_y + sp, sy * cp + static_cast<double>(pl.z)};
    for (int i = 0; i < 6; ++i)
        if (!missing(out[i])) store_f32(rdram, out[i], static_cast<float>(values[i]));
}

// first_person_look_start_handler(task, objects): glides toward the first-person view until the player's contact
ZEPHR_FUNC void func_80118500_4F7C10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    store_angle(rdram, look::yaw, yaw_of_heading(player_heading_now(rdram)));
    store_s16(rdram, look::pitch, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t eye_at = static_cast<uint32_t>(frame.at(eye_slot)), target_at = static_cast<uint32_t>(frame.at(target_slot));
    first_person_view(rdram, ctx, load_s16(rdram, look::yaw), 0, eye_at, target_at);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // the game does not check the camera record
    const Vec3 e = load_vec(rdram, eye_at), t = load_vec(rdram, target_at);
    const Vec3 c = load_vec(rdram, camera + record::eye), u = load_vec(rdram, camera + record::target);
    const Vec3 eye{static_cast<float>(eased(c.x, e.x)), static_cast<float>(eased(c.y, e.y)), static_cast<float>(eased(c.z, e.z))};
    const Vec3 target{static_cast<float>(eased(u.x, t.x)), static_cast<float>(eased(u.y, t.y)),
                      static_cast<float>(eased(u.z, t.z))};
    request_immediate_placement(rdram, ctx, globals::first_person_start_request_tag, 429, task, 0, eye, target);
    {
        GuestFrame call(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::player_point_contact_absent, task, objects) != 0) return;
    }
    store_angle(rdram, look::yaw, yaw_of_heading(player_heading_now(rdram)));
    store_s16(rdram, look::pitch, 0);
    store_s16(rdram, globals::camera_view_snapshot + vs::base_pitch, 0);
    store_f32(rdram, divisor, 8.0f);
    set_handler(rdram, ctx, task, s11::first_person_look_handler_address);
}

// first_person_look_handler(task, objects): one frame of the look
ZEPHR_FUNC void func_80118768_4F7E78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (missing(task)) return;
    look::clear_task_motion(rdram, task);
    look::set_player_drawn(rdram, task, 0);
    if (const uint32_t next = look::look_end(rdram, task, c_down); next != 0) return end_look(rdram, ctx, task, next);

    look::contact_and_stick(rdram, ctx, task, objects);
    const int32_t y = load_s16(rdram, look::yaw), p = load_s16(rdram, look::pitch);
    GuestFrame frame(ctx, frame_size);
    const uint32_t eye_at = static_cast<uint32_t>(frame.at(eye_slot)), target_at = static_cast<uint32_t>(frame.at(target_slot));
    first_person_view(rdram, ctx, y, p, eye_at, target_at);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // the game does not check the camera record

    // A wall within 7.5 units ahead of the eye moves it back.
    const float cp = cos13(rdram, ctx, p), sp = sin13(rdram, ctx, p), cy = cos13(rdram, ctx, y), sy = sin13(rdram, ctx, y);
    Vec3 e = look::probe_ahead(rdram, ctx, load_vec(rdram, eye_at), cp, sp, cy, sy, 7.5);
    // The eye's x and z close an eighth of the gap per frame, a quarter once it is under 1.5 units (for good).
    const Vec3 c = load_vec(rdram, camera + record::eye);
    const float gx = e.x - c.x, gz = e.z - c.z;
    if (static_cast<double>(sqrt_f32(rdram, ctx, gx * gx + gz * gz)) < 1.5) store_f32(rdram, divisor, 4.0f);
    const float d = load_f32(rdram, divisor);
    e.x = c.x + (e.x - c.x) / d;
    e.z = c.z + (e.z - c.z) / d;
    const Vec3 t = load_vec(rdram, target_at);
    {
        GuestFrame call(ctx, 0x18);
        call_guest(rdram, ctx, s11::print_probe_ray_distances, e.x, e.y, e.z, t.x, t.y, t.z);
    }
    request_immediate_placement(rdram, ctx, globals::first_person_request_tag, 523, task, 0, e, t, 10.0f);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) store_angle(rdram, player + player_heading, yaw_of_heading(y));
}
