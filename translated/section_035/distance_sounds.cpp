// Sounds played at a point of the arena, louder the nearer the point lies to
// the camera eye: 255 less the distance scaled by the module's loss per unit,
// truncated; nothing is played once that reaches 0.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {
constexpr uint32_t loss_per_unit = 0x8024F100;  // float
constexpr uint32_t task_sound = 785;
}  // namespace

// scene35_play_sound_by_camera_distance(x, y, z, sound id)
ZEPHR_FUNC void func_802467B0_62CEB0(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 at{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const uint32_t id = arg_u32(ctx, 3) & 0xFFFF;
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // no camera object: the game would read through 0
    const Vec3 eye = vec3_at(rdram, camera + camera_kind::eye);
    GuestFrame frame(ctx, 0x20);
    const float d = call_guest_f32(rdram, ctx, s11::distance_3d, at.x, at.y, at.z, eye.x, eye.y, eye.z);
    const float volume = 255.0f - d * f32_at(rdram, loss_per_unit);
    const int32_t n = zephr::trunc_to_s32(volume);
    if (n <= 0) return;
    call_guest(rdram, ctx, s6::play_sound_with_arg, id, static_cast<uint32_t>(n) & 0xFF);
}

// scene35_play_task_sound_785(task): sound 785 at the task's position +0x94/+0x98/+0x9C
ZEPHR_FUNC void func_8024587C_62BF7C(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 p = vec3_at(rdram, arg_u32(ctx, 0) + 0x94);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, func_802467B0_62CEB0, p.x, p.y, p.z, task_sound);
}
