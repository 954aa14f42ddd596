// Section 63's paths on the event clock that are not plain camera lines: the
// camera path in three phases, the colour fades of two event objects, the
// height path of an object and the height fade of the first actor. The plain
// camera lines are rows of handlers/clock_camera_path.tsv.
//
// Progress: u = t / S - B in double (B the f64 after S) narrowed to single,
// p = u / L in double; each value is single(b + r * p).
#include <bit>

#include "velquora/event_overlay/clock_camera_path.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/light_bytes.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t link_address = 0x801E1BE0;

double f64_at(const uint8_t* rdram, uint32_t offset) { return eo::module_f64(rdram, section, link_address + offset); }
float f32_at(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, link_address + offset); }
uint32_t here(uint32_t offset) { return eo::module_address(section, link_address + offset); }

bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}

// u of the path with its scale at D+`scale` (single, widened back).
double time_into(uint8_t* rdram, zephr_context* ctx, uint32_t scale) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_since_mark_us_address));
    const uint64_t us = (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
    return static_cast<float>(static_cast<double>(us) / f64_at(rdram, scale) - f64_at(rdram, scale + 8));
}

// One field of the camera view record, the camera word and its record read afresh.
void store_camera_field(uint8_t* rdram, uint32_t field, float v) {
    const uint32_t camera = load_u32(rdram, velquora::globals::camera_holder);
    if (missing(camera)) return;
    const uint32_t record = load_u32(rdram, camera + 0x2C);
    if (missing(record)) return;
    store_f32(rdram, record + field, v);
}
float camera_field(const uint8_t* rdram, uint32_t field, bool& present) {
    const uint32_t camera = load_u32(rdram, velquora::globals::camera_holder);
    const uint32_t record = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
    present = !missing(record);
    return present ? load_f32(rdram, record + field) : 0.0f;
}

// The colour bytes r, g, b, a (+0x48..+0x4B) of event object k's record; a
// missing object or record keeps its bytes.
void store_colour(uint8_t* rdram, uint32_t k, const uint32_t (&bytes)[4]) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, static_cast<uint8_t>(bytes[i]));
}
uint32_t u8(double v) { return eo::light_colour_byte(static_cast<float>(v)); }

}  // namespace

// Until 37.9 s the eye (and target z) drift by the module steps; from it a
// 5 s line of eye and target; from 42.9 s a 1.5 s line of the eye with the
// target held; 6. From 44.4 s 7, nothing written.
ZEPHR_FUNC void func_801E7630_6D6630(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 44'400'000)) return return_s32(ctx, 7);
    if (reached(rdram, ctx, 42'900'000)) {
        const double p = time_into(rdram, ctx, 0x1A588) / 1.5;
        store_camera_field(rdram, 0x30, static_cast<float>(f64_at(rdram, 0x1A5A0) + f64_at(rdram, 0x1A598) * p));
        store_camera_field(rdram, 0x34, static_cast<float>(f64_at(rdram, 0x1A5B0) + f64_at(rdram, 0x1A5A8) * p));
        store_camera_field(rdram, 0x38, static_cast<float>(f64_at(rdram, 0x1A5B8) - 1.0 * p));
        store_camera_field(rdram, 0x3C, -197.0f);
        store_camera_field(rdram, 0x40, std::bit_cast<float>(load_u32(rdram, here(0x1A5C0))));
        store_camera_field(rdram, 0x44, std::bit_cast<float>(load_u32(rdram, here(0x1A5C4))));
        return return_s32(ctx, 6);
    }
    if (reached(rdram, ctx, 37'900'000)) {
        const double p = time_into(rdram, ctx, 0x1A5D0) / 5.0;
        store_camera_field(rdram, 0x30, static_cast<float>(f64_at(rdram, 0x1A5E8) + f64_at(rdram, 0x1A5E0) * p));
        store_camera_field(rdram, 0x34, static_cast<float>(f64_at(rdram, 0x1A5F8) + f64_at(rdram, 0x1A5F0) * p));
        store_camera_field(rdram, 0x38, static_cast<float>(f64_at(rdram, 0x1A600) + p * 0.0));
        store_camera_field(rdram, 0x3C, static_cast<float>(f64_at(rdram, 0x1A610) + f64_at(rdram, 0x1A608) * p));
        store_camera_field(rdram, 0x40, static_cast<float>(f64_at(rdram, 0x1A620) + f64_at(rdram, 0x1A618) * p));
        store_camera_field(rdram, 0x44, static_cast<float>(f64_at(rdram, 0x1A5C8) + f64_at(rdram, 0x1A5C8) * p));
        return return_s32(ctx, 6);
    }
    // the drift: target x and y are read and stored back unchanged
    const uint32_t steps[6] = {0x1A628, 0x1A62C, 0x1A630, 0, 0, 0x1A634};
    for (uint32_t i = 0; i < 6; ++i) {
        bool present = false;
        const float v = camera_field(rdram, 0x30 + 4 * i, present);
        if (!present) continue;
        if (steps[i] == 0)
            store_camera_field(rdram, 0x30 + 4 * i, v);
        else
            store_camera_field(rdram, 0x30 + 4 * i, v + f32_at(rdram, steps[i]));
    }
    return_s32(ctx, 6);
}

