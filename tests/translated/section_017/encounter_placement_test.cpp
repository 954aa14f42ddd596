// The encounter placement's start on the task walk (own flag, group count,
// banks, the actor) and the actor's callback (the type's set-up, the hidden
// companion), and the release handler.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "encounter_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using encounter_fixture::EncounterTest;
using encounter_fixture::spawn_record;
using encounter_fixture::objects;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task_fields = velquora::kernel::game_task;

// start_handler runs as the task's state handler and passes actor_callback on to the actor
// creation as its fifth argument. That creation is faked here, so the tests of the callback call
// it themselves with the task and the object array.
constexpr uint32_t start_handler = 0x801F56A8;
constexpr uint32_t actor_callback = 0x801F57EC;
// A different routine from the release_handler of the flags test, which is at 0x801FA6B0 and
// counts down a resource release.
constexpr uint32_t release_handler = 0x801FA074;
constexpr uint32_t record_group = 0x801FA220;
constexpr uint32_t load_alert = 0x801F4AA0;
constexpr uint32_t contact_flag = 0x80216F24;
constexpr uint32_t last_task = 0x8021AFE0;
constexpr uint32_t type_table = 0x80216D10;
constexpr uint32_t child_descriptor = 0x80216E54;
constexpr uint32_t face_triple = 0x80216EE8;
constexpr uint32_t alert_triple = 0x8021B018;
constexpr uint32_t type_setup = 0x801F4AFC;  // a section-17 set-up the type table names in these tests
// The fake set-up leaves this value at task + 0xB0. Finding it later as the task's state handler
// shows that the callback installs whatever the set-up stored there.
constexpr uint32_t chosen_state = 0x801F60D8;

// Starts each test from one default placement: type 1, group flag 600 with an initial count of 3,
// result flag 610 and no own flag. Tests then change the one or two fields that matter to them.
class EncounterPlacement : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        actor = std::make_unique<testbench::PatchedEntryFake>(0x8013B570, velquora::section_11::create_actor_task_default);
        // The model's variant word is written: stood in for over its entry.
        variant_word = std::make_unique<testbench::PatchedEntryFake>(0x801DBE94, velquora::section_14::get_model_variant_word);
        variant_word->script_returns({}, 0x01680099);
        setup = std::make_unique<testbench::PatchedEntryFake>(type_setup, velquora::section_17::encounter_init_lit);
        // r4 is the first argument register, so the lambda writes into the task that the callback
        // passed. Without this write the fake would choose no next state, and the handler checks
        // would have nothing to find.
        setup->on_call([](uint8_t* rdram, zephr_context* call_ctx) {
            zephr::store_u32(rdram, static_cast<uint32_t>(call_ctx->r4) + 0xB0, chosen_state);
        });
        mem.write_u32(task + task_fields::state_handler, start_handler);
        mem.write_u16(spawn_record + 0x02, 0x0057);
        mem.write_u16(spawn_record + 0x10, 600);
        mem.write_u8(spawn_record + 0x13, 3);
        mem.write_u16(spawn_record + 0x14, 610);
        mem.write_u8(spawn_record + 0x18, 1);
        mem.write_u8(spawn_record + 0x1B, 33);
        // The table is indexed by the type byte at offset 0x18 of the spawn record, four bytes for
        // each type. Types 1 and 2 share the fake set-up, and type 3 has a null entry.
        mem.write_u32(type_table + 4 * 1, type_setup);
        mem.write_u32(type_table + 4 * 2, type_setup);
        mem.write_u32(type_table + 4 * 3, 0);
        write_descriptor(child_descriptor, 0x0E54, 1, 0);
        // The first word is left at 0 because the callback fills it with the model's variant word.
        // The other two hold recognisable values, so that the copy into alert_triple can be
        // checked word by word.
        mem.write_words(face_triple, {0, 0x00050010, 0x3F800000});
        // Neither 0 nor 1, so a test can tell an untouched flag from one that was cleared or set.
        mem.write_u8(contact_flag, 0x55);
    }
    void TearDown() override {
        setup.reset();
        variant_word.reset();
        actor.reset();
        EncounterTest::TearDown();
    }
    void walk() { call(s6::run_task_tree_address); }
    // Follows the next links from the task root and compares addresses. It finds the fixture's
    // task because that was created as a root task; a child of another task would not be seen
    // here.
    bool alive() const {
        for (uint32_t c = mem.u32(velquora::kernel::task_globals::task_root + task_fields::next); c != 0;
             c = mem.u32(c + task_fields::next))
            if (c == task) return true;
        return false;
    }
    uint32_t counter(uint32_t base) { return call_u32(0x801FA13C, {base}); }
    std::unique_ptr<testbench::PatchedEntryFake> variant_word;
    std::unique_ptr<testbench::PatchedEntryFake> setup;
    std::unique_ptr<testbench::PatchedEntryFake> actor;
};

