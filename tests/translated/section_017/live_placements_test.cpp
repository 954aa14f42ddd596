// The tasks of the live placements: creation (from section 11's placement
// table), the resource wait, the mode and kind functions, the take states,
// the proximity switch of the collision flag, the gated chain, and removal
// through the release task.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;

// The placement code is run here as guest tasks: a creator fills a task in layer 7, and its
// handlers carry it from the resource wait through init to the per-frame state. Work specific to a
// mode or kind goes through function tables, whose entries the fixture points at recording fakes.
// The flag word at task + 0xA8 steers the path: 1 asks for idle, 2 marks a flagged placement and 4
// means loading. Take and finish move the byte at 0x9E and also update the record at 0xA4. Removal
// swaps the placement for a release task in layer 3.
constexpr uint32_t create_live = 0x801FF180;
constexpr uint32_t create_flagged = 0x801FF260;
constexpr uint32_t take = 0x801FF348;
constexpr uint32_t finish = 0x801FF3D0;
constexpr uint32_t replace = 0x801FF438;
constexpr uint32_t start_placement = 0x801FF4C8;
constexpr uint32_t wait_resource = 0x801FF52C;
constexpr uint32_t init_placement = 0x801FF588;
constexpr uint32_t run_placement = 0x801FF628;
constexpr uint32_t idle_placement = 0x801FF73C;
constexpr uint32_t start_release = 0x801FF748;
constexpr uint32_t wait_release = 0x801FF774;
constexpr uint32_t start_gated = 0x801FF7DC;
constexpr uint32_t run_gated = 0x801FF83C;

// The creators and the replace function read these descriptors for the new task's id and first
// handler. A test can therefore enter another chain by rewriting a descriptor before it creates
// the task.
constexpr uint32_t live_descriptor = 0x80217710;
constexpr uint32_t release_descriptor = 0x80217724;
constexpr uint32_t flagged_descriptor = 0x80217738;
// One 16-bit resource id per kind, so the entry for kind 9 is at offset 18. An id of 0 means the
// kind has nothing to load.
constexpr uint32_t resource_ids = 0x8021774C;
// The tables hold 4-byte function addresses. The two kind tables are indexed by the kind, and the
// mode, gated and take tables by the mode.
constexpr uint32_t mode_init_table = 0x802177A8;
constexpr uint32_t kind_init_table = 0x802177B8;
constexpr uint32_t mode_frame_table = 0x80217870;
constexpr uint32_t kind_frame_table = 0x80217880;
constexpr uint32_t gated_init_table = 0x8021793C;
constexpr uint32_t take_table = 0x80217948;
constexpr uint32_t gated_frame_table = 0x80217954;
// Section-17 addresses the tables name in these tests.
constexpr uint32_t mode_init_fn = 0x8020BCE0;
// A separate address for each table entry gives each its own fake, so a call count identifies the
// table that was used.
constexpr uint32_t kind_init_fn = 0x8020CBC0;
constexpr uint32_t mode_frame_fn = 0x8020D5DC;
constexpr uint32_t kind_frame_fn = 0x8020E81C;
constexpr uint32_t gated_init_fn = 0x8020EB94;
constexpr uint32_t take_fn = 0x8020F4D4;
constexpr uint32_t gated_frame_fn = 0x80210160;

// Kind and mode differ, so a table read with the wrong one of the two misses the planted entry.
constexpr uint8_t kind = 9;
constexpr uint16_t mode = 2;
// Handlers called directly get this array as their second argument, the same value the task walk
// passes on.
constexpr uint32_t objects = velquora::kernel::task_globals::task_object_array;
// The record a placement points to. Its first byte holds the flags that take and finish change.
constexpr uint32_t live_record = 0x80543000;

