#include "velquora/event_overlay/counted_actions.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

uint32_t record_of(const uint8_t* rdram, const EventAction& a) {
    if (a.kind == EventAction::Kind::place) return actor_kind_record(rdram, a.words[0]);
    if (a.kind == EventAction::Kind::object) return event_object_record(rdram, a.words[0]);
    return 0;
}

}  // namespace

void counted_actions(uint8_t* rdram, zephr_context* ctx, const CountedActionsRow& row) {
    HandlerFrame frame(rdram, ctx, gated_actions_frame_size, gated_actions_frame_ra);
    if (row.scene_clear && load_u8(rdram, velquora::globals::screen_fade_busy_byte) != 0)
        return return_s32(ctx, row.own);
    const uint32_t word = module_address(row.section, row.word);
    const int32_t count = load_s32(rdram, word);
    if (count < row.limit) {
        store_u32(rdram, word, static_cast<uint32_t>(count + 1));
        return return_s32(ctx, row.own);
    }
    uint32_t records[max_counted_actions] = {};
    for (uint32_t i = 0; i < row.action_count; ++i) {
        const EventAction& a = row.actions[i];
        if (a.kind != EventAction::Kind::place && a.kind != EventAction::Kind::object) continue;
        records[i] = record_of(rdram, a);
        if (missing(records[i])) return return_s32(ctx, row.own);
    }
    for (uint32_t i = 0; i < row.action_count; ++i) run_event_action(rdram, ctx, row.section, row.actions[i], records[i]);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
