// The ADPCM loader outside its loop: frame arithmetic with and without a
// partly delivered frame, the end of the data, and the register-argument
// decode routine.
#include "voice_fixture.h"

namespace voice_test {
namespace {

struct AdpcmCase {
    const char* name;
    int32_t lastsam, sample, memin_offset, first, len, out_count;
    std::vector<uint32_t> words;
    int32_t dma_bytes;  // -1: no fetch
    int16_t outp_after;
    int32_t lastsam_after, memin_offset_after, sample_after;
};

class AdpcmPull : public VoiceTest, public ::testing::WithParamInterface<AdpcmCase> {};

TEST_P(AdpcmPull, FramesOutputPositionAndSilence) {
    const AdpcmCase& c = GetParam();
    dma_fixed_answer = 0x80600000;
    build_wave(0, c.len, false, 0, 0, 0);
    build_loader(s6::alAdpcmPull_address, c.sample, c.lastsam, static_cast<int32_t>(sample_base) + c.memin_offset,
                 c.first, 64, 0, 0, 0);
    mem.write_u16(outp_address, 0x140);

    const uint32_t end = pull(s6::alAdpcmPull_address, decoder_address, outp_address, c.out_count, 0, command_buffer);

    EXPECT_EQ(end, command_buffer + 4 * c.words.size());
    EXPECT_EQ(commands_until(end), c.words);
    if (c.dma_bytes < 0) {
        EXPECT_TRUE(dma_proc.calls().empty());
    } else {
        ASSERT_EQ(dma_proc.calls().size(), 1u);
        EXPECT_EQ(dma_proc.calls()[0].a0, sample_base + c.memin_offset);
        EXPECT_EQ(dma_proc.calls()[0].a1, static_cast<uint32_t>(c.dma_bytes));
    }
    EXPECT_EQ(mem.s16(outp_address), c.outp_after);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::lastsam), c.lastsam_after);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::memin), sample_base + c.memin_offset_after);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), c.sample_after);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::first), c.dma_bytes < 0 ? c.first : 0);
}

constexpr uint32_t loadadpcm0 = 0x0B000040, loadadpcm1 = 0x00140108;
constexpr uint32_t loadbuff0 = 0x04000000, loadbuff1 = 0x80600000;
constexpr uint32_t adpcm_state = 0x00130000;

INSTANTIATE_TEST_SUITE_P(
    Loader, AdpcmPull,
    ::testing::Values(
        // 37 from a frame boundary: 3 frames (27 bytes), 48 samples decoded,
        // the output starts 32 bytes in, 5 samples of the last frame used.
        AdpcmCase{"FromAFrameBoundary", 0, 0, 0, 1, 180, 37,
                  {loadadpcm0, loadadpcm1, 0x08000000, 0x00000020, loadbuff0, loadbuff1, 0x08000000, 0x01400060,
                   0x01010000, adpcm_state},
                  27, 0x160, 5, 27, 37},
        // 37 more: 11 left of the last frame, then 2 frames; the output
        // starts at those 11 samples, 10 bytes in.
        AdpcmCase{"ContinuingAFrame", 5, 37, 27, 0, 180, 37,
                  {loadadpcm0, loadadpcm1, 0x08000000, 0x00000018, loadbuff0, loadbuff1, 0x08000000, 0x01400040,
                   0x01000000, adpcm_state},
                  18, 0x14A, 10, 45, 74},
        // The last two frames exactly: no silence.
        AdpcmCase{"ReachingTheEndExactly", 0, 0, 162, 0, 180, 32,
                  {loadadpcm0, loadadpcm1, 0x08000000, 0x00000018, loadbuff0, loadbuff1, 0x08000000, 0x01400040,
                   0x01000000, adpcm_state},
                  18, 0x160, 0, 180, 32},
        // Two frames left of four wanted: those two are decoded, 32 samples
        // of silence follow them.
        AdpcmCase{"RunningPastTheEnd", 0, 0, 72, 0, 90, 64,
                  {loadadpcm0, loadadpcm1, 0x08000000, 0x00000018, loadbuff0, loadbuff1, 0x08000000, 0x01400040,
                   0x01000000, adpcm_state, 0x020001A0, 0x00000040},
                  18, 0x160, 0, 108, 64},
        // 10 samples left over and one frame of data: silence starts after
        // the 26 samples that exist.
        AdpcmCase{"RunningPastTheEndMidFrame", 6, 0, 81, 0, 90, 40,
                  {loadadpcm0, loadadpcm1, 0x08000000, 0x00000010, loadbuff0, loadbuff1, 0x08000000, 0x01400020,
                   0x01000000, adpcm_state, 0x02000180, 0x00000020},
                  9, 0x14C, 0, 99, 40},
        // Everything past the end: nothing fetched, all silent, memin still advances.
        AdpcmCase{"AllPastTheEnd", 0, 5, 90, 0, 90, 16, {loadadpcm0, loadadpcm1, 0x02000140, 0x00000020}, -1, 0x140, 0,
                  99, 5}),
    CaseName());

