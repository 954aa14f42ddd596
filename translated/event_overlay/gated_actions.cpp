/*
 * Runs table rows of event actions against guest memory, held back by a list of gates.
 * gated_actions runs the row's before list on each call and then tests the gates in order. The
 * first closed gate runs the waiting list and returns row.own. With the gates open,
 * run_event_actions looks up the records its actions write and only then runs them. row.next is
 * returned when that succeeds, row.own when a record is missing, so the row is tried again.
 */
#include "velquora/event_overlay/gated_actions.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

namespace {

// True for an action whose record must be found before the list may start. With untested_record
// set, the action is left out of that check and run_event_action looks the record up when its turn
// comes.
bool writes_record(const EventAction& a) {
    return (a.kind == EventAction::Kind::place || a.kind == EventAction::Kind::object) && (a.fields & untested_record) == 0;
}
uint32_t record_of(const uint8_t* rdram, const EventAction& a) {
    return a.kind == EventAction::Kind::place ? actor_kind_record(rdram, a.words[0])
                                              : event_object_record(rdram, a.words[0]);
}

}  // namespace

bool gate_condition_holds(uint8_t* rdram, zephr_context* ctx, const GateCondition& c) {
    switch (c.kind) {
    case GateCondition::Kind::none:
        return true;
    case GateCondition::Kind::clock:
        return event_clock_reached_us(rdram, ctx, c.value);
    case GateCondition::Kind::test_zero:
        return call_guest(rdram, ctx, LOOKUP_FUNC(c.address)) == 0;
    case GateCondition::Kind::test_nonzero:
        return call_guest(rdram, ctx, LOOKUP_FUNC(c.address)) != 0;
    case GateCondition::Kind::scene_clear:
        return load_u8(rdram, globals::screen_fade_busy_byte) == 0;
    }
    // Reached only by a kind value outside the cases above; such a gate stays closed.
    return false;
}

// Slots count from 0 but placement records are taken one higher: slot 0 reads placement record 1.
uint32_t actor_kind_record(const uint8_t* rdram, uint32_t slot) { return placement_record(rdram, slot + 1); }


// The record argument matters only to place and object actions without untested_record.
// run_event_actions passes one already looked up; run_steps and the before and waiting lists pass
// 0, so no lookup is done for such an action there.
void run_event_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction& a, uint32_t record) {
    using Kind = EventAction::Kind;
    const auto f = [&](int i) { return float_of(rdram, section, a.floats[i]); };
    switch (a.kind) {
    case Kind::none:
        break;
    case Kind::call:
        switch (a.count) {
        case 0: call_guest(rdram, ctx, LOOKUP_FUNC(a.address)); break;
        case 1: call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0]); break;
        case 2: call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1]); break;
        case 3: call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1], a.words[2]); break;
        case 4: call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1], a.words[2], a.words[3]); break;
        case 5:
            call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1], a.words[2], a.words[3], a.words[4]);
            break;
        // A count above 5 ends here and passes six words.
        default:
            call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1], a.words[2], a.words[3], a.words[4],
                       a.words[5]);
            break;
        }
        break;
    case Kind::call_floats:
        // A count of 1 passes one float; any other count reads three, so floats[0] to floats[2]
        // must then name valid sources.
        if (a.count == 1) call_guest(rdram, ctx, LOOKUP_FUNC(a.address), f(0));
        else call_guest(rdram, ctx, LOOKUP_FUNC(a.address), f(0), f(1), f(2));
        break;
    case Kind::routine:
        // The address is mapped through the section's module here, while the call kind uses its
        // address as it stands.
        call_guest(rdram, ctx, LOOKUP_FUNC(module_address(section, a.address)));
        break;
    case Kind::set_word:
        store_u32(rdram, module_address(section, a.address), a.words[0]);
        break;
    case Kind::post:
        call_guest(rdram, ctx, LOOKUP_FUNC(a.address), a.words[0], a.words[1], a.words[2], a.words[3], a.rate);
        break;
    case Kind::place:
    case Kind::object:
        // Looked up after the earlier actions of the list have run, so it sees what they changed.
        if ((a.fields & untested_record) != 0) record = record_of(rdram, a);
        if (missing(record)) break;
        // Bits 0 to 2 choose the floats at +4, +8 and +0xC: fields = 5 writes +4 and +0xC and
        // leaves +8 alone.
        for (uint32_t i = 0; i < 3; ++i)
            if ((a.fields & (1u << i)) != 0) store_f32(rdram, record + 4 + 4 * i, f(static_cast<int>(i)));
        if ((a.fields & 8u) != 0) store_u16(rdram, record + 0x12, static_cast<uint16_t>(a.words[1]));
        // This byte lies in the object, not in its record, yet it is written only when the record
        // was found.
        if ((a.fields & 16u) != 0) store_u8(rdram, event_object(rdram, a.words[0]) + 0x22, static_cast<uint8_t>(a.words[2]));
        break;
    case Kind::create_task: {
        // With words[1] at 0 the call goes ahead whatever this lookup gives.
        const uint32_t parent = cast_task(rdram, a.words[1]);
        // A broken link below the track-4 task names no parent: that task is not created.
        if (a.words[1] != 0 && missing(parent)) break;
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::create_task_address), parent, a.words[0]);
        break;
    }
    case Kind::unblock_input:
        store_u16(rdram, globals::input_block_half, 0);
        break;
    case Kind::fade:
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_event_screen_fade_address), load_u32(rdram, globals::event_task_word),
                   a.words[0], a.words[1], a.words[2], a.words[3], 0u, a.words[4]);
        break;
    }
}

void gated_actions(uint8_t* rdram, zephr_context* ctx, const GatedActionsRow& row) {
    HandlerFrame frame(rdram, ctx, gated_actions_frame_size, gated_actions_frame_ra);
    for (uint32_t i = 0; i < row.before_count; ++i) run_event_action(rdram, ctx, row.section, row.before[i], 0);
    for (uint32_t i = 0; i < row.gate_count; ++i) {
        // Gates after the first closed one are not evaluated, so their guest test routines are not
        // called on this run.
        if (gate_condition_holds(rdram, ctx, row.gate[i])) continue;
        for (uint32_t w = 0; w < row.waiting_count; ++w) run_event_action(rdram, ctx, row.section, row.waiting[w], 0);
        return return_s32(ctx, row.own);
    }
    if (!run_event_actions(rdram, ctx, row.section, row.actions, row.action_count)) return return_s32(ctx, row.own);
    return_s32(ctx, row.next);
}

void run_steps(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* steps, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) run_event_action(rdram, ctx, section, steps[i], 0);
}

// Works in two passes so that a missing record stops the list before its first action: for a call
// followed by a place without a record, the call is not made either. Entries from
// max_gated_actions on are ignored, which keeps the records array in bounds.
bool run_event_actions(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* actions,
                       uint32_t count) {
    uint32_t records[max_gated_actions] = {};
    for (uint32_t i = 0; i < count && i < max_gated_actions; ++i) {
        if (!writes_record(actions[i])) continue;
        records[i] = record_of(rdram, actions[i]);
        if (missing(records[i])) return false;
    }
    for (uint32_t i = 0; i < count && i < max_gated_actions; ++i)
        run_event_action(rdram, ctx, section, actions[i], records[i]);
    return true;
}

}  // namespace velquora::event_overlay
