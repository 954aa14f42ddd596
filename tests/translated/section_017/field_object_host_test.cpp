// The field-object host on the task walk: spawn record, kind init and update,
// velocity steps, the end by update or box, the end wait and the bank's
// release; child tasks, the self-destroying end handler and the record of a
// finished object as a live placement.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <vector>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;

// The first five routines and release_bank_handler form an object's life as a chain of state
// handlers: init_object, start_kind, run_update, begin_end, wait_end, release. Each of the five
// installs the next in the task, to be run on a later walk. A child enters at start_kind, and one
// without a bank type is destroyed from run_update instead of going through the end steps.
constexpr uint32_t init_object = 0x801FCBE0;
constexpr uint32_t start_kind = 0x801FCD4C;
constexpr uint32_t run_update = 0x801FCE0C;
constexpr uint32_t begin_end = 0x801FCF14;
constexpr uint32_t wait_end = 0x801FCF40;
constexpr uint32_t record_placement = 0x801FCF98;
constexpr uint32_t destroy_end_handler = 0x801FD0F0;
constexpr uint32_t unregister_and_end = 0x801FD110;
constexpr uint32_t spawn_child = 0x801FD168;
constexpr uint32_t mark_self_destroy = 0x801FD260;
constexpr uint32_t release_bank_handler = 0x80126EAC;

// The three tables are indexed by kind with four bytes an entry, so kind 5 has its init function
// at 0x80217150 + 20 = 0x80217164.
constexpr uint32_t init_table = 0x80217150;
constexpr uint32_t update_table = 0x802171F0;
constexpr uint32_t kind_table = 0x80217434;
constexpr uint32_t child_descriptor = 0x802172A4;
constexpr uint32_t bank_release_descriptor = 0x80164E80;
// Behaviour handlers of section 17 that the kind tables name in these tests.
constexpr uint32_t kind_init = 0x80209698;
constexpr uint32_t kind_update = 0x8020A7D4;
constexpr uint8_t kind = 5;

constexpr uint32_t record = 0x80542000;
constexpr uint32_t kind_record = 0x80542100;
constexpr uint32_t objects = velquora::kernel::task_globals::task_object_array;

