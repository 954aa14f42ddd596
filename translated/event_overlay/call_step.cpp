#include "velquora/event_overlay/call_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

// The routine is the module's own, so it is found at its address in
// whichever module is loaded in the event slot now.
void call_step(uint8_t* rdram, zephr_context* ctx, const CallStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    LOOKUP_FUNC(row.function)(rdram, ctx);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
