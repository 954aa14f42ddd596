// The fixed-point look mode (C-right held): the camera stays where it was
// and the stick swings the target over a sphere around the snapshot eye; a
// wall just ahead of the eye along the view moves the eye back. On release
// the camera goes back to exactly the snapshot view in mode 2.
#include <cstdint>

#include "camera_look_modes.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace vs = velquora::section11::camera::view_snapshot;

constexpr uint32_t frame_size = 0x30, angle_slot = 0x28;

}  // namespace

// fixed_point_look_start_handler(task, objects): waits for the player's contact, then snapshots the view and looks
ZEPHR_FUNC void func_80118B70_4F8280(uint8_t* rdram, zephr_context* ctx) {
    look::start(rdram, ctx, s11::fixed_point_look_handler_address);
}

// fixed_point_look_handler(task, objects): one frame of the look
ZEPHR_FUNC void func_80118BB0_4F82C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (missing(task)) return;
    look::clear_task_motion(rdram, task);
    const Vec3 s = load_vec(rdram, look::snapshot + vs::eye);
    if (const uint32_t next = look::look_end(rdram, task, look::c_right); next != 0) {
        // Back to the snapshot view, once: a refused request is not sent again.
        const bool to_153 = next == velquora::section_153::damage_reaction_start_handler_address;
        request_immediate_placement(rdram, ctx, to_153 ? globals::fixed_look_restore_153_tag : globals::fixed_look_restore_tag,
                                    to_153 ? 565 : 580, task, 2, s, load_vec(rdram, look::snapshot + vs::target));
        return set_handler(rdram, ctx, task, next);
    }

    GuestFrame frame(ctx, frame_size);
    const uint32_t angles_at = static_cast<uint32_t>(frame.at(angle_slot));
    look::contact_and_stick(rdram, ctx, task, objects);
    const int32_t y = load_s16(rdram, look::yaw), p = load_s16(rdram, look::pitch);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // the game does not check the camera record
    const float r = load_f32(rdram, look::snapshot + vs::distance);
    const float cp = cos13(rdram, ctx, p), sp = sin13(rdram, ctx, p), cy = cos13(rdram, ctx, y), sy = sin13(rdram, ctx, y);
    const Vec3 look_point{s.x + (cp * r) * cy, s.y + r * sp, s.z + (cp * r) * sy};
    const Vec3 t = load_vec(rdram, camera + record::target);
    const Vec3 target{static_cast<float>(static_cast<double>(t.x) + static_cast<double>(look_point.x - t.x) * 0.25),
                      look_point.y,
                      static_cast<float>(static_cast<double>(t.z) + static_cast<double>(look_point.z - t.z) * 0.25)};

    // A wall within 8.5 units ahead of the snapshot eye moves the eye back.
    const Vec3 e = look::probe_ahead(rdram, ctx, s, cp, sp, cy, sy, 8.5);
    {
        const Vec3 c = load_vec(rdram, camera + record::eye);
        GuestFrame call(ctx, 0x18);
        call_guest(rdram, ctx, s11::print_probe_ray_distances, c.x, c.y, c.z, target.x, target.y, target.z);
    }
    request_immediate_placement(rdram, ctx, globals::fixed_look_request_tag, 621, task, 0, e, target);
    look::rebuild_up(rdram, ctx, angles_at);
}