// Runs objects of kind 5 with recording fakes as the kind's init and update functions, so that
// what changes in the task is the host's own work. SetUp leaves an object free to live: the bank
// needs no wait, the update answers 1 and the freeze bit reads clear.
class FieldObjectHost : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        parents = build_layer_parents();
        init = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{17, kind_init});
        update = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{17, kind_update});
        update->script_returns({}, 1);
        frozen = std::make_unique<testbench::PatchedEntryFake>(0x80150584, velquora::section_11::get_state_bit_435);
        registry = std::make_unique<testbench::PatchedEntryFake>(0x8013E5C4, velquora::section_11::remove_registry_entry);
        mem.write_u32(init_table + 4 * kind, kind_init);
        mem.write_u32(update_table + 4 * kind, kind_update);
        mem.write_u32(kind_table + 4 * kind, kind_record);
        // Three different bytes, so that a read of the wrong column shows. The column is game
        // state +0x1D, set to 1 below, which picks 22.
        mem.write_u8(kind_record + 0, 11);
        mem.write_u8(kind_record + 1, 22);
        mem.write_u8(kind_record + 2, 33);
        write_descriptor(child_descriptor, 0x0C11, 6, start_kind);
        write_descriptor(bank_release_descriptor, 0x0BA4, 1, 0);
        mem.write_u8(gs::address + 0x1D, 1);
        // A spawn record: kind 5, parameter byte 0x12, no flag, no placement.
        mem.write_u16(record + 0x06, 123);
        mem.write_u16(record + 0x08, static_cast<uint16_t>(-456));
        mem.write_u16(record + 0x0A, 789);
        mem.write_u16(record + 0x0C, 0x0345);
        // The kind is the top byte and the parameter byte lies in bits 16 to 23, giving
        // 0x05120000. The skip bit 0x40000 and the once bit 0x80000 are part of that same byte;
        // 0x12 has neither, so neither rule applies to this record.
        mem.write_u32(record + 0x10, uint32_t{kind} << 24 | 0x12u << 16);
        mem.write_u32(record + 0x14, 0xCAFEF00D);
        mem.write_u32(record + 0x18, 0);
        mem.write_u16(record + 0x1E, 0);  // no subscene mask: the bank is ready at once
    }
    void TearDown() override {
        registry.reset();
        frozen.reset();
        update.reset();
        init.reset();
        Section17Test::TearDown();
    }
    // A field object as the area's spawner makes it: a task with the host's first handler and its record.
    uint32_t spawned_object(uint16_t bank_type = 0) {
        // The fourth word is the task's first handler. The record pointer is written after the
        // task is made and before the first walk, because init_object reads the record through it.
        mem.write_words(0x80542200, {0x0F0B, 4, 0, init_object, 0});
        const uint32_t t = call_u32(s6::create_root_task_address, {uint32_t{0x80542200}});
        EXPECT_NE(t, 0u);
        mem.write_u32(t + 0x38, record);
        mem.write_u16(t + 0x36, bank_type);
        return t;
    }
    // The arguments are position, velocity, three 16-bit values for +0xA0 to +0xA4, the kind, the
    // parameter byte and the word for +0xA8. 0xFF80 is there to show the sign: it reads back as
    // -128.
    uint32_t child(float x, float y, float z, float vx, float vy, float vz) {
        return call_u32(spawn_child, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, testbench::F32{vx},
                                      testbench::F32{vy}, testbench::F32{vz}, uint32_t{0x1111}, uint32_t{0xFF80},
                                      uint32_t{0x2222}, uint32_t{kind}, uint32_t{0x44}, uint32_t{0x55667788}});
    }
    // One frame. A handler installed during the walk is not run until the next one, so a test can
    // look at the task between two states.
    void walk() { call(s6::run_task_tree_address); }
    uint32_t handler_of(uint32_t t) const { return mem.u32(t + task::state_handler); }
    // A child hangs under the layer 1 parent and a spawned object stands in the chain of root
    // tasks, so both places are searched. The task's own memory would not do, since its node goes
    // back to the pool.
    bool alive(uint32_t t) const {
        for (uint32_t p : {parents.layer1}) {
            for (uint32_t c : children_of(p))
                if (c == t) return true;
        }
        for (uint32_t c = mem.u32(velquora::kernel::task_globals::task_root + task::next); c != 0;
             c = mem.u32(c + task::next))
            if (c == t) return true;
        return false;
    }
    // Takes task nodes from the pool until exactly `free` are left.
    void leave_free(uint32_t free) {
        mem.write_words(0x80542300, {0x0FFF, 1, 0, 0, 0});
        // The loop only takes nodes, so a count already at or below the wanted number is left as
        // it is. The fillers are given no handler and so do nothing in a walk.
        while (call_u32(s6::count_free_tasks_address) > free)
            ASSERT_NE(call_u32(s6::create_root_task_address, {uint32_t{0x80542300}}), 0u);
    }
    LayerParents parents;
    std::unique_ptr<testbench::RecordingFake> init, update;
    std::unique_ptr<testbench::PatchedEntryFake> registry;
    std::unique_ptr<testbench::PatchedEntryFake> frozen;
};

