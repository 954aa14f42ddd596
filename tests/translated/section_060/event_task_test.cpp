// The event task's own states, its child chain, the phase-end reset and the
// event-number and scene routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::F32;
using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

// Runs the event task's routines by guest address against emulated memory. The tests seed the
// words below, run a routine through call, then read the words back or look at the calls that
// fakes recorded over functions it would enter. Where a routine must leave the rest of memory
// alone, a snapshot taken just before it is compared afterwards against a list of permitted
// ranges. Task handlers are checked as addresses passed to set_task_handler, which is how one
// state of the task leads to the next.
constexpr uint32_t event_number = 0x801D8CE4;
constexpr uint32_t running = 0x801D8CEC;
constexpr uint32_t exit_mask = 0x801D8CF4;
constexpr uint32_t finished = 0x801D8CF8;
constexpr uint32_t skip_flag = 0x801D8CFC;
constexpr uint32_t event_task = 0x801D8D60;
constexpr uint32_t object_array = 0x801D8D64;
constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t task_node = 0x80500000;

class EventTask : public testbench::Section60Test {
protected:
    // create_task as a pool of nodes at 0x80510000 + 0x100·i that links each
    // new node as its parent's first child; `short_at` makes that call fail.
    void pool(PatchedEntryFake& create, int short_at = -1) {
        // The call is recorded before this callback runs, so size() - 1 is its own index: the
        // first call gives node 0x80510000, the second 0x80510100. The lambda holds the fake by
        // reference, so the fake has to outlive every use of it.
        create.on_call([this, &create, short_at](uint8_t*, zephr_context* c) {
            const int i = static_cast<int>(create.calls().size()) - 1;
            // Zero in the return register r2 is how a failed creation looks to the caller.
            if (i == short_at) return void(c->r2 = 0);
            const uint32_t node = 0x80510000 + 0x100 * static_cast<uint32_t>(i);
            // r4 carries the first argument, the parent node. Its word at +8 is the link the
            // phase-end test uses as the head of the chain.
            mem.write_u32(static_cast<uint32_t>(c->r4) + 8, node);
            c->r2 = static_cast<int32_t>(node);
        });
    }
};

TEST_F(EventTask, EntryStoresTheTaskCreatesTheChainAndGoesToSetUp) {
    PatchedEntryFake create(s6::create_task_address, s6::create_task);
    PatchedEntryFake handler(s6::set_task_handler_address, s6::set_task_handler);
    pool(create);
    // The three words start at 1, so reading them back as zero shows that the entry routine
    // cleared them.
    mem.write_u32(running, 1);
    mem.write_u32(finished, 1);
    mem.write_u32(skip_flag, 1);
    call(s60::event_task_entry_address, {task_node, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(event_task), task_node);
    EXPECT_EQ(mem.u32(object_array), 0x8008DA88u);
    EXPECT_EQ(mem.u32(running) | mem.u32(finished) | mem.u32(skip_flag), 0u);
    const uint32_t descriptors[] = {0x80044090, 0x801DAB94, 0x8038D81C, 0x8038CFC0 + 0x8B8, 0x801DABD4, 0x801DAB00};
    ASSERT_EQ(create.calls().size(), 6u);
    // Every task is created under the one before it, not under the event task: call 0 has
    // task_node as parent, call 1 has 0x80510000, call 2 has 0x80510100.
    uint32_t parent = task_node;
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(create.calls()[k].a0, parent) << k;
        EXPECT_EQ(create.calls()[k].a1, descriptors[k]) << k;
        parent = 0x80510000 + 0x100 * static_cast<uint32_t>(k);
    }
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801BF1F8u);
}

TEST_F(EventTask, AChildThePoolCannotSupplyIsSkippedAndNeverFollowed) {
    PatchedEntryFake create(s6::create_task_address, s6::create_task);
    // Index 2 makes the third creation fail. Three calls in all means the last three descriptors
    // are not tried, and no call is given the null node as its parent.
    pool(create, 2);
    call(s60::create_event_child_tasks_address, {task_node});
    ASSERT_EQ(create.calls().size(), 3u);
    for (const auto& c : create.calls()) EXPECT_NE(c.a0, 0u);
}

