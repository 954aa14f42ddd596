// Section 105's grey pulse step of track-3 object 6. The pulse machine's
// predicate, reset and step handlers are rows of the family tables in handlers/.
#include "velquora/event_overlay/grey_pulse.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

// Pulse step: object 6's grey level from the step word and phase; gives the level.
ZEPHR_FUNC void func_801E3F3C_77D65C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, eo::grey_pulse_step(rdram, 105, {0x801E82DC, 0x801E82E0, 6}));
}
