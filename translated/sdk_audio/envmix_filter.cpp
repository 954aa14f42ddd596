// The envelope mixer: the last filter of each physical voice. It takes the
// voice's queued parameter updates, applies each at its own sample by
// splitting the chunk at the update times, and writes the voice's volume
// ramps and its dry and effect-send mixing into the bus buffers.
#include "velquora/guest.h"
#include "voice_chain.h"

#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

namespace {

// The frame must be large enough for both s16 position slots below, at 0x38 and 0x3A, and for the
// outgoing arguments at its bottom, where _pullSubFrame finds offset and cmd.
constexpr uint32_t pull_frame_size = 0x40;
constexpr uint32_t input_position = 0x3A;  // s16: where the resampler writes and the mixer reads
constexpr uint32_t mix_position = 0x38;    // s16: the offset into the four mix buffers

// The equal-power gain of one side (k) and of the other side (127 - k).
int16_t eqpower(uint8_t* rdram, int32_t k) {
    // Entries are two bytes wide and k is not clamped here, so callers must pass 0 to 127.
    return load_s16(rdram, audio_section_address(game_data::eqpower) + 2 * k);
}
int16_t eqpower_mirror(uint8_t* rdram, int32_t k) {
    // The table is read backwards from its mirror address: k = 0 reads the entry at that address,
    // k = 127 the one 254 bytes below it.
    return load_s16(rdram, audio_section_address(game_data::eqpower_mirror) - 2 * k);
}

// (volume x gain) >> 15 for a ramp target.
int16_t scaled(int32_t volume, int32_t gain) { return static_cast<int16_t>((volume * gain) >> 15); }
// A volume as the mixer keeps it: squared, on the same 1.15 scale.
int16_t squared(int32_t v) {
    // Multiplying as unsigned keeps the product clear of signed overflow. An input of 16384 gives
    // 8192, and anything from 0 to 181 gives 0, since 181 x 181 = 32761 is still below 32768.
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v)) >> 15);
}

// The result is the advanced command pointer. Callers must carry it forward, or the next commands
// would overwrite the ones just written.
gpr pull_sub_frame(uint8_t* rdram, zephr_context* ctx, gpr e, gpr inp, gpr outp, int32_t count, int32_t offset,
                   gpr cmd) {
    call_guest(rdram, ctx, func_8002E4A8_02F0A8, e, inp, outp, static_cast<uint32_t>(count), static_cast<uint32_t>(offset), cmd);
    return result_word(ctx);
}

// The rate is a signed integer part and an unsigned 16-bit fraction, applied once per 8 whole
// samples. With ratem 0 and ratel 0x8000 (a rate of 0.5), 16 samples take a volume of 1000 to 250;
// fewer than 8 samples leave it unchanged.
float get_vol(uint8_t* rdram, zephr_context* ctx, float ivol, int32_t samples, int16_t ratem, uint16_t ratel) {
    return call_guest_f32(rdram, ctx, func_8002EA88_02F688, ivol, samples, ratem, ratel);
}

// Only the integer part is returned; the fraction is stored through ratel, so the two are valid as
// a pair only after this call. A count of 0 yields the largest rate when the target is at or above
// the volume, and zero otherwise.
int16_t get_rate(uint8_t* rdram, zephr_context* ctx, double vol, double tgt, int32_t count, gpr ratel) {
    return static_cast<int16_t>(call_guest(rdram, ctx, func_8002E8A4_02F4A4, vol, tgt, count, ratel));
}

