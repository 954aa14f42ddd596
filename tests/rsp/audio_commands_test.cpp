// Single commands of the audio microcode on hand-built lists: the values
// follow from the command arithmetic (Q15 gains, saturation, byte counts),
// and every result is read back from guest memory through SAVEBUFF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio_task_fixture.h"
#include "testbench/memory_diff.h"

namespace rsp_test {
namespace {

using namespace velquora::sdk_audio;
namespace exit_code = velquora::rsp::asp_exit;

constexpr uint32_t source = 0x80400000;
constexpr uint32_t result = 0x80410000;

// MIXER: out + in x gain >> 15, saturated.
struct MixCase {
    const char* name;
    int16_t in;
    int16_t out_before;
    uint16_t gain;
    int16_t out_after;
};
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class Mixer : public AudioTaskTest, public testing::WithParamInterface<MixCase> {};

TEST_P(Mixer, AddsTheScaledInputSaturated) {
    const MixCase& c = GetParam();
    write_samples(source, {c.in, 0, 0, 0, c.out_before, 0, 0, 0});
    const int exit = run({setbuff_command(0, 0x100, 0, 16), loadbuff_command(physical(source)),
                          setbuff_command(0, 0, 0, 2), mixer_command(c.gain, 0x100, 0x108),
                          setbuff_command(0, 0, 0x108, 2), savebuff_command(physical(result))});
    EXPECT_EQ(exit, exit_code::finished);
    EXPECT_EQ(mem.s16(result), c.out_after);
}

INSTANTIATE_TEST_SUITE_P(
    Gains, Mixer,
    testing::Values(MixCase{"unity_of_half_into_zero", 0x4000, 0, 0x7FFF, 0x3FFF},
                    MixCase{"saturates_up", 0x7000, 0x7000, 0x7FFF, 0x7FFF},
                    MixCase{"saturates_down", -0x7000, -0x7000, 0x7FFF, -0x8000},
                    MixCase{"negative_gain_subtracts", 0x4000, 0x4000, 0xC000, 0x2000},
                    MixCase{"mono_fold_gain", 0x4000, 0, 0x5A82, 0x2D41}),
    [](const testing::TestParamInfo<MixCase>& c) { return std::string(c.param.name); });

// CLEARBUFF clears exactly its count from its start, at any alignment.
struct ClearCase {
    uint32_t start;  // offset from DMEM 0x100
    uint32_t count;
};
class Clearbuff : public AudioTaskTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(Clearbuff, ClearsItsCountAndLeavesTheBytesAround) {
    const ClearCase& c = GetParam();
    mem.write_bytes(source, std::vector<uint8_t>(32, 0xAA));
    const int exit = run({setbuff_command(0, 0x100, 0, 32), loadbuff_command(physical(source)),
                          clearbuff_command(0x100 + c.start, c.count), setbuff_command(0, 0, 0x100, 32),
                          savebuff_command(physical(result))});
    EXPECT_EQ(exit, exit_code::finished);
    const std::vector<uint8_t> bytes = mem.bytes(result, 32);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[i], i >= c.start && i < c.start + c.count ? 0 : 0xAA) << i;
}

INSTANTIATE_TEST_SUITE_P(Ranges, Clearbuff,
                         testing::Values(ClearCase{0, 16}, ClearCase{1, 6}, ClearCase{2, 13}, ClearCase{3, 1},
                                         ClearCase{5, 0}, ClearCase{7, 21}));

TEST_F(AudioTaskTest, InterleavePutsLeftInTheHighHalfOfEachWord) {
    write_samples(source, {1, 0, 0, 0});
    write_samples(source + 8, {2, 0, 0, 0});
    const int exit = run({setbuff_command(0, 0x440, 0, 8), loadbuff_command(physical(source)),
                          setbuff_command(0, 0x580, 0, 8), loadbuff_command(physical(source + 8)),
                          setbuff_command(0, 0, 0, 2), interleave_command(0x440, 0x580),
                          setbuff_command(0, 0, 0, 4), savebuff_command(physical(result))});
    EXPECT_EQ(exit, exit_code::finished);
    EXPECT_EQ(mem.u32(result), 0x00010002u);
}

TEST_F(AudioTaskTest, LoadAndSaveCopyBytesInOrderAtAnyAlignment) {
    std::vector<uint8_t> bytes(40);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    mem.write_bytes(source, bytes);
    // Load 37 bytes to DMEM 0x103 (unaligned to the source's lanes), move
    // them to 0x201 and save from there to an odd guest address.
    const int exit = run({setbuff_command(0, 0x103, 0, 37), loadbuff_command(physical(source + 1)),
                          dmemmove_command(0x103, 0x201, 37), setbuff_command(0, 0, 0x201, 37),
                          savebuff_command(physical(result + 3))});
    EXPECT_EQ(exit, exit_code::finished);
    EXPECT_EQ(mem.bytes(result + 3, 37), std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 38));
    EXPECT_EQ(mem.u8(result + 2), 0);
    EXPECT_EQ(mem.u8(result + 40), 0);
}

