// The task system on guest records: pools, creation and insertion order,
// destruction of subtrees with their objects, replacement, priority changes,
// searches and the pool counters.
#include "task_tree_fixture.h"

namespace kernel_test {
namespace {

using Tasks = TaskTreeTest;

TEST_F(Tasks, InitTakesEveryPoolFromTheHeapInOrderAndLinksThem) {
    mem.write_u32(task_globals::task_root, 0x80123456);
    init({.tasks = 3, .objects = 2, .matrices = 5, .large_records = 4, .small_records = 6});

    // Eight allocations in this order: 180-byte tasks, 52-byte objects, 184-byte large records and
    // one in-use byte for each, 80-byte small records and their in-use bytes, and two equal matrix
    // pools of 64 bytes per matrix.
    EXPECT_EQ(heap_block_sizes(), testbench::heap_block_sizes_for({3 * 180, 2 * 52, 4 * 184, 4, 6 * 80, 6, 5 * 64, 5 * 64}));
    EXPECT_EQ(mem.u8(task_globals::task_walk_stop), 1);
    EXPECT_EQ(mem.u32(task_globals::task_system_marker), 0x43781902u);
    EXPECT_EQ(mem.u16(task_globals::task_capacity_word), 3);
    EXPECT_EQ(mem.u32(task_globals::task_root), 0u);
    EXPECT_EQ(mem.u32(task_globals::object_root), 0u);

    const uint32_t tasks = mem.u32(task_globals::task_free_list);
    EXPECT_EQ(siblings_from(tasks), (std::vector<uint32_t>{tasks, tasks + 180, tasks + 360}));
    const uint32_t objects = mem.u32(task_globals::object_free_list);
    EXPECT_EQ(siblings_from(objects), (std::vector<uint32_t>{objects, objects + 52}));

    EXPECT_EQ(mem.u16(task_globals::large_record_count), 4);
    EXPECT_EQ(mem.u16(task_globals::small_record_count), 6);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(mem.u32(task_globals::large_record_in_use) + i), 0);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u8(mem.u32(task_globals::small_record_in_use) + i), 0);
    EXPECT_NE(mem.u32(task_globals::large_record_pool), 0u);
    EXPECT_NE(mem.u32(task_globals::small_record_pool), 0u);
    EXPECT_NE(mem.u32(task_globals::frame_matrix_pool_0), 0u);
    EXPECT_NE(mem.u32(task_globals::frame_matrix_pool_1), mem.u32(task_globals::frame_matrix_pool_0));
    EXPECT_EQ(mem.u16(task_globals::frame_matrix_count), 5);
}

TEST_F(Tasks, PoolsOfOneAndNoneLeaveFreeListsThatMatchTheirCounts) {
    // The two ends of linking a pool: a single record must end the list at once, and a count of 0
    // must leave the head 0 instead of pointing at a record that does not exist.
    init({.tasks = 1, .objects = 0, .matrices = 1, .large_records = 1, .small_records = 0});
    const uint32_t task = mem.u32(task_globals::task_free_list);
    EXPECT_EQ(siblings_from(task), std::vector<uint32_t>{task});
    EXPECT_EQ(mem.u32(task_globals::object_free_list), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_used_tasks_address).v0_u32(), 0u);
}

TEST_F(Tasks, AHeapThatCannotGiveAPoolLeavesItEmpty) {
    // When the heap gives nothing, the counts must be 0 too, or a later search for a spare record
    // would run over in-use bytes that are not there.
    exhaust_heap();
    init();
    EXPECT_EQ(mem.u32(task_globals::task_free_list), 0u);
    EXPECT_EQ(mem.u16(task_globals::task_capacity_word), 0);
    EXPECT_EQ(mem.u16(task_globals::large_record_count), 0);
    EXPECT_EQ(mem.u16(task_globals::small_record_count), 0);
    EXPECT_EQ(mem.u16(task_globals::frame_matrix_count), 0);
    EXPECT_EQ(root_task(1), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alloc_large_kind_record_address).v0_u32(), 0u);
}

