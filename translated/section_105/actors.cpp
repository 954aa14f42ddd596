// Section 105's hand-written actor handlers: actor 1's sequence cut at
// 13,966,667 us, its clock wait with a one-time cue, its last sequence with
// the wait count and the two-phase rise on the timer (4, 0); actor 2's
// moves of its height on the timer (4, 1). The machines' other handlers are
// rows of the family tables in handlers/. Actor 1 is the first child of the
// host task, actor 2 that child's first child; a missing object is not written.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 105;
constexpr uint32_t actor1_step = 0x801E83B4, actor1_cue_done = 0x801E83B8, actor1_rise_phase = 0x801E83BC,
                   actor1_wait_count = 0x801E83C0;
constexpr uint32_t rise_divisor_1 = 0x801E88A8, rise_divisor_2 = 0x801E88B0;
constexpr uint32_t actor2_step = 0x801E8468, actor2_start_y = 0x801E846C;
constexpr uint32_t move4_divisor = 0x801E88E8, move4_length = 0x801E88F0, move6_divisor = 0x801E88F8,
                   move7_divisor = 0x801E8900;

uint32_t word(const uint8_t* rdram, uint32_t address) { return load_u32(rdram, eo::module_address(section, address)); }
void set_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    store_u32(rdram, eo::module_address(section, address), value);
}

void motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), slot, id, 0u, p2, value);
}
void timed_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), slot, id, 0u, 0u, value);
}
bool idle(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) == 0;
}
bool ready(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_is_ready_address)) != 0;
}
void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), id);
}
bool timer_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, key, 4.0f) != 0;
}
void start_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, key);
}
void stop_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, key);
}

// One step of a sequence: its condition (idle or ready), a motion (timed or not) or none.
struct Step {
    bool needs_ready;
    bool timed, posts;
    uint32_t id;
    float value;
};
constexpr Step sequence16[12] = {
    {false, false, true, 0x410002B, 5.0f}, {true, true, true, 0x410002E, 5.0f},  {false, false, true, 0x410002E, 3.0f},
    {true, true, true, 0x3480043, 5.0f},   {false, false, true, 0x3480043, 4.0f}, {true, true, true, 0x3480044, 5.0f},
    {false, false, true, 0x3480044, 4.0f}, {true, true, true, 0x410002B, 5.0f},  {false, false, true, 0x410002B, 5.0f},
    {true, true, true, 0x348005F, 5.0f},   {false, false, true, 0x348005F, 3.0f}, {true, false, false, 0, 0.0f},
};

bool step_holds(uint8_t* rdram, zephr_context* ctx, const Step& s) {
    return s.needs_ready ? ready(rdram, ctx) : idle(rdram, ctx);
}
void step_posts(uint8_t* rdram, zephr_context* ctx, const Step& s) {
    if (!s.posts) return;
    if (s.timed) timed_motion(rdram, ctx, 0, s.id, s.value);
    else motion(rdram, ctx, 0, s.id, 0, s.value);
}

// The kind record of actor 2's object (slot 1 of the host chain), 0 when a link is missing.
uint32_t actor2_record(const uint8_t* rdram) { return eo::actor_kind_record(rdram, 1); }

// Actor 2's height h0 + (end - h0) * (s / span), s the timer (4, 1)'s seconds.
void actor2_height(uint8_t* rdram, zephr_context* ctx, uint32_t divisor, float end, float span) {
    const float s = eo::timer_seconds(rdram, ctx, 4, 1, section, divisor);
    const float h0 = eo::module_f32(rdram, section, actor2_start_y);
    const uint32_t record = actor2_record(rdram);
    if (!missing(record)) store_f32(rdram, record + 8, h0 + (end - h0) * (s / span));
}

// s105_actor2_start_y = the object's height (unchanged when the object is missing).
void keep_actor2_height(uint8_t* rdram) {
    const uint32_t record = actor2_record(rdram);
    if (!missing(record))
        store_u32(rdram, eo::module_address(section, actor2_start_y), load_u32(rdram, record + 8));
}