TEST_F(EncounterPlacement, AnOwnFlagSetRemovesThePlacementBeforeTheContactFlag) {
    mem.write_u16(spawn_record + 0x16, 620);
    // Shows the order of the first steps: last_task is written before the own flag is tested, and
    // the contact flag after it. A placement that is already done therefore leaves a trace in
    // last_task but does not claim the contact flag.
    set_flag(620);
    walk();
    EXPECT_FALSE(alive());
    EXPECT_EQ(mem.u32(last_task), task);
    EXPECT_EQ(mem.u8(contact_flag), 0x55) << "untouched";
    EXPECT_EQ(actor->calls().size(), 0u);
}

TEST_F(EncounterPlacement, AnOwnFlagNotSetSkipsTheGroupAndBecomesTheActor) {
    mem.write_u16(spawn_record + 0x16, 620);
    walk();
    EXPECT_TRUE(alive());
    EXPECT_FALSE(flag(600)) << "no group bookkeeping with an own flag";
    EXPECT_EQ(mem.u8(contact_flag), 1);
    ASSERT_EQ(actor->calls().size(), 1u);
    EXPECT_EQ(actor->calls()[0].a0, task);
    EXPECT_EQ(actor->calls()[0].a1, 0x57u);
    EXPECT_EQ(actor->calls()[0].a2, 2u);
    EXPECT_EQ(actor->calls()[0].a3, 3u);
    EXPECT_EQ(actor->calls()[0].stack[0], actor_callback);
    EXPECT_NE(mem.u16(task + task_fields::flags) & 1, 0) << "pausable";
    // Recording the group is separate from counting it. The id 600 and the initial count 3 are
    // copied to the globals even though the group's base flag and counter were left alone.
    EXPECT_EQ(mem.u16(0x8021B0D2), 600) << "the group is recorded all the same";
    EXPECT_EQ(mem.u8(0x8021B0D0), 3);
}

TEST_F(EncounterPlacement, TheFirstOfAGroupCountsItLaterOnesDoNot) {
    // The base flag 600 marks the group as counted. It is clear on the first walk, so the routine
    // sets it and stores the 3 from the spawn record.
    walk();
    EXPECT_TRUE(flag(600));
    EXPECT_EQ(counter(600), 3u);
    EXPECT_EQ(actor->calls().size(), 1u);
    // A second placement of the group with another initial count.
    mem.write_u8(spawn_record + 0x13, 9);
    // The stored count is lowered to 2 while the record now says 9, so a second initialisation
    // would show as 9. The start handler is put back because the first walk had moved the task on.
    call(0x801FA0B0, {uint32_t{600}, uint32_t{2}});
    mem.write_u32(task + task_fields::state_handler, start_handler);
    walk();
    EXPECT_EQ(counter(600), 2u) << "not written again";
    EXPECT_EQ(actor->calls().size(), 2u);
}

TEST_F(EncounterPlacement, AUsedUpGroupRemovesThePlacement) {
    // A new group also has a count of 0; the base flag tells the two apart. Clear means not
    // counted yet, while set with count 0 means that nobody is left, and the placement is removed.
    set_flag(600);  // counted, count 0
    walk();
    EXPECT_FALSE(alive());
    EXPECT_EQ(mem.u8(contact_flag), 0x55);
}

