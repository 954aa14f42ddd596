// A sound effect heard from a point in the field: the distance from the
// camera's eye sets its volume, the point's direction against the camera's
// view sets the stereo pan, and the request goes to the sound queue.
#include "field_sound_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::sounds;

namespace {

namespace s6 = velquora::section_6;

constexpr double near_distance = 21.0;
constexpr uint32_t near_level = 200;
constexpr float loudest = 255.0f;
constexpr double pan_centre = 64.0;

// A signed half-word angle difference brought to a signed 13-bit angle.
int32_t signed_13bit(int32_t delta) {
    const int32_t low = static_cast<int16_t>(delta) & 0x1FFF;
    return (low ^ 0x1000) - 0x1000;
}

}  // namespace

// play_sound_at_point_from_camera(x, y, z, id, scale): no result.
ZEPHR_FUNC void func_801DC9C4_58E454(uint8_t* rdram, zephr_context* ctx) {
    // The point is a structure passed by value: its words go to their home
    // slots in the caller's frame and are read back as floats.
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    for (int i = 0; i < 3; ++i) store_u32(rdram, home + 4 * i, arg_u32(ctx, i));
    const uint32_t id = arg_u32(ctx, 3) & 0xFFFF;
    float scale = arg_word_f32(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x48);
    if (id == 0) return;
    const uint32_t camera = calls::kind_record(rdram, calls::state_word(rdram, gs::camera_object));
    if (missing(camera)) return;

    const float x = load_f32(rdram, home), y = load_f32(rdram, home + 4), z = load_f32(rdram, home + 8);
    const float eye_x = load_f32(rdram, camera + 0x30), eye_y = load_f32(rdram, camera + 0x34);
    const float eye_z = load_f32(rdram, camera + 0x38);
    const float dx = x - eye_x, dy = y - eye_y, dz = z - eye_z;
    const float distance = calls::sqrt_f32(rdram, ctx, (dy * dy + dx * dx) + dz * dz);

    uint32_t level = near_level;
    if (!(static_cast<double>(distance) < near_distance)) {
        const double curve = load_f64(rdram, datum(data::distance_numerator)) /
                             (static_cast<double>(distance) + load_f64(rdram, datum(data::distance_offset)));
        level = static_cast<uint32_t>(zephr::trunc_to_s32(curve)) & 0xFF;
    }
    if (scale < 0.0f) scale = 0.0f;
    float volume = scale * static_cast<float>(level);
    if (static_cast<double>(volume) > load_f64(rdram, datum(data::volume_limit))) volume = loudest;

    const int32_t toward_point = call_guest(rdram, ctx, s6::atan2_13bit, z - eye_z, x - eye_x);
    const float look_x = load_f32(rdram, camera + 0x3C), look_z = load_f32(rdram, camera + 0x44);
    const int32_t toward_view = call_guest(rdram, ctx, s6::atan2_13bit, look_z - eye_z, look_x - eye_x);
    const float side = call_guest_f32(rdram, ctx, s6::sin_13bit, signed_13bit(toward_point - toward_view));

    const double pan = pan_centre + load_f64(rdram, datum(data::pan_amplitude)) * static_cast<double>(side);
    const uint32_t pan_byte = static_cast<uint32_t>(zephr::trunc_to_u64(pan)) & 0xFF;
    const uint32_t volume_byte = static_cast<uint32_t>(zephr::trunc_to_s32(volume)) & 0xFF;
    call_guest(rdram, ctx, s6::queue_sound_request, id, pan_byte, volume_byte);
}
