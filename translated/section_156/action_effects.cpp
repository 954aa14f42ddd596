// What an item use or a strike does when it reaches its effect: restores of
// the acting record, attacks, stuns and status timers on the other record,
// effect flags, and the number pop-up or status marker task that shows it.
#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"
#include "zephr/convert.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace gsf = velquora::section156::fight::gs;

// number_popup_task work area.
constexpr uint32_t popup_amount = 0x94, popup_side = 0x96, popup_kind = 0x97, popup_delay = 0x98;
constexpr uint8_t kind_health_loss = 0, kind_health_gain = 1, kind_energy_gain = 2;
constexpr uint8_t combined_energy_delay = 20;
// status_timer_marker_task work area.
constexpr uint32_t marker_timer = 0x90;
constexpr uint8_t effect_flag_status_b = 0x20;
constexpr uint8_t state_13 = 13;
// These are addresses of doubles. begin() narrows the chosen scale to a float, while the strike
// power factor stays a double through its multiplication.
constexpr uint32_t item_scale_13 = 0x8038BA78, strike_scale_13 = 0x8038BB18, strike_power_factor = 0x8038BB40;

using velquora::section156::fight::first_record;

// The state of one action while it takes effect. begin() fixes the actor, target and scale; after
// that only last_task changes, and result() finds the return value through it.
struct Effect {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t parent, actor, target;
    float scale;
    uint32_t last_task = 0;  // the last task created, 0 when none was

    int16_t s16(uint32_t record, uint32_t field) const { return load_s16(rdram, record + field); }
    // Callers compute in 32 bits; only the low 16 bits reach the record.
    void set(uint32_t record, uint32_t field, int32_t value) const { store_s16(rdram, record + field, static_cast<int16_t>(value)); }
    uint8_t rate(uint32_t offset) const { return load_u8(rdram, target + rec::element_rates + offset); }

    // last_task is overwritten even when the creation fails, so a failure after an earlier success
    // makes result() return 0.
    uint32_t create(uint32_t descriptor) {
        GuestFrame frame(ctx, 0x18);
        last_task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, descriptor));
        return last_task;
    }
    // A number pop-up; the fields are written only when a task was created.
    uint32_t popup(int32_t amount, uint32_t gauge_record, uint8_t kind, uint8_t delay = 0) {
        const uint32_t task = create(g::number_popup_descriptor);
        if (missing(task)) return 0;
        store_s16(rdram, task + popup_amount, static_cast<int16_t>(amount));
        // The side follows the record whose gauge changes, so a restore passes the actor here.
        store_u8(rdram, task + popup_side, gauge_record == g::game_state + rec::other ? 1 : 0);
        store_u8(rdram, task + popup_kind, kind);
        store_u8(rdram, task + popup_delay, delay);
        return task;
    }
    // Callers pass 0 together with the status_a timer and 1 together with the status_b timer.
    void marker(uint8_t timer) {
        const uint32_t task = create(module_data(g::status_slot_task_descriptor));
        if (!missing(task)) store_u8(rdram, task + marker_timer, timer);
    }
    // The amount comes back as unsigned 16 bits, so a caller can widen it to 32 bits and negate it
    // without losing the sign.
    uint16_t call_amount(uint32_t address, uint32_t record, uint32_t a1, uint32_t a2) const {
        GuestFrame frame(ctx, 0x18);
        return static_cast<uint16_t>(call_guest(rdram, ctx, LOOKUP_FUNC(address), record, a1, a2));
    }
    void call_record(uint32_t address, uint32_t record) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(address), record);
    }
    // The scale is a parameter, not the member, so that actions 28 and 29 can pass 1.0 and leave
    // the target's state out of the result.
    uint16_t damage(uint32_t power, uint8_t rate_value, float with_scale) const {
        GuestFrame frame(ctx, 0x18);
        return static_cast<uint16_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s156::compute_attack_damage_address), actor, power,
                                                uint32_t{rate_value}, with_scale));
    }
    void stun(uint8_t level, uint8_t rate_value) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::apply_stun_address), target, uint32_t{level}, uint32_t{rate_value}, scale);
    }
    // The restored amount shown: what fits in the room left in the gauge.
    static int32_t cut(int32_t amount, int32_t gauge, int32_t maximum) { return gauge + amount > maximum ? maximum - gauge : amount; }
    // The level moves at once and stops at the maximum: 450 plus 100 with a maximum of 500 gives
    // 500. The energy field itself is not touched here; its change waits in energy_loss_pending.
    void raise_energy_level(int32_t b) const {
        const int32_t sum = s16(actor, rec::energy_level) + b, maximum = s16(actor, rec::energy_max);
        set(actor, rec::energy_level, sum < maximum ? sum : maximum);
    }
    // The attack's end: the damage pending on the target, its pop-up, the hit's class.
    void land() {
        // Expects health_loss_pending to be set on the target already. The amount is read from
        // that field and not passed in, so damage, last_damage, pop-up and hit class all rest on
        // the same number.
        const uint32_t task = create(g::number_popup_descriptor);
        set(target, rec::last_damage, s16(target, rec::health_loss_pending));
        const int16_t amount = s16(target, rec::health_loss_pending);
        // Without a pop-up task only the display is lost; the hit is still classified below.
        if (!missing(task)) {
            store_s16(rdram, task + popup_amount, amount);
            // The number belongs to the target, so the side is worked out from the opposite
            // record: 1 when the first record is the attacker.
            store_u8(rdram, task + popup_side, actor == first_record() ? 1 : 0);
            store_u8(rdram, task + popup_kind, kind_health_loss);
        }
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::classify_hit_severity_address),
                   uint32_t{static_cast<uint16_t>(amount)}, target);
    }
    // Replaces whatever was pending on the target; damage does not add up across calls.
    void attack(uint16_t amount) {
        set(target, rec::health_loss_pending, amount);
        land();
    }
    // With two pop-ups the later one counts, so the combined restores return the energy amount and
    // not the health amount.
    uint16_t result() const { return missing(last_task) ? 0 : load_u16(rdram, last_task + popup_amount); }
};

