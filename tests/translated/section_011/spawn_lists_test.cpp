// Spawn lists on the kernel's real task system: the set-up walker and the
// scene-change walker with their filters, the second list inside a resource,
// the task fields of a spawned task; the scene and subscene requests over
// frames; placing an object at its spawn position; and the game's stop when
// a spawned task cannot be made.
#include <bit>

#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

// Pointer table indexed by area id, four bytes an entry: area 12 reads its scene record address
// from 0x80175490 + 48 = 0x801754C0.
constexpr uint32_t scene_table = 0x80175490;
constexpr uint32_t spawn_descriptors = 0x801760C0;
constexpr uint32_t area = 12;
constexpr uint32_t scene_record = 0x80330000;
constexpr uint32_t first_list = 0x80330100;
constexpr uint32_t resource_base = 0x80338000;
constexpr uint16_t resource_tag = 0x0123;

// Host-side picture of one spawn record. The field order matches the order of the half-words in
// guest memory, but not their spacing: write_list gives the offsets, and the two masks sit apart
// from the rest at +0x1C and +0x1E.
struct Spawn {
    uint16_t type, task_type, layer;
    int16_t x, y, z;
    uint16_t yaw, variant_mask, subscene_mask;
};

class SpawnLists : public kernel_test::TaskTreeTest {
protected:
    uint32_t root = 0;
    // The base SetUp and init come first, because root_task needs the task pool and the writes
    // need guest memory. The root is stored at game_state + 0x3C, where the walkers find the
    // parent for what they spawn; without it children() would have nothing to read. The scene
    // record gets its first list only, and a test that wants the second one fills in +0x04 and
    // +0x08 itself.
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        init({.tasks = 12, .objects = 4, .large_records = 2, .small_records = 2});
        root = root_task(10);
        mem.write_u32(game_state + 0x3C, root);
        mem.write_u16(game_state + 0x04, area);
        // Seeds the counter from which spawned tasks take their byte at +0x35. Starting at 7
        // instead of 0 tells a copied counter from a byte that was never written.
        mem.write_u16(game_state + 0x104, 7);
        mem.write_u32(scene_table + 4 * area, scene_record);
        mem.write_u32(scene_record + 0x00, first_list);
        // Spawn types count from 1, so type n uses the descriptor at 4 * (n - 1). Type 0 has no
        // entry because it ends a list.
        mem.write_u32(spawn_descriptors + 0, task_descriptor(0x501, 5));  // spawn type 1
        mem.write_u32(spawn_descriptors + 4, task_descriptor(0x502, 4));  // spawn type 2
    }
    // Lays the records out 32 bytes apart and closes the list with a zero type, so no record
    // passed in may have type 0. Bytes +0x0E to +0x1B are left as they were.
    void write_list(uint32_t at, const std::vector<Spawn>& records) {
        for (const Spawn& s : records) {
            mem.write_u16(at + 0x00, s.type);
            mem.write_u16(at + 0x02, s.task_type);
            mem.write_u16(at + 0x04, s.layer);
            mem.write_u16(at + 0x06, static_cast<uint16_t>(s.x));
            mem.write_u16(at + 0x08, static_cast<uint16_t>(s.y));
            mem.write_u16(at + 0x0A, static_cast<uint16_t>(s.z));
            mem.write_u16(at + 0x0C, s.yaw);
            mem.write_u16(at + 0x1C, s.variant_mask);
            mem.write_u16(at + 0x1E, s.subscene_mask);
            at += 32;
        }
        mem.write_u16(at, 0);
    }
    // Follows the sibling links from the root's first child at +0x08, so the result is in link
    // order, which need not be the order of the list.
    std::vector<uint32_t> children() const { return siblings_from(mem.u32(root + 0x08)); }
    // Stands for one frame as far as the requests are concerned: only the request flags advance,
    // and no task is run.
    void next_frame() { testbench::call_guest(rdram(), &ctx, s11::advance_request_flags_address, {}); }
    // Returns 1 when the request is accepted and 0 when it is refused.
    uint32_t request_scene(uint32_t mask) {
        return testbench::call_guest(rdram(), &ctx, s11::request_scene_change_address, {mask}).v0_u32();
    }
    uint32_t request_subscene(uint32_t value) {
        return testbench::call_guest(rdram(), &ctx, s11::request_subscene_change_address, {value}).v0_u32();
    }
};

