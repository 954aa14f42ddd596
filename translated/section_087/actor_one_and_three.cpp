// Section 87's handlers of the actor-1 and actor-3 machines that fit no
// family: actor 1's placement nudge and its step sounds, actor 3's walk out
// of its region, the sound at the end of its timed motion, its computed
// placement and its three timed turns. The other handlers of these machines
// are rows of the family tables in handlers/. Actor slots: 0 is event actor
// 1, 1 is actor 3; each actor's kind record is found afresh down the actor
// chain, and a missing one skips the store (the states go on).
#include <cmath>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/slide_object_on_timer.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 87;
constexpr uint32_t base = 0x801E1BE0;
constexpr uint32_t m(uint32_t offset) { return base + offset; }

constexpr uint32_t actor1 = 0, actor3 = 1;
constexpr uint32_t turn_word = 0x7218;  // actor 3's turn phase
constexpr uint32_t actor1_step_sound = 0x680, actor3_sound = 0x676;

float f(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }
uint32_t phase(const uint8_t* rdram) { return eo::module_u32(rdram, section, m(turn_word)); }
void set_phase(uint8_t* rdram, uint32_t value) { store_u32(rdram, eo::module_address(section, m(turn_word)), value); }

bool called(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)) != 0; }
void post(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(routine), slot, motion, 0u, p2, value);
}
void set_actor3_target(uint8_t* rdram, zephr_context* ctx, uint32_t value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor03_set_target_address), value);
}

// A sound at the actor's position as it stands; none without the actor's record.
void sound_at_actor(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t sound, float loudness) {
    eo::play_sound_at_actor(rdram, ctx, slot, sound, loudness);
}

eo::Footsteps actor1_steps(uint32_t motion, uint32_t first, uint32_t second, uint32_t loudness) {
    return {s60::event_actor01_motion_is_address, motion, first, second, actor1_step_sound, {0.0f, m(loudness)}, 1.0f};
}

// One call of a turn of actor 3 on timer (4, 1): once the timer has run 2 s
// it is stopped and the yaw left (true); otherwise u = (elapsed / D) / 2 in
// double precision, the angle R * u + A0 degrees in single precision, and the
// yaw angle * 2048 / 90 truncated toward zero, its low 16 bits stored (false).
bool turn_step(uint8_t* rdram, zephr_context* ctx, uint32_t divisor, float rate, float start) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 1u, 2.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 1u);
        return true;
    }
    const float u = eo::keyed_timer_fraction(rdram, ctx, 4, 1, section, m(divisor), 2.0);
    const float angle = rate * u + start;
    const int32_t yaw = zephr::trunc_to_s32(angle * 2048.0f / 90.0f);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor3); !missing(record))
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(yaw));
    return false;
}

}  // namespace

// Actor 1's placement nudge: 35 once actor 1 is ready; otherwise each of the
// saved point's x and z that is below 1.0 in magnitude is added to the
// actor's x or z, then the step sound on step 9 of motion 0x01900035; 34.
ZEPHR_FUNC void func_801E530C_75863C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (called(rdram, ctx, s60::event_actor01_is_ready_address)) return return_s32(ctx, 35);
    const uint32_t point =
        static_cast<uint32_t>(call_guest_word(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_position_address)));
    const float x = load_f32(rdram, point);
    if (std::fabs(x) < 1.0f)
        if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record))
            store_f32(rdram, record + 4, load_f32(rdram, record + 4) + x);
    const float z = load_f32(rdram, point + 8);
    if (std::fabs(z) < 1.0f)
        if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record))
            store_f32(rdram, record + 0xC, load_f32(rdram, record + 0xC) + z);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_motion_is_address), 0x01900035u, 9u) != 0)
        sound_at_actor(rdram, ctx, actor1, actor1_step_sound, f(rdram, 0x7A7C));
    return_s32(ctx, 34);
}

// Actor 1's step sounds on steps 5 and 9 of motion 0x0190002B, 36; once
// actor 1 is ready, motion 0x01900027 is posted, 37.
ZEPHR_FUNC void func_801E54A8_7587D8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (called(rdram, ctx, s60::event_actor01_is_ready_address)) {
        post(rdram, ctx, s60::post_actor_motion_address, actor1, 0x01900027, 0, 1.0f);
        return return_s32(ctx, 37);
    }
    eo::play_footsteps(rdram, ctx, section, actor1, actor1_steps(0x0190002B, 5, 9, 0x7A80));
    return_s32(ctx, 36);
}

// Actor 1's step sounds on steps 4 and 9 of motion 0x01900027, 37; 38 once
// actor 1 is ready.
ZEPHR_FUNC void func_801E5568_758898(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (called(rdram, ctx, s60::event_actor01_is_ready_address)) return return_s32(ctx, 38);
    eo::play_footsteps(rdram, ctx, section, actor1, actor1_steps(0x01900027, 4, 9, 0x7A84));
    return_s32(ctx, 37);
}

