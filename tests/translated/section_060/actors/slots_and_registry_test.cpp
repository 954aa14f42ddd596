// The actors' slot count, the three-phase motion sequence of a slot, the
// slot tables' reset, and the registry of the entry alternations.
#include <bit>

#include "actor_harness.h"

namespace actor_test {
namespace {

// Counts the slots asked for. The tables below are indexed by slot, with ten entries each.
constexpr uint32_t slot_count = 0x801DAAC0;
// One word per slot. A motion sequence runs through 0, 1 and 2 and then rests at 0xFFFFFFFF until
// it is reset.
constexpr uint32_t phases = 0x801DAACC;
// A message takes 12 bytes: a word, two halfwords and a float. Ten of them fill 0x78 bytes up to
// the boxes, which hold one mailbox pointer per slot. Slot 2 therefore has its message at +24 and
// its box at +8.
constexpr uint32_t untimed_messages = 0x801E0660, untimed_boxes = 0x801E06D8;
constexpr uint32_t timed_messages = 0x801E0700, timed_boxes = 0x801E0778;
constexpr uint32_t registry_count = 0x801DAAFC, registry = 0x801E07A0;
constexpr uint32_t test_a = 0x80600000, test_b = 0x80600010;  // the sequence's two test routines

using Slots = ActorTest;

// Slots 1 to 9 are granted. The refused request still raises the count to 10, so the count can
// exceed the number of slots granted.
TEST_F(Slots, TheTenthSlotIsRefusedButStillCounted) {
    mem.write_u32(slot_count, 0);
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(call_u32(s60::next_actor_slot_ok_address), 1u) << i;
    EXPECT_EQ(call_u32(s60::next_actor_slot_ok_address), 0u);
    EXPECT_EQ(mem.u32(slot_count), 10u);
}

TEST_F(Slots, ClearingTheSlotsLeavesTheMessages) {
    // Fills both box tables with nonzero values, so the zeros read later come from the clearing.
    for (uint32_t n = 0; n < 10; ++n) {
        mem.write_u32(untimed_boxes + 4 * n, 0x801DB000 + n);
        mem.write_u32(timed_boxes + 4 * n, 0x801DB100 + n);
    }
    set_message(untimed_messages, 1, 2, 3, 4.0f);
    const MemorySnapshot before(rdram());
    call(s60::clear_actor_mailbox_slots_address);
    // Joining the two words with OR gives 0 just when both are 0.
    for (uint32_t n = 0; n < 10; ++n) EXPECT_EQ(mem.u32(untimed_boxes + 4 * n) | mem.u32(timed_boxes + 4 * n), 0u);
    EXPECT_EQ(mem.u32(untimed_messages), 1u);
    EXPECT_EQ(unexpected(before, {{untimed_boxes, 40}, {timed_boxes, 40}}), "");
    // A fresh snapshot, because the earlier one already differs by the cleared boxes. The empty
    // hook must change nothing at all.
    const MemorySnapshot quiet(rdram());
    call(s60::empty_event_hook_address);
    EXPECT_EQ(unexpected(quiet, {}), "");
}

class MotionSequence : public ActorTest {
protected:
    // run_motion_sequence(2, test a, 7, 8, 9, 1.5, test b, 17, 18, 19, 2.5)
    uint32_t step() {
        // The halfword arguments carry junk in their upper halves, as in 0x10008. The message must
        // hold the low 16 bits, here 8. Eleven arguments mean four in registers and seven on the
        // stack.
        return call_u32(s60::run_motion_sequence_address,
                        {2u, test_a, 7u, 0x10008u, 0x20009u, testbench::F32{1.5f}, test_b, 17u, 0x30012u, 0x40013u,
                         testbench::F32{2.5f}});
    }
    // Gives slot 2 its two mailbox addresses. A word of 0 leaves that side unbound.
    void bind(uint32_t untimed_word, uint32_t timed_word) {
        mem.write_u32(untimed_boxes + 8, untimed_word);
        mem.write_u32(timed_boxes + 8, timed_word);
    }
};

TEST_F(MotionSequence, PostsWaitsPostsWaitsAndAnswersOneOnce) {
    const uint32_t box = 0x801DB314;  // actor 12's mailboxes
    bind(box, box + 4);
    RecordingFake first(test_a), second(test_b);
    // The first test answers 1 when the sequence may go on, so this script means one wait and then
    // a pass.
    first.script_returns({0, 1});
    // The second test has the opposite sense: 1 means still busy and 0 means finished.
    second.script_returns({1, 0});
    EXPECT_EQ(step(), 0u);  // phase 0: the untimed motion
    EXPECT_EQ(mem.u32(phases + 8), 1u);
    // Posting fills the slot's message and then leaves its address in the actor's mailbox, so the
    // mailbox points into the message table and holds no copy.
    EXPECT_EQ(mem.u32(box), untimed_messages + 24);
    EXPECT_EQ(mem.u32(untimed_messages + 24), 7u);
    EXPECT_EQ(mem.u16(untimed_messages + 28), 8u);
    EXPECT_EQ(mem.u16(untimed_messages + 30), 9u);
    EXPECT_EQ(mem.f32(untimed_messages + 32), 1.5f);
    EXPECT_TRUE(first.calls().empty());
    EXPECT_EQ(step(), 0u);  // phase 1: the first test says not yet
    EXPECT_EQ(mem.u32(phases + 8), 1u);
    EXPECT_EQ(mem.u32(box + 4), 0u);
    EXPECT_EQ(first.calls().at(0).a0, 2u);  // the test sees the sequence's own registers
    // A passing first test posts the timed motion within the same call. The second test is first
    // asked on the following call.
    EXPECT_EQ(step(), 0u);  // the first test passes: the timed motion, phase 2, no second test yet
    EXPECT_EQ(mem.u32(phases + 8), 2u);
    EXPECT_EQ(mem.u32(box + 4), timed_messages + 24);
    EXPECT_EQ(mem.u32(timed_messages + 24), 17u);
    EXPECT_EQ(mem.u16(timed_messages + 28), 0x12u);
    EXPECT_EQ(mem.u16(timed_messages + 30), 0x13u);
    EXPECT_EQ(mem.f32(timed_messages + 32), 2.5f);
    EXPECT_TRUE(second.calls().empty());
    EXPECT_EQ(step(), 0u);  // the second test still busy
    EXPECT_EQ(step(), 1u);  // done
    // The finished phase is separate from 0, so later calls neither restart the sequence nor
    // answer 1 again. A restart needs the reset at the end of this test.
    EXPECT_EQ(mem.u32(phases + 8), 0xFFFFFFFFu);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(step(), 0u);  // after completion: nothing is called or posted
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(second.calls().size(), 2u);
    EXPECT_EQ(unexpected(before, {}), "");
    call(s60::reset_motion_sequence_address, {2u});
    EXPECT_EQ(mem.u32(phases + 8), 0u);
}

TEST_F(MotionSequence, APostToAnUnboundSlotWritesNothing) {
    bind(0, 0);
    const MemorySnapshot before(rdram());
    // Without a mailbox the message is not written either, yet the phase still moves on to 1.
    EXPECT_EQ(step(), 0u);
    // Seven of the eleven arguments are stack words, 7 * 4 = 0x1C bytes, starting above the 0x10
    // bytes kept for the register arguments. Placing them changes guest memory, so the range has
    // to be allowed.
    const uint32_t arguments = static_cast<uint32_t>(ctx.r29) + 0x10;  // the caller's stack words
    EXPECT_EQ(unexpected(before, {{phases + 8, 4}, {arguments, 0x1C}}), "");
    EXPECT_EQ(mem.u32(phases + 8), 1u);
}

class Registry : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Starts each test with an empty registry, so the first registration gets id 1.
        call(s60::reset_actor_registry_address);
        mem.write_words(0x801DAAF4, {list0, list1});
        // Lists are pairs of mode and frame count, and a mode of 0xFFFFFFFF sends the cycle back
        // to the start.
        mem.write_words(list0, {0, 2, 1, 1, 0xFFFFFFFF, 0});  // rest 2 frames, alternate 1 frame, end
        mem.write_words(list1, {1, 3, 0xFFFFFFFF, 0});
    }
    // Puts the task in front of the eleven registration words. The answer is an id counted from 1,
    // or 0 when the registry is full.
    uint32_t register_actor(uint32_t t, const std::vector<uint32_t>& words) {
        std::vector<testbench::GuestArg> args = {t};
        for (uint32_t w : words) args.emplace_back(w);
        return call_u32(s60::register_event_actor_address, args);
    }
    static constexpr uint32_t list0 = 0x80530000, list1 = 0x80530100;
};