// With variant bits 0x0001, only the first and the last of the six records pass. The fifth shares
// the bit (3 & 1 = 1) but has a subscene mask, so it is left to a scene change.
TEST_F(SpawnLists, TheSetUpWalkerMakesTheRecordsWithoutSubsceneMaskThatShareAVariantBit) {
    write_list(first_list, {{1, 0x22, 5, -15, 20, 300, 0x1000, 0x0001, 0},
                            {1, 0x23, 5, 0, 0, 0, 0, 0x0000, 0},      // variant mask 0: never
                            {2, 0x24, 5, 0, 0, 0, 0, 0x0002, 0},      // another variant
                            {0xFFFF, 0x25, 5, 0, 0, 0, 0, 0x0001, 0},  // consumes its slot
                            {2, 0x26, 5, 0, 0, 0, 0, 0x0003, 0x0004},  // a scene change's
                            {2, 0x27, 8, 0, 0, 0, 0, 0x0001, 0}});
    testbench::call_guest(rdram(), &ctx, s11::run_scene_setup_lists_address, {area, 0x0001u});
    const auto made = children();
    // Fatal on a mismatch, since the lines below index made[0] and made[1].
    ASSERT_EQ(made.size(), 2u);
    // Children in descending priority: spawn type 1 (priority 5) first.
    EXPECT_EQ(mem.u16(made[0] + 0x36), 0x22u);
    EXPECT_EQ(mem.u32(made[0] + 0x38), first_list);
    EXPECT_EQ(mem.u8(made[0] + 0x35), 7u);
    EXPECT_EQ(mem.u32(made[0] + 0x10), 0x501u);
    EXPECT_EQ(mem.u16(made[1] + 0x36), 0x27u);
    // A spawned task keeps the address of its own record at +0x38. Skipped records still take up
    // 32 bytes, so the sixth one lies at 0x80330100 + 160 = 0x803301A0.
    EXPECT_EQ(mem.u32(made[1] + 0x38), first_list + 5 * 32);
    EXPECT_EQ(mem.u8(made[1] + 0x35), 8u);
    EXPECT_EQ(mem.u8(made[1] + 0x34), 8u);  // layer 8: the area root as parent
    // Two tasks took 7 and 8, which leaves 9 for the next. The four skipped records used up no
    // number.
    EXPECT_EQ(mem.u16(game_state + 0x104), 9u);
}

// The first list is set to zero, so a child can only come from the second. Its word 0x07000040
// gives the offset 0x40 after masking, and the tag at +0x08 names the resource to add it to:
// 0x80338000 + 0x40. The resource must be registered before the walker runs, or the tag has no
// base address.
TEST_F(SpawnLists, TheSecondListLiesInsideItsResourceAtTheOffsetsLow24Bits) {
    mem.write_u32(scene_record + 0x00, 0);
    mem.write_u32(scene_record + 0x04, 0x07000040);
    mem.write_u16(scene_record + 0x08, resource_tag);
    ASSERT_EQ(testbench::call_guest(rdram(), &ctx, s6::add_resource_address, {uint32_t{resource_tag}, resource_base})
                  .v0_u32(),
              0u);
    write_list(resource_base + 0x40, {{1, 0x31, 5, 0, 0, 0, 0, 0x0001, 0}});
    testbench::call_guest(rdram(), &ctx, s11::run_scene_setup_lists_address, {area, 0x0001u});
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(mem.u32(children()[0] + 0x38), resource_base + 0x40);
}