TEST_F(Tasks, CountersGiveZeroBeforeInitialisation) {
    for (uint32_t address : {s6::task_capacity_address, s6::count_free_tasks_address, s6::count_used_tasks_address})
        EXPECT_EQ(call_guest(rdram(), &ctx, address).v0_u32(), 0u) << std::hex << address;
    // The raw free-list count does not look at the marker.
    mem.write_u32(task_globals::task_free_list, 0x80300000);
    // Two records linked by hand through their first word, which is next. The raw count finds
    // both, while the guarded one still gives 0.
    mem.write_u32(0x80300000, 0x80300100);
    mem.write_u32(0x80300100, 0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_task_free_list_address).v0_u32(), 2u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_free_tasks_address).v0_u32(), 0u);
}

TEST_F(Tasks, CountersAfterThreeCreations) {
    init({.tasks = 10});
    const uint32_t top = root_task(5);
    child_task(top, 1);
    child_task(top, 2);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::task_capacity_address).v0_u32(), 10u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_used_tasks_address).v0_u32(), 3u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_free_tasks_address).v0_u32(), 7u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::count_task_free_list_address).v0_u32(), 7u);
}

TEST_F(Tasks, CreationCopiesTheDescriptorAndClearsTheRest) {
    init();
    // Creation takes the head of the free list, so the record is known beforehand. It still holds
    // the heap's garbage, which gives the zero checks below their meaning: a field that creation
    // skipped would not read 0.
    const uint32_t record = mem.u32(task_globals::task_free_list);  // heap garbage in it
    const uint32_t d = task_descriptor(0xCAFE0001, 7, 0x80500000, 0x80500010, 0x80500020);
    const uint32_t task = call_guest(rdram(), &ctx, s6::create_root_task_address, {d}).v0_u32();
    ASSERT_EQ(task, record);
    EXPECT_EQ(mem.u32(task + game_task::id), 0xCAFE0001u);
    EXPECT_EQ(mem.u32(task + game_task::priority), 7u);
    EXPECT_EQ(mem.u32(task + game_task::pre_handler), 0x80500000u);
    EXPECT_EQ(mem.u32(task + game_task::state_handler), 0x80500010u);
    EXPECT_EQ(mem.u32(task + game_task::post_handler), 0x80500020u);
    EXPECT_EQ(mem.u32(task + game_task::first_object), 0u);
    EXPECT_EQ(mem.u32(task + game_task::first_child), 0u);
    EXPECT_EQ(mem.u16(task + game_task::flags), 0);
    // The garbage byte times 0x101 fills both bytes of the halfword, so this value shows that
    // creation has not written it.
    EXPECT_EQ(mem.u16(task + 0x2A), heap_garbage * 0x101u);  // not the task system's
    for (uint32_t i = 0; i < game_task::work_size; ++i) ASSERT_EQ(mem.u8(task + game_task::work + i), 0) << i;
    // The first top-level task has the address of task_root as prev, as if the root were a node
    // before it, and no parent.
    EXPECT_EQ(mem.u32(task + game_task::prev), task_globals::task_root);
    EXPECT_EQ(mem.u32(task + game_task::parent), 0u);
    EXPECT_EQ(top_level_tasks(), std::vector<uint32_t>{task});
}

// Below a parent the first child has prev 0, unlike the first top-level task, whose prev is
// task_root; the parent's first_child is the link that leads to it.
TEST_F(Tasks, TheFirstChildOfATaskStandsAlone) {
    init();
    const uint32_t parent = root_task(5);
    const uint32_t child = child_task(parent, 9);
    EXPECT_EQ(mem.u32(parent + game_task::first_child), child);
    EXPECT_EQ(mem.u32(child + game_task::next), 0u);
    EXPECT_EQ(mem.u32(child + game_task::prev), 0u);
    EXPECT_EQ(mem.u32(child + game_task::first_child), 0u);
    EXPECT_EQ(mem.u32(child + game_task::parent), parent);
    EXPECT_EQ(mem.u32(child + game_task::priority), 9u);
}

