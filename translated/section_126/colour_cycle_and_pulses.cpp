// Section 126's ambient colour cycle, the light-2 fade, the pulses of
// objects 2 and 3 and the object-4 animation (fade-in, growth, then a pulse
// while it turns). The other handlers of this stretch are rows of the family
// tables in handlers/.
//
// Where an object array entry or its record is missing, the stores through
// it are skipped; the words, calls and results are those of a full array.
#include "module_calls.h"
#include "velquora/event_overlay/routine_frame.h"

using namespace velquora::section126;

namespace {

constexpr uint32_t cycle_count = 0x204C, cycle_phase = 0x2050, cycle_colour = 0x2054;  // r, g, b floats
constexpr uint32_t fade_done = 0x2158, stage = 0x215C, pulse_direction = 0x2270;     // the last past the image

// One component of a phase: rising t * span + 40, falling t * -span + top.
struct Ramp {
    bool rising;
    float span;  // 87 (top 127) or 215 (top 255)
};
constexpr Ramp up87{true, 87.0f}, up215{true, 215.0f}, down87{false, 87.0f}, down215{false, 215.0f};
struct Phase {
    Ramp r, g, b;
    uint32_t successor;
};
constexpr Phase phases[8] = {
    {up87, up215, up215, 1},       {down87, down215, down215, 2}, {up87, up215, up87, 3},
    {down87, down215, down87, 4},  {up215, up215, up87, 5},       {down215, down215, down87, 6},
    {up215, up87, up87, 7},        {down215, down87, down87, 0},
};
float ramp(const Ramp& ramp, float t) {
    return ramp.rising ? t * ramp.span + 40.0f : t * -ramp.span + (ramp.span + 40.0f);
}

// A pulse of 60 steps a direction on a flag and a counter: h = c while the
// flag is set, else 59 - c; then c + 1, the flag flipped at 60, c mod 60.
int32_t pulse_step(uint8_t* rdram, uint32_t flag_word, uint32_t count_word) {
    const uint32_t d = module_word(rdram, flag_word);
    const int32_t c = static_cast<int32_t>(module_word(rdram, count_word));
    return d != 0 ? c : 59 - c;
}
void pulse_advance(uint8_t* rdram, uint32_t flag_word, uint32_t count_word) {
    const int32_t next = static_cast<int32_t>(module_word(rdram, count_word)) + 1;
    set_module_word(rdram, count_word, static_cast<uint32_t>(next));
    if (next >= 60) set_module_word(rdram, flag_word, module_word(rdram, flag_word) == 0 ? 1u : 0u);
    set_module_word(rdram, count_word, static_cast<uint32_t>(next % 60));
}

}  // namespace

// One step of the ambient colour cycle: below 30 steps the phase's colour at
// t = c / 30, at 30 the next phase (the colour kept); the colour sent as
// bytes and the count advanced. A phase of 8 or more only resends and counts.
ZEPHR_FUNC void func_801E1D74_7B1674(uint8_t* rdram, zephr_context* ctx) {
    eo::RoutineFrame frame(rdram, ctx);
    const int32_t c = static_cast<int32_t>(module_word(rdram, cycle_count));
    const uint32_t p = module_word(rdram, cycle_phase);
    const float t = static_cast<float>(c) / 30.0f;
    if (p < 8) {
        const Phase& phase = phases[p];
        if (c >= 30) {
            set_module_word(rdram, cycle_count, 0);
            set_module_word(rdram, cycle_phase, phase.successor);
        } else {
            store_f32(rdram, at(cycle_colour), ramp(phase.r, t));
            store_f32(rdram, at(cycle_colour + 4), ramp(phase.g, t));
            store_f32(rdram, at(cycle_colour + 8), ramp(phase.b, t));
        }
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_ambient_color_address), to_byte(module_float(rdram, cycle_colour)),
               to_byte(module_float(rdram, cycle_colour + 4)), to_byte(module_float(rdram, cycle_colour + 8)));
    set_module_word(rdram, cycle_count, module_word(rdram, cycle_count) + 1);
}

