// Section 114's rows of the message machine's families (messages, wait
// arming, wait tests, wait clearing), the screen-fade waits, the message start
// with its sound, and event actor 2's sub-state sequences: every row through
// get_function in the cases that tell its results apart.
#include <gtest/gtest.h>

#include "section114_fixture.h"
#include "testbench/event_family_harness.h"
#include "velquora/event_overlay/section_114_rows.h"

namespace section114 {
namespace {

namespace rows = velquora::event_overlay::section_114;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;
using Step = eo::SequenceStep;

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

class SubStateSequences : public Section114Test {
protected:
    static constexpr uint32_t word = 0x7C20;
    void SetUp() override {
        Section114Test::SetUp();
        record_actor2(true);
    }
    // The step's condition made to hold or to fail.
    void set_condition(const Step& step, bool holds) {
        world->set_answer(s60::event_actor02_is_ready_address, 0);
        world->set_answer(s60::event_actor02_busy_address, 1);
        world->set_clock_us(0);
        switch (step.kind) {
        case Step::Test::ready:
            world->set_answer(step.test, holds ? 3 : 0);
            break;
        case Step::Test::free:
            world->set_answer(step.test, holds ? 0 : 1);
            break;
        case Step::Test::clock:
            world->set_clock_us(holds ? step.test : step.test - 1);
            break;
        default:
            break;
        }
    }
    static std::vector<uint32_t> test_calls(const Step& step) {
        if (step.kind == Step::Test::ready || step.kind == Step::Test::free) return {step.test};
        if (step.kind == Step::Test::clock) return {s60::event_clock_reached_us_address};
        return {};
    }
    HandlerOutcome run(uint32_t address, bool writes) {
        std::vector<testbench::GuestRange> allowed;
        if (writes) allowed.push_back({at(word), 4});
        return run_framed(address, eo::motion_frame_size, eo::motion_frame_ra, allowed);
    }
};

TEST_F(SubStateSequences, EachStepWaitsForItsConditionThenCallsAndAdvances) {
    for (const eo::SubStateSequenceRow& row : rows::sub_state_sequence) {
        ASSERT_EQ(row.word, at(word));
        for (uint32_t i = 0; i < eo::sub_state_sequence_steps; ++i) {
            const Step& step = row.steps[i];
            if (step.kind == Step::Test::absent) {
                mem.write_u32(at(word), i);
                set_condition(step, true);
                const HandlerOutcome out = run(row.address, false);
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " word " << i << " names no step";
                EXPECT_TRUE(out.calls.empty()) << std::hex << row.address << " word " << i;
                continue;
            }
            if (step.kind != Step::Test::none && !(step.kind == Step::Test::clock && step.test == 0)) {
                mem.write_u32(at(word), i);
                set_condition(step, false);
                const HandlerOutcome out = run(row.address, false);
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " step " << i << " waiting";
                EXPECT_EQ(call_addresses(out.calls), test_calls(step)) << std::hex << row.address << " step " << i;
                EXPECT_EQ(mem.u32(at(word)), i);
            }
            mem.write_u32(at(word), i);
            set_condition(step, true);
            const HandlerOutcome out = run(row.address, !step.finishes);
            EXPECT_EQ(out.v0, step.finishes ? row.next : row.own) << std::hex << row.address << " step " << i;
            EXPECT_EQ(mem.u32(at(word)), step.finishes ? i : step.then) << std::hex << row.address << " step " << i;
            std::vector<uint32_t> expected = test_calls(step);
            const size_t first = expected.size();
            for (uint32_t c = 0; c < step.call_count; ++c) {
                const eo::ActorCall& call = step.calls[c];
                expected.push_back(call.kind == eo::ActorCall::Kind::motion         ? s60::post_actor_motion_address
                                   : call.kind == eo::ActorCall::Kind::timed_motion ? s60::post_actor_timed_motion_address
                                                                                    : call.operation);
            }
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << " step " << i;
            for (uint32_t c = 0; c < step.call_count; ++c) {
                const eo::ActorCall& call = step.calls[c];
                const testbench::ServiceCall& got = out.calls[first + c];
                if (call.kind == eo::ActorCall::Kind::value) {
                    EXPECT_EQ(got.a0, call.value) << std::hex << row.address;
                    continue;
                }
                EXPECT_EQ((std::vector<uint32_t>{got.a0, got.a1, got.a2, got.a3}),
                          (std::vector<uint32_t>{call.slot, call.motion, call.p1, call.p2}))
                    << std::hex << row.address << " step " << i;
                EXPECT_EQ(world->recorded(first + c).stack[0], bits(call.speed)) << std::hex << row.address;
            }
        }
        // A word that names no step holds the state: nothing is called or written.
        for (uint32_t unmatched : {4u, 5u, 0xFFFFFFFFu}) {
            mem.write_u32(at(word), unmatched);
            world->set_answer(s60::event_actor02_is_ready_address, 1);
            world->set_answer(s60::event_actor02_busy_address, 0);
            world->set_clock_us(20'000'000);
            const HandlerOutcome out = run(row.address, false);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " word " << unmatched;
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address << " word " << unmatched;
        }
    }
}

}  // namespace
}  // namespace section114