// Siblings 5, 3, 3 and one more: where it lands, among tasks and among
// objects, at the top level and below a parent.
struct InsertionCase {
    uint32_t key;
    size_t position;
};
enum class Tree { tasks, objects };

class SiblingInsertion : public TaskTreeTest,
                         public ::testing::WithParamInterface<std::tuple<InsertionCase, Tree, bool>> {};

// Runs the same keys over tasks and objects, each at the top level and below a parent, since both
// trees keep the same order.
TEST_P(SiblingInsertion, ANewNodeGoesBeforeTheFirstLowerSiblingAndAfterEqualOnes) {
    const auto [c, tree, top_level] = GetParam();
    init();
    const bool tasks = tree == Tree::tasks;
    const uint32_t owner = tasks && top_level ? 0 : root_task(100);
    const uint32_t parent = top_level ? 0 : tasks ? owner : object(owner, 100);
    auto create = [&](uint32_t key) {
        if (tasks) return top_level ? root_task(key) : child_task(parent, key);
        return top_level ? object(owner, key) : child_object(owner, parent, key);
    };
    // Braced initialisers run from left to right, so the siblings are created as 5, 3, 3 and the
    // two equal keys keep their order of creation.
    std::vector<uint32_t> expected = {create(5), create(3), create(3)};
    const uint32_t added = create(c.key);
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.position), added);

    // The offset of a task's first_child is used for a parent object as well, so this holds only
    // while both records keep that link in the same place.
    const std::vector<uint32_t> list = top_level ? (tasks ? top_level_tasks() : top_level_objects())
                                                 : siblings_from(mem.u32(parent + game_task::first_child));
    EXPECT_EQ(list, expected);
    const uint32_t root = tasks ? task_globals::task_root : task_globals::object_root;
    expect_linked(list, top_level ? root : 0, parent);
}

// An equal key goes behind the last of its equals, so 3 lands at 3 and 5 at 1. 0x80000000 comes
// first because keys compare unsigned; as a signed number it would be the lowest and land at 3.
// Six keys, two trees and two levels make 24 tests.
INSTANTIATE_TEST_SUITE_P(Keys, SiblingInsertion,
                         ::testing::Combine(::testing::Values(InsertionCase{3, 3}, InsertionCase{4, 1},
                                                              InsertionCase{0x80000000, 0}, InsertionCase{5, 1},
                                                              InsertionCase{6, 0}, InsertionCase{0, 3}),
                                            ::testing::Values(Tree::tasks, Tree::objects), ::testing::Bool()));

TEST_F(Tasks, AnEmptyPoolCreatesNothingAndChangesNothing) {
    init({.tasks = 2});
    const uint32_t lone_parent = root_task(5);
    const uint32_t parent_with_child = root_task(4);
    child_task(parent_with_child, 1);
    const uint32_t d = task_descriptor(1, 1);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_root_task_address, {d}).v0_u32(), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_task_address, {lone_parent, d}).v0_u32(), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_task_address, {parent_with_child, d}).v0_u32(), 0u);
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

