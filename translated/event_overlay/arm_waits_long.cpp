/*
 * Copies a module's list of three-word entries into the handler's own frame and hands the count
 * and the copy to the service that arms the waits.
 */
#include "velquora/event_overlay/arm_waits_long.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void arm_waits_long(uint8_t* rdram, zephr_context* ctx, const ArmWaitsLongRow& row) {
    HandlerFrame frame(rdram, ctx, arm_waits_long_frame_size(row.count), small_frame_ra);
    // Frame size and copy offset both come from the count, since the copy takes 12 bytes per
    // entry: 5 entries need 60.
    const uint32_t copy = frame.at(arm_waits_long_copy_offset(row.count));
    // One triple per round, as the looped form copies them.
    for (uint32_t triple = 0; triple < row.count; ++triple)
        for (uint32_t word = 0; word < 3; ++word)
            store_u32(rdram, copy + 12 * triple + 4 * word, module_u32(rdram, row.section, row.list + 12 * triple + 4 * word));
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::arm_event_waits)), row.count, copy);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