TEST_F(FieldObjectHost, ASpawnedObjectReadsItsRecordStartsItsKindAndMovesByItsVelocity) {
    const uint32_t t = spawned_object();
    walk();
    EXPECT_EQ(handler_of(t), start_kind);
    EXPECT_EQ(mem.u8(t + 0x90), 2);
    EXPECT_EQ(mem.u8(t + 0x91), kind);
    // The record holds signed tenths. The quotient is taken in double and rounded once to float,
    // as 12.3 has no exact binary form.
    EXPECT_EQ(mem.f32(t + 0x94), static_cast<float>(123.0 / 10.0));
    EXPECT_EQ(mem.f32(t + 0x98), static_cast<float>(-456.0 / 10.0));
    EXPECT_EQ(mem.f32(t + 0x9C), static_cast<float>(789.0 / 10.0));
    EXPECT_EQ(mem.s16(t + 0xA2), 0x0345);
    EXPECT_EQ(mem.u8(t + 0xAC), 0x12);
    EXPECT_EQ(mem.u32(t + 0xA8), 0xCAFEF00Du);
    for (uint32_t at : {0xA0u, 0xA4u, 0x3Cu, 0x92u, 0xA6u}) EXPECT_EQ(mem.u16(t + at), 0) << std::hex << at;
    EXPECT_EQ(init->calls().size(), 0u);
    walk();
    ASSERT_EQ(init->calls().size(), 1u);
    EXPECT_EQ(init->calls()[0].a0, t);
    EXPECT_EQ(init->calls()[0].a1, objects);
    EXPECT_EQ(mem.u8(t + 0xB0), 22) << "the kind's byte of tuning column 1";
    EXPECT_NE(mem.u16(t + task::flags) & 1, 0) << "pausable";
    EXPECT_EQ(handler_of(t), run_update);
    mem.write_f32(t + 0x40, 1.5f);
    mem.write_f32(t + 0x44, -2.0f);
    mem.write_f32(t + 0x48, 0.25f);
    const float x = mem.f32(t + 0x94);
    walk();
    walk();
    EXPECT_EQ(update->calls().size(), 2u);
    EXPECT_EQ(update->calls()[0].a0, t);
    EXPECT_EQ(mem.f32(t + 0x94), x + 1.5f + 1.5f);
    EXPECT_EQ(init->calls().size(), 1u) << "the init function runs once";
}

TEST_F(FieldObjectHost, TheFirstTwoStepsWriteOnlyTheObjectsOwnFields) {
    const uint32_t t = spawned_object();
    testbench::MemorySnapshot before(rdram());
    call(init_object, {t});
    // The last range ends at +0xAF. The byte at +0xB0 is left to start_kind, which is why it is
    // listed only in the second check.
    EXPECT_EQ(unexpected_changes(before, {{t + task::state_handler, 4}, {t + 0x3C, 2}, {t + 0x40, 12},
                                          {t + 0x90, 0x20}}),
              "");
    before = testbench::MemorySnapshot(rdram());
    call(start_kind, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{t + task::state_handler, 4}, {t + task::flags, 2}, {t + 0xB0, 1}}), "");
    EXPECT_EQ(init->calls().size(), 1u);
}

TEST_F(FieldObjectHost, TheObjectWaitsForItsBank) {
    testbench::PatchedEntryFake bank(0x80126CC0, s11::load_task_bank);
    bank.script_returns({0, 0, 1});
    const uint32_t t = spawned_object();
    walk();
    walk();
    EXPECT_EQ(handler_of(t), init_object);
    EXPECT_EQ(mem.u8(t + 0x91), 0) << "nothing read before the bank is ready";
    walk();
    EXPECT_EQ(handler_of(t), start_kind);
    ASSERT_EQ(bank.calls().size(), 3u);
    EXPECT_EQ(bank.calls()[0].a0, t);
    EXPECT_EQ(bank.calls()[0].a1, release_bank_handler);
}

// One case of the rule that keeps a finished object away: bit 0x40000 asks for the check, the
// halfword at +0x1A names the flag, and bits 8 to 15 of the word at +0x10 name it when that
// halfword is 0.
struct SkipRow {
    uint32_t w_bits;     // beside the kind
    uint16_t flag;       // u16 +0x1A
    uint16_t set_flag;   // the game flag set beforehand, 0 for none
    bool skipped;
};
std::ostream& operator<<(std::ostream& os, const SkipRow& r) {
    return os << std::hex << r.w_bits << "/" << r.flag << "/" << r.set_flag;
}
class FlagSkip : public FieldObjectHost, public ::testing::WithParamInterface<SkipRow> {};

