// Section 129's walks of the anchor chain's walkers on the keyed timers
// (4, 0) and (4, 1) with actor 1's footstep sound, the counted sound, and
// the message show and its end test.
//
// Where a walker's chain link or object is missing, its stores and the
// sound at it are skipped; the timer test, the post and the result stay.
#include "module_calls.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/timer_lerp_gate.h"

using namespace velquora::section129;

namespace {

constexpr uint32_t walk_motion = 0x01B8001B, footstep_sound = 1660;

void sound_at(uint8_t* rdram, zephr_context* ctx, uint32_t walker, uint32_t id, float volume) {
    eo::play_sound_at_actor(rdram, ctx, walker - 1, id, volume);
}

// A walker's line in x and z over `duration` seconds of timer (4, key_b):
// its position written from the step's fraction first; once the timer has
// run, the timer stopped, the timed motion and `at_end`, and `done`; else,
// for walker 1, the footstep on indices 12 and 30 of its walk motion.
struct Walk {
    uint32_t key_b, walker;
    uint32_t divisor;  // module offset of the f64
    float (*x)(const uint8_t*, float), (*z)(const uint8_t*, float);
    uint32_t slot, motion;
    float speed;
    int32_t running;
    int32_t footstep_volume;  // module offset of the sound's float, -1 for none
};
template <typename Duration, typename End>
void walk(uint8_t* rdram, zephr_context* ctx, const Walk& w, Duration duration, End at_end) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const float s = eo::timer_seconds(rdram, ctx, 4, w.key_b, section, base + w.divisor);
    const float dur = duration();
    const float frac = s / dur;
    if (const uint32_t k = eo::placement_record(rdram, w.walker); !missing(k)) store_f32(rdram, k + 4, w.x(rdram, frac));
    if (const uint32_t k = eo::placement_record(rdram, w.walker); !missing(k)) store_f32(rdram, k + 0xC, w.z(rdram, frac));
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, w.key_b, dur) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, w.key_b);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), w.slot, w.motion, 0u, 0u, w.speed);
        at_end();
        return return_s32(ctx, w.running + 1);
    }
    if (w.footstep_volume >= 0) {
        const auto on = [&](uint32_t index) {
            return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_motion_is_address), walk_motion, index) != 0;
        };
        if (on(12) || on(30))
            sound_at(rdram, ctx, w.walker, footstep_sound, module_float(rdram, static_cast<uint32_t>(w.footstep_volume)));
    }
    return_s32(ctx, w.running);
}

}  // namespace

// Walker 1's first walk on (4, 0), then actor 1's timed motion; 6 (5 before).
ZEPHR_FUNC void func_801E807C_7B9BEC(uint8_t* rdram, zephr_context* ctx) {
    const Walk w{0, 1, 0x8998,
                 [](const uint8_t* m, float f) { return module_float(m, 0x89A4) + module_float(m, 0x89A0) * f; },
                 [](const uint8_t* m, float f) { return module_float(m, 0x89AC) + module_float(m, 0x89A8) * f; },
                 0, 0x0348007A, 5.0f, 5, 0x89B0};
    walk(rdram, ctx, w, [&] { return module_float(rdram, 0x8990); }, [] {});
}

// Walker 1's second walk of 3 seconds on (4, 0), then actor 1's timed motion
// and the count word +0x841C reset; 11 (10 before).
ZEPHR_FUNC void func_801E8358_7B9EC8(uint8_t* rdram, zephr_context* ctx) {
    const Walk w{0, 1, 0x89B8, [](const uint8_t* m, float f) { return module_float(m, 0x89C0) * f + 4.5f; },
                 [](const uint8_t* m, float f) { return module_float(m, 0x89C8) + module_float(m, 0x89C4) * f; },
                 0, 0x0348005E, 3.0f, 10, 0x89CC};
    walk(rdram, ctx, w, [] { return 3.0f; }, [&] { set_module_word(rdram, 0x841C, 0); });
}

// Walker 2's walk on (4, 1), then actor 12's timed motion; 6 (5 before).
ZEPHR_FUNC void func_801E90F8_7BAC68(uint8_t* rdram, zephr_context* ctx) {
    const Walk w{1, 2, 0x89F8, [](const uint8_t* m, float f) { return module_float(m, 0x8A00) + -7.0f * f; },
                 [](const uint8_t* m, float f) { return module_float(m, 0x8A04) + f * -6.0f; },
                 1, 0x0320001A, 3.0f, 5, -1};
    walk(rdram, ctx, w, [&] { return module_float(rdram, 0x84F4); }, [] {});
}

// 45 once actor 1 is ready; until then the count word +0x8420 advanced and,
// on the 36th count, sound 1660 at walker 1; 44.
ZEPHR_FUNC void func_801E8D48_7BA8B8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_is_ready_address)) != 0) return return_s32(ctx, 45);
    const uint32_t c = module_word(rdram, 0x8420) + 1;
    set_module_word(rdram, 0x8420, c);
    if (c == 36) sound_at(rdram, ctx, 1, footstep_sound, module_float(rdram, 0x89D4));
    return_s32(ctx, 44);
}

// The message of +0x7D94 shown at once; 16.
ZEPHR_FUNC void func_801E978C_7BB2FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::show_message_now_address), at(0x7D94));
    return_s32(ctx, 16);
}

// 16 while message_at_end answers non-zero, 17 once it answers 0. The test
// reads inverted beside the handlers' other waits; it is kept as the game
// has it.
ZEPHR_FUNC void func_801E97E8_7BB358(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    return_s32(ctx, call_guest(rdram, ctx, velquora::section_6::message_at_end) != 0 ? 16 : 17);
}
