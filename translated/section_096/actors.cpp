// Section 96's actor handlers that fit no family: the walks of actors 1 and 2
// along z on the keyed timers (4, 0) and (4, 1) with their footstep sound,
// actor 1's rise with its step word, and actor 2's sequence with its rise.
// The module's other actor and fade handlers are rows of the family tables.
//
// A missing actor object skips the store that needs it; the state sequence
// stays the same.
#include <bit>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 96;

constexpr uint32_t actor1_step = 0x801E6A58;      // +0x4E78
constexpr uint32_t actor1_sound_count = 0x801E6A5C;  // +0x4E7C
constexpr uint32_t actor1_base = 0x801E6A60;      // +0x4E80
constexpr uint32_t actor2_step = 0x801E6AB8;      // +0x4ED8
constexpr uint32_t actor2_base = 0x801E6ABC;      // +0x4EDC
constexpr uint32_t actor1_walk_divisor = 0x801E6D98;  // +0x51B8
constexpr uint32_t actor1_move_divisor = 0x801E6DA0;  // +0x51C0 (double)
constexpr uint32_t actor1_move_length = 0x801E6DA8;   // +0x51C8
constexpr uint32_t actor1_move_span_x = 0x801E6DAC;   // +0x51CC
constexpr uint32_t actor1_move_span_z = 0x801E6DB0;   // +0x51D0
constexpr uint32_t actor1_move_volume = 0x801E6DB4;   // +0x51D4
constexpr uint32_t actor1_rise_divisor = 0x801E6DB8;  // +0x51D8
constexpr uint32_t actor2_walk_divisor = 0x801E6DC0;  // +0x51E0
constexpr uint32_t actor2_rise_divisor = 0x801E6E08;  // +0x5228

constexpr uint32_t footstep = 1655;

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(address));
}
void post(uint8_t* rdram, zephr_context* ctx, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(service), slot, motion, 0u, p2, value);
}
void post_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    post(rdram, ctx, s60::post_actor_motion_address, slot, motion, p2, value);
}
void post_timed(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, float value) {
    post(rdram, ctx, s60::post_actor_timed_motion_address, slot, motion, 0, value);
}
void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), sound);
}
void store_actor_field(uint8_t* rdram, uint32_t slot, uint32_t field, float value) {
    const uint32_t record = eo::actor_kind_record(rdram, slot);
    if (!missing(record)) store_f32(rdram, record + field, value);
}

// A walk along z on keyed timer (4, k): at 2 seconds the timer stops and
// `done` is returned; before, z = (t * 0.5) * speed + start and a footstep
// plays while the actor's motion shows frame `first` or else `second`.
struct Walk {
    uint32_t slot, divisor;
    float speed, start;
    uint32_t motion_is, motion, first, second;
    int32_t own, done;
};

bool walk(uint8_t* rdram, zephr_context* ctx, const Walk& w) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, w.slot, 2.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, w.slot);
        return true;
    }
    const float t = eo::timer_seconds(rdram, ctx, 4, w.slot, section, w.divisor);
    store_actor_field(rdram, w.slot, 0xC, t * 0.5f * w.speed + w.start);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(w.motion_is), w.motion, w.first) != 0 ||
        call_guest(rdram, ctx, LOOKUP_FUNC(w.motion_is), w.motion, w.second) != 0)
        play_sound(rdram, ctx, footstep);
    return false;
}

// The rise of an actor's object on timer (4, slot): y = (t / 10) * ((base + 121) - base) + base.
void rise(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t divisor, uint32_t base_word) {
    const float t = eo::timer_seconds(rdram, ctx, 4, slot, section, divisor);
    const float base = load_f32(rdram, at(base_word));
    store_actor_field(rdram, slot, 8, t / 10.0f * ((base + 121.0f) - base) + base);
}

}  // namespace

