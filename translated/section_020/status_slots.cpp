// The six status slots of a combatant record: hits wear their build-ups down,
// a build-up below zero starts the slot's status for a time that grows with
// the slot's counter, and every frame a running status counts down, raises
// the counter (to 100) and refills the build-up to counter per cent of the
// maximum hit points; at the end the slot's effect is undone.
#include "fight_rules.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;

constexpr uint8_t slot0_bit = 0x02;
constexpr uint16_t quickening_value = 50;
constexpr int16_t counter_cap = 100;
constexpr uint32_t slot_task_flag = 0x90;

int16_t timer(const uint8_t* rdram, uint32_t record, uint32_t slot) { return slot_s16(rdram, record, rec::slot_timers, slot); }

void restore_scaled_value(uint8_t* rdram, uint32_t record) {
    store_f32(rdram, record + rec::slot_scaled, load_f32(rdram, record + rec::slot_saved));
    store_f32(rdram, record + rec::slot_saved, 0.0f);
}

void end_slot(uint8_t* rdram, uint32_t record, uint32_t slot) {
    switch (slot) {
        case 0: store_u8(rdram, record + rec::status, load_u8(rdram, record + rec::status) & status_bits_keep); break;
        case 2:
        case 3:
            if (timer(rdram, record, slot ^ 1) == 0) restore_scaled_value(rdram, record);
            break;
        case 4:
        case 5:
            if (timer(rdram, record, slot ^ 1) == 0) store_u16(rdram, record + rec::quickening, 0);
            break;
        default: break;
    }
}

void start_slot(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, uint32_t slot) {
    if (slot >= 4) store_u16(rdram, record + rec::quickening, quickening_value);
    const uint32_t duration =
        static_cast<uint32_t>(call_guest(rdram, ctx, overlay_function(s20::status_slot_duration_address), record, slot));
    set_slot(rdram, record, rec::slot_timers, slot, static_cast<int32_t>(duration));
    if (slot == 0) {
        store_u8(rdram, record + rec::status, (load_u8(rdram, record + rec::status) & status_bits_keep) | slot0_bit);
    } else if (slot == 2 || slot == 3) {
        // The first of slots 2 and 3 to start keeps the unscaled value; the
        // other finds it kept and leaves the value as it is.
        if (load_f32(rdram, record + rec::slot_saved) == 0.0f) {
            const float value = load_f32(rdram, record + rec::slot_scaled);
            store_f32(rdram, record + rec::slot_saved, value);
            const double k = data_f64(rdram, slot == 2 ? g::slot_2_scale : g::slot_3_scale);
            store_f32(rdram, record + rec::slot_scaled, static_cast<float>(k * static_cast<double>(value)));
        }
    } else if (slot >= 4) {
        const uint32_t descriptor =
            velquora::relocated_address(156, velquora::section_156::link_address, g::status_slot_task_descriptor);
        const uint32_t created = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, descriptor));
        if (!missing(created)) store_u8(rdram, created + slot_task_flag, 1);
    }
}

}  // namespace

// status_slot_duration(record, slot) -> counter x 6 frames for slot 0, x 10 for the others (u16).
ZEPHR_FUNC void func_8022F630_5E0490(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t slot = arg_u32(ctx, 1) & 0xFF;
    const int32_t counter = slot_s16(rdram, record, rec::slot_counters, slot);
    return_u32(ctx, static_cast<uint16_t>(counter * (slot == 0 ? 6 : 10)));
}

// start_due_status_slots(task, record): every slot whose build-up is below
// zero and whose timer is 0 starts (a counter of 0 gives a duration of 0, so
// such a slot starts again at every call while its build-up stays below 0).
ZEPHR_FUNC void func_8022F680_5E04E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    for (uint32_t slot = 0; slot < rec::slot_count; ++slot) {
        if (slot_s16(rdram, record, rec::slot_buildups, slot) < 0 && timer(rdram, record, slot) == 0)
            start_slot(rdram, ctx, task, record, slot);
    }
}

// spread_hit_over_status_slots(record, amount) -> f0 = the sum of the ratios:
// the amount is shared among the slots of the effect bits in inverse
// proportion to their weights, each share truncated.
ZEPHR_FUNC void func_8022F248_5E00A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t amount = arg_u32(ctx, 1) & 0xFFFF;
    const uint8_t bits = load_u8(rdram, record + rec::effect_bits);
    if (bits == 0) return set_f32(ctx, 0, 0.0f);
    float w[rec::slot_count];
    float top = 0.0f;
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        w[i] = static_cast<float>(slot_u16(rdram, record, rec::slot_weights, i));
        if (w[i] < 1.0f) w[i] = 1.0f;
        if ((bits >> i & 1) != 0 && w[i] > top) top = w[i];
    }
    float ratio[rec::slot_count];
    float sum = 0.0f;
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        ratio[i] = top / w[i];
        if ((bits >> i & 1) != 0) sum += ratio[i];
    }
    if (sum == 0.0f) sum = 1.0f;
    const float unit = static_cast<float>(amount) / sum;
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        if ((bits >> i & 1) == 0) continue;
        const int32_t share = zephr::trunc_to_s32(ratio[i] * unit);
        set_slot(rdram, record, rec::slot_buildups, i, slot_s16(rdram, record, rec::slot_buildups, i) - share);
    }
    set_f32(ctx, 0, sum);
}

// tick_combatant_status_slots(record): each running slot counts down (ending
// its effect at 0), raises its counter up to 100 and refills its build-up to
// counter per cent of the maximum hit points.
ZEPHR_FUNC void func_8022F850_5E06B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    for (uint32_t slot = 0; slot < rec::slot_count; ++slot) {
        const int16_t t = timer(rdram, record, slot);
        if (t <= 0) continue;
        set_slot(rdram, record, rec::slot_timers, slot, t - 1);
        if (t - 1 == 0) end_slot(rdram, record, slot);
        int32_t counter = slot_s16(rdram, record, rec::slot_counters, slot) + 1;
        if (counter > counter_cap) counter = counter_cap;
        set_slot(rdram, record, rec::slot_counters, slot, counter);
        const int32_t refill = counter * load_s16(rdram, record + rec::max_health) / 100;
        set_slot(rdram, record, rec::slot_buildups, slot, refill);
    }
}
