/*
 * Holds an event state until its tests pass, then applies the row's optional effects and returns
 * the next state. The scene flag is tested first, then the clock and the colour transition if the
 * row asks for them; the first to fail returns the row's own state before any effect is applied.
 */
#include "velquora/event_overlay/scene_flag_query_gate.h"

#include "velquora/event_overlay/owner_words.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

namespace {
constexpr uint32_t event_task_word = 0x801D8D60;  // the runtime's
}  // namespace

void scene_flag_query_gate(uint8_t* rdram, zephr_context* ctx, const SceneFlagQueryGateRow& row) {
    // The fade call has seven arguments, and those past the fourth travel on the guest stack, so a
    // fading row opens a different frame.
    HandlerFrame frame(rdram, ctx, row.fades ? fade_frame_size : small_frame_size, row.fades ? fade_frame_ra : small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s285::scene_flag_byte_set_address)) != 0) return return_s32(ctx, row.own);
    if (row.clocked && !event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    if (row.tests_transition && call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_color_transition_task_address)) != 0)
        return return_s32(ctx, row.own);
    if (row.unblocks_input) store_u16(rdram, globals::input_block_half, 0);
    if (row.fades)
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_event_screen_fade_address), load_u32(rdram, runtime_word(event_task_word)),
                   row.color[0], row.color[1], row.color[2], row.duration, 0u, row.mode);
    if (row.sound != 0) call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), row.sound);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
