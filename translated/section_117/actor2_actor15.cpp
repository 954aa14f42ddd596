// Section 117's handlers of event actors 2 (series J, slot 1) and 15 (series
// K, slot 2) that fit no family: actor 2's jump set-ups and height saves on
// frame counter (4, 1), actor 15's start, its four-step sequence on the
// sub-step word +0xB518 (five steps, one more than the sub-state family
// holds), the 18-step count, the two camera bounces and the moving sound's
// set-up. The machines' other handlers, actor 2's arc and walk steps among
// them, are rows of the family tables in handlers/.
//
// The height saves and placements write through the placement chain without
// testing it; a missing link, object or record skips the stores.
#include <bit>

#include "module.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::section117;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint32_t counter = 1;  // frame counter (4, 1)
constexpr uint32_t actor2 = 1, actor15 = 2;  // slots
constexpr uint32_t saved_height = 0xB418, sub_step = 0xB518, bounce_count = 0xB51C, moving_sound_word = 0xB520;

// The moving sound's frame: its seven stack words from +0x10, ra at +0x2C.
constexpr uint32_t sound_frame_size = 48, sound_frame_ra = 0x2C;

// A jump's start: counter (4, 1) and the arc of 25 steps at height 10.
void start_jump(uint8_t* rdram, zephr_context* ctx) {
    start_counter(rdram, ctx, counter);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_arc_motion_address), 10.0f, 25u);
}

// ---- height saves ----------------------------------------------------------------

// Once actor 2 is free its height word is saved and counter (4, 1) started.
void save_height(uint8_t* rdram, zephr_context* ctx, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call(rdram, ctx, s60::event_actor02_busy_address) != 0) return return_s32(ctx, own);
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) set_word(rdram, saved_height, load_u32(rdram, record + 8));
    start_counter(rdram, ctx, counter);
    return_s32(ctx, own + 1);
}

// ---- actor 15's sequences ---------------------------------------------------------

// One step of a sequence on +0xB518: a ready test and a timed motion, or a
// free test and a motion; the last step only the ready test.
struct SequenceStep {
    bool timed;  // ready then the timed motion; else free then the motion
    uint32_t motion;
    float speed;
};
void sequence(uint8_t* rdram, zephr_context* ctx, const SequenceStep* steps, uint32_t count, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t s = word(rdram, sub_step);
    if (s > count) return return_s32(ctx, own);
    if (s == count) return return_s32(ctx, call(rdram, ctx, s60::event_actor15_is_ready_address) != 0 ? own + 1 : own);
    const SequenceStep& step = steps[s];
    const bool passes = step.timed ? call(rdram, ctx, s60::event_actor15_is_ready_address) != 0
                                   : call(rdram, ctx, s60::event_actor15_busy_address) == 0;
    if (passes) {
        post(rdram, ctx, actor15, step.motion, 0, 0, step.speed, step.timed);
        set_word(rdram, sub_step, s + 1);
    }
    return_s32(ctx, own);
}
constexpr SequenceStep sequence_5e_5f[4] = {
    {true, 0x0320005E, 5.0f}, {false, 0x0320005E, 10.0f}, {true, 0x0320005F, 5.0f}, {false, 0x0320005F, 4.0f}};

// ---- camera bounces ------------------------------------------------------------------

// One frame of a bounce at r = c / 2 (c the signed count +0xB51C): the
// scalar, the eye and the target, each coordinate base + slope * r; then
// c + 1 stored, own below 3, else the next state (the first bounce clears
// the count first).
struct Bounce {
    uint32_t scalar;
    ShotValue base[6], slope[6];  // eye x, y, z, target x, y, z
    bool clears;
    int32_t own;
};
constexpr Bounce bounces[2] = {
    {0xC2B0,
     {m(0xC2B4), m(0xC2BC), c(-13.0f), m(0xC2C8), m(0xC2CC), m(0xC2D0)},
     {c(0.5f), m(0xC2B8), m(0xC2C0), m(0xC2C4), m(0xC2C4), c(-0.5f)},
     true, 35},
    {0xC2D4,
     {m(0xC2D8), m(0xC2E0), m(0xC2E8), m(0xC2F0), m(0xC2F4), m(0xC2F8)},
     {c(-0.5f), m(0xC2DC), m(0xC2E4), m(0xC2EC), m(0xC2EC), c(0.5f)},
     false, 36},
};
void bounce(uint8_t* rdram, zephr_context* ctx, const Bounce& b) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const int32_t count = load_s32(rdram, at(bounce_count));
    const float r = static_cast<float>(count) / 2.0f;
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = b.base[i].read(rdram) + b.slope[i].read(rdram) * r;
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, b.scalar));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), v[0], v[1], v[2]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), v[3], v[4], v[5]);
    store_s32(rdram, at(bounce_count), count + 1);
    if (count + 1 < 3) return return_s32(ctx, b.own);
    if (b.clears) set_word(rdram, bounce_count, 0);
    return_s32(ctx, b.own + 1);
}

}  // namespace