// The clock wait that starts a move of actor 2: step 0, the start height,
// the timed motion (1, 0x2A80039, 0, 0, 5.0) where it posts one, the timer (4, 1) (own + 1).
void actor2_move_start(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds, bool posts, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, microseconds)) return return_s32(ctx, own);
    set_word(rdram, actor2_step, 0);
    keep_actor2_height(rdram);
    if (posts) timed_motion(rdram, ctx, 1, 0x2A80039, 5.0f);
    start_timer(rdram, ctx, 1);
    return_s32(ctx, own + 1);
}

}  // namespace

// Sequence 16: cut at 13,966,667 us (17); else one step of eleven motions
// on actor 1's idle and ready tests, the twelfth ready step gives 17.
ZEPHR_FUNC void func_801E615C_77F87C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 13'966'667)) return return_s32(ctx, 17);
    const uint32_t k = word(rdram, actor1_step);
    if (k >= 12 || !step_holds(rdram, ctx, sequence16[k])) return return_s32(ctx, 16);
    step_posts(rdram, ctx, sequence16[k]);
    if (k == 11) return return_s32(ctx, 17);
    set_word(rdram, actor1_step, k + 1);
    return_s32(ctx, 16);
}

// Clock wait of 14,466,667 us: actor 1 placed and its motion (22). Before
// it, sound 1414 once, on the first call that finds actor 1 ready.
ZEPHR_FUNC void func_801E6580_77FCA0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 14'466'667)) {
        if (word(rdram, actor1_cue_done) == 0 && ready(rdram, ctx)) {
            sound(rdram, ctx, 1414);
            set_word(rdram, actor1_cue_done, 1);
        }
        return return_s32(ctx, 21);
    }
    const uint32_t record = eo::actor_kind_record(rdram, 0);
    if (!missing(record)) {
        store_f32(rdram, record + 4, -28.0f);
        store_f32(rdram, record + 8, 0.0f);
        store_f32(rdram, record + 0xC, 31.0f);
        store_u16(rdram, record + 0x12, 7168);
    }
    motion(rdram, ctx, 0, 0x3480066, 1, 1.0f);
    return_s32(ctx, 22);
}

// Sequence 39 and the rise: one sequence step (the wait count grows on each
// call at step 1, sound 580 at 39), then the rise phase, which gives the result.
ZEPHR_FUNC void func_801E6AAC_7801CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    const uint32_t k = word(rdram, actor1_step);
    switch (k) {
    case 0:
        if (idle(rdram, ctx)) {
            motion(rdram, ctx, 0, 0x3480047, 0, 3.0f);
            set_word(rdram, actor1_wait_count, 0);
            set_word(rdram, actor1_step, 1);
        }
        break;
    case 1:
        if (ready(rdram, ctx)) {
            timed_motion(rdram, ctx, 0, 0x348006C, 5.0f);
            set_word(rdram, actor1_step, 2);
        }
        break;
    case 2:
        if (idle(rdram, ctx)) {
            motion(rdram, ctx, 0, 0x348006C, 0, 10.0f);
            set_word(rdram, actor1_step, 3);
        }
        break;
    case 3:
        if (ready(rdram, ctx)) set_word(rdram, actor1_step, 4);
        break;
    case 4:
        set_word(rdram, actor1_step, 5);
        break;
    default:
        break;
    }
    if (k == 1) {
        const uint32_t count = word(rdram, actor1_wait_count) + 1;
        set_word(rdram, actor1_wait_count, count);
        if (count == 39) sound(rdram, ctx, 580);
    }

    const uint32_t phase = word(rdram, actor1_rise_phase);
    if (phase == 0) {
        if (eo::event_clock_reached_us(rdram, ctx, 32'966'667)) {
            start_timer(rdram, ctx, 0);
            set_word(rdram, actor1_rise_phase, 1);
        }
        return return_s32(ctx, 39);
    }
    if (phase == 1) {
        if (timer_reached(rdram, ctx, 0)) {
            stop_timer(rdram, ctx, 0);
            start_timer(rdram, ctx, 0);
            set_word(rdram, actor1_rise_phase, 2);
            return return_s32(ctx, 39);
        }
        const float s = eo::timer_seconds(rdram, ctx, 4, 0, section, rise_divisor_1);
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) store_f32(rdram, record + 8, s / 4.0f * 122.0f);
        return return_s32(ctx, 39);
    }
    if (phase == 2) {
        if (timer_reached(rdram, ctx, 0)) {
            stop_timer(rdram, ctx, 0);
            return return_s32(ctx, 40);
        }
        const float s = eo::timer_seconds(rdram, ctx, 4, 0, section, rise_divisor_2);
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) store_f32(rdram, record + 8, s / 4.0f * 121.0f + 122.0f);
        return return_s32(ctx, 39);
    }
    return_s32(ctx, 39);
}

