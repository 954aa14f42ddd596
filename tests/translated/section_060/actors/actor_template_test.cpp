// One test per shape of the actor template with the actors' own values:
// create, the queries, the update's motions and the actors' differences.
#include <bit>
#include <string>

#include "actor_harness.h"

namespace actor_test {
namespace {

using Template = ActorTest;

// Arrays of mailbox addresses with one word per actor slot; the test below fills element 0 of
// each.
constexpr uint32_t untimed_boxes = 0x801E06D8, timed_boxes = 0x801E0778;

TEST_F(Template, ActorTenIsReadyAfterCreateAndNotWhileAMotionWaitsForTheRelease) {
    // Leftover values in the mailboxes and the target. Create has to clear them, or the target
    // would not read 0 and the actor would not be ready straight afterwards.
    mem.write_words(0x801DB198, {5, 6});
    mem.write_u32(0x801DB1C0, 0);
    mem.write_u32(0x801DB180, 9);
    mem.write_u32(0x801DB1B8, 0);  // no prop
    EXPECT_EQ(call_u32(0x801D1BD0, {task, object_array}), task);
    EXPECT_EQ(mem.u32(0x801E13C0), task);
    EXPECT_EQ(mem.u32(0x801DB180), 0u);  // target
    ASSERT_EQ(create_task->calls().size(), 1u);
    EXPECT_EQ(create_task->calls()[0].a1, 49u);
    EXPECT_EQ(create_task->calls()[0].a2, 0u);
    EXPECT_EQ(create_task->calls()[0].a3, 4u);
    // The first stack argument is the handler the new task is to run.
    EXPECT_EQ(create_task->calls()[0].stack[0], 0x801D1C34u);
    EXPECT_EQ(call_u32(0x801D20BC), 1u);
    // Slot 0 bound to actor 10's mailboxes; a motion posted while the actors are held waits.
    mem.write_u32(untimed_boxes, 0x801DB198);
    mem.write_u32(timed_boxes, 0x801DB19C);
    // Posting stores the address of a message in the mailbox, not its values; slot 0's untimed
    // message lies at 0x801E0660.
    call(s60::post_actor_motion_address, {0u, 3u, 4u, 5u, testbench::F32{1.0f}});
    EXPECT_EQ(call_u32(0x801D20BC), 0u);
    // An update while the actors are held must leave the message in its mailbox, so the actor
    // stays busy and the motion is not lost.
    call(0x801D1E08, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB198), 0x801E0660u);
    EXPECT_EQ(call_u32(0x801D20BC), 0u);
    release_actors();
    animate.script_returns({1});
    // The same update after the release takes the message: the mailbox is emptied and the
    // message's first word, 3, goes to the parts.
    call(0x801D1E08, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB198), 0u);
    EXPECT_EQ(vec5c_all->calls().at(0).a1, 3u);
    EXPECT_EQ(call_u32(0x801D20BC), 1u);
}

TEST_F(Template, TheTimedValueIsPassedTruncatedOrAllOnesWhenNegative) {
    release_actors();
    // The fraction is dropped before the sign is looked at: 2.9 gives 2 and -3.0 gives all ones,
    // but -0.5 has already become 0 and is passed as 0.
    for (const auto& [value, passed] : {std::pair{2.9f, 2u}, std::pair{-3.0f, 0xFFFFFFFFu}, std::pair{-0.5f, 0u}}) {
        set_message(message, 1, 2, 3, value);
        // The first word is the untimed mailbox and the second the timed one, so only a timed
        // motion is pending and the update goes through blend.
        mem.write_words(0x801DB968, {0, message});  // actor 21
        mem.write_u32(0x801DB974, 0);
        mem.write_u32(0x801DB978, 0);
        mem.write_u32(0x801DB950, 0);
        call(0x801D672C, {task, object_array});
        // The recorder keeps the calls of earlier passes, so the last one belongs to this value.
        EXPECT_EQ(blend.calls().back().stack[1], passed) << value;
    }
}

