// Section 69's effect timeline states 61 and 62: the flare spawns of
// section 60's spawner reached by its address (its sixteen arguments: f12,
// f14, a2, a3 and the stack words sp+0x10 to sp+0x3C), state 61's behind its
// once-word. The timeline's other states are rows of the family tables in
// handlers/.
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
constexpr uint32_t once_word = 0x80207A4C;
// Sixteen argument words: twelve on the stack from sp+0x10.
constexpr uint32_t flare_frame_size = 72, flare_frame_ra = 0x44;

struct Flare {
    float x, y, z;
    uint32_t r1, r2;
    float s1, s2;
};

// One flare: a3 = 0, the colours 255, 255, 120 and 244, 0, 0, the word
// 0x801D8FA0 and 2 after them. Its result is not read.
void spawn_flare(uint8_t* rdram, zephr_context* ctx, const Flare& f) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_flare_address), f.x, f.y, f.z, 0u, f.r1, f.r2, f.s1, f.s2, 255u,
               255u, 120u, 244u, 0u, 0u, 0x801D8FA0u, 2u);
}

}  // namespace

// State 61: 61 for good while the once-word holds 1 (the clock not read);
// otherwise 61 until 10.8 s, then the first flare, the once-word set to 1,
// flares 2 to 7, and 62.
ZEPHR_FUNC void func_801FF4DC_71DB9C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, flare_frame_size, flare_frame_ra);
    const uint32_t once = eo::module_address(section, once_word);
    if (load_u32(rdram, once) == 1) return return_s32(ctx, 61);
    if (!eo::event_clock_reached_us(rdram, ctx, 10'800'000)) return return_s32(ctx, 61);
    spawn_flare(rdram, ctx, {0.0f, 6.0f, -17.0f, 0, 0, 0.5f, 1.0f});
    store_u32(rdram, once, 1);
    const Flare rest[] = {
        {25.0f, 7.0f, -16.0f, 0, 0, 1.0f, 0.5f}, {-3.0f, 3.0f, -16.0f, 0, 0, 1.0f, 1.0f},
        {16.0f, 0.0f, -16.0f, 0, 0, 1.0f, 1.0f}, {16.0f, 5.0f, -17.0f, 0, 0, 0.5f, 0.5f},
        {7.0f, 3.0f, -15.0f, 0, 0, 0.5f, 0.5f},
    };
    for (const Flare& f : rest) spawn_flare(rdram, ctx, f);
    const float last = eo::module_f32(rdram, section, 0x80208DDC);
    spawn_flare(rdram, ctx, {9.0f, 5.0f, -16.0f, 0, 0, last, last});
    return_s32(ctx, 62);
}

// State 62: at 23 799 999 µs (one microsecond short of 23.8 s) three flares
// and 63, else 62.
ZEPHR_FUNC void func_801FF80C_71DECC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, flare_frame_size, flare_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 23'799'999)) return return_s32(ctx, 62);
    spawn_flare(rdram, ctx, {20.0f, 6.0f, -12.0f, 270, 343, 1.0f, 1.0f});
    spawn_flare(rdram, ctx, {21.0f, 7.0f, 9.0f, 270, 354, 1.0f, 1.0f});
    spawn_flare(rdram, ctx, {18.0f, 2.0f, 5.0f, 270, 351, 1.0f, 1.0f});
    return_s32(ctx, 63);
}