// Where a volume ramp stands after a sub-chunk: part way along it, or at its
// targets once it is complete. A current volume never rests at 0, which the
// ramp rate could not move away from.
void settle_volumes(uint8_t* rdram, zephr_context* ctx, gpr e) {
    // delta counts the samples rendered since the ramp began and seg_end is the ramp's length.
    // With 80 of 160 samples done, the rate is applied ten times to each side's volume.
    const int32_t delta = load_s32(rdram, e + envmixer::delta);
    const int32_t seg_end = load_s32(rdram, e + envmixer::seg_end);
    if (delta < seg_end) {
        const float left = get_vol(rdram, ctx, static_cast<float>(load_s16(rdram, e + envmixer::cvol_l)), delta,
                                   load_s16(rdram, e + envmixer::lratm), load_u16(rdram, e + envmixer::lratl));
        store_s16(rdram, e + envmixer::cvol_l, static_cast<int16_t>(zephr::trunc_to_s32(left)));
        const float right = get_vol(rdram, ctx, static_cast<float>(load_s16(rdram, e + envmixer::cvol_r)), delta,
                                    load_s16(rdram, e + envmixer::rratm), load_u16(rdram, e + envmixer::rratl));
        store_s16(rdram, e + envmixer::cvol_r, static_cast<int16_t>(zephr::trunc_to_s32(right)));
    } else {
        // The targets are worked out again because the stored ones can be stale: when two updates
        // fall on the same sample, no sub-frame runs between them to refresh ltgt and rtgt from
        // the new volume or pan.
        const int32_t volume = load_s16(rdram, e + envmixer::volume);
        const int32_t pan = load_s16(rdram, e + envmixer::pan);
        store_s16(rdram, e + envmixer::ltgt, scaled(volume, eqpower(rdram, pan)));
        store_s16(rdram, e + envmixer::rtgt, scaled(volume, eqpower_mirror(rdram, pan)));
        store_s32(rdram, e + envmixer::delta, seg_end);
        store_s16(rdram, e + envmixer::cvol_l, load_s16(rdram, e + envmixer::ltgt));
        store_s16(rdram, e + envmixer::cvol_r, load_s16(rdram, e + envmixer::rtgt));
    }
    if (load_s16(rdram, e + envmixer::cvol_l) == 0) store_s16(rdram, e + envmixer::cvol_l, 1);
    if (load_s16(rdram, e + envmixer::cvol_r) == 0) store_s16(rdram, e + envmixer::cvol_r, 1);
}

// The pitch and wavetable settings pass through alEnvmixerParam to the source. The start comes
// last because it also sets motion, after which sub-frames begin to pull samples, so the source
// must have its wave by then.
void start_voice(uint8_t* rdram, zephr_context* ctx, gpr e, gpr record, uint32_t wave) {
    if (load_s16(rdram, record + start_param::unity) != 0)
        call_filter_param(rdram, ctx, e, filter_param::set_unity_pitch, 0);
    call_filter_param(rdram, ctx, e, filter_param::set_wavetable, wave);
    call_filter_param(rdram, ctx, e, filter_param::start, 0);
}

void start_voice_alt(uint8_t* rdram, zephr_context* ctx, gpr e, gpr record) {
    start_voice(rdram, ctx, e, record, load_u32(rdram, record + start_param::alt_wave));
    const int32_t ramp = load_s32(rdram, record + start_param::alt_samples);
    // Setting first makes the next sub-frame derive targets and rates from the values stored
    // below. Nothing is rendered before then, so the order of these stores among themselves does
    // not matter, except that volume must precede its use in the no-ramp case.
    store_s32(rdram, e + envmixer::first, 1);
    store_s32(rdram, e + envmixer::delta, 0);
    store_s32(rdram, e + envmixer::seg_end, ramp);
    store_s16(rdram, e + envmixer::volume, squared(load_s16(rdram, record + start_param::alt_volume)));
    const int32_t pan = load_u8(rdram, record + start_param::alt_pan);
    const int32_t fx_mix = load_u8(rdram, record + start_param::alt_fx_mix);
    store_s16(rdram, e + envmixer::pan, static_cast<int16_t>(pan));
    store_s16(rdram, e + envmixer::dryamt, eqpower(rdram, fx_mix));
    store_s16(rdram, e + envmixer::wetamt, eqpower_mirror(rdram, fx_mix));
    if (ramp != 0) {
        // Fade in from silence over the ramp.
        store_s16(rdram, e + envmixer::cvol_l, 1);
        store_s16(rdram, e + envmixer::cvol_r, 1);
    } else {
        // Without a ramp the current volumes start on their targets, so the voice begins at full
        // level instead of climbing from 1.
        const int32_t volume = load_s16(rdram, e + envmixer::volume);
        store_s16(rdram, e + envmixer::cvol_l, scaled(volume, eqpower(rdram, pan)));
        store_s16(rdram, e + envmixer::cvol_r, scaled(volume, eqpower_mirror(rdram, pan)));
    }
    // The pitch goes straight to the source. Sending it to the mixer would have the same effect,
    // since alEnvmixerParam forwards ids it does not handle itself.
    call_filter_param(rdram, ctx, guest_word(load_u32(rdram, e + al_filter::source)), filter_param::set_pitch,
                      load_u32(rdram, record + start_param::alt_pitch));
}

}  // namespace

