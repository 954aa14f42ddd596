// Construction of the synthesizer: the output filter, the two buses, the
// physical voices with their filter chains, and the pool of update records,
// all taken from the configuration's audio heap.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// alSynNew (synth, config)
ZEPHR_FUNC void func_8002C1D0_02CDD0(uint8_t* rdram, zephr_context* ctx) {
    // Memory is taken and filters are connected starting from the output end, but at run time each
    // filter pulls its source: the output filter pulls the main bus, and the aux bus pulls every
    // voice's envelope mixer, which pulls its resampler and then its loader. The buses must
    // therefore exist before the voice loop, which appends to the aux bus. The pointers stored in
    // the synth record are read again by later steps here and by the audio frame.
    GuestFrame frame(ctx, 0x38);
    const gpr synth = ctx->r4;
    const gpr config = ctx->r5;
    const gpr heap = guest_word(load_u32(rdram, config + al_syn_config::heap));
    const int32_t max_pvoices = load_s32(rdram, config + al_syn_config::max_pvoices);

    // While this client list is empty, the audio frame returns an empty command list and the
    // sample clock stays at 0.
    store_s32(rdram, synth + al_synth::head, 0);
    store_s32(rdram, synth + al_synth::cur_samples, 0);
    store_s32(rdram, synth + al_synth::param_samples, 0);
    store_s32(rdram, synth + al_synth::num_pvoices, max_pvoices);
    store_s32(rdram, synth + al_synth::max_out_samples, al_synth::chunk_samples);
    store_s32(rdram, synth + al_synth::output_rate, load_s32(rdram, config + al_syn_config::output_rate));
    store_s32(rdram, synth + al_synth::dma, load_s32(rdram, config + al_syn_config::dmaproc));

    // A block the heap cannot give comes back as 0; the game goes on without
    // a test. Here every step that would build into a missing block is
    // skipped, and the filter calls skip missing filters, so a configuration
    // that does not fit gives a graph with parts missing instead of a crash.
    const gpr save = heap_alloc(rdram, ctx, heap, 1, al_save::size);
    if (!missing(save)) {
        call_guest(rdram, ctx, s6::alSaveNew, save);
    }
    store_u32(rdram, synth + al_synth::output_filter, static_cast<uint32_t>(save));

    const gpr aux_bus = heap_alloc(rdram, ctx, heap, 1, al_bus::aux_size);
    store_u32(rdram, synth + al_synth::aux_bus, static_cast<uint32_t>(aux_bus));
    store_s32(rdram, synth + al_synth::max_aux_busses, 1);
    // One 4-byte slot per voice. The bus does not check its limit when a source is appended, so
    // this array must hold every envelope mixer added by the voice loop.
    const gpr aux_sources = heap_alloc(rdram, ctx, heap, max_pvoices, 4);
    if (!missing(aux_bus)) {
        call_guest(rdram, ctx, s6::alAuxBusNew, aux_bus, aux_sources, static_cast<uint32_t>(max_pvoices));
    }

    const gpr main_bus = heap_alloc(rdram, ctx, heap, 1, al_bus::main_size);
    store_u32(rdram, synth + al_synth::main_bus, static_cast<uint32_t>(main_bus));
    const gpr main_sources = heap_alloc(rdram, ctx, heap, max_pvoices, 4);
    if (!missing(main_bus)) {
        call_guest(rdram, ctx, s6::alMainBusNew, main_bus, main_sources, static_cast<uint32_t>(max_pvoices));
    }

    // The aux bus is added to the main bus directly only when no effect is configured.
    if (load_u8(rdram, config + al_syn_config::fx_type) != 0) {
        if (!missing(aux_bus) && !missing(main_bus)) {
            call_guest(rdram, ctx, s6::alSynAllocFX, synth, 0, config, heap);
        }
    } else {
        call_filter_param(rdram, ctx, main_bus, filter_param::add_source, aux_bus);
    }

    // Clears, word by word, everything from the free list's head to the lame list's prev link.
    // This has to come before the first voice is linked in.
    for (int32_t field = al_synth::p_free_list; field <= al_synth::p_lame_list + al_link::prev; field += 4)
        store_s32(rdram, synth + field, 0);

    const gpr voices = heap_alloc(rdram, ctx, heap, max_pvoices, pvoice::size);
    for (int32_t i = 0; !missing(voices) && i < max_pvoices; ++i) {
        const gpr pv = guest_word(voices + static_cast<uint32_t>(i) * pvoice::size);
        call_guest(rdram, ctx, s6::alLink, pv, guest_word(synth + al_synth::p_free_list));
        store_s32(rdram, pv + pvoice::vvoice, 0);

        // The three filters lie inside the voice record, so only their addresses are computed; the
        // heap is passed on for blocks such as the resampler's state.
        const gpr decoder = guest_word(pv + pvoice::decoder);
        call_guest(rdram, ctx, s6::alLoadNew, decoder, load_u32(rdram, synth + al_synth::dma), heap);
        call_filter_param(rdram, ctx, decoder, filter_param::set_source, 0);

        const gpr resampler = guest_word(pv + pvoice::resampler);
        call_guest(rdram, ctx, s6::alResampleNew, resampler, heap);
        call_filter_param(rdram, ctx, resampler, filter_param::set_source, decoder);

        const gpr envmixer = guest_word(pv + pvoice::envmixer);
        call_guest(rdram, ctx, s6::alEnvmixerNew, envmixer, heap);
        call_filter_param(rdram, ctx, envmixer, filter_param::set_source, resampler);

        call_filter_param(rdram, ctx, guest_word(load_u32(rdram, synth + al_synth::aux_bus)),
                          filter_param::add_source, envmixer);
        // The envelope mixer is the voice's last filter, the end from which parameter calls can
        // travel down towards the loader.
        store_u32(rdram, pv + pvoice::channel_knob, static_cast<uint32_t>(envmixer));
    }

    call_filter_param(rdram, ctx, guest_word(load_u32(rdram, synth + al_synth::output_filter)),
                      filter_param::set_source, load_u32(rdram, synth + al_synth::main_bus));

    const int32_t max_updates = load_s32(rdram, config + al_syn_config::max_updates);
    const gpr updates = heap_alloc(rdram, ctx, heap, max_updates, al_param::size);
    // The zero stored first becomes the end of the list. Each record is then pushed on the front,
    // so three records end up in the order 2, 1, 0.
    store_s32(rdram, synth + al_synth::param_list, 0);
    for (int32_t i = 0; !missing(updates) && i < max_updates; ++i) {
        const gpr update = guest_word(updates + static_cast<uint32_t>(i) * al_param::size);
        store_u32(rdram, update + al_param::next, load_u32(rdram, synth + al_synth::param_list));
        store_u32(rdram, synth + al_synth::param_list, static_cast<uint32_t>(update));
    }

    store_u32(rdram, synth + al_synth::heap, static_cast<uint32_t>(heap));
}
