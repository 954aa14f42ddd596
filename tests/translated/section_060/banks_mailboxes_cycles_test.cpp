// Bank resource loading into a caller's record, the actors' motion
// mailboxes and hold word, and the actors' model cycles.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

namespace {

using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;

// One word per bank number. The word leads through a second pointer to two halfwords, the file
// numbers of resources a and b.
constexpr uint32_t bank_table = 0x80171CEC;
// The caller's record: file numbers at +0 and +4, heap addresses at +0xC and +0x10. A zero address
// word means there is nothing to free.
constexpr uint32_t record = 0x80640000;

class BankResources : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        // Bank 12 is built as the code follows it: table entry, pointer at 0x80641000, then the
        // file numbers 0x123 and 0x456 at 0x80641100.
        mem.write_u32(bank_table + 4 * 12, 0x80641000);
        mem.write_u32(0x80641000, 0x80641100);
        mem.write_u16(0x80641100, 0x0123);
        mem.write_u16(0x80641102, 0x0456);
        release = patched(s60::release_resource_by_file_address);
        find.script_returns({}, -1);  // nothing resident
        // The fake heap address carries the file number in its low bits, so file 0x123 loads at
        // 0x80650123 and each address in the record shows which file it came from.
        load.on_call([this](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(0x80650000 + c->r4); });
    }
    PatchedEntryFake find{s6::find_resource_slot_address, s6::find_resource_slot};
    PatchedEntryFake load{s6::load_file_to_heap_address, s6::load_file_to_heap};
    PatchedEntryFake group{s6::load_file_group_address, s6::load_file_group};
    PatchedEntryFake heap_free{s6::heap_free_address, s6::heap_free};
    std::unique_ptr<PatchedEntryFake> release;
};

TEST_F(BankResources, LoadsBothResourcesAndReleasesEachOnce) {
    EXPECT_EQ(call_u32(s60::load_bank_resources_address, {12u, record}), 1u);
    EXPECT_EQ(mem.u32(record), 0x123u);
    EXPECT_EQ(mem.u32(record + 4), 0x456u);
    EXPECT_EQ(mem.u32(record + 0xC), 0x80650123u);
    EXPECT_EQ(mem.u32(record + 0x10), 0x80650456u);
    // Each loaded file is also handed to the group loader with its number and its new address, a
    // first and then b.
    ASSERT_EQ(group.calls().size(), 2u);
    EXPECT_EQ(group.calls()[1].a0, 0x456u);
    EXPECT_EQ(group.calls()[1].a1, 0x80650456u);
    // The first release frees both addresses and zeroes their words. The second finds zeros and
    // frees nothing, yet still returns 1, so the free count stays at two.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(call_u32(s60::release_bank_resources_address, {record}), 1u);
    ASSERT_EQ(heap_free.calls().size(), 2u);
    EXPECT_EQ(heap_free.calls()[0].a0, 0x80650123u);
    EXPECT_EQ(release->calls().at(1).a0, 0x456u);
    EXPECT_EQ(mem.u32(record + 0xC) | mem.u32(record + 0x10), 0u);
}

TEST_F(BankResources, AResidentBankOrFileZeroLoadsNothing) {
    // Any slot number other than -1 means the bank is already resident. The load then reports
    // success and leaves the record as it was, here 7, 8, 9.
    find.script_returns({}, 3);
    mem.write_words(record, {7, 8, 9, 0, 0});
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::load_bank_resources_address, {12u, record}), 1u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_TRUE(load.calls().empty());
    find.script_returns({}, -1);
    // File number 0 means that the bank has no resource a. That half is skipped, so word 0 keeps
    // its 7, while b is still looked up and loaded.
    mem.write_u16(0x80641100, 0);
    call(s60::load_bank_resources_address, {12u, record});
    EXPECT_EQ(load.calls().size(), 1u);  // only resource b
    EXPECT_EQ(mem.u32(record), 7u);
    // A record that was never filled has zero address words, so releasing it must not reach the
    // heap.
    call(s60::release_bank_resources_address, {0x80642000u});
    EXPECT_TRUE(heap_free.calls().empty());
}

TEST_F(BankResources, TheBufferLoadsTakeResourceAOrB) {
    const auto into = patched(s60::load_bank_resource_address);
    // Both entries pass on the inner load's result, 1 and then 0. They differ only in the third
    // argument, 0 for resource a and 1 for b.
    into->script_returns({1, 0});
    EXPECT_EQ(call_u32(s60::load_bank_resource_into_buffer_address, {12u, record}), 1u);
    EXPECT_EQ(call_u32(s60::load_bank_resource1_into_buffer_address, {12u, record}), 0u);
    ASSERT_EQ(into->calls().size(), 2u);
    EXPECT_EQ(into->calls()[0].a2, 0u);
    EXPECT_EQ(into->calls()[1].a2, 1u);
    EXPECT_EQ(into->calls()[1].a1, record);
}

