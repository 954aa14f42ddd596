// The derived combatant stats that the fight reads instead of the base
// values, computed afresh every frame: the effective speed, attack and
// defence stats from the modifier flags and the timed modifiers, and the
// periodic bias byte (with its set-up sister).
#include "fight_rules.h"
#include "velquora/section_006.h"

using namespace velquora::section20::rules;

namespace {

namespace s6 = velquora::section_6;

constexpr uint8_t attack_up = 0x01, attack_down = 0x02, defence_up = 0x04, defence_down = 0x08;
constexpr uint8_t speed_down = 0x10, speed_up = 0x20;

uint8_t flags(const uint8_t* rdram, uint32_t record) { return load_u8(rdram, record + rec::modifier_flags); }
bool weakened(const uint8_t* rdram, uint32_t record) { return load_u16(rdram, record + rec::weakening) != 0; }
double step_if(const uint8_t* rdram, bool set, uint32_t datum) { return set ? data_f64(rdram, datum) : 0.0; }

// A 16-bit stat stored and answered as the record keeps it.
void store_stat(uint8_t* rdram, zephr_context* ctx, uint32_t address, int32_t value) {
    store_u16(rdram, address, static_cast<uint16_t>(value));
    return_s32(ctx, static_cast<int16_t>(value));
}

float sine(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}

}  // namespace

// update_combatant_attack_stat(record) -> +0x4E = base x side factor x
// (1 + up - down - weak), rounded; the other record's side factor applies
// outside modes 10 and 11.
ZEPHR_FUNC void func_8022BD28_5DCB88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    float m = 1.0f;
    if (!two_saved_fighters(rdram) && record == other_record) {
        const uint8_t boost = load_u8(rdram, g::game_state + opponent_boost);
        if (boost == 2) m = 1.5f;
        else if (boost == 1) m = data_f32(rdram, g::attack_factor_boost_1);
    }
    const uint8_t f = flags(rdram, record);
    const double down = step_if(rdram, (f & attack_down) != 0, g::attack_down_step);
    const double up = step_if(rdram, (f & attack_up) != 0, g::attack_up_step);
    const double weak = step_if(rdram, weakened(rdram, record), g::attack_weak_step);
    const float v = static_cast<float>(load_u16(rdram, record + rec::base_attack)) * m;
    store_stat(rdram, ctx, record + rec::attack_stat, round_half(static_cast<double>(v) * (1.0 + up - down - weak)));
}

// update_combatant_defence_stat(record) -> +0x50 = base x (1 + up - down - weak), rounded.
ZEPHR_FUNC void func_8022BECC_5DCD2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t f = flags(rdram, record);
    const double down = step_if(rdram, (f & defence_down) != 0, g::defence_down_step);
    const double up = step_if(rdram, (f & defence_up) != 0, g::defence_up_step);
    const double weak = step_if(rdram, weakened(rdram, record), g::defence_weak_step);
    const double base = load_u16(rdram, record + rec::base_defence);
    store_stat(rdram, ctx, record + rec::defence_stat, round_half(base * (1.0 + up - down - weak)));
}

// update_combatant_speed(record): +0x10 = (1 - down + up + quick) x base
// speed; with flag bit 5 every term uses the first step, else the second.
ZEPHR_FUNC void func_8022C010_5DCE70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t f = flags(rdram, record);
    const double s1 = data_f64(rdram, g::speed_step_1);
    const double step = (f & speed_up) != 0 ? s1 : data_f64(rdram, g::speed_step_2);
    const double up = (f & speed_up) != 0 ? s1 : 0.0;
    const double down = (f & speed_down) != 0 ? step : 0.0;
    const double quick = load_u16(rdram, record + rec::quickening) != 0 ? step : 0.0;
    const double base = load_f32(rdram, record + rec::base_speed);
    store_f32(rdram, record + rec::speed, static_cast<float>((1.0 - down + up + quick) * base));
}

// combatant_cycle_bias(record) -> the set-up bias B x sin(frame x 128), the
// other record half a turn later, as a signed 16-bit value.
ZEPHR_FUNC void func_8022D954_5DE7B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const bool current = record == current_record;
    const uint32_t angle = (load_u16(rdram, g::game_state + frame_counter) * 128u + (current ? 0u : 4096u)) & 0x1FFF;
    const float b = data_f32(rdram, g::setup_bias_amplitude + (current ? 0u : 4u));
    const float s = sine(rdram, ctx, angle);
    return_s32(ctx, static_cast<int16_t>(zephr::trunc_to_s32(b * s)));
}

// update_combatant_cycle_bias(record): byte +0x2D = A x sin(frame counter),
// the other record half a turn later.
ZEPHR_FUNC void func_8022D9EC_5DE84C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const bool current = record == current_record;
    const int16_t h = load_s16(rdram, g::game_state + frame_counter);
    const uint16_t angle = static_cast<uint16_t>(current ? h : h + 4096);
    const float a = data_f32(rdram, g::frame_bias_amplitude + (current ? 0u : 4u));
    const float s = sine(rdram, ctx, angle);
    store_u8(rdram, record + rec::cycle_bias, static_cast<uint8_t>(zephr::trunc_to_s32(a * s)));
}
