// Section 63's lighting cues that fit no family: the reset without the tint
// clear, the set-ups with a second gate or a copied speed, the set-ups that
// seed the overlay's colour and direction floats, the white light with its
// camera drift, the light that follows track 0 and the blue-green
// alternation. The plain gated set-ups are rows of handlers/gated_actions.tsv,
// the resets after the tint clear rows of handlers/light_set_prelude.tsv.
#include "camera_values.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_bytes.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t light0_colour = 0x801FD43C;  // D+0x1B85C, C0 (f32 x 3)
constexpr uint32_t light1_colour = 0x801FD448;  // D+0x1B868, C1
constexpr uint32_t pair_colour = 0x801FD498;    // D+0x1B8B8
constexpr uint32_t pair_direction = 0x801FD4A4; // D+0x1B8C4
constexpr uint32_t spin_speed = 0x801FB870;     // D+0x19C90
constexpr uint32_t start_spin_speed = 0x801FD2A0;  // D+0x1B6C0
constexpr uint32_t white_drift_steps = 0x801FBD24;  // D+0x1A144, six f32
constexpr uint32_t light_owner_task = 0x801DABB8, light_owner_objects = 0x801DABBC;

void count(uint8_t* rdram, zephr_context* ctx, int32_t n) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_count_address), n);
}
void ambient(uint8_t* rdram, zephr_context* ctx, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_ambient_color_address), r, g, b);
}
void colour(uint8_t* rdram, zephr_context* ctx, uint32_t i, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), i, r, g, b);
}
void direction(uint8_t* rdram, zephr_context* ctx, uint32_t i, int32_t x, int32_t y, int32_t z) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), i, x, y, z);
}
uint32_t here(uint32_t address) { return eo::module_address(section, address); }
void store_floats(uint8_t* rdram, uint32_t address, float a, float b, float c) {
    store_f32(rdram, here(address), a);
    store_f32(rdram, here(address) + 4, b);
    store_f32(rdram, here(address) + 8, c);
}
// Light i from the three colour floats at `address`, each read at the call.
void colour_from(uint8_t* rdram, zephr_context* ctx, uint32_t i, uint32_t address) {
    const auto byte = [&](uint32_t k) { return eo::light_colour_byte(load_f32(rdram, here(address) + 4 * k)); };
    colour(rdram, ctx, i, byte(0), byte(1), byte(2));
}
void direction_from(uint8_t* rdram, zephr_context* ctx, uint32_t i, uint32_t address) {
    const auto byte = [&](uint32_t k) { return eo::light_direction_byte(load_f32(rdram, here(address) + 4 * k)); };
    direction(rdram, ctx, i, byte(0), byte(1), byte(2));
}
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}

// Count 2, ambient 100, the pair colour and direction zeroed and both lights set from them.
void mirrored_pair_start(uint8_t* rdram, zephr_context* ctx) {
    count(rdram, ctx, 2);
    ambient(rdram, ctx, 100, 100, 100);
    store_floats(rdram, pair_colour, 0.0f, 0.0f, 0.0f);
    colour_from(rdram, ctx, 0, pair_colour);
    colour_from(rdram, ctx, 1, pair_colour);
    store_floats(rdram, pair_direction, 0.0f, 0.0f, 0.0f);
    direction_from(rdram, ctx, 0, pair_direction);
    direction_from(rdram, ctx, 1, pair_direction);
}

}  // namespace

// The light set reset from the runtime's owner words, 1.
ZEPHR_FUNC void func_801E1D58_6D0D58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::init_event_light_object_address), load_u32(rdram, light_owner_task),
               load_u32(rdram, light_owner_objects));
    return_s32(ctx, 1);
}

// From 50.8 s: ambient 50, light 0 white towards (0, 0, 70), then 4 from
// 62.3 s, else 3; before 50.8 s 3.
ZEPHR_FUNC void func_801E370C_6D270C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!reached(rdram, ctx, 50'800'000)) return return_s32(ctx, 3);
    ambient(rdram, ctx, 50, 50, 50);
    colour(rdram, ctx, 0, 255, 255, 255);
    direction(rdram, ctx, 0, 0, 0, 70);
    return_s32(ctx, reached(rdram, ctx, 62'300'000) ? 4 : 3);
}