// The actors' tasks: actor 1's under the host task, actor 2's options, actor
// 2's under actor 1's task as it is after the first creation, then the
// actors are released (2). A host with no child yet creates no second task.
ZEPHR_FUNC void func_801E460C_769C2C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_task_address), load_u32(rdram, g::actor_layer_task), 0x801DAC5Cu);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_set_option1_address), 0u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_set_option2_address), 0u);
    const uint32_t host = load_u32(rdram, g::actor_layer_task);
    const uint32_t child = missing(host) ? 0 : load_u32(rdram, host + 8);
    if (!missing(child)) call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_task_address), child, 0x801DAD14u);
    call(rdram, ctx, s60::release_event_actors_address);
    return_s32(ctx, 2);
}

// Actor 1's move from (9, 0, -2) on the timer (4, 0) for 2.3 s: at its end
// the actor stands at (-46, 8, 58), yaw 7122, and its next motion is posted
// (16); before, x and z run along the line from the timer's seconds, with the
// footstep at the new position while the motion shows record 9 or else 18.
ZEPHR_FUNC void func_801E4D04_76A324(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 40, 0x24);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 0u,
                   std::bit_cast<float>(0x40133334u)) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
        store_actor_field(rdram, 0, 4, -46.0f);
        store_actor_field(rdram, 0, 8, 8.0f);
        store_actor_field(rdram, 0, 0xC, 58.0f);
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) store_u16(rdram, record + 0x12, 7122);
        post_motion(rdram, ctx, 0, 0x0348005F, 1, 1.0f);
        return return_s32(ctx, 16);
    }
    const float s = eo::timer_seconds(rdram, ctx, 4, 0, section, actor1_move_divisor);
    const float q = s / load_f32(rdram, at(actor1_move_length));
    store_actor_field(rdram, 0, 4, q * load_f32(rdram, at(actor1_move_span_x)) + 9.0f);
    store_actor_field(rdram, 0, 0xC, q * load_f32(rdram, at(actor1_move_span_z)) - 2.0f);
    eo::play_footsteps(rdram, ctx, section, 0,
                       {s60::event_actor01_motion_is_address, 0x01680040, 9, 18, footstep, {0.0f, actor1_move_volume}, 1.0f});
    return_s32(ctx, 15);
}

// Waits for track 0's first machine to reach state 12, counting the calls
// below it (the footstep on the call that finds 18); at 12 the rise's step
// word, start height and timer (4, 0) are set (18).
ZEPHR_FUNC void func_801E4F60_76A580(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 0u));
    if (load_s32(rdram, track + 0xC) >= 12) {
        store_u32(rdram, at(actor1_step), 0);
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) store_f32(rdram, at(actor1_base), load_f32(rdram, record + 8));
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
        return return_s32(ctx, 18);
    }
    uint32_t count = load_u32(rdram, at(actor1_sound_count));
    if (count == 18) {
        play_sound(rdram, ctx, footstep);
        count = load_u32(rdram, at(actor1_sound_count));
    }
    store_u32(rdram, at(actor1_sound_count), count + 1);
    return_s32(ctx, 17);
}

// Actor 1's walk to z = -2: timed motion 0x0348005E once it ends (4), else 3.
ZEPHR_FUNC void func_801E4744_769D64(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (walk(rdram, ctx, {0, actor1_walk_divisor, 58.0f, -60.0f, s60::event_actor01_motion_is_address, 0x01680040, 9,
                          18, 3, 4})) {
        post_timed(rdram, ctx, 0, 0x0348005E, 8.0f);
        return return_s32(ctx, 4);
    }
    return_s32(ctx, 3);
}

