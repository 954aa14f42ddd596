// The values a landed damaging action is built from: the drain of the
// defender's second gauge, the acting record's attack value (its attack stat
// scaled by a skill value from its part levels by the action's group, plus the
// action's base power and a bonus from the value of the move it uses), and the
// defender's defence value (its defence stat spread by the status weights of
// the slots the hit affects).
#include <cstdlib>

#include "fight_rules.h"
#include "velquora/section_006.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;

constexpr int16_t full_gauge = 100;

// The ten group factors in their order in the section's data.
enum Factor : uint32_t { K5, K6, K7a, K7b, K8a, K8b, K9, K10a, K10b, K10c };
double factor(const uint8_t* rdram, Factor k) { return data_f64(rdram, g::attack_group_factors + 8 * k); }

uint32_t move_magnitude(const uint8_t* rdram, uint32_t record) {
    return static_cast<uint32_t>(std::abs(move_value(rdram, record, entry_byte(rdram, record, act::move_index))));
}

// The skill value of the action's group from the part levels L0..L5.
uint16_t skill(const uint8_t* rdram, uint32_t a, uint8_t group) {
    double l[rec::slot_count];
    uint32_t whole[rec::slot_count];
    for (uint32_t i = 0; i < rec::slot_count; ++i) {
        whole[i] = slot_u16(rdram, a, rec::part_levels, i);
        l[i] = whole[i];
    }
    const double chosen = (load_u32(rdram, a + rec::status) >> mirror_shift & 3) == 2 ? l[4] : l[5];
    double s = 0.0;
    switch (group) {
        case 0: s = l[1] + 1.5 * l[2] + 0.5 * chosen; break;
        case 1: s = l[1] + 1.5 * l[3] + 0.5 * chosen; break;
        case 2: s = 0.5 * l[1] + 1.5 * l[4] + 0.5 * l[5]; break;
        case 3: s = 0.5 * l[1] + 0.5 * l[4] + 1.5 * l[5]; break;
        case 4: s = l[1] + (l[2] + l[3]) / 2.0 + (l[4] + l[5]) / 2.0; break;
        case 5: s = l[1] + factor(rdram, K5) * l[2] + factor(rdram, K5) * l[3]; break;
        case 6: s = l[1] + whole[2] / 2 + whole[3] / 2 + factor(rdram, K6) * l[4] + factor(rdram, K6) * l[5]; break;
        case 7: s = l[1] + factor(rdram, K7a) * (l[2] + l[3]) + factor(rdram, K7b) * (l[4] + l[5]); break;
        case 8: s = l[1] + factor(rdram, K8b) * l[2] + factor(rdram, K8a) * l[3]; break;
        case 9: return static_cast<uint16_t>(zephr::trunc_to_s32(l[1] + factor(rdram, K9) * l[4] + factor(rdram, K9) * l[5]));
        case 10:
            s = l[1] + factor(rdram, K10c) * l[2] + factor(rdram, K10b) * l[3] + factor(rdram, K10a) * l[4] +
                factor(rdram, K10a) * l[5];
            break;
        case 11: return static_cast<uint16_t>(whole[0]);
        default: return static_cast<uint16_t>(whole[2]);
    }
    return static_cast<uint16_t>(round_half(s));
}

float sqrt_f32(uint8_t* rdram, zephr_context* ctx, float value) { return call_guest_f32(rdram, ctx, s6::sqrtf, value); }

// The bonus of the move's value over the action's threshold, by its curve.
int32_t move_bonus(uint8_t* rdram, zephr_context* ctx, uint32_t a) {
    const int32_t over = static_cast<int32_t>(move_magnitude(rdram, a)) - entry_byte(rdram, a, act::bonus_threshold);
    const int32_t x = over < 0 ? 0 : over;
    const int32_t q = entry_byte(rdram, a, act::bonus_scale);
    int32_t b = 0;
    switch (entry_byte(rdram, a, act::bonus_curve)) {
        case 0: b = x * q; break;
        case 1: b = zephr::trunc_to_s32(static_cast<float>(q) * sqrt_f32(rdram, ctx, static_cast<float>(110 * x))); break;
        case 2: b = q * (x / 10) * (x / 10); break;
        case 3: b = zephr::trunc_to_s32(static_cast<float>(q) * sqrt_f32(rdram, ctx, static_cast<float>(220 * x))); break;
        case 4: b = q * (x / 14) * (x / 14); break;
        // Curves 5 and above are given no bonus: the game reads a value that
        // nothing sets for them.
        default: b = 0; break;
    }
    const int16_t as_halfword = static_cast<int16_t>(b);
    return as_halfword < 0 ? 0 : as_halfword / 100;
}

}  // namespace

