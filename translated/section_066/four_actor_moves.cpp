// Section 66's four-actor cast handlers that fit no family: actor 11's
// counted wait, turn and walk, walk, turn and step series (both variants of
// its machine), actor 5's busy-and-track gate, actor 4's motion-sound gate,
// its latch and its frame sounds. The machines' other handlers are rows of
// the family tables in handlers/.
//
// Chain actor k is cast task Tk (actor 4 is T1, 11 is T3). The chain is
// walked again for every read and store; a missing link, object or record
// skips that access (a sound at the actor's position is not played) and the
// handler keeps its results, the one skip routine of the cast handlers.
#include "cast_calls.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"
#include "zephr/traps.h"

using namespace velquora::section66_cast;
namespace section66_cast = velquora::section66_cast;
namespace s285 = velquora::section_285;

namespace {

constexpr uint32_t actor4 = 1, actor11 = 3;  // k of Tk
constexpr uint32_t actor4_busy = 0x801CFD40, actor11_busy = 0x801D277C;  // reached through get_function
constexpr uint32_t walk_motion = 0x01680003;
constexpr uint32_t timer_b = 2;  // the keyed timer (4, 2) of the turns and walks

// The four-actor variant's frame counter and step counter, the other's step counter.
constexpr uint32_t frame_counter = 0x801F4888, step_counter = 0x801F488C, other_step_counter = 0x801F4D08;

// The posts of these handlers carry p1 0.
void post_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p2, float speed, bool timed = false) {
    section66_cast::post(rdram, ctx, slot, motion, 0, p2, speed, timed);
}
void set_float(uint8_t* rdram, uint32_t address, float value) {
    store_f32(rdram, eo::module_address(section, address), value);
}
void start_walk_timer(uint8_t* rdram, zephr_context* ctx) { section66_cast::start_timer(rdram, ctx, timer_b); }
void stop_walk_timer(uint8_t* rdram, zephr_context* ctx) { section66_cast::stop_timer(rdram, ctx, timer_b); }
bool walk_timer_reached(uint8_t* rdram, zephr_context* ctx, float seconds) {
    return section66_cast::timer_reached(rdram, ctx, timer_b, seconds);
}

// The frames of a span of seconds at 30 per second as the game counts them:
// converted to an unsigned word toward zero, then back to a float.
float frames_of(float seconds) {
    const float frames = seconds * 30.0f;
    constexpr float two_31 = 2147483648.0f;
    const uint32_t count = frames < two_31 ? static_cast<uint32_t>(zephr::trunc_to_s32(frames))
                                           : static_cast<uint32_t>(zephr::trunc_to_s32(frames - two_31)) ^ 0x80000000u;
    return eo::unsigned_to_float(count);
}

// Actor k's yaw half-word read sign-extended, turned by `step`, its low 16
// bits stored. Skipped while the record is missing.
template <typename Step>
void turn(uint8_t* rdram, uint32_t k, Step step) {
    const uint32_t record = eo::chain_actor_record(rdram, k);
    if (missing(record)) return;
    const int32_t yaw = static_cast<int16_t>(load_u16(rdram, record + 0x12));
    store_u16(rdram, record + 0x12, static_cast<uint16_t>(step(yaw)));
}
// One field of actor k's record plus `delta`, the chain walked afresh.
void add_field(uint8_t* rdram, uint32_t k, uint32_t offset, float delta) {
    const uint32_t record = eo::chain_actor_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + offset, load_f32(rdram, record + offset) + delta);
}

// play_positional_sound at actor k's position as stored now, distance scale 1.0.
void sound_at(uint8_t* rdram, zephr_context* ctx, uint32_t k, uint32_t sound, float volume) {
    eo::play_sound_at_actor(rdram, ctx, k - 1, sound, volume);
}
bool motion_is(uint8_t* rdram, zephr_context* ctx, uint32_t test, uint32_t motion, uint32_t count) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(test), motion, count) != 0;
}