TEST_F(SpawnLists, AnAreaWithoutASceneRecordMakesNothingAndTheRequestStillSucceeds) {
    mem.write_u32(scene_table + 4 * area, 0);
    // The return value tells whether the request was accepted, not whether any task was made.
    EXPECT_EQ(request_scene(0x0004), 1u);
    EXPECT_TRUE(children().empty());
}

TEST_F(SpawnLists, ASceneChangeMakesItsRecordsAtOnceAndBlocksRequestsForTwoFrames) {
    // The scene request takes only the scene mask as its argument. The variant bits come from this
    // half-word, so it has to be set before the call.
    mem.write_u16(game_state + 0x02, 0x0001);
    write_list(first_list, {{1, 0x41, 5, 0, 0, 0, 0, 0x0001, 0x0004},
                            {1, 0x42, 5, 0, 0, 0, 0, 0x0002, 0x0004},   // variant bits do not match
                            {1, 0x43, 5, 0, 0, 0, 0, 0x0001, 0},        // never by a scene change
                            {1, 0x44, 5, 0, 0, 0, 0, 0x0001, 0x0008}});
    next_frame();                          // frame N
    EXPECT_EQ(request_scene(0x0004), 1u);
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(mem.u16(children()[0] + 0x36), 0x41u);
    // The block counts from the accepted request in frame N and covers N and N + 1. Refused
    // attempts do not extend it, or the request in N + 2 would fail as well.
    EXPECT_EQ(request_scene(0x0008), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x1114), 0x0008u);  // kept although refused
    // Scene and subscene requests share the block, so an accepted scene change refuses a subscene
    // change too.
    EXPECT_EQ(request_subscene(3), 0u);
    next_frame();                          // N + 1
    EXPECT_EQ(request_scene(0x0008), 0u);
    EXPECT_EQ(request_subscene(3), 0u);
    next_frame();                          // N + 2
    EXPECT_EQ(request_scene(0x0008), 1u);
    // The record with scene mask 0x0008 was made once, beside the earlier 0x41. Had the two
    // refused requests walked the list, there would be more children.
    EXPECT_EQ(children().size(), 2u);
}

TEST_F(SpawnLists, ASubsceneValueIsVisibleInItsFrameAndTheNextAndLongerWhileRenewed) {
    next_frame();                          // frame N
    EXPECT_EQ(request_subscene(0x55), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x184), 0x55u);
    // The block works the other way round too: a subscene change under way refuses a scene
    // request.
    EXPECT_EQ(request_scene(1), 0u);
    next_frame();                          // N + 1
    EXPECT_EQ(mem.u16(game_state + 0x184), 0x55u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::subscene_change_pending_address, {}).v0_u32(), 1u);
    // Has to be set before the frame advances. It keeps the value for one frame more: 0x55 would
    // otherwise be gone in N + 2, and without a second renewal it is zero in N + 3.
    mem.write_u8(game_state + 0x186, 1);   // a retire handler ran
    next_frame();                          // N + 2, renewed
    EXPECT_EQ(mem.u16(game_state + 0x184), 0x55u);
    next_frame();                          // N + 3
    EXPECT_EQ(mem.u16(game_state + 0x184), 0u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::subscene_change_pending_address, {}).v0_u32(), 0u);
}

TEST_F(SpawnLists, ClearingTheRequestFlagsZeroesTheBytesTheValueAndTheOwner) {
    // The fields start out non-zero so that the zeroes checked below must come from the call.
    for (uint32_t o : {0x181u, 0x182u, 0x186u, 0x187u}) mem.write_u8(game_state + o, 1);
    mem.write_u16(game_state + 0x184, 9);
    mem.write_u32(game_state + 0x188, 0x80300000);
    testbench::call_guest(rdram(), &ctx, s11::clear_request_flags_address, {});
    for (uint32_t o : {0x181u, 0x182u, 0x186u, 0x187u}) EXPECT_EQ(mem.u8(game_state + o), 0u) << o;
    EXPECT_EQ(mem.u16(game_state + 0x184), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x188), 0u);
}