class LivePlacements : public Section17Test {
protected:
    // The layer parents must exist before anything is created, because the creators attach their
    // tasks to them. Both creators' descriptors share one start handler and differ in id, which
    // lets a test tell which creator ran.
    void SetUp() override {
        Section17Test::SetUp();
        parents = build_layer_parents();
        write_descriptor(live_descriptor, 0x7101, 3, start_placement);
        write_descriptor(flagged_descriptor, 0x7102, 3, start_placement);
        write_descriptor(release_descriptor, 0x7103, 3, start_release);
        for (auto& [table, fn] : std::vector<std::pair<uint32_t, uint32_t>>{{mode_init_table, mode_init_fn},
                                                                             {kind_init_table, kind_init_fn},
                                                                             {mode_frame_table, mode_frame_fn},
                                                                             {kind_frame_table, kind_frame_fn},
                                                                             {gated_init_table, gated_init_fn},
                                                                             {take_table, take_fn},
                                                                             {gated_frame_table, gated_frame_fn}}) {
            // Kind 9 puts the entry 36 bytes into a kind table, and mode 2 puts it 8 bytes into
            // the others.
            const uint32_t index = table == kind_init_table || table == kind_frame_table ? kind : mode;
            mem.write_u32(table + 4 * index, fn);
            fakes.push_back(std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{17, fn}));
            fake_at[fn] = fakes.back().get();
        }
        mem.write_u16(resource_ids + 2 * kind, 0x0456);
        // Loading, releasing and the combatant flag belong to other sections. Faking them lets a
        // test script the exact frame on which an answer changes.
        load = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        released = std::make_unique<testbench::PatchedEntryFake>(0x80126E88, s11::release_resource_id);
        combatant_flag = std::make_unique<testbench::PatchedEntryFake>(
            0x801C3D90, velquora::section_14::current_combatant_flag_63_set);
    }
    // Drops the fakes in the reverse order of SetUp and before the base teardown. Left to the
    // destructor, they would outlive it, since TearDown runs first.
    void TearDown() override {
        combatant_flag.reset();
        released.reset();
        load.reset();
        fakes.clear();
        Section17Test::TearDown();
    }
    // Throws for an address that SetUp did not register, so a mistyped constant fails at once.
    testbench::RecordingFake& fn(uint32_t address) { return *fake_at.at(address); }
    // The integer arguments carry surplus high bits on purpose. The task must keep only the field
    // widths: 0xFFFF8123 becomes 0x8123, 0x109 becomes kind 9 and 0x10002 becomes mode 2.
    uint32_t create(uint32_t creator, float x, float y, float z) {
        return call_u32(creator, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, uint32_t{0xFFFF8123},
                                  live_record, uint32_t{0x100u | kind}, uint32_t{0x10000u | mode}});
    }
    // Runs the task tree once, which the tests count as one frame.
    void walk() { call(s6::run_task_tree_address); }
    uint32_t handler_of(uint32_t t) const { return mem.u32(t + task::state_handler); }
    bool collidable(uint32_t t) const { return (mem.u32(t + 0x2C) & 0x800) != 0; }
    // The placement ready to run, at (x, y, z), with collision data.
    uint32_t running_placement(uint32_t creator, float x, float y, float z) {
        // With a resource id of 0 the wait is skipped, so two walks are enough: the first moves
        // from start to init, the second from init to run. The per-frame functions have not been
        // called yet when this returns.
        mem.write_u16(resource_ids + 2 * kind, 0);
        const uint32_t t = create(creator, x, y, z);
        walk();
        walk();
        EXPECT_EQ(handler_of(t), run_placement);
        // Any nonzero value serves as collision data here. With 0 the proximity switch would not
        // touch the flag.
        mem.write_u32(t + 0x74, 0x80544000);
        return t;
    }
    LayerParents parents;
    std::vector<std::unique_ptr<testbench::RecordingFake>> fakes;
    // Borrowed pointers into fakes, which owns the objects. They are valid only until TearDown
    // clears that vector.
    std::map<uint32_t, testbench::RecordingFake*> fake_at;
    std::unique_ptr<testbench::PatchedEntryFake> load, released, combatant_flag;
};

