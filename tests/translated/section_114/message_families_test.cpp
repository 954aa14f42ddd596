// Section 114's rows of the message machine's families (messages, wait
// arming, wait tests, wait clearing), the screen-fade waits, the message start
// with its sound, and event actor 2's sub-state sequences: every row through
// get_function in the cases that tell its results apart.
#include <gtest/gtest.h>

#include "section114_fixture.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_sub_state_harness.h"
#include "velquora/event_overlay/section_114_rows.h"

namespace section114 {
namespace {

namespace rows = velquora::event_overlay::section_114;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// The built-in families' checks on section 114's image.
class MessageFamilies : public testbench::EventFamilyHarness {
protected:
    MessageFamilies() : EventFamilyHarness(section) {}
    void write_image() override { section114::write_image(mem); }
};

TEST_F(MessageFamilies, MessageStartsPassTheirRecordWithNoDelay) {
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) {
        EXPECT_EQ(row.delay, 0.0f);
        check_timed_message_start(row);
    }
}

TEST_F(MessageFamilies, MessageRunsWaitUntilTheMessageHasFinished) {
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(MessageFamilies, WaitArmingCopiesItsTriplesIntoTheFrameAndArmsThem) {
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(MessageFamilies, WaitTestsPassOnceEveryArmedTripleIsReached) {
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(MessageFamilies, WaitClearingFreesTheWaits) {
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(MessageFamilies, FadeWaitsHoldWhileAFadeRuns) {
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) {
        EXPECT_FALSE(row.fades);
        check_scene_flag_gate(row);
    }
}

TEST_F(MessageFamilies, TheSecondMessageIsFollowedBySound123) {
    ASSERT_EQ(std::size(rows::message_start_sound), 1u);
    const eo::MessageStartSoundRow& row = rows::message_start_sound[0];
    EXPECT_EQ(row.address, 0x801E78C0u);
    const HandlerOutcome out = run_handler(row.address, 24);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::start_timed_message_address, s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].a1, at(0x72E0));
    EXPECT_EQ(out.calls[1].a0, 123u);
    EXPECT_EQ(world->messages(), std::vector<uint32_t>{at(0x72E0)});
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{123});
}

// ---- event actor 2's sub-state sequences ---------------------------------------------

class SubStateSequences : public testbench::WithSubStateChecks<Section114Test> {
protected:
    static constexpr uint32_t word = 0x7C20;
    void SetUp() override {
        WithSubStateChecks::SetUp();
        record_actor2(true);
    }
};

TEST_F(SubStateSequences, EachStepWaitsForItsConditionThenCallsAndAdvances) {
    for (const eo::SubStateSequenceRow& row : rows::sub_state_sequence) {
        ASSERT_EQ(row.word, at(word));
        // No step's test but its own may hold.
        check_sub_state_sequence(row, [&] {
            world->set_answer(s60::event_actor02_is_ready_address, 0);
            world->set_answer(s60::event_actor02_busy_address, 1);
        });
    }
}

}  // namespace
}  // namespace section114