// Clock wait of 21,933,334 us: move 4's step 0, its start height, the timer (4, 1) started (4).
ZEPHR_FUNC void func_801E6F6C_78068C(uint8_t* rdram, zephr_context* ctx) {
    actor2_move_start(rdram, ctx, 21'933'334, false, 3);
}

// Move 4: the step word counts through two clock waits; at step 7 the timer
// stops (5). While the new step is below 6 (signed), the height towards 25.
ZEPHR_FUNC void func_801E6FE4_780704(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    uint32_t k = word(rdram, actor2_step);
    if (k < 8) {
        switch (k) {
        case 3:
            if (eo::event_clock_reached_us(rdram, ctx, 27'966'667)) k = 4;
            break;
        case 5:
            if (eo::event_clock_reached_us(rdram, ctx, 30'966'667)) k = 6;
            break;
        case 7:
            stop_timer(rdram, ctx, 1);
            return return_s32(ctx, 5);
        default:
            ++k;
            break;
        }
        set_word(rdram, actor2_step, k);
    }
    if (static_cast<int32_t>(k) < 6)
        actor2_height(rdram, ctx, move4_divisor, 25.0f, eo::module_f32(rdram, section, move4_length));
    return_s32(ctx, 4);
}

// Clock wait of 32,966,667 us: move 6's step 0, its start height, the timed
// motion, the timer (4, 1) started (6).
ZEPHR_FUNC void func_801E7158_780878(uint8_t* rdram, zephr_context* ctx) {
    actor2_move_start(rdram, ctx, 32'966'667, true, 5);
}

// Move 6: at step 0 a motion once actor 2 is idle; at step 1 the clock wait
// of 36,966,667 us restarts the timer from the height reached (7). Otherwise
// the height towards 147 over 4 s.
ZEPHR_FUNC void func_801E71F4_780914(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    const uint32_t k = word(rdram, actor2_step);
    if (k == 0) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_busy_address)) == 0) {
            motion(rdram, ctx, 1, 0x2A80039, 256, 10.0f);
            set_word(rdram, actor2_step, 1);
        }
    } else if (k == 1 && eo::event_clock_reached_us(rdram, ctx, 36'966'667)) {
        stop_timer(rdram, ctx, 1);
        keep_actor2_height(rdram);
        start_timer(rdram, ctx, 1);
        return return_s32(ctx, 7);
    }
    actor2_height(rdram, ctx, move6_divisor, 147.0f, 4.0f);
    return_s32(ctx, 6);
}

// Clock wait of 40,966,667 us: the timer (4, 1) stops (8); before it the
// height towards 268 over 4 s.
ZEPHR_FUNC void func_801E7338_780A58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 40'966'667)) {
        stop_timer(rdram, ctx, 1);
        return return_s32(ctx, 8);
    }
    actor2_height(rdram, ctx, move7_divisor, 268.0f, 4.0f);
    return_s32(ctx, 7);
}
