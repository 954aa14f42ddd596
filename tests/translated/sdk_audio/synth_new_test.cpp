// The filter graph alSynNew builds from a configuration record: every block's
// place in the heap, the filter headers, the links between the filters, the
// order of the free voice list and of the update pool.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// Heap blocks for three voices and four updates, in the order they are taken.
constexpr uint32_t save_block = heap_base + 0x00;        // 28 -> 32
// Each block starts where the previous one ended after rounding up to 16 bytes: the 28-byte save
// filter takes 32, so this one begins at 0x20.
constexpr uint32_t aux_block = heap_base + 0x20;         // 76 -> 80
constexpr uint32_t aux_sources_block = heap_base + 0x70;  // 3 x 4 -> 16
constexpr uint32_t main_block = heap_base + 0x80;        // 32
constexpr uint32_t main_sources_block = heap_base + 0xA0;  // 16
constexpr uint32_t voices_block = heap_base + 0xB0;      // 3 x 220 -> 672
// The voice array needs 3 x 220 = 660 bytes, rounded to 672 or 0x2A0, and 0xB0 + 0x2A0 = 0x350.
// Within a chain the decoder owns the first two blocks, the resampler the third and the envmixer
// the 80-byte one.
constexpr uint32_t voice_chain_blocks = heap_base + 0x350;  // per voice: 32 + 32 + 32 + 80
constexpr uint32_t voice_chain_size = 0xB0;
// Three chains of 0xB0 bytes take 0x210, and 0x350 + 0x210 = 0x560.
constexpr uint32_t updates_block = heap_base + 0x560;    // 4 x 28 -> 112
constexpr uint32_t heap_end = heap_base + 0x5D0;

// Records lie 220 bytes apart; only the array as a whole is rounded to 16, not each voice.
uint32_t voice(uint32_t i) { return voices_block + i * pvoice::size; }

class SynthNew : public SynthTest {
protected:
    // Checks the fields the filter kinds have in common. The two buffer fields are 16 bits wide
    // and have to be zero in a new filter; the trace tells which filter failed.
    void expect_header(uint32_t filter, uint32_t source, uint32_t handler, uint32_t param, int32_t type) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(mem.u32(filter + al_filter::source), source);
        EXPECT_EQ(mem.u32(filter + al_filter::handler), handler);
        EXPECT_EQ(mem.u32(filter + al_filter::set_param), param);
        EXPECT_EQ(mem.u16(filter + al_filter::inp), 0u);
        EXPECT_EQ(mem.u16(filter + al_filter::outp), 0u);
        EXPECT_EQ(mem.s32(filter + al_filter::type), type);
    }
    // Writes whole words, so the length should be a multiple of 4.
    void fill(uint32_t address, uint32_t length) {
        for (uint32_t a = address; a < address + length; a += 4) mem.write_u32(a, 0xA5A5A5A5);
    }
};