TEST_F(AudioTaskTest, DmemmoveOfOverlappingRangesReadsTheOldBytes) {
    write_samples(source, {1, 2, 3, 4, 5, 6, 7, 8});
    const int exit = run({setbuff_command(0, 0x100, 0, 16), loadbuff_command(physical(source)),
                          dmemmove_command(0x100, 0x104, 12), setbuff_command(0, 0, 0x100, 16),
                          savebuff_command(physical(result))});
    EXPECT_EQ(exit, exit_code::finished);
    EXPECT_EQ(samples(result, 8), (std::vector<int16_t>{1, 2, 1, 2, 3, 4, 5, 6}));
}

// ADPCM with an all-zero codebook gives each residual times its scale.
TEST_F(AudioTaskTest, AdpcmWithoutPredictionGivesTheScaledResidualsAfterTheState) {
    constexpr uint32_t book = 0x80420000;
    constexpr uint32_t state = 0x80430000;
    mem.write_bytes(book, std::vector<uint8_t>(32, 0));
    // Header: scale 2^12, predictor 0; residuals 7, -8, 1, -1, then zeros.
    // A second frame at scale 2^13: 7 x 8192 saturates.
    mem.write_bytes(source, {0xC0, 0x78, 0x1F, 0, 0, 0, 0, 0, 0, 0xD0, 0x70, 0, 0, 0, 0, 0, 0, 0x0F});
    const int exit = run({loadadpcm_command(32, physical(book)), setbuff_command(0, 0x100, 0, 24),
                          loadbuff_command(physical(source)), setbuff_command(0, 0x100, 0x200, 64),
                          adpcm_command(audio_flag::init, physical(state)), setbuff_command(0, 0, 0x200, 96),
                          savebuff_command(physical(result))});
    EXPECT_EQ(exit, exit_code::finished);
    const std::vector<int16_t> out = samples(result, 48);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], 0) << "state sample " << i;
    EXPECT_EQ(out[16], 7 * 4096);
    EXPECT_EQ(out[17], -8 * 4096);
    EXPECT_EQ(out[18], 1 * 4096);
    EXPECT_EQ(out[19], -1 * 4096);
    for (uint32_t i = 20; i < 32; ++i) EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[32], 32767);
    EXPECT_EQ(out[47], -8192);
    // The state record holds the last 16 samples decoded.
    EXPECT_EQ(mem.s16(state), 32767);
    EXPECT_EQ(mem.s16(state + 30), -8192);
}