TEST_F(Template, ActorFifteenLoadsBank328UnlessItsOptionIsSet) {
    for (const auto& [option, bank] : {std::pair{0u, 328u}, std::pair{1u, 47u}}) {
        mem.write_u32(0x801DB380, option);
        // Nonzero words before each create, so that the zeros checked below can only come from the
        // create routine. Their OR is 0 only if all three were cleared.
        mem.write_words(0x801DB384, {7, 7, 7});
        call(0x801D3300, {task, object_array});
        EXPECT_EQ(create_task->calls().back().a1, bank);
        EXPECT_EQ(mem.u32(0x801DB384) | mem.u32(0x801DB388) | mem.u32(0x801DB38C), 0u);
        EXPECT_EQ(mem.u32(0x801E14A0), task);
    }
}

TEST_F(Template, ActorSixIsReadyWhileOnlyAnUntimedMotionIsPending) {
    // Only the untimed mailbox is filled. Actor 10 is not ready in that state, while actor 6 turns
    // busy only once the timed word is set too.
    mem.write_words(0x801DAFD8, {0x801E0660, 0});
    mem.write_u32(0x801DAFE4, 1);
    EXPECT_EQ(call_u32(0x801D0A34), 1u);
    mem.write_u32(0x801DAFDC, 0x801E0700);
    EXPECT_EQ(call_u32(0x801D0A34), 0u);
}

// Actor 18 hands its new motions to set_objects_vec5c_by_mask with the mask
// 0x1BFFFF, run here as the segment's routine maps it: bit 0 the root and
// part 1, bit k part k + 1. So parts 0 to 18, 20 and 21 take the motion and
// part 19 (bit 18 clear), 22 and 23 keep theirs.
TEST_F(Template, ActorEighteensNewMotionsGoThroughTheMaskThatLeavesOutPartNineteen) {
    vec5c_mask.reset();
    release_actors();
    set_message(message, 0x42, 1, 2, 0.0f);
    mem.write_words(0x801DB730, {message, 0});
    mem.write_u32(0x801DB718, 0);
    mem.write_u32(0x801DB74C, 0);
    mem.write_u32(object(0) + 0x18, task);  // the root's owner task, whose +0x5C is the record
    // A marker unlike the message's 0x42, so that a part left out can be told from one that was
    // written.
    for (uint32_t i = 0; i < part_count; ++i) mem.write_u32(kind(i) + 0x5C, 0x77);
    call(0x801D5658, {task, object_array});
    EXPECT_TRUE(vec5c_all->calls().empty());
    for (uint32_t i = 0; i < part_count; ++i) {
        // The mask has bits 0 to 17, 19 and 20 set: bit 17 gives part 18, and bits 19 and 20 give
        // parts 20 and 21.
        const bool moved = i <= 18 || i == 20 || i == 21;
        EXPECT_EQ(mem.u32(kind(i) + 0x5C), moved ? 0x42u : 0x77u) << "part " << i;
        if (moved) {
            // The message's two halfwords, 1 and 2, read as one big-endian word.
            EXPECT_EQ(mem.u32(kind(i) + 0x60), 0x00010002u) << "part " << i;
        }
    }
    EXPECT_EQ(mem.u32(record + 0x1C), 0x42u) << "the record's copy of the root's values";
}