TEST_F(LivePlacements, TheTwoCreatorsMakeTheTaskInLayerSevenWithItsFields) {
    for (uint32_t creator : {create_live, create_flagged}) {
        // Both passes share this record, so it is cleared to give the second creator the same
        // start as the first.
        mem.write_u32(live_record, 0);
        const uint32_t t = create(creator, 1.5f, 2.5f, 3.5f);
        ASSERT_NE(t, 0u);
        EXPECT_EQ(mem.u32(t + task::parent), parents.layer7);
        EXPECT_EQ(mem.u32(t + task::id), creator == create_live ? 0x7101u : 0x7102u);
        EXPECT_EQ(mem.u8(t + 0x9E), 0);
        EXPECT_EQ(mem.f32(t + 0x90), 1.5f);
        EXPECT_EQ(mem.f32(t + 0x94), 2.5f);
        EXPECT_EQ(mem.f32(t + 0x98), 3.5f);
        for (uint32_t v : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.u32(t + v), 0u);
        EXPECT_EQ(mem.u16(t + 0x9C), 0x8123);
        EXPECT_EQ(mem.u8(t + 0x9F), kind);
        EXPECT_EQ(mem.u16(t + 0xA0), mode);
        EXPECT_EQ(mem.u32(t + 0xA4), live_record);
        // Apart from the id, this flag word is the only checked field in which the two creators
        // differ: 2 marks the flagged placement.
        EXPECT_EQ(mem.u16(t + 0xA8), creator == create_live ? 0 : 2);
        EXPECT_EQ(mem.u16(t + 0xA2), 0);
        // The whole word starts at 0, so a new placement is not collidable until the proximity
        // switch sets 0x800.
        EXPECT_EQ(mem.u32(t + 0x2C), 0u);
    }
}

TEST_F(LivePlacements, NoTaskWhenTheLayerIsFull) {
    // Clearing this word is what makes the creator find no place for the task. It must then answer
    // 0.
    mem.write_u32(gs::address + 0x50, 0);
    EXPECT_EQ(create(create_live, 0.0f, 0.0f, 0.0f), 0u);
}

// Goes through section 11's own entry points rather than calling the creators, so it also covers
// the argument passing between the two sections.
TEST_F(LivePlacements, SectionElevensPlacementTableReachesBothCreators) {
    call(s11::reset_live_placements_address);
    const uint32_t id = call_u32(s11::add_live_placement_address,
                                 {testbench::F32{4.0f}, testbench::F32{5.0f}, testbench::F32{6.0f}, uint32_t{0x0100},
                                  uint32_t{0}, uint32_t{kind}, uint32_t{1}});
    // A nonzero id reports success. The placement itself is then looked up through layer 7,
    // because the id is not the task's address.
    ASSERT_NE(id, 0u);
    const std::vector<uint32_t> made = children_of(parents.layer7);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(mem.f32(made[0] + 0x98), 6.0f);
    EXPECT_EQ(mem.u8(made[0] + 0x9F), kind);
    EXPECT_EQ(mem.u16(made[0] + 0xA0), 1);
    EXPECT_EQ(mem.u8(mem.u32(made[0] + 0xA4)), 0x01) << "the slot is the record";
    EXPECT_NE(call_u32(s11::add_live_staged_placement_address,
                       {testbench::F32{4.0f}, testbench::F32{5.0f}, testbench::F32{6.0f}, uint32_t{0x0100}, uint32_t{0},
                        uint32_t{kind}, uint32_t{1}}),
              0u);
    ASSERT_EQ(children_of(parents.layer7).size(), 2u);
    // Combining both flag words with OR avoids relying on the order of the children: 0 from the
    // plain placement and 2 from the staged one give 2 either way.
    EXPECT_EQ(mem.u16(children_of(parents.layer7)[0] + 0xA8) | mem.u16(children_of(parents.layer7)[1] + 0xA8), 2);
}

