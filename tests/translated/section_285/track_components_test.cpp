// The six tracks of the shared event module: the child tasks of tracks 2 and
// 3, the components of tracks 0, 6, 7 and 8 driven by a test event task, the
// resource record counters and their release.
#include <gtest/gtest.h>

#include <bit>
#include <tuple>
#include <utility>

#include "section285_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"

namespace {

using namespace s285_test;
using testbench::PatchedEntryFake;
using testbench::section60_fixture::handler;
namespace s11 = velquora::section_11;

// The task node and the object table are the two arguments a task handler gets. The node holds the
// address of its current handler at +0x1C, and the tests follow a task's state through that word.
constexpr uint32_t task_node = 0x80500000;
constexpr uint32_t objects = 0x8008DA88;

// The addresses of one child task: entry, wait, run and ready_query are routines to call, and the
// other fields are data words. commands is a table of three handler pointers, and copy receives
// the command word that run has taken from the track.
struct ChildTask {
    uint32_t track, entry, wait, run, ready, commands, copy, task_word, objects_word, ready_query;
};
// Track 2 (descriptor 0x8038D81C) and track 3 (0x8038D878).
constexpr ChildTask child_tasks[] = {
    {2, 0x8038B7E0, 0x8038B838, 0x8038B87C, 0x8038DD60, 0x8038D810, 0x8038DD80, 0x8038D850, 0x8038D854, 0x8038B8C0},
    {3, 0x8038B970, 0x8038B9DC, 0x8038BA20, 0x8038D86C, 0x8038D860, 0x8038E060, 0x8038D8CC, 0x8038D8D0, 0x8038BA64},
};

// The same layout for a component without a task of its own: its owner calls init once, polls
// ready_query, then calls run on each frame. arguments points at two words that the owner fills in
// and run clears.
struct Component {
    uint32_t track, init, run, ready_query, commands, copy, ready, arguments;
};
constexpr Component components[] = {
    {0, 0x8038BC00, 0x8038BCE0, 0x8038BD3C, 0x8038D8E0, 0x8038E0F0, 0x8038D8EC, 0x8038DB50},
    {6, 0x8038C8D0, 0x8038C914, 0x8038C968, 0x8038DB60, 0x8038E100, 0x8038DB6C, 0x8038DB70},
    {7, 0x8038CA40, 0x8038CA8C, 0x8038CAE0, 0x8038DB80, 0x8038E118, 0x8038E110, 0x8038DB90},
    {8, 0x8038D1E0, 0x8038D224, 0x8038D278, 0x8038DBF0, 0x8038E190, 0x8038E150, 0x8038DBFC},
};

class TrackComponents : public Section285Test {
protected:
    uint32_t task_handler() const { return mem.u32(task_node + 0x1C); }
    // The command table entry k names the test handler 10 + k (it logs its call).
    void command_table(uint32_t table) {
        // The high half of a command word selects the entry, counted from 5: 0x50000 is entry 0,
        // 0x60000 is entry 1 and 0x70000 is entry 2. Command 0x60000 is therefore logged as
        // handler 11.
        for (uint32_t k = 0; k < 3; ++k) mem.write_u32(table + 4 * k, handler(10 + k));
    }
};

TEST_F(TrackComponents, ChildTasksGoFromEntryToWaitToRunAndDispatchTheirTrack) {
    for (const ChildTask& c : child_tasks) {
        SCOPED_TRACE(c.track);
        mem.write_u32(running_word, 0);
        // These words start non-zero so that the zeros after the entry call show that the entry
        // cleared them.
        mem.write_words(c.ready, {7});
        mem.write_u32(c.task_word, 0x1234);
        mem.write_u32(c.objects_word, 0x5678);
        set_command(c.track, 0x70000, 0x50000, 6);  // the u16 argument 5 in the high half
        call(c.entry, {task_node, objects});
        EXPECT_EQ(mem.u32(c.ready) | mem.u32(c.task_word) | mem.u32(c.objects_word), 0u);
        EXPECT_EQ(command(c.track), (std::vector<uint32_t>{0x40000, 0, 0}));  // the track reset
        EXPECT_EQ(task_handler(), c.wait);

        // Wait reports ready even while the event is not running, so that the event can poll for
        // it before it starts. The handler changes only when the running word is set.
        call(c.wait, {task_node, objects});
        EXPECT_EQ(mem.u32(c.ready), 1u) << "ready before the event runs";
        EXPECT_EQ(call_u32(c.ready_query), 1u);
        EXPECT_EQ(task_handler(), c.wait);
        mem.write_u32(running_word, 1);
        call(c.wait, {task_node, objects});
        EXPECT_EQ(task_handler(), c.run) << "the first call that finds the event running moves on";

        command_table(c.commands);
        set_command(c.track, 0x60000, 0x2345u << 16 | 0x77, 0xCAFE);  // entry 1 of the table
        testbench::section60_handler_calls().clear();
        // Run gets other addresses than entry did, so the two words must hold what this call was
        // given.
        call(c.run, {task_node + 0x100, objects + 4});
        EXPECT_EQ(mem.u32(c.task_word), task_node + 0x100);
        EXPECT_EQ(mem.u32(c.objects_word), objects + 4);
        EXPECT_EQ(mem.u32(c.copy), 0x60000u);
        ASSERT_EQ(handler_calls().size(), 1u);
        EXPECT_EQ(handler_calls()[0].handler, 11u);
        // The low half of the argument word, 0x77, is dropped; the third word of the command
        // reaches the handler whole.
        EXPECT_EQ(handler_calls()[0].a0, 0x2345u) << "the argument word's u16";
        EXPECT_EQ(handler_calls()[0].a1, 0xCAFEu);
    }
}

TEST_F(TrackComponents, Track2ReleasesItsBankRecordAndTheReturnRoutinesGoBackToWait) {
    mem.write_words(0x8038DD68, {4, 5, 0xAA, 0x80600000, 0x80600100, 0xBB});
    call(0x8038B8CC, {uint32_t{1}, uint32_t{2}});
    // The fixture's fake takes the release call, so the made-up addresses in the record are not
    // freed.
    ASSERT_EQ(release_bank->calls().size(), 1u);
    EXPECT_EQ(release_bank->calls()[0].a0, 0x8038DD68u);
    // reset_track2_bank_record: file numbers -1, addresses 0, +8 and +0x14 untouched.
    EXPECT_EQ(mem.u32(0x8038DD68), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(0x8038DD6C), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(0x8038DD70), 0xAAu);
    EXPECT_EQ(mem.u32(0x8038DD74) | mem.u32(0x8038DD78), 0u);
    EXPECT_EQ(mem.u32(0x8038DD7C), 0xBBu);

    for (const auto& [task_word, routine, wait] :
         {std::tuple{0x8038D850u, 0x8038B930u, 0x8038B838u}, std::tuple{0x8038D8CCu, 0x8038BBC0u, 0x8038B9DCu}}) {
        // The return routines get zeros as arguments and find the task through this word, which
        // run stores. It has to name a node before one of them is called.
        mem.write_u32(task_word, task_node);
        call(routine, {uint32_t{0}, uint32_t{0}});
        EXPECT_EQ(task_handler(), wait);
    }
}

TEST_F(TrackComponents, ATestEventTaskInitialisesPollsAndStepsTheComponents) {
    // The set-up handler's order, then the wait handler's polls, then run frames.
    for (const Component& c : components) {
        mem.write_u32(c.ready, 0);
        // The argument words are filled before the initialisers run, because track 0 reads its
        // owner task from the first of them.
        mem.write_words(c.arguments, {0x11, 0x22});
        command_table(c.commands);
    }
    // Track 0's initialiser sets a camera goal; the fake keeps that call out of the camera code.
    PatchedEntryFake goal(s11::set_camera_goal_address, s11::set_camera_goal);
    for (const Component& c : components) call(c.init);
    for (const Component& c : components) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(call_u32(c.ready_query), 1u);
        EXPECT_EQ(command(c.track), (std::vector<uint32_t>{0x40000, 0, 0}));
    }

