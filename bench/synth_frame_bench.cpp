// alAudioFrame on a synthesizer built by alSynNew, one client, a frame of 528
// samples (four chunks) per iteration.
//
// Voices: 0 for now. The 8- and 24-voice cases need the voice chain's
// translated pulls (sample loader, resampler, envelope mixer) with playing
// voices; until they are written the graph's neighbours run as the test
// stand-ins, so only the voiceless frame measures real code.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/memory.h"
#include "synth_stand_ins.h"
#include "velquora/game_code.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/boot.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace {

using namespace velquora::sdk_audio;
using namespace synth_test;
namespace s6 = velquora::section_6;

constexpr uint32_t player = 0x80100400;
constexpr uint32_t client_handler = 0x80400000;
constexpr int32_t frame_samples = 528;

// A client that asks to be called again after one frame's time.
void client(uint8_t*, zephr_context* ctx) { ctx->r2 = 16500; }
void dma_new(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }

class GuestBlock {
public:
    GuestBlock() : base_(static_cast<uint8_t*>(platform::reserve_address_space(zephr::guest_memory_reserve))) {
        platform::protect_pages(base_, zephr::guest_memory_usable, platform::PageAccess::read_write);
    }
    ~GuestBlock() { platform::release_address_space(base_, zephr::guest_memory_reserve); }
    GuestBlock(const GuestBlock&) = delete;
    GuestBlock& operator=(const GuestBlock&) = delete;
    uint8_t* rdram() const { return base_; }

private:
    uint8_t* base_;
};

void call(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0,
          uint32_t a3 = 0) {
    ctx->r4 = zephr::guest_address(a0);
    ctx->r5 = zephr::guest_address(a1);
    ctx->r6 = zephr::guest_address(a2);
    ctx->r7 = zephr::guest_address(a3);
    zephr::get_function(static_cast<int32_t>(address))(rdram, ctx);
}

void BM_AudioFrame(benchmark::State& state) {
    const auto voices = static_cast<uint32_t>(state.range(0));
    GuestBlock block;
    uint8_t* rdram = block.rdram();
    zephr_context ctx;
    zephr::reset_context(&ctx);
    ctx.r29 = zephr::guest_address(0x80700000);

    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    zephr::boot_game_image(rdram, &ctx, zephr::guest_address(velquora::section_3::link_address));
    synth_test::register_synth_stand_ins();
    zephr::map_function(static_cast<int32_t>(client_handler), client);
    zephr::map_function(static_cast<int32_t>(dma_new_routine), dma_new);
    zephr::store_f64(rdram, time_divisor_address, 1000000.0);

    // With no voices the update pool is left out too: a zero-sized source
    // array would share its address with it.
    const uint32_t config[] = {0, voices, voices == 0 ? 0u : 64u, 0, dma_new_routine, heap_record, 32000, 0, 0};
    for (uint32_t i = 0; i < 9; ++i) zephr::store_u32(rdram, config_record + 4 * i, config[i]);
    call(rdram, &ctx, s6::alHeapInit_address, heap_record, heap_base, 0x40000);
    call(rdram, &ctx, s6::alInit_address, synth_record, config_record);
    zephr::store_u32(rdram, player + al_player::handler, client_handler);
    zephr::store_u32(rdram, synth_record + al_synth::head, player);

    for (auto _ : state) {
        call(rdram, &ctx, s6::alAudioFrame_address, cmd_buffer, cmd_len_word, output_buffer,
             static_cast<uint32_t>(frame_samples));
        benchmark::DoNotOptimize(ctx.r2);
    }
    state.counters["commands"] = zephr::load_u32(rdram, cmd_len_word);
    zephr::reset_section_registry_for_tests();
}
BENCHMARK(BM_AudioFrame)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