TEST_F(EventTask, LoadStateStopsAtTheFirstModuleNotReady) {
    PatchedEntryFake handler(s6::set_task_handler_address, s6::set_task_handler);
    // Section 285's ready checks are written: recorded over their entries.
    auto r1 = patched(0x8038BD3C), r2 = patched(0x8038B8C0), r3 = patched(0x8038BA64);
    auto r6 = patched(0x8038C968), r7 = patched(0x8038CAE0), r8 = patched(0x8038D278);
    // The second argument of script_returns is the value given once the listed ones run out. With
    // an empty list these checks report ready on every call.
    for (PatchedEntryFake* f : {r1.get(), r2.get(), r3.get(), r6.get(), r7.get(), r8.get()}) f->script_returns({}, 1);
    mem.write_u32(0x801E0C38, 1);
    mem.write_u32(0x801DABCC, 0);  // the resource layer is not ready yet
    // A marker that must survive the first call and be zeroed by the second, when everything is
    // ready.
    mem.write_u32(0x801D8DA8, 7);
    call(0x801BF2AC, {task_node});
    // The third check was asked and the sixth was not, which places the resource layer's own word
    // between the two.
    EXPECT_EQ(r3->calls().size(), 1u);
    EXPECT_EQ(r6->calls().size(), 0u);
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(mem.u32(0x801D8DA8), 7u);

    mem.write_u32(0x801DABCC, 1);
    set_clock_us(4000);
    call(0x801BF2AC, {task_node});
    EXPECT_EQ(r8->calls().size(), 1u);
    EXPECT_EQ(mem.u32(0x801D8DA8), 0u);
    // The counter runs at 46,875 ticks per millisecond, so 4000 microseconds become 187,500 ticks.
    EXPECT_EQ(zephr::load_u64(rdram(), 0x801D8D80), 4000u * 46875 / 1000);  // the mark: event clock now
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, task_node);
    EXPECT_EQ(handler.calls()[0].a1, 0x801BF388u);
}

TEST_F(EventTask, PhaseEndRunsTheExitHooksUnlessFinished) {
    PatchedEntryFake handler(s6::set_task_handler_address, s6::set_task_handler);
    const auto hooks = patched(s60::run_event_exit_hooks_address);
    for (uint32_t done : {0u, 1u}) {
        mem.write_u32(finished, done);
        // Set again in each pass because the pass before cleared it. The mask is cleared whether
        // or not the event is finished.
        mem.write_u32(exit_mask, 0x1FF);
        call(0x801BF54C, {task_node});
        EXPECT_EQ(mem.u32(exit_mask), 0u);
    }
    // One hook call over two passes: the pass with finished at 1 skips the hooks but still sets
    // the next handler.
    EXPECT_EQ(hooks->calls().size(), 1u);
    ASSERT_EQ(handler.calls().size(), 2u);
    EXPECT_EQ(handler.calls()[1].a1, 0x801BF598u);
    const MemorySnapshot before(rdram());
    call(0x801BF604, {task_node});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(EventTask, ThePhaseEndResetRunsItsStepsInOrderThenDestroysTheChain) {
    std::vector<uint32_t> order;
    const uint32_t steps[] = {0x801C00B8, 0x801C13C0, 0x801C1520, 0x801C1860, 0x801C1FD0, 0x801C117C,
                              0x801C1D60, 0x801C0C7C, 0x801C0FA8, 0x801C0A30, 0x801C0C44};
    std::vector<std::unique_ptr<PatchedEntryFake>> fakes;
    for (uint32_t step : steps) {
        fakes.push_back(patched(step));
        // The step is captured by value because the loop variable changes, while order is shared
        // by reference. It is declared before the fakes and so outlives them.
        fakes.back()->on_call([&order, step](uint8_t*, zephr_context*) { order.push_back(step); });
    }
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    mem.write_u32(event_task, task_node);
    mem.write_u32(task_node + 8, 0x80510000);
    call(s60::abort_event_address);
    EXPECT_EQ(order, std::vector<uint32_t>(std::begin(steps), std::end(steps)));
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, 0x80510000u);
    EXPECT_EQ(mem.u32(task_node + 8), 0u);
    EXPECT_EQ(mem.u32(finished), 1u);
    // With no chain nothing is destroyed.
    call(s60::reset_event_phase_state_address);
    // The first run zeroed the link at task_node + 8, so the second finds no child to destroy.
    EXPECT_EQ(destroy.calls().size(), 1u);
}