// ---- series J ------------------------------------------------------------------------

// State 42: once actor 2 is free, the first jump starts: 43.
ZEPHR_FUNC void func_801E8CA4_79B974(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call(rdram, ctx, s60::event_actor02_busy_address) != 0) return return_s32(ctx, 42);
    start_jump(rdram, ctx);
    return_s32(ctx, 43);
}


// State 44: at 1,980,000 us actor 2 turns to 2048 and the jump's second part starts: 45.
ZEPHR_FUNC void func_801E8EC0_79BB90(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 1'980'000)) return return_s32(ctx, 44);
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) store_u16(rdram, record + 0x12, 2048);
    start_jump(rdram, ctx);
    return_s32(ctx, 45);
}

ZEPHR_FUNC void func_801E9134_79BE04(uint8_t* rdram, zephr_context* ctx) { save_height(rdram, ctx, 46); }

// State 50: actor 2 placed at ([+0xC268], 0, [+0xC26C]) yaw 2048, its motion,
// and the second jump's last part started: 51.
ZEPHR_FUNC void func_801E92D4_79BFA4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) {
        store_f32(rdram, record + 4, module_float(rdram, 0xC268));
        store_f32(rdram, record + 8, 0.0f);
        store_f32(rdram, record + 0xC, module_float(rdram, 0xC26C));
        store_u16(rdram, record + 0x12, 2048);
    }
    post(rdram, ctx, actor2, 0x02A80055, 8, 0, 1.0f, false);
    start_jump(rdram, ctx);
    return_s32(ctx, 51);
}

ZEPHR_FUNC void func_801E95B0_79C280(uint8_t* rdram, zephr_context* ctx) { save_height(rdram, ctx, 52); }

// ---- series K ------------------------------------------------------------------------

// State 3: at 6,000,000 us actor 15 placed at (0, 2, 0) yaw 3233, started
// (1, 2, 3.0, 0, 255, 1, 0) and attached: 4.
ZEPHR_FUNC void func_801E98D4_79C5A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effects_frame_size, effects_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 6'000'000)) return return_s32(ctx, 3);
    const uint32_t record = eo::actor_kind_record(rdram, actor15);
    if (missing(record)) return return_s32(ctx, 3);  // as the placements of the families
    store_f32(rdram, record + 4, 0.0f);
    store_f32(rdram, record + 8, 2.0f);
    store_f32(rdram, record + 0xC, 0.0f);
    store_u16(rdram, record + 0x12, 3233);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor15_start_address), 1u, 2u, std::bit_cast<uint32_t>(3.0f), 0u, 255u,
               1u, 0u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor15_attach_address), 1u);
    return_s32(ctx, 4);
}


// State 13: the four steps of motions 0x0320005E and 0x0320005F; the word is
// bounded (unsigned) before it is used, so no value reaches the switch's error path.
ZEPHR_FUNC void func_801E9CE8_79C9B8(uint8_t* rdram, zephr_context* ctx) { sequence(rdram, ctx, sequence_5e_5f, 4, 13); }


// State 34: the sub-step word counts the steps (signed); above 16 it and the
// bounce count are cleared and sound 604 plays: 35. Else one more step: 34.
ZEPHR_FUNC void func_801EA484_79D154(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const int32_t s = load_s32(rdram, at(sub_step));
    if (s <= 16) {
        store_s32(rdram, at(sub_step), s + 1);
        return return_s32(ctx, 34);
    }
    set_word(rdram, sub_step, 0);
    set_word(rdram, bounce_count, 0);
    play(rdram, ctx, 604);
    return_s32(ctx, 35);
}

// States 35 and 36: the two bounces, three frames each; the first leaves
// the count at 0, the second at 3.
ZEPHR_FUNC void func_801EA4E0_79D1B0(uint8_t* rdram, zephr_context* ctx) { bounce(rdram, ctx, bounces[0]); }
ZEPHR_FUNC void func_801EA5FC_79D2CC(uint8_t* rdram, zephr_context* ctx) { bounce(rdram, ctx, bounces[1]); }

// State 44: the moving sound from (10, 0, 0) to the origin over 90 frames,
// sound 1655 with cues 4 and 8 in a cycle of 10; +0xB520 cleared: 45.
ZEPHR_FUNC void func_801EA780_79D450(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, sound_frame_size, sound_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_moving_sound_address), 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90u, 1655u, 4u,
               8u, 10u);
    set_word(rdram, moving_sound_word, 0);
    return_s32(ctx, 45);
}
