// s90_apply_lights: section 90's rewrite of the whole event light set from
// its six light words (+0x6834 mode, +0x6838/+0x683C sweep, +0x6840 to
// +0x6848 blink). Mode 0 gives one white light; any other mode the five
// coloured lights, light 0's x direction sweeping and light 2 blinking when
// their words say so.
#include <cstdint>

#include "module.h"
#include "velquora/event_overlay/routine_frame.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

using namespace section90;

constexpr uint32_t light_mode = 0x6834, sweep_on = 0x6838, sweep = 0x683C;
constexpr uint32_t blink_on = 0x6840, blink_phase = 0x6844, blink_count = 0x6848;

void light_count(uint8_t* rdram, zephr_context* ctx, int32_t n) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_count_address), n);
}
void light_color(uint8_t* rdram, zephr_context* ctx, int32_t light, int32_t r, int32_t g, int32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, r, g, b);
}
void light_direction(uint8_t* rdram, zephr_context* ctx, int32_t light, int32_t x, int32_t y, int32_t z) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), light, x, y, z);
}
void ambient(uint8_t* rdram, zephr_context* ctx, int32_t r, int32_t g, int32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_ambient_color_address), r, g, b);
}

}  // namespace

ZEPHR_FUNC void func_801E375C_75E5DC(uint8_t* rdram, zephr_context* ctx) {
    eo::RoutineFrame frame(rdram, ctx);
    if (load_u32(rdram, word(light_mode)) == 0) {
        light_count(rdram, ctx, 1);
        light_color(rdram, ctx, 0, 255, 255, 255);
        light_direction(rdram, ctx, 0, 0, 0, -100);
        ambient(rdram, ctx, 255, 255, 255);
        return;
    }
    light_count(rdram, ctx, 5);
    light_color(rdram, ctx, 0, 255, 255, 0);
    if (load_u32(rdram, word(sweep_on)) == 0) {
        light_direction(rdram, ctx, 0, 113, 0, 0);
    } else {
        // The x direction is the word's low byte, read as a signed byte.
        light_direction(rdram, ctx, 0, static_cast<int8_t>(load_u8(rdram, word(sweep) + 3)), 0, 0);
        const int32_t next = load_s32(rdram, word(sweep)) + 4;
        store_s32(rdram, word(sweep), next > 112 ? 16 : next);
    }
    light_color(rdram, ctx, 1, 37, 24, 222);
    light_direction(rdram, ctx, 1, 6, 125, 0);
    if (load_u32(rdram, word(blink_on)) == 0) {
        light_color(rdram, ctx, 2, 0, 0, 0);
    } else {
        const int32_t count = load_s32(rdram, word(blink_count));
        store_s32(rdram, word(blink_count), count + 1);
        if (count > 10) {
            store_s32(rdram, word(blink_count), 0);
            store_u32(rdram, word(blink_phase), load_u32(rdram, word(blink_phase)) ^ 1u);
        }
        if (load_u32(rdram, word(blink_phase)) != 0)
            light_color(rdram, ctx, 2, 2, 248, 249);
        else
            light_color(rdram, ctx, 2, 0, 0, 0);
        light_direction(rdram, ctx, 2, -121, 6, 1);
    }
    light_color(rdram, ctx, 3, 255, 178, 77);
    light_direction(rdram, ctx, 3, 92, 2, 61);
    light_color(rdram, ctx, 4, 26, 204, 255);
    light_direction(rdram, ctx, 4, -55, 4, -20);
    ambient(rdram, ctx, 71, 41, 25);
}
