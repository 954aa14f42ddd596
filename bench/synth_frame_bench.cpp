// alAudioFrame on a synthesizer built by alInit, one client, a frame of 528
// samples (four chunks) per iteration, with 0, 8 or 24 voices playing through
// the voice chain (sample loader, resampler, envelope mixer); and the same
// frame followed by the audio microcode that turns its command list into
// samples, with the effect on.
//
// The client does what the game's sound driver does: on its first call it
// binds each voice with alSynAllocVoice and starts it with
// alSynStartVoiceParams; later calls only ask to be called again after one
// frame. Every voice plays a wave table that loops for ever, so after the
// warm-up frame each iteration is a steady frame of playing voices.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/memory.h"
#include "synth_frame_driver.h"
#include "testbench/allocation_counter.h"
#include "velquora/rsp/asp_main.h"
#include "zephr/memory.h"
#include "zephr/rsp.h"
#include "synth_stand_ins.h"

namespace {

using namespace synth_test;

constexpr int32_t frame_samples = 528;
constexpr uint32_t audio_task = 0x80104000;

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

struct Bench {
    GuestBlock block;
    zephr_context ctx;
    Bench() {
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000);
    }
};

void BM_AudioFrame(benchmark::State& state) {
    Bench b;
    DriverConfig config;
    config.voices = static_cast<uint32_t>(state.range(0));
    config.wave = state.range(1) != 0 ? Wave::raw16 : Wave::adpcm;
    SynthFrameDriver driver(b.block.rdram(), &b.ctx, config);
    driver.frame(frame_samples);  // the voices start in this frame
    if (!driver.all_voices_play()) {
        state.SkipWithError("not every voice plays after the first frame");
        return;
    }
    for (auto _ : state) {
        driver.frame(frame_samples);
        benchmark::DoNotOptimize(b.ctx.r2);
    }
    if (!driver.all_voices_play()) state.SkipWithError("a voice stopped while timed");
    state.counters["commands"] = driver.command_count();
}
BENCHMARK(BM_AudioFrame)
    ->ArgNames({"voices", "raw16"})
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({24, 0})
    ->Args({8, 1})
    ->Args({24, 1});

// The frame and the microcode over its list: 24 ADPCM voices at pitches that
// are not unity, the effect on (one section with a low-pass). The rate is
// reported as times real time (a 528-sample frame is 16.5 ms at 32 kHz).
void BM_AudioFrameAndMicrocode(benchmark::State& state) {
    Bench b;
    uint8_t* rdram = b.block.rdram();
    DriverConfig config;
    config.voices = 24;
    EffectSection section{0, 2400, 9830, -9830, 11469};
    section.cutoff = 9000;
    config.effect = {section};
    config.effect_length = 3200;
    SynthFrameDriver driver(rdram, &b.ctx, config);
    auto run_microcode = [&] {
        // OSTask of the list: type 2, the list at +0x30, its size at +0x34.
        const uint32_t fields[16] = {2, 0, 0, 0, 0, 0, audio_task, 0, 0, 0, 0, 0, cmd_buffer,
                                     driver.command_count() * 8, 0, 0};
        for (uint32_t i = 0; i < 16; ++i)
            std::memcpy(zephr::rsp_dmem().data() + zephr::dmem_task_offset + 4 * i, &fields[i], 4);
        return velquora::rsp::aspMain(rdram, 0);
    };
    driver.frame(frame_samples);
    if (!driver.all_voices_play() || run_microcode() != velquora::rsp::asp_exit::finished) {
        state.SkipWithError("the first frame did not play");
        return;
    }
    const uint64_t allocations = testbench::thread_allocations();
    uint64_t commands = 0;
    for (auto _ : state) {
        driver.frame(frame_samples);
        commands += driver.command_count();
        benchmark::DoNotOptimize(run_microcode());
    }
    state.counters["real_time_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0165,
                                                        benchmark::Counter::kIsRate);
    state.counters["allocations_per_command"] =
        static_cast<double>(testbench::thread_allocations() - allocations) / static_cast<double>(commands);
}
BENCHMARK(BM_AudioFrameAndMicrocode);

}  // namespace

BENCHMARK_MAIN();