TEST_F(Registry, ResetLeavesEveryRecordEmptyButItsListAndMode) {
    mem.write_u32(registry_count, 4);
    // Covers ten records of 68 bytes with a pattern, so a field the reset skips would show up.
    for (uint32_t k = 0; k < 680; k += 4) mem.write_u32(registry + k, 0x5555);
    call(s60::reset_actor_registry_address);
    EXPECT_EQ(mem.u32(registry_count), 0u);
    for (uint32_t i = 0; i < 10; ++i)
        for (uint32_t k = 0; k < 68; k += 4) {
            // The list at +0x28 and the mode at +0x3C use all ones for "none", because 0 is a real
            // list and a real mode.
            const uint32_t expected = k == 0x28 || k == 0x3C ? 0xFFFFFFFFu : 0u;
            EXPECT_EQ(mem.u32(registry + 68 * i + k), expected) << i << " +" << k;
        }
}

TEST_F(Registry, TheFirstFrameOnlyTakesAnEntryThenItsModeIsShownForItsFrames) {
    // Actor 1's registration: rest (40, 0), alternate (40, 1), kind word 0x40, list 0.
    EXPECT_EQ(register_actor(task, {40, 0, 40, 1, 40, 0, 40, 1, 1, 0, 0}), 1u);
    EXPECT_EQ(mem.u32(registry + 0x30), 1u);
    EXPECT_EQ(mem.u32(registry + 0x3C), 0xFFFFFFFFu);
    // The mode is still 0xFFFFFFFF after registration. The first step takes the entry (0, 2) from
    // the list and shows nothing yet.
    call(s60::step_actor_model_cycle_address, {1u});
    EXPECT_TRUE(set_40->calls().empty());
    // Two of these six steps are spent taking an entry, so four show a model.
    for (int frame = 0; frame < 6; ++frame) call(s60::step_actor_model_cycle_address, {1u});
    // Rest twice, the next entry taken, alternate once, the list restarts (taken), rest.
    ASSERT_EQ(set_40->calls().size(), 4u);
    EXPECT_EQ(set_40->calls()[0].a2, 0u);
    EXPECT_EQ(set_40->calls()[1].a2, 0u);
    EXPECT_EQ(set_40->calls()[2].a2, 1u);
    EXPECT_EQ(set_40->calls()[3].a2, 0u);
}

