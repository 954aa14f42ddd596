// The nine event tracks: dispatching a track's current command, stepping its
// machines through the event overlay's handler tables (in condition mode
// holding a machine at the current record's gate state), and the small track
// queries.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace cmd = velquora::section60::track_command;
namespace tr = velquora::section60::event_track;
namespace machine = velquora::section60::event_machine;

// The handler-table list of track t in the current event and phase, 0 when none.
uint32_t handler_list(const uint8_t* rdram, uint32_t track) {
    const uint32_t phases = load_u32(rdram, g::event_descriptor_table + 4 * word(rdram, g::event_number));
    if (missing(phases)) return 0;
    const uint32_t tracks = load_u32(rdram, phases + 4 * word(rdram, g::event_phase));
    if (missing(tracks)) return 0;
    return load_u32(rdram, tracks + 4 * track);
}

}  // namespace

// lookup_event_track(track, word) -> 1 with the record address in *word for
// tracks 0..8. The game's test is signed only; a negative track is refused
// as well, since it would index before the pointer table.
ZEPHR_FUNC void func_801BF680_6B2BF0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t track = arg_s32(ctx, 0);
    if (track < 0 || track > 8) return return_s32(ctx, 0);
    store_u32(rdram, arg_u32(ctx, 1), track_record(rdram, static_cast<uint32_t>(track)));
    return_s32(ctx, 1);
}

// dispatch_track_command(extra table, track, buffer) -> 1 when the command ran
ZEPHR_FUNC void func_801BF850_6B2DC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t extra = arg_u32(ctx, 0), track = arg_u32(ctx, 1), buffer = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::copy_track_command_address), track, buffer);
    const uint32_t op = load_u32(rdram, buffer + cmd::op);
    uint32_t routine = 0;
    switch (op) {
        case cmd::step: routine = s60::step_track_machines_address; break;
        case cmd::suspend: routine = s60::suspend_track_machine_address; break;
        case cmd::resume: routine = s60::resume_track_machine_address; break;
        case cmd::idle: routine = s60::idle_track_command_address; break;
        default: break;
    }
    if (routine != 0) {
        call_guest(rdram, ctx, s60_function(routine), track, buffer);
        return return_s32(ctx, 1);
    }
    if (op < cmd::first_table_op) return return_s32(ctx, 0);
    const uint32_t entry = load_u32(rdram, extra + 4 * ((op - cmd::first_table_op) >> 16));
    call_guest(rdram, ctx, LOOKUP_FUNC(entry), static_cast<uint32_t>(load_u16(rdram, buffer + cmd::argument16)),
               load_u32(rdram, buffer + cmd::argument));
    return_s32(ctx, 1);
}

// track_bit(track) -> 0 for -1, else 1 << (track & 31)
ZEPHR_FUNC void func_801BF974_6B2EE4(uint8_t*, zephr_context* ctx) {
    const int32_t track = arg_s32(ctx, 0);
    return_u32(ctx, track == -1 ? 0u : 1u << (static_cast<uint32_t>(track) & 31));
}

// step_track_machines(track, buffer) -> 0 when the track has no handler-table
// list in this event and phase, else 1
ZEPHR_FUNC void func_801C0464_6B39D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t track = arg_u32(ctx, 0), buffer = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);  // two stack arguments of the gate test and its result word
    uint32_t list = handler_list(rdram, track);
    if (missing(list)) return return_s32(ctx, 0);
    const uint32_t record = track_record(rdram, track);
    for (uint32_t k = 0; !missing(list) && load_u32(rdram, list + 4 * k) != 0; ++k) {
        const uint32_t table = load_u32(rdram, list + 4 * k);
        const uint32_t m = record + tr::machine(k);
        const uint32_t handler = load_u32(rdram, table + 4 * load_u32(rdram, m + machine::state));
        const uint32_t next = static_cast<uint32_t>(
            call_guest(rdram, ctx, LOOKUP_FUNC(handler), static_cast<uint32_t>(load_u16(rdram, buffer + cmd::argument16)),
                       load_u32(rdram, buffer + cmd::argument)));
        if (word(rdram, g::event_mode) != 0) {
            store_u32(rdram, m + machine::state, next);
        } else {
            const uint32_t event = word(rdram, g::event_number), phase = word(rdram, g::event_phase);
            if (call_guest(rdram, ctx, s60_function(s60::condition_record_kind_address), event, phase) != -1) {
                const uint32_t kind_word = static_cast<uint32_t>(frame.at(0x18));
                frame.set_stack_argument(rdram, 0x10, k);
                frame.set_stack_argument(rdram, 0x14, next);
                if (call_guest(rdram, ctx, s60_function(s60::condition_target_matches_address), kind_word, event, phase,
                               track) != 0) {
                    if (call_guest(rdram, ctx, s60_function(s60::arrival_registered_address), track, k) == 0)
                        call_guest(rdram, ctx, s60_function(s60::register_gated_machine_address), track, k);
                } else {
                    store_u32(rdram, m + machine::state, next);
                }
            }
        }
        // A handler may have changed the phase: the next machine's list is looked up anew.
        list = handler_list(rdram, track);
    }
    return_s32(ctx, 1);
}

// idle_track_command(track, buffer) -> 1
ZEPHR_FUNC void func_801C0740_6B3CB0(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }
