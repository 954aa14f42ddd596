// Once an exchange is decided, the routines the exchange handler picks by the
// acting record's state: they turn what the acting side did into effect bits
// and an effect count on the opposing side (the bits choose the status slots
// the hit wears), decide whether the hit itself is resolved, choose one of two
// special actions for state 15, and show 30 % of the last attack value.
#include "fight_rules.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;

constexpr uint8_t phase_waiting = 2, phase_resolved = 3;
constexpr int16_t kind_deduction = 10;
constexpr uint8_t first_special_action = 80;
// The shown-value task's work area.
constexpr uint32_t popup_value = 0x94, popup_side = 0x96, popup_variant = 0x97;

// The effect bit of a queued hit kind.
uint8_t kind_bit(uint8_t kind) {
    if (kind <= 5) return 1 << 1;
    if (kind == 6) return 1 << 0;
    if (kind <= 9) return 1 << 3;
    if (kind <= 12) return 1 << 2;
    if (kind <= 15) return 1 << 5;
    return 1 << 4;
}

// A pair of effect flags: both, or the one named (the other when mirrored).
uint8_t pair_bits(uint8_t pair, uint8_t both, bool mirrored) {
    if (pair == both || pair == 0) return pair;
    return mirrored ? pair ^ both : pair;
}

uint32_t count_slot_bits(uint8_t bits) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < rec::slot_count; ++i) n += bits >> i & 1;
    return n;
}

void resolve_hit(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, overlay_function(s20::resolve_action_hit_address), task);
}

}  // namespace

// resolve_queued_hit_kinds(task) -> 1 when the acting side's kinds waited
// (phase 2): they become the opposing side's effect bits, then the hit is
// resolved.
ZEPHR_FUNC void func_8022B66C_5DC4CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t a = acting_record(rdram), o = opposite(a);
    if (load_u8(rdram, a + rec::resolution_phase) != phase_waiting) return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const float factor = call_guest_f32(rdram, ctx, overlay_function(s156::get_combatant_strike_progress_address),
                                        task_of(rdram, a), o, 0u, a);
    store_f32(rdram, a + rec::damage_factor, factor);
    store_u8(rdram, a + rec::response_flag, load_u8(rdram, o + rec::readiness));
    store_u8(rdram, o + rec::effect_bits, 0);
    settle_reaction(rdram, other_task(rdram, task));
    bool deducted = false;
    for (uint32_t i = 0; i < load_u8(rdram, a + rec::effect_count); ++i) {
        const uint8_t kind = load_u8(rdram, a + rec::hit_kinds + i);
        if (kind <= 5 && !deducted) {
            store_u16(rdram, o + rec::second_deduction, kind_deduction);
            deducted = true;
        }
        store_u8(rdram, o + rec::effect_bits, load_u8(rdram, o + rec::effect_bits) | kind_bit(kind));
    }
    const uint8_t count = static_cast<uint8_t>(count_slot_bits(load_u8(rdram, o + rec::effect_bits)));
    store_u8(rdram, a + rec::effect_count, count);
    store_u8(rdram, o + rec::effect_count, count);
    if (class_of(rdram, o) == 13 && load_u8(rdram, o + rec::response_flag) != 0)
        store_u16(rdram, a + rec::second_deduction, kind_deduction);
    store_u8(rdram, a + rec::resolution_phase, phase_resolved);
    resolve_hit(rdram, ctx, task);
    return_u32(ctx, 1);
}

// apply_action_effect_flags(A, O): the action entry's effect flags are OR-ed
// into O's effect bits (no flags at all give exactly bit 1); A's count grows
// by O's set bits and O's count follows it.
ZEPHR_FUNC void func_8022B8C4_5DC724(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0), o = arg_u32(ctx, 1);
    const uint8_t f = entry_byte(rdram, a, act::effect_flags);
    if (f == 0) {
        store_u8(rdram, a + rec::effect_count, 1);
        store_u8(rdram, o + rec::effect_bits, 2);
    } else {
        const bool mirrored = status_field(rdram, a, mirror_shift) == 3;
        const uint8_t bits = static_cast<uint8_t>((f & 0x03) | pair_bits(f & 0x0C, 0x0C, mirrored) | pair_bits(f & 0x30, 0x30, mirrored));
        store_u8(rdram, o + rec::effect_bits, load_u8(rdram, o + rec::effect_bits) | bits);
    }
    const uint8_t count = static_cast<uint8_t>(load_u8(rdram, a + rec::effect_count) + count_slot_bits(load_u8(rdram, o + rec::effect_bits)));
    store_u8(rdram, a + rec::effect_count, count);
    store_u8(rdram, o + rec::effect_count, count);
}

