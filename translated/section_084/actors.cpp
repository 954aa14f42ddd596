// Section 84's actor handlers that fit no family: actor 1's placement that
// also starts the keyed timer (4, 0), and the two switch scripts of actors 1
// and 17 on their state words. The actor machines' other states are rows of
// handlers/, the two set-ups of the actor tasks (0x801E507C, 0x801EAE64)
// among them.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section84;

constexpr uint32_t actor1_depth = 1;  // the anchor task's first child
constexpr uint32_t actor1_script_word = 0x1187C;
constexpr uint32_t actor17_script_word = 0x118FC;
constexpr uint32_t actor1_slot = 0, actor17_slot = 1;

int32_t ask(uint8_t* rdram, zephr_context* ctx, uint32_t query) { return call_guest(rdram, ctx, LOOKUP_FUNC(query)); }
void post(uint8_t* rdram, zephr_context* ctx, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(service), slot, motion, 0u, p2, value);
}
void motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, float value, uint32_t p2 = 0) {
    post(rdram, ctx, s60::post_actor_motion_address, slot, id, p2, value);
}
void timed_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, float value) {
    post(rdram, ctx, s60::post_actor_timed_motion_address, slot, id, 0, value);
}

}  // namespace

// While actor 1's task has no first object 2, nothing written. Else x 2.0,
// y 0.0, z +0x12C2C and yaw 4096 into its kind record (the chain walked for
// each store), motion (0, 0x0168003E, 0, 4352, 1.0), the keyed timer (4, 0)
// started; 3.
ZEPHR_FUNC void func_801E5110_745530(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (eo::placement_record(rdram, actor1_depth) == 0) return return_s32(ctx, 2);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 4, 2.0f);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 8, 0.0f);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 0xC, eo::module_f32(rdram, section, m(0x12C2C)));
    store_u16(rdram, eo::placement_record(rdram, actor1_depth) + 0x12, 4096);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 0u, 0x0168003Eu, 0u, 4352u, 1.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
    return_s32(ctx, 3);
}

// Actor 1's script on its state word (unsigned): 6 or more gives 15 with
// nothing done. 0: the timed motion 0x03480034, word 1. 1: once the actor is
// not busy, the keyed timer (4, 0) started, word 2. 2: at 0.8 s on that
// timer, the timer stopped, the motion 0x03480035 and sound 409, word 3.
// 3 and 4: once the actor is ready, the motion 0x0348003C, word 4, then 5.
// 5: once ready, 16 with the word kept. A failing condition gives 15.
// The game dispatches through a jump table in the module's data; the word
// is tested here against the table's six entries and the table is not read.
ZEPHR_FUNC void func_801EB154_74B574(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t word = eo::module_address(section, m(actor1_script_word));
    const uint32_t step = load_u32(rdram, word);
    constexpr int32_t self = 15;
    switch (step) {
    case 0:
        timed_motion(rdram, ctx, actor1_slot, 0x03480034, 15.0f);
        break;
    case 1:
        if (ask(rdram, ctx, s60::event_actor01_busy_address) != 0) return return_s32(ctx, self);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
        break;
    case 2:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 0u, 0.8f) == 0)
            return return_s32(ctx, self);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
        motion(rdram, ctx, actor1_slot, 0x03480035, 3.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 409u);
        break;
    case 3:
    case 4:
        if (ask(rdram, ctx, s60::event_actor01_is_ready_address) == 0) return return_s32(ctx, self);
        motion(rdram, ctx, actor1_slot, 0x0348003C, 3.0f);
        break;
    case 5:
        return return_s32(ctx, ask(rdram, ctx, s60::event_actor01_is_ready_address) != 0 ? self + 1 : self);
    default:
        return return_s32(ctx, self);
    }
    store_u32(rdram, word, step + 1);
    return_s32(ctx, self);
}

// Actor 17's script on its state word (unsigned): 7 or more gives 24 with
// nothing done. 0: the timed motion 0x03480038, word 1. 1: once not busy,
// the motion 0x03480038, word 2. 2 to 4: once ready, the motions 0x03480039,
// 0x0348003A and 0x0348003A, words 3 to 5. 5: once ready, the timed motion
// 0x0348003E, word 6. 6: once not busy, the target cleared and the motion
// 0x0348003E (p2 256), 25 with the word kept. A failing condition gives 24.
// As actor 1's, the jump table of the module's data is not read.
ZEPHR_FUNC void func_801EC09C_74C4BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t word = eo::module_address(section, m(actor17_script_word));
    const uint32_t step = load_u32(rdram, word);
    constexpr int32_t self = 24;
    constexpr uint32_t ready_motions[3] = {0x03480039, 0x0348003A, 0x0348003A};
    switch (step) {
    case 0:
        timed_motion(rdram, ctx, actor17_slot, 0x03480038, 15.0f);
        break;
    case 1:
        if (ask(rdram, ctx, s60::event_actor17_busy_address) != 0) return return_s32(ctx, self);
        motion(rdram, ctx, actor17_slot, 0x03480038, 3.0f);
        break;
    case 2:
    case 3:
    case 4:
        if (ask(rdram, ctx, s60::event_actor17_is_ready_address) == 0) return return_s32(ctx, self);
        motion(rdram, ctx, actor17_slot, ready_motions[step - 2], 3.0f);
        break;
    case 5:
        if (ask(rdram, ctx, s60::event_actor17_is_ready_address) == 0) return return_s32(ctx, self);
        timed_motion(rdram, ctx, actor17_slot, 0x0348003E, 15.0f);
        break;
    case 6:
        if (ask(rdram, ctx, s60::event_actor17_busy_address) != 0) return return_s32(ctx, self);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor17_set_target_address), 0u);
        motion(rdram, ctx, actor17_slot, 0x0348003E, 6.0f, 256);
        return return_s32(ctx, self + 1);
    default:
        return return_s32(ctx, self);
    }
    store_u32(rdram, word, step + 1);
    return_s32(ctx, self);
}
