// The effect's commands for one chunk: the voices' effect sends folded to
// mono enter a circular delay line in guest memory; each section reads two
// taps of it, mixes them with its feed-forward and feedback gains, optionally
// low-pass filters and chorus-modulates its output tap, writes back, and adds
// its output into the effect's output, which replaces the aux buffers.
#include <cmath>
#include <utility>

#include "velquora/guest.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

// The mono fold of the two sends, and the DMEM scratch buffers.
constexpr uint32_t fold_left_gain = 0xDA83;
constexpr uint32_t fold_right_gain = 0x5A82;
constexpr uint32_t scratch_a = 0x000;
constexpr uint32_t scratch_b = 0x140;
constexpr uint32_t fx_input = dmem::aux_left;
constexpr uint32_t fx_output = dmem::aux_right;
constexpr uint32_t coefficient_load_bytes = 32;

uint32_t sample_bytes(int64_t samples) { return static_cast<uint32_t>(samples * 2); }

gpr stack_command(uint8_t* rdram, const zephr_context* ctx) {
    return guest_word(load_u32(rdram, ctx->r29 + first_stack_argument));
}

// One of the routines of shape (effect, position or section, DMEM buffer, count, cmd on the stack).
gpr call_buffer_routine(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, gpr r, gpr where, uint32_t buff,
                        int32_t n, gpr cmd) {
    call_guest(rdram, ctx, routine, r, where, buff, static_cast<uint32_t>(n), cmd);
    return result_word(ctx);
}

gpr mix(uint8_t* rdram, gpr cmd, int16_t gain, uint32_t in, uint32_t out) {
    return write_command(rdram, cmd, mixer_command(static_cast<uint16_t>(gain), in, out));
}

// The load or save of n samples at pos of the circular line [base, base +
// length): a block that runs past the end goes in two parts, the second from
// the line's start.
void delay_line_transfer(uint8_t* rdram, zephr_context* ctx, bool save) {
    gpr cmd = stack_command(rdram, ctx);
    GuestFrame frame(ctx, 0x38);
    const gpr r = ctx->r4;
    uint32_t pos = static_cast<uint32_t>(ctx->r5);
    const uint32_t buff = static_cast<uint32_t>(ctx->r6);
    const int32_t n = static_cast<int32_t>(ctx->r7);
    const uint32_t base = load_u32(rdram, r + al_fx::base);
    const uint32_t length_bytes = sample_bytes(load_u32(rdram, r + al_fx::length));
    if (pos < base) pos += length_bytes;
    const uint32_t end = base + length_bytes;
    const uint32_t upd = pos + sample_bytes(n);
    auto transfer = [&](uint32_t dmem_buffer, uint32_t bytes, uint32_t address) {
        const uint32_t physical = virtual_to_physical(rdram, ctx, guest_word(address));
        if (save) {
            cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, dmem_buffer, bytes));
            cmd = write_command(rdram, cmd, savebuff_command(physical));
        } else {
            cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, dmem_buffer, 0, bytes));
            cmd = write_command(rdram, cmd, loadbuff_command(physical));
        }
    };
    if (upd > end) {
        const uint32_t before = sample_bytes(static_cast<int32_t>(end - pos) >> 1);
        const uint32_t after = sample_bytes(static_cast<int32_t>(upd - end) >> 1);
        transfer(buff, before, pos);
        transfer(buff + before, after, base);
        cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, sample_bytes(n)));
    } else {
        transfer(buff, sample_bytes(n), pos);
        if (!save) cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, sample_bytes(n)));
    }
    return_u32(ctx, cmd);
}

}  // namespace