Effect begin(uint8_t* rdram, zephr_context* ctx, uint32_t scale_word) {
    const uint32_t actor = arg_u32(ctx, 1);
    const uint32_t target = other_record(actor);
    // The scale differs from 1.0 only while the target is in state 13, and it is read once, before
    // the action changes anything.
    const float scale = load_u8(rdram, target + rec::state_class) == state_13
                            ? static_cast<float>(load_f64(rdram, module_data(scale_word)))
                            : 1.0f;
    return {rdram, ctx, arg_u32(ctx, 0), actor, target, scale};
}

void health_restore(Effect& e, uint8_t percent, uint16_t minimum) {
    const int32_t a = e.call_amount(s156::health_restore_amount_address, e.actor, percent, minimum);
    // The pending field counts losses, so a gain is stored negative. It holds the whole amount,
    // while the pop-up shows the cut one: 100 restored at 450 of 500 leaves -100 pending and shows
    // 50.
    e.set(e.actor, rec::health_loss_pending, -a);
    e.popup(Effect::cut(a, e.s16(e.actor, rec::health), e.s16(e.actor, rec::health_max)), e.actor, kind_health_gain);
}
void energy_restore(Effect& e, uint8_t percent, uint16_t minimum) {
    const int32_t b = e.call_amount(s156::energy_restore_amount_address, e.actor, percent, minimum);
    e.set(e.actor, rec::energy_loss_pending, -b);
    // Must use the uncut amount, since raise_energy_level() does its own limiting. The pop-up
    // below is cut against the energy field, which this function leaves alone.
    e.raise_energy_level(b);
    e.popup(Effect::cut(b, e.s16(e.actor, rec::energy), e.s16(e.actor, rec::energy_max)), e.actor, kind_energy_gain);
}
// A full health restore; the amount shown is read back from the pending change.
void full_health(Effect& e) {
    // Health minus maximum is the negative of what is missing: 300 of 500 gives -200 pending, and
    // the pop-up then shows 200.
    e.set(e.actor, rec::health_loss_pending, e.s16(e.actor, rec::health) - e.s16(e.actor, rec::health_max));
    const uint32_t task = e.popup(0, e.actor, kind_health_gain);
    if (!missing(task)) store_s16(e.rdram, task + popup_amount, static_cast<int16_t>(-e.s16(e.actor, rec::health_loss_pending)));
}
// The bit is merged in, so the other flags survive and setting the same flag twice changes
// nothing.
void set_flag(const Effect& e, uint32_t record, uint8_t bit) {
    store_u8(e.rdram, record + rec::effect_flags, load_u8(e.rdram, record + rec::effect_flags) | bit);
}

