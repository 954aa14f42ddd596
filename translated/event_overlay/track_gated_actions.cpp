/*
 * Runs one list of actions on each call that finds an event track below its threshold, and a
 * second list once the threshold is reached. Records for the second list are looked up before its
 * first action runs, so a missing one holds the state without a partial result.
 */
#include "velquora/event_overlay/track_gated_actions.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

bool uses_stack(const EventAction& a) {
    return a.kind == EventAction::Kind::post || a.kind == EventAction::Kind::fade;
}

uint32_t record_of(const uint8_t* rdram, const EventAction& a) {
    if (a.kind == EventAction::Kind::place) return actor_kind_record(rdram, a.words[0]);
    if (a.kind == EventAction::Kind::object) return event_object_record(rdram, a.words[0]);
    return 0;
}

}  // namespace

// Both lists are scanned because the frame is opened before the track is read, when it is not yet
// known which list will run.
bool track_gated_actions_use_stack(const TrackGatedActionsRow& row) {
    for (uint32_t i = 0; i < row.waiting_count; ++i)
        if (uses_stack(row.waiting[i])) return true;
    for (uint32_t i = 0; i < row.action_count; ++i)
        if (uses_stack(row.actions[i])) return true;
    return false;
}

void track_gated_actions(uint8_t* rdram, zephr_context* ctx, const TrackGatedActionsRow& row) {
    const bool stack = track_gated_actions_use_stack(row);
    HandlerFrame frame(rdram, ctx, stack ? motion_frame_size : small_frame_size, stack ? motion_frame_ra : small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::get_event_track_address), row.track));
    if (load_s32(rdram, track + 0xC + 24 * row.machine) < row.threshold) {
        // These actions repeat on every waiting call, so they must tolerate being run many times.
        for (uint32_t i = 0; i < row.waiting_count; ++i) run_event_action(rdram, ctx, row.section, row.waiting[i], 0);
        return return_s32(ctx, row.own);
    }
    uint32_t records[max_track_gated_actions] = {};
    for (uint32_t i = 0; i < row.action_count; ++i) {
        const EventAction& a = row.actions[i];
        if (a.kind != EventAction::Kind::place && a.kind != EventAction::Kind::object) continue;
        // A flagged action skips the lookup, runs with record 0 and cannot hold the state back.
        if ((a.fields & untested_record) != 0) continue;
        records[i] = record_of(rdram, a);
        if (missing(records[i])) return return_s32(ctx, row.own);
    }
    for (uint32_t i = 0; i < row.action_count; ++i) run_event_action(rdram, ctx, row.section, row.actions[i], records[i]);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