TEST_F(Template, ActorOnesExtrasRunInItsOrderAfterThePlainStep) {
    release_actors();
    std::string order;
    const auto fade = patched(0x801CE5A8);
    fade->on_call([&](uint8_t*, zephr_context*) { order += "fade "; });
    const auto cycle = patched(0x801CE5D8);
    cycle->on_call([&](uint8_t*, zephr_context*) { order += "cycle "; });
    collect.on_call([&](uint8_t*, zephr_context*) { order += "collect "; });
    animate.on_call([&](uint8_t*, zephr_context*) { order += "step "; });
    make_bank(55, 0x80540000, 0x1111, 0x2222, 0x80560000);
    // With both mailboxes empty the update takes the plain step, which calls animate.
    mem.write_words(0x801DAC70, {0, 0});
    mem.write_u32(0x801DAC7C, 1);
    mem.write_u32(0x801DAC58, 2);
    mem.write_u32(0x801DAC88, 1);
    call(0x801CDFAC, {task, object_array});
    // Comparing the whole string checks the order and also that each routine ran exactly once.
    EXPECT_EQ(order, "step fade cycle collect ");
    EXPECT_EQ(cycle->calls().at(0).a0, task);
    EXPECT_EQ(mem.u32(kind(12) + 0x28), 0x80560000u);  // bank 55's entry word 0 on part 12
    EXPECT_EQ(mem.u16(kind(12) + 0x00), 0x1111u);
    EXPECT_EQ(mem.u16(kind(12) + 0x2C), 0x2222u);
    EXPECT_EQ(mem.u32(0x801DAC54), object_array);
    EXPECT_EQ(part_position->calls().at(0).a0, 0x801E11C0u);
    EXPECT_EQ(part_position->calls().at(1).a0, 0x801E11D0u);
    // A timed motion's frame has no plain step: the part positions are not refreshed.
    mem.write_u32(0x801DAC74, message);
    mem.write_u32(0x801DAC7C, 0);
    mem.write_u32(0x801DAC58, 0);
    mem.write_u32(0x801DAC88, 0);
    call(0x801CDFAC, {task, object_array});
    EXPECT_EQ(part_position->calls().size(), 2u);
}

TEST_F(Template, WaitHandlersOfActorsFiveAndSixPutBank87sAlternateDataOnParts12And9) {
    // Entry word k of this bank is 0x80570000 + k, so the values below show that part 12 got entry
    // 6 and part 9 entry 7.
    make_bank(87, 0x80540000, 0x0A0A, 0x0B0B, 0x80570000);
    mem.write_u32(0x801DAF44, 1);  // actor 5's option 3
    call(0x801CFF24, {task, object_array});
    EXPECT_EQ(mem.u32(kind(12) + 0x28), 0x80570006u);
    EXPECT_EQ(mem.u32(kind(9) + 0x28), 0x80570007u);
    EXPECT_EQ(mem.u16(kind(9) + 0x00), 0x0A0Au);
    EXPECT_EQ(mem.u16(kind(12) + 0x2C), 0x0B0Bu);
    EXPECT_EQ(set_40->calls().at(0).a1, 87u);
    EXPECT_EQ(handler.calls().at(0).a1, 0x801D003Cu);
    // Clears what actor 5's handler wrote to the shared part, so that a write by actor 6 would
    // show.
    mem.write_u32(kind(12) + 0x28, 0);
    mem.write_u32(0x801DAFE8, 0);  // actor 6 without its option
    call(0x801D0700, {task, object_array});
    EXPECT_EQ(mem.u32(kind(12) + 0x28), 0u);
    // The recorder counts on across both actors, so actor 6's handler change is the second call.
    EXPECT_EQ(handler.calls().at(1).a1, 0x801D0818u);
}

TEST_F(Template, ActorTwentyTwosPoseSwitchesEntriesAndTheRegistryVariant) {
    const auto variant = patched(s60::set_actor_registry_variant_address);
    mem.write_u32(0x801E1770, task);
    // This word comes back as the first argument of the registry call, ahead of the pose.
    mem.write_u32(0x801DBA34, 3);
    call(0x801D70A4, {5u});
    // An assertion that stops the test, because the next lines index the first call directly.
    ASSERT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(set_40->calls()[0].a1, 320u);
    EXPECT_EQ(set_40->calls()[0].a2, 2u);
    EXPECT_EQ(set_44->calls().at(0).a2, 6u);
    EXPECT_EQ(variant->calls().at(0).a0, 3u);
    EXPECT_EQ(variant->calls()[0].a1, 5u);
    // Pose 0 leaves the model entry alone, so the count stays at 1, but the registry is still told
    // of variant 0.
    call(0x801D70A4, {0u});
    EXPECT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(variant->calls().at(1).a1, 0u);
}

}  // namespace
}  // namespace actor_test
