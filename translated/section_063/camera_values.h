// Section 63's camera values: a shot or move value is a float constant or the
// module f32 at D+offset, read at each use; and the camera view record,
// reached afresh from the camera word for every field.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/clock_camera_path.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

namespace section63 {

struct Value {
    float constant;
    uint32_t offset;  // 0: the constant
};
constexpr Value c(float v) { return {v, 0}; }
constexpr Value d(uint32_t offset) { return {0.0f, offset}; }

inline float value_of(const uint8_t* rdram, const Value& v) {
    return v.offset != 0 ? velquora::event_overlay::module_f32(rdram, 63, 0x801E1BE0 + v.offset) : v.constant;
}

// The doubles of the camera lines: the f64 at D+offset, or a constant.
inline constexpr velquora::event_overlay::DoubleSource d64(uint32_t offset) { return {0.0, 0x801E1BE0 + offset}; }
inline constexpr velquora::event_overlay::DoubleSource k64(double v) { return {v, 0}; }

// The camera object's view record (camera word, then object word +0x2C); 0
// when either is missing, and the caller skips the field.
inline uint32_t camera_view_record(const uint8_t* rdram) {
    using namespace velquora::guest;
    const uint32_t camera = load_u32(rdram, velquora::globals::camera_holder);
    return missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
}

}  // namespace section63