// Seven tasks and seven objects exist before the call. Destroying a takes a, b, c, d and e, so 8
// of 10 tasks are free again; their five objects and foreign_child go too, so 9 of 10 objects are
// free.
TEST_F(Tasks, DestroyingATaskFreesItsSubtreeAndAllTheirObjects) {
    init({.tasks = 10, .objects = 10, .large_records = 10, .small_records = 4});
    const uint32_t before_a = root_task(9);
    const uint32_t a = root_task(5);
    const uint32_t after_a = root_task(1);
    const uint32_t b = child_task(a, 3);
    const uint32_t c = child_task(a, 2);
    const uint32_t d = child_task(b, 1);
    const uint32_t e = child_task(b, 0);
    const uint32_t a_obj = object(a, 1);
    const uint32_t b_obj = object(b, 1, 12);
    object(d, 1);
    object(d, 2);
    object(c, 1);
    // An object of an unrelated task under B's object goes with it.
    const uint32_t other_obj = object(after_a, 5);
    const uint32_t foreign_child = child_object(after_a, b_obj, 1);
    ASSERT_NE(e, 0u);
    ASSERT_NE(foreign_child, 0u);

    destroy_task(a);

    EXPECT_EQ(top_level_tasks(), (std::vector<uint32_t>{before_a, after_a}));
    expect_linked(top_level_tasks(), task_globals::task_root, 0);
    EXPECT_EQ(count_free_tasks(), 8u);
    EXPECT_EQ(free_list_length(task_globals::object_free_list), 9u);
    // foreign_child belonged to after_a, so it must also leave that task's own object list; a link
    // left there would lead to a freed record.
    expect_task_list(after_a, {other_obj});
    EXPECT_EQ(top_level_objects(), std::vector<uint32_t>{other_obj});
    EXPECT_EQ(mem.u32(a + game_task::first_child), 0u);
    EXPECT_EQ(mem.u32(a_obj + game_object::large_record), 0u);
    EXPECT_EQ(mem.u8(mem.u32(task_globals::small_record_in_use)), 0);
    // Only other_obj's record stays taken.
    uint32_t taken = 0;
    for (uint32_t i = 0; i < 10; ++i) taken += mem.u8(mem.u32(task_globals::large_record_in_use) + i);
    EXPECT_EQ(taken, 1u);
}

TEST_F(Tasks, DestroyingAChildKeepsItsSiblingsLinked) {
    init();
    const uint32_t parent = root_task(5);
    const uint32_t first = child_task(parent, 3);
    const uint32_t middle = child_task(parent, 2);
    const uint32_t last = child_task(parent, 1);
    // Removing the first child must move the parent's first_child on to middle, and middle's prev
    // must become 0.
    destroy_task(first);
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{middle, last}));
    expect_linked(child_tasks(parent), 0, parent);
    destroy_task(last);
    EXPECT_EQ(child_tasks(parent), std::vector<uint32_t>{middle});
    // Freed records go to the head of the free list.
    EXPECT_EQ(mem.u32(task_globals::task_free_list), last);
    EXPECT_EQ(mem.u32(last + game_task::next), first);
}

TEST_F(Tasks, ReplacingATaskKeepsItsLevel) {
    init();
    const uint32_t top = root_task(5, 1);
    const uint32_t other = root_task(3, 2);
    const uint32_t c1 = child_task(top, 8);
    const uint32_t c2 = child_task(top, 4);
    const uint32_t c3 = child_task(top, 2);

    // The new task is placed by its own priority, not in the old one's place: c1 led with 8, and 3
    // falls between 4 and 2.
    const uint32_t new_child =
        call_guest(rdram(), &ctx, s6::replace_task_address, {c1, task_descriptor(0x77, 3)}).v0_u32();
    ASSERT_NE(new_child, 0u);
    EXPECT_EQ(child_tasks(top), (std::vector<uint32_t>{c2, new_child, c3}));
    expect_linked(child_tasks(top), 0, top);
    EXPECT_EQ(mem.u32(new_child + game_task::id), 0x77u);

    // Replacing a parent destroys its children as well: only other and the new task remain in use,
    // which leaves 8 free. With priority 1 it goes behind other, which has 3.
    const uint32_t new_top = call_guest(rdram(), &ctx, s6::replace_task_address, {top, task_descriptor(0x78, 1)}).v0_u32();
    EXPECT_EQ(top_level_tasks(), (std::vector<uint32_t>{other, new_top}));
    EXPECT_EQ(mem.u32(new_top + game_task::parent), 0u);
    EXPECT_EQ(mem.u32(new_top + game_task::first_child), 0u);
    EXPECT_EQ(count_free_tasks(), 8u);
}