TEST_F(Registry, AnEleventhRegistrationIsRefused) {
    // Ids run from 1 to 10, which leaves 0 free to mean refused. Unlike the slot count, the
    // registry count stays at 10 after a refusal.
    for (uint32_t i = 1; i <= 10; ++i) EXPECT_EQ(register_actor(task, {i, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), i);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(register_actor(task, {99, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), 0u);
    EXPECT_EQ(mem.u32(registry_count), 10u);
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(Registry, TheVariantSwitchShowsTheVariantsRestEntryOnceTheTaskHasObjects) {
    // Actor 7's registration: variant 1's rest entry is (320, 2).
    register_actor(task, {320, 0, 320, 1, 320, 2, 320, 1, 1, 1, 0});
    // With no objects on the task, the switch must not even record the variant, so the same call
    // has to be made again later.
    mem.write_u32(task + 0x24, 0);
    const MemorySnapshot before(rdram());
    call(s60::set_actor_registry_variant_address, {1u, 1u});
    EXPECT_EQ(unexpected(before, {}), "");
    mem.write_u32(task + 0x24, object(0));
    call(s60::set_actor_registry_variant_address, {1u, 1u});
    // The variant is now stored in the record, and its rest entry (320, 2) is shown at once
    // without waiting for a step of the cycle.
    EXPECT_EQ(mem.u32(registry + 0x2C), 1u);
    ASSERT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(set_40->calls()[0].a1, 320u);
    EXPECT_EQ(set_40->calls()[0].a2, 2u);
    call(s60::set_actor_registry_variant_address, {1u, 0u});
    // Going back to variant 0 shows its own rest entry, (320, 0).
    EXPECT_EQ(set_40->calls().at(1).a2, 0u);
    // A model word other than 1 or 2 applies nothing; an unknown id touches nothing.
    mem.write_u32(registry + 0x24, 3);
    call(s60::set_actor_registry_variant_address, {1u, 1u});
    call(s60::set_actor_registry_variant_address, {11u, 1u});
    // Adds up the calls of both model setters. The total is still the two from the valid switches,
    // so neither of the last two calls reached a setter.
    EXPECT_EQ(set_40->calls().size() + set_44->calls().size(), 2u);
}

}  // namespace
}  // namespace actor_test