TEST_F(SynthNew, BuildsTheGraphFromTheConfiguration) {
    write_config({.max_pvoices = 3, .max_updates = 4, .output_rate = 32000});
    // The filler is nonzero, so a zero found later was written by alSynNew, and a field still
    // holding the filler was not touched.
    fill(synth_record, al_synth::size);
    fill(heap_base, heap_end - heap_base + 0x40);
    // Taken after the fills and the configuration, so the differences come from the call below
    // alone.
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alSynNew_address, {synth_record, config_record});

    // Writes are expected in the synthesizer record, the blocks up to heap_end and the heap's
    // cursor. A write to the 0x40 filled bytes past heap_end would be reported.
    EXPECT_EQ(before.describe_unexpected({{synth_record, al_synth::size},
                                          {heap_base, heap_end - heap_base},
                                          {heap_record + al_heap::cur, 4}},
                                         initial_sp),
              "");
    EXPECT_EQ(mem.u32(heap_record + al_heap::cur), heap_end);

    EXPECT_EQ(synth_field(al_synth::head), 0u);
    EXPECT_EQ(synth_field(al_synth::param_samples), 0u);
    EXPECT_EQ(synth_field(al_synth::cur_samples), 0u);
    EXPECT_EQ(synth_field(al_synth::dma), dma_new_routine);
    EXPECT_EQ(synth_field(al_synth::heap), heap_record);
    EXPECT_EQ(synth_field(al_synth::main_bus), main_block);
    EXPECT_EQ(synth_field(al_synth::aux_bus), aux_block);
    EXPECT_EQ(synth_field(al_synth::output_filter), save_block);
    EXPECT_EQ(synth_field(al_synth::num_pvoices), 3u);
    EXPECT_EQ(synth_field(al_synth::max_aux_busses), 1u);
    EXPECT_EQ(synth_field(al_synth::output_rate), 32000u);
    EXPECT_EQ(synth_field(al_synth::max_out_samples), 160u);

    expect_header(save_block, main_block, 0x80030810, 0x8003089C, filter_type::save);
    EXPECT_EQ(mem.u32(save_block + al_save::dramout), 0u);
    EXPECT_EQ(mem.u32(save_block + al_save::first), 1u);

    expect_header(main_block, 0, 0x8002D030, 0x8002D000, filter_type::main_bus);
    // The bus has room for three sources but starts with one, the aux bus, because no effect is
    // configured.
    EXPECT_EQ(mem.u32(main_block + al_bus::source_count), 1u);
    EXPECT_EQ(mem.u32(main_block + al_bus::max_sources), 3u);
    EXPECT_EQ(mem.u32(main_block + al_bus::sources), main_sources_block);
    EXPECT_EQ(mem.u32(main_sources_block), aux_block);

    expect_header(aux_block, 0, 0x8002DDE0, 0x8002DDB0, filter_type::aux_bus);
    EXPECT_EQ(mem.u32(aux_block + al_bus::source_count), 3u);
    EXPECT_EQ(mem.u32(aux_block + al_bus::max_sources), 3u);
    EXPECT_EQ(mem.u32(aux_block + al_bus::sources), aux_sources_block);

    // The set-up routine runs once for each voice, while its decoder is being built.
    ASSERT_EQ(dma_new_->calls().size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t pv = voice(i);
        const uint32_t decoder = pv + pvoice::decoder;
        const uint32_t resampler = pv + pvoice::resampler;
        const uint32_t envmixer = pv + pvoice::envmixer;
        EXPECT_EQ(mem.u32(aux_sources_block + 4 * i), envmixer) << "voices mix in array order";
        EXPECT_EQ(mem.u32(pv + pvoice::vvoice), 0u);
        EXPECT_EQ(mem.u32(pv + pvoice::channel_knob), envmixer);
        EXPECT_EQ(mem.u32(pv + pvoice::offset), 0xA5A5A5A5u) << "the offset is not set here";
        expect_header(decoder, 0, s6::alAdpcmPull_address, s6::alLoadParam_address, filter_type::load);
        expect_header(resampler, decoder, s6::alResamplePull_address, s6::alResampleParam_address,
                      filter_type::resample);
        expect_header(envmixer, resampler, s6::alEnvmixerPull_address, s6::alEnvmixerParam_address,
                      filter_type::envmixer);
        // The set-up routine receives the address of the decoder's own state word, and the routine
        // it answers with is stored in the decoder for later loads.
        EXPECT_EQ(dma_new_->calls()[i].a0, decoder + load_filter::dma_state);
        EXPECT_EQ(mem.u32(decoder + load_filter::dma), dma_proc_routine);
        const uint32_t chain = voice_chain_blocks + i * voice_chain_size;
        EXPECT_EQ(mem.u32(decoder + 0x14), chain);
        EXPECT_EQ(mem.u32(decoder + 0x18), chain + 0x20);
        EXPECT_EQ(mem.u32(resampler + 0x14), chain + 0x40);
        EXPECT_EQ(mem.u32(envmixer + 0x14), chain + 0x60);
    }

    // The free list runs from the last voice to the first.
    const uint32_t free_head = synth_record + al_synth::p_free_list;
    // Voices are pushed at the head in array order, so the last one built comes first. Its prev is
    // the address of the list head inside the synthesizer record, not zero.
    EXPECT_EQ(mem.u32(free_head + al_link::next), voice(2));
    EXPECT_EQ(mem.u32(free_head + al_link::prev), 0u);
    EXPECT_EQ(mem.u32(voice(2) + al_link::next), voice(1));
    EXPECT_EQ(mem.u32(voice(2) + al_link::prev), free_head);
    EXPECT_EQ(mem.u32(voice(1) + al_link::next), voice(0));
    EXPECT_EQ(mem.u32(voice(1) + al_link::prev), voice(2));
    EXPECT_EQ(mem.u32(voice(0) + al_link::next), 0u);
    EXPECT_EQ(mem.u32(voice(0) + al_link::prev), voice(1));
    // Walks every word from the alloc list's head to the second word of the lame list's head; both
    // lists start empty.
    for (int32_t field = al_synth::p_alloc_list; field <= al_synth::p_lame_list + 4; field += 4)
        EXPECT_EQ(synth_field(field), 0u);

    // The pool's head is the last record; each record points at the one before.
    EXPECT_EQ(synth_field(al_synth::param_list), updates_block + 3 * al_param::size);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(mem.u32(updates_block + i * al_param::size + al_param::next), updates_block + (i - 1) * al_param::size);
    EXPECT_EQ(mem.u32(updates_block + al_param::next), 0u);
}

