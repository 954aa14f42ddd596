// Section 69's one-off handlers of the sweep share: the light machine's
// flicker of lights 0 and 1 until 10.8 s and the sweep of light 0's
// direction after it. The machines' other states are rows of the family
// tables in handlers/.
#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t flicker_counter = 0x80207908;        // 0..29
constexpr uint32_t sweep_rising = 0x8020790C;           // 1 rising, 0 falling
constexpr uint32_t sweep_direction = 0x80208E34;        // three bytes x, y, z

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

void light_color(uint8_t* rdram, zephr_context* ctx, uint32_t light, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, r, g, b);
}

}  // namespace

// The flicker (4): at 10.8 s the sweep starts at (4, 4, 4) rising, with no
// colour call (5). Before that the counter c picks the colours of lights 0
// and 1 (light 0 first) at 0, 3, 12, 18 (red, orange), 6, 15, 21, 27 (black,
// orange) and 9, 24 (red, black), nothing at any other value, and steps to
// (c + 1) mod 30 on the unsigned word.
ZEPHR_FUNC void func_801FB994_71A054(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 10'800'000)) {
        for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, at(sweep_direction) + i, 4);
        store_u32(rdram, at(sweep_rising), 1);
        return return_s32(ctx, 5);
    }
    const uint32_t c = load_u32(rdram, at(flicker_counter));
    switch (c) {
    case 0: case 3: case 12: case 18:
        light_color(rdram, ctx, 0, 255, 0, 0);
        light_color(rdram, ctx, 1, 229, 76, 0);
        break;
    case 6: case 15: case 21: case 27:
        light_color(rdram, ctx, 0, 0, 0, 0);
        light_color(rdram, ctx, 1, 229, 76, 0);
        break;
    case 9: case 24:
        light_color(rdram, ctx, 0, 255, 0, 0);
        light_color(rdram, ctx, 1, 0, 0, 0);
        break;
    default:
        break;
    }
    store_u32(rdram, at(flicker_counter), (c + 1) % 30);
    return_s32(ctx, 4);
}

// The sweep (5, on every call): one red light whose direction is the three
// signed bytes; then each byte steps by 4 (8-bit wrap), up while the flag
// read at entry is set, down while it is clear. The step up that reaches 124
// or more clears the flag, the step down that falls below 5 sets it, so the
// direction runs 4 ... 124 ... 4. The flag is tested once: read literally,
// the test after the rising branch would find the flag it just cleared and
// step down again in the same call, which never lets the sweep reach 124.
ZEPHR_FUNC void func_801FBCB8_71A378(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_count_address), 1u);
    light_color(rdram, ctx, 0, 255, 0, 0);
    const uint32_t bytes = at(sweep_direction);
    const auto byte = [&](uint32_t i) { return static_cast<int32_t>(static_cast<int8_t>(load_u8(rdram, bytes + i))); };
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), 0, byte(0), byte(1), byte(2));
    const uint32_t v = load_u8(rdram, bytes);
    const bool rising = load_u32(rdram, at(sweep_rising)) != 0;
    const uint32_t step = rising ? 4u : 0xFCu;
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, bytes + i, static_cast<uint8_t>(load_u8(rdram, bytes + i) + step));
    if (rising && ((v + 4) & 0xFF) >= 124) store_u32(rdram, at(sweep_rising), 0);
    if (!rising && ((v - 4) & 0xFF) < 5) store_u32(rdram, at(sweep_rising), 1);
    return_s32(ctx, 5);
}