// Light 2 faded in over 60 frames of counter (1, 1): (t * 127, 255 * t, the
// same); 3 once the frames are reached (nothing written then), else 2.
ZEPHR_FUNC void func_801E2404_7B1D04(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 1, 1, 60)) {
        stop_frame_counter(rdram, ctx, 1, 1);
        return return_s32(ctx, 3);
    }
    const float t = frames_since_float(rdram, ctx, 1, 1) / 60.0f;
    const uint8_t g = to_byte(255.0f * t);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), 2u, to_byte(t * 127.0f), g, g);
    return_s32(ctx, 2);
}

// Object 2's pulse: its y from 190 down to 3 and back, the byte's value as a float.
ZEPHR_FUNC void func_801E30E0_7B29E0(uint8_t* rdram, zephr_context*) {
    const int32_t h = pulse_step(rdram, 0x2130, 0x2134);
    const uint8_t b = to_byte(static_cast<float>(h) / 60.0f * -190.0f + 190.0f);
    if (const uint32_t record = eo::event_object_record(rdram, 2); !missing(record))
        store_f32(rdram, record + 0x08, static_cast<float>(b));
    pulse_advance(rdram, 0x2130, 0x2134);
}

// Object 3's pulse: its three scales between 1.0 and 4.9333.
ZEPHR_FUNC void func_801E32D0_7B2BD0(uint8_t* rdram, zephr_context*) {
    const int32_t h = pulse_step(rdram, 0x2144, 0x2148);
    const float s = static_cast<float>(h) / 60.0f * 4.0f + 1.0f;
    for (uint32_t offset : {0x18u, 0x1Cu, 0x20u})
        if (const uint32_t record = eo::event_object_record(rdram, 3); !missing(record)) store_f32(rdram, record + offset, s);
    pulse_advance(rdram, 0x2144, 0x2148);
}

// Object 4 over 150 frames of counter (3, 9): alpha up over the first 60,
// the scale y grown over 15 and then pulsed between 1.0 and 0.75 every 20,
// turned by 136 a step; 3 once the frames are reached, else 2.
ZEPHR_FUNC void func_801E34D8_7B2DD8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 3, 9, 150)) {
        stop_frame_counter(rdram, ctx, 3, 9);
        return return_s32(ctx, 3);
    }
    const uint32_t n = frames_since(rdram, ctx, 3, 9);
    const auto record = [&] { return eo::event_object_record(rdram, 4); };
    if (module_word(rdram, fade_done) == 0) {
        if (n <= 60) {
            if (const uint32_t r = record(); !missing(r)) store_u8(rdram, r + 0x4B, to_byte(eo::unsigned_to_float(n) / 60.0f * 255.0f));
        } else {
            set_module_word(rdram, fade_done, 1);
        }
    }
    const uint32_t s = module_word(rdram, stage);
    if (s == 0) {
        if (frames_reached(rdram, ctx, 3, 9, 15)) {
            set_module_word(rdram, stage, 1);
            set_module_word(rdram, pulse_direction, 1);
        } else if (const uint32_t r = record(); !missing(r)) {
            store_f32(rdram, r + 0x1C,
                      module_float(rdram, 0x2264) + module_float(rdram, 0x2260) * (eo::unsigned_to_float(n) / 15.0f));
        }
    } else if (s == 1) {
        const uint32_t m = (n - 15) % 10;
        uint32_t k;
        if (module_word(rdram, pulse_direction) != 0) {
            k = m;
            if (m == 9) set_module_word(rdram, pulse_direction, 0);
        } else {
            k = 9 - m;
            if (m == 9) set_module_word(rdram, pulse_direction, 1);
        }
        if (const uint32_t r = record(); !missing(r))
            store_f32(rdram, r + 0x1C, static_cast<float>(k) / 9.0f * -0.25f + 1.0f);
    }
    if (const uint32_t r = record(); !missing(r))
        store_u16(rdram, r + 0x12, static_cast<uint16_t>(load_u16(rdram, r + 0x12) + 136));
    return_s32(ctx, 2);
}