// ---- mailboxes ----

class Mailboxes : public testbench::Section60Test {};

TEST_F(Mailboxes, APostFillsTheMessageThenStoresItsAddressInTheMailbox) {
    const uint32_t box = 0x80660000, timed_box = 0x80660004;
    // Binding records where an actor's mailbox word lives. A later post looks that address up by
    // actor number and stores the message's address there.
    call(s60::bind_actor_motion_mailbox_address, {3u, box});
    call(s60::bind_actor_timed_motion_mailbox_address, {3u, timed_box});
    const uint32_t third = std::bit_cast<uint32_t>(1.5f);
    EXPECT_EQ(call_u32(s60::post_actor_motion_address, {3u, 9u, 0x12345u, 0xFFFF0007u, third}), 1u);
    // Messages are 12 bytes each, one per actor, so actor 3's is at 0x801E0684. The middle two
    // arguments are stored as halfwords and lose their upper bits: 0x12345 becomes 0x2345 and
    // 0xFFFF0007 becomes 7.
    const uint32_t m = 0x801E0660 + 12 * 3;
    EXPECT_EQ(mem.u32(box), m);
    EXPECT_EQ(mem.u32(m), 9u);
    EXPECT_EQ(mem.u16(m + 4), 0x2345u);
    EXPECT_EQ(mem.u16(m + 6), 7u);
    EXPECT_EQ(mem.u32(m + 8), 0x3FC00000u);
    // There is no queue: a second post overwrites the actor's single message in place, so the
    // mailbox keeps the same address.
    call(s60::post_actor_motion_address, {3u, 11u, 1u, 2u, 0u});
    EXPECT_EQ(mem.u32(m), 11u);  // only the latest request
    EXPECT_EQ(mem.u32(box), m);
    EXPECT_EQ(call_u32(s60::post_actor_timed_motion_address, {3u, 4u, 5u, 6u, 7u}), 1u);
    // Timed motions have a message table and a mailbox of their own, so an actor can hold one
    // request of each sort.
    EXPECT_EQ(mem.u32(timed_box), 0x801E0700u + 12 * 3);
    EXPECT_EQ(mem.u32(0x801E0700 + 12 * 3 + 8), 7u);
}

TEST_F(Mailboxes, APostToAnUnboundMailboxIsRefused) {
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::post_actor_motion_address, {4u, 9u, 1u, 2u, 3u}), 0u);
    EXPECT_EQ(call_u32(s60::post_actor_timed_motion_address, {10u, 9u, 1u, 2u, 3u}), 0u);
    // The fifth argument travels on the stack at sp + 0x10, in the caller's frame. That word is
    // the one change allowed above the stack pointer when a post is refused.
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    EXPECT_EQ(before.describe_unexpected({{sp + 0x10, 4}}, sp), "");
}

TEST_F(Mailboxes, HoldReleaseAndSequenceReset) {
    // Zero in this word means held, and releasing makes it nonzero. The later 0x80 shows that the
    // query compares the whole word with zero and does not look at one bit.
    mem.write_u32(0x801DAAC8, 0);
    EXPECT_EQ(call_u32(s60::event_actors_held_address), 1u);
    call(s60::release_event_actors_address);
    EXPECT_EQ(call_u32(s60::event_actors_held_address), 0u);
    mem.write_u32(0x801DAAC8, 0x80);
    EXPECT_EQ(call_u32(s60::event_actors_held_address), 0u);
    // Sequence positions are one word per index, so index 6 is reset at byte offset 24.
    mem.write_u32(0x801DAACC + 4 * 6, 0xFFFFFFFF);
    call(s60::reset_motion_sequence_address, {6u});
    EXPECT_EQ(mem.u32(0x801DAACC + 4 * 6), 0u);
}

// ---- model cycles ----

class ModelCycles : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        model40_ = std::make_unique<PatchedEntryFake>(s11::set_task_model_address_40_address, s11::set_task_model_address_40);
        model44_ = std::make_unique<PatchedEntryFake>(s11::set_task_model_address_44_address, s11::set_task_model_address_44);
        mem.write_u32(0x801DAAF4 + 4, 0x80670000);  // schedule 1
        // A schedule is a list of (kind, frames) pairs closed by a kind of all ones: kind 0 for 30
        // frames, kind 1 for 4, then back to the start.
        mem.write_words(0x80670000, {0, 30, 1, 4, 0xFFFFFFFF, 0});
        mem.write_u32(actor_task + 0x24, 0x80680000);  // the actor has an object
        // Registry number 2: banks (10, 11) and (12, 13), alternates (20, 21) and (22, 23), model word 1.
        mem.write_words(r, {actor_task, 10, 11, 12, 13, 20, 21, 22, 23, 1, 1, 0, 1, 0, 0, 0xFFFFFFFF, 0});
    }
    static constexpr uint32_t actor_task = 0x80690000;
    // Registry entries are 68 bytes and numbered from 1, so number 2 is the second. The tests use
    // +0x24 for the model word, +0x2C for the alternate choice, +0x30 for enabled and +0x40 for
    // the frames left.
    static constexpr uint32_t r = 0x801E07A0 + 68;
    std::unique_ptr<PatchedEntryFake> model40_, model44_;
    PatchedEntryFake& model40() { return *model40_; }
    PatchedEntryFake& model44() { return *model44_; }
};

