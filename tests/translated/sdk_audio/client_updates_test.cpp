// The update family: each routine queues one record on the voice's channel
// filter, due at the synthesizer's parameter time plus the voice's offset,
// and only its type and payload differ. The rows of the pan and full-start
// members are in pan_updates_test.cpp.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace client_test {
namespace {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// 1400 microseconds at 32000 Hz are 45 samples, 32 in whole 16-sample steps.
constexpr uint32_t ramp_time = 1400;
constexpr uint32_t ramp_samples = 32;
constexpr uint32_t wave_table = 0x80102000;
// The bits of the float 1.5. Arguments and payload are both compared as raw words, so no rounding
// can creep in.
constexpr uint32_t pitch_1_5 = 0x3FC00000;

}  // namespace

// The pool holds two records so that the head moving to the second shows that exactly the first
// was taken.
TEST_P(UpdateFamily, QueuesOneUpdateOnTheVoicesChannel) {
    prepare(2);
    call(owner_at(0));
    ASSERT_EQ(channel_calls().size(), 1u);
    EXPECT_EQ(channel_calls()[0].a0, channel_of(pvoice_at(0)));
    EXPECT_EQ(channel_calls()[0].a1, static_cast<uint32_t>(filter_param::add_update));
    EXPECT_EQ(channel_calls()[0].a2, pool_record(0));
    expect_queued(pool_record(0), param_samples);
    EXPECT_EQ(pool_head(), pool_record(1));
}

// The voice's offset is added to the parameter time, here 4800 + 512 = 5312. The pool's only
// record is used, so taking the last one is covered too.
TEST_P(UpdateFamily, AVoiceBeingTakenOverGetsItLater) {
    prepare(1, 512);
    call(owner_at(0));
    ASSERT_EQ(channel_calls().size(), 1u);
    expect_queued(pool_record(0), param_samples + 512);
}

TEST_P(UpdateFamily, WithoutAPhysicalVoiceNothingHappens) {
    prepare(2);
    mem.write_u32(owner_at(0) + al_voice::pvoice, 0);
    // Two ways to have no physical voice: an owner whose link is 0, and a null voice pointer.
    for (uint32_t voice : {owner_at(0), 0u}) {
        SCOPED_TRACE(voice);
        testbench::MemorySnapshot before(rdram());
        call(voice);
        // Arguments from the fifth on lie at sp + 0x10, and the 0x10 bytes allowed here hold four
        // of them. The pool head is not excused, so no record may be taken and lost.
        EXPECT_EQ(before.describe_unexpected({{initial_sp + 0x10, 0x10}}, initial_sp), "") << "only the call's own stack arguments";
    }
    EXPECT_TRUE(channel_calls().empty());
}

TEST_P(UpdateFamily, AnEmptyPoolDropsTheUpdate) {
    prepare(0);
    testbench::MemorySnapshot before(rdram());
    call(owner_at(0));
    EXPECT_EQ(before.describe_unexpected({{initial_sp + 0x10, 0x10}}, initial_sp), "") << "only the call's own stack arguments";
    EXPECT_TRUE(channel_calls().empty());
}

// 0xFFFFFED4 is -300, so SetVol must keep the sign across the whole word. StartVoice takes its
// unity pitch from the voice record, not from an argument. The FXMix rows cover the cap above, at
// and below the limit: 200 becomes 127, while 127 and 0 pass unchanged. StopVoice's empty payload
// means that every byte after the common fields must still be the marker.
INSTANTIATE_TEST_SUITE_P(
    Client, UpdateFamily,
    ::testing::Values(
        UpdateCase{"SetVol", s6::alSynSetVol_address, {0xFFFFFED4, ramp_time}, filter_param::set_volume,
                   {{al_param::data, 4, 0xFFFFFED4}, {al_param::moredata, 4, ramp_samples}}},
        UpdateCase{"StartVoice", s6::alSynStartVoice_address, {wave_table}, filter_param::start_voice,
                   {{start_param::unity, 2, family_voice_unity}, {start_param::wave, 4, wave_table}}},
        UpdateCase{"StopVoice", s6::alSynStopVoice_address, {}, filter_param::stop_voice, {}},
        UpdateCase{"SetPitch", s6::alSynSetPitch_address, {pitch_1_5}, filter_param::set_pitch,
                   {{al_param::data, 4, pitch_1_5}}},
        UpdateCase{"SetFXMix200Caps", s6::alSynSetFXMix_address, {200}, filter_param::set_fxamt,
                   {{al_param::data, 4, 127}}},
        UpdateCase{"SetFXMix127", s6::alSynSetFXMix_address, {127}, filter_param::set_fxamt,
                   {{al_param::data, 4, 127}}},
        UpdateCase{"SetFXMix0", s6::alSynSetFXMix_address, {0}, filter_param::set_fxamt, {{al_param::data, 4, 0}}}),
    update_case_name);

}  // namespace client_test
