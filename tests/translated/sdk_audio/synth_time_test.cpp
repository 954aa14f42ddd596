// The synthesizer's clock arithmetic: client times to sample counts, and the
// choice of the client due next.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

struct TimeCase {
    const char* name;
    int32_t time;
    int32_t rate;
    int32_t samples;
    int32_t rounded;
};

class TimeToSamples : public SynthTest, public ::testing::WithParamInterface<TimeCase> {};

// Both routines get the same record and time. Expected values are widened through int64_t because
// v0 is compared as a full 64-bit register, where a negative count must be sign-extended: -499 is
// 0xFFFFFFFFFFFFFE0D.
TEST_P(TimeToSamples, ConvertsAtTheOutputRate) {
    const TimeCase& c = GetParam();
    mem.write_u32(synth_record + al_synth::output_rate, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::_timeToSamplesNoRound_address, {synth_record, c.time}).v0,
              static_cast<uint64_t>(static_cast<int64_t>(c.samples)));
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::_timeToSamples_address, {synth_record, c.time}).v0,
              static_cast<uint64_t>(static_cast<int64_t>(c.rounded)));
}

// The last column is the fourth one lowered to a multiple of 16, toward minus infinity: 500 gives
// 496 and -499 gives -512. The fourth adds a half before truncating, so -500 becomes -499.5 and
// then -499. For 1090328 the single-precision product is 34890498048; divided by 1000000, plus a
// half, it is 34890.998, which single precision rounds to 34891.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeToSamples,
    ::testing::Values(TimeCase{"Exact", 1250, 32000, 40, 32}, TimeCase{"HalfRoundsUp", 15625, 32000, 500, 496},
                      TimeCase{"Zero", 0, 32000, 0, 0}, TimeCase{"NegativeTruncatesTowardZero", -15625, 32000, -499, -512},
                      TimeCase{"AFullSecond", 1000000, 44100, 44100, 44096},
                      // The rounded sum narrowed to single precision before truncation: in double it is 34890.9..
                      TimeCase{"NarrowedBeforeTruncation", 1090328, 32000, 34891, 34880},
                      // The product in single precision: in double the result is 4512697.
                      TimeCase{"ProductInSinglePrecision", 102328733, 44100, 4512698, 4512688}),
    [](const ::testing::TestParamInfo<TimeCase>& param_info) { return std::string(param_info.param.name); });

// A plain test on the parameterised fixture, so it must not call GetParam. With the divisor at
// 1000 the result is 3 * 32000 / 1000 = 96.
TEST_F(TimeToSamples, TheDivisorIsReadFromGuestMemory) {
    mem.write_u32(synth_record + al_synth::output_rate, 32000);
    mem.write_f64(time_divisor_address, 1000.0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::_timeToSamplesNoRound_address, {synth_record, 3}).v0_s32(), 96);
}

constexpr uint32_t client_word = 0x80100380;

class NextSampleTime : public SynthTest {
protected:
    // Players linked in the order given, each at 0x80100400 + 0x40 x index.
    void players(int32_t cur, std::vector<uint32_t> samples_left) {
        // The list is built from the last player back, so each record can store the address of the
        // one after it. An empty vector leaves a head of 0.
        mem.write_u32(synth_record + al_synth::cur_samples, static_cast<uint32_t>(cur));
        uint32_t next = 0;
        for (size_t i = samples_left.size(); i-- > 0;) {
            const uint32_t p = player(i);
            mem.write_u32(p + al_player::next, next);
            mem.write_u32(p + al_player::samples_left, samples_left[i]);
            next = p;
        }
        mem.write_u32(synth_record + al_synth::head, next);
        // Filled with a value that is no player address, so that a 0 found later was written by
        // the routine.
        mem.write_u32(client_word, 0xDEADBEEF);
    }
    static uint32_t player(size_t i) { return 0x80100400 + 0x40 * static_cast<uint32_t>(i); }
    uint32_t next_time() {
        return call_guest(rdram(), &ctx, s6::__nextSampleTime_address, {synth_record, client_word}).v0_u32();
    }
};

// Players 2 and 3 tie at 50 and player 2 is kept, so a later client must be strictly nearer to
// replace an earlier one.
TEST_F(NextSampleTime, TheNearestClientWinsTheEarlierOnATie) {
    players(0, {100, 100, 50, 50});
    EXPECT_EQ(next_time(), 50u);
    EXPECT_EQ(mem.u32(client_word), player(2));
    players(0, {100, 100});
    EXPECT_EQ(next_time(), 100u);
    EXPECT_EQ(mem.u32(client_word), player(0));
}

// From 0x7FFFFF00 the distances are 0x110 and 0xF0, though the first time is negative as a signed
// number. In the second list the late client is at -0x10, which counts as nearer than 0x110.
TEST_F(NextSampleTime, DistancesAreSigned32BitAcrossTheWrap) {
    players(0x7FFFFF00, {0x80000010, 0x7FFFFFF0});
    EXPECT_EQ(next_time(), 0x7FFFFFF0u);
    EXPECT_EQ(mem.u32(client_word), player(1));
    players(0x7FFFFF00, {0x80000010, 0x7FFFFEF0});  // the second is late
    EXPECT_EQ(next_time(), 0x7FFFFEF0u);
    EXPECT_EQ(mem.u32(client_word), player(1));
}

// The distance is exactly 0x7FFFFFFF, which does not beat the starting maximum, so the client word
// is cleared to 0.
TEST_F(NextSampleTime, NoClientNearerThanTheLongestDistanceChoosesNone) {
    players(16, {16u + 0x7FFFFFFFu});
    EXPECT_EQ(next_time(), 16u + 0x7FFFFFFFu);
    EXPECT_EQ(mem.u32(client_word), 0u);
}

}  // namespace
