// Retirement of bank-holding tasks on the kernel's real task system: the
// successor with the type and countdown 5, the release of the bank's files on
// the successor's sixth run, and the actor slot released first for actor
// tasks.
#include "bank_builder.h"
#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;
using state_test::game_state;

// The tests hang a task under the layer 3 parent, run a retirement or release handler on it and
// then look at the parent's children, the number of free tasks and the files' reference counts.
// Retiring a task with a bank replaces it by a successor, which carries the bank number in its
// type and counts down before it gives up the files. The delay lives in the successor alone, so
// the old task is gone at once while its files stay loaded for five more runs.
constexpr uint32_t release_descriptor = 0x80164E80;
constexpr uint32_t loaded_ids = 0x8008E7C0, loaded_counts = 0x8008E9C0, loaded_count = 0x8008D5AC;
constexpr uint32_t resource_slots = 0x8008DFC0;

// Builds on the real task tree, so creation and destruction show in the lists and the free count,
// without fakes for them.
class TaskRetirement : public kernel_test::TaskTreeTest {
protected:
    uint32_t layer3_parent = 0;
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        // Maps the section to its link address before any task is made, since the handlers are
        // called by their addresses there.
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        init({.tasks = 8});
        layer3_parent = root_task(10);
        // The creation looks up the parent of layer 3 here; with a zero in this place no successor
        // can be made.
        mem.write_u32(game_state + 0x44, layer3_parent);
        // The first two words come back in the successor, 0x777 at +0x10 and 3 at +0x34, which
        // proves that it was made from this descriptor.
        mem.write_words(release_descriptor, {0x777, 3, 0, 0x80126F4C, 0});
    }
    void set_bank(uint32_t bank, uint16_t first, uint16_t second) {
        section11_test::write_bank(mem, 0x80330000, bank, first, second);
    }
    // Files resident with two references each, so a release shows as one less.
    void make_resident(const std::vector<uint16_t>& ids) {
        // The number, the count and the resource slot of a file share one index, so references(i)
        // belongs to ids[i].
        for (uint32_t i = 0; i < ids.size(); ++i) {
            mem.write_u16(loaded_ids + 2 * i, ids[i]);
            mem.write_u16(loaded_counts + 2 * i, 2);
            mem.write_u16(resource_slots + 8 * i, ids[i]);
            mem.write_u32(resource_slots + 8 * i + 4, 0x80340000 + 0x1000 * i);
        }
        mem.write_u16(loaded_count, static_cast<uint16_t>(ids.size()));
    }
    int16_t references(uint32_t index) const { return static_cast<int16_t>(mem.u16(loaded_counts + 2 * index)); }
    // Clears the byte at +0x186 first, so a 1 returned was set by this very call.
    uint32_t run(uint32_t handler, uint32_t task) {
        mem.write_u8(game_state + 0x186, 0);
        testbench::call_guest(rdram(), &ctx, handler, {task, 0x8008DA88u});
        return mem.u8(game_state + 0x186);
    }
    // The type at +0x36 doubles as the bank number: a task of type 40 holds bank 40.
    uint32_t bank_task(uint16_t type) {
        const uint32_t t = child_task(layer3_parent, 1, 0x300);
        mem.write_u16(t + 0x36, type);
        return t;
    }
};

// The counter runs 5, 4, 3, 2, 1, 0 over five runs without touching the files. The sixth finds it
// used up, takes one reference from both files and destroys the successor itself.
TEST_F(TaskRetirement, ABankTaskGivesWayToASuccessorThatReleasesItsFilesOnItsSixthRun) {
    set_bank(40, 0x55, 0x56);
    make_resident({0x55, 0x56});
    const uint32_t t = bank_task(40);
    EXPECT_EQ(run(s11::retire_task_handler_address, t), 1u);
    const auto kids = siblings_from(mem.u32(layer3_parent + 0x08));
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t successor = kids[0];
    EXPECT_EQ(mem.u32(successor + 0x10), 0x777u);
    EXPECT_EQ(mem.u8(successor + 0x34), 3u);
    EXPECT_EQ(mem.u16(successor + 0x36), 40u);
    EXPECT_EQ(mem.u16(successor + 0x90), 5u);
    for (int16_t left = 4; left >= 0; --left) {
        EXPECT_EQ(run(s11::release_bank_after_countdown_address, successor), 1u);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(successor + 0x90)), left);
        EXPECT_EQ(references(0), 2);
    }
    // Counted only now, after the successor exists, so the one extra free task is the successor
    // and not the retired task.
    const uint32_t free_before = count_free_tasks();
    run(s11::release_bank_after_countdown_address, successor);  // the sixth run
    EXPECT_EQ(references(0), 1);
    EXPECT_EQ(references(1), 1);
    EXPECT_EQ(count_free_tasks(), free_before + 1);
}

