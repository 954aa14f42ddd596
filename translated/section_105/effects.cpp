// Section 105's effect machine, the hand-written states: the clock waits
// whose effects come with a sound, a family reset or a sub-step reset, and
// the five schedules that make one effect per call on the sub-step word. The
// machine's other handlers (its predicate, the single timed effects, the
// plain clock waits, the flag clearing and the return-N handlers) are rows
// of the family tables in handlers/. No spawn's result is tested.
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

constexpr uint16_t section = 105;
constexpr uint32_t effect_phase = 0x801E82F4;  // the sub-step word
constexpr uint32_t effect_b_numbers = 0x801E8910;  // eight words past the image
// The numbered spawns' frame: a0..a3 and six stack words from +0x10, ra at +0x2C.
constexpr uint32_t spawn_frame_size = eo::numbered_spawn_frame_size, spawn_frame_ra = eo::numbered_spawn_frame_ra;

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
uint32_t phase(const uint8_t* rdram) { return load_u32(rdram, at(effect_phase)); }
void set_phase(uint8_t* rdram, uint32_t k) { store_u32(rdram, at(effect_phase), k); }

// A coloured effect of kind 1, colours (255, 255, 112) and (216, 32, 0), equal scales.
struct Coloured {
    float x, y, z;
    uint32_t rx, ry, rz;
    float scale;
    uint32_t frames;
};

void coloured(uint8_t* rdram, zephr_context* ctx, const Coloured& e) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_c_address), 1u, e.x, e.y, e.z, e.rx, e.ry, e.rz, e.scale,
               e.scale, 255u, 255u, 112u, 216u, 32u, 0u, e.frames);
}

// A numbered effect of the second family: number word i, position, p1..p5;
// the stack word +0x24 goes as 0 (the callee takes no such argument).
struct Numbered {
    uint32_t word;  // index of the number word
    float x, y, z;
    float p[5];
};

void numbered(uint8_t* rdram, zephr_context* ctx, const Numbered& e) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_numbered_event_effect_b_address), at(effect_b_numbers + 4 * e.word),
               e.x, e.y, e.z, e.p[0], e.p[1], e.p[2], e.p[3], e.p[4], 0u);
}

void clear_flags_b(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::clear_event_effect_slots_b_address));
}
void reset_table_b(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reset_event_effect_table_b_address));
}

const Numbered schedule3[4] = {
    {0, 1, 90, -55, {19, 12, 4, 5, 5}},
    {1, 29, 73, -55, {0, 13, 0, 5, 5}},
    {2, -43, 32, -55, {0, 13, 0, 5, 5}},
    {3, -54, 45, -57, {0, 13, 0, 5, 5}},
};
constexpr uint32_t schedule3_us[4] = {5'966'666, 6'066'666, 6'266'666, 6'366'666};

const Coloured schedule6[3] = {
    {0, -23, 0, 34, 48, 65500, 5, 40},
    {29, 73, -55, 0, 337, 0, 5, 40},
    {29, 78, -36, 0, 337, 0, 5, 40},
};
const Coloured schedule8[2] = {
    {-47, 34, 38, 0, 113, 0, 3, 40},
    {-35, 41, 43, 0, 116, 0, 3, 40},
};

const Numbered group12[4] = {
    {0, 1, 15, 27, {33, 169, 15, 6, 6}},
    {1, -13, 24, 29, {33, 169, 15, 6, 6}},
    {2, -40, 24, 24, {33, 169, 15, 6, 6}},
    {3, -54, 24, 20, {33, 169, 15, 6, 6}},
};
const Numbered schedule13[4] = {
    {4, -26, 44, 41, {33, 169, 15, 6, 6}},
    {5, -53, 57, 41, {33, 169, 15, 6, 6}},
    {6, -22, 54, 43, {33, 169, 15, 6, 6}},
    {7, -53, 63, 41, {33, 169, 15, 6, 6}},
};
// A schedule without a clock wait: row k's coloured effect on the call that
// finds k, k + 1 stored after it; own + 1 after the last row, which leaves k.
void coloured_schedule(uint8_t* rdram, zephr_context* ctx, const Coloured* rows, uint32_t count, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    const uint32_t k = phase(rdram);
    if (k >= count) return return_s32(ctx, own);
    coloured(rdram, ctx, rows[k]);
    if (k + 1 == count) return return_s32(ctx, own + 1);
    set_phase(rdram, k + 1);
    return_s32(ctx, own);
}

constexpr uint32_t schedule13_wait_us = 36'966'667;

struct Timed {
    uint32_t microseconds;
    float x, y, z, scale;
};
const Timed schedule14[10] = {
    {36'966'667, 1, 15, -4, 10},    {37'566'665, 19, 31, 15, 10},  {37'966'667, 19, 44, 15, 10},
    {38'066'665, -12, 64, -4, 10},  {38'266'666, -36, 76, -34, 5}, {38'766'666, -12, 125, -4, 10},
    {38'966'667, -12, 129, 16, 10}, {39'366'668, 17, 140, 16, 8},  {39'966'667, -12, 153, -10, 10},
    {40'466'667, -12, 199, 16, 10},
};

}  // namespace

