// A sound effect that seems to come from a place in the world: its volume
// falls with the distance from the camera's eye, its pan follows the angle
// between the direction to it and the camera's view, both handed to the
// sound driver's request queue.
#include "velquora/engine/angles.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace gs = velquora::section11::game_state;
namespace object = velquora::kernel::game_object;
namespace globals = velquora::globals;

constexpr uint32_t eye = 0x30, look_at = 0x3C;  // camera kind record: f32 x3 each
constexpr double near_distance = 21.0;
constexpr uint32_t near_level = 200;
constexpr double pan_centre = 64.0;

int32_t atan2_of(uint8_t* rdram, zephr_context* ctx, float a, float b) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, a, b);
}

}  // namespace

// play_sound_at_position(x, y, z, id, volume factor, distance factor) -> 1
ZEPHR_FUNC void func_80127430_506B40(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 3));
    const float volume_factor = arg_word_f32(rdram, ctx, 4), distance_factor = arg_word_f32(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x30);
    if (id == 0) return return_s32(ctx, 1);
    const uint32_t camera = load_u32(rdram, gs::address + gs::camera_object);
    const uint32_t kind = missing(camera) ? 0 : load_u32(rdram, camera + object::large_record);
    if (missing(kind)) return return_s32(ctx, 1);
    const float ex = load_f32(rdram, kind + eye), ey = load_f32(rdram, kind + eye + 4), ez = load_f32(rdram, kind + eye + 8);
    const float tx = load_f32(rdram, kind + look_at), tz = load_f32(rdram, kind + look_at + 8);

    const float dx = ex - x, dy = ey - y, dz = ez - z;
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, (dx * dx + dy * dy) + dz * dz);
    const float s = d * distance_factor;
    uint32_t level = near_level;
    if (static_cast<double>(s) >= near_distance)
        level = static_cast<uint32_t>(zephr::trunc_to_s32(load_f64(rdram, globals::sound_level_numerator) /
                                                           (static_cast<double>(s) + load_f64(rdram, globals::sound_distance_offset)))) &
                0xFF;
    float volume = (volume_factor < 0.0f ? 0.0f : volume_factor) * static_cast<float>(level);
    if (static_cast<double>(volume) > load_f64(rdram, globals::sound_volume_ceiling)) volume = 255.0f;

    // The direction's arguments are (z, x) differences, the reverse of the usual (dx, dz).
    const int32_t to_sound = static_cast<int16_t>(atan2_of(rdram, ctx, z - ez, x - ex));
    const int32_t view = atan2_of(rdram, ctx, tz - ez, tx - ex);
    const int32_t delta = (velquora::engine::angle_13bit(to_sound - view) ^ 0x1000) - 0x1000;
    const float sine = call_guest_f32(rdram, ctx, s6::sin_13bit, delta);
    const double pan = pan_centre + load_f64(rdram, globals::sound_pan_amplitude) * static_cast<double>(sine);
    const uint32_t pan_byte = static_cast<uint32_t>(zephr::trunc_to_u64(pan)) & 0xFF;
    const uint32_t volume_byte = static_cast<uint32_t>(zephr::trunc_to_s32(volume)) & 0xFF;
    call_guest(rdram, ctx, s6::queue_sound_request, uint32_t{id}, pan_byte, volume_byte);
    return_s32(ctx, 1);
}
