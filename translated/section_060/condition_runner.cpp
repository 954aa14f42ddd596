// The condition runner of a condition-mode phase, the current record's
// accessors, and the arrival table in which the machines a record holds are
// registered.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace rec = velquora::section60::condition_record;
namespace gate = velquora::section60::gate_slot;
using velquora::section60::keyed_slot_count;

constexpr int32_t phase_end = -1;

uint32_t phase_list(const uint8_t* rdram, uint32_t event, uint32_t phase) {
    const uint32_t phases = load_u32(rdram, g::condition_table + 4 * event);
    return missing(phases) ? 0 : load_u32(rdram, phases + 4 * phase);
}
// The current record of (event, phase), 0 when the phase has no list.
uint32_t current_record(const uint8_t* rdram, uint32_t event, uint32_t phase) {
    const uint32_t list = phase_list(rdram, event, phase);
    return missing(list) ? 0 : list + rec::size * word(rdram, g::condition_cursor);
}
uint32_t arrival_slot(uint32_t i) { return g::gate_registry + gate::size * i; }
int32_t find_arrival(const uint8_t* rdram, uint32_t track, uint32_t k) {
    return find_keyed_slot(rdram, g::gate_registry, gate::size, keyed_slot_count, track, k);
}
void set_flag(uint8_t* rdram, zephr_context* ctx, uint32_t value) {
    const int32_t i = find_arrival(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (i >= 0) store_u32(rdram, arrival_slot(static_cast<uint32_t>(i)) + gate::flag, value);
}
int32_t ask(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t event, uint32_t phase) {
    return call_guest(rdram, ctx, s60_function(address), event, phase);
}
void call0(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, s60_function(address)); }

}  // namespace

// run_event_conditions() -> 0 when the phase ended this frame, else 1
ZEPHR_FUNC void func_801BFD00_6B3270(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event = word(rdram, g::event_number), phase = word(rdram, g::event_phase);
    GuestFrame frame(ctx, 0x18);
    const int32_t value = ask(rdram, ctx, s60::condition_record_kind_address, event, phase);
    if (value == phase_end) {
        call0(rdram, ctx, s60::reset_event_phase_state_address);
        set_word(rdram, g::event_exit_mask,
                 static_cast<uint32_t>(ask(rdram, ctx, s60::condition_track_mask_address, event, phase)));
        call0(rdram, ctx, s60::next_event_phase_address);
        const int32_t more = ask(rdram, ctx, s60::phase_has_conditions_address, event, word(rdram, g::event_phase));
        set_word(rdram, g::event_finished, more == 0 ? 1 : 0);
        return return_s32(ctx, 0);
    }
    if (ask(rdram, ctx, s60::condition_gates_reached_address, event, phase) == 1) {
        call_guest(rdram, ctx, s60_function(s60::apply_condition_states_address), event, phase, g::event_track_pointers);
        call0(rdram, ctx, s60::next_condition_record_address);
        call0(rdram, ctx, s60::reset_arrivals_address);
        if (ask(rdram, ctx, s60::condition_record_kind_address, event, phase) == 0) {
            call0(rdram, ctx, s60::reset_event_clock_address);
            call0(rdram, ctx, s60::reset_event_frame_number_address);
        }
        return return_s32(ctx, 1);
    }
    if (value == 0) {
        ask(rdram, ctx, s60::condition_time_limit_address, event, phase);
        const uint64_t limit = result_u64(ctx);
        if (limit != 0 && call_guest(rdram, ctx, s60_function(s60::event_clock_reached_us_address),
                                     static_cast<uint32_t>(limit >> 32), static_cast<uint32_t>(limit)) == 1) {
            call0(rdram, ctx, s60::next_condition_record_address);
            return return_s32(ctx, 1);
        }
    }
    call0(rdram, ctx, s60::post_condition_command_address);
    return_s32(ctx, 1);
}

// get_condition_index() -> the current record's index
ZEPHR_FUNC void func_801C1FDC_6B554C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::condition_cursor));
}

