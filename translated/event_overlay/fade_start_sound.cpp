/*
 * Clears the input block, starts a screen fade and can play a sound, either at once or after a
 * game state byte has dropped to zero.
 */
#include "velquora/event_overlay/fade_start_sound.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void fade_start_sound(uint8_t* rdram, zephr_context* ctx, const FadeStartSoundRow& row) {
    HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    if (row.tests_fade_byte && load_u8(rdram, globals::game_state + section11::game_state::transition_running) != 0)
        return return_s32(ctx, row.n);
    store_u16(rdram, globals::input_block_half, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::start_event_screen_fade)),
               load_u32(rdram, globals::event_task_word), row.color[0], row.color[1], row.color[2], row.duration, 0,
               row.mode);
    if (row.sounds) call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::play_event_sound)), row.sound);
    // Only the form that tests the byte advances the step; the untested form returns row.n even
    // though it has started the fade.
    return_s32(ctx, row.tests_fade_byte ? row.n + 1 : row.n);
}

}  // namespace velquora::event_overlay
