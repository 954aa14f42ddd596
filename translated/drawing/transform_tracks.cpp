// Object transform tracks: short keyframe tracks in a loaded resource that
// move a model object frame by frame, of rotations and positions or of
// rotations only. Each call interpolates between the two keys around the
// object's track clock, writes the result into its record, and advances the
// clock; a new track restarts it.
#include <cstdint>

#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;

namespace {

struct TrackKind {
    uint32_t key_size;
    bool positions;
    uint32_t interpolated[3];  // the doubles that turn each axis' angle into 13-bit units
    uint32_t whole_key;        // the one for a key shown as it stands
};
constexpr TrackKind transform_track{24, true,
                                    {g::transform_track_angle_x, g::transform_track_angle_y, g::transform_track_angle_z},
                                    g::transform_track_angle_key};
constexpr TrackKind rotation_track{12, false,
                                   {g::rotation_track_angle_x, g::rotation_track_angle_y, g::rotation_track_angle_z},
                                   g::rotation_track_angle_key};

int16_t angle_units(const uint8_t* rdram, float angle, uint32_t divisor) {
    return static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(angle) / load_f64(rdram, divisor)));
}

// Shows key k of the track as it stands.
void show_key(uint8_t* rdram, uint32_t record, const TrackKind& kind, uint32_t key) {
    for (uint32_t a = 0; a < 3; ++a) {
        store_s16(rdram, record + mr::rotation + 2 * a, angle_units(rdram, load_f32(rdram, key + 4 * a), kind.whole_key));
        if (kind.positions) store_f32(rdram, record + mr::position + 4 * a, load_f32(rdram, key + 12 + 4 * a));
    }
}

void show_between(uint8_t* rdram, zephr_context* ctx, uint32_t record, const TrackKind& kind, uint32_t a_key, float f) {
    const uint32_t b_key = a_key + kind.key_size;
    for (uint32_t a = 0; a < 3; ++a) {
        const float from = load_f32(rdram, a_key + 4 * a);
        const float turn = call_guest_f32(rdram, ctx, s6::wrap_angle_delta, load_f32(rdram, b_key + 4 * a) - from);
        store_s16(rdram, record + mr::rotation + 2 * a, angle_units(rdram, from + turn * f, kind.interpolated[a]));
    }
    if (!kind.positions) return;
    for (uint32_t a = 0; a < 3; ++a) {
        const float from = load_f32(rdram, a_key + 12 + 4 * a);
        store_f32(rdram, record + mr::position + 4 * a, from + (load_f32(rdram, b_key + 12 + 4 * a) - from) * f);
    }
}

void step_track(uint8_t* rdram, zephr_context* ctx, const TrackKind& kind) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    const uint32_t descriptor = arg_u32(ctx, 1);
    if (missing(record)) return return_u32(ctx, 0);
    const uint32_t control = load_u16(rdram, descriptor);
    const uint32_t tag = load_u16(rdram, descriptor + 2), offset = load_u32(rdram, descriptor + 4);
    const uint32_t track = !kind.positions && tag == 0
                               ? offset
                               : static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, tag, offset));
    if (load_u32(rdram, record + mr::transform_track) != track) {
        store_f32(rdram, record + mr::track_time, 0.0f);
        store_u32(rdram, record + mr::transform_track, track);
    }
    const float clock = load_f32(rdram, record + mr::track_time);
    const float keys1 = load_f32(rdram, track) - 1.0f;
    float duration = static_cast<float>(control & 0x7FFF);
    if (duration == 0.0f) duration = keys1;
    const auto key_at = [&](uint32_t k) { return track + 4 + kind.key_size * k; };

    // A rotation track interpolates only over more than one frame.
    const bool interpolates = kind.positions ? duration != 0.0f : static_cast<double>(duration) > 1.0;
    if (!interpolates) {
        show_key(rdram, record, kind, key_at(0));
    } else {
        float p = kind.positions ? (keys1 / duration) * clock : clock * (keys1 / duration);
        if (p > keys1) p = keys1;
        const uint32_t k = static_cast<uint32_t>(zephr::trunc_to_s64(p));
        const float f = kind.positions || p < keys1 ? p - static_cast<float>(k) : 0.0f;
        if (f != 0.0f) show_between(rdram, ctx, record, kind, key_at(k), f);
        else show_key(rdram, record, kind, key_at(k));
    }
    if (duration <= clock) {
        if (control & 0x8000) store_f32(rdram, record + mr::track_time, 0.0f);
        return return_u32(ctx, 1);
    }
    store_f32(rdram, record + mr::track_time, clock + 1.0f);
    return_u32(ctx, 0);
}

}  // namespace

// step_transform_track(object, descriptor) -> 1 once the track has reached its end
ZEPHR_FUNC void func_8000DEC8_00EAC8(uint8_t* rdram, zephr_context* ctx) { step_track(rdram, ctx, transform_track); }

// step_rotation_track(object, descriptor) -> 1 once the track has reached its end
ZEPHR_FUNC void func_8000E264_00EE64(uint8_t* rdram, zephr_context* ctx) { step_track(rdram, ctx, rotation_track); }
