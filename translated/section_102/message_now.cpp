// Section 102's message-and-wait machine, the hand-written handler: the
// message shown at once near the machine's end. The machine's other handlers
// (the waits, the timed messages, the clock wait with the message-flag pulse
// start and the pulse run) are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 102;
constexpr uint32_t shown_message = 0x801EA254;  // the message record in the section's data

}  // namespace

// State 94: show_message_now(the record where the section is loaded), then 95.
ZEPHR_FUNC void func_801E9D0C_779C3C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::show_message_now_address), eo::module_address(section, shown_message));
    return_s32(ctx, 95);
}
