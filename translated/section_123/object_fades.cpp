// Section 123's back-and-forth fades of section 285's event objects that are
// not a byte pulse (the alpha fade that also drives the ambient colour and
// two directional lights, the descending float and the pulsing scale), the
// set-up of element 6's fade-in and its spin with a wait. The blink, the call
// handlers, the fade starts, the placements and the waits are rows of the
// family tables in handlers/.
#include "module.h"
#include "velquora/event_overlay/gated_actions.h"

using namespace velquora::section123;

namespace {

// One step of a fade over L steps with direction word D and counter N: t for
// n = N counting up (D non-zero) or L - 1 - N counting down; then N moves on
// and D flips when N wraps.
struct Fade {
    uint32_t direction, counter;
    int32_t length;
};
constexpr Fade alpha_fade{0x8B5C, 0x8B60, 60};
constexpr Fade float_fade{0x8B8C, 0x8B90, 60};
constexpr Fade scale_fade{0x8BC0, 0x8BC4, 60};

float fade_fraction(const uint8_t* rdram, const Fade& fade) {
    const int32_t counter = module_s32(rdram, fade.counter);
    const int32_t n = module_s32(rdram, fade.direction) != 0 ? counter : fade.length - 1 - counter;
    return static_cast<float>(n) / static_cast<float>(fade.length);
}
void advance(uint8_t* rdram, const Fade& fade) {
    const int32_t next = module_s32(rdram, fade.counter) + 1;
    if (next >= fade.length) store_u32(rdram, at(fade.direction), module_s32(rdram, fade.direction) == 0 ? 1u : 0u);
    store_s32(rdram, at(fade.counter), next % fade.length);
}

}  // namespace

// The alpha fade of element 1 with the lights: while machine 0 of track 0 is
// at 1 or more, the ambient colour follows t and the two directional lights
// are set; at 0 or below only the alpha changes.
ZEPHR_FUNC void func_801E43D8_7AA4E8(uint8_t* rdram, zephr_context* ctx) {
    RoutineFrame frame(rdram, ctx);
    const float t = fade_fraction(rdram, alpha_fade);
    const uint32_t record = eo::event_object_record(rdram, 1);
    if (!missing(record)) store_u8(rdram, record + 0x4B, eo::byte_conversion(t * 255.0f));
    if (machine_state(rdram, ctx, 0) >= 1) {
        const uint32_t r = eo::byte_conversion(t * 87.0f + 40.0f);
        const uint32_t g = eo::byte_conversion(t * 215.0f + 40.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_ambient_color_address), r, g, g);
        const auto direction = [&](uint32_t light, int32_t x, int32_t y, int32_t z) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), light, x, y, z);
        };
        direction(0, -64, -64, 15);
        light_color(rdram, ctx, 0, 80, 70, 90);
        direction(1, 64, 64, 15);
        light_color(rdram, ctx, 1, 80, 70, 90);
    }
    advance(rdram, alpha_fade);
}

// The float fade of element 2: its height +0x8 takes the whole number
// byte(190 - 190 t) as a float.
ZEPHR_FUNC void func_801E4870_7AA980(uint8_t* rdram, zephr_context* ctx) {
    RoutineFrame frame(rdram, ctx);
    const float t = fade_fraction(rdram, float_fade);
    const uint32_t record = eo::event_object_record(rdram, 2);
    if (!missing(record))
        store_f32(rdram, record + 0x8, static_cast<float>(eo::byte_conversion(t * -190.0f + 190.0f)));
    advance(rdram, float_fade);
}

// The scale pulse of element 3: its three scale floats take 4 t + 1.
ZEPHR_FUNC void func_801E4BCC_7AACDC(uint8_t* rdram, zephr_context* ctx) {
    RoutineFrame frame(rdram, ctx);
    const float t = fade_fraction(rdram, scale_fade);
    const uint32_t record = eo::event_object_record(rdram, 3);
    if (!missing(record))
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, t * 4.0f + 1.0f);
    advance(rdram, scale_fade);
}

// The fade-in set-up of element 6: placed at (0, 0, 100) with alpha 0 and
// shown, frame counter (3, 6) started; 9. An empty element is not written.
ZEPHR_FUNC void func_801E51E0_7AB2F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t record = eo::event_object_record(rdram, 6);
    if (!missing(record)) {
        store_u32(rdram, record + 0x4, 0);
        store_f32(rdram, record + 0x8, 0.0f);
        store_f32(rdram, record + 0xC, 100.0f);
        store_u8(rdram, record + 0x4B, 0);
        store_u8(rdram, eo::event_object(rdram, 6) + 0x22, 1);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 3u, 6u);
    return_s32(ctx, 9);
}

// The spin of element 6 with the gated wait-all of track 7 at 99: 12 once
// the state is reached and the waits hold, else 11.
ZEPHR_FUNC void func_801E53E0_7AB4F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    LOOKUP_FUNC(spin_step)(rdram, ctx);
    if (machine_state(rdram, ctx, 7) < 99) return return_s32(ctx, 11);
    const bool satisfied = call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) != 0;
    return_s32(ctx, satisfied ? 12 : 11);
}
