// The timeline of a phase in timeline mode: cues posted to the tracks as the
// event clock passes their times, and the end cue that ends the phase.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace cue = velquora::section60::event_cue;

// The phase array entry of the current event at `phase`, 0 when there is none.
uint32_t cue_list(const uint8_t* rdram, uint32_t phase) {
    const uint32_t phases = load_u32(rdram, g::event_cue_table + 4 * word(rdram, g::event_number));
    return missing(phases) ? 0 : load_u32(rdram, phases + 4 * phase);
}

bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t high, uint32_t low) {
    return call_guest(rdram, ctx, s60_function(s60::event_clock_reached_us_address), high, low) != 0;
}

}  // namespace

// run_event_timeline() -> 1 while the phase goes on, 0 on the frame its end cue fired
ZEPHR_FUNC void func_801BFAA0_6B3010(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t list = cue_list(rdram, word(rdram, g::event_phase));
    if (missing(list)) return return_s32(ctx, 1);
    uint32_t at = list + cue::size * word(rdram, g::event_cue_index);
    const uint32_t end_low = load_u32(rdram, at + cue::time_low);
    if ((end_low & cue::end_bit) != 0) {
        if (!reached(rdram, ctx, 0, end_low & ~cue::end_bit)) return return_s32(ctx, 1);
        call_guest(rdram, ctx, s60_function(s60::reset_event_phase_state_address));
        set_word(rdram, g::event_exit_mask, load_u32(rdram, at + cue::track_mask));
        call_guest(rdram, ctx, s60_function(s60::next_event_phase_address));
        set_word(rdram, g::event_finished, cue_list(rdram, word(rdram, g::event_phase)) == 0 ? 1 : 0);
        return return_s32(ctx, 0);
    }
    // The next cue's time is compared with all of its time_low, so an end cue
    // is never due here: it ends the phase from the next frame on.
    while (reached(rdram, ctx, load_u32(rdram, at + cue::time_high), load_u32(rdram, at + cue::time_low))) {
        const uint32_t mask = load_u32(rdram, at + cue::track_mask);
        for (uint32_t t = 0; t < velquora::section60::track_count; ++t)
            if ((mask >> t & 1) != 0)
                call_guest(rdram, ctx, s60_function(s60::post_track_command_address), t, load_u32(rdram, at + cue::op),
                           load_u32(rdram, at + cue::argument_word), load_u32(rdram, at + cue::argument));
        set_word(rdram, g::event_cue_index, word(rdram, g::event_cue_index) + 1);
        at = list + cue::size * word(rdram, g::event_cue_index);
    }
    return_s32(ctx, 1);
}

// next_event_phase(): phase + 1, cue index 0.
ZEPHR_FUNC void func_801BFFAC_6B351C(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_phase, word(rdram, g::event_phase) + 1);
    set_word(rdram, g::event_cue_index, 0);
}
