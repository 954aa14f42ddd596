// The synthesizer's client list and its effect: adding players, dropping
// them, finding, building and tuning the effect of an aux bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace client_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using synth_test::synth_record;
using testbench::call_guest;
using testbench::RecordingFake;

constexpr uint32_t set_int_mask_address = 0x800267F0;
constexpr uint32_t player_a = 0x80100400;
constexpr uint32_t player_b = 0x80100440;

// Adding a player must link it in between two calls of the interrupt mask routine. The fake
// observes the list head during each call, so the test checks the order of the steps as well as
// the final state.
TEST_F(ClientTest, AddPlayerPutsItFirstDueNowWithTheInterruptsMasked) {
    RecordingFake set_int_mask(set_int_mask_address);
    // The first call returns a distinctive mask, which must come back as the argument of the
    // second.
    set_int_mask.script_returns({0x3FF01}, 0);
    mem.write_u32(synth_record + al_synth::cur_samples, 12345);
    mem.write_u32(synth_record + al_synth::head, player_b);
    // The current call is already counted when this runs, so a size of 1 means the masking call,
    // where the old head must still be in place, and 2 the restoring one.
    set_int_mask.on_call([this, &set_int_mask](uint8_t*, zephr_context*) {
        // The list changes only between the two calls.
        EXPECT_EQ(synth_field(al_synth::head), set_int_mask.calls().size() == 1 ? player_b : player_a);
    });
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alSynAddPlayer_address, {synth_record, player_a});
    ASSERT_EQ(set_int_mask.calls().size(), 2u);
    EXPECT_EQ(set_int_mask.calls()[0].a0, 1u);
    EXPECT_EQ(set_int_mask.calls()[1].a0, 0x3FF01u) << "the mask returned is restored";
    EXPECT_EQ(synth_field(al_synth::head), player_a);
    EXPECT_EQ(mem.u32(player_a + al_player::next), player_b);
    // The new player is due at the synthesizer's current sample count, 12345, rather than at 0.
    EXPECT_EQ(mem.s32(player_a + al_player::samples_left), 12345);
    // player_b is not in the allowed ranges: the old head is only pointed to, not written.
    EXPECT_EQ(before.describe_unexpected({{synth_record + al_synth::head, 4},
                                          {player_a + al_player::next, 4},
                                          {player_a + al_player::samples_left, 4}},
                                         initial_sp),
              "");
}

TEST_F(ClientTest, DeleteDropsTheClientsOnly) {
    mem.write_u32(synth_record + al_synth::head, player_a);
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alSynDelete_address, {synth_record});
    EXPECT_EQ(synth_field(al_synth::head), 0u);
    // Only the head word may change, so the dropped player's record keeps its contents.
    EXPECT_EQ(before.describe_unexpected({{synth_record + al_synth::head, 4}}, initial_sp), "");
}

constexpr uint32_t aux_buses = 0x80110000;
constexpr uint32_t main_bus = 0x80110200;
constexpr uint32_t main_sources = 0x80110240;
constexpr uint32_t first_source = 0x80110300;

struct FxRefCase {
    int32_t first_source_type;
    int32_t bus, index;
    uint32_t expected;
};

// Each case varies the type of the main bus's first source. An expected value of 0 means that no
// effect is found.
class GetFXRef : public ClientTest, public ::testing::WithParamInterface<FxRefCase> {};

TEST_P(GetFXRef, OnlyTheMainBusFirstSourceDecides) {
    mem.write_u32(synth_record + al_synth::aux_bus, aux_buses);
    mem.write_u32(synth_record + al_synth::main_bus, main_bus);
    mem.write_u32(main_bus + al_bus::sources, main_sources);
    // The second source is an effect address in every case, so a routine that looked past the
    // first source would wrongly find one in the cases that expect 0.
    mem.write_words(main_sources, {first_source, aux_buses + al_bus::aux_fx});
    mem.write_u32(first_source + al_filter::type, static_cast<uint32_t>(GetParam().first_source_type));
    const auto r = call_guest(rdram(), &ctx, s6::alSynGetFXRef_address, {synth_record, GetParam().bus, GetParam().index});
    EXPECT_EQ(r.v0_u32(), GetParam().expected);
}

// The address is computed from the bus and the index: aux_buses + bus * 76 + 0x20 + index * 44.
// Bus 2 with index 3 gives 152 + 32 + 132 = 316, or 0x8011013C. Bus -1 steps backwards in the same
// way, and the first source's own address plays no part in the result.
INSTANTIATE_TEST_SUITE_P(
    Buses, GetFXRef,
    ::testing::Values(FxRefCase{filter_type::fx, 0, 0, aux_buses + 0x20},
                      FxRefCase{filter_type::fx, 1, 0, aux_buses + 76 + 0x20},
                      FxRefCase{filter_type::fx, 2, 3, aux_buses + 2 * 76 + 0x20 + 3 * 44},
                      FxRefCase{filter_type::fx, -1, 0, aux_buses - 76 + 0x20},
                      FxRefCase{filter_type::aux_bus, 0, 0, 0}, FxRefCase{filter_type::aux_bus, 1, 2, 0},
                      FxRefCase{filter_type::main_bus, 0, 0, 0}));