// Clock wait of 5.3 s: two coloured effects, the second family reset, the sub-step 0 (3).
ZEPHR_FUNC void func_801E42A8_77D9C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 5'300'000)) return return_s32(ctx, 2);
    coloured(rdram, ctx, {-55, 85, 1, 0, 84, 0, 3, 20});
    coloured(rdram, ctx, {-53, 68, -3, 0, 84, 0, 4, 20});
    reset_table_b(rdram, ctx);
    set_phase(rdram, 0);
    return_s32(ctx, 3);
}

// Schedule 3: four numbered effects, each at its time, one per call; 4 after the fourth.
ZEPHR_FUNC void func_801E43C8_77DAE8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    const uint32_t k = phase(rdram);
    if (k > 3 || !eo::event_clock_reached_us(rdram, ctx, schedule3_us[k])) return return_s32(ctx, 3);
    numbered(rdram, ctx, schedule3[k]);
    if (k == 3) return return_s32(ctx, 4);
    set_phase(rdram, k + 1);
    return_s32(ctx, 3);
}

// Clock wait of 13,966,667 us: sound 577, the second family's flags cleared,
// two coloured effects, the sub-step 0 (6).
ZEPHR_FUNC void func_801E4664_77DD84(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 13'966'667)) return return_s32(ctx, 5);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 577u);
    clear_flags_b(rdram, ctx);
    coloured(rdram, ctx, {21, 27, -48, 0, 350, 0, 5, 40});
    coloured(rdram, ctx, {58, 27, -33, 0, 314, 0, 5, 40});
    set_phase(rdram, 0);
    return_s32(ctx, 6);
}

// Schedule 6: three coloured effects on three calls; 7 after the third.
ZEPHR_FUNC void func_801E4790_77DEB0(uint8_t* rdram, zephr_context* ctx) {
    coloured_schedule(rdram, ctx, schedule6, 3, 6);
}

// Clock wait of 18,466,667 us: two coloured effects, the sub-step 0 (8).
ZEPHR_FUNC void func_801E4944_77E064(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 18'466'667)) return return_s32(ctx, 7);
    coloured(rdram, ctx, {-51, 15, 27, 0, 125, 0, 3, 40});
    coloured(rdram, ctx, {-34, 15, 46, 0, 115, 0, 3, 40});
    set_phase(rdram, 0);
    return_s32(ctx, 8);
}

// Schedule 8: two coloured effects on two calls; 9 after the second.
ZEPHR_FUNC void func_801E4A5C_77E17C(uint8_t* rdram, zephr_context* ctx) {
    coloured_schedule(rdram, ctx, schedule8, 2, 8);
}

// Clock wait of 27,966,667 us: a coloured effect, then the second family reset (12).
ZEPHR_FUNC void func_801E4BFC_77E31C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 27'966'667)) return return_s32(ctx, 11);
    coloured(rdram, ctx, {-47, 59, 10, 270, 0, 0, 3, 20});
    reset_table_b(rdram, ctx);
    return_s32(ctx, 12);
}

// Clock wait of 36,466,667 us: sound 582, four numbered effects, the sub-step 0 (13).
ZEPHR_FUNC void func_801E4CAC_77E3CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 36'466'667)) return return_s32(ctx, 12);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 582u);
    for (const Numbered& e : group12) numbered(rdram, ctx, e);
    set_phase(rdram, 0);
    return_s32(ctx, 13);
}

// Schedule 13: four numbered effects on four calls, then a clock wait of
// 36,966,667 us that gives 14 and the sub-step 0. k compares unsigned.
ZEPHR_FUNC void func_801E4E38_77E558(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    const uint32_t k = phase(rdram);
    if (k > 4) return return_s32(ctx, 13);
    if (k == 4) {
        if (!eo::event_clock_reached_us(rdram, ctx, schedule13_wait_us)) return return_s32(ctx, 13);
        set_phase(rdram, 0);
        return return_s32(ctx, 14);
    }
    numbered(rdram, ctx, schedule13[k]);
    set_phase(rdram, k + 1);
    return_s32(ctx, 13);
}

// Schedule 14: ten coloured effects, each at its time, one per call; 15
// after the tenth, which leaves k at 9. k compares unsigned.
ZEPHR_FUNC void func_801E5028_77E748(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::effect_c_frame_size, eo::effect_c_frame_ra);
    const uint32_t k = phase(rdram);
    if (k > 9 || !eo::event_clock_reached_us(rdram, ctx, schedule14[k].microseconds)) return return_s32(ctx, 14);
    const Timed& t = schedule14[k];
    coloured(rdram, ctx, {t.x, t.y, t.z, 270, 0, 0, t.scale, 20});
    if (k == 9) return return_s32(ctx, 15);
    set_phase(rdram, k + 1);
    return_s32(ctx, 14);
}