// resolve_action_exchange(task) -> 1 when the hit was resolved: states 2 and
// 4..7, once O's pending byte asks for the effect resolution.
ZEPHR_FUNC void func_8022BA44_5DC8A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t a = acting_record(rdram), o = opposite(a);
    const uint8_t state = class_of(rdram, a);
    if (state != 2 && (state < 4 || state > 7)) return return_u32(ctx, 0);
    // The hit is resolved only in the call that consumes O's pending byte 1:
    // without it the routine returns 0 and resolves nothing.
    if (load_u8(rdram, o + rec::pending) != 1) return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, o + rec::pending, 0);
    store_u8(rdram, a + rec::effect_count, 0);
    call_guest(rdram, ctx, overlay_function(s20::apply_action_effect_flags_address), a, o);
    if (load_u8(rdram, a + rec::effect_flag) == 0 || status_field(rdram, o, hit_block_shift) != 0) return return_u32(ctx, 0);
    resolve_hit(rdram, ctx, task);
    return_u32(ctx, 1);
}

// resolve_timed_state_exchange(task) -> 1 when A's pending byte was set
// (states 12 and 19): the hit is resolved when A's action takes effect.
ZEPHR_FUNC void func_8022BB28_5DC988(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t a = acting_record(rdram);
    const uint8_t state = class_of(rdram, a);
    if ((state != 12 && state != 19) || load_u8(rdram, a + rec::pending) == 0) return return_u32(ctx, 0);
    store_u8(rdram, a + rec::pending, 0);
    if (load_u8(rdram, a + rec::effect_flag) != 0) {
        store_u8(rdram, a + rec::timed_hits, static_cast<uint8_t>(load_u8(rdram, a + rec::timed_hits) + 1));
        GuestFrame frame(ctx, 0x18);
        resolve_hit(rdram, ctx, task);
    }
    return_u32(ctx, 1);
}

// spawn_shown_value_task(task) -> 1 when O's pending byte was 2: O's +0x40
// and a number pop-up show 30 % of O's last attack value.
ZEPHR_FUNC void func_8022BBB0_5DCA10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t o = opposite(acting_record(rdram));
    if (load_u8(rdram, o + rec::pending) != 2) return return_u32(ctx, 0);
    store_u8(rdram, o + rec::pending, 0);
    const float share = static_cast<float>(load_u16(rdram, o + rec::attack_value)) * 3.0f / 10.0f;
    const uint16_t value = static_cast<uint16_t>(round_half(share));
    store_u16(rdram, o + rec::shown_value, value);
    GuestFrame frame(ctx, 0x18);
    const uint32_t popup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, g::number_popup_descriptor));
    if (!missing(popup)) {
        store_u16(rdram, popup + popup_value, value);
        store_u8(rdram, popup + popup_side, o == other_record ? 1 : 0);
        store_u8(rdram, popup + popup_variant, 3);
    }
    return_u32(ctx, 1);
}

// resolve_counter_action_exchange(task) -> 1 when state 15 acted on O's
// pending byte: the special action 80 or 81 by O's facing and A's stance,
// its effect flags as O's bits, then the hit.
ZEPHR_FUNC void func_8022C1B4_5DD014(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t a = acting_record(rdram), o = opposite(a);
    if (class_of(rdram, a) != 15 || load_u8(rdram, a + rec::effect_flag) == 0 || load_u8(rdram, o + rec::pending) == 0)
        return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t faces =
        call_guest(rdram, ctx, overlay_function(s156::opponent_faces_side_direction_address), o) != 0 ? 1u : 0u;
    const uint32_t action = first_special_action + (status_field(rdram, a, stance_shift) == 1 ? faces : 1 - faces);
    store_u8(rdram, a + rec::current_action, static_cast<uint8_t>(action));
    store_u32(rdram, a + rec::action_record, act::address(action));
    call_guest(rdram, ctx, overlay_function(s20::clamp_side_gauge_address));
    store_u8(rdram, o + rec::effect_bits, load_u8(rdram, act::address(action) + act::effect_flags));
    store_u8(rdram, a + rec::effect_count, 1);
    store_u8(rdram, o + rec::effect_count, 1);
    store_u8(rdram, a + rec::effect_flag, 0);
    store_u8(rdram, o + rec::pending, 0);
    resolve_hit(rdram, ctx, task);
    return_u32(ctx, 1);
}