// Entering a schedule step costs one call that only loads and sets no model. A full round is 1 +
// 30 + 1 + 4 = 36 calls, and 70 calls run through the wrap into the second round.
TEST_F(ModelCycles, AScheduleOfThirtyAndFourFramesOverSeventyCalls) {
    std::vector<uint32_t> shown;  // the bank shown on each call, 0 on a loading call
    for (int call_no = 0; call_no < 70; ++call_no) {
        const size_t before = model40().calls().size();
        call(s60::step_actor_model_cycle_address, {2u});
        // A call that set no model is recorded as 0. Otherwise the second argument of the newest
        // call is the bank shown, 10 for kind 0 and 12 for kind 1.
        shown.push_back(model40().calls().size() > before ? model40().calls().back().a1 : 0);
    }
    std::vector<uint32_t> expected;
    while (expected.size() < 70) {
        expected.push_back(0);
        expected.insert(expected.end(), 30, 10);
        expected.push_back(0);
        expected.insert(expected.end(), 4, 12);
    }
    // Two whole rounds make 72 entries, so the last two are cut to match the 70 calls.
    expected.resize(70);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(model40().calls()[0].a0, actor_task);
    EXPECT_EQ(model40().calls()[0].a2, 11u);
    EXPECT_TRUE(model44().calls().empty());
}

TEST_F(ModelCycles, DisablingRestsOnKindZeroOfThePairAndReenablingResumes) {
    mem.write_words(r + 0x2C, {1, 1, 1, 2, 1, 3});  // alternate, a kind-1 step with 3 frames left
    // Disabling shows kind 0 of the alternate pair at once, banks 20 and 21, although the cycle
    // was in kind 1. The step's kind and remaining frames are kept for later.
    call(s60::set_actor_model_cycle_enabled_address, {2u, 0u});
    ASSERT_EQ(model40().calls().size(), 1u);
    EXPECT_EQ(model40().calls()[0].a1, 20u);
    EXPECT_EQ(model40().calls()[0].a2, 21u);
    call(s60::step_actor_model_cycle_address, {2u});
    EXPECT_EQ(model40().calls().size(), 1u);  // stopped
    // The enable value is stored as given, not reduced to 1. The next step goes on with kind 1,
    // bank 22, and counts the 3 remaining frames down to 2.
    call(s60::set_actor_model_cycle_enabled_address, {2u, 5u});
    EXPECT_EQ(mem.u32(r + 0x30), 5u);
    call(s60::step_actor_model_cycle_address, {2u});
    EXPECT_EQ(model40().calls().back().a1, 22u);
    EXPECT_EQ(mem.u32(r + 0x40), 2u);
}

TEST_F(ModelCycles, WithoutAnObjectNothingChangesAndOtherModelWordsCallNothing) {
    // Without an object the disable is refused as a whole, so the enabled word stays 1. A step may
    // still load its schedule entry but does not use up any of the 30 frames.
    mem.write_u32(actor_task + 0x24, 0);
    call(s60::set_actor_model_cycle_enabled_address, {2u, 0u});
    EXPECT_EQ(mem.u32(r + 0x30), 1u);  // still enabled
    call(s60::step_actor_model_cycle_address, {2u});  // loads
    call(s60::step_actor_model_cycle_address, {2u});  // no object: not counted
    EXPECT_EQ(mem.u32(r + 0x40), 30u);
    mem.write_u32(actor_task + 0x24, 0x80680000);
    // Model word 3 selects neither setter, yet the frame is counted, 30 to 29. Word 1 uses the
    // setter for +0x40 and word 2 the one for +0x44.
    mem.write_u32(r + 0x24, 3);
    call(s60::step_actor_model_cycle_address, {2u});
    EXPECT_EQ(mem.u32(r + 0x40), 29u);
    EXPECT_TRUE(model40().calls().empty());
    EXPECT_TRUE(model44().calls().empty());
    mem.write_u32(r + 0x24, 2);
    call(s60::step_actor_model_cycle_address, {2u});
    EXPECT_EQ(model44().calls().size(), 1u);
}

}  // namespace