// Count 1, ambient 100, light 0 grey towards (-127, 25, 0), the spin speed
// reset to its start, 2.
ZEPHR_FUNC void func_801F3A88_6E2A88(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 1);
    ambient(rdram, ctx, 100, 100, 100);
    colour(rdram, ctx, 0, 100, 100, 100);
    direction(rdram, ctx, 0, -127, 25, 0);
    store_u32(rdram, here(spin_speed), load_u32(rdram, here(start_spin_speed)));
    return_s32(ctx, 2);
}

// The mirrored pair started, 2.
ZEPHR_FUNC void func_801E9B9C_6D8B9C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    mirrored_pair_start(rdram, ctx);
    return_s32(ctx, 2);
}

// From 117.416666 s the mirrored pair started, 7; before it 6.
ZEPHR_FUNC void func_801EA988_6D9988(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!reached(rdram, ctx, 117'416'666)) return return_s32(ctx, 6);
    mirrored_pair_start(rdram, ctx);
    return_s32(ctx, 7);
}

// Count 3; light 0 from C0 = (255, 100, 100) towards (-80, 20, 0); light 1
// from C1 = 0 towards (0, -80, 0); then 3 from 6.1 s, else 2.
ZEPHR_FUNC void func_801F3AF8_6E2AF8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 3);
    store_floats(rdram, light0_colour, 255.0f, 100.0f, 100.0f);
    colour_from(rdram, ctx, 0, light0_colour);
    direction(rdram, ctx, 0, -80, 20, 0);
    store_floats(rdram, light1_colour, 0.0f, 0.0f, 0.0f);
    colour_from(rdram, ctx, 1, light1_colour);
    direction(rdram, ctx, 1, 0, -80, 0);
    return_s32(ctx, reached(rdram, ctx, 6'100'000) ? 3 : 2);
}

// Count 2, ambient 75; light 0 from C0 = (100, 100, 255) towards (0, 80, 0);
// light 1 from C1 = white towards (0, -80, 0); 10.
ZEPHR_FUNC void func_801F5134_6E4134(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 2);
    ambient(rdram, ctx, 75, 75, 75);
    store_floats(rdram, light0_colour, 100.0f, 100.0f, 255.0f);
    colour_from(rdram, ctx, 0, light0_colour);
    direction(rdram, ctx, 0, 0, 80, 0);
    store_floats(rdram, light1_colour, 255.0f, 255.0f, 255.0f);
    colour_from(rdram, ctx, 1, light1_colour);
    direction(rdram, ctx, 1, 0, -80, 0);
    return_s32(ctx, 10);
}

// White ambient and light 0 on every call; from 24.55 s the camera drifts
// by the six module steps, and 3 once 31.05 s is reached (after that
// call's drift); 2 otherwise.
ZEPHR_FUNC void func_801E2560_6D1560(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    ambient(rdram, ctx, 255, 255, 255);
    colour(rdram, ctx, 0, 255, 255, 255);
    direction(rdram, ctx, 0, 0, 0, 127);
    if (!reached(rdram, ctx, 24'550'000)) return return_s32(ctx, 2);
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t record = section63::camera_view_record(rdram);
        if (missing(record)) continue;
        const uint32_t field = record + 0x30 + 4 * i;
        store_f32(rdram, field, load_f32(rdram, field) + load_f32(rdram, here(white_drift_steps) + 4 * i));
    }
    return_s32(ctx, reached(rdram, ctx, 31'050'000) ? 3 : 2);
}

// Count 1 and ambient 100 on every call; while track 0's first machine is
// below state 2, light 0 red, green or blue by the time from 3.5 s, towards
// (0, 0, 100), 1; from state 2 on 2.
ZEPHR_FUNC void func_801E34F0_6D24F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 1);
    ambient(rdram, ctx, 100, 100, 100);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 0));
    if (load_s32(rdram, track + 0xC) >= 2) return return_s32(ctx, 2);
    uint32_t r = 0, g = 0, b = 0;
    if (reached(rdram, ctx, 11'699'999))
        b = 80;
    else if (reached(rdram, ctx, 7'699'999))
        g = 80;
    else if (reached(rdram, ctx, 3'500'000))
        r = 80;
    else
        return return_s32(ctx, 1);
    colour(rdram, ctx, 0, r, g, b);
    direction(rdram, ctx, 0, 0, 0, 100);
    return_s32(ctx, 1);
}

