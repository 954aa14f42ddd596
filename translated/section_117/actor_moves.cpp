// Section 117's handlers of event actors 1 and 2 that fit no family: actor
// 1's arc jump and its preparation, the timed glide, the two-segment move,
// the jump-off and the fall (series H), and actor 2's wait-clock-motion
// sequence (series I). The machines' other handlers are rows of the family
// tables in handlers/.
//
// Actor 1 is slot 0 and actor 2 slot 1 of the placement chain. Where a
// handler does not test the chain, a missing link, object or record skips
// that actor's stores (and the effects that read the position back) and the
// handler keeps its results.
#include <bit>

#include "module.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::section117;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint32_t counter = 0;  // frame counter (4, 0)
constexpr uint32_t arc_frames = 0xB304, motion_phase = 0xB308, move_phase = 0xB30C;
constexpr uint32_t fall_speed = 0xB314, fall_acceleration = 0xB318, actor2_phase = 0xB410;
constexpr uint32_t arc_z_travel = 0xC178;
constexpr uint32_t glide_divisor = 0xC188, glide_seconds = 0xC190;
constexpr uint32_t glide_x_travel = 0xC198, glide_x_start = 0xC1A0, glide_y_travel = 0xC1A8;
constexpr uint32_t glide_z_travel = 0xC1B0, glide_z_start = 0xC1B8;
constexpr uint32_t fall_speed_start = 0xC1EC, fall_acceleration_start = 0xC1F0;
constexpr uint32_t glide_limit_bits = 0x3E2E1480;  // 0.17000008 s, not the nearest float to 0.1700001

// The two segments of state 30: x, y, z each travel * g + start.
struct Segment {
    ShotValue travel[3], start[3];
};
constexpr Segment segments[2] = {
    {{m(0xC1C0), m(0xC1C8), m(0xC1D0)}, {m(0xC1C4), m(0xC1CC), c(-76.5f)}},
    {{m(0xC1D4), m(0xC1DC), m(0xC1E4)}, {m(0xC1D8), m(0xC1E0), m(0xC1E8)}},
};

constexpr uint32_t actor1 = 0, actor2 = 1;  // slots

bool counted(uint8_t* rdram, zephr_context* ctx, uint32_t frames) { return counter_reached(rdram, ctx, counter, frames); }
void post(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p2, float speed, bool timed) {
    velquora::section117::post(rdram, ctx, slot, motion, 0, p2, speed, timed);
}

// The two effects that trail actor 1, at its position read back from the record.
void trail(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    const float x = load_f32(rdram, record + 4), y = load_f32(rdram, record + 8), z = load_f32(rdram, record + 0xC);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_e_address), x, y + 10.5f, z, 1.0f, 1.0f, 1.0f, 1.0f, 20u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_f_address), x, y + 8.0f, z, 1.0f, 1.0f, 1.0f, 1.0f, 20u);
}

}  // namespace

// State 26: while actor 1 is busy, 26; then its motion, frame counter (4, 0)
// started and the arc prepared for the frames of +0xB304 at height 10.0: 27.
ZEPHR_FUNC void func_801E7134_799E04(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call(rdram, ctx, s60::event_actor01_busy_address) != 0) return return_s32(ctx, 26);
    post(rdram, ctx, actor1, 0x01B80034, 0, 1.0f, false);
    start_counter(rdram, ctx, counter);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_arc_motion_address), 10.0f, word(rdram, arc_frames));
    return_s32(ctx, 27);
}

// State 27: the arc jump over n frames (+0xB304): after n frames the counter
// is stopped and 28, with no move; before, at e frames, x = e/n * 62.5 +
// 48.0, y = the arc's height at e, z = A * e/n - 48.0, then the two effects: 27.
ZEPHR_FUNC void func_801E71AC_799E7C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effects_frame_size, effects_frame_ra);
    const uint32_t n = word(rdram, arc_frames);
    if (counted(rdram, ctx, n)) {
        stop_counter(rdram, ctx, counter);
        return return_s32(ctx, 28);
    }
    const uint32_t e = frames_since(rdram, ctx, counter);
    const float g = eo::unsigned_to_float(e) / static_cast<float>(static_cast<int32_t>(n));
    const float height = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s60::arc_height_at_address), e);
    const uint32_t record = eo::actor_kind_record(rdram, actor1);
    if (missing(record)) return return_s32(ctx, 27);
    store_f32(rdram, record + 4, g * 62.5f + 48.0f);
    store_f32(rdram, record + 8, height);
    store_f32(rdram, record + 0xC, module_float(rdram, arc_z_travel) * g - 48.0f);
    trail(rdram, ctx, record);
    return_s32(ctx, 27);
}

