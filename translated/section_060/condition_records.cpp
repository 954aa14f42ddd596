// Condition mode: a phase is a list of rendezvous records; the machines a
// record names are held at their gate states until all of them are, then set
// to them, and the next record becomes current.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
using velquora::section60::track_count;
namespace rec = velquora::section60::condition_record;
namespace tr = velquora::section60::event_track;
namespace machine = velquora::section60::event_machine;

constexpr uint32_t list_end = 0xFFFFFFFF;

// The current record of (event, phase), 0 when the phase has no list.
uint32_t current_record(const uint8_t* rdram, uint32_t event, uint32_t phase) {
    const uint32_t phases = load_u32(rdram, g::condition_table + 4 * event);
    if (missing(phases)) return 0;
    const uint32_t list = load_u32(rdram, phases + 4 * phase);
    if (missing(list)) return 0;
    return list + rec::size * word(rdram, g::condition_cursor);
}

}  // namespace

// post_condition_command(): the fixed command to the tracks of the current record's mask.
ZEPHR_FUNC void func_801BFE60_6B33D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, word(rdram, g::event_number), word(rdram, g::event_phase));
    if (missing(record)) return;
    GuestFrame frame(ctx, 0x18);
    const uint32_t mask = load_u32(rdram, record + rec::track_mask);
    for (uint32_t t = 0; t < track_count; ++t)
        if ((mask >> t & 1) != 0)
            call_guest(rdram, ctx, s60_function(s60::post_track_command_address), t,
                       load_u32(rdram, g::condition_fixed_command), load_u32(rdram, g::condition_fixed_command + 4),
                       load_u32(rdram, g::condition_fixed_command + 8));
}

// reset_condition_cursor()
ZEPHR_FUNC void func_801C1FD0_6B5540(uint8_t* rdram, zephr_context*) { set_word(rdram, g::condition_cursor, 0); }

// condition_record_kind(event, phase) -> the current record's kind. Every
// phase the runner enters has a list; for one without, -1 is given, as for
// the record that ends the phase.
ZEPHR_FUNC void func_801C2024_6B5594(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    return_s32(ctx, missing(record) ? -1 : load_s32(rdram, record + rec::kind));
}

// condition_gates_reached(event, phase) -> 1 when every machine the masked
// gate lists name is registered and they number gate_count
ZEPHR_FUNC void func_801C218C_6B56FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (missing(record)) return return_s32(ctx, 0);
    const uint32_t gates = load_u32(rdram, record + rec::gate_lists);
    if (missing(gates)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t mask = load_u32(rdram, record + rec::track_mask);
    uint32_t counted = 0;
    for (uint32_t i = 0; i < track_count; ++i) {
        const uint32_t list = load_u32(rdram, gates + 4 * i);
        if (missing(list)) continue;
        if ((mask & static_cast<uint32_t>(call_guest(rdram, ctx, s60_function(s60::track_bit_address), i))) == 0) continue;
        for (uint32_t k = 0; load_u32(rdram, list + 4 * k) != list_end; ++k) {
            if (call_guest(rdram, ctx, s60_function(s60::arrival_registered_address), i, k) == 0)
                return return_s32(ctx, 0);
            ++counted;
        }
    }
    return_s32(ctx, counted == load_u32(rdram, record + rec::gate_count) ? 1 : 0);
}

// apply_condition_states(event, phase, track pointers): every listed machine set to its gate state.
ZEPHR_FUNC void func_801C233C_6B58AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = current_record(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    const uint32_t tracks = arg_u32(ctx, 2);
    if (missing(record) || load_s32(rdram, record + rec::kind) == -1) return;
    const uint32_t gates = load_u32(rdram, record + rec::gate_lists);
    if (missing(gates)) return;
    for (uint32_t i = 0; i < track_count; ++i) {
        const uint32_t list = load_u32(rdram, gates + 4 * i);
        if (missing(list)) continue;
        const uint32_t track = load_u32(rdram, tracks + 4 * i);
        for (uint32_t k = 0; load_u32(rdram, list + 4 * k) != list_end; ++k)
            store_u32(rdram, track + tr::machine(k) + machine::state, load_u32(rdram, list + 4 * k));
    }
}