// Take needs both the flag 2 at 0xA8 and a take state of 0. A refusal answers 0 and must leave
// memory untouched, which the snapshots check.
TEST_F(LivePlacements, OnlyAFlaggedPlacedPlacementIsTakenAndOnlyOnce) {
    const uint32_t plain = create(create_live, 0.0f, 0.0f, 0.0f);
    mem.write_u8(live_record, 0x01);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(take, {plain, uint32_t{0x80545000}}), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    const uint32_t flagged = create(create_flagged, 0.0f, 0.0f, 0.0f);
    // A leftover count, so that the 0 afterwards proves the take resets it.
    mem.write_u16(flagged + 0xA2, 17);
    before = testbench::MemorySnapshot(rdram());
    EXPECT_EQ(call_u32(take, {flagged, uint32_t{0x80545000}}), 1u);
    EXPECT_EQ(unexpected_changes(before, {{flagged + 0x9E, 1}, {flagged + 0xA2, 2}, {live_record, 1}}), "");
    EXPECT_EQ(mem.u8(flagged + 0x9E), 1);
    EXPECT_EQ(mem.u16(flagged + 0xA2), 0);
    // The record started at 0x01, and the take adds 0x04 and 0x08: 0x01 + 0x04 + 0x08 = 0x0D.
    EXPECT_EQ(mem.u8(live_record), 0x0D);
    ASSERT_EQ(fn(take_fn).calls().size(), 1u);
    EXPECT_EQ(fn(take_fn).calls()[0].a0, flagged);
    EXPECT_EQ(fn(take_fn).calls()[0].a1, 0x80545000u) << "a1 passed on";
    before = testbench::MemorySnapshot(rdram());
    // The take state is 1 by now, so the call is refused before it reaches the table function,
    // whose count stays at 1.
    EXPECT_EQ(call_u32(take, {flagged, uint32_t{0}}), 0u) << "a second take";
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(fn(take_fn).calls().size(), 1u);
}

TEST_F(LivePlacements, FinishingNeedsTakeStateTwoOfAFlaggedPlacement) {
    const uint32_t flagged = create(create_flagged, 0.0f, 0.0f, 0.0f);
    // The value a take leaves behind, so finishing starts from a realistic record.
    mem.write_u8(live_record, 0x0D);
    // The states on either side of 2 are refused, which rules out a test for "at least 2".
    for (uint8_t state : {0, 1, 3}) {
        mem.write_u8(flagged + 0x9E, state);
        EXPECT_EQ(call_u32(finish, {flagged}), 0u) << int{state};
        EXPECT_EQ(mem.u8(flagged + 0x9E), state);
    }
    mem.write_u8(flagged + 0x9E, 2);
    mem.write_u16(flagged + 0xA2, 9);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(finish, {flagged}), 1u);
    EXPECT_EQ(unexpected_changes(before, {{flagged + 0x9E, 1}, {flagged + 0xA2, 2}, {live_record, 1}}), "");
    EXPECT_EQ(mem.u8(flagged + 0x9E), 3);
    EXPECT_EQ(mem.u16(flagged + 0xA2), 0);
    EXPECT_EQ(mem.u8(live_record), 0x05) << "0x04 set, 0x08 cleared";
    const uint32_t plain = create(create_live, 0.0f, 0.0f, 0.0f);
    // State 2 alone is not enough: without the flag 2 at 0xA8 the placement is refused.
    mem.write_u8(plain + 0x9E, 2);
    EXPECT_EQ(call_u32(finish, {plain}), 0u);
}

