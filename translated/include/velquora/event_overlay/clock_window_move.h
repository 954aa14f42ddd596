// The timed move gate: one object of the event object table moved inside a
// window of event time. event_clock_reached_us(E) gives N + 1 at once,
// leaving the object where the last frame before E put it; short of S the
// gate gives N; inside the window the event time (event_clock_since_mark_us,
// turned into a double by __ull_to_d_zephr) divided by the module double D
// is t, s = (float)(t - T0) in double precision, the update is stored into
// the object's placement record (word +0x30 of the object) and the gate gives
// N. A missing object skips its stores and keeps the state sequence.
//
// Updates (u = s / W; trunc is the conversion toward zero, stored as the low
// 16 bits; single precision unless marked):
//   line      field = u * K + B; `double_tail` widens u and computes
//             u * K + B in double precision before narrowing
//   turn      yaw = trunc(u * K * 2048.0 / 90.0)
//   rise_spin x = 0.0; y = u * 18.0 + 16.0; a = F * u (F a module float),
//             whole turns removed as a - (float)(trunc(a / 360.0) * 360);
//             yaw = trunc(a * 2048.0 / 90.0)
//   rise_tilt y = Y0 + u * 18.0 (Y0 a module float); c = (float)(the same
//             microseconds / D2) (D2 a module double); g = (c - (float)trunc(c))
//             * 360.0; tilt (+0x14) = trunc(sinf(F * g) * 8.0 * 2048.0 / 90.0)
//
// A 24-byte frame with ra at +0x14; rise_tilt keeps the microseconds in its
// frame for the second conversion: 32 bytes, ra at +0x14, the u64 at +0x18.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ClockWindowMoveRow {
    enum class Update : uint8_t { line, turn, rise_spin, rise_tilt };
    uint32_t address;
    uint16_t section;
    uint32_t index;             // entry k of the event object table
    uint32_t start_us, end_us;  // S and E
    double t0;
    uint32_t divisor;           // module address of the double D
    Update update;
    uint32_t field;             // line: the float's offset in the record
    float window;               // W
    float scale, offset;        // line: K, B (B unused without `has_offset`); turn: K
    bool has_offset;
    bool double_tail;
    uint32_t base_float;        // rise_spin: F; rise_tilt: Y0 (module addresses)
    uint32_t cycle_divisor;     // rise_tilt: D2
    uint32_t tilt_factor;       // rise_tilt: F
    int32_t n;
};

void clock_window_move(uint8_t* rdram, zephr_context* ctx, const ClockWindowMoveRow& row);

inline constexpr uint32_t clock_window_tilt_frame_size = 32;
inline constexpr uint32_t clock_window_tilt_microseconds = 0x18;

}  // namespace velquora::event_overlay