// The steps to (31.5, ·, [end_z]) over the walk's frames into the two step
// words: (31.5 - x) / n and (end_z - z) / n.
void store_walk_steps(uint8_t* rdram, uint32_t end_z, uint32_t x_step, uint32_t z_step) {
    const float n = frames_of(2.0f);
    const uint32_t record = eo::chain_actor_record(rdram, actor11);
    if (missing(record)) return;
    set_float(rdram, x_step, (31.5f - load_f32(rdram, record + 4)) / n);
    set_float(rdram, z_step, (module_float(rdram, end_z) - load_f32(rdram, record + 0xC)) / n);
}
// One call of the walk: the end at 2.0 s (the timer stopped, the closing
// timed motion, the step counter to `closing`), then in every case one step
// and the footstep sound on its frames.
void walk_step(uint8_t* rdram, zephr_context* ctx, uint32_t counter, uint32_t closing, uint32_t x_step, uint32_t z_step,
               uint32_t sound, uint32_t volume) {
    if (walk_timer_reached(rdram, ctx, 2.0f)) {
        stop_walk_timer(rdram, ctx);
        post_motion(rdram, ctx, 2, 0x03200000, 0, 15.0f, true);
        set_word(rdram, counter, closing);
    }
    add_field(rdram, actor11, 4, module_float(rdram, x_step));
    add_field(rdram, actor11, 0xC, module_float(rdram, z_step));
    // The walking motion's footstep frames are 20 and 40.
    eo::play_footsteps(rdram, ctx, section, actor11 - 1,
                       {s60::event_actor11_motion_is_address, walk_motion, 20, 40, sound, {0.0f, volume}, 1.0f});
}
// The closing timed motion has completed once actor 11's busy test gives 0.
int32_t after_closing(uint8_t* rdram, zephr_context* ctx, int32_t own) {
    return call(rdram, ctx, actor11_busy) == 0 ? own + 1 : own;
}

// Actor 11's step series on its step counter W (read unsigned): target 1
// and the first motion; once ready the second, the second again and the
// third; once ready again target 0 and 14. Every other call gives 13. The
// five cases are the five words of the game's jump table; a W of 5 or more
// is turned away first, so its switch error cannot be reached.
struct StepSeries {
    const char* name;
    uint32_t counter;
    uint32_t p2;
    uint32_t jump, table;
};
void step_series(uint8_t* rdram, zephr_context* ctx, const StepSeries& s) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t w = word(rdram, s.counter);
    if (w >= 5) return return_s32(ctx, 13);
    const auto ready = [&] { return call(rdram, ctx, s60::event_actor11_is_ready_address) != 0; };
    switch (w) {
    case 0:
        call(rdram, ctx, s60::event_actor11_set_target_address, 1);
        post_motion(rdram, ctx, 2, 0x0320000A, s.p2, 5.0f);
        set_word(rdram, s.counter, 1);
        break;
    case 1:
    case 2:
        if (ready()) {
            post_motion(rdram, ctx, 2, 0x0320000B, s.p2, 6.0f);
            set_word(rdram, s.counter, w + 1);
        }
        break;
    case 3:
        if (ready()) {
            post_motion(rdram, ctx, 2, 0x0320000C, s.p2, 5.0f);
            set_word(rdram, s.counter, 4);
        }
        break;
    case 4:
        if (!ready()) break;
        call(rdram, ctx, s60::event_actor11_set_target_address, 0);
        return return_s32(ctx, 14);
    default:
        switch_error(s.name, eo::module_address(section, s.jump), eo::module_address(section, s.table));
    }
    return_s32(ctx, 13);
}

}  // namespace

// ---- actor 11, the four-actor variant ------------------------------------------------------

// Track 7's first machine at 11 and the waits satisfied: 8. Every call that
// gives 7 first stores 0 into the frame counter.
ZEPHR_FUNC void func_801ED050_6F7890(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 7u));
    if (load_s32(rdram, track + 0xC) >= 11 && call(rdram, ctx, s60::event_waits_satisfied_address) != 0)
        return return_s32(ctx, 8);
    set_word(rdram, frame_counter, 0);
    return_s32(ctx, 7);
}

