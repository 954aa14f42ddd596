#include "velquora/event_overlay/clock_shot_drift.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

constexpr uint32_t camera_record_word = 0x2C;  // the camera object's view record
constexpr uint32_t eye_offset = 0x30;
constexpr uint32_t target_offset = 0x3C;

// One field of the camera view record plus its step (0.0 for an unchanged
// field, which stores the read bits back), reached afresh from the camera
// word; with no camera object or record the field is skipped.
void drift_camera_field(uint8_t* rdram, uint16_t section, uint32_t field, uint32_t step_word) {
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    if (missing(camera)) return;
    const uint32_t record = load_u32(rdram, camera + camera_record_word);
    if (missing(record)) return;
    if (step_word == drift_unchanged) {
        store_u32(rdram, record + field, load_u32(rdram, record + field));
        return;
    }
    store_f32(rdram, record + field, load_f32(rdram, record + field) + module_f32(rdram, section, step_word));
}

}  // namespace

void clock_shot_drift(uint8_t* rdram, zephr_context* ctx, const ClockShotDriftRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (event_clock_reached_us(rdram, ctx, row.microseconds)) {
        const auto at = [&](const FloatSource& source) { return float_of(rdram, row.section, source); };
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_camera_eye)), at(row.eye[0]), at(row.eye[1]), at(row.eye[2]));
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_camera_target)), at(row.target[0]), at(row.target[1]),
                   at(row.target[2]));
        return return_s32(ctx, row.n + 1);
    }
    if (row.drifts_eye)
        for (uint32_t i = 0; i < 3; ++i) drift_camera_field(rdram, row.section, eye_offset + 4 * i, row.eye_steps[i]);
    if (row.drifts_target)
        for (uint32_t i = 0; i < 3; ++i)
            drift_camera_field(rdram, row.section, target_offset + 4 * i, row.target_steps[i]);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