// Count 1 on every call; from 46.3 s white light 0 towards (0, 0, -127), 3;
// from 43.3 s light 0 green or blue by bit 24 of the event ticks, 2; else 2.
ZEPHR_FUNC void func_801E3610_6D2610(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 1);
    if (reached(rdram, ctx, 46'300'000)) {
        ambient(rdram, ctx, 50, 50, 50);
        colour(rdram, ctx, 0, 255, 255, 255);
        direction(rdram, ctx, 0, 0, 0, -127);
        return return_s32(ctx, 3);
    }
    if (reached(rdram, ctx, 43'300'000)) {
        ambient(rdram, ctx, 100, 100, 100);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_since_mark_address));
        const uint32_t low = static_cast<uint32_t>(ctx->r3);  // the low word of the 64-bit tick count
        if ((low & 0x01000000u) != 0)
            colour(rdram, ctx, 0, 0, 100, 0);
        else
            colour(rdram, ctx, 0, 0, 0, 100);
        direction(rdram, ctx, 0, 0, 0, 127);
    }
    return_s32(ctx, 2);
}

// ---- the colour ramps: one step per call, so their speed is counted in frames ----

namespace {

float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, here(address)); }
void add_float(uint8_t* rdram, uint32_t address, float step) {
    store_f32(rdram, here(address), load_f32(rdram, here(address)) + step);
}

// The mirrored pair one step on: R, G, B by the colour step, Y and Z by
// theirs (X stays); lights 0 and 1 from the pair colour, light 1 towards
// (X, Y, -Z).
void mirrored_pair_step(uint8_t* rdram, zephr_context* ctx, uint32_t steps) {
    const float colour_step = module_float(rdram, steps);
    for (uint32_t k = 0; k < 3; ++k) add_float(rdram, pair_colour + 4 * k, colour_step);
    add_float(rdram, pair_direction + 4, module_float(rdram, steps + 4));
    add_float(rdram, pair_direction + 8, module_float(rdram, steps + 8));
    colour_from(rdram, ctx, 0, pair_colour);
    direction_from(rdram, ctx, 0, pair_direction);
    colour_from(rdram, ctx, 1, pair_colour);
    const auto byte = [&](uint32_t k) { return eo::light_direction_byte(module_float(rdram, pair_direction + 4 * k)); };
    direction(rdram, ctx, 1, byte(0), byte(1), eo::light_direction_byte(-module_float(rdram, pair_direction + 8)));
}

constexpr uint32_t first_pair_steps = 0x801FC7E8;   // D+0x1AC08: colour, Y, Z
constexpr uint32_t second_pair_steps = 0x801FC810;  // D+0x1AC30
constexpr uint32_t light1_blue_step = 0x801FD2A4;   // D+0x1B6C4
constexpr uint32_t flicker_index = 0x801FB874;      // D+0x19C94
constexpr uint32_t first_fall_steps = 0x801FD2B8;   // D+0x1B6D8: G0, B0 (halved)
constexpr uint32_t second_fall_steps = 0x801FD2C0;  // D+0x1B6E0
constexpr uint32_t second_fall_green = 0x801FD2C8;  // D+0x1B6E8
constexpr uint32_t rise_factor = 0x801FD2CC;        // D+0x1B6EC, k
constexpr uint32_t rise_steps = 0x801FD2D0;         // D+0x1B6F0: R0, G0, B0 (times k)

// Count 1; R0 by `red_step`, G0 and B0 by half their module steps; light 0 from C0.
void fall_step(uint8_t* rdram, zephr_context* ctx, float red_step, uint32_t steps) {
    count(rdram, ctx, 1);
    add_float(rdram, light0_colour, red_step);
    add_float(rdram, light0_colour + 4, 0.5f * module_float(rdram, steps));
    add_float(rdram, light0_colour + 8, 0.5f * module_float(rdram, steps + 4));
    colour_from(rdram, ctx, 0, light0_colour);
}

}  // namespace

// Before 8.5 s the mirrored pair steps, 2; from it 3 with nothing written.
ZEPHR_FUNC void func_801EA004_6D9004(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 8'500'000)) return return_s32(ctx, 3);
    mirrored_pair_step(rdram, ctx, first_pair_steps);
    return_s32(ctx, 2);
}

// Before 121.216666 s the mirrored pair steps, 7; from it 8 with nothing written.
ZEPHR_FUNC void func_801EAE10_6D9E10(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 121'216'666)) return return_s32(ctx, 8);
    mirrored_pair_step(rdram, ctx, second_pair_steps);
    return_s32(ctx, 7);
}