// Object 3 turns blue between 6.1 s and 16.099999 s (1), 2 from the end.
ZEPHR_FUNC void func_801F64DC_6E54DC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 16'099'999)) return return_s32(ctx, 2);
    if (!reached(rdram, ctx, 6'100'000)) return return_s32(ctx, 1);
    const double p = time_into(rdram, ctx, 0x1B738) / f64_at(rdram, 0x1B748);
    store_colour(rdram, 3, {u8(0.0 * p), u8(0.0 * p), u8(f64_at(rdram, 0x1B750) * p), 255});
    return_s32(ctx, 1);
}

// Object 3's blue from its base along the line between 20.099999 s and 23.099999 s (2), 3 from the end.
ZEPHR_FUNC void func_801F66E8_6E56E8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 23'099'999)) return return_s32(ctx, 3);
    if (!reached(rdram, ctx, 20'099'999)) return return_s32(ctx, 2);
    const double p = time_into(rdram, ctx, 0x1B758) / 3.0;
    store_colour(rdram, 3, {u8(0.0 * p), u8(0.0 * p), u8(f64_at(rdram, 0x1B770) + f64_at(rdram, 0x1B768) * p), 255});
    return_s32(ctx, 2);
}

// Object 4 rises to grey 153 over 77.033333 s to 77.533333 s in single
// precision, alpha 255 (2); 3 from the end.
ZEPHR_FUNC void func_801F6AE4_6E5AE4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 77'533'333)) return return_s32(ctx, 3);
    if (!reached(rdram, ctx, 77'033'333)) return return_s32(ctx, 2);
    const float q = static_cast<float>(time_into(rdram, ctx, 0x1B778)) / 0.5f;
    const uint32_t grey = eo::light_colour_byte(153.0f * q);
    store_colour(rdram, 4, {grey, grey, grey, eo::light_colour_byte(255.0f + 0.0f * q)});
    return_s32(ctx, 2);
}

// Object 4's grey along its line between 82.633333 s and 87.633333 s (3); 4 from the end.
ZEPHR_FUNC void func_801F6CDC_6E5CDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 87'633'333)) return return_s32(ctx, 4);
    if (!reached(rdram, ctx, 82'633'333)) return return_s32(ctx, 3);
    const double p = time_into(rdram, ctx, 0x1B788) / 5.0;
    const uint32_t grey = u8(f64_at(rdram, 0x1B7A0) + f64_at(rdram, 0x1B798) * p);
    store_colour(rdram, 4, {grey, grey, grey, u8(f64_at(rdram, 0x1B7A8) + 0.0 * p)});
    return_s32(ctx, 3);
}

// Object 5's height along 5.0 + 13.0 p (2); from 13.099999 s its x parked at 5120.0, 3.
ZEPHR_FUNC void func_801F6FE8_6E5FE8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 13'099'999)) {
        if (const uint32_t r = eo::event_object_record(rdram, 5); !missing(r)) store_f32(rdram, r + 4, 5120.0f);
        return return_s32(ctx, 3);
    }
    const double p = time_into(rdram, ctx, 0x1B7B0) / f64_at(rdram, 0x1B7C0);
    if (const uint32_t r = eo::event_object_record(rdram, 5); !missing(r))
        store_f32(rdram, r + 8, static_cast<float>(5.0 + 13.0 * p));
    return_s32(ctx, 2);
}

// The first actor's height falls from the module's F to 0 over 5 s (24);
// from 87.633333 s it is held at 0.0 while actor 4 is busy (24), and the
// first run that finds it free posts the actor's motion, 25.
ZEPHR_FUNC void func_801F88C8_6E78C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (reached(rdram, ctx, 87'633'333)) {
        if (const uint32_t r = eo::actor_kind_record(rdram, 0); !missing(r)) store_f32(rdram, r + 8, 0.0f);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor04_busy_address)) == 1) return return_s32(ctx, 24);
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::post_actor_motion)), 0, 0x02A80015, 0, 0,
                   3.0f);
        return return_s32(ctx, 25);
    }
    const double p = time_into(rdram, ctx, 0x1B7F8) / 5.0;
    const double f = f32_at(rdram, 0x19DEC);
    if (const uint32_t r = eo::actor_kind_record(rdram, 0); !missing(r))
        store_f32(rdram, r + 8, static_cast<float>(f + (0.0 - f) * p));
    return_s32(ctx, 24);
}

namespace {
// The camera line of 0x801E8EE0 (D+0x1A9A0 and on), run on past its end
// until signal 4 comes.
constexpr eo::DoubleSource d64(uint32_t offset) { return {0.0, link_address + offset}; }
constexpr eo::DoubleSource k64(double v) { return {v, 0}; }
constexpr eo::ClockCameraPathRow signal_path = {
    0x801E8EE0, section, 99'916'666, 23, 22, link_address + 0x1A9A0, k64(2.0),
    {d64(0x1A9B8), d64(0x1A9C8), d64(0x1A9D8), d64(0x1A9E8), k64(0.5), d64(0x1A9F8)},
    {d64(0x1A9B0), d64(0x1A9C0), d64(0x1A9D0), d64(0x1A9E0), k64(-0.5), d64(0x1A9F0)}};
constexpr uint32_t path_signal = 4;
}  // namespace

// The camera line until 99.916666 s and on past it (22) until signal 4 is
// taken there: 23, nothing written.
ZEPHR_FUNC void func_801E8EE0_6D7EE0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, signal_path.end_microseconds) &&
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::take_event_flag_address), path_signal) != 0)
        return return_s32(ctx, signal_path.at_end);
    eo::camera_path_step(rdram, ctx, signal_path);
    return_s32(ctx, signal_path.own);
}
