// What the look modes share: the snapshot of the view they start from, the
// stick that turns the look yaw and eases the look pitch, the two contact
// steps that stand in for the player's own step while a look mode holds the
// player's task (they also count down the timed flag 0x2000), and a debug
// probe that prints how far two casts reach.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "camera_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t snapshot = globals::camera_view_snapshot;
namespace vs = velquora::section11::camera::view_snapshot;
constexpr uint32_t look_yaw = snapshot + vs::look_yaw, look_pitch = snapshot + vs::look_pitch,
                   roll = snapshot + vs::roll, second_yaw = snapshot + vs::second_yaw,
                   base_pitch = snapshot + vs::base_pitch, eye = snapshot + vs::eye, target = snapshot + vs::target,
                   distance = snapshot + vs::distance;
constexpr uint32_t stick_x = gsf::player_input + 0x06, stick_y = gsf::player_input + 0x08;
constexpr uint32_t stick_y_factor = 0x18;  // s8
constexpr uint16_t timed_flag = 0x2000;
// The point the player's point contact test is given: three floats of section-17 data.
constexpr uint32_t contact_point = globals::idle_animation;
constexpr uint32_t model_record_word = 0x5C, motion_word = 0x1C;
constexpr uint32_t model_test_motion = 0x01680041;

int32_t to_int(float v) { return zephr::trunc_to_s32(v); }
int32_t to_int(double v) { return zephr::trunc_to_s32(v); }

// The countdown of the timed flag, which the character control runs while it holds the player.
void tick_timed_flag(uint8_t* rdram) {
    const uint16_t flags = load_u16(rdram, gs + gsf::player_status);
    if (!(flags & timed_flag)) {
        store_s16(rdram, globals::control_flag_2000_countdown, 0);
        return;
    }
    int32_t counter = load_s16(rdram, globals::control_flag_2000_countdown) - 1;
    if (counter < 1) {
        counter = 0;
        store_u16(rdram, gs + gsf::player_status, static_cast<uint16_t>(flags & ~timed_flag));
    }
    store_s16(rdram, globals::control_flag_2000_countdown, static_cast<int16_t>(counter));
}

uint32_t model_record_of(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + model_record_word);
}

int32_t point_contact(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::blend_model_animation, objects, model, load_u32(rdram, contact_point),
                      load_u32(rdram, contact_point + 4), load_u32(rdram, contact_point + 8), 5);
}

// The distance from `from` to the hit of a cast toward `to`, 0.0 on a miss.
float probe_distance(uint8_t* rdram, zephr_context* ctx, const Vec3& from, const Vec3& to) {
    if (cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, from, to) == 0) return 0.0f;
    return distance3(rdram, ctx, from, cast_hit_point(rdram));
}

}  // namespace

// print_probe_ray_distances(x0, y0, z0, x1, y1, z1): two 100-unit casts toward the point, the second level
ZEPHR_FUNC void func_80117650_4F6D60(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 p{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const Vec3 q{arg_word_f32(rdram, ctx, 3), arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5)};
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    // Two coinciding points (or, for the level cast, points one above the other) give undefined ends, as in the game.
    const float l = sqrt_f32(rdram, ctx, dx * dx + dy * dy + dz * dz);
    const float d1 = probe_distance(rdram, ctx, p, {p.x + (dx / l) * 100.0f, p.y + (dy / l) * 100.0f, p.z + (dz / l) * 100.0f});
    const float h = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    const float d2 = probe_distance(rdram, ctx, p, {p.x + (dx / h) * 100.0f, p.y, p.z + (dz / h) * 100.0f});
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text_ex, 9, 20, 120, globals::probe_distances_format, to_int(d1),
               to_int(static_cast<double>(d1) * 10.0) % 10, to_int(d2), to_int(static_cast<double>(d2) * 10.0) % 10);
}

// player_point_contact_absent(task, objects) -> 1 when the point contact test reports nothing
ZEPHR_FUNC void func_80117DA0_4F74B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    tick_timed_flag(rdram);
    return_s32(ctx, point_contact(rdram, ctx, objects, model_record_of(rdram, task)) == 0 ? 1 : 0);
}

// snapshot_camera_view() -> the eye-target distance (f0)
ZEPHR_FUNC void func_80117E58_4F7568(uint8_t* rdram, zephr_context* ctx) {
    camera_update(rdram, ctx, look_yaw, look_pitch);
    camera_get_roll(rdram, ctx, roll);
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) {
        copy_guest_bytes(rdram, target, camera + record::target, 12);
        copy_guest_bytes(rdram, eye, camera + record::eye, 12);
    }
    camera_update(rdram, ctx, second_yaw, base_pitch);
    const Vec3 e = load_vec(rdram, eye), t = load_vec(rdram, target);
    const float dx = t.x - e.x, dy = t.y - e.y, dz = t.z - e.z;
    const float d = sqrt_f32(rdram, ctx, (dx * dx + dy * dy) + dz * dz);
    store_f32(rdram, distance, d);
    return_f32(ctx, d);
}

// player_contact_step(task, objects) -> the result of the model or point contact test
ZEPHR_FUNC void func_80117F64_4F7674(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    tick_timed_flag(rdram);
    const uint32_t model = model_record_of(rdram, task);
    if (!missing(model) && load_u32(rdram, model + motion_word) == model_test_motion) {
        GuestFrame frame(ctx, 0x18);
        return return_s32(ctx, call_guest(rdram, ctx, s6::animate_model, objects, model));
    }
    return_s32(ctx, point_contact(rdram, ctx, objects, model));
}

// apply_look_stick_to_angles(&yaw, &pitch): the stick turns the yaw and eases the pitch toward the base pitch
ZEPHR_FUNC void func_80118038_4F7748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t yaw_at = arg_u32(ctx, 0), pitch_at = arg_u32(ctx, 1);
    const int32_t sx = load_s16(rdram, gs + stick_x), sy = load_s16(rdram, gs + stick_y);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::print_text_ex, 8, 20, 110, globals::look_stick_format, sx, sy);
    }
    const float x = std::abs(sx) <= 10 ? 0.0f : static_cast<float>(sx);
    const float y = std::abs(sy) <= 10 ? 0.0f : static_cast<float>(sy * load_s8(rdram, gs + stick_y_factor));
    if (std::fabs(y) < std::fabs(x)) {
        if (missing(yaw_at)) return;
        const double turned = static_cast<double>(16.0f * x) / 20.0 + static_cast<double>(load_s16(rdram, yaw_at));
        store_angle(rdram, yaw_at, to_int(turned) & 0x1FFF);
    }
    if (!(std::fabs(y) > std::fabs(x) || (std::fabs(x) < 10.0f && std::fabs(y) < 10.0f))) return;
    if (missing(pitch_at)) return;
    const double goal = static_cast<double>(y * 2048.0f) / load_f64(rdram, globals::look_pitch_full_stick) +
                        static_cast<double>(load_s16(rdram, base_pitch));
    const double current = load_s16(rdram, pitch_at);
    const int16_t eased = static_cast<int16_t>(to_int(current + (goal - current) * 0.125));
    if (std::abs(static_cast<int32_t>(eased)) < 2048) store_s16(rdram, pitch_at, eased);  // never a quarter turn
}