TEST_F(LivePlacements, ThePlacementLoadsItsKindsResourceThenInitsAndRuns) {
    // Two answers of 0 and then a 1 keep the task waiting for two frames and release it on the
    // third request.
    load->script_returns({0, 0, 1});
    const uint32_t t = create(create_live, 0.0f, 0.0f, 0.0f);
    walk();
    EXPECT_EQ(handler_of(t), wait_resource);
    EXPECT_EQ(mem.u16(t + 0xA8), 4) << "loading";
    walk();
    walk();
    EXPECT_EQ(handler_of(t), wait_resource);
    walk();
    EXPECT_EQ(handler_of(t), init_placement);
    EXPECT_EQ(mem.u16(t + 0xA8), 0);
    // Four walks but three requests: the first walk only enters the wait state and sets the
    // loading flag.
    ASSERT_EQ(load->calls().size(), 3u);
    EXPECT_EQ(load->calls()[0].a0, t);
    EXPECT_EQ(load->calls()[0].a1, 0x0456u);
    EXPECT_EQ(load->calls()[0].a2, 0u);
    walk();
    // Both init functions run in the single frame spent in the init state. The two walks after it
    // call only the per-frame functions, so the init count stays at 1.
    ASSERT_EQ(fn(mode_init_fn).calls().size(), 1u);
    ASSERT_EQ(fn(kind_init_fn).calls().size(), 1u);
    EXPECT_EQ(fn(kind_init_fn).calls()[0].a0, t);
    EXPECT_EQ(fn(kind_init_fn).calls()[0].a1, objects);
    EXPECT_EQ(handler_of(t), run_placement);
    walk();
    walk();
    EXPECT_EQ(fn(mode_frame_fn).calls().size(), 2u);
    EXPECT_EQ(fn(kind_frame_fn).calls().size(), 2u);
    EXPECT_EQ(fn(mode_init_fn).calls().size(), 1u);
}

TEST_F(LivePlacements, AKindWithoutAResourceInitsAtOnceAndAnIdlePlacementStaysIdle) {
    mem.write_u16(resource_ids + 2 * kind, 0);
    const uint32_t t = create(create_live, 0.0f, 0.0f, 0.0f);
    // The hook runs inside the init state, before that state picks its successor. Setting bit 1 at
    // 0xA8 there leads to the idle handler instead of the run handler.
    fn(kind_init_fn).on_call([](uint8_t* rdram, zephr_context* call_ctx) {
        // The kind's init may ask for the idle state.
        const uint32_t placement = static_cast<uint32_t>(call_ctx->r4);
        zephr::store_u16(rdram, placement + 0xA8, static_cast<uint16_t>(zephr::load_u16(rdram, placement + 0xA8) | 1));
    });
    walk();
    EXPECT_EQ(handler_of(t), init_placement);
    EXPECT_EQ(load->calls().size(), 0u);
    walk();
    EXPECT_EQ(handler_of(t), idle_placement);
    const testbench::MemorySnapshot before(rdram());
    call(idle_placement, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(LivePlacements, AFlaggedPlacementRunsOnlyItsModesFunction) {
    const uint32_t t = running_placement(create_flagged, 0.0f, 0.0f, 0.0f);
    // The first frame in the run state, since the helper stops just before it. The kind's function
    // is skipped because of the flag 2.
    walk();
    EXPECT_EQ(fn(mode_frame_fn).calls().size(), 1u);
    EXPECT_EQ(fn(kind_frame_fn).calls().size(), 0u);
    (void)t;
}

// A player offset and the collision state it should give.
struct NearRow {
    float dx, dy, dz;  // the player relative to the placement
    bool collidable;
};
// Lets the test framework print a failing row as its three offsets.
std::ostream& operator<<(std::ostream& os, const NearRow& r) { return os << r.dx << "," << r.dy << "," << r.dz; }
class ProximitySwitch : public LivePlacements, public ::testing::WithParamInterface<NearRow> {};

TEST_P(ProximitySwitch, TheObjectIsCollidableOnlyWhileThePlayerIsClose) {
    const uint32_t t = running_placement(create_live, 100.0f, 50.0f, 200.0f);
    const NearRow& r = GetParam();
    set_player(100.0f + r.dx, 50.0f + r.dy, 200.0f + r.dz, 0);
    // The flag starts opposite to the expected result, so each row must actually change it. Bit
    // 0x0001 is set throughout to show that the switch leaves other bits alone.
    mem.write_u32(t + 0x2C, r.collidable ? 0x0001 : 0x0801);
    const testbench::MemorySnapshot before(rdram());
    call(run_placement, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x2C, 4}}), "");
    EXPECT_EQ(mem.u32(t + 0x2C), r.collidable ? 0x0801u : 0x0001u);
}