// From 16.099999 s the flicker index cleared and timer (1, 0) started, 4;
// before it B1 steps and light 1 is written from C1 towards (0, -80, 0), 3.
ZEPHR_FUNC void func_801F3EF0_6E2EF0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 16'099'999)) {
        store_s32(rdram, here(flicker_index), 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 1, 0);
        return return_s32(ctx, 4);
    }
    add_float(rdram, light1_colour + 8, module_float(rdram, light1_blue_step));
    colour_from(rdram, ctx, 1, light1_colour);
    direction(rdram, ctx, 1, 0, -80, 0);
    return_s32(ctx, 3);
}

// Light 0 falls by 1.0625 red a call; from 29.099999 s (after that call's
// light) C0 is set to (255, 100, 100) unwritten, 6; else 5.
ZEPHR_FUNC void func_801F45C8_6E35C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    fall_step(rdram, ctx, -1.0625f, first_fall_steps);
    if (!reached(rdram, ctx, 29'099'999)) return return_s32(ctx, 5);
    store_floats(rdram, light0_colour, 255.0f, 100.0f, 100.0f);
    return_s32(ctx, 6);
}

// Light 0 falls by 2.125 red a call; from 31.099999 s C0 is set to (76.5,
// the module's green, 156.0) unwritten, 7; else 6.
ZEPHR_FUNC void func_801F484C_6E384C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    fall_step(rdram, ctx, -2.125f, second_fall_steps);
    if (!reached(rdram, ctx, 31'099'999)) return return_s32(ctx, 6);
    store_f32(rdram, here(light0_colour), 76.5f);
    store_u32(rdram, here(light0_colour) + 4, load_u32(rdram, here(second_fall_green)));
    store_f32(rdram, here(light0_colour) + 8, 156.0f);
    return_s32(ctx, 7);
}

// C0 rises by k times its steps a call and light 0 is written; from
// 34.099999 s C0 := (100, 100, 255) and light 0 written again, 8; else 7.
ZEPHR_FUNC void func_801F4AD8_6E3AD8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count(rdram, ctx, 1);
    const float k = module_float(rdram, rise_factor);
    for (uint32_t i = 0; i < 3; ++i) add_float(rdram, light0_colour + 4 * i, k * module_float(rdram, rise_steps + 4 * i));
    colour_from(rdram, ctx, 0, light0_colour);
    if (!reached(rdram, ctx, 34'099'999)) return return_s32(ctx, 7);
    store_floats(rdram, light0_colour, 100.0f, 100.0f, 255.0f);
    colour_from(rdram, ctx, 0, light0_colour);
    return_s32(ctx, 8);
}

// ---- the spinning pairs: the angle advances once per call ----

namespace {

struct Spin {
    uint32_t angle, speed, limit, cos_offset, sin_offset;  // module f32 words
    uint32_t ambient;
    uint32_t colour[3];
    bool cos_first;  // direction (c, 20, s); otherwise (20, c, s)
};
constexpr Spin first_spin = {0x801FD4B0, 0x801FC7F8, 0x801FC7FC, 0x801FC800, 0x801FC804, 100, {188, 188, 188}, true};
constexpr Spin second_spin = {0x801FD4B0, 0x801FC820, 0x801FC824, 0x801FC828, 0x801FC82C, 100, {188, 188, 188}, true};
constexpr Spin blue_spin = {0x801FB87C, 0x801FB870, 0x801FD2DC, 0x801FD2E0, 0x801FD2E4, 50, {0, 0, 254}, false};

float guest_cos(uint8_t* rdram, zephr_context* ctx, float x) {
    return call_guest_f32(rdram, ctx, LOOKUP_FUNC(velquora::section_6::cosf_address), x);
}
float guest_sin(uint8_t* rdram, zephr_context* ctx, float x) {
    return call_guest_f32(rdram, ctx, LOOKUP_FUNC(velquora::section_6::sinf_address), x);
}
void spin_direction(uint8_t* rdram, zephr_context* ctx, const Spin& s, uint32_t light, float c, float sn) {
    const int32_t cb = eo::light_direction_byte(c * 80.0f), sb = eo::light_direction_byte(sn * 80.0f);
    if (s.cos_first)
        direction(rdram, ctx, light, cb, 20, sb);
    else
        direction(rdram, ctx, light, 20, cb, sb);
}

// The angle on by the speed (back to exactly 0.0 once past the limit), then
// both lights coloured and turned by the cosine and sine of the angle, light
// 1 by the angle plus its offsets.
void spin_step(uint8_t* rdram, zephr_context* ctx, const Spin& s) {
    float a = module_float(rdram, s.angle) + module_float(rdram, s.speed);
    store_f32(rdram, here(s.angle), a);
    if (a > module_float(rdram, s.limit)) {
        a = 0.0f;
        store_f32(rdram, here(s.angle), a);
    }
    count(rdram, ctx, 2);
    ambient(rdram, ctx, s.ambient, s.ambient, s.ambient);
    const float c0 = guest_cos(rdram, ctx, a);
    const float s0 = guest_sin(rdram, ctx, a);
    colour(rdram, ctx, 0, s.colour[0], s.colour[1], s.colour[2]);
    spin_direction(rdram, ctx, s, 0, c0, s0);
    colour(rdram, ctx, 1, s.colour[0], s.colour[1], s.colour[2]);
    const float c1 = guest_cos(rdram, ctx, a + module_float(rdram, s.cos_offset));
    const float s1 = guest_sin(rdram, ctx, a + module_float(rdram, s.sin_offset));
    spin_direction(rdram, ctx, s, 1, c1, s1);
}

}  // namespace