TEST_F(EncounterPlacement, WhileTheBanksLoadTheFirstStepsRepeat) {
    testbench::PatchedEntryFake bank(0x80126CC0, s11::load_task_bank);
    bank.script_returns({0, 0, 1});
    for (int frame = 1; frame <= 2; ++frame) {
        // These are wiped before each walk, so the values checked below must come from that frame.
        // It proves that a waiting placement runs its first steps again instead of resuming after
        // them.
        mem.write_u8(contact_flag, 0);
        mem.write_u32(last_task, 0);
        mem.write_u16(0x8021B0D2, 0);
        walk();
        EXPECT_EQ(mem.u8(contact_flag), 1) << frame;
        EXPECT_EQ(mem.u32(last_task), task);
        EXPECT_EQ(mem.u16(0x8021B0D2), 600);
        EXPECT_EQ(handler_of(task), start_handler);
    }
    EXPECT_EQ(actor->calls().size(), 0u);
    // The pausable bit is set only once the banks are ready, so a task that is still loading does
    // not have it.
    EXPECT_EQ(mem.u16(task + task_fields::flags) & 1, 0);
    walk();
    EXPECT_EQ(actor->calls().size(), 1u);
    ASSERT_EQ(bank.calls().size(), 3u);
    EXPECT_EQ(bank.calls()[0].a1, release_handler);
}

TEST_F(EncounterPlacement, ASiblingOfId2IsRemembered) {
    mem.write_words(0x80547700, {2, 1, 0, 0, 0});
    const uint32_t sibling = call_u32(s6::create_root_task_address, {uint32_t{0x80547700}});
    // The link is overwritten by hand below and put back at the end, so that the task list is
    // whole again when the fixture is torn down.
    const uint32_t kept_prev = mem.u32(task + task_fields::prev);
    mem.write_u32(task + task_fields::prev, sibling);
    call(start_handler, {task, objects});
    EXPECT_EQ(mem.u32(task + 0xA8), sibling);
    // The same neighbour with id 3 is not remembered, so the id decides. The field at 0xA8 is
    // cleared first, or the address from the first call would still be there.
    mem.write_u32(sibling + task_fields::id, 3);
    mem.write_u32(task + 0xA8, 0);
    mem.write_u32(task + task_fields::prev, sibling);
    call(start_handler, {task, objects});
    EXPECT_EQ(mem.u32(task + 0xA8), 0u);
    mem.write_u32(task + task_fields::prev, kept_prev);
}

TEST_F(EncounterPlacement, TheCallbackRunsTheTypesSetUpAndHidesTheObjectBehindItsCompanion) {
    // A stale value that must not survive: the set-up replaces it, and the handler has to become
    // chosen_state.
    mem.write_u32(task + 0xB0, 0x12345678);
    call(actor_callback, {task, objects});
    ASSERT_EQ(setup->calls().size(), 1u);
    EXPECT_EQ(setup->calls()[0].a0, task);
    EXPECT_EQ(setup->calls()[0].a1, objects);
    EXPECT_EQ(handler_of(task), chosen_state);
    EXPECT_EQ(mem.u32(face_triple), 0x01680099u);
    ASSERT_EQ(variant_word->calls().size(), 1u);
    EXPECT_EQ(variant_word->calls()[0].a1, 0u);
    EXPECT_EQ(mem.u32(alert_triple), 0x01680099u);
    EXPECT_EQ(mem.u32(alert_triple + 4), 0x00050010u);
    EXPECT_EQ(mem.u32(alert_triple + 8), 0x3F800000u);
    EXPECT_EQ(mem.u8(task + 0xAE), 33);
    EXPECT_TRUE(flag(610)) << "the result flag";
    // The object is hidden and one child is created from child_descriptor in the same call, and
    // the result flag 610 is set along with them.
    EXPECT_EQ(mem.u8(object + 0x22), 0) << "hidden";
    const std::vector<uint32_t> children = children_of(task);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(mem.u32(children[0] + task_fields::id), 0x0E54u);
}