// alEnvmixerNew (envelope mixer, heap)
ZEPHR_FUNC void func_8002CD2C_02D92C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr e = ctx->r4;
    const gpr heap = ctx->r5;

    // This fills in the common filter header, including the pull and parameter routines through
    // which the rest of the chain reaches the mixer. It also clears the source, which has to be
    // set later with set_source.
    filter_new(rdram, ctx, e, s6::alEnvmixerPull_address, s6::alEnvmixerParam_address, filter_type::envmixer);
    store_u32(rdram, e + envmixer::state,
              static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, envmixer::state_bytes)));
    // With first set and motion clear, the mixer stays silent until a start arrives, and its first
    // rendered sub-frame then sends a full set of volumes and rates.
    store_s32(rdram, e + envmixer::first, 1);
    store_s32(rdram, e + envmixer::motion, 0);
    store_s16(rdram, e + envmixer::volume, 1);
    store_s16(rdram, e + envmixer::ltgt, 1);
    store_s16(rdram, e + envmixer::rtgt, 1);
    store_s16(rdram, e + envmixer::cvol_l, 1);
    store_s16(rdram, e + envmixer::cvol_r, 1);
    // An integer part of 1 with the fraction of 0 stored below is a rate of exactly 1.0, which
    // holds the volume steady.
    store_s16(rdram, e + envmixer::lratm, 1);
    store_s16(rdram, e + envmixer::dryamt, 0);
    store_s16(rdram, e + envmixer::wetamt, 0);
    store_u16(rdram, e + envmixer::lratl, 0);
    store_s16(rdram, e + envmixer::pan, 0);
    store_s32(rdram, e + envmixer::delta, 0);
    store_s32(rdram, e + envmixer::seg_end, 0);
    store_u32(rdram, e + envmixer::ctrl_list, 0);
    store_u32(rdram, e + envmixer::ctrl_tail, 0);
    store_u32(rdram, e + envmixer::sources, 0);
}

