// Section 99's actor handlers that fit no family: actor 1's ready wait with
// its call count and sound. The module's other actor handlers are rows of the
// family tables in handlers/.
//
// A missing actor object skips the store that needs it; the state sequence
// stays the same.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 99;
constexpr uint32_t actor1_step = 0x801E6B48;        // +0x4F68
constexpr uint32_t actor1_wait_count = 0x801E6B4C;  // +0x4F6C

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

}  // namespace

// Actor 1's ready wait (state 7): nothing while the step word is set; once
// actor 1 is ready its angle 3090 and motion 0x0348005E (8); while it is not,
// the calls are counted and sound 0x677 plays on the one that finds 18.
ZEPHR_FUNC void func_801E4A6C_76F2BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (load_u32(rdram, at(actor1_step)) != 0) return return_s32(ctx, 7);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_is_ready_address)) != 0) {
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) store_u16(rdram, record + 0x12, 3090);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 0u, 0x0348005Eu, 0u, 256u, 6.0f);
        return return_s32(ctx, 8);
    }
    const uint32_t count = load_u32(rdram, at(actor1_wait_count));
    if (count == 18) call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 0x677u);
    store_u32(rdram, at(actor1_wait_count), count + 1);
    return_s32(ctx, 7);
}