// The frame counter (signed) counts 16 calls giving 8; the next sets actor
// 11's yaw to 2958, posts the walking motion, clears the step counter,
// starts timer (4, 2) and gives 9.
ZEPHR_FUNC void func_801ED0A8_6F78E8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const int32_t count = static_cast<int32_t>(word(rdram, frame_counter));
    if (count < 16) {
        set_word(rdram, frame_counter, static_cast<uint32_t>(count + 1));
        return return_s32(ctx, 8);
    }
    store_yaw(rdram, actor11, 2958);
    post_motion(rdram, ctx, 2, walk_motion, 0x1100, 1.0f);
    set_word(rdram, step_counter, 0);
    start_walk_timer(rdram, ctx);
    return_s32(ctx, 9);
}

// Actor 11's turn and walk on the step counter W: W 0 turns by -86 / 15
// per call (W 1 once 0.5 s have passed, that call turning too); W 1 stores
// the walk's steps and starts the timer again; W 2 walks a step per call
// with the footstep sound 1635, and at 2.0 s posts the closing timed motion
// (W 3, that call still stepping); W 3 waits for it to complete: 10. Every
// other call gives 9.
ZEPHR_FUNC void func_801ED14C_6F798C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, step_counter)) {
    case 0: {
        if (walk_timer_reached(rdram, ctx, 0.5f)) {
            stop_walk_timer(rdram, ctx);
            set_word(rdram, step_counter, 1);
        }
        const float step = -86.0f / frames_of(0.5f);
        turn(rdram, actor11, [step](int32_t yaw) { return zephr::trunc_to_s32(static_cast<float>(yaw) + step); });
        break;
    }
    case 1:
        store_walk_steps(rdram, 0x801F5998, 0x801F5A6C, 0x801F5A70);
        start_walk_timer(rdram, ctx);
        set_word(rdram, step_counter, 2);
        break;
    case 2:
        walk_step(rdram, ctx, step_counter, 3, 0x801F5A6C, 0x801F5A70, 1635, 0x801F599C);
        break;
    case 3:
        return return_s32(ctx, after_closing(rdram, ctx, 9));
    default:
        break;
    }
    return_s32(ctx, 9);
}

ZEPHR_FUNC void func_801ED5DC_6F7E1C(uint8_t* rdram, zephr_context* ctx) {
    step_series(rdram, ctx, {"func_801ED5DC_6F7E1C", step_counter, 0, 0x801ED60C, 0x801F59A0});
}

// ---- actor 5 --------------------------------------------------------------------------------

// Actor 5's timed motion over and track 7's first machine at 38: sound 350,
// then its motion, 6; else 5 (track 7 not read while actor 5 is busy).
ZEPHR_FUNC void func_801EDF64_6F87A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call(rdram, ctx, s60::event_actor05_busy_address) != 0) return return_s32(ctx, 5);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 7u));
    if (load_s32(rdram, track + 0xC) < 38) return return_s32(ctx, 5);
    call(rdram, ctx, s285::play_event_sound_address, 350);
    post_motion(rdram, ctx, 3, 0x02A80004, 0x1100, 1.0f);
    return_s32(ctx, 6);
}

// ---- actor 4 --------------------------------------------------------------------------------

// Sound 356 at actor 4 in the frames where its motion record is
// (0x03480012, 222); 6 once it is ready, else 5.
ZEPHR_FUNC void func_801F0480_6FACC0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (motion_is(rdram, ctx, s60::event_actor04_motion_is_address, 0x03480012, 222))
        sound_at(rdram, ctx, actor4, 356, module_float(rdram, 0x801F5A34));
    return_s32(ctx, call(rdram, ctx, s60::event_actor04_is_ready_address) != 0 ? 6 : 5);
}

