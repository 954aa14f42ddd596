// Section 75's two light transitions on keyed event timer (1, 0): each call
// works the lights' colour and the effect value afresh from the timer's time
// (module doubles and floats read at the call), until the event clock ends
// the transition with fixed directions, effect values and colours.
//
// A colour byte is the float's truncation toward zero with a negative result
// as 0xFFFFFFFF (light_colour_byte): a value in (-1, 0) truncates to 0, so
// -0.5 gives 0 and -1.0 gives 255. An effect value is the truncation's low
// byte, sign-extended.
#include "module.h"
#include "velquora/event_overlay/clock_keyed_timer_turn.h"
#include "velquora/event_overlay/light_bytes.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

using namespace section75;

double dbl(const uint8_t* rdram, uint32_t offset) { return eo::module_f64(rdram, section, m(offset)); }
float flt(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }

int32_t effect_value(float value) {
    return static_cast<int8_t>(static_cast<uint32_t>(zephr::trunc_to_s32(value)) & 0xFFu);
}

void set_effects(uint8_t* rdram, zephr_context* ctx, uint32_t on, int32_t value) {
    for (uint32_t channel = 0; channel < 2; ++channel)
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_effect_channel_address), channel, on, 2u, value);
}
void set_colours(uint8_t* rdram, zephr_context* ctx, uint32_t r, uint32_t g, uint32_t b) {
    for (uint32_t light = 0; light < 2; ++light)
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, r, g, b);
}
// A transition's end: timer (1, 0) stopped, the lights aimed, the effect
// value and the colour of both.
void end_transition(uint8_t* rdram, zephr_context* ctx, int32_t effect, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 1u, 0u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), 0u, 0, -13, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), 1u, 0, 115, 0);
    set_effects(rdram, ctx, 1, effect);
    set_colours(rdram, ctx, r, g, b);
}

}  // namespace

// State 10, seven seconds: until 9.5 s, A = 17 + s * -11 with s = t / 7, the
// effect value from the module factor times A, red s * 0, green and blue
// lines of s from module doubles; 10. At 9.5 s: the timer stopped, the
// lights aimed, effect value 4, the lights black; 11.
ZEPHR_FUNC void func_801E305C_72D8AC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 9'500'000)) {
        end_transition(rdram, ctx, 4, 0, 0, 0);
        return return_s32(ctx, 11);
    }
    const double s = eo::keyed_timer_time(rdram, ctx, 1, 0, section, m(0xAAA0)) / 7.0;
    const float a = static_cast<float>(17.0 + s * -11.0);
    set_effects(rdram, ctx, 1, effect_value(flt(rdram, 0xAAC8) * a));
    const uint32_t red = eo::light_colour_byte(static_cast<float>(s * 0.0));
    const uint32_t green = eo::light_colour_byte(static_cast<float>(dbl(rdram, 0xAAB0) + dbl(rdram, 0xAAA8) * s));
    const uint32_t blue = eo::light_colour_byte(static_cast<float>(dbl(rdram, 0xAAC0) + dbl(rdram, 0xAAB8) * s));
    set_colours(rdram, ctx, red, green, blue);
    return_s32(ctx, 10);
}

// State 13, four seconds: until 20.5 s, A = s * 17 with s = t / 4, the
// effect value 255 - the module factor times A, red and green s times module
// doubles, blue s * 0; 13. At 20.5 s: the timer stopped, the lights aimed,
// effect value 242, the lights (255, 255, 0); 14.
ZEPHR_FUNC void func_801E3530_72DD80(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 20'500'000)) {
        end_transition(rdram, ctx, 242, 255, 255, 0);
        return return_s32(ctx, 14);
    }
    const double s = eo::keyed_timer_time(rdram, ctx, 1, 0, section, m(0xAAD0)) / 4.0;
    const float a = static_cast<float>(s * 17.0);
    set_effects(rdram, ctx, 1, effect_value(255.0f - flt(rdram, 0xAAE8) * a));
    const uint32_t red = eo::light_colour_byte(static_cast<float>(dbl(rdram, 0xAAD8) * s));
    const uint32_t green = eo::light_colour_byte(static_cast<float>(dbl(rdram, 0xAAE0) * s));
    const uint32_t blue = eo::light_colour_byte(static_cast<float>(s * 0.0));
    set_colours(rdram, ctx, red, green, blue);
    return_s32(ctx, 13);
}
