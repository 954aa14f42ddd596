// The per-frame gauge ticks of a combatant record: the steps of the first and
// second gauge (each paced by a period in frames chosen from the record's
// state and accumulated in tenths; the update applies them), the first
// gauge's pause at each full hundred, the modifier countdown and the status
// timer of the status bits.
#include "fight_rules.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;

constexpr uint8_t fast_first = 0x40, fast_second = 0x80;
constexpr uint32_t hold_shift = 29, slow_bit = 31;
constexpr uint32_t draining = 4;
constexpr uint32_t slot_1_buildup = rec::slot_buildups + 2;
constexpr uint32_t no_steps = 0xFFFF, held_first = 0xFFFD;

uint32_t hold(const uint8_t* rdram, uint32_t record) { return load_u32(rdram, record + rec::state_word) >> hold_shift & 3; }
bool held(const uint8_t* rdram, uint32_t record) { return hold(rdram, record) == 1 || hold(rdram, record) == 2; }
bool slow(const uint8_t* rdram, uint32_t record) { return (load_u32(rdram, record + rec::state_word) >> slow_bit) != 0; }
uint16_t frame(const uint8_t* rdram) { return load_u16(rdram, g::game_state + frame_counter); }
uint16_t task_type_of(const uint8_t* rdram, uint32_t record) {
    const uint32_t task = task_of(rdram, record);
    return missing(task) ? 0 : load_u16(rdram, task + task_type);
}

}  // namespace

// tick_second_gauge(record): +0x60 = this frame's step of the second gauge.
ZEPHR_FUNC void func_8022F99C_5E07FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0), o = opposite(e);
    uint32_t p = 8;
    if ((load_u8(rdram, e + rec::modifier_flags) & fast_second) != 0) {
        p = 1;
    } else if (held(rdram, e) || held(rdram, o)) {
        p = no_steps;
    } else if (slow(rdram, e)) {
        p = 128;
    } else if (load_s16(rdram, e + slot_1_buildup) < 0) {
        p = 16;
    } else if (status_field(rdram, e, draining_shift, 7) == draining) {
        const uint16_t type = task_type_of(rdram, e);
        if ((type != 245 && type != 246) || mode(rdram) == 10) {
            const uint8_t t = load_u8(rdram, e + rec::drain_counter);
            store_u8(rdram, e + rec::drain_counter, static_cast<uint8_t>(t + 1));
            store_u16(rdram, e + rec::second_step, t % 10 == 9 ? 0xFFFF : 0);
            return;
        }
    }
    if (load_s16(rdram, e + rec::second_gauge) >= load_s16(rdram, e + rec::second_gauge_cap) ||
        load_u16(rdram, e + rec::weakening) != 0) {
        store_u16(rdram, e + rec::second_step, 0);
        store_u16(rdram, e + rec::second_accumulator, 0);
        return;
    }
    if (frame(rdram) % p != 0) return store_u16(rdram, e + rec::second_step, 0);
    const uint32_t r = load_u16(rdram, e + rec::second_rate);
    const uint16_t a = static_cast<uint16_t>(load_u16(rdram, e + rec::second_accumulator) + r % 10);
    store_u16(rdram, e + rec::second_accumulator, a);
    store_u16(rdram, e + rec::second_step, static_cast<uint16_t>(r / 10 + a / 10));
    if (a >= 10) store_u16(rdram, e + rec::second_accumulator, a % 10);
}

