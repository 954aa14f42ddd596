// Section 138's actor handlers that fit no family: the count steps of the
// sound at step 18, the z slides of the level 2 and level 4 bodies with the
// sounds on their actors' motion frames, the sounds on actor 23's frames
// without a slide and the polling of actor 15.
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 138;
constexpr uint32_t step_counter = 0x801E732C;
constexpr uint32_t stack_frame_size = 32, stack_frame_ra = 0x1C;  // the sound's two stack words

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

// The sound at step 18: played when the counter is 18, then the counter
// (read again) plus one.
void count_step(uint8_t* rdram, zephr_context* ctx) {
    if (load_s32(rdram, at(step_counter)) == 18)
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 1655u);
    store_s32(rdram, at(step_counter), load_s32(rdram, at(step_counter)) + 1);
}

// A motion-frame test: (motion, first) or else (motion, second) of the actor.
bool on_frame(uint8_t* rdram, zephr_context* ctx, uint32_t test, uint32_t motion, uint32_t first, uint32_t second) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(test), motion, first) != 0 ||
           call_guest(rdram, ctx, LOOKUP_FUNC(test), motion, second) != 0;
}
bool actor2_frame(uint8_t* rdram, zephr_context* ctx) {
    return on_frame(rdram, ctx, s60::event_actor02_motion_is_address, 0x04100000, 9, 18);
}
bool actor23_frame(uint8_t* rdram, zephr_context* ctx) {
    return on_frame(rdram, ctx, s60::event_actor23_motion_is_address, 0x01B80047, 6, 36);
}
// The sound at body `level`'s position as it stands (none without the body).
void sound_at(uint8_t* rdram, zephr_context* ctx, uint32_t level, uint32_t id, uint32_t w) {
    eo::play_sound_at_actor(rdram, ctx, level - 1, id, module_float(rdram, w));
}
// Body `level`'s z := value (nothing while the body is missing).
void store_z(uint8_t* rdram, uint32_t level, float z) {
    if (const uint32_t record = eo::placement_record(rdram, level); !missing(record)) store_f32(rdram, record + 0xC, z);
}
float elapsed(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, float frames) {
    return eo::unsigned_to_float(static_cast<uint32_t>(
               call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 4u, key_b))) /
           frames;
}
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, uint32_t frames) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 4u, key_b, frames) != 0;
}
void stop(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, key_b);
}
void start(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 4u, key_b);
}
int32_t track_state(uint8_t* rdram, zephr_context* ctx, uint32_t track) {
    const uint32_t record =
        static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), track));
    return load_s32(rdram, record + 0xC);
}

}  // namespace

// Count steps (8 and 9).
ZEPHR_FUNC void func_801E4864_7C6B14(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count_step(rdram, ctx);
    return_s32(ctx, 8);
}
ZEPHR_FUNC void func_801E48B0_7C6B60(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    count_step(rdram, ctx);
    return_s32(ctx, 9);
}

// Track 7 at 4 and the waits satisfied: the count step and 10; else 9.
ZEPHR_FUNC void func_801E48FC_7C6BAC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (track_state(rdram, ctx, 7) < 4) return return_s32(ctx, 9);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) == 0) return return_s32(ctx, 9);
    count_step(rdram, ctx);
    return_s32(ctx, 10);
}

// Level 2's z slide over 45 frames of counter (4, 1) (own 35, next 36): no
// sound on the reaching step.
ZEPHR_FUNC void func_801E5900_7C7BB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float t = elapsed(rdram, ctx, 1, 45.0f);
    const float z = module_float(rdram, 0x801E7928) + module_float(rdram, 0x801E7924) * t;
    store_z(rdram, 2, z);
    if (reached(rdram, ctx, 1, 45)) {
        stop(rdram, ctx, 1);
        return return_s32(ctx, 36);
    }
    if (actor2_frame(rdram, ctx)) sound_at(rdram, ctx, 2, 1659, 0x801E792C);
    return_s32(ctx, 35);
}

// Level 4's z from 95.0 by -11.5 over 60 frames of counter (4, 3), the
// sound before the end test (own 15, next 16); not clamped.
ZEPHR_FUNC void func_801E61E4_7C8494(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float t = elapsed(rdram, ctx, 3, 60.0f);
    store_z(rdram, 4, t * -11.5f + 95.0f);
    if (actor23_frame(rdram, ctx)) sound_at(rdram, ctx, 4, 1620, 0x801E7930);
    if (reached(rdram, ctx, 3, 60)) {
        stop(rdram, ctx, 3);
        return return_s32(ctx, 16);
    }
    return_s32(ctx, 15);
}

// Level 4's long z slide on counter (4, 3) over 135 frames, ended by state
// 24 of track 0, which restarts the counter (own 18, next 19).
ZEPHR_FUNC void func_801E6470_7C8720(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float t = elapsed(rdram, ctx, 3, 135.0f);
    store_z(rdram, 4, module_float(rdram, 0x801E7940) + module_float(rdram, 0x801E793C) * t);
    if (track_state(rdram, ctx, 0) >= 24) {
        stop(rdram, ctx, 3);
        start(rdram, ctx, 3);
        return return_s32(ctx, 19);
    }
    if (actor23_frame(rdram, ctx)) sound_at(rdram, ctx, 4, 1620, 0x801E7944);
    return_s32(ctx, 18);
}

// Actor 23's frame sounds until state 23 of track 0 (own 16, next 17).
ZEPHR_FUNC void func_801E6314_7C85C4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (track_state(rdram, ctx, 0) >= 23) return return_s32(ctx, 17);
    if (actor23_frame(rdram, ctx)) sound_at(rdram, ctx, 4, 1620, 0x801E7934);
    return_s32(ctx, 16);
}

// Counter (4, 3) started on every call, then actor 23's frame sound (18).
ZEPHR_FUNC void func_801E63CC_7C867C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    start(rdram, ctx, 3);
    if (actor23_frame(rdram, ctx)) sound_at(rdram, ctx, 4, 1620, 0x801E7938);
    return_s32(ctx, 18);
}

// Actor 23's frame sound while track 6 is below state 8; 20 either way.
ZEPHR_FUNC void func_801E66DC_7C898C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (track_state(rdram, ctx, 6) < 8 && actor23_frame(rdram, ctx)) sound_at(rdram, ctx, 4, 1620, 0x801E794C);
    return_s32(ctx, 20);
}

// Actor 15's per-frame routine with the handler's own a0 and a1: 14 once
// it answers non-zero, else 13.
ZEPHR_FUNC void func_801E5D5C_7C800C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t a0 = static_cast<uint32_t>(ctx->r4), a1 = static_cast<uint32_t>(ctx->r5);
    const bool done = call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor15_update_address), a0, a1) != 0;
    return_s32(ctx, done ? 14 : 13);
}