// The percentages serve the energy restores as well; only the minimums differ between the two
// gauges.
constexpr uint8_t health_percent[3] = {25, 50, 75};
constexpr uint16_t health_minimum[3] = {100, 500, 1000}, energy_minimum[3] = {100, 200, 300};

}  // namespace

// spawn_action_effects(parent task, acting record) -> the amount of the last task created
ZEPHR_FUNC void func_80379904_81D524(uint8_t* rdram, zephr_context* ctx) {
    Effect e = begin(rdram, ctx, item_scale_13);
    const uint8_t k = load_u8(rdram, e.actor + rec::action);
    // Action 0 and actions above 37 return 0 before a task is created or a record is changed.
    if (k == 0 || k > 37) return return_u32(ctx, 0);
    switch (k) {
    // The action number picks the table row: action 2 restores by 50 percent with a minimum of
    // 500.
    case 1:
    case 2:
    case 3: health_restore(e, health_percent[k - 1], health_minimum[k - 1]); break;
    case 4: full_health(e); break;
    case 5:
    case 6:
    case 7: energy_restore(e, health_percent[k - 5], energy_minimum[k - 5]); break;
    // The level jumps to the maximum while the energy field keeps its old value, so the pending
    // change and the pop-up can both still be taken from the gap between the two.
    case 8:
        e.set(e.actor, rec::energy_level, e.s16(e.actor, rec::energy_max));
        e.set(e.actor, rec::energy_loss_pending, e.s16(e.actor, rec::energy) - e.s16(e.actor, rec::energy_max));
        e.popup(e.s16(e.actor, rec::energy_max) - e.s16(e.actor, rec::energy), e.actor, kind_energy_gain);
        break;
    case 9:
    case 10:
    case 11: {
        // Both amounts are fetched before either pending field is written, so neither calculation
        // sees the other's change.
        const int32_t a = e.call_amount(s156::health_restore_amount_address, e.actor, health_percent[k - 9], health_minimum[k - 9]);
        const int32_t b = e.call_amount(s156::energy_restore_amount_address, e.actor, health_percent[k - 9], energy_minimum[k - 9]);
        e.set(e.actor, rec::energy_loss_pending, -b);
        e.set(e.actor, rec::health_loss_pending, -a);
        e.popup(Effect::cut(a, e.s16(e.actor, rec::health), e.s16(e.actor, rec::health_max)), e.actor, kind_health_gain);
        e.raise_energy_level(b);
        // The delay of 20 is given to the second pop-up only; the health one starts with 0.
        e.popup(Effect::cut(b, e.s16(e.actor, rec::energy), e.s16(e.actor, rec::energy_max)), e.actor, kind_energy_gain,
                combined_energy_delay);
        break;
    }
    case 12:
        e.set(e.actor, rec::health_loss_pending, e.s16(e.actor, rec::health) - e.s16(e.actor, rec::health_max));
        e.set(e.actor, rec::energy_loss_pending, e.s16(e.actor, rec::energy) - e.s16(e.actor, rec::energy_max));
        e.popup(e.s16(e.actor, rec::health_max) - e.s16(e.actor, rec::health), e.actor, kind_health_gain);
        e.set(e.actor, rec::energy_level, e.s16(e.actor, rec::energy_max));
        e.popup(e.s16(e.actor, rec::energy_max) - e.s16(e.actor, rec::energy), e.actor, kind_energy_gain, combined_energy_delay);
        break;
    // Actions 13 and 14 create no task here, so they return 0; action 15 also restores health and
    // returns that amount.
    case 13: e.call_record(s156::clear_status_b_address, e.actor); break;
    case 14: e.call_record(s156::clear_status_a_timer_address, e.actor); break;
    case 15:
        e.call_record(s156::clear_status_b_address, e.actor);
        e.call_record(s156::clear_status_a_timer_address, e.actor);
        full_health(e);
        break;
    case 20:
    case 21: e.attack(e.damage(100, e.rate(0), e.scale)); break;
    case 22:
    // The stronger hit has the weaker stun: 80 power with level 1 for action 22, 70 power with
    // level 3 for action 23. The damage is stored before the stun, and land() reads the pending
    // field again after it.
    case 23: {
        const uint16_t d = e.damage(k == 22 ? 80 : 70, e.rate(1), e.scale);
        e.set(e.target, rec::health_loss_pending, d);
        e.stun(k == 22 ? 1 : 3, e.rate(1));
        e.land();
        break;
    }
    case 24:
    case 25:
        // A zero rate makes the target immune: no timer, no marker, and 0 is returned.
        if (e.rate(2) == 0) break;
        // The timer is overwritten, not extended, so action 24 can shorten a running 240 to 80.
        e.set(e.target, rec::status_a_timer, k == 24 ? 80 : 240);
        e.marker(0);
        e.call_record(s156::status_marker_hook_address, e.target);
        break;
    case 26: e.attack(e.damage(250, e.rate(3), e.scale)); break;
    case 27: e.attack(e.damage(150, e.rate(3), e.scale)); break;
    // Actions 28 and 29 use a fixed rate of 100 and a scale of 1.0, so neither the target's rates
    // nor state 13 alters them.
    case 28: e.attack(e.damage(400, 100, 1.0f)); break;
    case 29: e.attack(e.damage(250, 100, 1.0f)); break;
    // Actions 30 to 34 flag the actor, 35 and 36 the target. The bits do not follow the action
    // order, and no task is created.
    case 30: set_flag(e, e.actor, 0x01); break;
    case 31: set_flag(e, e.actor, 0x04); break;
    case 32: set_flag(e, e.actor, 0x10); break;
    case 33: set_flag(e, e.actor, 0x80); break;
    case 34: set_flag(e, e.actor, 0x40); break;
    case 35: set_flag(e, e.target, 0x02); break;
    case 36: set_flag(e, e.target, 0x08); break;
    case 37:
        // A target that already has the flag keeps its remaining time instead of restarting at 50,
        // but the marker is created either way.
        if ((load_u8(rdram, e.target + rec::effect_flags) & effect_flag_status_b) == 0) {
            set_flag(e, e.target, effect_flag_status_b);
            e.set(e.target, rec::status_b_timer, 50);
        }
        e.marker(1);
        break;
    default: break;  // 16..19: no effect
    }
    return_u32(ctx, e.result());
}

