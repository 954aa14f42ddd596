// The hit resolution of the acting side: for a damaging action the drain, the
// attack and defence values, the damage and the wear of the acting side's
// weak status slots; for any other action that takes effect, its effects.
#include "fight_rules.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;

}  // namespace

// apply_status_wear(record, amount): the part levels above a fifth of their
// sum plus 5 mark weak slots (+0x397); those the action can wear lose their
// level's share of the amount.
ZEPHR_FUNC void func_80232D08_5E3B68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const int32_t amount = static_cast<int32_t>(arg_u32(ctx, 1) & 0xFFFF);
    int32_t sum = 0;
    for (uint32_t i = 1; i < rec::slot_count; ++i) sum += slot_u16(rdram, r, rec::part_levels, i);
    const int32_t threshold = static_cast<uint8_t>(sum / 5) + 5;
    uint8_t mask = 0;
    int32_t count = 0;
    for (uint32_t i = 1; i < rec::slot_count; ++i) {
        if (slot_u16(rdram, r, rec::part_levels, i) > threshold) {
            mask = static_cast<uint8_t>(mask | 1u << i);
            ++count;
        }
    }
    if (count == 0) return store_u8(rdram, r + rec::weak_slots, 0);
    const uint8_t selected = mask & load_u8(rdram, act::address(load_u8(rdram, r + rec::current_action)) + act::hit_mask);
    for (uint32_t i = 1; i < rec::slot_count; ++i) {
        if ((selected >> i & 1) == 0) continue;
        const int32_t wear = slot_u16(rdram, r, rec::part_levels, i) * amount / (sum * count);
        set_slot(rdram, r, rec::slot_buildups, i, slot_s16(rdram, r, rec::slot_buildups, i) - wear);
    }
    store_u8(rdram, r + rec::weak_slots, mask);
    (void)ctx;
}

// resolve_action_hit(task): classes below 11 and class 15 deal damage; the
// others, when their action takes effect, settle the other side's reaction
// and start the effects of class 12 or the handler of class 19.
ZEPHR_FUNC void func_80232E94_5E3CF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t s = acting_record(rdram), d = opposite(s);
    const uint8_t cls = load_u8(rdram, s + rec::fighter_class);
    GuestFrame frame(ctx, 0x20);
    if (cls < 11 || cls == 15) {
        call_guest(rdram, ctx, overlay_function(s20::compute_gauge_drain_address), task, s);
        const uint32_t attack = static_cast<uint16_t>(call_guest(rdram, ctx, overlay_function(s20::compute_attack_value_address), s));
        const uint32_t defence = static_cast<uint16_t>(call_guest(rdram, ctx, overlay_function(s20::compute_defence_value_address), d));
        const uint32_t share = static_cast<uint16_t>(
            call_guest(rdram, ctx, overlay_function(s20::compute_hit_damage_address), task, attack, defence, d));
        call_guest(rdram, ctx, overlay_function(s20::apply_status_wear_address), s, share);
        if (load_u8(rdram, d + rec::status_timer) != 0) {
            store_u8(rdram, d + rec::status, load_u8(rdram, d + rec::status) & status_bits_keep);
            store_u8(rdram, d + rec::status_timer, 0);
        }
        return;
    }
    if (load_u8(rdram, s + rec::effect_flag) == 0) return;
    settle_reaction(rdram, other_task(rdram, task));
    switch (load_u8(rdram, s + rec::fighter_class)) {
        case 12: call_guest(rdram, ctx, overlay_function(s156::spawn_action_effects_address), task); break;
        case 19: call_guest(rdram, ctx, overlay_function(s156::class19_handler_address), task, s); break;
        default: break;
    }
}
