// What the routines of the shared event module (section 285, loaded at
// 0x8038B7E0 with every event) share: the event runtime's routines, reached
// through the function map because section 60 shares its slot with sections
// 14 and 57; the event camera's kind record; and the event clock's keys.
//
// Section 285 always loads at its link address, so its data and BSS are
// reached at their fixed addresses.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::section285::calls {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

inline zephr_func_t* lookup(uint32_t address) { return LOOKUP_FUNC(address); }

inline uint32_t word(const uint8_t* rdram, uint32_t address) { return load_u32(rdram, address); }
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { store_u32(rdram, address, value); }
inline uint32_t f32_bits(float value) { return std::bit_cast<uint32_t>(value); }

inline uint64_t result_u64(const zephr_context* ctx) {
    return static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32 | static_cast<uint32_t>(ctx->r3);
}

// The keyed timers and the frame counter of the event runtime that this module uses.
struct TimerKey {
    uint32_t a, b;
};
inline constexpr TimerKey shot_timer{0, 8000};
inline constexpr TimerKey scalar_timer{0, 9000};
inline constexpr TimerKey message_delay_timer{7, 8000};
inline constexpr TimerKey shot_frame_counter{0, 8444};

inline void start_timer(uint8_t* rdram, zephr_context* ctx, TimerKey key) {
    call_guest(rdram, ctx, lookup(s60::start_event_timer_address), key.a, key.b);
}
inline void stop_timer(uint8_t* rdram, zephr_context* ctx, TimerKey key) {
    call_guest(rdram, ctx, lookup(s60::stop_event_timer_address), key.a, key.b);
}
inline bool timer_reached(uint8_t* rdram, zephr_context* ctx, TimerKey key, float seconds) {
    return call_guest(rdram, ctx, lookup(s60::event_timer_reached_seconds_address), key.a, key.b, f32_bits(seconds)) != 0;
}
inline bool event_running(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, lookup(s60::event_is_running_address)) != 0;
}

// The event camera: the kind record of the object that game_state names as
// the camera, fetched again for every field (the object may change between
// calls). A missing object or record skips the field.
inline uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t object = load_u32(rdram, g::camera_holder);
    return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
}
namespace camera {
inline constexpr uint32_t scalar = 0x1C;
inline constexpr uint32_t eye = 0x30;     // x, y, z
inline constexpr uint32_t target = 0x3C;  // x, y, z
inline constexpr uint32_t third = 0x48;   // x, y, z
}  // namespace camera
inline float camera_field(const uint8_t* rdram, uint32_t offset) {
    const uint32_t record = camera_record(rdram);
    return missing(record) ? 0.0f : load_f32(rdram, record + offset);
}
inline void set_camera_field(uint8_t* rdram, uint32_t offset, float value) {
    const uint32_t record = camera_record(rdram);
    if (!missing(record)) store_f32(rdram, record + offset, value);
}

}  // namespace velquora::section285::calls