// ADPCM prediction: a codebook whose second vector starts with 1.0 in Q11
// adds the last output to the first residual of each group.
TEST_F(AudioTaskTest, AdpcmPredictsFromTheStateItContinuesOrTheLoopState) {
    constexpr uint32_t book = 0x80420000;
    constexpr uint32_t state = 0x80430000;
    constexpr uint32_t loop_state = 0x80430040;
    std::vector<int16_t> coefficients(32, 0);
    coefficients[8] = 2048;  // predictor 0, vector 1, entry 0: the output before the group
    write_samples(book, coefficients);
    std::vector<int16_t> saved(16, 0);
    saved[15] = 1000;
    write_samples(state, saved);
    std::vector<int16_t> looped(16, 0);
    looped[15] = -500;
    write_samples(loop_state, looped);
    // Residuals 1 at samples 0 and 7, scale 1: sample i is r[i] + r[i - 1],
    // the first of each group adds the output before the group.
    mem.write_bytes(source, {0x00, 0x10, 0, 0, 0x01, 0, 0, 0, 0});
    const std::vector<AudioCommand> decode = {loadadpcm_command(64, physical(book)), setbuff_command(0, 0x100, 0, 16),
                                              loadbuff_command(physical(source)), setbuff_command(0, 0x100, 0x200, 32)};
    std::vector<AudioCommand> continued = decode;
    continued.insert(continued.end(), {adpcm_command(audio_flag::continue_, physical(state)),
                                       setbuff_command(0, 0, 0x200, 64), savebuff_command(physical(result))});
    ASSERT_EQ(run(continued), exit_code::finished);
    EXPECT_EQ(mem.s16(result + 30), 1000);       // the state comes first
    EXPECT_EQ(mem.s16(result + 32), 1001);  // 1000 predicted + residual 1
    EXPECT_EQ(mem.s16(result + 34), 1);
    EXPECT_EQ(mem.s16(result + 46), 1);
    EXPECT_EQ(mem.s16(result + 48), 1);  // the second group predicts from the first's last output
    EXPECT_EQ(mem.s16(result + 50), 0);

    write_samples(state, saved);
    std::vector<AudioCommand> loop = decode;
    loop.insert(loop.end(), {setloop_command(physical(loop_state)), adpcm_command(audio_flag::loop, physical(state)),
                             setbuff_command(0, 0, 0x200, 64), savebuff_command(physical(result))});
    ASSERT_EQ(run(loop), exit_code::finished);
    EXPECT_EQ(mem.s16(result + 30), -500);
    EXPECT_EQ(mem.s16(result + 32), -499);
    EXPECT_EQ(mem.s16(state), -499);  // the decoder state is written to its own record, not the loop's
    EXPECT_EQ(mem.s16(loop_state + 30), -500);
}

// ADPCM against the predictor form written out: each output is
// (v0[i] x the output two before the group + v1[i] x the one before +
// residual i x 2048 + the sum of v1[i - 1 - k] x residual k for k < i) >> 11,
// saturated. Books and scales from small to the extremes, frames of every
// scale, state carried in from a saved record.
struct AdpcmBook {
    const char* name;
    int16_t v0;  // every entry of the first vector
    int16_t v1;  // entries of the second vector alternate v1 and -v1 / 2
};
void PrintTo(const AdpcmBook& c, std::ostream* os) { *os << c.name; }

class AdpcmBooks : public AudioTaskTest, public testing::WithParamInterface<AdpcmBook> {};

