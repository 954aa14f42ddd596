/*
 * Waits for a keyed timer to reach a number of seconds, then runs the row's actions in order and
 * returns the next state. A first pass looks up the records that some actions need and a second
 * pass runs the actions, so a missing record holds the state before any action has run.
 */
#include "velquora/event_overlay/seconds_timer_gated_actions.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

bool uses_stack(const EventAction& a) {
    return a.kind == EventAction::Kind::post || a.kind == EventAction::Kind::fade;
}

bool has_record(const EventAction& a) {
    return a.kind == EventAction::Kind::place || a.kind == EventAction::Kind::object;
}

}  // namespace

// One stack-using action is enough to choose the motion frame for the whole handler, because the
// frame is opened once, before the timer is tested.
bool seconds_timer_gated_actions_use_stack(const SecondsTimerGatedActionsRow& row) {
    for (uint32_t i = 0; i < row.action_count; ++i)
        if (uses_stack(row.actions[i])) return true;
    return false;
}

void seconds_timer_gated_actions(uint8_t* rdram, zephr_context* ctx, const SecondsTimerGatedActionsRow& row) {
    const bool stack = seconds_timer_gated_actions_use_stack(row);
    HandlerFrame frame(rdram, ctx, stack ? motion_frame_size : small_frame_size, stack ? motion_frame_ra : small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::event_timer_reached_seconds_address), row.key_a,
                   row.key_b, row.seconds) == 0)
        return return_s32(ctx, row.own);
    // Actions without a record keep 0 here. The row's action count must not exceed the array size.
    uint32_t records[max_seconds_timer_actions] = {};
    for (uint32_t i = 0; i < row.action_count; ++i) {
        const EventAction& a = row.actions[i];
        if (!has_record(a)) continue;
        records[i] = a.kind == EventAction::Kind::place ? actor_kind_record(rdram, a.words[0])
                                                        : event_object_record(rdram, a.words[0]);
        if (missing(records[i])) return return_s32(ctx, row.own);
    }
    for (uint32_t i = 0; i < row.action_count; ++i) run_event_action(rdram, ctx, row.section, row.actions[i], records[i]);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