TEST_F(Tasks, PriorityChangesMoveTheTaskAmongItsSiblings) {
    init();
    const uint32_t parent = root_task(50);
    const uint32_t a = child_task(parent, 5);
    const uint32_t b = child_task(parent, 4);
    const uint32_t c = child_task(parent, 3);

    // 6 beats the 5 of a, so c moves to the front; at 4 it then equals b and goes after it, the
    // same rule as for insertion.
    call_guest(rdram(), &ctx, s6::set_task_priority_address, {c, 6u});
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{c, a, b}));
    call_guest(rdram(), &ctx, s6::set_task_priority_address, {c, 4u});
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{a, b, c}));
    expect_linked(child_tasks(parent), 0, parent);
    EXPECT_EQ(mem.u32(c + game_task::priority), 4u);

    // A lone top-level task still takes the new priority: its prev is task_root.
    call_guest(rdram(), &ctx, s6::set_task_priority_address, {parent, 7u});
    EXPECT_EQ(mem.u32(parent + game_task::priority), 7u);
    EXPECT_EQ(top_level_tasks(), std::vector<uint32_t>{parent});
    expect_linked(top_level_tasks(), task_globals::task_root, 0);
}

TEST_F(Tasks, AnOnlyChildKeepsItsPriority) {
    init();
    const uint32_t parent = root_task(50);
    const uint32_t only = child_task(parent, 5);
    // With neither next nor prev there is nothing to move it among, and the request for 9 has no
    // effect at all; the stored 5 stays. A lone top-level task differs because its prev is not 0.
    call_guest(rdram(), &ctx, s6::set_task_priority_address, {only, 9u});
    EXPECT_EQ(mem.u32(only + game_task::priority), 5u);
}

TEST_F(Tasks, HandlerSettersStoreTheirWords) {
    init();
    const uint32_t task = root_task(1);
    call_guest(rdram(), &ctx, s6::set_task_handler_address, {task, 0x80500040u});
    call_guest(rdram(), &ctx, s6::set_task_pre_handler_address, {task, 0x80500050u});
    call_guest(rdram(), &ctx, s6::set_task_post_handler_address, {task, 0x80500060u});
    EXPECT_EQ(mem.u32(task + game_task::state_handler), 0x80500040u);
    EXPECT_EQ(mem.u32(task + game_task::pre_handler), 0x80500050u);
    EXPECT_EQ(mem.u32(task + game_task::post_handler), 0x80500060u);
}

TEST_F(Tasks, SearchesFollowWalkOrder) {
    init();
    const uint32_t a = root_task(5, 1);
    const uint32_t b = root_task(3, 7);
    const uint32_t a1 = child_task(a, 2, 7);  // earlier in walk order than b
    const uint32_t a2 = child_task(a, 1, 9);
    const uint32_t b1 = child_task(b, 1, 9);

    auto find = [&](uint32_t id) { return call_guest(rdram(), &ctx, s6::find_task_by_id_address, {id}).v0_u32(); };
    auto find_from = [&](uint32_t id, uint32_t start) {
        return call_guest(rdram(), &ctx, s6::find_task_by_id_from_address, {id, start}).v0_u32();
    };
    // The walk goes down before it goes on: a, a1, a2, b, b1. So a1 is met before b, though b
    // stands higher in the tree.
    EXPECT_EQ(find(7), a1);
    EXPECT_EQ(find(9), a2);
    EXPECT_EQ(find(0x1234), 0u);
    // Id 0 gives the address of task_root, neither a task nor 0, so a caller must not take the
    // nonzero result for a record.
    EXPECT_EQ(find(0), task_globals::task_root);
    EXPECT_EQ(find_from(9, b), b1);
    EXPECT_EQ(find_from(9, a1), a2);     // later siblings are searched
    EXPECT_EQ(find_from(1, a2), 0u);     // the parent and earlier siblings are not
    EXPECT_EQ(find_from(7, a2), 0u);     // nor the parent's later siblings
    EXPECT_EQ(find_from(7, 0), 0u);
}

using DeepTasks = TaskTreeTest;

