// One physical voice built by its constructors, started by a queued start
// update and pulled for two chunks: every command word of the voice.
#include "testbench/memory_diff.h"
#include "voice_fixture.h"

namespace voice_test {
namespace {

class VoiceChain : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        testbench::register_fake(dma_new_address, dma_new.function());
        dma_new.on_call([](uint8_t* rdram, zephr_context* c) {
            zephr::store_u32(rdram, static_cast<uint32_t>(c->r4), dma_state_value);
            c->r2 = zephr::guest_address(dma_proc_address);
        });

        testbench::call_guest(rdram(), &ctx, s6::alLoadNew_address, {decoder_address, dma_new_address, heap_address});
        testbench::call_guest(rdram(), &ctx, s6::alResampleNew_address, {resampler_address, heap_address});
        testbench::call_guest(rdram(), &ctx, s6::alEnvmixerNew_address, {envmixer_address, heap_address});
        set_param(s6::alResampleParam_address, resampler_address, 1, decoder_address);
        set_param(s6::alEnvmixerParam_address, envmixer_address, 1, resampler_address);

        // ADPCM, 185 bytes (20 whole frames), looping for ever from 40 to 100.
        build_wave(0, 185, true, 40, 100, -1);
    }

    testbench::RecordingFake dma_new{dma_new_address};
};

TEST_F(VoiceChain, ConstructorsLayTheChainOverTheHeap) {
    ASSERT_EQ(dma_new.calls().size(), 1u);
    EXPECT_EQ(dma_new.calls()[0].a0, decoder_address + rec::load_filter::dma_state);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::dma), dma_proc_address);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::dma_state), dma_state_value);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::state), heap_base);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::lstate), heap_base + 0x20);
    EXPECT_EQ(mem.u32(resampler_address + rec::resampler::state), heap_base + 0x40);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::state), heap_base + 0x60);
    EXPECT_EQ(mem.u32(heap_address + 4), heap_base + 0xB0);
    EXPECT_EQ(mem.u32(resampler_address + rec::al_filter::source), decoder_address);
    EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::source), resampler_address);
}

TEST_F(VoiceChain, AStartedAdpcmVoiceWritesItsChunksWordForWord) {
    // Start with full parameters at the chunk's first sample: pitch 0.7,
    // volume 0x6000 (squared 18432), pan 32, effect mix 10, no fade-in.
    const uint32_t start = build_update(0, 1600, 13, {float_bits(0.7f), 0x60002000u | 10u, 0, wave_address});
    set_param(s6::alEnvmixerParam_address, envmixer_address, 3, start);

    testbench::MemorySnapshot before(rdram());
    const uint32_t end1 = pull(s6::alEnvmixerPull_address, envmixer_address, outp_address, 160, 1600, command_buffer);
    EXPECT_EQ(before.describe_unexpected({{command_buffer, 0x400}, {voice_address, 220}, {synth_address, 76},
                                          {update_records, 32}, {heap_base + 0x20, 32}, {wave_address, 0x14},
                                          {initial_sp + 0x10, 4}},  // the command address argument
                                         static_cast<uint32_t>(ctx.r29)),
              "");
    const std::vector<uint32_t> chunk1 = {
        0x0B000040, 0x00140108,  // codebook, 64 bytes
        0x08000000, 0x00000048,  // 63 bytes asked, 3 misaligned: 72 loaded
        0x04000000, 0x80500000,
        0x08000003, 0x014000C8,  // decode 100 samples from 3 bytes in
        0x01010000, 0x00130000,  // first decode
        0x08000000, 0x00000010,  // loop pass: one frame, 6 misaligned
        0x04000000, 0x80500018,
        0x0F000000, 0x00130020,  // loop-start state
        0x08000006, 0x02600006,
        0x01020000, 0x00130000,
        0x0A000270, 0x02280016,  // 11 samples after the first 100
        0x08000160, 0x00000140,  // 111 input samples at 0x160 to 160 at 0
        0x05015999, 0x00130040,  // pitch 22937/32768, first
        0x08000000, 0x04400140,
        0x08080580, 0x06C00800,
        0x09063840, 0x00000000,  // current left 14400
        0x09041C90, 0x00000000,  // current right 7312
        0x09023840, 0x7FFFFFFF,  // no ramp: full rate
        0x09001C90, 0x7FFFFFFF,
        0x09087530, 0x00002198,  // dry 30000, wet 8600
        0x03090000, 0x00130060,
    };
    EXPECT_EQ(end1, command_buffer + 4 * chunk1.size());
    EXPECT_EQ(commands_until(end1), chunk1);

    const uint32_t end2 = pull(s6::alEnvmixerPull_address, envmixer_address, outp_address, 160, 1760, command_buffer);
    const std::vector<uint32_t> chunk2 = {
        0x0B000040, 0x00140108,
        0x08000000, 0x00000028,  // 3 frames, 7 misaligned
        0x04000000, 0x80500020,
        0x08000007, 0x01400048,  // 36 samples after the 13 left over
        0x01000000, 0x00130000,
        0x08000000, 0x00000030,  // a whole loop of 60 samples
        0x04000000, 0x80500018,
        0x0F000000, 0x00130020,
        0x08000006, 0x01C00068,
        0x01020000, 0x00130000,
        0x0A0001D0, 0x01A80078,
        0x0F000000, 0x00130020,  // three samples from the loop-start frame alone
        0x08000000, 0x02400000,
        0x01020000, 0x00130000,
        0x0A000250, 0x02200006,
        0x08000146, 0x00000140,  // 112 input samples: the carried fraction
        0x05005999, 0x00130040,
        0x08000000, 0x04400140,
        0x08080580, 0x06C00800,
        0x03080000, 0x00130060,
    };
    EXPECT_EQ(end2, command_buffer + 4 * chunk2.size());
    EXPECT_EQ(commands_until(end2), chunk2);

    ASSERT_EQ(dma_proc.calls().size(), 4u);
    const uint32_t wanted[4][2] = {{sample_base, 63}, {sample_base + 27, 9}, {sample_base + 36, 27}, {sample_base + 27, 36}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dma_proc.calls()[i].a0, wanted[i][0]) << i;
        EXPECT_EQ(dma_proc.calls()[i].a1, wanted[i][1]) << i;
        EXPECT_EQ(dma_proc.calls()[i].a2, dma_state_value) << i;
    }
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), 43);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::lastsam), 11);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::memin), sample_base + 27);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::loop_count), -1);
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::delta), 0.994140625f);
    EXPECT_EQ(mem.s32(envmixer_address + rec::envmixer::delta), 0);
    EXPECT_EQ(mem.u32(wave_address + rec::al_wave_table::len), 180u);
    EXPECT_EQ(mem.u16(heap_base + 0x20), 0x1100);  // the loop state copied to lstate
    EXPECT_EQ(mem.u16(heap_base + 0x3E), 0x110F);
    EXPECT_EQ(param_pool(), std::vector<uint32_t>{start});
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
}

}  // namespace
}  // namespace voice_test