// Runs the same link checks for each effect type given at the instantiation below.
class SynthNewWithEffect : public SynthNew, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(SynthNewWithEffect, TheEffectInTheAuxBusIsTheMainBusOnlySource) {
    constexpr uint32_t fx_params = 0x80100800;
    mem.write_words(fx_params, {0, 16});  // no sections, a delay line of 16 samples
    start_synth({.max_pvoices = 2, .max_updates = 1, .fx_type = GetParam(), .params = fx_params});
    const uint32_t aux = synth_field(al_synth::aux_bus);
    const uint32_t main = synth_field(al_synth::main_bus);
    // The effect is a record inside the aux bus, not a heap block of its own, so its address
    // follows from the bus.
    const uint32_t fx = aux + al_bus::aux_fx;
    EXPECT_EQ(mem.u32(main + al_bus::source_count), 1u);
    // The chain is voices, aux bus, effect, main bus, save filter. Without an effect this slot
    // holds the aux bus itself.
    EXPECT_EQ(mem.u32(mem.u32(main + al_bus::sources)), fx);
    EXPECT_EQ(mem.s32(fx + al_filter::type), filter_type::fx);
    EXPECT_EQ(mem.u32(fx + al_filter::source), aux);
    EXPECT_EQ(mem.u32(aux + al_bus::source_count), 2u);
    EXPECT_EQ(mem.u32(synth_field(al_synth::output_filter) + al_filter::source), main);
}

INSTANTIATE_TEST_SUITE_P(EffectTypes, SynthNewWithEffect, ::testing::Values(uint8_t{1}, uint8_t{6}));

TEST_F(SynthNew, AHeapTooSmallForTheVoicesLeavesThemOut) {
    // Room for the buses and the update pool, not for the voice array.
    write_config({.max_pvoices = 3, .max_updates = 4, .heap_length = 0x200});
    call_guest(rdram(), &ctx, s6::alSynNew_address, {synth_record, config_record});
    EXPECT_EQ(synth_field(al_synth::p_free_list), 0u);
    EXPECT_EQ(mem.u32(aux_block + al_bus::source_count), 0u);
    EXPECT_TRUE(dma_new_->calls().empty());
    // A failed allocation does not move the heap's cursor, so the pool lands where the voice array
    // would have begun, with its head again at the fourth record.
    EXPECT_EQ(synth_field(al_synth::param_list), voices_block + 3 * al_param::size);
    EXPECT_EQ(mem.u32(save_block + al_filter::source), main_block);
}

TEST_F(SynthNew, AnEmptyHeapLeavesEveryBlockOut) {
    // An effect is asked for as well, which shows that a missing aux bus is tolerated when the
    // effect would be built.
    write_config({.max_pvoices = 2, .max_updates = 2, .fx_type = 1, .heap_length = 0});
    call_guest(rdram(), &ctx, s6::alSynNew_address, {synth_record, config_record});
    EXPECT_EQ(synth_field(al_synth::output_filter), 0u);
    EXPECT_EQ(synth_field(al_synth::aux_bus), 0u);
    EXPECT_EQ(synth_field(al_synth::main_bus), 0u);
    EXPECT_EQ(synth_field(al_synth::param_list), 0u);
    EXPECT_EQ(synth_field(al_synth::p_free_list), 0u);
    // The heap pointer is copied from the configuration and needs no allocation, so it is set even
    // here.
    EXPECT_EQ(synth_field(al_synth::heap), heap_record);
}

}  // namespace