// The two file numbers of a bank and the references left to files 0x61 and 0x62, which start at 2.
// A zero stands for no file: {0, 0x62} leaves 2 and 1.
struct BankCase {
    uint16_t first, second;
    int16_t first_left, second_left;
};
class BankRelease : public TaskRetirement, public ::testing::WithParamInterface<BankCase> {};
TEST_P(BankRelease, OnlyTheNonzeroFilesOfTheBankAreReleased) {
    const BankCase c = GetParam();
    set_bank(46, c.first, c.second);
    make_resident({0x61, 0x62});
    const uint32_t successor = bank_task(46);
    // Starts with the countdown used up, so a single run goes straight to the release.
    mem.write_u16(successor + 0x90, 0);
    run(s11::release_bank_after_countdown_address, successor);
    EXPECT_EQ(references(0), c.first_left);
    EXPECT_EQ(references(1), c.second_left);
    EXPECT_EQ(mem.u32(layer3_parent + 0x08), 0u);  // the successor is gone in every case
}
INSTANTIATE_TEST_SUITE_P(Banks, BankRelease,
                         ::testing::Values(BankCase{0x61, 0x62, 1, 1}, BankCase{0, 0x62, 2, 1}, BankCase{0x61, 0, 1, 2},
                                           BankCase{0, 0, 2, 2}));

// Type 0 means no bank, so there is nothing to release later and the free count rises by one at
// once.
TEST_F(TaskRetirement, ATaskOfTypeZeroIsDestroyedWithoutSuccessor) {
    const uint32_t t = bank_task(0);
    const uint32_t free_before = count_free_tasks();
    run(s11::retire_task_handler_address, t);
    EXPECT_EQ(count_free_tasks(), free_before + 1);
    EXPECT_EQ(mem.u32(layer3_parent + 0x08), 0u);
}

// The order matters because the release gets the task as its argument, so the task must still
// exist when it is called.
TEST_F(TaskRetirement, AnActorTaskReleasesItsSlotBeforeItGoes) {
    // The release is written and called directly: its entry points at a recorder.
    testbench::PatchedEntryFake release_slot(s11::release_actor_slot_address, s11::release_actor_slot);
    // 99 can't be a real count with 8 tasks, so a callback that never ran isn't mistaken for an
    // empty list.
    uint32_t children_at_release = 99;
    // Counts the children at the moment of the call; after the handler has returned, the order
    // could no longer be seen.
    release_slot.on_call([&](uint8_t*, zephr_context*) {
        children_at_release = static_cast<uint32_t>(siblings_from(mem.u32(layer3_parent + 0x08)).size());
    });
    const uint32_t t = bank_task(41);
    EXPECT_EQ(run(s11::retire_actor_task_handler_address, t), 1u);
    ASSERT_EQ(release_slot.calls().size(), 1u);
    EXPECT_EQ(release_slot.calls()[0].a0, t);
    EXPECT_EQ(children_at_release, 1u);  // the task was still there
    const auto kids = siblings_from(mem.u32(layer3_parent + 0x08));
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(mem.u16(kids[0] + 0x36), 41u);
    EXPECT_EQ(mem.u16(kids[0] + 0x90), 5u);
}

// Uses the real release. The slot number is at +0x60 of the task and selects both a 224-byte
// record and a byte that marks the slot as taken; for slot 3 the record starts 672 bytes in.
TEST_F(TaskRetirement, TheRetiredActorsSlotIsFreeAndItsRecordZeroed) {
    const uint32_t t = bank_task(41);
    const uint32_t slot_record = 0x801BD980 + 224 * 3;
    mem.write_u8(t + 0x60, 3);
    mem.write_u8(0x801BEB00 + 3, 1);
    mem.write_u32(slot_record + 0x40, 0x12345678);
    EXPECT_EQ(run(s11::retire_actor_task_handler_address, t), 1u);
    EXPECT_EQ(mem.u8(0x801BEB00 + 3), 0u);
    EXPECT_EQ(mem.u32(slot_record + 0x40), 0u);
}

// The retired task must not depend on the success of the creation, or it would stay in the tree.
// The children are still read through layer3_parent, which the test keeps although the game state
// no longer points to it.
TEST_F(TaskRetirement, WhenNoSuccessorCanBeMadeTheTaskStillGoes) {
    const uint32_t t = bank_task(40);
    const uint32_t free_before = count_free_tasks();
    mem.write_u32(game_state + 0x44, 0);  // layer 3 has no parent: the creation fails
    run(s11::retire_task_handler_address, t);
    EXPECT_EQ(count_free_tasks(), free_before + 1);
    EXPECT_EQ(mem.u32(layer3_parent + 0x08), 0u);
}

}  // namespace