// alEnvmixerPull (envelope mixer, outp (not read), outCount, sampleOffset, cmd)
ZEPHR_FUNC void func_8002DEC0_02EAC0(uint8_t* rdram, zephr_context* ctx) {
    // The arguments are collected before the frame is opened, because those passed on the stack
    // are found relative to the caller's stack pointer.
    const PullArguments pull = pull_arguments(rdram, ctx);
    GuestFrame frame(ctx, pull_frame_size);
    const gpr e = pull.filter;
    int32_t out_count = pull.count;
    const int32_t sample_offset = pull.offset;
    gpr cmd = pull.cmd;
    const gpr inp = frame.at(input_position);
    const gpr loutp = frame.at(mix_position);
    // Both positions live in guest memory so that the routines called below can reach them by
    // address. The input position is moved on by _pullSubFrame, the mix position by the loop here.
    store_s16(rdram, inp, 0);
    store_s16(rdram, loutp, 0);

    int32_t this_offset = sample_offset;
    // The head is read afresh on each pass, because the record just handled has been taken off the
    // queue and freed.
    for (gpr record = guest_word(load_u32(rdram, e + envmixer::ctrl_list)); !missing(record);
         record = guest_word(load_u32(rdram, e + envmixer::ctrl_list))) {
        const int32_t last_offset = this_offset;
        this_offset = load_s32(rdram, record + al_param::delta);
        // The gap is measured from the previous update, or from the chunk's start for the first.
        // For a chunk of 160 at offset 1000, an update at 1064 gives 64 and leaves 96; one at 1200
        // then gives 136, which exceeds 96, so it stays queued and the last 96 samples are
        // rendered after the loop.
        const int32_t samples = sub32(this_offset, last_offset);
        if (samples > out_count) break;  // due in a later chunk

        const uint16_t type = load_u16(rdram, record + al_param::type);
        switch (type) {
        case filter_param::free_voice: {
            const gpr voice = guest_word(load_u32(rdram, record + al_param::data));
            // A release that names no voice has nothing to release.
            if (!missing(voice)) {
                store_s32(rdram, voice + pvoice::offset, 0);
                call_guest(rdram, ctx, s6::_freePVoice,
                           load_u32(rdram, audio_section_address(al_globals_address)), voice);
            }
            break;
        }
        case filter_param::set_volume:
        case filter_param::set_pan:
        case filter_param::set_fxamt: {
            // The samples before the update are rendered with the old settings first. That also
            // advances delta, which settle_volumes needs to find where the running ramp stands
            // before the new value replaces the old one.
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            settle_volumes(rdram, ctx, e);
            const int32_t data = load_s32(rdram, record + al_param::data);
            if (type == filter_param::set_pan) {
                store_s16(rdram, e + envmixer::pan, static_cast<int16_t>(data));
            } else if (type == filter_param::set_volume) {
                // A volume change starts a new ramp: the elapsed count returns to 0 and moredata
                // gives the length in samples, where 0 means a jump.
                store_s32(rdram, e + envmixer::delta, 0);
                store_s16(rdram, e + envmixer::volume, squared(data));
                store_s32(rdram, e + envmixer::seg_end, load_s32(rdram, record + al_param::moredata));
            } else {
                store_s16(rdram, e + envmixer::dryamt, eqpower(rdram, data));
                store_s16(rdram, e + envmixer::wetamt, eqpower_mirror(rdram, data));
            }
            // Without this the next sub-frame would only continue from the saved mixer state and
            // the new value would not reach the microcode.
            store_s32(rdram, e + envmixer::first, 1);
            break;
        }
        case filter_param::start_voice_alt:
            start_voice_alt(rdram, ctx, e, record);
            break;
        case filter_param::start_voice:
            start_voice(rdram, ctx, e, record, load_u32(rdram, record + start_param::wave));
            break;
        case filter_param::stop_voice:
            // The voice plays up to the stop before the reset clears motion. Later sub-frames of
            // this chunk then add no commands unless another start follows.
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_filter_param(rdram, ctx, e, filter_param::reset, 0);
            break;
        default:
            // Any other update takes effect at its own sample too: the earlier part is rendered
            // first, then the value goes through alEnvmixerParam, which passes ids it does not
            // handle to the source.
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_filter_param(rdram, ctx, e, static_cast<int16_t>(type), load_u32(rdram, record + al_param::data));
            break;
        }

        // The samples before a start or a release are skipped for this voice.
        store_s16(rdram, loutp, static_cast<int16_t>(load_s16(rdram, loutp) + samples * 2));
        out_count -= samples;

        // The link must be read before the record is handed back to __freeParam.
        const uint32_t next = load_u32(rdram, record + al_param::next);
        store_u32(rdram, e + envmixer::ctrl_list, next);
        // An emptied queue needs its tail cleared as well. Otherwise the next add_update would
        // attach its record to a freed one and leave the head at 0, so the update would not be
        // found.
        if (next == 0) store_u32(rdram, e + envmixer::ctrl_tail, 0);
        call_guest(rdram, ctx, s6::__freeParam, record);
    }

    // The rest of the chunk follows the last update that was due. If the updates used up the whole
    // chunk, the count is 0 and cmd comes back unchanged.
    cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, out_count, sample_offset, cmd);
    // Sub-frames add their full length even when the ramp ends inside them, so 160 samples over a
    // 100-sample ramp leave delta at 160; it is brought back to 100. This keeps the count from
    // growing for as long as the voice holds its level.
    if (load_s32(rdram, e + envmixer::delta) > load_s32(rdram, e + envmixer::seg_end))
        store_s32(rdram, e + envmixer::delta, load_s32(rdram, e + envmixer::seg_end));
    return_u32(ctx, cmd);
}