    // A frame on which the event does not run changes nothing.
    for (const Component& c : components) set_command(c.track, 0x50000 + 0x10000 * (c.track % 3), (0x40 + c.track) << 16, 7);
    // Taken with the commands waiting and the argument words filled, so a run that consumed either
    // of them would show up as a change.
    const MemorySnapshot before(rdram());
    for (const Component& c : components) call(c.run);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    EXPECT_TRUE(handler_calls().empty());

    mem.write_u32(running_word, 1);
    for (const Component& c : components) call(c.run);
    ASSERT_EQ(handler_calls().size(), 4u);
    // The components run in table order, so log entry i belongs to component i. Tracks 0 and 6
    // both use entry 0, track 7 uses entry 1 and track 8 entry 2; the arguments 0x40 + track tell
    // the two users of entry 0 apart.
    for (size_t i = 0; i < 4; ++i) {
        const Component& c = components[i];
        SCOPED_TRACE(c.track);
        EXPECT_EQ(handler_calls()[i].handler, 10 + c.track % 3);
        EXPECT_EQ(handler_calls()[i].a0, 0x40 + c.track);
        EXPECT_EQ(mem.u32(c.copy), 0x50000 + 0x10000 * (c.track % 3));
        EXPECT_EQ(mem.u32(c.arguments) | mem.u32(c.arguments + 4), 0u) << "argument words cleared each frame";
    }
}

