// What both loaders share: the loop count, an empty pull and a loader pulled
// before it has a wave table.
#include "voice_fixture.h"

namespace voice_test {
namespace {

// Runs the ADPCM and raw pull routines through the same situations, with handler_of choosing the
// routine from the wave type. The loop test builds one loader and pulls it four times in a row, so
// the position and the count left by one pull are the input of the next. The edge tests place a
// marker word in the command buffer and expect the returned pointer, the marker and the DMA call
// list to show that nothing was emitted.
struct LoopCase {
    const char* name;
    uint8_t type;
    uint32_t loop_start, loop_end;
    int32_t pull_size, loop_count;
    int32_t counts_after[4];
    int32_t samples_after[4];
};

uint32_t handler_of(uint8_t type) { return type == 0 ? s6::alAdpcmPull_address : s6::alRaw16Pull_address; }

class LoaderLoop : public VoiceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoaderLoop, LoopsWhileTheCountLastsThenPlaysOn) {
    const LoopCase& c = GetParam();
    // The data is long enough that the end is not reached: 180 bytes are 20 ADPCM frames of 16
    // samples, and 400 bytes are 200 raw samples.
    build_wave(c.type, c.type == 0 ? 180 : 400, true, c.loop_start, c.loop_end, c.loop_count);
    build_loader(handler_of(c.type), 0, 0, static_cast<int32_t>(sample_base), 1, 64, c.loop_start, c.loop_end,
                 c.loop_count);
    for (int i = 0; i < 4; ++i) {
        // Written anew before each pull because a loader may move this position to account for
        // alignment.
        mem.write_u16(outp_address, 0x140);
        pull(handler_of(c.type), decoder_address, outp_address, c.pull_size, 0, command_buffer);
        EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::loop_count), c.counts_after[i]) << "pull " << i;
        EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), c.samples_after[i]) << "pull " << i;
    }
}

// In RawTwice the first pull stops at sample 20. The second plays 20 to 29, then 10 to 19, ending
// at 20 with the count at 1, and the third does the same and leaves 0. The fourth finds no loops
// left and runs on to 40. A count of -1 is not decremented.
INSTANTIATE_TEST_SUITE_P(
    Loader, LoaderLoop,
    ::testing::Values(
        LoopCase{"RawForEver", 1, 10, 30, 20, -1, {-1, -1, -1, -1}, {20, 20, 20, 20}},
        LoopCase{"RawTwice", 1, 10, 30, 20, 2, {2, 1, 0, 0}, {20, 20, 20, 40}},
        LoopCase{"AdpcmForEver", 0, 16, 48, 32, -1, {-1, -1, -1, -1}, {32, 32, 32, 32}},
        LoopCase{"AdpcmTwice", 0, 16, 48, 32, 2, {2, 1, 0, 0}, {32, 32, 32, 64}}),
    CaseName());

class LoaderEdges : public VoiceTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(LoaderEdges, AnEmptyPullWritesNothing) {
    build_wave(GetParam(), 180, false, 0, 0, 0);
    build_loader(handler_of(GetParam()), 0, 0, static_cast<int32_t>(sample_base), 1, 64, 0, 0, 0);
    mem.write_u16(outp_address, 0x140);
    mem.write_u32(command_buffer, 0xDEADBEEF);

    EXPECT_EQ(pull(handler_of(GetParam()), decoder_address, outp_address, 0, 0, command_buffer), command_buffer);
    EXPECT_EQ(mem.u32(command_buffer), 0xDEADBEEFu);
    EXPECT_TRUE(dma_proc.calls().empty());
    EXPECT_EQ(mem.s16(outp_address), 0x140);
}

TEST_P(LoaderEdges, ALoaderWithoutAWaveTableWritesNothing) {
    build_loader(handler_of(GetParam()), 0, 0, static_cast<int32_t>(sample_base), 1, 64, 0, 0, 0);
    mem.write_u32(decoder_address + rec::load_filter::table, 0);
    mem.write_u16(outp_address, 0x140);
    mem.write_u32(command_buffer, 0xDEADBEEF);

    // A nonzero request of 32 samples makes the missing table the one reason for the early return.
    EXPECT_EQ(pull(handler_of(GetParam()), decoder_address, outp_address, 32, 0, command_buffer), command_buffer);
    EXPECT_EQ(mem.u32(command_buffer), 0xDEADBEEFu);
    EXPECT_TRUE(dma_proc.calls().empty());
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::sample), 0);
}

INSTANTIATE_TEST_SUITE_P(Loader, LoaderEdges, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const ::testing::TestParamInfo<uint8_t>& p) {
                             return std::string(p.param == 0 ? "Adpcm" : "Raw16");
                         });

}  // namespace
}  // namespace voice_test