TEST_P(AdpcmBooks, DecodeAsThePredictorFormSays) {
    const AdpcmBook& c = GetParam();
    constexpr uint32_t book = 0x80420000;
    constexpr uint32_t state = 0x80430000;
    constexpr uint32_t frames = 8;
    std::vector<int16_t> coefficients(32);
    for (uint32_t i = 0; i < 8; ++i) {
        coefficients[16 + i] = c.v0;  // predictor 1
        coefficients[24 + i] = static_cast<int16_t>(i % 2 == 0 ? c.v1 : -(c.v1 / 2));
    }
    write_samples(book, coefficients);
    std::vector<int16_t> saved(16);
    for (uint32_t i = 0; i < 16; ++i) saved[i] = static_cast<int16_t>(i % 2 == 0 ? 32767 : -32768);
    write_samples(state, saved);
    const uint8_t scales[frames] = {0, 4, 11, 12, 13, 15, 12, 1};
    std::vector<uint8_t> bytes;
    uint32_t seed = 12345;
    for (uint32_t f = 0; f < frames; ++f) {
        bytes.push_back(static_cast<uint8_t>(scales[f] << 4 | 1));
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245 + 12345;
            bytes.push_back(static_cast<uint8_t>(seed >> 16));
        }
    }
    mem.write_bytes(source, bytes);
    ASSERT_EQ(run({loadadpcm_command(64, physical(book)), setbuff_command(0, 0x100, 0, frames * 32),
                   loadbuff_command(physical(source)), setbuff_command(0, 0x100, 0x200, frames * 32),
                   adpcm_command(audio_flag::continue_, physical(state)),
                   setbuff_command(0, 0, 0x200, 32 + frames * 32), savebuff_command(physical(result))}),
              exit_code::finished);

    const std::vector<int16_t> got = samples(result, 16 + frames * 16);
    int64_t before2 = saved[14], before1 = saved[15];
    for (uint32_t f = 0; f < frames; ++f) {
        const int64_t scale = int64_t{1} << scales[f];
        for (uint32_t g = 0; g < 2; ++g) {
            int64_t r[8];
            for (uint32_t j = 0; j < 8; ++j) {
                const int nibble = (bytes[f * 9 + 1 + g * 4 + j / 2] >> (j % 2 == 0 ? 4 : 0)) & 0xF;
                r[j] = (nibble >= 8 ? nibble - 16 : nibble) * scale;
            }
            int64_t out[8];
            for (uint32_t i = 0; i < 8; ++i) {
                int64_t total = coefficients[16 + i] * before2 + coefficients[24 + i] * before1 + r[i] * 2048;
                for (uint32_t k = 0; k < i; ++k) total += coefficients[24 + (i - 1 - k)] * r[k];
                out[i] = std::clamp<int64_t>(total >> 11, -32768, 32767);
                EXPECT_EQ(got[16 + f * 16 + g * 8 + i], out[i]) << "frame " << f << " sample " << g * 8 + i;
            }
            before2 = out[6];
            before1 = out[7];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, AdpcmBooks,
    testing::Values(AdpcmBook{"typical", -1800, 3900}, AdpcmBook{"large", 6554, 6554},
                    AdpcmBook{"nearly_extreme", 32767, -32767}, AdpcmBook{"most_negative_first", -32768, 32767},
                    AdpcmBook{"most_negative_second", 100, -32768}, AdpcmBook{"none", 0, 0}),
    [](const testing::TestParamInfo<AdpcmBook>& c) { return std::string(c.param.name); });

// RESAMPLE over extreme samples: output j is x0 + ((x1 - x0) x f >> 15) at
// read position j x pitch, two samples behind (the first two come from the
// cleared state), whole groups of 8 and the tail alike.
class ResampleExtremes : public AudioTaskTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(ResampleExtremes, InterpolateEachOutputBetweenItsTwoInputs) {
    constexpr uint32_t state = 0x80430000;
    constexpr uint32_t outputs = 45;
    const uint32_t pitch = GetParam();
    const int16_t pattern[] = {32767, -32768, 32767, -32768, 0, -1, 1, 32767, 32767, -32768, 12345};
    std::vector<int16_t> wave(outputs * 2);
    for (uint32_t i = 0; i < wave.size(); ++i) wave[i] = pattern[(i * 7) % 11];
    write_samples(source, wave);
    ASSERT_EQ(run({setbuff_command(0, 0x140, 0, 2 * static_cast<uint32_t>(wave.size())),
                   loadbuff_command(physical(source)), setbuff_command(0, 0x140, 0x400, 2 * outputs),
                   resample_command(audio_flag::init, pitch, physical(state)),
                   setbuff_command(0, 0, 0x400, 2 * outputs), savebuff_command(physical(result))}),
              exit_code::finished);
    std::vector<int32_t> history = {0, 0};
    history.insert(history.end(), wave.begin(), wave.end());
    const std::vector<int16_t> got = samples(result, outputs);
    for (uint32_t j = 0; j < outputs; ++j) {
        const uint64_t position = uint64_t{j} * pitch;
        const int32_t x0 = history[position >> 15], x1 = history[(position >> 15) + 1];
        const int32_t f = static_cast<int32_t>(position & 0x7FFF);
        EXPECT_EQ(got[j], x0 + ((x1 - x0) * f >> 15)) << "output " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, ResampleExtremes, testing::Values(0x5555u, 0x8001u, 0xC000u, 0xFFFFu));

// RESAMPLE at pitch 0x8000 gives its input unchanged two samples later,
// across chunks, through its state record.
TEST_F(AudioTaskTest, ResampleAtUnityPitchRepeatsTheInputAfterAFixedLatency) {
    constexpr uint32_t state = 0x80430000;
    std::vector<int16_t> wave(64);
    for (uint32_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<int16_t>(i * 997 - 30000);
    write_samples(source, wave);
    std::vector<int16_t> produced;
    for (uint32_t chunk = 0; chunk < 4; ++chunk) {
        const uint32_t flags = chunk == 0 ? audio_flag::init : 0;
        ASSERT_EQ(run({setbuff_command(0, 0x140, 0, 32), loadbuff_command(physical(source + chunk * 32)),
                       setbuff_command(0, 0x140, 0, 32), resample_command(flags, 0x8000, physical(state)),
                       setbuff_command(0, 0, 0, 32), savebuff_command(physical(result + chunk * 32))}),
                  exit_code::finished);
    }
    produced = samples(result, 64);
    EXPECT_EQ(produced[0], 0);
    EXPECT_EQ(produced[1], 0);
    for (uint32_t i = 2; i < 64; ++i) EXPECT_EQ(produced[i], wave[i - 2]) << i;
}

// A linear ramp resampled at a pitch that is not unity stays a linear ramp
// across chunks whose input counts carry the fraction as the resampler
// filter computes them.
class ResampleRatios : public AudioTaskTest, public testing::WithParamInterface<double> {};

TEST_P(ResampleRatios, KeepALinearRampLinearAcrossChunks) {
    constexpr uint32_t state = 0x80430000;
    constexpr int32_t slope = 37;
    const float ratio = static_cast<float>(std::trunc(GetParam() * 32768.0) / 32768.0);
    const uint32_t pitch = static_cast<uint32_t>(std::trunc(ratio * 32768.0f)) & 0xFFFF;
    std::vector<int16_t> ramp(800);
    for (uint32_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(-14000 + slope * static_cast<int32_t>(i));
    write_samples(source, ramp);

    float delta = 0.0f;
    uint32_t consumed = 0;
    std::vector<int16_t> output;
    const uint32_t chunk_sizes[] = {37, 160, 11, 96, 64};
    bool first = true;
    for (const uint32_t count : chunk_sizes) {
        const float fin = static_cast<float>(count) * ratio + delta;
        const uint32_t in_count = static_cast<uint32_t>(fin);
        delta = fin - static_cast<float>(in_count);
        // Loads are 8-byte aligned: load from the aligned address below and
        // start the resampler at the first wanted sample.
        const uint32_t start = source + consumed * 2;
        const uint32_t align = start & 7;
        ASSERT_EQ(run({setbuff_command(0, 0x140, 0, ((in_count * 2 + align) & ~7u) + 8),
                       loadbuff_command(physical(start - align)), setbuff_command(0, 0x140 + align, 0, count * 2),
                       resample_command(first ? audio_flag::init : 0, pitch, physical(state)),
                       setbuff_command(0, 0, 0, count * 2), savebuff_command(physical(result))}),
                  exit_code::finished);
        const std::vector<int16_t> chunk = samples(result, count);
        output.insert(output.end(), chunk.begin(), chunk.end());
        consumed += in_count;
        first = false;
    }
    // After the two samples of latency, output j lies on the ramp at input
    // position j x ratio - 2 (rounded down by at most one).
    for (uint32_t j = 3 * static_cast<uint32_t>(std::ceil(1.0 / static_cast<double>(ratio))) + 3; j < output.size(); ++j) {
        const double expected = -14000.0 + slope * (j * static_cast<double>(ratio) - 2.0);
        EXPECT_NEAR(output[j], expected, 1.5) << "output " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, ResampleRatios, testing::Values(0.5, 0.7071, 1.5));

// A DC voice through the envelope mixer: the volume holds for 8 samples,
// then is multiplied by the rate, stops at the target, and carries on from
// the state record in the next chunk.
TEST_F(AudioTaskTest, TheEnvelopeRampsEveryEightSamplesToItsTargetAndResumesFromItsState) {
    constexpr uint32_t state = 0x80430000;
    constexpr int16_t dc = 0x4000;
    write_samples(source, std::vector<int16_t>(32, dc));
    // Chunks of 32 samples. Left from 1000 towards 8000 at x1.25 per 8 samples; right at 2000 held.
    constexpr uint16_t rate_high = 1, rate_low = 0x4000;
    auto chunk = [&](uint32_t flags, uint32_t into) {
        return std::vector<AudioCommand>{setbuff_command(0, 0x000, 0, 64), loadbuff_command(physical(source)),
                                         clearbuff_command(0x440, 64), clearbuff_command(0x580, 64),
                                         clearbuff_command(0x6C0, 64), clearbuff_command(0x800, 64),
                                         setbuff_command(0, 0x000, 0x440, 64),
                                         setbuff_command(audio_flag::aux, 0x580, 0x6C0, 0x800),
                                         setvol_command(0x06, 1000, 0, 0), setvol_command(0x04, 2000, 0, 0),
                                         setvol_command(0x02, 8000, rate_high, rate_low),
                                         setvol_command(0x00, 2000, 1, 0), setvol_command(0x08, 0x7FFF, 0, 0x4000),
                                         envmixer_command(flags, physical(state)), setbuff_command(0, 0, 0x440, 64),
                                         savebuff_command(physical(into)), setbuff_command(0, 0, 0x580, 64),
                                         savebuff_command(physical(into + 64)), setbuff_command(0, 0, 0x6C0, 64),
                                         savebuff_command(physical(into + 128))};
    };
    ASSERT_EQ(run(chunk(audio_flag::init | audio_flag::aux, result)), exit_code::finished);
    ASSERT_EQ(run(chunk(audio_flag::aux, result + 0x100)), exit_code::finished);

    // The CPU side's volume after s samples: 1000 x 1.25^(s >> 3), held at 8000.
    for (uint32_t s = 0; s < 32; ++s) {
        const double volume = std::min(8000.0, 1000.0 * std::pow(1.25, s >> 3));
        const double left = dc * volume / 32768.0 * 0x7FFF / 32768.0;
        EXPECT_NEAR(mem.s16(result + 2 * s), left, 2.0) << s;
        EXPECT_NEAR(mem.s16(result + 64 + 2 * s), dc * 2000.0 / 32768.0 * 0x7FFF / 32768.0, 1.0) << s;
        EXPECT_NEAR(mem.s16(result + 128 + 2 * s), dc * volume / 32768.0 * 0x4000 / 32768.0, 2.0) << s;
        // The second chunk continues from the state, up to the target.
        const double later = std::min(8000.0, 1000.0 * std::pow(1.25, (32 + s) >> 3));
        EXPECT_NEAR(mem.s16(result + 0x100 + 2 * s), dc * later / 32768.0 * 0x7FFF / 32768.0, 2.0) << s;
    }
}

// A held envelope on extreme samples and sums: each output is
// sum + ((in x side >> 15) x send >> 15), saturated, for whole groups of 8
// and the tail alike, at the edge gains too.
struct HeldEnvelope {
    const char* name;
    int16_t left;
    int16_t right;
    int16_t dry;
    int16_t wet;
    uint32_t shift;  // 2 puts every buffer off its word boundary
};
void PrintTo(const HeldEnvelope& c, std::ostream* os) { *os << c.name; }

class HeldEnvelopes : public AudioTaskTest, public testing::WithParamInterface<HeldEnvelope> {};

TEST_P(HeldEnvelopes, AddTheSendsOfEachSideSaturated) {
    const HeldEnvelope& c = GetParam();
    constexpr uint32_t state = 0x80430000;
    constexpr uint32_t count = 20;  // two groups of 8 and a tail of 4
    const int16_t pattern[] = {32767, -32768, 12345, -1, 0, 1, -32767, 20000, -20000, 16384};
    const int16_t sums[] = {30000, -30000, 0, 32767, -32768, 100, -100, 25000, -25000, 7};
    std::vector<int16_t> input(count), before[4];
    for (uint32_t i = 0; i < count; ++i) input[i] = pattern[(i * 3) % 10];
    for (uint32_t k = 0; k < 4; ++k) {
        before[k].resize(count);
        for (uint32_t i = 0; i < count; ++i) before[k][i] = sums[(i + 2 * k) % 10];
    }
    write_samples(source, input);
    for (uint32_t k = 0; k < 4; ++k) write_samples(source + 0x100 * (k + 1), before[k]);
    const uint32_t in = c.shift;
    const uint32_t buffers[4] = {0x440 + c.shift, 0x580 + c.shift, 0x6C0 + c.shift, 0x800 + c.shift};
    std::vector<AudioCommand> commands = {setbuff_command(0, in, 0, 2 * count), loadbuff_command(physical(source))};
    for (uint32_t k = 0; k < 4; ++k) {
        commands.push_back(setbuff_command(0, buffers[k], 0, 2 * count));
        commands.push_back(loadbuff_command(physical(source + 0x100 * (k + 1))));
    }
    // Rate 1.0 at the current volume: the envelope holds.
    const auto u16 = [](int16_t v) { return static_cast<uint32_t>(static_cast<uint16_t>(v)); };
    commands.insert(commands.end(), {setbuff_command(0, in, buffers[0], 2 * count),
                             setbuff_command(audio_flag::aux, buffers[1], buffers[2], buffers[3]),
                             setvol_command(0x06, u16(c.left), 0, 0), setvol_command(0x04, u16(c.right), 0, 0),
                             setvol_command(0x02, u16(c.left), 1, 0), setvol_command(0x00, u16(c.right), 1, 0),
                             setvol_command(0x08, u16(c.dry), 0, u16(c.wet)),
                             envmixer_command(audio_flag::init | audio_flag::aux, physical(state))});
    for (uint32_t k = 0; k < 4; ++k) {
        commands.push_back(setbuff_command(0, 0, buffers[k], 2 * count));
        commands.push_back(savebuff_command(physical(result + 0x100 * k)));
    }
    ASSERT_EQ(run(commands), exit_code::finished);

    const int32_t side[4] = {c.left, c.right, c.left, c.right};
    const int32_t send[4] = {c.dry, c.dry, c.wet, c.wet};
    for (uint32_t k = 0; k < 4; ++k) {
        const std::vector<int16_t> got = samples(result + 0x100 * k, count);
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t scaled = (int32_t{input[i]} * side[k]) >> 15;
            const int32_t sum = before[k][i] + ((scaled * send[k]) >> 15);
            EXPECT_EQ(got[i], std::clamp(sum, -32768, 32767)) << "buffer " << k << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gains, HeldEnvelopes,
    testing::Values(HeldEnvelope{"full_and_inverted", 32767, -32767, 32767, -32768, 0},
                    HeldEnvelope{"most_negative_side", -32768, 32767, -32768, 32767, 0},
                    HeldEnvelope{"both_sides_most_negative", -32768, -32768, -32768, -32768, 0},
                    HeldEnvelope{"quiet", 3, -5, 1, 16384, 0},
                    HeldEnvelope{"full_and_inverted_off_words", 32767, -32767, 32767, -32768, 2},
                    HeldEnvelope{"both_sides_most_negative_off_words", -32768, -32768, -32768, -32768, 2}),
    [](const testing::TestParamInfo<HeldEnvelope>& c) { return std::string(c.param.name); });

// The pole filter with the coefficients of a cutoff of 0 (all zero, gain
// 16384) passes its input unchanged.
TEST_F(AudioTaskTest, ThePoleFilterWithCutoffZeroPassesItsInput) {
    constexpr uint32_t coefficients = 0x80420000;
    constexpr uint32_t state = 0x80430000;
    mem.write_bytes(coefficients, std::vector<uint8_t>(32, 0));
    std::vector<int16_t> input(40);
    for (uint32_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>((i * 7919) % 60000 - 30000);
    write_samples(source, input);
    ASSERT_EQ(run({setbuff_command(0, 0x100, 0, 80), loadbuff_command(physical(source)),
                   setbuff_command(0, 0x100, 0x100, 80), loadadpcm_command(32, physical(coefficients)),
                   polef_command(audio_flag::init, 16384, physical(state)), setbuff_command(0, 0, 0x100, 80),
                   savebuff_command(physical(result))}),
              exit_code::finished);
    EXPECT_EQ(samples(result, 40), input);
}

// The low-pass coefficients: fccoef[8 + k] = a^(k + 1) in Q14 with gain
// 1 - a give a one-pole low-pass: a step rises as 1 - a^(n + 1).
TEST_F(AudioTaskTest, ThePoleFilterWithLowPassCoefficientsIsAOnePoleLowPass) {
    constexpr uint32_t coefficients = 0x80420000;
    constexpr uint32_t state = 0x80430000;
    const int16_t fcs = 8192;  // a = 0.5
    std::vector<int16_t> c(16, 0);
    double power = 1.0;
    for (int k = 8; k < 16; ++k) {
        power *= 0.5;
        c[k] = static_cast<int16_t>(std::trunc(power * 16384.0));
    }
    write_samples(coefficients, c);
    write_samples(source, std::vector<int16_t>(32, 16000));
    ASSERT_EQ(run({setbuff_command(0, 0x100, 0, 64), loadbuff_command(physical(source)),
                   setbuff_command(0, 0x100, 0x100, 64), loadadpcm_command(32, physical(coefficients)),
                   polef_command(audio_flag::init, static_cast<uint16_t>(16384 - fcs), physical(state)),
                   setbuff_command(0, 0, 0x100, 64), savebuff_command(physical(result))}),
              exit_code::finished);
    for (uint32_t n = 0; n < 32; ++n)
        EXPECT_NEAR(mem.s16(result + 2 * n), 16000.0 * (1.0 - std::pow(0.5, n + 1)), 4.0) << n;
}

// A list with a bad command ends the task before anything runs: the
// SAVEBUFF ahead of it writes nothing.
struct Refusal {
    const char* name;
    AudioCommand bad;
    int exit;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refused : public AudioTaskTest, public testing::WithParamInterface<Refusal> {};

TEST_P(Refused, EndsTheTaskWithItsCodeAndWritesNothing) {
    write_samples(source, std::vector<int16_t>(16, 0x1234));
    const testbench::MemorySnapshot before(rdram(), 0x80000000, 0x80800000);
    const int exit = run({setbuff_command(0, 0x100, 0, 32), loadbuff_command(physical(source)),
                          setbuff_command(0, 0, 0x100, 32), savebuff_command(physical(result)), GetParam().bad});
    EXPECT_EQ(exit, GetParam().exit);
    EXPECT_NE(exit, exit_code::finished);
    // Only the list and the task record the test itself wrote may differ.
    EXPECT_EQ(before.describe_unexpected({{list, 0x100}, {task, 0x40}}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Refused,
    testing::Values(Refusal{"opcode_16", {0x10000000, 0}, exit_code::unknown_opcode},
                    Refusal{"opcode_255", {0xFF000000, 0}, exit_code::unknown_opcode},
                    Refusal{"load_past_guest_memory", loadbuff_command(0x1FFFFFF0), exit_code::bad_dma},
                    Refusal{"clear_reaching_the_task", clearbuff_command(0xFB0, 0x20), exit_code::bad_dmem_range},
                    Refusal{"move_into_the_task", dmemmove_command(0x100, 0xFBC, 8), exit_code::bad_dmem_range}),
    [](const testing::TestParamInfo<Refusal>& c) { return std::string(c.param.name); });

TEST_F(AudioTaskTest, OpcodeZeroAndSegmentsDoNothing) {
    EXPECT_EQ(run({{0, 0}, segment_command(), {0x00123456, 0x789ABCDE}}), exit_code::finished);
}

}  // namespace
}  // namespace rsp_test
