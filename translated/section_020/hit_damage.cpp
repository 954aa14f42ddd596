// The damage of one landed action from its attack and defence values: the
// gauge, class, facing, boost, resistance, affinity, reduction, eighths and
// response steps, the cap, the severity of the hit against the defender's
// maximum hit points, the number pop-up of the damage and the share passed
// on to the defender's status slots.
#include "fight_rules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// Four digits at most, which also keeps the result inside the 16-bit fields it is stored in.
constexpr int32_t damage_cap = 9999;
constexpr uint16_t critical_sound = 539;
constexpr uint32_t announcement_kind = 0x90;  // u8: 1 weak hit, 0 critical hit
constexpr uint32_t popup_value = 0x94, popup_side = 0x96, popup_variant = 0x97, popup_delay = 0x98;
constexpr uint32_t resistance_kind = 3;
constexpr uint8_t spares_current = 0x08;

// The factor's type picks the overload: a float factor multiplies in single precision, a double
// one in double, so changing a literal's type can change the rounding.
int32_t scaled(int32_t base, float factor) { return round_half(static_cast<float>(base) * factor); }
int32_t scaled(int32_t base, double factor) { return round_half(static_cast<double>(base) * factor); }

void announce(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint8_t kind) {
    // The descriptor belongs to section 156, so its address has to follow where that section is
    // loaded.
    const uint32_t descriptor =
        velquora::relocated_address(156, velquora::section_156::link_address, g::hit_announcement_descriptor);
    const uint32_t task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, descriptor));
    if (!missing(task)) store_u8(rdram, task + announcement_kind, kind);
}

// The byte of the resistance block (from +0x5B) that an action number selects.
uint32_t resistance_byte(uint8_t action) {
    // Single numbers are matched before the ranges. What neither names, such as 34, 37 to 55 or 62
    // to 64, ends at 0x63.
    switch (action) {
        case 0: case 1: case 8: case 9: case 85: return 0x5B;
        case 2: case 3: case 10: case 11: return 0x5C;
        case 6: case 7: return 0x5D;
        case 4: case 5: case 12: case 13: case 84: return 0x5E;
        case 80: case 81: return 0x60;
        case 32: case 33: case 35: case 36: case 82: case 83: return 0x61;
        default: break;
    }
    if (action >= 26 && action <= 31) return 0x5F;
    if (action >= 14 && action <= 19) return 0x60;
    if (action >= 20 && action <= 25) return 0x62;
    if (action >= 57 && action <= 61) return 0x64;
    if (action == 56 || (action >= 65 && action <= 76)) return 0x65;
    return 0x63;
}

uint32_t affinity_column(uint8_t action) {
    // Column 0 takes 0 to 13, 84 and 85, column 1 takes 14 to 36 and 80 to 83, and column 2 the
    // rest.
    if (action <= 13 || action == 84 || action == 85) return 0;
    if (action <= 36 || (action >= 80 && action <= 83)) return 1;
    return 2;
}

void bump(uint8_t* rdram, uint32_t address) { store_u8(rdram, address, static_cast<uint8_t>(load_u8(rdram, address) + 1)); }

}  // namespace

// classify_hit_severity(damage, record): +0x2F8 = 1..4 by the damage against
// its maximum hit points (3 for a full-power hit over the cap share); a damage
// that reaches its hit points marks it down (+0x30 bit 5, bit 6 cleared).
ZEPHR_FUNC void func_8023011C_5E0F7C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t d = static_cast<int32_t>(arg_u32(ctx, 0) & 0xFFFF);
    const uint32_t e = arg_u32(ctx, 1), other = opposite(e);
    const int32_t m = load_s16(rdram, e + rec::max_health);
    // The mask clears bits 5 and 6 together before bit 5 is set; the status bits 1 to 4 stay as
    // they are.
    if (d >= load_s16(rdram, e + rec::health)) store_u8(rdram, e + rec::status, (load_u8(rdram, e + rec::status) & 0x9F) | 0x20);
    uint8_t severity;
    // This test comes first, so a hit that passes it is graded 3 even where the bands below would
    // give 4.
    if (load_f32(rdram, other + rec::damage_factor) == 1.0f && load_u16(rdram, other + rec::gauge_copy) >= 100 &&
        d > data_f64(rdram, g::severity_cap_factor) * m) {
        severity = 3;
    } else {
        // The limits truncate and belong to the higher grade: with a maximum of 200 they are 30,
        // 50 and 70, so 29 gives 1, 30 gives 2, 50 gives 3 and 70 gives 4.
        severity = d < m * 15 / 100 ? 1 : d < m / 4 ? 2 : d < m * 35 / 100 ? 3 : 4;
    }
    store_u8(rdram, e + rec::severity, severity);
}

