// Camera shot that re-aims the event's particle effect as it ends: the plain
// or scalar shot of camera_shot_steps.h, whose 1 (the end reached) runs the
// steps before the record, then writes words 0, 1, 2, 3, 5 and 6 of the
// module's 28-byte effect parameter record (word 4 keeps what an earlier
// handler stored), hands the record to set_event_param_block, runs the steps
// after it and gives the next state; its 0 gives the own state and writes
// nothing. A 64-byte frame with ra at +0x3C; 72 with ra at +0x44 for the
// scalar shot.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/camera_shot_steps.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_record_steps = 4;

struct CameraShotEffectRecordRow {
    uint32_t address;
    uint16_t section;
    bool scalar;             // interpolate_camera_shot_scalar
    FloatSource values[16];  // as CameraShotStepsRow's
    EventAction before[max_record_steps];
    uint32_t before_count;
    uint32_t record;         // module address of the record
    FloatSource words[6];    // record words 0, 1, 2, 3, 5, 6
    EventAction after[max_record_steps];
    uint32_t after_count;
    int32_t own, next;
};

inline constexpr uint32_t camera_shot_effect_record_frame_size(const CameraShotEffectRecordRow& row) {
    return row.scalar ? 72 : 64;
}
inline constexpr uint32_t camera_shot_effect_record_frame_ra(const CameraShotEffectRecordRow& row) {
    return row.scalar ? 0x44 : 0x3C;
}
// The record's word index of each of the row's six words.
inline constexpr uint32_t effect_record_word_index[6] = {0, 1, 2, 3, 5, 6};

void camera_shot_effect_record(uint8_t* rdram, zephr_context* ctx, const CameraShotEffectRecordRow& row);

}  // namespace velquora::event_overlay
