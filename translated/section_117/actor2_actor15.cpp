// Section 117's handlers of event actors 2 (series J, slot 1) and 15 (series
// K, slot 2) that fit no family: actor 2's jump set-ups, arc steps, height
// saves and walks on frame counter (4, 1); actor 15's start, its motion
// sequences on the sub-step word +0xB518, the 18-step count, the two camera
// bounces and the moving sound's set-up. The machines' other handlers are
// rows of the family tables in handlers/.
//
// The arc and walk steps write through the placement chain without testing
// it; a missing link, object or record skips the stores (and the effects
// that read the position back), the frame count and the result stay as they are.
#include <bit>

#include "module.h"
#include "velquora/event_overlay/arithmetic.h"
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

// After `frames` frames of counter (4, 1) the counter is stopped: true.
bool counted(uint8_t* rdram, zephr_context* ctx, uint32_t frames) {
    if (!counter_reached(rdram, ctx, counter, frames)) return false;
    stop_counter(rdram, ctx, counter);
    return true;
}
// A jump's start: counter (4, 1) and the arc of 25 steps at height 10.
void start_jump(uint8_t* rdram, zephr_context* ctx) {
    start_counter(rdram, ctx, counter);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_arc_motion_address), 10.0f, 25u);
}

// ---- arcs and walks --------------------------------------------------------------

enum class Finish : uint8_t { none, motion_then_sound, sound_then_motion };

// One arc step: step k + frames, x and z along their slopes, y on the arc,
// the two effects with their values; after m frames the finish.
struct ArcStep {
    uint32_t k, m;
    uint32_t x_slope, x_base, z_slope, z_base, value_e, value_f;  // module offsets
    Finish finish;
    int32_t own;
};
void arc_step(uint8_t* rdram, zephr_context* ctx, const ArcStep& s) {
    eo::HandlerFrame frame(rdram, ctx, effects_frame_size, effects_frame_ra);
    const uint32_t n = frames_since(rdram, ctx, counter) + s.k;
    const float r = eo::unsigned_to_float(n) / 25.0f;
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) store_f32(rdram, record + 4, module_float(rdram, s.x_slope) * r + module_float(rdram, s.x_base));
    const float height = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s60::arc_height_at_address), n);
    if (!missing(record)) {
        store_f32(rdram, record + 8, height);
        store_f32(rdram, record + 0xC, module_float(rdram, s.z_slope) * r + module_float(rdram, s.z_base));
        const auto spawn = [&](uint32_t routine, float above, uint32_t value) {
            const float x = load_f32(rdram, record + 4), y = load_f32(rdram, record + 8), z = load_f32(rdram, record + 0xC);
            call_guest(rdram, ctx, LOOKUP_FUNC(routine), x, y + above, z, 1.0f, 1.0f, 1.0f, module_float(rdram, value), 20u);
        };
        spawn(s60::spawn_event_effect_e_address, 10.5f, s.value_e);
        spawn(s60::spawn_event_effect_f_address, 8.0f, s.value_f);
    }
    if (!counted(rdram, ctx, s.m)) return return_s32(ctx, s.own);
    if (s.finish == Finish::motion_then_sound) {
        post(rdram, ctx, actor2, 0x01B80036, 0, 0, 5.0f, true);
        play(rdram, ctx, 605);
    } else if (s.finish == Finish::sound_then_motion) {
        play(rdram, ctx, 605);
        post(rdram, ctx, actor2, 0x01B80036, 0, 0, 5.0f, true);
    }
    return_s32(ctx, s.own + 1);
}
constexpr ArcStep arcs[3] = {
    {0, 20, 0xC224, 0xC228, 0xC22C, 0xC230, 0xC234, 0xC238, Finish::none, 43},
    {20, 5, 0xC23C, 0xC240, 0xC244, 0xC248, 0xC24C, 0xC250, Finish::motion_then_sound, 45},
    {20, 5, 0xC270, 0xC274, 0xC278, 0xC27C, 0xC280, 0xC284, Finish::sound_then_motion, 51},
};

// One walk step over 25 frames: x and z along their slopes, y from the saved
// height h to the target.
struct WalkStep {
    uint32_t x_slope, x_base, target, z_slope, z_base;  // module offsets
    int32_t own;
};
void walk_step(uint8_t* rdram, zephr_context* ctx, const WalkStep& s) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float r = eo::unsigned_to_float(frames_since(rdram, ctx, counter)) / 25.0f;
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) {
        const float h = module_float(rdram, saved_height);
        store_f32(rdram, record + 4, module_float(rdram, s.x_slope) * r + module_float(rdram, s.x_base));
        store_f32(rdram, record + 8, (module_float(rdram, s.target) - h) * r + h);
        store_f32(rdram, record + 0xC, module_float(rdram, s.z_slope) * r + module_float(rdram, s.z_base));
    }
    return_s32(ctx, counted(rdram, ctx, 25) ? s.own + 1 : s.own);
}
constexpr WalkStep walks[2] = {{0xC254, 0xC258, 0xC25C, 0xC260, 0xC264, 47}, {0xC288, 0xC28C, 0xC290, 0xC294, 0xC298, 53}};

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
constexpr SequenceStep sequence_56[2] = {{true, 0x03200056, 5.0f}, {false, 0x03200056, 10.0f}};
constexpr SequenceStep sequence_5a[2] = {{true, 0x0320005A, 5.0f}, {false, 0x0320005A, 10.0f}};
constexpr SequenceStep sequence_5e_5f[4] = {
    {true, 0x0320005E, 5.0f}, {false, 0x0320005E, 10.0f}, {true, 0x0320005F, 5.0f}, {false, 0x0320005F, 4.0f}};