// compute_hit_damage(task, attack, defence, defender) -> the status share:
// the damage is dealt to the defender's +0x40 and +0x9A, graded, shown by a
// number pop-up, and its share by the action's per cent goes to its slots.
ZEPHR_FUNC void func_80230DD4_5E1C34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t attack = static_cast<uint16_t>(arg_u32(ctx, 1)), defence = static_cast<uint16_t>(arg_u32(ctx, 2));
    // The attacker is not passed in; it is taken as the record opposite the defender.
    const uint32_t d = arg_u32(ctx, 3), t = opposite(d);
    const uint8_t action = load_u8(rdram, t + rec::current_action);
    const uint8_t attacker_class = class_of(rdram, t);
    GuestFrame frame(ctx, 0x20);

    // The signed 16-bit reading turns a defence above the attack into a negative number, which
    // becomes 0: 40 against 55 gives 0, not 65521.
    int32_t base = static_cast<int16_t>(attack - defence);
    if (base < 0) base = 0;
    const uint16_t gauge_copy = load_u16(rdram, t + rec::gauge_copy);
    // clamp_side_gauge stores the gauge here before limiting it. A copy of 70 turns 45 into 31.5,
    // rounded to 32; actions above 81 skip this.
    if (gauge_copy < 100 && action <= 81) base = round_half(static_cast<float>(gauge_copy) * static_cast<float>(base) / 100.0f);

    // Only classes 0 and 1 go through the damage factor, the weak hit and the critical hit.
    if (attacker_class >= 2) {
        if (load_u8(rdram, d + rec::response_flag) == 0) bump(rdram, t + rec::strong_hits);
    } else {
        const float m = load_f32(rdram, t + rec::damage_factor);
        base = scaled(base, m);
        if (static_cast<double>(m) <= data_f64(rdram, g::weak_hit_factor)) {
            announce(rdram, ctx, task, 1);
            // The halving follows the scaling and truncates, so 45 becomes 22.
            base /= 2;
        } else if (m >= 1.0f) {
            bump(rdram, t + rec::strong_hits);
            if (gauge_copy >= 100) {
                const int32_t divisor = load_u16(rdram, t + rec::second_gauge_copy) < 20 ? 32 : 64;
                // The bias is a signed byte: 8 of its 256 values are multiples of 32 and 4 are
                // multiples of 64, so a second gauge below 20 lets twice as many values through.
                // Zero passes in both cases.
                if (load_s8(rdram, t + rec::cycle_bias) % divisor == 0) {
                    base = scaled(base, 2.0f);
                    announce(rdram, ctx, task, 0);
                    call_guest(rdram, ctx, s6::play_sound, critical_sound);
                }
            }
        }
    }

    // A result of 0 for the defender's task adds half, rounded: 45 becomes 68.
    if (call_guest(rdram, ctx, overlay_function(s20::object_facing_within_side_arc_address), task_of(rdram, d)) == 0)
        base = scaled(base, 1.5f);

    if (load_u8(rdram, t + rec::boost_flag) != 0 && attacker_class <= 1) {
        // This step truncates where the one above rounds, so 45 becomes 67.
        base = zephr::trunc_to_s32(static_cast<float>(base) * 1.5f);
        // With the flag cleared here, the response step further down no longer reduces this hit.
        store_u8(rdram, d + rec::response_flag, 0);
    }

    if (d == other_record) {
        const uint32_t aux = aux_of(rdram, other_record);
        const uint32_t block = load_u32(rdram, other_record + rec::opponent_entry);
        // The selected byte is a per cent: 100 changes nothing, 50 turns 45 into 23.
        if (!missing(aux) && load_u8(rdram, aux + aux_kind) == resistance_kind && !missing(block))
            base = round_half(static_cast<float>(base) * load_u8(rdram, block + resistance_byte(action)) / 100.0f);
    }

    const uint32_t defender_aux = aux_of(rdram, d);
    const uint8_t row = missing(defender_aux) ? 0 : load_u8(rdram, defender_aux + aux_style);
    if (attacker_class < 11 && row >= 1 && row <= 3) {
        // Each style has a row of three doubles, 24 bytes; style 2 with action 20 reads at offset
        // 24 + 8 = 32. Style 0 has no row and skips the step.
        const uint32_t cell = section20_data(g::affinity_table) + 24 * (row - 1u) + 8 * affinity_column(action);
        base = scaled(base, load_f64(rdram, cell));
    }

    const int32_t p = call_guest(rdram, ctx, s11::sequence_link_bonus, t);
    base = (100 - p) * base / 100;
    // The argument is a tenth of the damage after the link reduction, so these two steps cannot be
    // swapped.
    base += static_cast<uint16_t>(call_guest(rdram, ctx, overlay_function(s20::rng_next_u16_address), static_cast<uint32_t>(base / 10)));

    const uint8_t eighths_byte = load_u8(rdram, g::game_state + damage_eighths);
    const int32_t k = eighths_byte & 7;
    // The low three bits take off 0 to 7 eighths: with 3, 45 becomes 45 * 5 / 8 = 28.
    if (k > 0) base = base * (8 - k) / 8;

    if (load_u8(rdram, d + rec::response_flag) != 0) {
        switch (class_of(rdram, d)) {
            case 13: base = round_half(base / 3.0); break;
            case 18: base = scaled(base, data_f64(rdram, g::class18_response_factor)); break;
            case 14:
            case 20: break;
            default:
                // Any other response class stops the hit completely, unless the attacker's class
                // is 16.
                if (attacker_class != 16) base = 0;
                break;
        }
    }

    if (base >= 10000) base = damage_cap;
    // A spared record still goes through grading, the pop-up and the slots, with a damage of 0.
    if ((eighths_byte & spares_current) != 0 && d == current_record) base = 0;
    const uint16_t damage = static_cast<uint16_t>(base);

    // The grading needs the final damage, since it also decides whether the defender is marked
    // down.
    call_guest(rdram, ctx, overlay_function(s20::classify_hit_severity_address), damage, d);
    store_u16(rdram, d + rec::shown_value, damage);
    store_u16(rdram, d + rec::attack_value, damage);

    const uint32_t popup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, g::number_popup_descriptor));
    // If no task was created only the number is lost; the damage is already stored.
    if (!missing(popup)) {
        store_u16(rdram, popup + popup_value, damage);
        store_u8(rdram, popup + popup_side, d == other_record ? 1 : 0);
        store_u8(rdram, popup + popup_variant, 0);
        store_u8(rdram, popup + popup_delay, 1);
    }

    const uint8_t share_percent = load_u8(rdram, act::address(action) + act::status_share);
    // 45 at 30 per cent gives 13.5, rounded to 14. The same share wears the defender's slots here
    // and, as the return value, the acting side's weak slots in resolve_action_hit.
    const uint16_t share = static_cast<uint16_t>(round_half(static_cast<float>(damage) * share_percent / 100.0f));
    call_guest(rdram, ctx, overlay_function(s20::spread_hit_over_status_slots_address), d, static_cast<uint32_t>(share));
    return_u32(ctx, share);
}
