// The event tracks' records and current commands: fetching, copying and
// resetting a track, posting a command (ranked by op, or forced), the
// suspend and resume commands, the machine-state queries and the exit hooks
// run when a phase ends.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
using velquora::section60::machines_per_track;
using velquora::section60::track_count;
namespace tr = velquora::section60::event_track;
namespace machine = velquora::section60::event_machine;
namespace cmd = velquora::section60::track_command;

constexpr uint32_t exit_hooks = 0x801D8D28;  // nine routine words, one per track
constexpr uint32_t forced_op_bits = 0x7FFF0000;

// The state word of machine k of the track fetched through lookup_event_track; 0 when the track is out of range.
uint32_t machine_state_word(uint8_t* rdram, zephr_context* ctx, uint32_t track, uint32_t k) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    if (call_guest(rdram, ctx, s60_function(s60::lookup_event_track_address), track, out) == 0) return 0;
    return load_u32(rdram, out) + tr::machine(k) + machine::state;
}

void move_state(uint8_t* rdram, zephr_context* ctx, bool suspend) {
    const uint32_t track = arg_u32(ctx, 0);
    const uint32_t k = load_u16(rdram, arg_u32(ctx, 1) + cmd::argument16);
    const uint32_t slot = track_record(rdram, track) + tr::machine(k);
    if (suspend) store_u32(rdram, slot + machine::saved_state, load_u32(rdram, slot + machine::state));
    else store_u32(rdram, slot + machine::state, load_u32(rdram, slot + machine::saved_state));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::post_track_command_address), track,
               cmd::forced | (suspend ? cmd::idle : cmd::step), 0, 0);
    return_s32(ctx, 1);
}

}  // namespace

// copy_event_track(track, destination) -> 0 above track 8 (signed), else 1 with the record copied
ZEPHR_FUNC void func_801BF628_6B2B98(uint8_t* rdram, zephr_context* ctx) {
    const int32_t track = arg_s32(ctx, 0);
    if (track > 8) return return_s32(ctx, 0);
    const uint32_t from = track_record(rdram, static_cast<uint32_t>(track)), to = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < tr::size; i += 4) store_u32(rdram, to + i, load_u32(rdram, from + i));
    return_s32(ctx, 1);
}

// get_event_track(track) -> the record
ZEPHR_FUNC void func_801BF6B0_6B2C20(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, track_record(rdram, arg_u32(ctx, 0)));
}

// reset_event_track(track) -> 1: every machine at state 0, the track idle
ZEPHR_FUNC void func_801BF6C4_6B2C34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t track = arg_u32(ctx, 0), record = track_record(rdram, track);
    store_u32(rdram, record + tr::track_id, track);
    for (uint32_t k = 0; k < machines_per_track; ++k) {
        const uint32_t slot = record + tr::machine(k);
        store_u32(rdram, slot + machine::track_id, track);
        store_u32(rdram, slot + machine::state, 0);
        store_u32(rdram, slot + machine::saved_state, 0);
    }
    store_u32(rdram, record + tr::command + cmd::op, cmd::idle);
    store_u16(rdram, record + tr::command + cmd::argument16, 0);
    store_u32(rdram, record + tr::command + cmd::argument, 0);
    return_s32(ctx, 1);
}

// post_track_command(track, op, argument word, value) -> 1 when stored
ZEPHR_FUNC void func_801BF7A0_6B2D10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t command = track_record(rdram, arg_u32(ctx, 0)) + tr::command;
    const uint32_t op = arg_u32(ctx, 1);
    const bool forced = (op & cmd::forced) != 0;
    if (!forced && op <= load_u32(rdram, command + cmd::op)) return return_s32(ctx, 0);
    store_u32(rdram, command + cmd::op, forced ? op & forced_op_bits : op);
    store_u32(rdram, command + cmd::argument16, arg_u32(ctx, 2));
    store_u32(rdram, command + cmd::argument, arg_u32(ctx, 3));
    return_s32(ctx, 1);
}

// run_event_exit_hooks() -> 1: the hooks of the tracks in the exit mask, in track order
ZEPHR_FUNC void func_801BFFCC_6B353C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = word(rdram, g::event_exit_mask);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t t = 0; t < track_count; ++t) {
        const uint32_t hook = load_u32(rdram, exit_hooks + 4 * t);
        if ((mask >> t & 1) != 0 && hook != 0) call_guest(rdram, ctx, s60_function(hook));
    }
    return_s32(ctx, 1);
}

// copy_track_command(track, destination) -> 1
ZEPHR_FUNC void func_801C00FC_6B366C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = track_record(rdram, arg_u32(ctx, 0)) + tr::command, to = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < cmd::size; i += 4) store_u32(rdram, to + i, load_u32(rdram, from + i));
    return_s32(ctx, 1);
}

// suspend_track_machine(track, command) -> 1: the machine's state saved, the track idle
ZEPHR_FUNC void func_801C0640_6B3BB0(uint8_t* rdram, zephr_context* ctx) { move_state(rdram, ctx, true); }

// resume_track_machine(track, command) -> 1: the saved state back, the track stepping
ZEPHR_FUNC void func_801C06C0_6B3C30(uint8_t* rdram, zephr_context* ctx) { move_state(rdram, ctx, false); }

// ignore_track_command(track, command) -> 1
ZEPHR_FUNC void func_801C0750_6B3CC0(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// machine_state_reached(track, machine, target) -> 1 at the target or the state after it
ZEPHR_FUNC void func_801C1C90_6B5200(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t target = arg_u32(ctx, 2);
    const uint32_t at = machine_state_word(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (at == 0) return return_s32(ctx, 0);
    const uint32_t state = load_u32(rdram, at);
    return_s32(ctx, state == target || state == target + 1 ? 1 : 0);
}

// machine_state_at_most(track, machine, state) -> 1 when the state is at most it (signed)
ZEPHR_FUNC void func_801C1CF0_6B5260(uint8_t* rdram, zephr_context* ctx) {
    const int32_t limit = arg_s32(ctx, 2);
    const uint32_t at = machine_state_word(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (at == 0) return return_s32(ctx, 0);
    return_s32(ctx, load_s32(rdram, at) <= limit ? 1 : 0);
}