// The chain is cut one link nearer its start each time: an empty first slot, then no source array,
// then no main bus. Each must give 0 on its own, since the links before the cut are still valid.
TEST_F(ClientTest, GetFXRefWithoutAMainBusSourceFindsNone) {
    mem.write_u32(synth_record + al_synth::aux_bus, aux_buses);
    mem.write_u32(synth_record + al_synth::main_bus, main_bus);
    mem.write_u32(main_bus + al_bus::sources, main_sources);
    mem.write_u32(main_sources, 0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alSynGetFXRef_address, {synth_record, 0, 0}).v0, 0u);
    mem.write_u32(main_bus + al_bus::sources, 0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alSynGetFXRef_address, {synth_record, 0, 0}).v0, 0u);
    mem.write_u32(synth_record + al_synth::main_bus, 0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alSynGetFXRef_address, {synth_record, 0, 0}).v0, 0u);
}

TEST_F(ClientTest, AllocFXBuildsTheEffectInsideTheAuxBusAndFeedsTheMainBus) {
    constexpr uint32_t params = 0x80100800;
    mem.write_words(params, {1, 32, 4, 12, 0, 0, 0x100, 0, 0, 0});  // one plain section, 32 samples
    write_config({.fx_type = 6, .params = params});
    mem.write_u32(synth_record + al_synth::aux_bus, aux_buses);
    mem.write_u32(synth_record + al_synth::main_bus, main_bus);
    // The main bus starts with a source count of 0, so the new effect must land in slot 0 and
    // raise the count to 1.
    mem.write_words(main_bus + al_bus::source_count, {0, 2, main_sources});
    // Bus 1 rather than bus 0 shows that the bus number is scaled by the size of an aux bus.
    const uint32_t bus1 = aux_buses + al_bus::aux_size;
    const auto r = call_guest(rdram(), &ctx, s6::alSynAllocFX_address,
                              {synth_record, 1, synth_test::config_record, synth_test::heap_record});
    const uint32_t fx = bus1 + al_bus::aux_fx;
    EXPECT_EQ(r.v0_u32(), fx);
    // The effect pulls from the very aux bus that contains it, which puts it between that bus and
    // the main bus.
    EXPECT_EQ(mem.u32(fx + al_filter::source), bus1);
    EXPECT_EQ(mem.s32(fx + al_filter::type), filter_type::fx);
    // The length is the 32 given as the second word of params.
    EXPECT_EQ(mem.u32(fx + al_fx::length), 32u);
    EXPECT_EQ(mem.u32(main_bus + al_bus::source_count), 1u);
    EXPECT_EQ(mem.u32(main_sources), fx);
}

TEST_F(ClientTest, SetFXParamCallsTheEffectsHandler) {
    constexpr uint32_t fx = 0x80100900;
    constexpr uint32_t handler = 0x80400700;
    mem.write_u32(fx + al_fx::param_hdl, handler);
    RecordingFake hdl(handler);
    // Only the low half-word of the id counts: 0x0001FFFE is cut to 0xFFFE, which is -2 and
    // reaches the handler as 0xFFFFFFFE. The synthesizer is not passed on; the effect is the
    // handler's first argument.
    call_guest(rdram(), &ctx, s6::alSynSetFXParam_address, {synth_record, fx, 0x0001FFFEu, 0x80100A00u});
    ASSERT_EQ(hdl.calls().size(), 1u);
    EXPECT_EQ(hdl.calls()[0].a0, fx);
    EXPECT_EQ(hdl.calls()[0].a1, 0xFFFFFFFEu) << "the id as a signed half-word";
    EXPECT_EQ(hdl.calls()[0].a2, 0x80100A00u);
    call_guest(rdram(), &ctx, s6::alSynSetFXParam_address, {synth_record, 0u, 2, 0x80100A00u});
    EXPECT_EQ(hdl.calls().size(), 1u) << "no effect, no call";
}

// Runs four routines in a row on one voice, checking the saved registers after each, so that a
// failure names the routine that lost them.
TEST_F(ClientTest, CalleeSavedRegistersAndTheStackPointerComeBack) {
    make_pool(4);
    make_pvoice(0);
    // The only voice is already allocated, so the allocation has to steal it and takes the longer
    // path that queues two updates.
    append_to_list(al_synth::p_alloc_list, 0);
    constexpr uint32_t config = 0x80109100;
    mem.write_u16(config + al_voice_config::priority, 9);
    // alSynAddPlayer calls this routine, so the fake must be in place before that call.
    RecordingFake set_int_mask(set_int_mask_address);
    mark_saved_registers();
    call_guest(rdram(), &ctx, s6::alSynAllocVoice_address, {synth_record, 0x80109000u, config});
    expect_saved_registers("alSynAllocVoice");
    call_guest(rdram(), &ctx, s6::alSynStartVoiceParams_address,
               {synth_record, 0x80109000u, 0x80102000u, 0x3F800000u, 100, 64, 20, 1000});
    expect_saved_registers("alSynStartVoiceParams");
    call_guest(rdram(), &ctx, s6::alSynSetVol_address, {synth_record, 0x80109000u, 100, 1000});
    expect_saved_registers("alSynSetVol");
    call_guest(rdram(), &ctx, s6::alSynAddPlayer_address, {synth_record, player_a});
    expect_saved_registers("alSynAddPlayer");
    // Two updates from the steal, one from the start and one from the volume change; together they
    // use up the pool of 4. Fewer would mean that a routine returned early and its register check
    // proved little.
    EXPECT_EQ(channel_calls().size(), 4u);
}

}  // namespace
