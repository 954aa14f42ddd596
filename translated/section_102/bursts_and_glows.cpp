// Section 102's effect-burst and glow schedules: the four timed single bursts
// on the burst step word (sound 598 with the first), the set of sixteen
// numbered effects spawned in one call, and the two timed coloured glows on
// the glow step word (sound 599 with the first). The machines' other handlers
// are rows of the family tables in handlers/. No spawn's result is tested.
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/numbered_effect_set.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 102;
constexpr uint32_t burst_step = 0x801EA65C, glow_step = 0x801EA694;
constexpr uint32_t effect_numbers = 0x801EB3D0;  // sixteen words past the image
// The spawns' frame: a0..a3 and seven stack words from +0x10, ra at +0x2C.
constexpr uint32_t spawn_frame_size = 48, spawn_frame_ra = 0x2C;

constexpr eo::FloatSource c(float value) { return {value, 0}; }
constexpr eo::FloatSource m(uint32_t address) { return {0.0f, address}; }

// One numbered effect: its number word, position, rotation, scale (x, y), script and variant.
struct NumberedEffect {
    uint32_t number_word;
    eo::FloatSource values[8];
    uint32_t script, variant;
};

void spawn(uint8_t* rdram, zephr_context* ctx, const NumberedEffect& e) {
    float v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = e.values[i].module_word != 0 ? eo::module_f32(rdram, section, e.values[i].module_word) : e.values[i].constant;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_scripted_event_effect_address),
               eo::module_address(section, e.number_word), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], e.script,
               e.variant);
}

struct Burst {
    uint32_t microseconds;
    NumberedEffect effect;
};
const Burst bursts[4] = {
    {10'100'000,
     {effect_numbers, {c(-64), c(12), c(62), c(0), c(163), m(0x801EB36C), m(0x801EB368), m(0x801EB368)}, 2, 0}},
    {10'500'000,
     {effect_numbers + 4, {c(-64), c(13), c(64), c(6), c(171), c(274), m(0x801EB370), m(0x801EB370)}, 2, 0}},
    {11'000'000,
     {effect_numbers + 8, {c(-65), c(14), c(65), c(0), c(175), m(0x801EB378), m(0x801EB374), m(0x801EB374)}, 2, 1}},
    {11'500'000,
     {effect_numbers, {c(-64), c(12), c(62), c(0), c(163), m(0x801EB380), m(0x801EB37C), m(0x801EB37C)}, 2, 0}},
};

// The set: position, rotation, scale, variant (script 0), number word i.
const eo::NumberedSetEffect effect_set[16] = {
    {-62, 72, -468, c(90), 26, 90, 4, 2, 0},          {-37, 50, -485, c(0), 0, 63, 2, 2, 0},
    {55, 50, -485, c(0), 0, 90, 4, 2, 0},             {64, 112, -443, m(0x801EB384), 37, 270, 4, 2, 0},
    {64, 25, -450, c(270), 39, 270, 4, 2, 0},         {62, 112, -380, m(0x801EB388), 37, 270, 4, 2, 0},
    {-62, 72, -468, c(90), 26, 90, 4, 2, 0},          {16, 135, -357, c(0), 0, 26, 4, 2, 0},
    {-67, 72, -378, c(90), 27, 90, 4, 2, 0},          {-67, 17, -415, c(90), 27, 90, 4, 2, 0},
    {-33, 99, -485, c(0), 34, 0, 2, 2, 1},            {23, 107, -485, c(0), 0, 0, 2, 4, 1},
    {23, 70, -485, c(0), 0, 34, 2, 2, 1},             {69, 28, -414, c(0), 270, 0, 2, 4, 1},
    {62, 205, -379, c(90), 90, 270, 4, 4, 1},         {29, 45, -356, c(0), 0, 153, 2, 4, 1},
};

struct Glow {
    uint32_t microseconds;
    eo::EffectC effect;
};
const Glow glows[2] = {
    {11'866'666, {1, {c(-61), c(9), c(62)}, {0, 105, 0}, {c(0.5f), c(0.5f)}, {255, 255, 112, 216, 32, 0}, 20}},
    {12'000'000, {1, {c(-60), c(9), c(62)}, {0, 105, 0}, {m(0x801EB38C), m(0x801EB38C)}, {255, 255, 112, 216, 32, 0}, 20}},
};

float value(const uint8_t* rdram, const eo::FloatSource& s) {
    return s.module_word != 0 ? eo::module_f32(rdram, section, s.module_word) : s.constant;
}

}  // namespace

// Burst schedule: step k waits for its time, then spawns burst k (after
// sound 598 for the first) and names the next step; after burst 3, 6.
ZEPHR_FUNC void func_801E561C_77554C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    const uint32_t k = load_u32(rdram, eo::module_address(section, burst_step));
    if (k > 3) return return_s32(ctx, 5);
    if (!eo::event_clock_reached_us(rdram, ctx, bursts[k].microseconds)) return return_s32(ctx, 5);
    if (k == 0) call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 598u);
    spawn(rdram, ctx, bursts[k].effect);
    if (k == 3) return return_s32(ctx, 6);
    store_u32(rdram, eo::module_address(section, burst_step), k + 1);
    return_s32(ctx, 5);
}

// The set of sixteen, in table order, numbers into the words from 0x801EB3D0 (8).
ZEPHR_FUNC void func_801E58B4_7757E4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    eo::spawn_numbered_effect_set(rdram, ctx, section, effect_numbers, effect_set, 16);
    return_s32(ctx, 8);
}

// Glow schedule: step k waits for its time, then spawns glow k (after sound
// 599 for the first); 5 after the second.
ZEPHR_FUNC void func_801E5E1C_775D4C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    const uint32_t k = load_u32(rdram, eo::module_address(section, glow_step));
    if (k > 1) return return_s32(ctx, 4);
    if (!eo::event_clock_reached_us(rdram, ctx, glows[k].microseconds)) return return_s32(ctx, 4);
    if (k == 0) call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 599u);
    const eo::EffectC& e = glows[k].effect;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_c_address), e.variant, value(rdram, e.position[0]),
               value(rdram, e.position[1]), value(rdram, e.position[2]), e.rotation[0], e.rotation[1], e.rotation[2],
               value(rdram, e.scale[0]), value(rdram, e.scale[1]), e.color[0], e.color[1], e.color[2], e.color[3],
               e.color[4], e.color[5], e.duration);
    if (k == 1) return return_s32(ctx, 5);
    store_u32(rdram, eo::module_address(section, glow_step), 1);
    return_s32(ctx, 4);
}
