#include "velquora/event_overlay/message_start_sound.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void message_start_sound(uint8_t* rdram, zephr_context* ctx, const MessageStartSoundRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // f12 = the delay, a1 = the record; a0 stays as it stands.
    set_f32(ctx, 12, row.delay);
    ctx->r5 = guest_word(module_address(row.section, row.record));
    LOOKUP_FUNC(service_address(Service::start_timed_message))(rdram, ctx);
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::play_event_sound)), row.sound);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
