// Small routines of the fight layer that other code calls for one answer or
// one write: object-type tests on the combatants, action 19's response flag,
// the current move's power byte, a sound by the opponent's type, a status
// slot test, the HUD item flags, and two hooks that keep their call sites.
#include "fight_rules.h"
#include "velquora/section_006.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;

constexpr uint32_t move_power = 0x374;
constexpr uint32_t resistance_byte = 0x56, resistance_kind = 3;
constexpr uint32_t hud_item_count = 5, hud_item_size = 12, hud_item_flag = 8;

template <size_t N>
bool one_of(uint16_t value, const uint16_t (&list)[N]) {
    for (uint16_t v : list)
        if (v == value) return true;
    return false;
}
uint16_t type_of_task(const uint8_t* rdram, uint32_t task) { return missing(task) ? 0 : load_u16(rdram, task + task_type); }

}  // namespace

// no_fight_hook(a0): nothing.
ZEPHR_FUNC void func_80231CE4_5E2B44(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    (void)ctx;
}

// neither_combatant_special() -> 0 when either combatant's type is a special one, else 1.
ZEPHR_FUNC void func_80232008_5E2E68(uint8_t* rdram, zephr_context* ctx) {
    static constexpr uint16_t special[] = {245, 246, 250, 251, 252, 253, 285, 326, 327, 328};
    for (uint32_t word : {current_task_word, other_task_word})
        if (one_of(type_of_task(rdram, state_word(rdram, word)), special)) return return_u32(ctx, 0);
    return_u32(ctx, 1);
}

// fight_hook_true(a0) -> 1.
ZEPHR_FUNC void func_802320DC_5E2F3C(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    return_u32(ctx, 1);
}

// other_resistance_byte_56(record) -> byte +0x56 of the other record's
// opponent entry when its auxiliary kind is 3, else 0.
ZEPHR_FUNC void func_802320E8_5E2F48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t aux = aux_of(rdram, other_record);
    if (record != other_record || missing(aux) || load_u8(rdram, aux + aux_kind) != resistance_kind)
        return return_u32(ctx, 0);
    const uint32_t entry = load_u32(rdram, other_record + rec::opponent_entry);
    return_u32(ctx, missing(entry) ? 0 : load_u8(rdram, entry + resistance_byte));
}

// set_action19_response_flag(record): action 19 against one of the listed
// types takes no effect; everything else does.
ZEPHR_FUNC void func_80232128_5E2F88(uint8_t* rdram, zephr_context* ctx) {
    static constexpr uint16_t immune[] = {46,  49,  50,  244, 245, 246, 249, 250, 251,
                                          252, 253, 283, 285, 286, 323, 328, 329};
    const uint32_t record = arg_u32(ctx, 0);
    const uint16_t t = type_of_task(rdram, task_of(rdram, opposite(record)));
    const bool none = load_u8(rdram, record + rec::current_action) == 19 && one_of(t, immune);
    store_u8(rdram, record + rec::effect_flag, none ? 0 : 1);
}

// update_move_power_byte(record): |value| / 50 of the current action's move
// for the striking classes, 0 for class 19.
ZEPHR_FUNC void func_802321FC_5E305C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    switch (class_of(rdram, record)) {
        case 2: case 4: case 5: case 6: case 7: case 8: {
            const int32_t v = move_value(rdram, record, entry_byte(rdram, record, act::move_index));
            const uint16_t magnitude = static_cast<uint16_t>(v < 0 ? -v : v);
            store_u8(rdram, record + move_power, static_cast<uint8_t>((magnitude >> 1) / 25));
            break;
        }
        case 19: store_u8(rdram, record + move_power, 0); break;
        default: break;
    }
}

// play_opponent_type_sound(): the fight's sound by the opponent's type.
ZEPHR_FUNC void func_802332D8_5E4138(uint8_t* rdram, zephr_context* ctx) {
    static constexpr uint16_t group_95[] = {46, 49, 50, 249, 250, 251, 252, 253, 329};
    uint32_t sound = 94;
    if (!two_saved_fighters(rdram)) {
        const uint16_t t = type_of_task(rdram, task_of(rdram, other_record));
        if (one_of(t, group_95)) sound = 95;
        else if (t == 328) sound = 96;
        else if (t == 285) sound = 97;
        else if (t == 286) sound = 98;
        else if (t == 283) sound = 108;
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, sound);
}

// status_slot_not_triggered(record, slot) -> 1 while the slot's build-up is 0 or more.
ZEPHR_FUNC void func_802333FC_5E425C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), slot = arg_u32(ctx, 1) & 0xFF;
    return_u32(ctx, load_s16(rdram, record + rec::slot_buildups + 2 * slot) >= 0 ? 1 : 0);
}

// reset_hud_item_flags() -> 1: the flag byte of each HUD item entry set.
ZEPHR_FUNC void func_80234450_5E52B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entries = section20_data(g::hud_item_entries);
    for (uint32_t i = 0; i < hud_item_count; ++i) store_u8(rdram, entries + hud_item_size * i + hud_item_flag, 1);
    return_u32(ctx, 1);
}