TEST_F(TrackComponents, Track0InitialiserSetsTheCameraDefaultsAndEmptiesTheShakeStack) {
    PatchedEntryFake goal(s11::set_camera_goal_address, s11::set_camera_goal);
    // Four words in a row: the first two are cleared by the initialiser, and the last two are
    // track 0's argument words.
    mem.write_words(0x8038DB48, {5, 6, 0x80501000, 0x99});
    // An unusual value, so that the camera scalar checked below can only have come from this word.
    mem.write_f32(0x8038DCF0, 48.5f);
    mem.write_u32(0x8038D8F0, 3);
    // Every slot starts non-zero, so one that the initialiser skipped would be seen.
    for (uint32_t i = 0; i < 32; ++i) mem.write_u32(0x8038E070 + 4 * i, 0x100 + i);
    call(0x8038BC00);
    EXPECT_EQ(mem.u32(0x8038DB48) | mem.u32(0x8038DB4C), 0u);
    ASSERT_EQ(goal.calls().size(), 1u);
    const auto& r = goal.calls()[0];
    EXPECT_EQ(r.a0, 0x8038DCB8u);
    EXPECT_EQ(r.a1, 366u);
    EXPECT_EQ(r.a2, 0x80501000u) << "the owner task from the first argument word";
    EXPECT_EQ(r.a3, 0u);
    const uint32_t f0 = std::bit_cast<uint32_t>(0.0f);
    // The first four arguments travel in registers; these thirteen words are the fifth to the
    // seventeenth.
    const std::vector<uint32_t> stack(r.stack, r.stack + 13);
    EXPECT_EQ(stack, (std::vector<uint32_t>{1, f0, f0, f0, f0, f0, f0, f0, std::bit_cast<uint32_t>(-4.0f), f0,
                                            std::bit_cast<uint32_t>(35.0f), 0xFFFFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(mem.u32(0x8038D8F0), 0u);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(mem.u32(0x8038E070 + 4 * i), 0u) << i;
    EXPECT_EQ(mem.f32(0x801BBE8C), 10.0f);
    EXPECT_EQ(mem.f32(0x801BBE90), 2000.0f);
    EXPECT_EQ(scalar(), 48.5f);
    EXPECT_EQ(mem.u32(0x8038D8EC), 1u);
    EXPECT_EQ(command(0), (std::vector<uint32_t>{0x40000, 0, 0}));
}

TEST_F(TrackComponents, CountersAnswerOneNineteenTimesAndKeepCounting) {
    for (const auto& [counter, count] : {std::pair{0x8038BA70u, 0x8038D870u}, std::pair{0x8038BA8Cu, 0x8038D874u}}) {
        mem.write_u32(count, 0);
        // The count goes up before it is compared with 20, so call 19 answers 1 and call 20
        // answers 0. It is not held at 20: the next call leaves it at 21, and the release
        // therefore has to cope with counts beyond the lists.
        for (uint32_t i = 1; i <= 20; ++i) EXPECT_EQ(call_u32(counter), i < 20 ? 1u : 0u) << i;
        EXPECT_EQ(call_u32(counter), 0u);
        EXPECT_EQ(mem.u32(count), 21u);
    }
}

class ReleaseResources : public TrackComponents {
protected:
    void fill_lists() {
        for (uint32_t i = 0; i < 20; ++i) {
            // The two lists touch: 20 bank records of 24 bytes starting at 0x8038DD90 end at
            // 0x8038DF70, where the 12-byte buffer records begin. A bank walk that went past its
            // twentieth record would release buffer records as banks.
            mem.write_words(0x8038DD90 + 24 * i, {i, i + 100, 0xAA, 0x80600000 + i, 0x80610000 + i, 0xBB});
            mem.write_words(0x8038DF70 + 12 * i, {i, 0x40, 0});  // no loaded block: nothing to free
        }
    }
    void expect_lists_empty() {
        EXPECT_EQ(mem.u32(0x8038D870) | mem.u32(0x8038D874), 0u);
        // The reset covers all 20 records however many were counted, and it leaves the bank
        // record's word at +8 alone.
        for (uint32_t i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(mem.u32(0x8038DD90 + 24 * i), 0xFFFFFFFFu);
            EXPECT_EQ(mem.u32(0x8038DD90 + 24 * i + 0x10), 0u);
            EXPECT_EQ(mem.u32(0x8038DD90 + 24 * i + 8), 0xAAu);
            EXPECT_EQ(mem.u32(0x8038DF70 + 12 * i), 0xFFFFFFFFu);
            EXPECT_EQ(mem.u32(0x8038DF70 + 12 * i + 4), 0u);
        }
    }
};

TEST_F(ReleaseResources, ReleasesExactlyTheCountedRecordsThenResetsBothLists) {
    struct Case {
        uint32_t banks, buffers, released_banks, released_buffers;
    };
    auto buffer = patched(s60::release_bank_buffer_address);
    // A count above the lists' 20 records walks the 20 and no further.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{3, 2, 3, 2}, Case{25, 21, 20, 20}}) {
        SCOPED_TRACE(c.banks);
        // The release empties both lists and the fakes add up their calls, so the lists are filled
        // and the logs cleared again for each case.
        fill_lists();
        release_bank->clear_calls();
        buffer->clear_calls();
        mem.write_u32(0x8038D870, c.banks);
        mem.write_u32(0x8038D874, c.buffers);
        EXPECT_EQ(call_u32(s285::release_event_resources_address, {uint32_t{0}, uint32_t{0}}), 1u);
        ASSERT_EQ(release_bank->calls().size(), c.released_banks);
        // The records are released in list order, each by its own address.
        for (uint32_t i = 0; i < c.released_banks; ++i) EXPECT_EQ(release_bank->calls()[i].a0, 0x8038DD90 + 24 * i);
        ASSERT_EQ(buffer->calls().size(), c.released_buffers);
        for (uint32_t i = 0; i < c.released_buffers; ++i) EXPECT_EQ(buffer->calls()[i].a0, 0x8038DF70 + 12 * i);
        expect_lists_empty();
    }
}

}  // namespace