// Once track 3's first machine is at 4 or beyond: three lights, light 0 grey
// towards (-100, 0, 0), lights 1 and 2 black, 5. Before that the pair spins
// from 8.5 s; 4.
ZEPHR_FUNC void func_801EA4DC_6D94DC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::track_copy_frame_size, eo::small_frame_ra);
    const uint32_t copy = frame.at(eo::track_copy_offset);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::copy_event_track_address), 3, copy);
    if (load_s32(rdram, copy + 0xC) >= 4) {
        count(rdram, ctx, 3);
        ambient(rdram, ctx, 100, 100, 100);
        colour(rdram, ctx, 0, 100, 100, 100);
        direction(rdram, ctx, 0, -100, 0, 0);
        colour(rdram, ctx, 1, 0, 0, 0);
        colour(rdram, ctx, 2, 0, 0, 0);
        return return_s32(ctx, 5);
    }
    if (reached(rdram, ctx, 8'500'000)) spin_step(rdram, ctx, first_spin);
    return_s32(ctx, 4);
}

// The pair spins on every call (the angle shared with the handler above), 9.
ZEPHR_FUNC void func_801EB2E8_6DA2E8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    spin_step(rdram, ctx, second_spin);
    return_s32(ctx, 9);
}

// From 77.533333 s 9; from 74.533333 s one grey light towards (0, 80, 0), 8;
// before it the speed grows by 2.5 a call from 70.533333 s and the blue pair
// spins from 34.099999 s; 8.
ZEPHR_FUNC void func_801F4F00_6E3F00(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 77'533'333)) return return_s32(ctx, 9);
    if (reached(rdram, ctx, 74'533'333)) {
        count(rdram, ctx, 1);
        colour(rdram, ctx, 0, 100, 100, 100);
        direction(rdram, ctx, 0, 0, 80, 0);
        ambient(rdram, ctx, 50, 50, 50);
        return return_s32(ctx, 8);
    }
    if (reached(rdram, ctx, 70'533'333)) store_f32(rdram, here(blue_spin.speed), module_float(rdram, blue_spin.speed) * 2.5f);
    if (reached(rdram, ctx, 34'099'999)) spin_step(rdram, ctx, blue_spin);
    return_s32(ctx, 8);
}

// ---- the fade of light 1 and the flickers ----

namespace {

constexpr uint32_t fade_divisor = 0x801FD2E8, fade_offset = 0x801FD2F0;  // D+0x1B708, D+0x1B710 (f64)
constexpr uint32_t fade_span = 0x801FD2F8, fade_start = 0x801FD300;      // D+0x1B718, D+0x1B720 (f64)
constexpr uint32_t light1_blue_fall = 0x801FD2A8;                        // D+0x1B6C8

struct Flicker {
    uint32_t index, threshold, intervals, levels, divisor;  // module words
    double offset;
};
constexpr Flicker blue_flicker = {0x801FB42C, 0x801FB430, 0x801FBBD8, 0x801FBC00, 0x801FC808, 0.0};
constexpr Flicker white_flicker = {0x801FB874, 0x801FB878, 0x801FBC60, 0x801FBC88, 0x801FD2B0, 1.0};

double f64_of(const uint8_t* rdram, uint32_t address) { return eo::module_f64(rdram, section, address); }

// A 64-bit result of a guest call: v0 the high word, v1 the low.
uint64_t u64_result(const zephr_context* ctx) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
}

