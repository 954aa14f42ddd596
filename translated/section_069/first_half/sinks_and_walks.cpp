// Section 69's sinking actors: the machine of actor slot 0 under its later
// binding (actor 12), with the clock gate that places the actor high and
// starts its sink, the two phased walks that end below a z limit with
// footstep sounds at the actor's position and the two placement steps that
// write only some fields; and the machine of slot 3 (actor 4), with its 6 s
// clock gate and its sink, landing and second motion. The machines' other
// states are rows of the family tables in handlers/.
//
// The placement records (T1, T4) are found again for every read and store; a
// missing task, object or record skips that access (the one skip routine of
// the cast families) and the handler keeps its calls and results.
#include <bit>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t actor = 1;  // k of T1, the task of slot 0
constexpr uint32_t walk_phase = 0x80206298;
constexpr uint32_t slot3_actor = 4;  // k of T4, the task of slot 3
constexpr uint32_t slot3_phase = 0x80206474;

uint32_t phase(const uint8_t* rdram, uint32_t word = walk_phase) { return eo::module_u32(rdram, section, word); }
void set_phase(uint8_t* rdram, uint32_t value, uint32_t word = walk_phase) {
    store_u32(rdram, eo::module_address(section, word), value);
}

void store_field(uint8_t* rdram, uint32_t offset, float value) {
    const uint32_t record = eo::placement_record(rdram, actor);
    if (!missing(record)) store_f32(rdram, record + offset, value);
}
void store_yaw(uint8_t* rdram, uint16_t yaw) {
    const uint32_t record = eo::placement_record(rdram, actor);
    if (!missing(record)) store_u16(rdram, record + 0x12, yaw);
}

void post(uint8_t* rdram, zephr_context* ctx, uint32_t service, uint32_t id, uint32_t p1, uint32_t p2, float speed,
          uint32_t slot = 0) {
    call_guest(rdram, ctx, LOOKUP_FUNC(service), slot, id, p1, p2, speed);
}

// One call of a sink on the keyed timer (4, key): at half a second the timer
// stopped, the landing motion posted and its sound played (true); before
// it, y = (t / 0.5) * -21.0 + 21.0 with t the timer's seconds in single
// precision and the formula in double.
struct Sink {
    uint32_t key, k, divisor, slot, motion;
    float speed;
    uint32_t sound;
};
bool sink_landed(uint8_t* rdram, zephr_context* ctx, const Sink& s) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, s.key,
                   std::bit_cast<uint32_t>(0.5f)) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, s.key);
        post(rdram, ctx, s60::post_actor_motion_address, s.motion, 0, 0, s.speed, s.slot);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), s.sound);
        return true;
    }
    const float f = eo::timer_seconds(rdram, ctx, 4, s.key, section, s.divisor) / 0.5f;
    const uint32_t record = eo::placement_record(rdram, s.k);
    if (!missing(record)) store_f32(rdram, record + 8, static_cast<float>(static_cast<double>(f) * -21.0 + 21.0));
    return false;
}
constexpr Sink slot0_sink = {0, actor, 0x802089C8, 0, 0x0320002B, 1.0f, 359};
constexpr Sink slot3_sink = {3, slot3_actor, 0x802089E8, 3, 0x03480011, 3.0f, 360};
bool actor4_ready(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor04_is_ready_address)) != 0;
}
int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)); }

// A walk's step while z is not yet below its limit: the sound at the
// actor's position (as the record holds it now) when its motion record shows
// (0x0320001B, 0) or (0x0320001B, second); the second test only when the
// first fails.
void footstep(uint8_t* rdram, zephr_context* ctx, uint32_t second, uint32_t volume_word) {
    eo::play_footsteps(rdram, ctx, section, actor - 1,
                       {s60::event_actor12_motion_is_address, 0x0320001B, 0, second, 1185, {0.0f, volume_word}, 1.0f});
}

// The record's z widened to double; a missing record has no z, so the walk
// neither ends nor steps.
bool actor_z(const uint8_t* rdram, double& z) {
    const uint32_t record = eo::placement_record(rdram, actor);
    if (missing(record)) return false;
    z = static_cast<double>(load_f32(rdram, record + 0xC));
    return true;
}

}  // namespace

// At 5.5 s of event time: placed at (0, 21, 17) with yaw 4096, its sinking
// motion posted, the walk phase cleared and the timer (4, 0) started; 4, else 3.
ZEPHR_FUNC void func_801EBD2C_70A3EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 5'500'000))
        return return_s32(ctx, 3);
    eo::place_chain_actor(rdram, actor, 0.0f, 21.0f, 17.0f, 4096);
    post(rdram, ctx, s60::post_actor_motion_address, 0x0320002B, 0, 1, 1.0f);
    set_phase(rdram, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
    return_s32(ctx, 4);
}

