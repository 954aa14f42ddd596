/*
 * Walks a table of steps whose current index lives in a guest module word. Once a step's guard
 * holds, its sound and actor calls run; the step then ends the script, stores the next index for a
 * later call, or falls through to the next step at once. A failed guard or an index without a
 * usable step returns the row's own state.
 */
#include "velquora/event_overlay/step_word_script.h"

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

bool guard_holds(uint8_t* rdram, zephr_context* ctx, const GateCondition& guard) {
    switch (guard.kind) {
    case GateCondition::Kind::none:
        return true;
    case GateCondition::Kind::clock:
        return event_clock_reached_us(rdram, ctx, guard.value);
    case GateCondition::Kind::test_zero:
        return call_guest(rdram, ctx, LOOKUP_FUNC(guard.address)) == 0;
    case GateCondition::Kind::test_nonzero:
        return call_guest(rdram, ctx, LOOKUP_FUNC(guard.address)) != 0;
    case GateCondition::Kind::scene_clear:
        break;  // no step script waits for the fade byte
    }
    return false;
}

void play_step_sound(uint8_t* rdram, zephr_context* ctx, uint16_t section, const StepSound& sound) {
    if (sound.id == 0) return;
    play_sound_at_actor(rdram, ctx, sound.slot, sound.id, float_of(rdram, section, sound.loudness));
}

}  // namespace

void step_word_script(uint8_t* rdram, zephr_context* ctx, const StepWordScriptRow& row) {
    HandlerFrame frame(rdram, ctx, step_word_script_frame_size, step_word_script_frame_ra);
    const uint32_t word = module_address(row.section, row.word);
    // Read once; compared as a signed step number, so a negative word names no
    // step just as one past the last does.
    int32_t step = load_s32(rdram, word);
    for (;;) {
        if (step < 0 || static_cast<uint32_t>(step) >= row.step_count) return return_s32(ctx, row.own);
        const ScriptStep& s = row.steps[step];
        if (s.hole) return return_s32(ctx, row.own);
        if (!guard_holds(rdram, ctx, s.guard)) return return_s32(ctx, row.own);
        play_step_sound(rdram, ctx, row.section, s.sound);
        for (uint32_t i = 0; i < s.call_count; ++i) run_actor_call(rdram, ctx, s.calls[i]);
        // Ending leaves the word on this step, so a later entry starts here unless the word is
        // reset.
        if (s.ends) return return_s32(ctx, row.next);
        // The index is stored before the next guard is tried. If step 2 falls into step 3 and that
        // guard fails, the word holds 3 and step 2's sound is not repeated.
        store_u32(rdram, word, s.next_step);
        // A chain of fall-through steps must reach one that stops, or the loop does not end.
        if (!s.falls_through) return return_s32(ctx, row.own);
        step = static_cast<int32_t>(s.next_step);
    }
}

}  // namespace velquora::event_overlay
