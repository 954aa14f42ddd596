// Section 63's two interpolated pans: chains of event-clock gates whose
// windows move the camera along straight lines written straight into the
// camera view record (the library's camera line: u = single(t / S - B),
// p = u / L, each field single(b + r * p)), with ordinary shots outside them.
// 0x801E2D94 narrows p to single before it is used; 0x801F0AC8 keeps it in
// double. A rate-less field is its base plus p * 0.0.
#include "camera_values.h"
#include "velquora/event_overlay/clock_camera_path.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t scale_base = 0x801E1BE0;

using section63::c;
using section63::d;
using section63::d64;
using section63::k64;
using section63::Value;
using section63::value_of;

constexpr eo::DoubleSource none = k64(0.0);

// A pan segment: S at D+scale, B, L, and per field a base and a rate.
constexpr eo::CameraLine segment(uint32_t scale, eo::DoubleSource start, eo::DoubleSource length,
                                 const eo::DoubleSource (&base)[6], const eo::DoubleSource (&rate)[6],
                                 bool narrow) {
    eo::CameraLine line{section, scale_base + scale, start, length, {}, {}, narrow};
    for (int i = 0; i < 6; ++i) {
        line.base[i] = base[i];
        line.rate[i] = rate[i];
    }
    return line;
}

// clang-format off
// 0x801E2D94's segments A, B and C (p narrowed to single).
constexpr eo::CameraLine pan_a = segment(0x1A248, d64(0x1A250), d64(0x1A258),
    {d64(0x1A268), d64(0x1A270), d64(0x1A280), d64(0x1A290), d64(0x1A2A0), d64(0x1A2B0)},
    {d64(0x1A260), d64(0x1A260), d64(0x1A278), d64(0x1A288), d64(0x1A298), d64(0x1A2A8)}, true);
constexpr eo::CameraLine pan_b = segment(0x1A2B8, d64(0x1A2C0), d64(0x1A2C8),
    {d64(0x1A2D8), d64(0x1A2E8), d64(0x1A2F8), k64(20.0), d64(0x1A308), d64(0x1A310)},
    {d64(0x1A2D0), d64(0x1A2E0), d64(0x1A2F0), d64(0x1A300), none, none}, true);
constexpr eo::CameraLine pan_c = segment(0x1A318, d64(0x1A320), k64(7.5),
    {d64(0x1A330), d64(0x1A338), d64(0x1A348), d64(0x1A358), d64(0x1A368), d64(0x1A370)},
    {d64(0x1A328), d64(0x1A328), d64(0x1A340), d64(0x1A350), d64(0x1A360), d64(0x1A360)}, true);

// 0x801F0AC8's segments 1 to 7 (p kept in double); 1 to 3 hold the camera still.
constexpr eo::CameraLine pan_1 = segment(0x1AE38, d64(0x1AE40), d64(0x1AE48),
    {d64(0x1AE50), d64(0x1AE50), d64(0x1AE58), d64(0x1AE60), d64(0x1AE68), d64(0x1AE70)},
    {none, none, none, none, none, none}, false);
constexpr eo::CameraLine pan_2 = segment(0x1AE80, d64(0x1AE88), d64(0x1AE90),
    {d64(0x1AE98), k64(10.0), d64(0x1AEA0), k64(-4.5), d64(0x1AEA8), k64(2.5)},
    {none, none, none, none, none, none}, false);
constexpr eo::CameraLine pan_3 = segment(0x1AEB8, k64(12.5), d64(0x1AEC0),
    {d64(0x1AEC8), d64(0x1AED0), d64(0x1AED8), d64(0x1AEE0), k64(16.0), d64(0x1AEE8)},
    {none, none, none, none, none, none}, false);
constexpr eo::CameraLine pan_4 = segment(0x1AEF0, d64(0x1AEF8), d64(0x1AF00),
    {d64(0x1AF10), d64(0x1AF20), k64(-6.0), d64(0x1AF30), k64(15.5), d64(0x1AF38)},
    {d64(0x1AF08), d64(0x1AF18), d64(0x1AF28), none, none, none}, false);