// The first walk (own state 4): the sink from y 21 to 0 over half a second
// of timer (4, 0), then the motions in turn, the walk until z < 10.0 with
// footsteps, and 5 once the timed motion has ended. Phases 5 and above do
// nothing, as the guard ahead of the game's five-way jump does.
ZEPHR_FUNC void func_801EBE14_70A4D4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram)) {
    case 0:
        if (sink_landed(rdram, ctx, slot0_sink)) set_phase(rdram, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor12_is_ready_address) != 0) {
            post(rdram, ctx, s60::post_actor_timed_motion_address, 0x0320001B, 0, 0, 15.0f);
            set_phase(rdram, 2);
        }
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor12_busy_address) == 0) {
            post(rdram, ctx, s60::post_actor_motion_address, 0x0320001B, 0, 256, 6.0f);
            set_phase(rdram, 3);
        }
        break;
    case 3: {
        double z = 0.0;
        if (!actor_z(rdram, z)) break;
        if (z < 10.0) {
            post(rdram, ctx, s60::post_actor_timed_motion_address, 0x0320001A, 0, 0, 6.0f);
            set_phase(rdram, 4);
            break;
        }
        footstep(rdram, ctx, 36, 0x802089D0);
        break;
    }
    case 4:
        if (call(rdram, ctx, s60::event_actor12_busy_address) == 0) return return_s32(ctx, 5);
        break;
    default:
        break;
    }
    return_s32(ctx, 4);
}

// The second walk (own state 7): its timed motion, then the walk once the
// actor is free, with footsteps, and 8 once z < -30.0.
ZEPHR_FUNC void func_801EC110_70A7D0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram)) {
    case 0:
        post(rdram, ctx, s60::post_actor_timed_motion_address, 0x0320001B, 0, 0, 6.0f);
        set_phase(rdram, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor12_busy_address) == 0) {
            post(rdram, ctx, s60::post_actor_motion_address, 0x0320001B, 0, 256, 3.0f);
            set_phase(rdram, 2);
        }
        break;
    case 2: {
        double z = 0.0;
        if (!actor_z(rdram, z)) break;
        if (z < -30.0) return return_s32(ctx, 8);
        footstep(rdram, ctx, 18, 0x802089D4);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 7);
}

// The turn: yaw 0 only, then its motion; 12.
ZEPHR_FUNC void func_801EC32C_70A9EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    store_yaw(rdram, 0);
    post(rdram, ctx, s60::post_actor_motion_address, 0x03480010, 0, 4097, 1.0f);
    return_s32(ctx, 12);
}

// Placed again: x 7.0 then z -28.0 only, then its motion; 16.
ZEPHR_FUNC void func_801EC444_70AB04(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    store_field(rdram, 4, 7.0f);
    store_field(rdram, 0xC, -28.0f);
    post(rdram, ctx, s60::post_actor_motion_address, 0x0320001A, 0, 256, 5.0f);
    return_s32(ctx, 16);
}

// At 6 s of event time: slot 3's actor placed at (0, 21, [0x802089E4]) with
// yaw 4096, its motion posted, the timer (4, 3) started and the sink phase
// cleared; 3, else 2.
ZEPHR_FUNC void func_801EE778_70CE38(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 6'000'000)) return return_s32(ctx, 2);
    eo::place_chain_actor(rdram, slot3_actor, 0.0f, 21.0f, eo::module_f32(rdram, section, 0x802089E4), 4096);
    post(rdram, ctx, s60::post_actor_motion_address, 0x03480011, 0, 1, 1.0f, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 3u);
    set_phase(rdram, 0, slot3_phase);
    return_s32(ctx, 3);
}

// Slot 3 (own state 3): the sink on timer (4, 3), the landing with sound
// 360; once actor 4 is ready and the clock has reached 6.5 s its second
// motion; 4 once the actor is ready again.
ZEPHR_FUNC void func_801EE890_70CF50(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram, slot3_phase)) {
    case 0:
        if (sink_landed(rdram, ctx, slot3_sink)) set_phase(rdram, 1, slot3_phase);
        break;
    case 1:
        if (actor4_ready(rdram, ctx) && eo::event_clock_reached_us(rdram, ctx, 6'500'000)) {
            post(rdram, ctx, s60::post_actor_motion_address, 0x03480010, 0, 0, 6.0f, 3);
            set_phase(rdram, 2, slot3_phase);
        }
        break;
    case 2:
        if (actor4_ready(rdram, ctx)) return return_s32(ctx, 4);
        break;
    default:
        break;
    }
    return_s32(ctx, 3);
}