// The object's record pointer at +0x2C is used when it is set, and the one at +0x30 when +0x2C is
// zero; o1 and o2 cover the two cases. Positions go to +0x04, +0x08 and +0x0C as floats, the yaw
// to +0x12 as a half-word.
TEST_F(SpawnLists, ObjectsArePlacedAtTheSpawnPositionInTenthsOrAtTheGivenOne) {
    write_list(first_list, {{1, 0x22, 5, -15, 25, 12345, 0x1FFF, 0x0001, 0}});
    const uint32_t t = root_task(3);
    mem.write_u32(t + 0x38, first_list);
    const uint32_t large = 0x80334000, small = 0x80335000;
    const uint32_t o1 = 0x80336000, o2 = 0x80336100;
    mem.write_u32(o1 + 0x2C, large);
    mem.write_u32(o2 + 0x2C, 0);
    mem.write_u32(o2 + 0x30, small);
    // Entries 0 and 1 of the object table: index 0 in the first call picks o1, index 1 in the
    // second picks o2.
    mem.write_u32(0x8008DA88, o1);
    mem.write_u32(0x8008DA8C, o2);
    testbench::call_guest(rdram(), &ctx, s11::place_indexed_object_from_spawn_record_address, {t, 0u});
    EXPECT_EQ(mem.f32(large + 0x04), -1.5f);
    EXPECT_EQ(mem.f32(large + 0x08), 2.5f);
    // 12345 tenths are 1234.5, which a float holds exactly, so plain equality is enough here.
    EXPECT_EQ(mem.f32(large + 0x0C), static_cast<float>(12345.0 / 10.0));
    EXPECT_EQ(mem.u16(large + 0x12), 0x1FFFu);
    testbench::call_guest(rdram(), &ctx, s11::place_indexed_object_address,
                          {0u, 1u, std::bit_cast<uint32_t>(1.25f), std::bit_cast<uint32_t>(-2.0f),
                           std::bit_cast<uint32_t>(3.5f), 0x12345u});
    EXPECT_EQ(mem.f32(small + 0x04), 1.25f);
    EXPECT_EQ(mem.f32(small + 0x08), -2.0f);
    EXPECT_EQ(mem.f32(small + 0x0C), 3.5f);
    // The yaw argument 0x12345 is cut to its low 16 bits.
    EXPECT_EQ(mem.u16(small + 0x12), 0x2345u);
    mem.write_u32(o1 + 0x2C, 0xAAAA);
    mem.write_u32(o1 + 0x30, 0xBBBB);
    testbench::call_guest(rdram(), &ctx, s11::clear_words_2c_30_address, {o1});
    EXPECT_EQ(mem.u32(o1 + 0x2C), 0u);
    EXPECT_EQ(mem.u32(o1 + 0x30), 0u);
}

using SpawnListsDeathTest = SpawnLists;
// EXPECT_EXIT runs the call in a child process, so the stop does not end the test program. The
// alias gives the suite a name ending in DeathTest, which GoogleTest runs before the other suites.
TEST_F(SpawnListsDeathTest, ASpawnedTaskThatCannotBeMadeStopsTheGame) {
    write_list(first_list, {{1, 0x22, 5, 0, 0, 0, 0, 0x0001, 0}});
    while (count_free_tasks() > 0) root_task(1);
    // The pool has been drained by the loop above, so the one matching record finds no free task.
    EXPECT_EXIT(testbench::call_guest(rdram(), &ctx, s11::run_scene_setup_lists_address, {area, 0x0001u}),
                ::testing::ExitedWithCode(1), "halt_game: the game stopped with code 1");
}

}  // namespace
