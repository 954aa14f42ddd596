// The orbit look mode (C-left held): the stick turns the view around its
// target at the snapshot's distance, the target drifts toward the player's
// head, the eye is kept out of walls, the player's model is hidden while the
// eye is close to it, and each frame is one immediate camera request in mode
// 0. On release the camera is sent back behind the player at the orbit's yaw
// and the task goes back to the character control (or to the section-153
// handler while bit 0x1000 of the player's state flags is set).
#include <cstdint>

#include "camera_look_modes.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace vs = velquora::section11::camera::view_snapshot;

using look::snapshot;
constexpr uint32_t look_yaw = look::yaw, look_pitch = look::pitch;
constexpr int32_t pitch_limit = 1536;
constexpr uint32_t frame_size = 0x88, eye_slot = 0x58, target_slot = 0x64, angle_slot = 0x70;

// Shows the player again, sends the camera behind the player at the orbit's yaw, hands the task on.
void end_orbit(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t next_handler) {
    look::set_player_drawn(rdram, task, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_camera_goal_behind_player_at_angle, task,
                   static_cast<int32_t>(load_s16(rdram, look_yaw)));
    }
    set_handler(rdram, ctx, task, next_handler);
}

// sqrtf of the eye's squared distance from the head point, the vertical part in double precision.
float head_distance(uint8_t* rdram, zephr_context* ctx, const Vec3& e, const Vec3& p) {
    const float dx = e.x - p.x, dz = e.z - p.z;
    const double dy = static_cast<double>(e.y) - (static_cast<double>(p.y) + 15.0);
    return sqrt_f32(rdram, ctx,
                    static_cast<float>((static_cast<double>(dx * dx) + dy * dy) + static_cast<double>(dz * dz)));
}

}  // namespace

// orbit_look_start_handler(task, objects): waits for the player's contact, then snapshots the view and orbits
ZEPHR_FUNC void func_801190F4_4F8804(uint8_t* rdram, zephr_context* ctx) {
    look::start(rdram, ctx, s11::orbit_look_handler_address);
}

// orbit_look_handler(task, objects): one frame of the orbit
ZEPHR_FUNC void func_8011913C_4F884C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (missing(task)) return;
    look::clear_task_motion(rdram, task);
    if (const uint32_t next = look::look_end(rdram, task, look::c_left); next != 0) return end_orbit(rdram, ctx, task, next);

    GuestFrame frame(ctx, frame_size);
    const uint32_t eye_at = static_cast<uint32_t>(frame.at(eye_slot));
    const uint32_t target_at = static_cast<uint32_t>(frame.at(target_slot));
    const uint32_t angles_at = static_cast<uint32_t>(frame.at(angle_slot));
    look::contact_and_stick(rdram, ctx, task, objects);
    int32_t p = load_s16(rdram, look_pitch);
    if (p > pitch_limit) p = pitch_limit;
    if (p < -pitch_limit) p = -pitch_limit;
    store_s16(rdram, look_pitch, static_cast<int16_t>(p));
    const int32_t y = load_s16(rdram, look_yaw);

    const uint32_t camera = camera_record(rdram);
    const uint32_t player = player_record(rdram);
    if (missing(camera) || missing(player)) return;  // the game does not check either record
    const Vec3 t = load_vec(rdram, camera + record::target);
    const Vec3 pl = load_vec(rdram, player + 0x04);
    const float r = load_f32(rdram, snapshot + vs::distance);
    const float cp = cos13(rdram, ctx, p), sp = sin13(rdram, ctx, p), cy = cos13(rdram, ctx, y), sy = sin13(rdram, ctx, y);
    store_vec(rdram, eye_at, {t.x - (cp * r) * cy, t.y - r * sp, t.z - (cp * r) * sy});
    store_vec(rdram, target_at,
              {static_cast<float>(static_cast<double>(t.x) + static_cast<double>(pl.x - t.x) * 0.25),
               static_cast<float>(static_cast<double>(t.y) +
                                  ((static_cast<double>(pl.y) + 15.0) - static_cast<double>(t.y)) * 0.25),
               static_cast<float>(static_cast<double>(t.z) + static_cast<double>(pl.z - t.z) * 0.25)});
    {
        GuestFrame call(ctx, 0x20);
        call_guest(rdram, ctx, s11::resolve_camera_eye_collision, y, p, eye_at, eye_at + 4, eye_at + 8, target_at,
                   target_at + 4, target_at + 8);
    }

    // A wall just ahead of the eye along the view moves it back.
    Vec3 e = look::probe_ahead(rdram, ctx, load_vec(rdram, eye_at), cp, sp, cy, sy, 6.5);
    // The eye eases a quarter of the way from the camera's eye, in x and z.
    const Vec3 c = load_vec(rdram, camera + record::eye);
    e.x = static_cast<float>(static_cast<double>(c.x) + static_cast<double>(e.x - c.x) * 0.25);
    e.z = static_cast<float>(static_cast<double>(c.z) + static_cast<double>(e.z - c.z) * 0.25);
    store_vec(rdram, eye_at, e);
    const Vec3 target = load_vec(rdram, target_at);
    {
        GuestFrame call(ctx, 0x18);
        call_guest(rdram, ctx, s11::print_probe_ray_distances, e.x, e.y, e.z, target.x, target.y, target.z);
    }
    request_immediate_placement(rdram, ctx, globals::orbit_look_request_tag, 784, task, 0, e, target);

    // The player's model hides while the eye is close to the head point, and shows again once it is well away.
    if (static_cast<double>(head_distance(rdram, ctx, e, pl)) < load_f64(rdram, globals::orbit_hide_distance))
        look::set_player_drawn(rdram, task, 0);
    else if (head_distance(rdram, ctx, e, pl) > 12.0f)
        look::set_player_drawn(rdram, task, 1);

    look::rebuild_up(rdram, ctx, angles_at);
}