void timer(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { call_guest(rdram, ctx, LOOKUP_FUNC(routine), 1, 0); }

// The flicker step on timer (1, 0): past the threshold the index moves on by
// one (mod 10) and the threshold by that interval; the colour byte of the
// level of the index.
uint32_t flicker_step(uint8_t* rdram, zephr_context* ctx, const Flicker& f) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), 1, 0);
    const double seconds = static_cast<double>(u64_result(ctx)) / f64_of(rdram, f.divisor) - f.offset;
    uint32_t i = load_u32(rdram, here(f.index));
    if (static_cast<float>(seconds) > module_float(rdram, f.threshold)) {
        i = (i + 1) % 10;
        store_u32(rdram, here(f.index), i);
        store_f32(rdram, here(f.threshold), module_float(rdram, f.threshold) + module_float(rdram, f.intervals + 4 * i));
    }
    // An index that no handler stores above 9 reads its level within the table.
    return eo::light_colour_byte(module_float(rdram, f.levels + 4 * (i % 10)) * 100.0f);
}

}  // namespace

// Between 82.633333 s and 87.633333 s light 1 grey by the event clock's
// progress over the 5 s, towards (0, -80, 0), 10; before it 10 unwritten,
// from its end 11.
ZEPHR_FUNC void func_801F5528_6E4528(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 87'633'333)) return return_s32(ctx, 11);
    if (!reached(rdram, ctx, 82'633'333)) return return_s32(ctx, 10);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_since_mark_us_address));
    const double t = static_cast<double>(u64_result(ctx));
    const double x = static_cast<float>(t / f64_of(rdram, fade_divisor) - f64_of(rdram, fade_offset));
    const float v = static_cast<float>(f64_of(rdram, fade_start) + f64_of(rdram, fade_span) * (x / 5.0));
    store_floats(rdram, light1_colour, v, v, v);
    colour_from(rdram, ctx, 1, light1_colour);
    direction(rdram, ctx, 1, 0, -80, 0);
    return_s32(ctx, 10);
}

// Before 91.916666 s timer (1, 0) restamped with index and threshold
// cleared, 5; from it lights 1 and 2 flicker blue, and from 99.916666 s
// both go black and the timer stops, 6.
ZEPHR_FUNC void func_801EA6F0_6D96F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!reached(rdram, ctx, 91'916'666)) {
        timer(rdram, ctx, s60::start_event_timer_address);
        store_u32(rdram, here(blue_flicker.index), 0);
        store_f32(rdram, here(blue_flicker.threshold), 0.0f);
        return return_s32(ctx, 5);
    }
    const uint32_t c = flicker_step(rdram, ctx, blue_flicker);
    colour(rdram, ctx, 1, 0, 0, c);
    direction(rdram, ctx, 1, 80, -20, 0);
    colour(rdram, ctx, 2, 0, 0, c);
    direction(rdram, ctx, 2, -80, -20, 0);
    if (!reached(rdram, ctx, 99'916'666)) return return_s32(ctx, 5);
    colour(rdram, ctx, 1, 0, 0, 0);
    colour(rdram, ctx, 2, 0, 0, 0);
    timer(rdram, ctx, s60::stop_event_timer_address);
    return_s32(ctx, 6);
}

// From 23.099999 s the timer stopped and lights 1 and 2 black, 5; before it
// B1 falls (held at 0.0) from 20.099999 s and light 2 flickers white from
// 17.099999 s, both tests on the same call; 4.
ZEPHR_FUNC void func_801F4134_6E3134(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 23'099'999)) {
        timer(rdram, ctx, s60::stop_event_timer_address);
        colour(rdram, ctx, 1, 0, 0, 0);
        direction(rdram, ctx, 1, 0, -80, 0);
        colour(rdram, ctx, 2, 0, 0, 0);
        return return_s32(ctx, 5);
    }
    if (reached(rdram, ctx, 20'099'999)) {
        add_float(rdram, light1_colour + 8, module_float(rdram, light1_blue_fall));
        if (module_float(rdram, light1_colour + 8) < 0.0f) store_f32(rdram, here(light1_colour) + 8, 0.0f);
        colour_from(rdram, ctx, 1, light1_colour);
        direction(rdram, ctx, 1, 0, -80, 0);
    }
    if (reached(rdram, ctx, 17'099'999)) {
        const uint32_t c = flicker_step(rdram, ctx, white_flicker);
        colour(rdram, ctx, 2, c, c, c);
        direction(rdram, ctx, 2, -80, -20, 0);
    }
    return_s32(ctx, 4);
}
