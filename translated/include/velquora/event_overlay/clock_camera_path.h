// The camera path on the event clock: once the end gate is reached the
// handler returns its end state and writes nothing; before it (with no start
// gate, so an early run extrapolates backwards) it reads the event clock t in
// microseconds as a double, forms u = t / S - B in double (B the double after
// S) narrowed to single, p = u / L in double, and stores each of eye x, y, z,
// target x, y, z of the camera view record as single(b + r * p) in double,
// in that order, reading the camera word and its record afresh for each
// field; it returns its own state. A component without a rate is b + p * 0.0.
// The frame is the clock gate's: 24 bytes, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

// A double: the constant, or the module f64 at `module_word` (high word first).
struct DoubleSource {
    double constant = 0.0;
    uint32_t module_word = 0;
};

struct ClockCameraPathRow {
    uint32_t address;
    uint16_t section;
    uint32_t end_microseconds;
    int32_t at_end, own;
    uint32_t scale;  // module address of S; B is the f64 after it
    DoubleSource length;
    DoubleSource base[6], rate[6];  // eye x, y, z, target x, y, z
};

// One straight camera line on the event clock, as the paths and the pans use
// it: S and L as above, B a source of its own (a pan may start at a constant),
// and p optionally narrowed to single before it is used (one pan does that).
struct CameraLine {
    uint16_t section;
    uint32_t scale;  // module address of S
    DoubleSource start, length;
    DoubleSource base[6], rate[6];  // eye x, y, z, target x, y, z
    bool narrow_progress = false;
};

void clock_camera_path(uint8_t* rdram, zephr_context* ctx, const ClockCameraPathRow& row);
// The line's six fields written from the event clock; returns p.
double camera_line_step(uint8_t* rdram, zephr_context* ctx, const CameraLine& line);
// The line alone: the clock read and the six fields written, without gate or frame.
void camera_path_step(uint8_t* rdram, zephr_context* ctx, const ClockCameraPathRow& row);

}  // namespace velquora::event_overlay
