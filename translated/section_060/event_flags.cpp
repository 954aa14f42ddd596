// Nine event flags, one per track bit, that machines set and take; and the
// gate registry of the machines held at the current condition record's gate.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
using velquora::section60::keyed_slot_count;
using velquora::section60::track_count;
namespace gate = velquora::section60::gate_slot;

uint32_t flag(uint32_t i) { return g::event_flags + 4 * i; }
uint32_t gate_slot(uint32_t i) { return g::gate_registry + gate::size * i; }

}  // namespace

// reset_event_flags()
ZEPHR_FUNC void func_801C13C0_6B4930(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < track_count; ++i) store_u32(rdram, flag(i), 0);
}

// clear_event_flag(i). Only the nine flags exist: another index writes nothing.
ZEPHR_FUNC void func_801C1410_6B4980(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0);
    if (i < track_count) store_u32(rdram, flag(i), 0);
}

// take_event_flag(i) -> the flag, cleared when it was set
ZEPHR_FUNC void func_801C1424_6B4994(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0);
    if (i >= track_count) return return_s32(ctx, 0);
    const uint32_t value = load_u32(rdram, flag(i));
    if (value != 0) store_u32(rdram, flag(i), 0);
    return_u32(ctx, value);
}

// take_event_flags(mask) -> the AND of the selected flags (1 for mask 0); all
// of them are cleared only when it is non-zero
ZEPHR_FUNC void func_801C144C_6B49BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = arg_u32(ctx, 0);
    uint32_t v = 1;
    for (uint32_t i = 0; i < track_count; ++i)
        if ((mask >> i & 1) != 0) v &= load_u32(rdram, flag(i));
    if (v == 0) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < track_count; ++i)
        if ((mask >> i & 1) != 0) store_u32(rdram, flag(i), 0);
    return_u32(ctx, v);
}

// register_gated_machine(track, machine): the first slot with a free track; nothing when full.
ZEPHR_FUNC void func_801C157C_6B4AEC(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        const uint32_t at = gate_slot(i);
        if (load_u32(rdram, at + gate::track) != free_key) continue;
        store_u32(rdram, at + gate::track, arg_u32(ctx, 0));
        store_u32(rdram, at + gate::machine, arg_u32(ctx, 1));
        store_u32(rdram, at + gate::flag, 0);
        set_word(rdram, g::gate_registry_count, word(rdram, g::gate_registry_count) + 1);
        return;
    }
}

// gated_machines_all_flagged() -> the AND of the used slots' flags (1 when none is used)
ZEPHR_FUNC void func_801C16F4_6B4C64(uint8_t* rdram, zephr_context* ctx) {
    uint32_t all = 1;
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        const uint32_t at = gate_slot(i);
        if (load_u32(rdram, at + gate::track) != free_key && load_u32(rdram, at + gate::machine) != free_key)
            all &= load_u32(rdram, at + gate::flag);
    }
    return_u32(ctx, all);
}

// gated_machine_count() -> the count word
ZEPHR_FUNC void func_801C1828_6B4D98(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::gate_registry_count));
}

// raise_track_signal(track): the track's flag raised. As for clear_event_flag,
// only the nine flags exist: another track writes nothing.
ZEPHR_FUNC void func_801C13F8_6B4968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0);
    if (i < track_count) store_u32(rdram, flag(i), 1);
}