// State 29: the glide on event timer (4, 0). At the limit, object 5 hidden
// and object 6 shown, the timer stopped, frame counter (4, 0) started, both
// sub-state words of state 30 cleared: 30. Before it, f = seconds / S and
// the position start + travel * f in double precision, stored as floats,
// then the two effects: 29.
ZEPHR_FUNC void func_801E7420_79A0F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effects_frame_size, effects_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 0u, glide_limit_bits) != 0) {
        const uint32_t object5 = eo::event_object(rdram, 5), object6 = eo::event_object(rdram, 6);
        if (!missing(object5)) store_u8(rdram, object5 + 0x22, 0);
        if (!missing(object6)) store_u8(rdram, object6 + 0x22, 1);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
        start_counter(rdram, ctx, counter);
        set_word(rdram, motion_phase, 0);
        set_word(rdram, move_phase, 0);
        return return_s32(ctx, 30);
    }
    const float seconds = eo::timer_seconds(rdram, ctx, 4, 0, section, base + glide_divisor);
    const double f = static_cast<double>(seconds / module_float(rdram, glide_seconds));
    const auto f64 = [&](uint32_t offset) { return eo::module_f64(rdram, section, base + offset); };
    const uint32_t record = eo::actor_kind_record(rdram, actor1);
    if (missing(record)) return return_s32(ctx, 29);
    store_f32(rdram, record + 4, static_cast<float>(f64(glide_x_start) + f64(glide_x_travel) * f));
    store_f32(rdram, record + 8, static_cast<float>(13.5 + f64(glide_y_travel) * f));
    store_f32(rdram, record + 0xC, static_cast<float>(f64(glide_z_start) + f64(glide_z_travel) * f));
    trail(rdram, ctx, record);
    return_s32(ctx, 29);
}

// State 30: the motion sequence (+0xB308) and the two five-frame segments
// (+0xB30C) step in the same call, each on its own word; 31 once the motion
// word is 3 and the movement word 2, else 30. Words past their steps (read
// as unsigned) do nothing, so a stray value holds the state.
ZEPHR_FUNC void func_801E7624_79A2F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, motion_phase)) {
    case 0:
        post(rdram, ctx, actor1, 0x01B80036, 0, 3.0f, true);
        play(rdram, ctx, 605);
        set_word(rdram, motion_phase, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor01_busy_address) == 0) {
            post(rdram, ctx, actor1, 0x01B80036, 0, 3.0f, false);
            set_word(rdram, motion_phase, 2);
        }
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor01_is_ready_address) != 0) set_word(rdram, motion_phase, 3);
        break;
    default:
        break;
    }
    const uint32_t phase = word(rdram, move_phase);
    if (phase < 2) {
        if (counted(rdram, ctx, 5)) {
            stop_counter(rdram, ctx, counter);
            if (phase == 0) start_counter(rdram, ctx, counter);
            set_word(rdram, move_phase, phase + 1);
        } else {
            const float g = eo::unsigned_to_float(frames_since(rdram, ctx, counter)) / 5.0f;
            const Segment& s = segments[phase];
            const uint32_t record = eo::actor_kind_record(rdram, actor1);
            if (!missing(record))
                for (uint32_t i = 0; i < 3; ++i)
                    store_f32(rdram, record + 4 + 4 * i, s.start[i].read(rdram) + s.travel[i].read(rdram) * g);
        }
    }
    const bool done = word(rdram, motion_phase) == 3 && word(rdram, move_phase) == 2;
    return_s32(ctx, done ? 31 : 30);
}

// State 38 on the word +0xB308, one step a call: at 1,650,000 us the timed
// motion; once actor 1 is free its motion; once it is ready sound 608,
// frame counter (4, 0) started and the fall's speed and acceleration copied
// in: 39. Every other call 38.
ZEPHR_FUNC void func_801E7A7C_79A74C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, motion_phase)) {
    case 0:
        if (eo::event_clock_reached_us(rdram, ctx, 1'650'000)) {
            post(rdram, ctx, actor1, 0x01B80038, 0, 3.0f, true);
            set_word(rdram, motion_phase, 1);
        }
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor01_busy_address) == 0) {
            post(rdram, ctx, actor1, 0x01B80038, 0, 6.0f, false);
            set_word(rdram, motion_phase, 2);
        }
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor01_is_ready_address) != 0) {
            play(rdram, ctx, 608);
            start_counter(rdram, ctx, counter);
            set_word(rdram, fall_speed, word(rdram, fall_speed_start));
            set_word(rdram, fall_acceleration, word(rdram, fall_acceleration_start));
            return return_s32(ctx, 39);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 38);
}

// State 39: every call lowers actor 1 by the speed and then adds the
// acceleration to the speed; after 30 frames of counter (4, 0) the counter
// is stopped and 40 (the move of that call included), else 39.
ZEPHR_FUNC void func_801E7BC8_79A898(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float v = module_float(rdram, fall_speed);
    const uint32_t record = eo::actor_kind_record(rdram, actor1);
    if (!missing(record)) store_f32(rdram, record + 8, load_f32(rdram, record + 8) - v);
    store_f32(rdram, at(fall_speed), v + module_float(rdram, fall_acceleration));
    if (!counted(rdram, ctx, 30)) return return_s32(ctx, 39);
    stop_counter(rdram, ctx, counter);
    return_s32(ctx, 40);
}

// Series I, state 12 on the word +0xB410 (state 11 clears it): once actor 2
// is ready, 1; at 8,949,999 us the timed motion, 2; once actor 2 is free its
// motion and 13. Every other call 12.
ZEPHR_FUNC void func_801E8448_79B118(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, actor2_phase)) {
    case 0:
        if (call(rdram, ctx, s60::event_actor02_is_ready_address) != 0) set_word(rdram, actor2_phase, 1);
        break;
    case 1:
        if (eo::event_clock_reached_us(rdram, ctx, 8'949'999)) {
            post(rdram, ctx, actor2, 0x02A80030, 0, 5.0f, true);
            set_word(rdram, actor2_phase, 2);
        }
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor02_busy_address) == 0) {
            post(rdram, ctx, actor2, 0x02A80030, 256, 6.0f, false);
            return return_s32(ctx, 13);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 12);
}