// Actor 1's rise (state 18): the step word's step, then the rise, except when
// step 2 finds 28.800001 s reached (19). The footstep count runs in step 0 only.
ZEPHR_FUNC void func_801E5008_76A628(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t step = load_u32(rdram, at(actor1_step));
    if (step == 0) {
        if (call(rdram, ctx, s60::event_actor01_is_ready_address) != 0) {
            post_timed(rdram, ctx, 0, 0x0348005E, 5.0f);
            store_u32(rdram, at(actor1_step), 1);
        }
        const uint32_t count = load_u32(rdram, at(actor1_sound_count));
        if (count == 18) play_sound(rdram, ctx, footstep);
        store_u32(rdram, at(actor1_sound_count), count + 1);
    } else if (step == 1) {
        if (call(rdram, ctx, s60::event_actor01_busy_address) == 0) {
            post_motion(rdram, ctx, 0, 0x0348005E, 0x100, 6.0f);
            store_u32(rdram, at(actor1_step), 2);
        }
    } else if (step == 2) {
        if (eo::event_clock_reached_us(rdram, ctx, 28'800'001)) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
            return return_s32(ctx, 19);
        }
    }
    rise(rdram, ctx, 0, actor1_rise_divisor, actor1_base);
    return_s32(ctx, 18);
}

// Actor 2's walk to z = 30: 3 once it ends, else 2.
ZEPHR_FUNC void func_801E52D4_76A8F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const bool done = walk(rdram, ctx, {1, actor2_walk_divisor, 79.0f, -49.0f, s60::event_actor02_motion_is_address,
                                        0x04100000, 27, 54, 2, 3});
    return_s32(ctx, done ? 3 : 2);
}

// Actor 2's sequence (state 8): step s of the step word (below 15, unsigned),
// then the rise while s is 4 or more. Steps 12 to 14 are kept as the step
// table holds them although no step stores 12: the sequence holds at 11.
ZEPHR_FUNC void func_801E565C_76AC7C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t word = at(actor2_step);
    const auto ready = [&] { return call(rdram, ctx, s60::event_actor02_is_ready_address) != 0; };
    const auto idle = [&] { return call(rdram, ctx, s60::event_actor02_busy_address) == 0; };
    const auto clock = [&](uint32_t us) { return eo::event_clock_reached_us(rdram, ctx, us); };
    const auto next = [&](uint32_t s) { store_u32(rdram, word, s); };
    switch (load_u32(rdram, word)) {
    case 0:
        if (ready()) post_timed(rdram, ctx, 1, 0x02A80004, 10.0f), next(1);
        break;
    case 1:
        if (idle()) {
            post_motion(rdram, ctx, 1, 0x02A80004, 0x100, 1.5f);
            play_sound(rdram, ctx, 1508);
            next(2);
        }
        break;
    case 2: next(3); break;
    case 3:
        if (clock(18'800'001)) {
            post_timed(rdram, ctx, 1, 0x0348008C, 3.0f);
            const uint32_t record = eo::actor_kind_record(rdram, 1);
            if (!missing(record)) store_f32(rdram, at(actor2_base), load_f32(rdram, record + 8));
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 1u);
            next(4);
        }
        break;
    case 4:
        if (idle()) post_motion(rdram, ctx, 1, 0x0348008C, 0, 5.0f), next(5);
        break;
    case 5:
        if (ready()) post_timed(rdram, ctx, 1, 0x0348008D, 3.0f), next(6);
        break;
    case 6:
        if (idle()) post_motion(rdram, ctx, 1, 0x0348008D, 0, 5.0f), next(7);
        break;
    case 7:
        if (ready()) post_timed(rdram, ctx, 1, 0x02A80005, 3.0f), next(8);
        break;
    case 8:
        if (idle()) post_motion(rdram, ctx, 1, 0x02A80005, 0x100, 1.5f), next(9);
        break;
    case 9: next(10); break;
    case 10:
        if (clock(20'800'001)) post_timed(rdram, ctx, 1, 0x02A80059, 15.0f), next(11);
        break;
    case 11: break;
    case 12:
        if (idle()) post_motion(rdram, ctx, 1, 0x02A80059, 0x100, 1.0f), next(13);
        break;
    case 13: next(14); break;
    case 14:
        if (clock(28'800'001)) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 1u);
            return return_s32(ctx, 9);
        }
        break;
    default: break;  // 15 or more, or negative: no step
    }
    if (static_cast<int32_t>(load_u32(rdram, word)) >= 4) rise(rdram, ctx, 1, actor2_rise_divisor, actor2_base);
    return_s32(ctx, 8);
}
