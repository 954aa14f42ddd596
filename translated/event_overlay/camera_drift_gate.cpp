#include "velquora/event_overlay/camera_drift_gate.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

constexpr uint32_t camera_record_word = 0x2C;  // the camera object's kind record
constexpr uint32_t eye_offset = 0x30;
constexpr uint32_t target_offset = 0x3C;

// Adds the step to one field of the camera view record, reached afresh from
// the camera word; with no camera object or record the field is skipped.
void add_to_camera_field(uint8_t* rdram, uint32_t field, float step) {
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    if (missing(camera)) return;
    const uint32_t record = load_u32(rdram, camera + camera_record_word);
    if (missing(record)) return;
    store_f32(rdram, record + field, load_f32(rdram, record + field) + step);
}

}  // namespace

void camera_drift_gate(uint8_t* rdram, zephr_context* ctx, const CameraDriftGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n + 1);
    for (uint32_t i = 0; i < 3; ++i)
        add_to_camera_field(rdram, eye_offset + 4 * i, module_f32(rdram, row.section, row.eye_steps[i]));
    if (row.target_steps[0] != 0)
        for (uint32_t i = 0; i < 3; ++i)
            add_to_camera_field(rdram, target_offset + 4 * i, module_f32(rdram, row.section, row.target_steps[i]));
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