constexpr eo::CameraLine pan_5 = segment(0x1AF40, d64(0x1AF48), d64(0x1AF50),
    {d64(0x1AF60), k64(2.0), d64(0x1AF70), d64(0x1AF78), k64(15.5), d64(0x1AF80)},
    {d64(0x1AF58), none, d64(0x1AF68), none, none, none}, false);
constexpr eo::CameraLine pan_6 = segment(0x1AF88, d64(0x1AF90), k64(1.0),
    {d64(0x1AFA0), d64(0x1AFB0), d64(0x1AFC0), d64(0x1AFC8), k64(15.5), d64(0x1AFD0)},
    {d64(0x1AF98), d64(0x1AFA8), d64(0x1AFB8), none, none, none}, false);
constexpr eo::CameraLine pan_7 = segment(0x1AFD8, d64(0x1AFE0), k64(1.5),
    {d64(0x1AFF0), d64(0x1B000), k64(-6.0), d64(0x1B010), k64(15.5), d64(0x1B018)},
    {d64(0x1AFE8), d64(0x1AFF8), d64(0x1B008), none, none, none}, false);
// clang-format on

bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}
void shot(uint8_t* rdram, zephr_context* ctx, Value ex, Value ey, Value ez, Value tx, Value ty, Value tz) {
    const auto at = [&](const Value& v) { return value_of(rdram, v); };
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), at(ex), at(ey), at(ez));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), at(tx), at(ty), at(tz));
}
void set_fov(uint8_t* rdram, zephr_context* ctx, Value v) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), value_of(rdram, v));
}

}  // namespace

// From 148.57 s 12, nothing written; from 141.12, 127.77 and 120.27 s the
// pans A, B and C; from 119.27 s a shot, actor 1 placed and its motion
// posted on every run; 11 until the end.
ZEPHR_FUNC void func_801E2D94_6D1D94(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 148'570'000)) return return_s32(ctx, 12);
    if (reached(rdram, ctx, 141'120'000)) {
        eo::camera_line_step(rdram, ctx, pan_a);
    } else if (reached(rdram, ctx, 127'770'000)) {
        eo::camera_line_step(rdram, ctx, pan_b);
    } else if (reached(rdram, ctx, 120'270'000)) {
        eo::camera_line_step(rdram, ctx, pan_c);
    } else if (reached(rdram, ctx, 119'270'000)) {
        shot(rdram, ctx, c(24.5f), d(0x1A378), c(6.7f), c(16.5f), d(0x1A37C), c(11.7f));
        eo::place_chain_actor(rdram, 1, value_of(rdram, d(0x1A380)), 0.0f, 4.5f, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::post_actor_motion)), uint32_t{0},
                   uint32_t{0x01B80015}, uint32_t{0}, uint32_t{4097}, 1.0f);
    }
    return_s32(ctx, 11);
}

// From 13.099999 s the closing shot, 3; before it seven windows down to
// 10.6 s and the last one without a lower bound, each a pan (the first two
// followed by their field of view), 2.
ZEPHR_FUNC void func_801F0AC8_6DFAC8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 13'099'999)) {
        shot(rdram, ctx, d(0x1AE28), c(47.0f), c(-11.2f), d(0x1AE2C), d(0x1AE30), c(4.4f));
        return return_s32(ctx, 3);
    }
    if (reached(rdram, ctx, 12'899'999)) {
        eo::camera_line_step(rdram, ctx, pan_1);
        set_fov(rdram, ctx, d(0x1AE78));
    } else if (reached(rdram, ctx, 12'700'000)) {
        eo::camera_line_step(rdram, ctx, pan_2);
        set_fov(rdram, ctx, d(0x1AEB0));
    } else if (reached(rdram, ctx, 12'500'000)) {
        eo::camera_line_step(rdram, ctx, pan_3);
    } else if (reached(rdram, ctx, 12'200'000)) {
        eo::camera_line_step(rdram, ctx, pan_4);
    } else if (reached(rdram, ctx, 11'600'000)) {
        eo::camera_line_step(rdram, ctx, pan_5);
    } else if (reached(rdram, ctx, 10'600'000)) {
        eo::camera_line_step(rdram, ctx, pan_6);
    } else {
        eo::camera_line_step(rdram, ctx, pan_7);
    }
    return_s32(ctx, 2);
}
