// Section 141's handlers and step routines of the second half that fit no
// family: the counted motion delay, the saving of actor C2's position and its
// random jitter around it. The pulses, the actor set-ups, the clock-gated
// actions, the placements, the gates and the constants are rows of the
// family tables.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 141;
constexpr uint32_t motion_delay = 0x801E583C;  // signed count
constexpr uint32_t saved_position = 0x801E5A80;  // x, y, z words just past the module's data
constexpr uint32_t jittered_task = 2;  // C2 of the anchor chain

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

}  // namespace

// ev141_motion_delay (own 5, next 6): the word counted up while it is 30 or
// less; past that actor 0's timed motion 0x4100044 at rate 5.0.
ZEPHR_FUNC void func_801E3F80_7CBFA0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const int32_t w = load_s32(rdram, at(motion_delay));
    if (w <= 30) {
        store_s32(rdram, at(motion_delay), w + 1);
        return return_s32(ctx, 5);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 0u, 0x04100044u, 0u, 0u, 5.0f);
    return_s32(ctx, 6);
}

// save_c2_position(): the effects' random generator reset, then the position
// words of C2's first object copied as they are.
ZEPHR_FUNC void func_801E4210_7CC230(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::seed_event_effect_random_address));
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t record = eo::placement_record(rdram, jittered_task);
        // A missing link leaves the saved word as it was rather than read address 0.
        if (!missing(record)) store_u32(rdram, at(saved_position) + 4 * i, load_u32(rdram, record + 4 + 4 * i));
    }
}

// jitter_c2(): C2's first object's x = the saved x + (r - 0.5), r the
// generator's next unit value; y and z are left.
ZEPHR_FUNC void func_801E4284_7CC2A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float r = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s60::event_effect_random_unit_address));
    const uint32_t record = eo::placement_record(rdram, jittered_task);
    if (!missing(record)) store_f32(rdram, record + 4, load_f32(rdram, at(saved_position)) + (r - 0.5f));
}