// Actor 4's latch 0x801F4CC8: 0 posts the timed motion (latch 1); 1 waits
// for it to end, then posts the plain motion: 10. Every other call gives 9.
ZEPHR_FUNC void func_801F0584_6FADC4(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t latch = 0x801F4CC8;
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, latch)) {
    case 0:
        post_motion(rdram, ctx, 0, 0x02A80016, 0, 15.0f, true);
        set_word(rdram, latch, 1);
        break;
    case 1:
        if (call(rdram, ctx, actor4_busy) != 0) break;
        post_motion(rdram, ctx, 0, 0x02A80016, 0, 3.0f);
        return return_s32(ctx, 10);
    default:
        break;
    }
    return_s32(ctx, 9);
}

// Sound 1636 at actor 4 in the frames where its motion record is 0x02A80016
// with 180, 210, 249, 294 or 327 (tested in that order up to the first
// match); 10 always.
ZEPHR_FUNC void func_801F0634_6FAE74(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    bool hit = false;
    for (const uint32_t count : {180u, 210u, 249u, 294u, 327u})
        if ((hit = motion_is(rdram, ctx, s60::event_actor04_motion_is_address, 0x02A80016, count))) break;
    if (hit) sound_at(rdram, ctx, actor4, 1636, module_float(rdram, 0x801F5A38));
    return_s32(ctx, 10);
}

// ---- actor 11, the other variant ------------------------------------------------------------

// Frameless (it calls nothing): actor 11's yaw 2958, the step counter 0; 9.
ZEPHR_FUNC void func_801F0AB0_6FB2F0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    store_yaw(rdram, actor11, 2958);
    set_word(rdram, other_step_counter, 0);
    return_s32(ctx, 9);
}

// Actor 11's walk on the step counter W: W 0 stores the steps, posts the
// walking motion and starts timer (4, 2); W 1 walks a step per call with the
// footstep sound 1657, and at 2.0 s posts the closing timed motion (W 2,
// that call still stepping); W 2 waits for it to complete: 10. Every other
// call gives 9.
ZEPHR_FUNC void func_801F0AEC_6FB32C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, other_step_counter)) {
    case 0:
        store_walk_steps(rdram, 0x801F5A40, 0x801F5A64, 0x801F5A68);
        post_motion(rdram, ctx, 2, walk_motion, 0x1100, 1.0f);
        start_walk_timer(rdram, ctx);
        set_word(rdram, other_step_counter, 1);
        break;
    case 1:
        walk_step(rdram, ctx, other_step_counter, 2, 0x801F5A64, 0x801F5A68, 1657, 0x801F5A44);
        break;
    case 2:
        return return_s32(ctx, after_closing(rdram, ctx, 9));
    default:
        break;
    }
    return_s32(ctx, 9);
}

// The step series' jump lies at the same offset as in its twin 0x801ED5DC.
ZEPHR_FUNC void func_801F0E74_6FB6B4(uint8_t* rdram, zephr_context* ctx) {
    step_series(rdram, ctx, {"func_801F0E74_6FB6B4", other_step_counter, 0x1000, 0x801F0EA4, 0x801F5A48});
}

// Actor 11's half turn on timer (4, 2): W 0 starts the timer and sets the
// target (W 1); W 1 adds 91 to the yaw per call (16-bit wrap) until 1.5 s
// have passed, then stops the timer and clears the target: 27. Every other
// call gives 26.
ZEPHR_FUNC void func_801F1370_6FBBB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    switch (word(rdram, other_step_counter)) {
    case 0:
        start_walk_timer(rdram, ctx);
        call(rdram, ctx, s60::event_actor11_set_target_address, 1);
        set_word(rdram, other_step_counter, 1);
        break;
    case 1: {
        if (walk_timer_reached(rdram, ctx, 1.5f)) {
            stop_walk_timer(rdram, ctx);
            call(rdram, ctx, s60::event_actor11_set_target_address, 0);
            return return_s32(ctx, 27);
        }
        const float degrees = 180.0f / frames_of(1.5f);
        const int32_t units = zephr::trunc_to_s32(degrees * 2048.0f / 90.0f);
        turn(rdram, actor11, [units](int32_t yaw) { return yaw + units; });
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 26);
}
