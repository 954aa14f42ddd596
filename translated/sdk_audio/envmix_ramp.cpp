// The envelope mixer's volume ramps: the microcode multiplies the volume by a
// 16.16 fixed-point rate every 8 samples, so a ramp from vol to tgt over n
// samples needs the rate (tgt / vol) ^ (8 / n). _getRate derives it from a
// table-driven logarithm of the ratio and an exponentiation by squaring;
// _getVol applies a rate over a number of samples to find where a ramp
// stands when it is interrupted.
#include "velquora/guest.h"
#include "voice_chain.h"

#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;

// _frexpf (value in f12, address of the s32 exponent in a2): the mantissa in
// [0.5, 1) with the sign of value, in f0.
ZEPHR_FUNC void func_8002E790_02F390(uint8_t* rdram, zephr_context* ctx) {
    const double value = get_f64(ctx, 12);
    const gpr exponent_address = guest_word(ctx->r6);
    store_s32(rdram, exponent_address, 0);
    if (value == 0.0) {
        set_f64(ctx, 0, value);
        return;
    }
    double x = value < 0.0 ? -value : value;
    int32_t exponent = 0;
    while (x >= 1.0) {
        x = x * 0.5;
        ++exponent;
    }
    while (x < 0.5) {
        x = x + x;
        --exponent;
    }
    store_s32(rdram, exponent_address, exponent);
    set_f64(ctx, 0, value > 0.0 ? x : -x);
}

// _ldexpf (value in f12, n in a2): value x 2^n in f0, for the small n the
// ramp code uses; the power is formed as a 32-bit shift.
ZEPHR_FUNC void func_8002E87C_02F47C([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    const double value = get_f64(ctx, 12);
    const int32_t n = static_cast<int32_t>(ctx->r6);
    if (n != 0) {
        const int32_t power = static_cast<int32_t>(1u << (static_cast<uint32_t>(n) & 31));
        set_f64(ctx, 0, value * static_cast<double>(power));
    } else {
        set_f64(ctx, 0, value);
    }
}

namespace {

double ldexp_call(uint8_t* rdram, zephr_context* ctx, double value, int32_t n) {
    return call_guest_f64(rdram, ctx, func_8002E87C_02F47C, value, n);
}

double frexp_call(uint8_t* rdram, zephr_context* ctx, double value, gpr exponent_address) {
    return call_guest_f64(rdram, ctx, func_8002E790_02F390, value, exponent_address);
}

}  // namespace

// _getRate (vol in f12, tgt in f14, count at sp+16, address of the u16
// fraction at sp+20): the integer part of the per-8-sample rate in v0.
ZEPHR_FUNC void func_8002E8A4_02F4A4(uint8_t* rdram, zephr_context* ctx) {
    double vol = get_f64(ctx, 12);
    double tgt = get_f64(ctx, 14);
    const int32_t count = load_s32(rdram, ctx->r29 + first_stack_argument);
    const gpr ratel = guest_word(load_u32(rdram, ctx->r29 + first_stack_argument + 4));

    if (count == 0) {
        // No ramp: jump to the target at once (full rate up, zero down).
        if (tgt >= vol) {
            store_u16(rdram, ratel, 0xFFFF);
            return_u32(ctx, 0x7FFF);
        } else {
            store_u16(rdram, ratel, 0);
            return_u32(ctx, 0);
        }
        return;
    }
    GuestFrame frame(ctx, 0x68);
    const gpr exponent_address = frame.at(0x1C);

    if (tgt < 1.0) tgt = 1.0;
    if (vol <= 0.0) vol = 1.0;
    double table[8];
    const gpr table_address = audio_section_address(game_data::rate_table);
    for (int i = 0; i < 8; ++i) table[i] = load_f64(rdram, table_address + 8 * static_cast<uint32_t>(i));

    const double invn = 1.0 / static_cast<double>(count);
    const int32_t i_invn = zephr::trunc_to_s32(ldexp_call(rdram, ctx, invn, 30));

    const double mant = frexp_call(rdram, ctx, tgt / vol, exponent_address);
    const int32_t ex = load_s32(rdram, exponent_address);
    int32_t index = zephr::trunc_to_s32(ldexp_call(rdram, ctx, mant, 4)) - 8;
    // A mantissa in [0.5, 1) always selects one of the eight entries; the
    // clamp only keeps a ratio that is not a finite positive number inside
    // the table.
    if (index < 0) index = 0;
    if (index > 7) index = 7;
    const double eps = (table[index] + static_cast<double>(ex)) * load_f64(rdram, audio_section_address(game_data::rate_log_scale));

    double a = 1.0 + eps / ldexp_call(rdram, ctx, 1.0, 30);
    double r = 1.0;
    for (uint32_t bits = static_cast<uint32_t>(i_invn); bits != 0; bits >>= 1) {
        if (bits & 1) r = r * a;
        a = a * a;
    }
    r = r * r;
    r = r * r;
    r = r * r;

    const int16_t s = static_cast<int16_t>(zephr::trunc_to_s32(r));
    const double fraction = load_f64(rdram, audio_section_address(game_data::rate_fraction_scale)) * (r - static_cast<double>(s));
    store_u16(rdram, ratel, static_cast<uint16_t>(zephr::trunc_to_s32(fraction)));
    return_u32(ctx, guest_word(s));
}

// _getVol (ivol in f12, samples in a1, ratem in a2, ratel in a3): the volume
// after samples / 8 steps of the rate, in f0.
ZEPHR_FUNC void func_8002EA88_02F688([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    const float ivol = arg_f32(ctx, 0);
    int32_t n = static_cast<int32_t>(ctx->r5) >> 3;
    const int16_t ratem = static_cast<int16_t>(ctx->r6);
    const uint16_t ratel = static_cast<uint16_t>(ctx->r7);
    if (n == 0) {
        return_f32(ctx, ivol);
        return;
    }
    const int32_t high = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(ratem)) << 16);
    float r = (static_cast<float>(high) + static_cast<float>(ratel)) / 65536.0f;
    float a = 1.0f;
    for (int round = 0; round < 32; ++round) {
        if (n & 1) a = a * r;
        n >>= 1;
        if (n == 0) break;
        r = r * r;
    }
    return_f32(ctx, ivol * a);
}