// Actor 3's walk out of its region (x at least [+0x7A90], z at most
// [+0x7A94]): outside, the timed motion 0x0410000F, 5; inside, the step
// sound on steps 12 and 30 of motion 0x01B8001B, 4. Without actor 3's record
// there is no position to test: it counts as inside (the walk goes on).
ZEPHR_FUNC void func_801E57E8_758B18(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor3); !missing(record)) {
        if (load_f32(rdram, record + 4) < f(rdram, 0x7A90) || load_f32(rdram, record + 0xC) > f(rdram, 0x7A94)) {
            post(rdram, ctx, s60::post_actor_timed_motion_address, actor3, 0x0410000F, 0x1000, 6.0f);
            return return_s32(ctx, 5);
        }
    }
    const eo::Footsteps steps{s60::event_actor03_motion_is_address, 0x01B8001B, 12, 30, actor3_sound, {0.0f, m(0x7A98)},
                              1.0f};
    eo::play_footsteps(rdram, ctx, section, actor3, steps);
    return_s32(ctx, 4);
}

// While actor 3's timed motion runs, 5; then its sound at actor 3, 6.
ZEPHR_FUNC void func_801E58F0_758C20(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (called(rdram, ctx, s60::event_actor03_busy_address)) return return_s32(ctx, 5);
    sound_at_actor(rdram, ctx, actor3, actor3_sound, f(rdram, 0x7A9C));
    return_s32(ctx, 6);
}

// Actor 3's first turn (phase word +0x7218): phase 0 turns from [+0x7AAC]
// degrees at [+0x7AA8] per unit ([+0x7AA0] us) until the 2 s, then phase 1;
// phase 1 posts motion 0x04100003 once actor 3 is ready, phase 2; phase 2
// releases actor 3 once it is ready again, 12. Otherwise 11.
ZEPHR_FUNC void func_801E5A6C_758D9C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    switch (phase(rdram)) {
    case 0:
        if (turn_step(rdram, ctx, 0x7AA0, f(rdram, 0x7AA8), f(rdram, 0x7AAC))) set_phase(rdram, 1);
        break;
    case 1:
        if (called(rdram, ctx, s60::event_actor03_is_ready_address)) {
            post(rdram, ctx, s60::post_actor_motion_address, actor3, 0x04100003, 0x1000, 5.0f);
            set_phase(rdram, 2);
        }
        break;
    case 2:
        if (called(rdram, ctx, s60::event_actor03_is_ready_address)) {
            set_actor3_target(rdram, ctx, 0);
            return return_s32(ctx, 12);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 11);
}

// Actor 3's second turn: phase 0 targets actor 3 and posts the timed motion
// 0x0410000F, phase 1; phase 1, once the motion is done, posts 0x0410000F and
// starts timer (4, 1), phase 2; phase 2 turns from [+0x7ABC] degrees at
// [+0x7AB8] per unit ([+0x7AB0] us) until the 2 s, phase 3; phase 3 releases
// actor 3 once it is ready, 16. Otherwise 15.
ZEPHR_FUNC void func_801E5C9C_758FCC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    switch (phase(rdram)) {
    case 0:
        set_actor3_target(rdram, ctx, 1);
        post(rdram, ctx, s60::post_actor_timed_motion_address, actor3, 0x0410000F, 0x1000, 6.0f);
        set_phase(rdram, 1);
        break;
    case 1:
        if (!called(rdram, ctx, s60::event_actor03_busy_address)) {
            post(rdram, ctx, s60::post_actor_motion_address, actor3, 0x0410000F, 0x1000, 5.0f);
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 1u);
            set_phase(rdram, 2);
        }
        break;
    case 2:
        if (turn_step(rdram, ctx, 0x7AB0, f(rdram, 0x7AB8), f(rdram, 0x7ABC))) set_phase(rdram, 3);
        break;
    case 3:
        if (called(rdram, ctx, s60::event_actor03_is_ready_address)) {
            set_actor3_target(rdram, ctx, 0);
            return return_s32(ctx, 16);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 15);
}

// Actor 3's third turn: phase 0 takes phase 1 and then starts timer (4, 1);
// phase 1 turns from [+0x7AC8] degrees at -90 per unit ([+0x7AC0] us) until
// the 2 s, then releases actor 3, phase 2; phase 2 waits for actor 3 to be
// ready, 24. Otherwise 23.
ZEPHR_FUNC void func_801E6078_7593A8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    switch (phase(rdram)) {
    case 0:
        set_phase(rdram, 1);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 1u);
        break;
    case 1:
        if (turn_step(rdram, ctx, 0x7AC0, -90.0f, f(rdram, 0x7AC8))) {
            set_actor3_target(rdram, ctx, 0);
            set_phase(rdram, 2);
        }
        break;
    case 2:
        if (called(rdram, ctx, s60::event_actor03_is_ready_address)) return return_s32(ctx, 24);
        break;
    default:
        break;
    }
    return_s32(ctx, 23);
}

// Actor 3 placed from a common factor c = [+0x7ACC]: x = [+0x7AD4] +
// [+0x7AD0] * c, z = [+0x7ADC] + [+0x7AD8] * c (single precision); then
// targeted, given motion 0x04100016, and the turn phase 0; 27.
ZEPHR_FUNC void func_801E6270_7595A0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    const float c = f(rdram, 0x7ACC);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor3); !missing(record))
        store_f32(rdram, record + 4, f(rdram, 0x7AD4) + f(rdram, 0x7AD0) * c);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor3); !missing(record))
        store_f32(rdram, record + 0xC, f(rdram, 0x7ADC) + f(rdram, 0x7AD8) * c);
    set_actor3_target(rdram, ctx, 1);
    post(rdram, ctx, s60::post_actor_motion_address, actor3, 0x04100016, 0x100, 1.0f);
    set_phase(rdram, 0);
    return_s32(ctx, 27);
}