// alEnvmixerParam (envelope mixer, id, param)
ZEPHR_FUNC void func_8002E3C8_02EFC8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr e = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = static_cast<uint32_t>(ctx->r6);
    const gpr source = guest_word(load_u32(rdram, e + al_filter::source));

    switch (id) {
    case filter_param::add_update: {
        // Kept in arrival order, not sorted by time.
        const gpr tail = guest_word(load_u32(rdram, e + envmixer::ctrl_tail));
        // The new record's own next link is not written here, so it must already be 0, or the pull
        // loop would run on into whatever it points to.
        if (!missing(tail)) store_u32(rdram, tail + al_param::next, param);
        else store_u32(rdram, e + envmixer::ctrl_list, param);
        store_u32(rdram, e + envmixer::ctrl_tail, param);
        break;
    }
    // The reset leaves the queue, pan, effect amounts and current volumes as they are, so updates
    // still waiting are applied afterwards.
    case filter_param::reset:
        store_s32(rdram, e + envmixer::first, 1);
        store_s32(rdram, e + envmixer::motion, 0);
        store_s16(rdram, e + envmixer::volume, 1);
        call_filter_param(rdram, ctx, source, filter_param::reset, param);
        break;
    case filter_param::start:
        store_s32(rdram, e + envmixer::motion, 1);
        call_filter_param(rdram, ctx, source, filter_param::start, param);
        break;
    case filter_param::set_source:
        store_u32(rdram, e + al_filter::source, param);
        break;
    default:
        call_filter_param(rdram, ctx, source, id, param);
        break;
    }
    // The result is set last because the nested calls above may leave their own value in the
    // return register.
    return_u32(ctx, 0);
}

