// The audio-interface natives of the game's table, called as translated code
// calls them, over a recording host.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/booted_game.h"
#include "testbench/guest_call.h"
#include "vantrel/audio_interface.h"

namespace {

using testbench::call_guest;

constexpr uint32_t osAiSetFrequency_address = 0x80031670;
constexpr uint32_t osAiGetLength_address = 0x80033C60;
constexpr uint32_t osAiSetNextBuffer_address = 0x80034F70;
constexpr uint32_t buffer = 0x80250000;

// The recording host's lambdas capture nothing and work through these globals; SetUp empties them
// so that each test sees its own calls alone.
std::vector<uint32_t> rates_set;
std::vector<std::vector<int16_t>> chunks;
size_t frames_remaining = 0;

// Boots the game, then puts a recording host under the audio natives. The base class is set up
// first and torn down last, so the natives' table and guest memory exist for as long as the host
// is installed.
class AudioNatives : public testbench::BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        rates_set.clear();
        chunks.clear();
        frames_remaining = 0;
        vantrel::reset_audio_interface_for_tests();
        vantrel::set_audio_host(vantrel::AudioHost{
            [](const int16_t* samples, size_t count) { chunks.emplace_back(samples, samples + count); },
            [] { return frames_remaining; }, [](uint32_t rate) { rates_set.push_back(rate); }});
    }
    void TearDown() override {
        vantrel::reset_audio_interface_for_tests();
        BootedGameTest::TearDown();
    }
};

struct RateCase {
    uint32_t requested;
    uint32_t adjusted;
};

class DacRate : public AudioNatives, public ::testing::WithParamInterface<RateCase> {};

// The adjusted rate must be both the guest's return value and the rate given to the host.
// Comparing the whole vector also proves that the host was told exactly once, even for a requested
// rate of 0.
TEST_P(DacRate, AnswersAndSetsTheRateTheDacProduces) {
    const auto result = call_guest(rdram(), &ctx, osAiSetFrequency_address, {GetParam().requested});
    EXPECT_EQ(result.v0, GetParam().adjusted);
    EXPECT_EQ(rates_set, std::vector<uint32_t>{GetParam().adjusted});
}

INSTANTIATE_TEST_SUITE_P(Rates, DacRate,
                         ::testing::Values(RateCase{32000, 32006}, RateCase{22050, 22047}, RateCase{48000, 48009},
                                           RateCase{0, 0}));

// Eight bytes are four 16-bit samples. The host gets the low half of each guest word before the
// high half: 0x11112222 arrives as 0x2222, 0x1111, and 0xFFFF8000 as -32768, -1. A host that plays
// the chunk must therefore swap each pair to get left before right.
TEST_F(AudioNatives, NextBufferHandsTheHostTheGuestWordsHalfByHalf) {
    mem.write_u32(buffer, 0x11112222);      // left 0x1111, right 0x2222
    mem.write_u32(buffer + 4, 0xFFFF8000);  // left -1, right -32768
    // A nonzero value left in v0 makes the zero checked below the native's own answer and not a
    // leftover.
    ctx.r2 = 0x77;
    const auto result = call_guest(rdram(), &ctx, osAiSetNextBuffer_address, {buffer, uint32_t{8}});
    EXPECT_EQ(result.v0, 0u);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0], (std::vector<int16_t>{0x2222, 0x1111, -32768, -1}));
}

// One byte does not make up a sample, so the host is not called at all, not even with an empty
// chunk; four bytes make one stereo frame of two samples.
TEST_F(AudioNatives, NextBufferOfOneByteQueuesNothingAndFourBytesQueueTwoSamples) {
    call_guest(rdram(), &ctx, osAiSetNextBuffer_address, {buffer, uint32_t{1}});
    EXPECT_TRUE(chunks.empty());
    call_guest(rdram(), &ctx, osAiSetNextBuffer_address, {buffer, uint32_t{4}});
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 2u);
}

// The length is 64 bits wide so that the whole v0 register is compared, including its upper half.
struct LengthCase {
    bool with_host;
    uint32_t frequency;
    size_t frames;
    uint64_t length;
};

class AiLength : public AudioNatives, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AiLength, IsFourBytesAFrameLessTheRateOverSixtyFlooredAtZero) {
    // SetUp has already installed the recording host, so the cases without one replace it with an
    // empty AudioHost.
    if (!GetParam().with_host) vantrel::set_audio_host(vantrel::AudioHost{});
    // The frequency has to be set before the length is asked for, because a sixtieth of it is
    // taken off the result.
    vantrel::osAiSetFrequency(GetParam().frequency);
    frames_remaining = GetParam().frames;
    EXPECT_EQ(call_guest(rdram(), &ctx, osAiGetLength_address).v0, GetParam().length);
}

// At 48000 the deduction is 800 bytes: 200 frames are 800 bytes and give 0, while 201 give 4. At
// 32006 it is 533, rounded down. Without a host the expected values fit 400 bytes queued: at 12000
// that leaves 400 - 200 = 200, and at 48000 it falls below zero and is floored. 0x20001000 frames
// are 0x80004000 bytes, which stay positive in v0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AiLength,
    ::testing::Values(LengthCase{true, 48000, 0, 0}, LengthCase{true, 48000, 200, 0},
                      LengthCase{true, 48000, 201, 4}, LengthCase{true, 32006, 1000, 4000 - 533},
                      LengthCase{false, 48000, 0, 0}, LengthCase{false, 12000, 0, 400 - 200},
                      // A large report is not sign-extended, and a huge one saturates.
                      LengthCase{true, 48000, 0x20001000, 0x80004000u - 800},
                      LengthCase{true, 48000, 0x100000000ull, 0xFFFFFFFFu}));

// With an empty AudioHost both calls must return normally although there is nothing to call. That
// the frequency is still kept shows in the AiLength case at 12000 without a host.
TEST_F(AudioNatives, WithoutAHostTheCallsOnlyKeepTheFrequency) {
    vantrel::set_audio_host(vantrel::AudioHost{});
    call_guest(rdram(), &ctx, osAiSetFrequency_address, {uint32_t{48000}});
    call_guest(rdram(), &ctx, osAiSetNextBuffer_address, {buffer, uint32_t{64}});
    EXPECT_TRUE(rates_set.empty());
    EXPECT_TRUE(chunks.empty());
}

}  // namespace
