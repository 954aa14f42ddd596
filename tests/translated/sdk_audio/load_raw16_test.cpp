// The raw 16-bit loader: DMA alignment, the end of the data and the loop.
#include "voice_fixture.h"

namespace voice_test {
namespace {

// Checks the command words, output position and loader fields that alRaw16Pull leaves after one
// request. The fixture's DMA routine can hand back an address that is off by a chosen number of
// bytes, and the expected words show how the load is aligned around it. One group of cases works
// near the end of 400 bytes of data without a loop, and a last test joins two loads across a loop
// end.
struct RawCase {
    const char* name;
    int32_t memin_offset, out_count;
    uint32_t misalign;
    std::vector<uint32_t> words;
    int16_t outp_after;
    int32_t memin_offset_after, sample_after;
};

class Raw16Pull : public VoiceTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(Raw16Pull, LoadsAlignedAndSilencesPastTheEnd) {
    const RawCase& c = GetParam();
    dma_misalign = c.misalign;
    build_wave(1, 400, false, 0, 0, 0);
    // The memin offset alone places the loader near the end of the data, since the sample field
    // starts at 0 in these cases.
    build_loader(s6::alRaw16Pull_address, 0, 0, static_cast<int32_t>(sample_base) + c.memin_offset, 1, 0, 0, 0, 0);
    mem.write_u16(outp_address, 0x140);

    const uint32_t end = pull(s6::alRaw16Pull_address, decoder_address, outp_address, c.out_count, 0, command_buffer);

    EXPECT_EQ(commands_until(end), c.words);
    EXPECT_EQ(mem.s16(outp_address), c.outp_after);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::memin), sample_base + c.memin_offset_after);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), c.sample_after);
}

// The load length is the byte count plus the misalignment, taken up to the next multiple of 8 even
// when it already is one: 32 gives 40 (0x28), 32 + 3 gives 40, and 20 + 4 gives 32 (0x20). memin
// advances by the full 32 bytes even past the end, but sample stays at 0 when nothing was loaded.
INSTANTIATE_TEST_SUITE_P(
    Loader, Raw16Pull,
    ::testing::Values(
        RawCase{"AlignedAddressStillLoadsEightMore", 0, 16, 0,
                {0x08000140, 0x00000028, 0x04000000, 0x80500000}, 0x140, 32, 16},
        RawCase{"MisalignedAddressMovesTheOutputPosition", 0, 16, 3,
                {0x08000140, 0x00000028, 0x04000000, 0x80500000}, 0x143, 32, 16},
        RawCase{"ReachingTheEndExactly", 368, 16, 0,
                {0x08000140, 0x00000028, 0x04000000, 0x80500170}, 0x140, 400, 16},
        // 20 of the 32 bytes exist: they are loaded, the last 12 are cleared.
        RawCase{"PartlyPastTheEnd", 380, 16, 0,
                {0x08000140, 0x00000020, 0x04000000, 0x80500178, 0x02000158, 0x0000000C}, 0x144, 412, 16},
        RawCase{"AllPastTheEnd", 400, 16, 0, {0x02000140, 0x00000020}, 0x140, 432, 0}),
    CaseName());

TEST_F(VoiceTest, Raw16PullAcrossTheLoopEndLoadsFromTheLoopStartAndAlignsInDmem) {
    dma_misalign = 2;
    build_wave(1, 400, true, 10, 30, 2);
    build_loader(s6::alRaw16Pull_address, 0, 0, static_cast<int32_t>(sample_base), 1, 0, 10, 30, 2);
    mem.write_u16(outp_address, 0x140);

    const uint32_t end = pull(s6::alRaw16Pull_address, decoder_address, outp_address, 50, 0, command_buffer);

    // The first 60 bytes start at 0x142 and end at 0x17E, so the second load goes to 0x180. Its
    // source is 20 + 2 = 22 bytes in, which is 6 past a boundary, so its samples begin at 0x186
    // and 0x28 bytes move down to 0x17E.
    const std::vector<uint32_t> words = {
        0x08000140, 0x00000040, 0x04000000, 0x80500000,  // samples 0..29, 2 bytes misaligned
        0x08000180, 0x00000030, 0x04000000, 0x80500010,  // the loop, to the next 8-byte boundary
        0x0A000186, 0x017E0028,                          // and moved down after the first 30
    };
    EXPECT_EQ(commands_until(end), words);
    ASSERT_EQ(dma_proc.calls().size(), 2u);
    EXPECT_EQ(dma_proc.calls()[0].a0, sample_base);
    EXPECT_EQ(dma_proc.calls()[0].a1, 60u);
    EXPECT_EQ(dma_proc.calls()[1].a0, sample_base + 20);
    EXPECT_EQ(dma_proc.calls()[1].a1, 40u);
    EXPECT_EQ(mem.s16(outp_address), 0x142);
    // 30 samples come before the loop end and 20 after it, so the position is 10 + 20 = 30.
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), 30);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::memin), sample_base + 60);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::loop_count), 1);
}

}  // namespace
}  // namespace voice_test
