// Section 75's scripting of event actor 1 that fits no family: the ready and
// busy waits that play the actor's footsteps while given motions run, the
// motion sequence with its timer start, the one-second hold on timer (4, 0)
// and the ready wait with its sound. The other actor states are rows of
// handlers/.
#include "module.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section75;

constexpr uint32_t actor1_slot = 0;
constexpr uint32_t phase_word = 0x9D44;
constexpr uint32_t walk_motion = 0x0168003F;
constexpr uint32_t first_motion = 0x01B8000B;
constexpr uint32_t turn_motion = 0x03480019;
constexpr uint32_t step_sound = 1659;
constexpr uint32_t last_step_sound = 1658;

// play_positional_sound at actor 1's position as stored now, loudness the
// module float at `loudness`, distance 1.0. The game follows the chain
// without tests; a missing link plays nothing.
void positional_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound, uint32_t loudness) {
    eo::play_sound_at_actor(rdram, ctx, actor1_slot, sound, eo::float_of(rdram, section, at(loudness)));
}

bool motion_is(uint8_t* rdram, zephr_context* ctx, uint32_t motion, uint32_t frame) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_motion_is_address), motion, frame) != 0;
}

// A footstep on frame 10 or else 22 of the walk.
void walk_footstep(uint8_t* rdram, zephr_context* ctx, uint32_t loudness) {
    eo::play_footsteps(rdram, ctx, section, actor1_slot,
                       {s60::event_actor01_motion_is_address, walk_motion, 10, 22, step_sound, at(loudness), 1.0f});
}

// A routine of the event runtime's range as the module forms its address:
// section 14's entry, which shares the runtime's slot (0x801BF1A0), plus the
// link offset.
uint32_t through_section_14(uint32_t link) {
    return zephr::game_section_addresses()[14] + (link - eo::runtime_link_address);
}

bool actor1(uint8_t* rdram, zephr_context* ctx, uint32_t test) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(test)) != 0;
}

void post(uint8_t* rdram, zephr_context* ctx, uint32_t service, uint32_t motion, uint32_t p2, float rate) {
    call_guest(rdram, ctx, LOOKUP_FUNC(service), actor1_slot, motion, 0u, p2, rate);
}

}  // namespace

// State 3: actor 1 ready: the first timed motion and 4; otherwise the walk's
// footsteps (loudness +0xAB30) and 3.
ZEPHR_FUNC void func_801E5538_72FD88(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (actor1(rdram, ctx, s60::event_actor01_is_ready_address)) {
        post(rdram, ctx, s60::post_actor_timed_motion_address, first_motion, 0, 15.0f);
        return return_s32(ctx, 4);
    }
    walk_footstep(rdram, ctx, 0xAB30);
    return_s32(ctx, 3);
}

// State 4: while actor 1 is busy, 4; then the last footstep (loudness
// +0xAB34), the motion sequence of slot 0 reset, and 5.
ZEPHR_FUNC void func_801E55F8_72FE48(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (actor1(rdram, ctx, s60::event_actor01_busy_address)) return return_s32(ctx, 4);
    positional_sound(rdram, ctx, last_step_sound, 0xAB34);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reset_motion_sequence_address), actor1_slot);
    return_s32(ctx, 5);
}

// State 5: actor 1's motion sequence (ready test, motion, busy test, timed
// motion; the tests' addresses formed from section 14's entry); once it
// ends, the walk posted with p2 256, timer (4, 0) started and 6.
ZEPHR_FUNC void func_801E5674_72FEC4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_sequence_frame_size, eo::motion_sequence_frame_ra);
    const int32_t done = call_guest(rdram, ctx, LOOKUP_FUNC(s60::run_motion_sequence_address), actor1_slot,
                                    through_section_14(s60::event_actor01_is_ready_address), first_motion, 0u, 0u, 3.0f,
                                    through_section_14(s60::event_actor01_busy_address), walk_motion, 0u, 0u, 15.0f);
    if (done == 0) return return_s32(ctx, 5);
    post(rdram, ctx, s60::post_actor_motion_address, walk_motion, 256, 1.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
    return_s32(ctx, 6);
}

// State 6: one second on timer (4, 0): the timer stopped, the turn's timed
// motion, the phase word 0 and 7; before that the walk's footsteps
// (loudness +0xAB38) and 6.
ZEPHR_FUNC void func_801E572C_72FF7C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 0u, 1.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
        post(rdram, ctx, s60::post_actor_timed_motion_address, turn_motion, 0, 15.0f);
        store_u32(rdram, eo::module_address(section, m(phase_word)), 0);
        return return_s32(ctx, 7);
    }
    walk_footstep(rdram, ctx, 0xAB38);
    return_s32(ctx, 6);
}

// State 19: actor 1 ready gives 20; otherwise sound 592 on frame 66 of
// motion 0x03480024, and 19 whether it played or not.
ZEPHR_FUNC void func_801E5D78_7305C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (actor1(rdram, ctx, s60::event_actor01_is_ready_address)) return return_s32(ctx, 20);
    if (motion_is(rdram, ctx, 0x03480024, 66)) call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 592u);
    return_s32(ctx, 19);
}