// _pullSubFrame (envelope mixer, inp, outp, count, offset at sp+16, cmd at sp+20)
ZEPHR_FUNC void func_8002E4A8_02F0A8(uint8_t* rdram, zephr_context* ctx) {
    // The stack arguments must be read before GuestFrame moves the stack pointer.
    const int32_t offset = load_s32(rdram, ctx->r29 + first_stack_argument);
    gpr cmd = guest_word(load_u32(rdram, ctx->r29 + first_stack_argument + 4));
    const gpr e = ctx->r4;
    const gpr inp = ctx->r5;
    const gpr outp = ctx->r6;
    const int32_t count = static_cast<int32_t>(ctx->r7);
    // An idle voice writes no commands and does not advance delta, so its ramp stands still until
    // it is started.
    if (load_s32(rdram, e + envmixer::motion) != 1 || count == 0) {
        return_u32(ctx, cmd);
        return;
    }
    GuestFrame frame(ctx, 0x30);

    // The source goes first for two reasons: its commands must run before the mixer reads their
    // output, and it may set the input position that is read next.
    cmd = call_filter_pull(rdram, ctx, guest_word(load_u32(rdram, e + al_filter::source)), inp, count, offset, cmd);

    const uint32_t in = static_cast<uint16_t>(load_s16(rdram, inp));
    const uint32_t out = static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, outp)));
    // Two buffer commands are needed to name one input and four outputs. The first carries the
    // input, the dry left output and the length in bytes, so 64 samples are 128; the second
    // carries dry right and both effect sends.
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, in, dmem::main_left + out, static_cast<uint32_t>(count * 2)));
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::aux, dmem::main_right + out, dmem::aux_left + out,
                                                    dmem::aux_right + out));

    const gpr state = guest_word(load_u32(rdram, e + envmixer::state));
    if (load_s32(rdram, e + envmixer::first) != 0) {
        // Targets and rates derived anew; the rate always spans the whole
        // ramp from the current volume.
        store_s32(rdram, e + envmixer::first, 0);
        const int32_t volume = load_s16(rdram, e + envmixer::volume);
        const int32_t pan = load_s16(rdram, e + envmixer::pan);
        const int32_t seg_end = load_s32(rdram, e + envmixer::seg_end);
        // For example, a volume of 8192 with a gain of 16384 gives a target of 4096.
        store_s16(rdram, e + envmixer::ltgt, scaled(volume, eqpower(rdram, pan)));
        // This call also stores the fraction in lratl, so the rate command below must be built
        // after it.
        store_s16(rdram, e + envmixer::lratm,
                  get_rate(rdram, ctx, static_cast<double>(load_s16(rdram, e + envmixer::cvol_l)),
                           static_cast<double>(load_s16(rdram, e + envmixer::ltgt)), seg_end,
                           guest_word(e + envmixer::lratl)));
        store_s16(rdram, e + envmixer::rtgt, scaled(volume, eqpower_mirror(rdram, pan)));
        store_s16(rdram, e + envmixer::rratm,
                  get_rate(rdram, ctx, static_cast<double>(load_s16(rdram, e + envmixer::cvol_r)),
                           static_cast<double>(load_s16(rdram, e + envmixer::rtgt)), seg_end,
                           guest_word(e + envmixer::rratl)));

        auto field = [&](int32_t offset_in_record) {
            return static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, e + offset_in_record)));
        };
        const uint32_t left_volume = audio_flag::left | audio_flag::vol;
        const uint32_t right_volume = audio_flag::right | audio_flag::vol;
        const uint32_t left_rate = audio_flag::left | audio_flag::rate;
        const uint32_t right_rate = audio_flag::right | audio_flag::rate;
        cmd = write_command(rdram, cmd, setvol_command(left_volume, field(envmixer::cvol_l), 0, 0));
        cmd = write_command(rdram, cmd, setvol_command(right_volume, field(envmixer::cvol_r), 0, 0));
        cmd = write_command(rdram, cmd, setvol_command(left_rate, field(envmixer::ltgt), field(envmixer::lratm),
                                                       load_u16(rdram, e + envmixer::lratl)));
        cmd = write_command(rdram, cmd, setvol_command(right_rate, field(envmixer::rtgt), field(envmixer::rratm),
                                                       load_u16(rdram, e + envmixer::rratl)));
        cmd = write_command(rdram, cmd, setvol_command(audio_flag::aux, field(envmixer::dryamt), 0, field(envmixer::wetamt)));
        // The init flag makes the microcode start from the volumes, targets and rates just sent,
        // so this command has to follow them. The state buffer is passed by physical address
        // because the signal processor does not use the CPU's virtual addresses.
        cmd = write_command(rdram, cmd, envmixer_command(audio_flag::init | audio_flag::aux,
                                                         virtual_to_physical(rdram, ctx, state)));
    } else {
        // Nothing has changed since the last sub-frame, so the microcode resumes its ramps from
        // the state buffer and no volume commands are needed.
        cmd = write_command(rdram, cmd, envmixer_command(audio_flag::continue_ | audio_flag::aux,
                                                         virtual_to_physical(rdram, ctx, state)));
    }

    // The input position moves past the consumed samples, two bytes each, so the next sub-frame of
    // the same chunk does not start on them again.
    store_s16(rdram, inp, static_cast<int16_t>(load_s16(rdram, inp) + count * 2));
    store_s32(rdram, e + envmixer::delta, add32(load_s32(rdram, e + envmixer::delta), count));
    return_u32(ctx, cmd);
}