TEST_P(FlagSkip, AnObjectWhoseFlagIsSetDoesNotAppearAgain) {
    const SkipRow& r = GetParam();
    mem.write_u32(record + 0x10, uint32_t{kind} << 24 | r.w_bits);
    mem.write_u16(record + 0x1A, r.flag);
    if (r.set_flag != 0) call(s11::game_flag_set_address, {uint32_t{r.set_flag}});
    const uint32_t t = spawned_object();
    walk();
    // A skipped object goes straight to begin_end. Its byte at +0x90 is still 0, while an object
    // that has read its record holds 2 there.
    EXPECT_EQ(handler_of(t), r.skipped ? begin_end : start_kind);
    EXPECT_EQ(mem.u8(t + 0x90), r.skipped ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlagSkip,
                         ::testing::Values(SkipRow{0x40000, 77, 77, true},        // bit 18, own flag set
                                           SkipRow{0x40000, 77, 0, false},        // its flag not set
                                           SkipRow{0x00000, 77, 77, false},       // no skip bit
                                           SkipRow{0x40000 | 0x0900, 0, 9, true},  // the alternative flag (W >> 8)
                                           SkipRow{0x40000 | 0x0900, 77, 9, false},  // the own flag wins
                                           SkipRow{0x40000, 0, 0, false}));       // no flag at all

TEST_F(FieldObjectHost, AChildIsDroppedWhileTwentyFourOrFewerTaskNodesAreFree) {
    for (uint32_t free_after_child : {25u, 24u}) {  // the pool only shrinks
        init->clear_calls();
        // The child takes one node itself, so 25 free after it means 26 before. The limit is
        // tested in the child's first frame, with its own node already taken: 25 lets it start, 24
        // destroys it.
        leave_free(free_after_child + 1);
        const uint32_t c = child(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(c, 0u);
        ASSERT_EQ(call_u32(s6::count_free_tasks_address), free_after_child);
        walk();
        if (free_after_child == 24) {
            EXPECT_TRUE(children_of(parents.layer1).empty()) << "destroyed in its first frame";
            EXPECT_EQ(init->calls().size(), 0u) << "before any init";
        } else {
            EXPECT_EQ(children_of(parents.layer1), (std::vector<uint32_t>{c}));
            EXPECT_EQ(init->calls().size(), 1u);
            EXPECT_EQ(handler_of(c), run_update);
            // Gives the node back, which leaves 26 free; the next round takes one and its child
            // another, so 24 remain.
            call(s6::destroy_task_address, {c});
        }
    }
}

TEST_F(FieldObjectHost, ASpawnedObjectStartsWhateverTheFreeCount) {
    const uint32_t t = spawned_object();
    walk();
    // With 3 free nodes a child would be dropped, so the limit is not applied to an object that
    // came from a spawn record.
    leave_free(3);
    walk();
    EXPECT_EQ(init->calls().size(), 1u);
    EXPECT_EQ(handler_of(t), run_update);
}

TEST_F(FieldObjectHost, ChildrenAreMadeInLayerOneWithTheirArgumentsInPlace) {
    const uint32_t c = child(1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(mem.u32(c + task::parent), parents.layer1);
    EXPECT_EQ(mem.u32(c + task::id), 0x0C11u);
    EXPECT_EQ(handler_of(c), start_kind);
    EXPECT_EQ(mem.u8(c + 0x90), 2);
    EXPECT_EQ(mem.u8(c + 0x91), kind);
    const float expected[6] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    const uint32_t at[6] = {0x94, 0x98, 0x9C, 0x40, 0x44, 0x48};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(c + at[i]), expected[i]) << i;
    EXPECT_EQ(mem.u16(c + 0xA0), 0x1111);
    EXPECT_EQ(mem.s16(c + 0xA2), -128);
    EXPECT_EQ(mem.u16(c + 0xA4), 0x2222);
    EXPECT_EQ(mem.u8(c + 0xAC), 0x44);
    EXPECT_EQ(mem.u32(c + 0xA8), 0x55667788u);
    EXPECT_EQ(mem.u32(c + 0x38), 0u) << "no spawn record";
    for (uint32_t f : {0x3Cu, 0x92u, 0xA6u}) EXPECT_EQ(mem.u16(c + f), 0);
}

TEST_F(FieldObjectHost, NoChildWhenTheLayerParentIsMissing) {
    // The word at +0x4C is where spawn_child finds the layer 1 parent. Without it no child is made
    // and the result is 0, which a caller has to expect.
    mem.write_u32(gs::address + 0x4C, 0);
    EXPECT_EQ(child(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f), 0u);
}

TEST_F(FieldObjectHost, AKindWithoutAnUpdateStaysStill) {
    mem.write_u32(update_table + 4 * kind, 0);
    // x = 2000 is outside the box and vx is not 0, so either later step of run_update would show:
    // the bounds test would destroy the child, the velocity step would move it to 2001. A null
    // table entry returns before both.
    const uint32_t c = child(2000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    walk();
    const testbench::MemorySnapshot before(rdram());
    call(run_update, {c, objects});
    EXPECT_EQ(unexpected_changes(before, {}), "") << "no velocity step and no bounds test outside the box";
    EXPECT_EQ(frozen->calls().size(), 0u);
}

TEST_F(FieldObjectHost, NoVelocityStepWhileTheFreezeBitIsSet) {
    const uint32_t c = child(10.0f, 20.0f, 30.0f, 1.0f, 1.0f, 1.0f);
    walk();
    // Scripted after the first walk, in which start_kind ran and no step was due. The first answer
    // holds the child in place, the second lets it move by 1 on each axis.
    frozen->script_returns({1, 0});
    walk();
    EXPECT_EQ(mem.f32(c + 0x94), 10.0f);
    walk();
    EXPECT_EQ(mem.f32(c + 0x94), 11.0f);
    EXPECT_EQ(mem.f32(c + 0x98), 21.0f);
    EXPECT_EQ(mem.f32(c + 0x9C), 31.0f);
}

TEST_F(FieldObjectHost, AnUpdateOfZeroEndsTheObject) {
    // A child without a bank type is destroyed at once.
    const uint32_t c = child(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    walk();
    update->script_returns({0}, 1);
    walk();
    EXPECT_TRUE(children_of(parents.layer1).empty());
    // The freeze bit is asked for when a velocity step is due, so no request means the frame ended
    // before it.
    EXPECT_EQ(frozen->calls().size(), 0u) << "no step after the end";
    // With a bank type it goes through the end steps, without a step either.
    const uint32_t t = spawned_object(0x21);
    walk();
    walk();
    update->script_returns({0}, 1);
    const float x = mem.f32(t + 0x94);
    walk();
    EXPECT_EQ(handler_of(t), begin_end);
    EXPECT_EQ(mem.f32(t + 0x94), x);
    (void)c;
}

TEST_F(FieldObjectHost, LeavingTheBoxEndsTheObjectOnThatFrameThoughTheUpdateKeptIt) {
    // The order in run_update is update, box test, step. At 999.5 the child passes the test and is
    // then moved to 1000.5, so it stands outside until the next frame's test destroys it.
    const uint32_t c = child(999.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    walk();
    walk();  // inside at the test, then stepped to 1000.5
    EXPECT_EQ(mem.f32(c + 0x94), 1000.5f);
    EXPECT_EQ(children_of(parents.layer1).size(), 1u);
    walk();
    EXPECT_TRUE(children_of(parents.layer1).empty()) << "outside: destroyed although the update answered 1";
    EXPECT_EQ(update->calls().size(), 2u);
    // An object with a bank ends through the end steps and still takes the step.
    const uint32_t t = spawned_object(0x21);
    walk();
    walk();
    mem.write_f32(t + 0x94, -1200.0f);
    mem.write_f32(t + 0x40, 2.0f);
    walk();
    EXPECT_EQ(handler_of(t), begin_end);
    EXPECT_EQ(mem.f32(t + 0x94), -1198.0f);
}

TEST_F(FieldObjectHost, TheEndWaitsThirtyOneFramesAndWhileALoadIsPendingThenReleasesTheBank) {
    const uint32_t t = spawned_object(0x21);
    mem.write_u32(t + task::pre_handler, 0x80100000);
    mem.write_u32(t + task::post_handler, 0x80100010);
    call(begin_end, {t});
    EXPECT_EQ(handler_of(t), wait_end);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // 30 is the last count that still waits. With no load pending, the 31st call would install the
    // release, as the frame count in TheFullLifeOfAnObjectEndsInTheBankRelease shows.
    for (int frame = 1; frame <= 30; ++frame) {
        call(wait_end, {t});
        ASSERT_EQ(handler_of(t), wait_end) << frame;
    }
    // The counter goes on while the load is pending, up to 40 here. The first call after the load
    // clears makes it 41, already past the limit, so the release comes at once.
    mem.write_u8(gs::address + 0x181, 1);
    for (int frame = 31; frame <= 40; ++frame) call(wait_end, {t});
    EXPECT_EQ(handler_of(t), wait_end) << "held while a load is pending";
    EXPECT_EQ(mem.u32(t + task::pre_handler), 0x80100000u);
    mem.write_u8(gs::address + 0x181, 0);
    const testbench::MemorySnapshot before(rdram());
    call(wait_end, {t});
    // The eight bytes from pre_handler take in state_handler as well, which follows it in the
    // task.
    EXPECT_EQ(unexpected_changes(before, {{t + task::pre_handler, 8}, {t + task::post_handler, 4}, {t + 0x3C, 2}}), "");
    EXPECT_EQ(handler_of(t), release_bank_handler);
    EXPECT_EQ(mem.u32(t + task::pre_handler), 0u);
    EXPECT_EQ(mem.u32(t + task::post_handler), 0u);
    EXPECT_EQ(mem.u16(t + 0x3C), 41);
}

TEST_F(FieldObjectHost, TheFullLifeOfAnObjectEndsInTheBankRelease) {
    const uint32_t t = spawned_object(0x21);
    // The third update ends the object. From then on begin_end and wait_end need 32 more walks,
    // and the release handler's walk takes the task away: 38 in all.
    update->script_returns({1, 1, 0}, 1);
    int frames = 0;
    while (alive(t) && frames < 100) {
        walk();
        ++frames;
    }
    // init, start, three updates, the end's first step, 31 waits, then the release handler.
    EXPECT_EQ(frames, 1 + 1 + 3 + 1 + 31 + 1);
    EXPECT_EQ(update->calls().size(), 3u);
    bool successor = false;
    for (uint32_t c : children_of(parents.layer3)) successor |= mem.u32(c + task::id) == 0x0BA4u;
    EXPECT_TRUE(successor) << "the bank's release follows";
}

TEST_F(FieldObjectHost, TheSelfDestroyEndHandlerAndTheRegistryEnd) {
    const uint32_t c = child(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const uint32_t parent = spawned_object();
    mem.write_u16(parent + 0x72, 0x0ABC);
    mem.write_u32(c + 0x2C, 0x0001);
    const testbench::MemorySnapshot before(rdram());
    call(mark_self_destroy, {c, parent});
    // Three writes to the child and none to the parent: the parent's halfword at +0x72 is copied,
    // and the end handler goes in at +0x8C.
    EXPECT_EQ(unexpected_changes(before, {{c + 0x2C, 4}, {c + 0x8C, 4}, {c + 0x72, 2}}), "");
    EXPECT_EQ(mem.u32(c + 0x2C), 0x8001u);
    EXPECT_EQ(mem.u32(c + 0x8C), destroy_end_handler);
    EXPECT_EQ(mem.u16(c + 0x72), 0x0ABC);
    call(destroy_end_handler, {c});
    EXPECT_TRUE(children_of(parents.layer1).empty());
    mem.write_u32(objects, 0x80543000);
    call(unregister_and_end, {parent, objects});
    ASSERT_EQ(registry->calls().size(), 1u);
    EXPECT_EQ(registry->calls()[0].a0, 0x80543000u) << "the task's first object";
    EXPECT_EQ(handler_of(parent), release_bank_handler);
}

// ---- record_task_placement_and_flag ---------------------------------------------------

struct RecordRow {
    const char* name;
    uint16_t flag;        // u16 +0x1A (the placement id is the same half)
    uint8_t b1, b0;       // W bits 8..15 and 0..7
    bool once;            // W bit 0x80000
    bool flag_set;        // the flag set beforehand
    uint8_t column;       // game_state +0x1D
    bool placed;
    // An object with its own flag is placed with that flag as id and variant 0. One without gets
    // id 0 and variant 3, and its placement is then marked.
    uint32_t id, variant;  // the placement's stack words 4 and 6
    bool marked;
    uint32_t flag_set_call;  // the flag given to game_flag_set, 0 for none
};
std::ostream& operator<<(std::ostream& os, const RecordRow& r) { return os << r.name; }
class RecordPlacement : public FieldObjectHost, public ::testing::WithParamInterface<RecordRow> {};

TEST_P(RecordPlacement, RecordsTheFinishedObjectAndSetsItsFlag) {
    const RecordRow& r = GetParam();
    // Row own_flag_limit_b1_reached gives 0x05000209: kind 5, b1 = 2, b0 = 9.
    mem.write_u32(record + 0x10, uint32_t{kind} << 24 | (r.once ? 0x80000u : 0u) | uint32_t{r.b1} << 8 | r.b0);
    // The upper half is filled with 0x7777 to show that the flag comes from the low half alone: 40
    // gives 0x77770028.
    mem.write_u32(record + 0x18, 0x77770000u | r.flag);
    // b1 has two meanings. With an own flag it is a limit for the column, where 0 means no limit;
    // without one it names the flag, and the limit is then 3.
    const uint32_t flag = r.flag != 0 ? r.flag : r.b1;
    if (r.flag_set && flag != 0) call(s11::game_flag_set_address, {flag});
    mem.write_u8(gs::address + 0x1D, r.column);
    const uint32_t t = spawned_object();
    mem.write_f32(t + 0x94, 1.25f);
    mem.write_f32(t + 0x98, 2.5f);
    mem.write_f32(t + 0x9C, 3.75f);
    mem.write_u16(t + 0xA2, 0xF00F);
    testbench::PatchedEntryFake add(0x8014ADB4, s11::add_live_placement);
    add.script_returns({}, 0x12345);
    testbench::PatchedEntryFake mark(0x8014B36C, s11::mark_placement_10);
    // This fake is made after the flag was set beforehand above, so that earlier call is not
    // counted and only the routine's own call is seen.
    testbench::PatchedEntryFake set(0x80133980, s11::game_flag_set);
    call(record_placement, {t});
    ASSERT_EQ(add.calls().size(), r.placed ? 1u : 0u);
    if (r.placed) {
        const auto& c = add.calls()[0];
        EXPECT_EQ(c.f12, 1.25f);
        EXPECT_EQ(c.f14, 2.5f);
        EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(3.75f));
        EXPECT_EQ(c.a3, 0xFFFFF00Fu) << "the yaw, signed";
        EXPECT_EQ(c.stack[0], r.id);
        EXPECT_EQ(c.stack[1], r.b0);
        EXPECT_EQ(c.stack[2], r.variant);
    }
    ASSERT_EQ(mark.calls().size(), r.marked ? 1u : 0u);
    if (r.marked) {
        EXPECT_EQ(mark.calls()[0].a0, 0x2345u) << "the low half of the result";
    }
    ASSERT_EQ(set.calls().size(), r.flag_set_call != 0 ? 1u : 0u);
    if (r.flag_set_call != 0) {
        EXPECT_EQ(set.calls()[0].a0, r.flag_set_call);
    }
}

// The column has to be below the limit: with b1 = 2, column 1 places and column 2 does not; with
// an alternative flag, 2 places and 3 does not. A b0 of 0 places nothing. The once bit blocks a
// placement only if the flag was already set, as the last three rows show.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordPlacement,
    ::testing::Values(
        RecordRow{"own_flag_and_id", 40, 0, 9, false, false, 2, true, 40, 0, false, 40},
        RecordRow{"own_flag_limit_b1_reached", 40, 2, 9, false, false, 2, false, 0, 0, false, 40},
        RecordRow{"own_flag_limit_b1_not_reached", 40, 2, 9, false, false, 1, true, 40, 0, false, 40},
        RecordRow{"alternative_flag_limit_3_no_id", 0, 12, 9, false, false, 2, true, 0, 3, true, 12},
        RecordRow{"alternative_flag_column_3", 0, 12, 9, false, false, 3, false, 0, 0, false, 12},
        RecordRow{"no_flag_no_id", 0, 0, 9, false, false, 0, true, 0, 3, true, 0},
        RecordRow{"placement_kind_0_only_sets_the_flag", 40, 0, 0, false, false, 0, false, 0, 0, false, 40},
        RecordRow{"flagged_and_once_no_second", 40, 0, 9, true, true, 0, false, 0, 0, false, 40},
        RecordRow{"flagged_without_once_places_again", 40, 0, 9, false, true, 0, true, 40, 0, false, 40},
        RecordRow{"once_but_not_flagged_yet", 40, 0, 9, true, false, 0, true, 40, 0, false, 40}));

TEST_F(FieldObjectHost, AChildHasNoRecordToPlace) {
    const uint32_t c = child(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const testbench::MemorySnapshot before(rdram());
    call(record_placement, {c});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(FieldObjectHost, TheEndStepsAndTheRegistryEndWriteOnlyTheTask) {
    const uint32_t t = spawned_object(0x21);
    // A stale count: begin_end has to set it back to 0, or wait_end would end 9 frames early.
    mem.write_u16(t + 0x3C, 9);
    testbench::MemorySnapshot before(rdram());
    call(begin_end, {t});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x3C, 2}, {t + task::state_handler, 4}}), "");
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    mem.write_u32(objects, 0x80543000);
    before = testbench::MemorySnapshot(rdram());
    call(unregister_and_end, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{t + task::state_handler, 4}}), "");
}

TEST_F(FieldObjectHost, ASpawnAndASelfDestroyChangeOnlyTheTasksAndThePool) {
    const uint32_t pool = velquora::kernel::task_globals::task_system_state;
    const testbench::MemorySnapshot before(rdram());
    const uint32_t c = child(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    ASSERT_NE(c, 0u);
    // Three places may change: the child's own node, the parent's pointer to its first child, and
    // the pool's state. The destroy below is held to the same three, and it leaves layer 1 empty
    // again.
    EXPECT_EQ(unexpected_changes(before, {{c, task::size}, {parents.layer1 + task::first_child, 4}, {pool, 0x1C0}}),
              "");
    const testbench::MemorySnapshot before_end(rdram());
    call(destroy_end_handler, {c});
    EXPECT_EQ(unexpected_changes(before_end, {{c, task::size}, {parents.layer1 + task::first_child, 4}, {pool, 0x1C0}}),
              "");
    EXPECT_TRUE(children_of(parents.layer1).empty());
}

}  // namespace