// The height window includes -5 and excludes 40. The horizontal limit is 20, inclusive: offsets 12
// and 16 give exactly 20, while 12 and 16.5 give about 20.4. The last row checks that a negative
// offset counts by its distance.
INSTANTIATE_TEST_SUITE_P(Rows, ProximitySwitch,
                         ::testing::Values(NearRow{0.0f, -4.9f, 0.0f, true}, NearRow{0.0f, -5.0f, 0.0f, true},
                                           NearRow{0.0f, -5.5f, 0.0f, false}, NearRow{0.0f, 39.5f, 0.0f, true},
                                           NearRow{0.0f, 40.0f, 0.0f, false}, NearRow{12.0f, 0.0f, 16.0f, true},
                                           NearRow{12.0f, 0.0f, 16.5f, false}, NearRow{-20.0f, 0.0f, 0.0f, true}));

TEST_F(LivePlacements, WithoutCollisionDataTheSwitchIsLeftAlone) {
    const uint32_t t = running_placement(create_live, 10.0f, 0.0f, 20.0f);  // the player stands on it
    // Undoes the collision data that the helper planted. The flag then stays 0 although the player
    // is in range.
    mem.write_u32(t + 0x74, 0);
    mem.write_u32(t + 0x2C, 0);
    call(run_placement, {t, objects});
    EXPECT_EQ(mem.u32(t + 0x2C), 0u);
}