struct DecodeCase {
    const char* name;
    int32_t nbytes, flags;
    uint32_t dma_answer;
    std::vector<uint32_t> words;
};

class DecodeChunk : public VoiceTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeChunk, TakesItsArgumentsInSavedRegisters) {
    const DecodeCase& c = GetParam();
    dma_fixed_answer = c.dma_answer;
    build_loader(s6::alAdpcmPull_address, 0, 0, static_cast<int32_t>(sample_base), 1, 64, 0, 0, 0);
    ctx.r16 = zephr::guest_address(command_buffer);
    ctx.r17 = static_cast<gpr>(static_cast<int64_t>(c.nbytes));
    ctx.r18 = zephr::guest_address(decoder_address);
    ctx.r19 = 0x20;
    ctx.r20 = static_cast<gpr>(c.flags);
    ctx.r21 = 0x140;
    ctx.r22 = 7;
    ctx.r23 = 0x1234;

    zephr::get_function(static_cast<int32_t>(s6::_decodeChunk_address))(rdram(), &ctx);

    const uint32_t end = command_buffer + 4 * static_cast<uint32_t>(c.words.size());
    EXPECT_EQ(ctx.r2, zephr::guest_address(end));
    EXPECT_EQ(ctx.r16, zephr::guest_address(end));
    EXPECT_EQ(commands_until(end), c.words);
    EXPECT_EQ(ctx.r17, static_cast<gpr>(static_cast<int64_t>(c.nbytes)));
    EXPECT_EQ(ctx.r19, 0x20u);
    EXPECT_EQ(ctx.r22, 7u);
    EXPECT_EQ(ctx.r23, 0x1234u);
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::first), 0);
    EXPECT_EQ(dma_proc.calls().size(), c.nbytes > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, DecodeChunk,
    ::testing::Values(
        DecodeCase{"NothingToFetch", 0, 1, 0x80600000, {0x08000020, 0x0140000E, 0x01010000, 0x00130000}},
        // An aligned count still loads one more 8-byte unit.
        DecodeCase{"AlignedFetchLoadsEightMore", 16, 0, 0x80600000,
                   {0x08000020, 0x00000018, 0x04000000, 0x80600000, 0x08000020, 0x0140000E, 0x01000000, 0x00130000}},
        DecodeCase{"MisalignedFetch", 20, 0, 0x80600005,
                   {0x08000020, 0x00000020, 0x04000000, 0x80600000, 0x08000025, 0x0140000E, 0x01000000, 0x00130000}},
        DecodeCase{"LoopContinuationRestoresTheLoopState", 0, 3, 0x80600000,
                   {0x0F000000, 0x00130020, 0x08000020, 0x0140000E, 0x01030000, 0x00130000}}),
    CaseName());

TEST_F(VoiceTest, AdpcmPullGivesBackTheRegistersItLendsTheDecoder) {
    build_wave(0, 180, true, 40, 100, -1);
    build_loader(s6::alAdpcmPull_address, 90, 0, static_cast<int32_t>(sample_base) + 90, 1, 64, 40, 100, -1);
    mem.write_u16(outp_address, 0x140);
    for (int i = 16; i <= 23; ++i) zephr::gpr_array(&ctx)[i] = 0xABCD0000u + static_cast<unsigned>(i);

    pull(s6::alAdpcmPull_address, decoder_address, outp_address, 40, 0, command_buffer);

    for (int i = 16; i <= 23; ++i) EXPECT_EQ(zephr::gpr_array(&ctx)[i], 0xABCD0000u + static_cast<unsigned>(i)) << i;
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
    EXPECT_EQ(dma_proc.calls().size(), 2u);  // before the loop end and after the loop start
}

}  // namespace
}  // namespace voice_test