// alFxPull (effect, outp, count, offset, cmd)
ZEPHR_FUNC void func_8002D150_02DD50(uint8_t* rdram, zephr_context* ctx) {
    gpr cmd = stack_command(rdram, ctx);
    GuestFrame frame(ctx, 0x50);
    const gpr r = ctx->r4;
    const int32_t n = static_cast<int32_t>(ctx->r6);
    const uint32_t bytes = sample_bytes(n);

    cmd = call_filter_pull(rdram, ctx, guest_word(load_u32(rdram, r + al_filter::source)), ctx->r5, n,
                           static_cast<int32_t>(ctx->r7), cmd);
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, bytes));
    cmd = write_command(rdram, cmd, mixer_command(fold_left_gain, fx_input, fx_input));
    cmd = write_command(rdram, cmd, mixer_command(fold_right_gain, fx_output, fx_input));
    const uint32_t input = load_u32(rdram, r + al_fx::input);
    cmd = call_buffer_routine(rdram, ctx, s6::_saveBuffer, r, guest_word(input), fx_input, n, cmd);
    cmd = write_command(rdram, cmd, clearbuff_command(fx_output, bytes));

    const gpr delay = guest_word(load_u32(rdram, r + al_fx::delay));
    uint32_t prev = 0;
    uint32_t buff1 = scratch_a;
    uint32_t buff2 = scratch_b;
    const uint8_t section_count = load_u8(rdram, r + al_fx::section_count);
    for (uint16_t i = 0; !missing(delay) && i < section_count; ++i) {
        const gpr d = guest_word(delay + static_cast<uint32_t>(i) * al_delay::size);
        const gpr in_ptr = guest_word(input - sample_bytes(load_u32(rdram, d + al_delay::input)));
        const gpr out_ptr = guest_word(input - sample_bytes(load_u32(rdram, d + al_delay::output)));
        const bool chorus = load_u32(rdram, d + al_delay::rs) != 0;
        const gpr lp = guest_word(load_u32(rdram, d + al_delay::lp));

        if (static_cast<uint32_t>(in_ptr) == prev) std::swap(buff1, buff2);
        else cmd = call_buffer_routine(rdram, ctx, s6::_loadBuffer, r, in_ptr, buff1, n, cmd);
        cmd = call_buffer_routine(rdram, ctx, s6::_loadOutputBuffer, r, d, buff2, n, cmd);

        const int16_t ffcoef = load_s16(rdram, d + al_delay::ffcoef);
        if (ffcoef != 0) {
            cmd = mix(rdram, cmd, ffcoef, buff1, buff2);
            if (!chorus && missing(lp))
                cmd = call_buffer_routine(rdram, ctx, s6::_saveBuffer, r, out_ptr, buff2, n, cmd);
        }
        const int16_t fbcoef = load_s16(rdram, d + al_delay::fbcoef);
        if (fbcoef != 0) {
            cmd = mix(rdram, cmd, fbcoef, buff2, buff1);
            cmd = call_buffer_routine(rdram, ctx, s6::_saveBuffer, r, in_ptr, buff1, n, cmd);
        }
        if (!missing(lp)) {
            call_guest(rdram, ctx, s6::_filterBuffer, lp, buff2, static_cast<uint32_t>(n), cmd);
            cmd = result_word(ctx);
        }
        if (!chorus) cmd = call_buffer_routine(rdram, ctx, s6::_saveBuffer, r, out_ptr, buff2, n, cmd);
        const int16_t gain = load_s16(rdram, d + al_delay::gain);
        if (gain != 0) cmd = mix(rdram, cmd, gain, buff2, fx_output);
        // Ahead of the write position, where the next section's input tap
        // can only lie when both offsets are 0.
        prev = input + sample_bytes(load_u32(rdram, d + al_delay::output));
    }

    uint32_t next_input = input + bytes;
    const uint32_t length_bytes = sample_bytes(load_u32(rdram, r + al_fx::length));
    if (next_input > load_u32(rdram, r + al_fx::base) + length_bytes) next_input -= length_bytes;
    store_u32(rdram, r + al_fx::input, next_input);
    cmd = write_command(rdram, cmd, dmemmove_command(fx_output, fx_input, bytes));
    return_u32(ctx, cmd);
}