TEST_F(LivePlacements, RemovalReplacesTheTaskWithAReleaseFromItsFifthFrame) {
    // A task address of 0 is accepted and answered with 0.
    EXPECT_EQ(call_u32(replace, {uint32_t{0}}), 0u);
    const uint32_t t = create(create_live, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(call_u32(replace, {t}), 1u);
    EXPECT_TRUE(children_of(parents.layer7).empty()) << "the placement task is gone";
    const std::vector<uint32_t> made = children_of(parents.layer3);
    ASSERT_EQ(made.size(), 1u);
    const uint32_t r = made[0];
    EXPECT_EQ(mem.u32(r + task::id), 0x7103u);
    // The kind is carried over because the release task needs it to look up the resource id once
    // the placement is gone.
    EXPECT_EQ(mem.u8(r + 0x9F), kind);
    // One refusal, then success for later calls, so that the retry is seen once.
    released->script_returns({0}, 1);
    for (int frame = 1; frame <= 5; ++frame) {
        walk();
        if (frame == 1) {
            EXPECT_EQ(handler_of(r), wait_release);
        }
    }
    EXPECT_EQ(released->calls().size(), 0u) << "frames 1 to 5: the start and four waits";
    // The sixth walk is the fifth wait, and the first on which the release is requested.
    walk();
    ASSERT_EQ(released->calls().size(), 1u);
    EXPECT_EQ(released->calls()[0].a0, 0x0456u);
    EXPECT_EQ(children_of(parents.layer3).size(), 1u) << "an answer of 0: tried again";
    // The retry comes on the very next frame, without a new delay, and a nonzero answer ends the
    // task.
    walk();
    EXPECT_EQ(released->calls().size(), 2u);
    EXPECT_TRUE(children_of(parents.layer3).empty());
}

TEST_F(LivePlacements, AReleaseForAKindWithoutAResourceRetriesWhileTheAnswerIsZero) {
    mem.write_u16(resource_ids + 2 * kind, 0);
    released->script_returns({}, 0);
    const uint32_t t = create(create_live, 0.0f, 0.0f, 0.0f);
    call(replace, {t});
    const uint32_t r = children_of(parents.layer3).at(0);
    for (int frame = 0; frame < 20; ++frame) walk();
    EXPECT_EQ(children_of(parents.layer3), (std::vector<uint32_t>{r})) << "still asking";
    // Of the 20 walks, one is the start and four are waits, which leaves 15 requests, one on each
    // remaining frame.
    EXPECT_EQ(released->calls().size(), 15u);
    for (const auto& c : released->calls()) EXPECT_EQ(c.a0, 0u) << "the kind's id 0 is asked for";
    released->script_returns({1});
    walk();
    EXPECT_TRUE(children_of(parents.layer3).empty());
    // The landed release of id 0 answers nonzero, so in the game the task ends.
    released.reset();
    // With the fake gone this reaches the real release function. Six walks cover the five silent
    // frames and one request.
    call(replace, {create(create_live, 0.0f, 0.0f, 0.0f)});
    for (int frame = 0; frame < 6; ++frame) walk();
    EXPECT_TRUE(children_of(parents.layer3).empty());
}

TEST_F(LivePlacements, TheGatedChainWaitsForTheCombatantsFlag) {
    // Must precede the creation, which takes the first handler from the descriptor. The flagged
    // creator now starts the gated chain.
    write_descriptor(flagged_descriptor, 0x7104, 3, start_gated);
    // The flag is asked for once a frame, so the first two walks stay in start_gated and the third
    // goes on.
    combatant_flag->script_returns({0, 0, 1});
    const uint32_t t = create(create_flagged, 0.0f, 0.0f, 0.0f);
    walk();
    walk();
    EXPECT_EQ(handler_of(t), start_gated);
    EXPECT_EQ(fn(gated_init_fn).calls().size(), 0u);
    walk();
    EXPECT_EQ(handler_of(t), run_gated);
    // The init function is called in the same frame in which the flag is first set. This chain has
    // no separate init state.
    ASSERT_EQ(fn(gated_init_fn).calls().size(), 1u);
    EXPECT_EQ(fn(gated_init_fn).calls()[0].a1, objects);
    walk();
    EXPECT_EQ(fn(gated_frame_fn).calls().size(), 1u);
    EXPECT_EQ(fn(mode_init_fn).calls().size(), 0u) << "the other chain's tables are not used";
}

TEST_F(LivePlacements, TheGatedSwitchTakesThePlayerWithin50OrTheCameraWithin20AndNoFight) {
    // Makes the run state the first handler. The test calls that handler directly, so no walk and
    // no combatant flag are needed.
    write_descriptor(flagged_descriptor, 0x7104, 3, run_gated);
    const uint32_t t = create(create_flagged, 100.0f, 50.0f, 200.0f);
    mem.write_u32(t + 0x74, 0x80544000);
    const uint32_t camera = character.camera_record(mem);
    // Writes the camera eye, the position that the second half of the switch measures from.
    auto place_camera = [&](float x, float y, float z) {
        mem.write_f32(camera + 0x30, x);
        mem.write_f32(camera + 0x34, y);
        mem.write_f32(camera + 0x38, z);
    };
    struct Row {
        float px, py, pz;  // player
        float cx, cy, cz;  // camera eye
        uint8_t fight;
        bool collidable;
    };
    // The point not under test is left at the origin, about 224 units away horizontally and so
    // outside both limits. The last row puts both points in range, so only the fight can keep the
    // flag off. Distances are horizontal: 30 and 40 give 50, 12 and 16 give 20.
    const Row rows[] = {
        {130.0f, 50.0f, 240.0f, 0.0f, 0.0f, 0.0f, 0, true},     // player at 50: within
        {130.0f, 50.0f, 240.5f, 0.0f, 0.0f, 0.0f, 0, false},    // just beyond
        {130.0f, 44.0f, 240.0f, 0.0f, 0.0f, 0.0f, 0, false},    // below the window
        {0.0f, 0.0f, 0.0f, 112.0f, 48.0f, 216.0f, 0, true},     // the camera at 20, y - 2
        {0.0f, 0.0f, 0.0f, 112.0f, 47.5f, 216.0f, 0, false},    // below its window
        {0.0f, 0.0f, 0.0f, 100.0f, 80.0f, 200.0f, 0, false},    // y + 30 is outside
        {0.0f, 0.0f, 0.0f, 112.0f, 79.5f, 216.5f, 0, false},    // beyond 20
        {130.0f, 50.0f, 240.0f, 100.0f, 50.0f, 200.0f, 1, false},  // a fight keeps it off
    };
    for (const Row& r : rows) {
        set_player(r.px, r.py, r.pz, 0);
        place_camera(r.cx, r.cy, r.cz);
        mem.write_u8(gs::address + 0x3A0, r.fight);
        // Starts from the opposite state, so that a handler that did nothing would fail in each
        // row.
        mem.write_u32(t + 0x2C, r.collidable ? 0 : 0x800);
        call(run_gated, {t, objects});
        EXPECT_EQ(mem.u32(t + 0x2C), r.collidable ? 0x800u : 0u) << r.px << " " << r.cy << " " << r.cz;
    }
}

// The handlers are called one by one on the same task, with a new snapshot before each call, so a
// stray write is pinned to the handler that made it.
TEST_F(LivePlacements, TheChainsHandlersWriteOnlyTheirTask) {
    const uint32_t t = create(create_live, 0.0f, 0.0f, 0.0f);
    const uint32_t h = t + task::state_handler;
    testbench::MemorySnapshot before(rdram());
    call(start_placement, {t});
    EXPECT_EQ(unexpected_changes(before, {{h, 4}, {t + 0xA8, 2}}), "");
    load->script_returns({1});
    before = testbench::MemorySnapshot(rdram());
    call(wait_resource, {t});
    EXPECT_EQ(unexpected_changes(before, {{h, 4}, {t + 0xA8, 2}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(init_placement, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{h, 4}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(start_release, {t});
    EXPECT_EQ(unexpected_changes(before, {{h, 4}, {t + 0xA2, 2}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(wait_release, {t});
    // A first wait only advances the counter at 0xA2. It is too early for a release request, so
    // the handler stays as it is.
    EXPECT_EQ(unexpected_changes(before, {{t + 0xA2, 2}}), "");
    combatant_flag->script_returns({1});
    before = testbench::MemorySnapshot(rdram());
    call(start_gated, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{h, 4}}), "");
    // Nonzero collision data makes the switch active, otherwise the call could not show where it
    // writes.
    mem.write_u32(t + 0x74, 1);
    before = testbench::MemorySnapshot(rdram());
    call(run_gated, {t, objects});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x2C, 4}}), "");
}

// Creating and removing also edit the links of neighbouring tasks, so the allowed ranges cover
// those links and the pool as well as the task.
TEST_F(LivePlacements, CreatingAndReplacingChangeOnlyTheTasksAndThePool) {
    const uint32_t pool = velquora::kernel::task_globals::task_system_state;
    for (uint32_t creator : {create_live, create_flagged}) {
        const testbench::MemorySnapshot before(rdram());
        const uint32_t t = create(creator, 1.0f, 2.0f, 3.0f);
        ASSERT_NE(t, 0u);
        // The new task, its siblings' links, the parent's first child and the pool.
        std::vector<testbench::GuestRange> allowed{{t, task::size}, {parents.layer7 + task::first_child, 4}, {pool, 0x1C0}};
        // For a sibling only the first 8 bytes may change, which is where its links are. The list
        // also contains the new task, already covered in full.
        for (uint32_t sibling : children_of(parents.layer7)) allowed.push_back({sibling, 8});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
    }
    // Both creators have run, so layer 7 holds two tasks. Removing the first must touch only the
    // links of the second.
    const std::vector<uint32_t> made = children_of(parents.layer7);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(replace, {made[0]}), 1u);
    const uint32_t r = children_of(parents.layer3).at(0);
    EXPECT_EQ(unexpected_changes(before, {{made[0], task::size},
                                          {made[1], 8},
                                          {parents.layer7 + task::first_child, 4},
                                          {r, task::size},
                                          {parents.layer3 + task::first_child, 4},
                                          {pool, 0x1C0}}),
              "");
}

}  // namespace