// tick_first_gauge(record): +0x5E = this frame's step of the first gauge, with
// a pause of some frames at each full hundred by the fighting style.
ZEPHR_FUNC void func_8022FC38_5E0A98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0), o = opposite(e);
    const uint32_t task = task_of(rdram, e);
    const uint32_t model = missing(task) ? 0 : load_u32(rdram, task + task_model);
    uint32_t k = 255;  // no model, no motion: in none of the tables
    if (!missing(model)) {
        GuestFrame guest_frame(ctx, 0x18);
        k = static_cast<uint32_t>(call_guest(rdram, ctx, overlay_function(s20::find_in_motion_tables_address),
                                             load_u32(rdram, model + model_motion))) & 0xFF;
    }
    uint32_t p;
    if ((load_u8(rdram, e + rec::modifier_flags) & fast_first) != 0 || status_field(rdram, e, stance_shift, 3) != 0) {
        p = 1;
    } else if (held(rdram, e) || hold(rdram, o) == 2) {
        p = held_first;
    } else if (slow(rdram, e)) {
        p = 2;
    } else if (status_field(rdram, e, draining_shift, 7) != draining && k != 22 && k != 27 && k != 28) {
        p = 1;
    } else {
        const uint16_t type = task_type_of(rdram, e);
        const bool listed = type == 86 || type == 90 || type == 91 || type == 245 || type == 246 || type == 327;
        p = listed && mode(rdram) != 10 ? 1 : 8;
    }
    if (load_s16(rdram, e + rec::second_gauge) < 20) p += 2;

    const int16_t gauge = load_s16(rdram, e + rec::gauge);
    const int16_t maximum = load_s16(rdram, e + rec::gauge_max);
    if (frame(rdram) % p != 0) {
        store_u16(rdram, e + rec::gauge_step, 0);
    } else {
        const uint16_t a = static_cast<uint16_t>(load_u16(rdram, e + rec::gauge_accumulator) +
                                                 (load_u16(rdram, e + rec::gauge_rate) - gauge / 100));
        store_u16(rdram, e + rec::gauge_accumulator, a);
        store_u16(rdram, e + rec::gauge_step, a >= 10 ? 1 : 0);
        if (a >= 10) store_u16(rdram, e + rec::gauge_accumulator, a % 10);
    }

    const uint32_t aux = aux_of(rdram, e);
    // Without its model block a record has no fighting style and never pauses.
    const bool may_pause = !missing(aux) && load_u8(rdram, aux + aux_kind) == 0 && mode(rdram) != 10;
    const uint8_t pause = load_u8(rdram, e + rec::gauge_pause);
    if (may_pause && pause != 0 && gauge < maximum) {
        store_u8(rdram, e + rec::gauge_pause, static_cast<uint8_t>(pause - 1));
        store_u16(rdram, e + rec::gauge_step, pause - 1 == 0 ? 1 : 0);
    } else if (may_pause && gauge != 0 && gauge < maximum && gauge % 100 == 0 && pause == 0) {
        switch (load_u8(rdram, aux + aux_style)) {
            case 0: store_u8(rdram, e + rec::gauge_pause, 8); break;
            case 1: store_u8(rdram, e + rec::gauge_pause, 31); break;
            case 3: store_u8(rdram, e + rec::gauge_pause, 15); break;
            default: break;  // style 2 starts no pause
        }
    }
    const uint16_t full_frames = load_u16(rdram, e + rec::full_gauge_frames);
    if (maximum == gauge && full_frames != 0xFFFF) store_u16(rdram, e + rec::full_gauge_frames, full_frames + 1);
}

// tick_modifier_countdown(record): on odd frames, while neither record blocks
// it, the weakening counts down, showing its base / 10 at each tenth; at 0 the
// end hook runs.
ZEPHR_FUNC void func_8022FFFC_5E0E5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0), o = opposite(e);
    const uint16_t countdown = load_u16(rdram, e + rec::weakening);
    if (countdown == 0 || (frame(rdram) & 1) == 0 || status_field(rdram, e, countdown_block_shift, 7) != 0 ||
        status_field(rdram, o, countdown_block_shift, 7) != 0)
        return;
    if (countdown % 10 == 0) store_u16(rdram, e + rec::shown_value, load_u8(rdram, e + rec::shown_base) / 10);
    store_u16(rdram, e + rec::weakening, countdown - 1);
    if (countdown - 1 == 0) {
        GuestFrame guest_frame(ctx, 0x18);
        call_guest(rdram, ctx, overlay_function(s156::clear_status_a_timer_address), e);
    }
}

// tick_status_timer(record): the timer of status bits 1..4 counts down and clears them at its end.
ZEPHR_FUNC void func_802300F0_5E0F50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0);
    const uint8_t t = load_u8(rdram, e + rec::status_timer);
    if (t == 0) return;
    store_u8(rdram, e + rec::status_timer, static_cast<uint8_t>(t - 1));
    if (t == 1) store_u8(rdram, e + rec::status, load_u8(rdram, e + rec::status) & status_bits_keep);
}