// next_condition_record() -> the new index
ZEPHR_FUNC void func_801C1FE8_6B5558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t next = word(rdram, g::condition_cursor) + 1;
    set_word(rdram, g::condition_cursor, next);
    return_u32(ctx, next);
}

// phase_has_conditions(event, phase) -> 1 when the phase has a record list
ZEPHR_FUNC void func_801C2000_6B5570(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, missing(phase_list(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1))) ? 0 : 1);
}

// condition_time_limit(event, phase) -> v0:v1 the current record's time limit
// in microseconds. A phase without a list has none (0): the runner never asks
// for one.
ZEPHR_FUNC void func_801C2058_6B55C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    return_u64(ctx, missing(record) ? 0 : load_u64(rdram, record + rec::time));
}

// condition_track_mask(event, phase) -> the current record's track mask (0 without a list)
ZEPHR_FUNC void func_801C2090_6B5600(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    return_u32(ctx, missing(record) ? 0 : load_u32(rdram, record + rec::track_mask));
}

// condition_target_matches(out, event, phase, track, [sp+0x10] machine, [sp+0x14] state)
// -> 1 with the record's value in *out when the machine's target is the state
ZEPHR_FUNC void func_801C20C4_6B5634(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = arg_word(rdram, ctx, 4), state = arg_word(rdram, ctx, 5);
    const uint32_t record = current_record(rdram, arg_u32(ctx, 1), arg_u32(ctx, 2));
    if (missing(record)) return return_s32(ctx, 0);
    const uint32_t targets = load_u32(rdram, record + rec::gate_lists);
    if (missing(targets)) return return_s32(ctx, 0);
    const uint32_t list = load_u32(rdram, targets + 4 * arg_u32(ctx, 3));
    if (missing(list)) return return_s32(ctx, 0);
    // A machine past its list's end has no target.
    for (uint32_t i = 0; i <= k; ++i)
        if (load_u32(rdram, list + 4 * i) == free_key) return return_s32(ctx, 0);
    if (load_u32(rdram, list + 4 * k) != state) return return_s32(ctx, 0);
    store_u32(rdram, arg_u32(ctx, 0), load_u32(rdram, record + rec::kind));
    return_s32(ctx, 1);
}

// reset_arrivals(): no arrivals, every slot free
ZEPHR_FUNC void func_801C1520_6B4A90(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::gate_registry_count, 0);
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        store_u32(rdram, arrival_slot(i) + gate::track, free_key);
        store_u32(rdram, arrival_slot(i) + gate::machine, free_key);
        store_u32(rdram, arrival_slot(i) + gate::flag, 0);
    }
}

// remove_arrival(track, machine): the first slot holding the pair freed
ZEPHR_FUNC void func_801C15F0_6B4B60(uint8_t* rdram, zephr_context* ctx) {
    const int32_t i = find_arrival(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (i < 0) return;
    const uint32_t at = arrival_slot(static_cast<uint32_t>(i));
    store_u32(rdram, at + gate::track, free_key);
    store_u32(rdram, at + gate::machine, free_key);
    store_u32(rdram, at + gate::flag, 0);
    set_word(rdram, g::gate_registry_count, word(rdram, g::gate_registry_count) - 1);
}

// set_arrival_flag(track, machine)
ZEPHR_FUNC void func_801C166C_6B4BDC(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 1); }

// clear_arrival_flag(track, machine)
ZEPHR_FUNC void func_801C16B0_6B4C20(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, 0); }

// arrivals_pending() -> 1 while any arrival is registered (v1 0)
ZEPHR_FUNC void func_801C175C_6B4CCC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, word(rdram, g::gate_registry_count) != 0 ? 1 : 0);
    ctx->r3 = 0;
}

// arrival_registered(track, machine) -> 1 when a slot holds the pair
ZEPHR_FUNC void func_801C1780_6B4CF0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, find_arrival(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)) >= 0 ? 1 : 0);
}

// arrival_table_noop()
ZEPHR_FUNC void func_801C1834_6B4DA4(uint8_t*, zephr_context*) {}