TEST_F(EncounterPlacement, TypeTwoAndObjectsWithAFlagNeverHideOrSpawn) {
    struct Row {
        uint8_t type;
        uint16_t own;
        bool result_set;
    };
    // Each row breaks one condition for the hidden companion: the type is 2, there is an own flag,
    // or the result flag is already set. The last row has to stay last, because flag 610 is not
    // cleared again and would affect the rows after it.
    for (const Row& r : {Row{2, 0, false}, Row{1, 620, false}, Row{1, 0, true}}) {
        mem.write_u8(spawn_record + 0x18, r.type);
        mem.write_u16(spawn_record + 0x16, r.own);
        if (r.result_set) set_flag(610);
        mem.write_u8(object + 0x22, 1);
        call(actor_callback, {task, objects});
        EXPECT_EQ(mem.u8(object + 0x22), 1) << int{r.type} << " " << r.own;
        EXPECT_TRUE(children_of(task).empty());
        EXPECT_EQ(flag(610), r.result_set);
        EXPECT_EQ(handler_of(task), chosen_state);
    }
}

TEST_F(EncounterPlacement, ATypeWithoutSetUpEndsWithHandlerZero) {
    mem.write_u8(spawn_record + 0x18, 3);
    mem.write_u16(spawn_record + 0x16, 620);
    // The callback clears this field before it looks up the set-up. With a null entry nothing
    // fills it again, so the handler ends as 0 and not as the stale 0x12345678.
    mem.write_u32(task + 0xB0, 0x12345678);
    call(actor_callback, {task, objects});
    EXPECT_EQ(setup->calls().size(), 0u);
    EXPECT_EQ(handler_of(task), 0u);
}

TEST_F(EncounterPlacement, TheReleaseHandlerClearsTheContactFlagAndEndsTheActor) {
    mem.write_u8(contact_flag, 1);
    const testbench::MemorySnapshot before(rdram());
    call(release_handler, {task, objects});
    EXPECT_EQ(unexpected_changes(before, {{contact_flag, 1}, {task + task_fields::state_handler, 4}}), "");
    EXPECT_EQ(mem.u8(contact_flag), 0);
    // The handler does not remove the task itself. It only installs the next state handler, and
    // the snapshot shows that nothing else but the contact flag has changed.
    EXPECT_EQ(handler_of(task), 0x80127014u);
}

TEST_F(EncounterPlacement, TheGroupRecordAndTheAlertTripleWriteOnlyTheirWords) {
    testbench::MemorySnapshot before(rdram());
    call(record_group, {task});
    // The count byte and the id halfword share one word, so a range of four bytes covers both.
    EXPECT_EQ(unexpected_changes(before, {{0x8021B0D0, 4}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(load_alert, {task});
    EXPECT_EQ(unexpected_changes(before, {{face_triple, 4}, {alert_triple, 12}, {task + 0xAE, 1}}), "");
}

TEST_F(EncounterPlacement, TheStepsWriteOnlyTheirFields) {
    testbench::PatchedEntryFake bank(0x80126CC0, s11::load_task_bank);
    // The banks never report ready here, so the start stops at its waiting point. The own flag
    // keeps the group's flag and counter out of the picture, which leaves only the globals as
    // allowed changes.
    bank.script_returns({}, 0);
    mem.write_u16(spawn_record + 0x16, 620);  // an own flag, not set
    testbench::MemorySnapshot before(rdram());
    call(start_handler, {task, objects});
    EXPECT_EQ(unexpected_changes(before, {{last_task, 4}, {0x8021B0D0, 4}, {contact_flag, 1}}), "")
        << "waiting for the banks";
    // Type 3 has no set-up, and the own flag rules out the companion and the result flag. What
    // remains are the writes of the callback itself.
    mem.write_u8(spawn_record + 0x18, 3);
    before = testbench::MemorySnapshot(rdram());
    call(actor_callback, {task, objects});
    EXPECT_EQ(unexpected_changes(before, {{task + 0xB0, 4},
                                          {task + task_fields::state_handler, 4},
                                          {face_triple, 4},
                                          {alert_triple, 12},
                                          {task + 0xAE, 1}}),
              "");
}

}  // namespace
