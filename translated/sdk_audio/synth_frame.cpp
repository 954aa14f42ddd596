// The audio frame: the synthesizer's clients are called for every update due
// inside the frame, then the filter graph writes the frame's command list in
// chunks of at most maxOutSamples samples. Also the clock arithmetic the
// clients are scheduled by.
#include "velquora/guest.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t frame_size = 0x48;
constexpr uint32_t client_slot = 0x40;      // word: the client __nextSampleTime chose
constexpr uint32_t output_position = 0x44;  // s16: the output position every pull of the frame shares

constexpr int32_t round_down_16(int32_t samples) { return samples & ~15; }

int32_t next_sample_time(uint8_t* rdram, zephr_context* ctx, gpr drvr, gpr client_word) {
    call_guest(rdram, ctx, s6::__nextSampleTime, drvr, client_word);
    return static_cast<int32_t>(ctx->r2);
}

void call_clients_due(uint8_t* rdram, zephr_context* ctx, gpr drvr, gpr client_word, int32_t out_len) {
    int32_t param_samples = next_sample_time(rdram, ctx, drvr, client_word);
    store_s32(rdram, drvr + al_synth::param_samples, param_samples);
    while (static_cast<int32_t>(static_cast<uint32_t>(param_samples) -
                                static_cast<uint32_t>(load_s32(rdram, drvr + al_synth::cur_samples))) < out_len) {
        store_s32(rdram, drvr + al_synth::param_samples, round_down_16(param_samples));
        const gpr client = guest_word(load_u32(rdram, client_word));
        call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, client + al_player::handler))), client);
        call_guest(rdram, ctx, s6::_timeToSamplesNoRound, drvr, ctx->r2);
        store_u32(rdram, client + al_player::samples_left,
                  load_u32(rdram, client + al_player::samples_left) + static_cast<uint32_t>(ctx->r2));
        param_samples = next_sample_time(rdram, ctx, drvr, client_word);
        store_s32(rdram, drvr + al_synth::param_samples, param_samples);
    }
    store_s32(rdram, drvr + al_synth::param_samples, round_down_16(param_samples));
}

}  // namespace

// alAudioFrame (command list, address of the command count, output buffer, output samples)
ZEPHR_FUNC void func_8002C4D0_02D0D0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    const gpr cmd_list = ctx->r4;
    const gpr cmd_len = ctx->r5;
    uint32_t buf = static_cast<uint32_t>(ctx->r6);
    int32_t out_len = static_cast<int32_t>(ctx->r7);
    const gpr outp = frame.at(output_position);
    store_s16(rdram, outp, 0);

    // With the library stopped there is no synthesizer to read; the frame is
    // empty, as one without clients.
    const gpr drvr = guest_word(load_u32(rdram, audio_section_address(al_globals_address)));
    if (missing(drvr) || load_s32(rdram, drvr + al_synth::head) == 0) {
        store_s32(rdram, cmd_len, 0);
        return_u32(ctx, cmd_list);
        return;
    }

    call_clients_due(rdram, ctx, drvr, frame.at(client_slot), out_len);

    gpr cmd = cmd_list;
    while (out_len > 0) {
        const int32_t max_out = load_s32(rdram, drvr + al_synth::max_out_samples);
        const int32_t n_out = max_out < out_len ? max_out : out_len;
        cmd = write_command(rdram, cmd, segment_command());
        const gpr output_filter = guest_word(load_u32(rdram, drvr + al_synth::output_filter));
        call_filter_param(rdram, ctx, output_filter, filter_param::set_dram, buf);
        cmd = call_filter_pull(rdram, ctx, output_filter, outp, n_out,
                               load_s32(rdram, drvr + al_synth::cur_samples), cmd);
        out_len -= n_out;
        buf += static_cast<uint32_t>(n_out) * 4;
        store_u32(rdram, drvr + al_synth::cur_samples,
                  load_u32(rdram, drvr + al_synth::cur_samples) + static_cast<uint32_t>(n_out));
    }
    store_s32(rdram, cmd_len, static_cast<int32_t>(static_cast<uint32_t>(cmd) - static_cast<uint32_t>(cmd_list)) / 8);

    call_guest(rdram, ctx, s6::_collectPVoices, drvr);
    return_u32(ctx, cmd);
}

// _timeToSamplesNoRound (synth, time): the product in single precision, the
// division and rounding in double, then narrowed to single and truncated.
ZEPHR_FUNC void func_8002C780_02D380(uint8_t* rdram, zephr_context* ctx) {
    const gpr synth = ctx->r4;
    const float time = static_cast<float>(static_cast<int32_t>(ctx->r5));
    const float rate = static_cast<float>(load_s32(rdram, synth + al_synth::output_rate));
    const float product = time * rate;
    const double divisor = load_f64(rdram, static_cast<uint32_t>(audio_section_address(time_divisor_address)));
    const double rounded = static_cast<double>(product) / divisor + 0.5;
    return_u32(ctx, guest_word(static_cast<uint32_t>(zephr::trunc_to_s32(static_cast<float>(rounded)))));
}

// _timeToSamples (synth, time): whole 16-sample steps.
ZEPHR_FUNC void func_8002C7CC_02D3CC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    s6::_timeToSamplesNoRound(rdram, ctx);
    return_u32(ctx, guest_word(static_cast<uint32_t>(round_down_16(static_cast<int32_t>(ctx->r2)))));
}

// __nextSampleTime (drvr, address of the client word): the client due first,
// the earlier in list order on a tie.
ZEPHR_FUNC void func_8002C7F4_02D3F4(uint8_t* rdram, zephr_context* ctx) {
    const gpr drvr = ctx->r4;
    const gpr client_word = ctx->r5;
    store_s32(rdram, client_word, 0);
    int32_t best = 0x7FFFFFFF;
    gpr chosen = 0;
    for (gpr player = guest_word(load_u32(rdram, drvr + al_synth::head)); !missing(player);
         player = guest_word(load_u32(rdram, player + al_player::next))) {
        const int32_t due = static_cast<int32_t>(load_u32(rdram, player + al_player::samples_left) -
                                                 load_u32(rdram, drvr + al_synth::cur_samples));
        if (due < best) {
            store_u32(rdram, client_word, static_cast<uint32_t>(player));
            best = due;
            chosen = player;
        }
    }
    // When no client is nearer than 0x7FFFFFFF samples (or there is none), the
    // game would read the time of client 0; here the answer is that distance
    // from now, so the frame calls no client.
    const uint32_t time = missing(chosen) ? load_u32(rdram, drvr + al_synth::cur_samples) + 0x7FFFFFFFu
                                                 : load_u32(rdram, chosen + al_player::samples_left);
    return_u32(ctx, guest_word(time));
}