TEST_F(EventTask, RunningPhaseAndNumberWords) {
    EXPECT_EQ(call_u32(s60::event_is_running_address), 0u);
    mem.write_u32(running, 1);
    EXPECT_EQ(call_u32(s60::event_is_running_address), 1u);
    const MemorySnapshot before(rdram());
    call(s60::set_event_number_address, {uint32_t{17}});
    call(s60::set_event_phase_address, {uint32_t{2}});
    EXPECT_EQ(mem.u32(event_number), 17u);
    EXPECT_EQ(mem.u32(0x801D8CE8), 2u);
    EXPECT_EQ(before.describe_unexpected({{event_number, 4}, {0x801D8CE8, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(EventTask, ResetAllTracksResetsTheNineInOrder) {
    image.tracks();
    // A nonzero value in every track first, so a track left out of the reset would still show 5.
    for (uint32_t t = 0; t < 9; ++t) set_state(t, 3, 5);
    EXPECT_EQ(call_u32(s60::reset_all_event_tracks_address), 1u);
    for (uint32_t t = 0; t < 9; ++t) {
        EXPECT_EQ(mem.u32(testbench::section60_fixture::track(t)), t);
        EXPECT_EQ(state(t, 3), 0u);
        EXPECT_EQ(command(t), (std::vector<uint32_t>{0x40000, 0, 0}));
    }
}

TEST_F(EventTask, AnyActorFlagAsksTheThreeWordsInOrderUntilOneIsSet) {
    const auto a = patched(0x801D1B04), b = patched(0x801D0AF8), c = patched(0x801D6A1C);
    EXPECT_EQ(call_u32(s60::any_event_actor_flag_set_address), 0u);
    EXPECT_EQ(c->calls().size(), 1u);
    // Once b answers 1 the search stops there: a is asked a second time, but c stays at one call.
    b->script_returns({}, 1);
    EXPECT_EQ(call_u32(s60::any_event_actor_flag_set_address), 1u);
    EXPECT_EQ(c->calls().size(), 1u);
    EXPECT_EQ(a->calls().size(), 2u);
}

TEST_F(EventTask, ListedEventNumbers) {
    for (uint32_t n = 0; n <= 28; ++n) {
        // The listed numbers are 4, 9 to 12 and 14 to 16. Number 13 is a gap inside the range, so
        // a plain range test would not do.
        const bool listed = n == 4 || n == 9 || n == 10 || n == 11 || n == 12 || n == 14 || n == 15 || n == 16;
        EXPECT_EQ(call_u32(s60::is_listed_event_number_address, {n}), listed ? 1u : 0u) << n;
    }
}

struct Advance {
    uint32_t from, to;
};
class AdvanceEventNumber : public testbench::Section60Test, public ::testing::WithParamInterface<Advance> {};

TEST_P(AdvanceEventNumber, FollowsTheSuccessorsUntilNoneIsLeft) {
    const uint32_t word = 0x80420000;
    mem.write_u32(word, GetParam().from);
    const MemorySnapshot before(rdram());
    // The routine takes the address of a word and updates it in place, so it works on a word other
    // than event_number.
    call(s60::advance_event_number_address, {word});
    EXPECT_EQ(mem.u32(word), GetParam().to);
    EXPECT_EQ(before.describe_unexpected({{word, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}
// Both 11 and 12 end at 13, and 13 stays put. Successors need not be larger: 21 ends at 18.
INSTANTIATE_TEST_SUITE_P(Table, AdvanceEventNumber,
                         ::testing::Values(Advance{11, 13}, Advance{14, 17}, Advance{13, 13}, Advance{3, 3},
                                           Advance{4, 5}, Advance{9, 10}, Advance{10, 10}, Advance{12, 13},
                                           Advance{15, 17}, Advance{16, 17}, Advance{21, 18}, Advance{22, 23},
                                           Advance{18, 18}, Advance{23, 23}));

TEST_F(EventTask, SceneFromTheAdvancedEventAndTheEntryFromTheTable) {
    // The high halves are filled so that the 16-bit results show that just the low half is stored:
    // 0x12340077 gives 0x0077.
    image.scene(13, 0x12340077, 0);
    image.scene(11, 0x99, 0xABCD0005);
    mem.write_u32(event_number, 11);
    call(s60::set_next_scene_from_event_address);
    EXPECT_EQ(mem.u32(event_number), 13u);
    // The scene comes from row 13, after the advance. Using row 11 would have given 0x0099.
    EXPECT_EQ(mem.u16(game_state + 4), 0x0077u);
    // The call above moved the number to 13, so it is put back. The entry is then read from row 11
    // without advancing, since row 13 holds 0 there.
    mem.write_u32(event_number, 11);
    call(s60::set_scene_entry_from_event_address);
    EXPECT_EQ(mem.u16(game_state + 6), 0x0005u);
}

// Sections 14 and 57 load in the same slot: while one of them is there, the
// slot's addresses are not section 60's functions.
TEST_F(EventTask, NotResolvedWhileAnotherSectionHoldsTheSlot) {
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(s60::set_event_number_address)), s60::set_event_number);
    for (uint16_t other : {uint16_t{14}, uint16_t{57}}) {
        // Loading the other section replaces section 60 in the slot, so the lookup must stop
        // returning its functions for the same addresses.
        load_section(other);
        EXPECT_EQ(section_at(s60::set_event_number_address), other);
        EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(s60::set_event_number_address)), s60::set_event_number);
        EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(s60::run_event_timeline_address)), s60::run_event_timeline);
    }
}

}  // namespace