TEST_F(DeepTasks, SearchesAndDestructionGoPastAFullStackWithoutWritingBeyondIt) {
    init({.tasks = 300});
    const Comb c = comb(130);
    // The words after the search stack are marked so that a push beyond its end would show. The
    // searches must still reach the last of the 130 teeth, whose ids count up from 0x2000.
    write_sentinels_after(task_globals::task_search_stack);

    EXPECT_EQ(call_guest(rdram(), &ctx, s6::find_task_by_id_address, {0x2000u}).v0_u32(), c.teeth[0]);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::find_task_by_id_address, {0x2000u + 129}).v0_u32(), c.teeth[129]);
    expect_sentinels_after(task_globals::task_search_stack);

    destroy_task(c.spine[0]);
    // One task of 300 remains, the first tooth, which is itself at the top level; the rest of the
    // comb came back to the pool despite its depth.
    EXPECT_EQ(count_free_tasks(), 299u);
    EXPECT_EQ(top_level_tasks(), std::vector<uint32_t>{c.teeth[0]});
    expect_sentinels_after(task_globals::task_search_stack);
}

TEST_F(Tasks, InternalStepsWorkThroughTheirOwnEntries) {
    init();
    const uint32_t parent = root_task(10);
    const uint32_t a = child_task(parent, 5);
    const uint32_t b = child_task(parent, 3);

    // The node is inserted by the given key next to a sibling that is already linked: 4 falls
    // between 5 and 3.
    const uint32_t node = call_guest(rdram(), &ctx, s6::alloc_task_node_address, {a, 4u}).v0_u32();
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{a, node, b}));
    EXPECT_EQ(mem.u32(node + game_task::priority), 4u);

    call_guest(rdram(), &ctx, s6::unlink_task_address, {a});
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{node, b}));
    EXPECT_EQ(mem.u32(a + game_task::next), node);  // its own links stay
    // Insertion reads the priority from the record, so it is changed while the task is out of the
    // list; a change in place would break the order of the siblings.
    mem.write_u32(a + game_task::priority, 9);
    // node serves as the way into the list. The unlinked task, now at 9, goes in front of it, so
    // the parent's first_child has to change too.
    call_guest(rdram(), &ctx, s6::insert_task_sorted_address, {node, a});
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{a, node, b}));
    expect_linked(child_tasks(parent), 0, parent);

    const uint32_t head = mem.u32(task_globals::task_free_list);
    call_guest(rdram(), &ctx, s6::free_task_node_address, {b});
    EXPECT_EQ(child_tasks(parent), (std::vector<uint32_t>{a, node}));
    EXPECT_EQ(mem.u32(task_globals::task_free_list), b);
    EXPECT_EQ(mem.u32(b + game_task::next), head);

    mem.write_u32(a + game_task::first_object, 0x1234);
    call_guest(rdram(), &ctx, s6::init_task_from_descriptor_address, {a, task_descriptor(0x55, 5)});
    EXPECT_EQ(mem.u32(a + game_task::id), 0x55u);
    EXPECT_EQ(mem.u32(a + game_task::first_object), 0u);
}

TEST_F(Tasks, AMissingTaskArgumentChangesNothing) {
    init();
    root_task(1);
    const uint32_t d = task_descriptor(1, 1);
    testbench::MemorySnapshot before(rdram());
    for (uint32_t address : {s6::destroy_task_address, s6::set_task_handler_address, s6::set_task_pre_handler_address,
                             s6::set_task_post_handler_address, s6::set_task_priority_address}) {
        // The second argument is a handler for the three handler setters and a priority for
        // set_task_priority; with task 0 neither may be stored.
        call_guest(rdram(), &ctx, address, {0u, 0x80500000u});
    }
    // A parent of 0 does not mean the top level: create_task refuses it, and top-level tasks are
    // made through create_root_task.
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_task_address, {0u, d}).v0_u32(), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::replace_task_address, {0u, d}).v0_u32(), 0u);
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

}  // namespace
}  // namespace kernel_test