// compute_gauge_drain(task, A) -> the drain before the gauge limit; the
// defender's deduction +0x42 = that drain (halved when it answered, scaled by
// A's first-gauge copy below 100), at most its second gauge.
ZEPHR_FUNC void func_8022EE7C_5DFCDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 1), d = opposite(a);
    const uint8_t p = entry_byte(rdram, a, act::drain_power);
    if (p == 0) return return_u32(ctx, 0);
    const double v = move_magnitude(rdram, a);
    uint32_t drain = static_cast<uint16_t>(zephr::trunc_to_s32(p * (1.5 * v + 1.0) / data_f64(rdram, g::drain_divisor)));
    if (load_u8(rdram, d + rec::response_flag) != 0) drain /= 2;
    const int16_t copy = load_s16(rdram, a + rec::gauge_copy);
    if (copy < full_gauge) drain = static_cast<uint16_t>(drain * static_cast<uint32_t>(static_cast<int32_t>(copy)) / 100u);
    const int32_t second = load_s16(rdram, d + rec::second_gauge);
    store_u16(rdram, d + rec::second_deduction, static_cast<uint16_t>(static_cast<int32_t>(drain) < second ? drain : second));
    return_u32(ctx, drain);
}

// compute_attack_value(A) -> attack (u16, also in +0x9A) = attack stat x
// (scale x skill + offset) + base power + move bonus, rounded.
ZEPHR_FUNC void func_8022DB40_5DE9A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0);
    const uint16_t s = skill(rdram, a, entry_byte(rdram, a, act::category));
    store_u16(rdram, a + rec::attack_value, s);
    const float f = static_cast<float>(data_f64(rdram, g::skill_scale) * s + data_f64(rdram, g::skill_offset));
    GuestFrame frame(ctx, 0x20);
    const int32_t bonus = move_bonus(rdram, ctx, a);
    const float power = static_cast<float>(entry_byte(rdram, a, act::base_power) + bonus);
    const float sum = static_cast<float>(load_u16(rdram, a + rec::attack_stat)) * f + power;
    const uint16_t attack = static_cast<uint16_t>(round_half(sum));
    store_u16(rdram, a + rec::attack_value, attack);
    return_u32(ctx, attack);
}

// compute_defence_value(D) -> defence (u16, also in +0x9C) = defence stat x
// (base + spread x the weights of the hit slots / the effect count), rounded.
ZEPHR_FUNC void func_8022F0E0_5DFF40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t d = arg_u32(ctx, 0);
    const uint8_t bits = load_u8(rdram, d + rec::effect_bits);
    uint32_t w = 0;
    for (uint32_t i = 0; i < rec::slot_count; ++i)
        if ((bits >> i & 1) != 0) w += slot_u16(rdram, d, rec::slot_weights, i);
    // An effect count of 0 (a queued-kind resolution with an empty queue, which
    // also leaves w at 0) divides by 1 instead.
    const uint8_t count = load_u8(rdram, d + rec::effect_count);
    const double n = count == 0 ? 1.0 : count;
    const double m = data_f64(rdram, g::defence_base) + data_f64(rdram, g::defence_spread) * w / n;
    const float product = static_cast<float>(load_u16(rdram, d + rec::defence_stat)) * static_cast<float>(m);
    const uint16_t defence = static_cast<uint16_t>(round_half(product));
    store_u16(rdram, d + rec::defence_value, defence);
    return_u32(ctx, defence);
}