// spawn_strike_effect(parent task, acting record)
ZEPHR_FUNC void func_8037A884_81E4A4(uint8_t* rdram, zephr_context* ctx) {
    Effect e = begin(rdram, ctx, strike_scale_13);
    const uint8_t s = load_u8(rdram, e.actor + rec::action);
    // Strike kinds 8 and above name no rate: they do no damage (rate 0).
    uint8_t rate_value = 0;
    // Kinds 5, 6 and 7 behave like 0, 1 and 2. Kinds that break out of the switch go on to the
    // damage calculation below.
    switch (s) {
    case 0:
    case 5: rate_value = e.rate(0); break;
    case 1:
    case 6:
        rate_value = e.rate(1);
        // The stun comes before the damage here, whereas item actions 22 and 23 store the damage
        // first.
        e.stun(2, rate_value);
        break;
    case 2:
    case 7:
        // A status strike ends here without damage or a number pop-up, and sets the timer to 160
        // without looking at the target's rate.
        e.set(e.target, rec::status_a_timer, 160);
        e.marker(0);
        e.call_record(s156::status_marker_hook_address, e.target);
        return;
    case 3: rate_value = e.rate(3); break;
    // The rate is fixed, yet the state 13 scale still applies, unlike item actions 28 and 29.
    case 4: rate_value = 100; break;
    default: break;
    }
    const double factor = load_f64(rdram, module_data(strike_power_factor));
    // The product is cut toward zero before it is narrowed to 16 bits: 12.9 becomes 12.
    const auto power = static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(load_u16(rdram, e.actor + rec::strike_power)) * factor));
    e.attack(e.damage(power, rate_value, e.scale));
}
