/*
 * Moves the camera along straight lines in time: six consecutive floats of the camera's record
 * each become base + rate * p, where p is progress taken from the event clock. clock_camera_path
 * ends with row.at_end once the end time is reached; before that it writes one step and returns
 * row.own. camera_path_step repacks the row as a CameraLine, and camera_line_step does the timing,
 * arithmetic and stores.
 */
#include "velquora/event_overlay/clock_camera_path.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

double value_of(const uint8_t* rdram, uint16_t section, const DoubleSource& s) {
    return s.module_word != 0 ? module_f64(rdram, section, s.module_word) : s.constant;
}

}  // namespace

void clock_camera_path(uint8_t* rdram, zephr_context* ctx, const ClockCameraPathRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // Tested before the step, so no final pose is written here: the record keeps the values of the
    // last step before the end.
    if (event_clock_reached_us(rdram, ctx, row.end_microseconds)) return return_s32(ctx, row.at_end);
    camera_path_step(rdram, ctx, row);
    return_s32(ctx, row.own);
}

void camera_path_step(uint8_t* rdram, zephr_context* ctx, const ClockCameraPathRow& row) {
    // The start offset is the module double 8 bytes after the divisor, that is, directly behind
    // it.
    CameraLine line{row.section, row.scale, {0.0, row.scale + 8}, row.length, {}, {}, false};
    for (uint32_t i = 0; i < 6; ++i) {
        line.base[i] = row.base[i];
        line.rate[i] = row.rate[i];
    }
    camera_line_step(rdram, ctx, line);
}

double camera_line_step(uint8_t* rdram, zephr_context* ctx, const CameraLine& line) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::event_clock_since_mark_us_address));
    // The 64-bit result comes back as high word in r2 and low word in r3. Without the cast of r3
    // to 32 unsigned bits, a low word with its top bit set would sign-extend over the high half.
    const uint64_t us = (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
    const double t = static_cast<double>(us);
    // Rounded to float before the division. With t = 3000000, a divisor of 1000000 and a start of
    // 1, u is 2; a length of 4 then gives p = 0.5.
    const double u = static_cast<float>(t / module_f64(rdram, line.section, line.scale) -
                                        value_of(rdram, line.section, line.start));
    double p = u / value_of(rdram, line.section, line.length);
    if (line.narrow_progress) p = static_cast<float>(p);
    for (uint32_t i = 0; i < 6; ++i) {
        const float v = static_cast<float>(value_of(rdram, line.section, line.base[i]) +
                                           value_of(rdram, line.section, line.rate[i]) * p);
        // The camera and its record are looked up again for each of the six fields, and a missing
        // one skips only that store; p is still returned.
        const uint32_t camera = load_u32(rdram, globals::camera_holder);
        if (missing(camera)) continue;
        const uint32_t record = load_u32(rdram, camera + 0x2C);
        if (missing(record)) continue;
        store_f32(rdram, record + 0x30 + 4 * i, v);
    }
    return p;
}

}  // namespace velquora::event_overlay