// ---- camera bounces ------------------------------------------------------------------

// One frame of a bounce at r = c / 2: the shot, then c + 1; at 3 the next
// state (the first bounce also clears the count).
struct Bounce {
    float eye[3], target[3];
};
void bounce_shot(uint8_t* rdram, zephr_context* ctx, uint32_t scalar, const Bounce& b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, scalar));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), b.eye[0], b.eye[1], b.eye[2]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), b.target[0], b.target[1], b.target[2]);
}
float bounce_r(const uint8_t* rdram) {
    return static_cast<float>(load_s32(rdram, at(bounce_count))) / 2.0f;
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

ZEPHR_FUNC void func_801E8CF4_79B9C4(uint8_t* rdram, zephr_context* ctx) { arc_step(rdram, ctx, arcs[0]); }

// State 44: at 1,980,000 us actor 2 turns to 2048 and the jump's second part starts: 45.
ZEPHR_FUNC void func_801E8EC0_79BB90(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 1'980'000)) return return_s32(ctx, 44);
    const uint32_t record = eo::actor_kind_record(rdram, actor2);
    if (!missing(record)) store_u16(rdram, record + 0x12, 2048);
    start_jump(rdram, ctx);
    return_s32(ctx, 45);
}

ZEPHR_FUNC void func_801E8F3C_79BC0C(uint8_t* rdram, zephr_context* ctx) { arc_step(rdram, ctx, arcs[1]); }
ZEPHR_FUNC void func_801E9134_79BE04(uint8_t* rdram, zephr_context* ctx) { save_height(rdram, ctx, 46); }
ZEPHR_FUNC void func_801E9198_79BE68(uint8_t* rdram, zephr_context* ctx) { walk_step(rdram, ctx, walks[0]); }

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

ZEPHR_FUNC void func_801E93B8_79C088(uint8_t* rdram, zephr_context* ctx) { arc_step(rdram, ctx, arcs[2]); }
ZEPHR_FUNC void func_801E95B0_79C280(uint8_t* rdram, zephr_context* ctx) { save_height(rdram, ctx, 52); }
ZEPHR_FUNC void func_801E9614_79C2E4(uint8_t* rdram, zephr_context* ctx) { walk_step(rdram, ctx, walks[1]); }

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

ZEPHR_FUNC void func_801E9AB4_79C784(uint8_t* rdram, zephr_context* ctx) { sequence(rdram, ctx, sequence_56, 2, 8); }

// State 13: the four steps of motions 0x0320005E and 0x0320005F; the word is
// bounded (unsigned) before it is used, so no value reaches the switch's error path.
ZEPHR_FUNC void func_801E9CE8_79C9B8(uint8_t* rdram, zephr_context* ctx) { sequence(rdram, ctx, sequence_5e_5f, 4, 13); }

ZEPHR_FUNC void func_801E9F9C_79CC6C(uint8_t* rdram, zephr_context* ctx) { sequence(rdram, ctx, sequence_5a, 2, 18); }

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

// State 35: the first bounce (three frames); its end clears the count: 36.
ZEPHR_FUNC void func_801EA4E0_79D1B0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float r = bounce_r(rdram);
    const float slope = module_float(rdram, 0xC2C4);
    const Bounce b{{module_float(rdram, 0xC2B4) + 0.5f * r, module_float(rdram, 0xC2BC) + module_float(rdram, 0xC2B8) * r,
                    module_float(rdram, 0xC2C0) * r - 13.0f},
                   {module_float(rdram, 0xC2C8) + slope * r, module_float(rdram, 0xC2CC) + slope * r,
                    module_float(rdram, 0xC2D0) - 0.5f * r}};
    bounce_shot(rdram, ctx, 0xC2B0, b);
    const int32_t c = load_s32(rdram, at(bounce_count)) + 1;
    store_s32(rdram, at(bounce_count), c);
    if (c < 3) return return_s32(ctx, 35);
    set_word(rdram, bounce_count, 0);
    return_s32(ctx, 36);
}

// State 36: the second bounce (three frames), leaving the count at 3: 37.
ZEPHR_FUNC void func_801EA5FC_79D2CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float r = bounce_r(rdram);
    const float slope = module_float(rdram, 0xC2EC);
    const Bounce b{{module_float(rdram, 0xC2D8) - 0.5f * r, module_float(rdram, 0xC2E0) + module_float(rdram, 0xC2DC) * r,
                    module_float(rdram, 0xC2E8) + module_float(rdram, 0xC2E4) * r},
                   {module_float(rdram, 0xC2F0) + slope * r, module_float(rdram, 0xC2F4) + slope * r,
                    module_float(rdram, 0xC2F8) + 0.5f * r}};
    bounce_shot(rdram, ctx, 0xC2D4, b);
    const int32_t c = load_s32(rdram, at(bounce_count)) + 1;
    store_s32(rdram, at(bounce_count), c);
    return_s32(ctx, c < 3 ? 36 : 37);
}

// State 44: the moving sound from (10, 0, 0) to the origin over 90 frames,
// sound 1655 with cues 4 and 8 in a cycle of 10; +0xB520 cleared: 45.
ZEPHR_FUNC void func_801EA780_79D450(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, sound_frame_size, sound_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_moving_sound_address), 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90u, 1655u, 4u,
               8u, 10u);
    set_word(rdram, moving_sound_word, 0);
    return_s32(ctx, 45);
}