// _loadOutputBuffer (effect, section, DMEM buffer, count, cmd): the section's
// output tap; with chorus, read through the resampler from a tap that moves
// with the modulation, the fractional part carried to the next chunk.
ZEPHR_FUNC void func_8002D704_02E304(uint8_t* rdram, zephr_context* ctx) {
    gpr cmd = stack_command(rdram, ctx);
    GuestFrame frame(ctx, 0x48);
    const gpr r = ctx->r4;
    const gpr d = ctx->r5;
    const uint32_t buff = static_cast<uint32_t>(ctx->r6);
    const int32_t n = static_cast<int32_t>(ctx->r7);
    const uint32_t input = load_u32(rdram, r + al_fx::input);
    const gpr rs = guest_word(load_u32(rdram, d + al_delay::rs));
    if (missing(rs)) {
        const gpr pos = guest_word(input - sample_bytes(load_u32(rdram, d + al_delay::output)));
        return_u32(ctx, call_buffer_routine(rdram, ctx, s6::_loadBuffer, r, pos, buff, n, cmd));
        return;
    }

    const int32_t length =
        static_cast<int32_t>(load_u32(rdram, d + al_delay::output) - load_u32(rdram, d + al_delay::input));
    call_guest(rdram, ctx, s6::_doModFunc, d, static_cast<uint32_t>(n));
    float m = result_f32(ctx);
    m = m / static_cast<float>(length);
    m = static_cast<float>(zephr::trunc_to_s32(m * 32768.0f)) / 32768.0f;
    const float fratio = static_cast<float>(1.0 - static_cast<double>(m));

    const uint32_t rs_address = static_cast<uint32_t>(rs);
    const float fin = load_f32(rdram, rs_address + resampler::delta) + fratio * static_cast<float>(n);
    const int32_t count = zephr::trunc_to_s32(fin);
    store_f32(rdram, rs_address + resampler::delta, fin - static_cast<float>(count));

    const int32_t rsdelta = load_s32(rdram, d + al_delay::rsdelta);
    const uint32_t out_ptr =
        input - sample_bytes(static_cast<int64_t>(load_u32(rdram, d + al_delay::output)) - rsdelta);
    const uint32_t ramalign = (out_ptr & 7) >> 1;
    cmd = call_buffer_routine(rdram, ctx, s6::_loadBuffer, r, guest_word(out_ptr - sample_bytes(ramalign)),
                              dmem::chorus_input, count + static_cast<int32_t>(ramalign), cmd);
    cmd = write_command(rdram, cmd,
                        setbuff_command(audio_flag::main, dmem::chorus_input + sample_bytes(ramalign), buff, sample_bytes(n)));
    const uint32_t first = load_u32(rdram, rs + resampler::first);
    const uint32_t pitch = static_cast<uint32_t>(zephr::trunc_to_s32(fratio * 32768.0f));
    const uint32_t state = virtual_to_physical(rdram, ctx, guest_word(load_u32(rdram, rs + resampler::state)));
    cmd = write_command(rdram, cmd, resample_command(first, pitch, state));
    store_s32(rdram, rs + resampler::first, 0);
    store_s32(rdram, d + al_delay::rsdelta, rsdelta + (count - n));
    return_u32(ctx, cmd);
}

// _loadBuffer (effect, delay-line position, DMEM buffer, count, cmd)
ZEPHR_FUNC void func_8002D924_02E524(uint8_t* rdram, zephr_context* ctx) {
    delay_line_transfer(rdram, ctx, false);
}

// _saveBuffer (effect, delay-line position, DMEM buffer, count, cmd)
ZEPHR_FUNC void func_8002DABC_02E6BC(uint8_t* rdram, zephr_context* ctx) {
    delay_line_transfer(rdram, ctx, true);
}

// _filterBuffer (lp, DMEM buffer, count, cmd): the low-pass in place.
ZEPHR_FUNC void func_8002DC50_02E850(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const gpr lp = ctx->r4;
    const uint32_t buff = static_cast<uint32_t>(ctx->r5);
    const int32_t n = static_cast<int32_t>(ctx->r6);
    gpr cmd = ctx->r7;
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, buff, buff, sample_bytes(n)));
    const uint32_t coefficients = virtual_to_physical(rdram, ctx, guest_word(lp + al_low_pass::fccoef));
    cmd = write_command(rdram, cmd, loadadpcm_command(coefficient_load_bytes, coefficients));
    const uint32_t first = load_u32(rdram, lp + al_low_pass::first);
    const uint32_t gain = load_u16(rdram, lp + al_low_pass::fgain);
    const uint32_t state = virtual_to_physical(rdram, ctx, guest_word(load_u32(rdram, lp + al_low_pass::fstate)));
    cmd = write_command(rdram, cmd, polef_command(first, gain, state));
    store_s32(rdram, lp + al_low_pass::first, 0);
    return_u32(ctx, cmd);
}

// _doModFunc (section, count): f0 = the chorus tap's movement in samples, a
// triangle between -rsgain and rsgain from a sawtooth between -2 and 2.
ZEPHR_FUNC void func_8002DD00_02E900(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t d = static_cast<uint32_t>(ctx->r4);
    const int32_t n = static_cast<int32_t>(ctx->r5);
    float rsval = load_f32(rdram, d + al_delay::rsval) +
                  load_f32(rdram, d + al_delay::rsinc) * static_cast<float>(n);
    if (static_cast<double>(rsval) > 2.0) rsval = static_cast<float>(static_cast<double>(rsval) - 4.0);
    store_f32(rdram, d + al_delay::rsval, rsval);
    float v = std::fabs(rsval);
    v = static_cast<float>(static_cast<double>(v) - 1.0);
    return_f32(ctx, load_f32(rdram, d + al_delay::rsgain) * v);
}
