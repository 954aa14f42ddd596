// The numbers behind item and strike effects: attack damage with the second
// record's mode multiplier, the stun some attacks add, percentage restores
// with a minimum, and the status timers' clearing.
#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"
#include "zephr/convert.h"

using namespace velquora::section156;

namespace {

namespace gsf = velquora::section156::fight::gs;

constexpr uint32_t mode_multiplier_word = 0x8038BA70;
constexpr uint8_t no_damage_bit = 0x08;
constexpr uint8_t effect_flag_status_b = 0x20;

int32_t trunc_f32(float value) { return zephr::trunc_to_s32(static_cast<double>(value)); }

// The restore amount of percent of a maximum, at least the minimum.
uint16_t restore_amount(int16_t maximum, uint8_t percent, uint16_t minimum) {
    // For a maximum of 250 and 30 percent, q is 75. A minimum of 100 then returns 100, while a
    // minimum of 50 returns 75. A negative maximum also ends at the minimum. The result is not
    // capped at the maximum.
    const float q = static_cast<float>(maximum) * static_cast<float>(percent) / 100.0f;
    if (static_cast<float>(minimum) > q) return minimum;
    return static_cast<uint16_t>(trunc_f32(q));
}

}  // namespace

// compute_attack_damage(attacker record, power, rate, scale) -> damage
ZEPHR_FUNC void func_80379490_81D0B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t attacker = arg_u32(ctx, 0);
    const auto power = static_cast<uint16_t>(arg_u32(ctx, 1));
    const auto rate = static_cast<uint8_t>(arg_u32(ctx, 2));
    const float scale = arg_word_f32(rdram, ctx, 3);
    const bool second = attacker == g::game_state + rec::other;
    float m = 1.0f;
    // With this bit set the second record deals no damage, and the first deals its damage with
    // multiplier 1.
    if ((load_u8(rdram, g::game_state + gsf::side_selector) & no_damage_bit) != 0) {
        if (second) return return_u32(ctx, 0);
    } else if (second && load_u16(rdram, g::game_state + gsf::game_mode) != gsf::mode_no_computer_a) {
        // The mode affects the second record's attacks alone. Mode 2 multiplies by 1.5, mode 1 by
        // a factor from the module's data, and other modes leave 1.
        const uint8_t mode = load_u8(rdram, g::game_state + gsf::mode_byte);
        if (mode == 2) m = 1.5f;
        else if (mode == 1) m = load_f32(rdram, module_data(mode_multiplier_word));
    }
    // The rate is a percentage. The largest product, 255 times 65535, is below 2^24, so the
    // conversion to float below is exact.
    const int32_t n = int32_t{rate} * int32_t{power};
    // Power 40 at rate 150 gives 6000; with multiplier 1.5 and scale 1 the damage is 90. The
    // fraction is dropped once, at the end.
    const int32_t damage = trunc_f32(m * static_cast<float>(n) / 100.0f * scale);
    return_u32(ctx, static_cast<uint16_t>(damage));
}

// apply_stun(target record, level, rate, scale)
ZEPHR_FUNC void func_803795D8_81D1F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t target = arg_u32(ctx, 0);
    const auto level = static_cast<uint8_t>(arg_u32(ctx, 1));
    const auto rate = static_cast<uint8_t>(arg_u32(ctx, 2));
    const float scale = arg_word_f32(rdram, ctx, 3);
    // This division is in integers and drops its fraction before the scale is applied: level 1 at
    // rate 37 gives 29, and scale 2 makes 58, not 59.
    const int32_t d = 80 * int32_t{level} * int32_t{rate} / 100;
    const auto s = static_cast<uint8_t>(trunc_f32(static_cast<float>(d) * scale));
    // The timer is written before the zero test, so a result of 0 ends a running timer but leaves
    // the status byte as it was.
    store_u8(rdram, target + rec::stun_timer, s);
    if (s == 0) return;
    // The mask clears bits 1 to 4 and then bit 3 is set, replacing that field while bits 0 and 5
    // to 7 survive: 0xFF becomes 0xE9.
    store_u8(rdram, target + rec::status_byte_0, static_cast<uint8_t>((load_u8(rdram, target + rec::status_byte_0) & 0xE1) | 0x08));
}

// status_marker_hook(record): nothing to do
ZEPHR_FUNC void func_803796C8_81D2E8(uint8_t*, zephr_context*) {}

// clear_status_b(record)
ZEPHR_FUNC void func_803796D0_81D2F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    // Timer and flag bit are cleared together, so neither is left saying that the status still
    // runs.
    store_s16(rdram, record + rec::status_b_timer, 0);
    store_u8(rdram, record + rec::effect_flags, load_u8(rdram, record + rec::effect_flags) & static_cast<uint8_t>(~effect_flag_status_b));
}

// clear_status_a_timer(record)
ZEPHR_FUNC void func_803796E4_81D304(uint8_t* rdram, zephr_context* ctx) {
    // Unlike the clearing of status b, this leaves the effect flags untouched.
    store_s16(rdram, arg_u32(ctx, 0) + rec::status_a_timer, 0);
}

// health_restore_amount(record, percent, minimum) -> amount
ZEPHR_FUNC void func_803796EC_81D30C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    // The amount is computed from the maximum, not from current health, and the record is not
    // changed.
    return_u32(ctx, restore_amount(load_s16(rdram, record + rec::health_max), static_cast<uint8_t>(arg_u32(ctx, 1)),
                                   static_cast<uint16_t>(arg_u32(ctx, 2))));
}

// energy_restore_amount(record, percent, minimum) -> amount
ZEPHR_FUNC void func_803797F8_81D418(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    // The same rule as for health, applied to the energy maximum: 40 at 25 percent with minimum 15
    // gives 15, since 10 is below it.
    return_u32(ctx, restore_amount(load_s16(rdram, record + rec::energy_max), static_cast<uint8_t>(arg_u32(ctx, 1)),
                                   static_cast<uint16_t>(arg_u32(ctx, 2))));
}
