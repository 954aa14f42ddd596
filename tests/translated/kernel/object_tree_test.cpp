// The object tree on guest records: creation with kind records and set-ups,
// sibling order by key, the tasks' object lists, destruction, replacement,
// key changes, searches and the task object array.
#include "task_tree_fixture.h"

namespace kernel_test {
namespace {

// Fixture for the object tests, with small pools that a test can run dry. It has two tasks because
// ownership and tree position are separate relations: a task's list holds the objects created for
// it in creation order, while the tree orders siblings by key. A test that calls init again must
// also make its tasks again before it creates objects.
class Objects : public TaskTreeTest {
protected:
    void SetUp() override {
        TaskTreeTest::SetUp();
        // The tests below depend on these counts. The in-use maps are summed over 3 small and 12
        // large records, and one surviving object leaves 19 of the 20 free, since the root object
        // does not come from the pool.
        init({.tasks = 10, .objects = 20, .large_records = 12, .small_records = 3});
        task_a = root_task(5);
        task_b = root_task(3);
    }
    uint32_t free_objects() const { return free_list_length(task_globals::object_free_list); }
    // Counts the records in use by adding up the pool's in-use map, which has one byte per record,
    // so the sum is a count as long as the bytes are 0 or 1. in_use_word is the address of the
    // pointer to the map, not of the map itself. count must be the pool size given to init, or
    // bytes behind the map are added or records are missed.
    uint32_t taken(uint32_t in_use_word, uint32_t count) const {
        uint32_t n = 0;
        for (uint32_t i = 0; i < count; ++i) n += mem.u8(mem.u32(in_use_word) + i);
        return n;
    }
    // Runs the guest routine that lists a task's objects in the task object array, and returns how
    // many it listed. object_array then reads the entries, so call this first.
    uint32_t collect(uint32_t task) {
        return call_guest(rdram(), &ctx, s6::collect_task_objects_address, {task}).v0_u32();
    }
    // Reads count words from the array without any check on how many are valid. Words past the
    // last collected count are whatever was there before.
    std::vector<uint32_t> object_array(uint32_t count) const {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < count; ++i) words.push_back(mem.u32(task_globals::task_object_array + 4 * i));
        return words;
    }
    // Passes the id as a full 32-bit argument, which matters because objects store 16 bits of it.
    uint32_t find(uint32_t id) { return call_guest(rdram(), &ctx, s6::find_object_by_id_address, {id}).v0_u32(); }

    uint32_t task_a = 0;
    uint32_t task_b = 0;
};

TEST_F(Objects, CreationFillsTheObjectFromTheDescriptor) {
    // The head of the free list is the record the next creation takes, so it can be read in
    // advance. Because the record holds garbage, the zeros expected below show that creation wrote
    // them.
    const uint32_t record = mem.u32(task_globals::object_free_list);  // heap garbage in it
    // The descriptor carries a 32-bit id, but the object stores the low half: 0x12345678 becomes
    // 0x5678.
    const uint32_t d = object_descriptor(0x12345678, 0x40, 1, 0x0005, 0x80110040);
    // Written before the creation, because the set-up reads the kind data while the object is
    // being created. The word is expected again at offset 0x1C of the large record.
    mem.write_u32(0x80110040, 0x600DF00D);  // the kind data's first word
    const uint32_t o = call_guest(rdram(), &ctx, s6::create_object_address, {task_a, d}).v0_u32();
    ASSERT_EQ(o, record);
    EXPECT_EQ(mem.u16(o + game_object::id), 0x5678);
    EXPECT_EQ(mem.u32(o + game_object::key), 0x40u);
    EXPECT_EQ(mem.u16(o + game_object::pass_mask), 0x0005);
    EXPECT_EQ(mem.u16(o + game_object::kind), 1);
    EXPECT_EQ(mem.u32(o + game_object::draw_word), 0u);
    EXPECT_EQ(mem.u32(o + game_object::first_child), 0u);
    EXPECT_EQ(mem.u32(o + game_object::parent), 0u);
    // The first top-level object has the root as its prev although its parent reads 0. A first
    // child has prev 0 and a real parent, so code that walks siblings must tell the two cases
    // apart.
    EXPECT_EQ(mem.u32(o + game_object::prev), task_globals::object_root);
    EXPECT_EQ(mem.u32(o + game_object::large_record), mem.u32(task_globals::large_record_pool));
    EXPECT_EQ(mem.u32(o + game_object::small_record), 0u);
    EXPECT_EQ(mem.u8(o + 0x23), heap_garbage);  // not the object core's
    expect_task_list(task_a, {o});
    EXPECT_EQ(top_level_objects(), std::vector<uint32_t>{o});
    // The kind's set-up ran on the object with the descriptor's kind data.
    EXPECT_TRUE(view_setup_ran(mem, o));
    EXPECT_EQ(mem.u32(mem.u32(o + game_object::large_record) + 0x1C), 0x600DF00Du);
}

// Each kind's record size and set-up routine.
class ObjectKinds : public Objects, public ::testing::WithParamInterface<uint16_t> {};

// Creates one object per kind in otherwise unused pools, so the record it takes must be the first
// of its pool and the in-use counts must be exactly 1 and 0.
TEST_P(ObjectKinds, EachKindTakesItsRecordAndItsSetUp) {
    const uint16_t kind = GetParam();
    mem.write_words(0x80110000, {0x00050007, 0x01020304});  // the kind data: a box at (5, 7)
    const uint32_t o = object(task_a, 1, kind);
    ASSERT_NE(o, 0u);
    // Kinds 12 and 13 take a small record; the other kinds from 0 to 15 take a large one, even
    // those for which no set-up is expected.
    const bool small = kind == 12 || kind == 13;
    EXPECT_EQ(mem.u32(o + game_object::small_record), small ? mem.u32(task_globals::small_record_pool) : 0u);
    EXPECT_EQ(mem.u32(o + game_object::large_record), small ? 0u : mem.u32(task_globals::large_record_pool));
    EXPECT_EQ(taken(task_globals::small_record_in_use, 3), small ? 1u : 0u);
    EXPECT_EQ(taken(task_globals::large_record_in_use, 12), small ? 0u : 1u);
    EXPECT_EQ(mem.u16(o + game_object::kind), kind);
    // The expected value is a bool rather than plain true, so a set-up that runs for a kind
    // outside its range fails as well.
    EXPECT_EQ(view_setup_ran(mem, o), kind >= 1 && kind <= last_view_kind) << "the view set-ups";
    // The range leaves kinds 6, 7, 8, 11, 12 and 13. Kinds 9 and 10 are checked through their
    // visible byte below.
    EXPECT_EQ(screen_setup_ran(mem, o, kind, 0x80110000), kind >= 6 && kind <= 13 && kind != 9 && kind != 10)
        << "the model, tile-map and screen set-ups";
    if (kind == 9 || kind == 10) {
        EXPECT_EQ(mem.u8(o + game_object::visible), 0u) << "text objects start hidden";
    }
}

// Range leaves out its end value, so this runs kinds 0 to 15.
INSTANTIATE_TEST_SUITE_P(AllKinds, ObjectKinds, ::testing::Range<uint16_t>(0, 16));

// Siblings run from the highest key to the lowest, and a new object goes behind those with an
// equal key: keys 7, 7, 8 give third, first, second. The task's list ignores keys and stays in
// creation order.
TEST_F(Objects, EqualKeysKeepCreationOrderAndAHigherKeyGoesFirst) {
    const uint32_t first = object(task_a, 7);
    const uint32_t second = object(task_a, 7);
    const uint32_t third = object(task_a, 8);
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{third, first, second}));
    expect_task_list(task_a, {first, second, third});
}

// The extra key argument decides the place and is not stored. Key 5 puts the object between 9 and
// 2, yet its record keeps the descriptor's 1, so stored keys need not descend along the sibling
// list.
TEST_F(Objects, AKeyedCreationIsPlacedByTheGivenKeyButKeepsTheDescriptors) {
    const uint32_t low = object(task_a, 2);
    const uint32_t high = object(task_a, 9);
    const uint32_t d = object_descriptor(0x31, 1);
    const uint32_t keyed = call_guest(rdram(), &ctx, s6::create_object_keyed_address, {task_a, d, 5u}).v0_u32();
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{high, keyed, low}));
    EXPECT_EQ(mem.u32(keyed + game_object::key), 1u);

    // The wrappers must place objects as the plain calls do. Key 10 goes ahead of everything, and
    // the unkeyed creation uses the descriptor's key 1 and goes last, as no sibling stores a lower
    // key.
    const uint32_t wrapped_keyed =
        call_guest(rdram(), &ctx, s6::create_object_keyed_wrapper_address, {task_b, d, 10u}).v0_u32();
    const uint32_t wrapped = call_guest(rdram(), &ctx, s6::create_object_wrapper_address, {task_b, d}).v0_u32();
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{wrapped_keyed, high, keyed, low, wrapped}));
    expect_task_list(task_b, {wrapped_keyed, wrapped});
}

// The task argument, not the parent's task, decides whose list a child joins. The child hangs
// below its parent and does not appear among the top-level objects.
TEST_F(Objects, AChildObjectBelongsToItsOwnTask) {
    const uint32_t parent = object(task_a, 1);
    const uint32_t child = child_object(task_b, parent, 4, 12, 0x99);
    EXPECT_EQ(mem.u32(parent + game_object::first_child), child);
    EXPECT_EQ(mem.u32(child + game_object::parent), parent);
    EXPECT_EQ(mem.u32(child + game_object::prev), 0u);
    EXPECT_EQ(mem.u32(child + game_object::next), 0u);
    EXPECT_EQ(mem.u16(child + game_object::id), 0x99);
    EXPECT_NE(mem.u32(child + game_object::small_record), 0u);
    expect_task_list(task_a, {parent});
    expect_task_list(task_b, {child});
    EXPECT_EQ(top_level_objects(), std::vector<uint32_t>{parent});
}

TEST_F(Objects, AnEmptyObjectPoolCreatesNothingAndChangesNothing) {
    // The large records outnumber the objects, 10 to 5, so it is the object pool that runs out
    // first.
    init({.tasks = 4, .objects = 5, .large_records = 10});
    task_a = root_task(1);
    const uint32_t parent = object(task_a, 1);
    const uint32_t with_child = object(task_a, 1);
    child_object(task_a, with_child, 1);
    // Three objects exist already, so this creates two more and ends when the creation returns 0.
    while (object(task_a, 1) != 0) {
    }
    ASSERT_EQ(free_objects(), 0u);
    const uint32_t d = object_descriptor(1, 1);
    // The descriptor is built before the snapshot, so that building it cannot count as a change
    // made by the failing calls.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_object_address, {task_a, d}).v0_u32(), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_object_keyed_address, {task_a, d, 3u}).v0_u32(), 0u);
    // A childless parent and, in the next call, one that already has a child: a failed creation
    // must leave first_child and the sibling links alone in both situations.
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_child_object_address, {task_a, parent, d}).v0_u32(), 0u);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::create_child_object_address, {task_a, with_child, d}).v0_u32(), 0u);
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

// Without a free kind record of the size the kind needs, the object goes back.
class ObjectRecordsExhausted : public Objects, public ::testing::WithParamInterface<std::tuple<uint16_t, bool>> {};

// Uses up the record pool that the kind needs while objects are still free, so the creation fails
// after its object has been taken. The object must then be back in the pool and linked neither in
// the tree nor in the task's list.
TEST_P(ObjectRecordsExhausted, TheCreationFailsAndTheObjectReturnsToThePool) {
    const auto [kind, as_child] = GetParam();
    const uint32_t parent = object(task_a, 1, 12);  // takes one small record
    const uint32_t sibling = object(task_a, 1, 2);
    // The parent holds one of the 3 small records and the sibling one of the 12 large ones, which
    // leaves 2 or 11. Even the larger case makes 13 objects out of 20, so the object pool is not
    // the limit.
    const uint32_t records = kind == 12 ? 2 : 11;  // the rest of that pool
    for (uint32_t i = 0; i < records; ++i) ASSERT_NE(object(task_b, 1, kind), 0u);
    // Measured after the pool has been filled, so the comparison covers the failing creation
    // alone.
    const uint32_t pool_before = free_objects();
    const auto tree_before = top_level_objects();

    const uint32_t failed = as_child ? child_object(task_a, parent, 1, kind) : object(task_a, 1, kind);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(free_objects(), pool_before);
    EXPECT_EQ(top_level_objects(), tree_before);
    EXPECT_EQ(mem.u32(parent + game_object::first_child), 0u);
    expect_task_list(task_a, {parent, sibling});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectRecordsExhausted,
                         ::testing::Combine(::testing::Values<uint16_t>(12, 3), ::testing::Bool()));

// Destroys an object whose subtree mixes both tasks and both record sizes. Each of the four
// objects must leave its own task's list and give back its own kind of record.
TEST_F(Objects, DestroyingAnObjectFreesItsSubtreeFromEveryTask) {
    const uint32_t before = object(task_a, 9);
    const uint32_t parent = object(task_a, 5, 12);
    const uint32_t after = object(task_a, 1);
    const uint32_t child_b = child_object(task_b, parent, 3);
    const uint32_t grandchild = child_object(task_a, child_b, 1, 13);
    const uint32_t child_b2 = child_object(task_b, parent, 2);
    const uint32_t keeps = object(task_b, 4);
    ASSERT_NE(grandchild, 0u);
    ASSERT_NE(child_b2, 0u);
    const uint32_t pool_before = free_objects();

    destroy_object(parent);

    // The key 4 object now sits between keys 9 and 1, where the destroyed key 5 object and its
    // children were.
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{before, keeps, after}));
    expect_linked(top_level_objects(), task_globals::object_root, 0);
    expect_task_list(task_a, {before, after});
    expect_task_list(task_b, {keeps});
    EXPECT_EQ(free_objects(), pool_before + 4);
    EXPECT_EQ(taken(task_globals::small_record_in_use, 3), 0u);
    // The three large records still in use belong to the survivors before, keeps and after.
    EXPECT_EQ(taken(task_globals::large_record_in_use, 12), 3u);
    // Freed objects must not keep their record pointers, since the pool can hand those records out
    // again.
    for (uint32_t o : {parent, child_b, grandchild, child_b2}) {
        EXPECT_EQ(mem.u32(o + game_object::large_record), 0u);
        EXPECT_EQ(mem.u32(o + game_object::small_record), 0u);
    }
}

// Destroying a task destroys its objects together with everything below them. The child goes
// although it is in task_b's list, while task_b's own top-level object stays and leaves 19 of 20
// free.
TEST_F(Objects, DestroyingATasksObjectsTakesTheirChildrenOfOtherTasks) {
    const uint32_t parent = object(task_a, 5);
    child_object(task_b, parent, 1);
    const uint32_t keeps = object(task_b, 1);
    destroy_task(task_a);
    expect_task_list(task_b, {keeps});
    EXPECT_EQ(top_level_objects(), std::vector<uint32_t>{keeps});
    EXPECT_EQ(free_objects(), 19u);
}

// A replacement is a new object, which by creation order would go to the end of the task's list.
// It takes the old object's index instead: replacing the middle one gives first, replacement,
// last. The task and the parent are not passed in; they come from the old object.
TEST_F(Objects, AReplacementKeepsTheOldObjectsIndexInTheTasksList) {
    const uint32_t first = object(task_a, 1);
    const uint32_t middle = object(task_a, 2);
    const uint32_t last = object(task_a, 3);
    ASSERT_EQ(collect(task_a), 3u);
    const uint32_t d = object_descriptor(0x44, 2);
    const uint32_t replacement = call_guest(rdram(), &ctx, s6::replace_object_address, {middle, d}).v0_u32();
    ASSERT_NE(replacement, 0u);
    EXPECT_EQ(collect(task_a), 3u);
    EXPECT_EQ(object_array(3), (std::vector<uint32_t>{first, replacement, last}));
    expect_task_list(task_a, {first, replacement, last});
    EXPECT_EQ(mem.u32(replacement + game_object::parent), 0u);

    // First in the list, and a child object.
    const uint32_t child = child_object(task_a, last, 1);
    // Index 0 has no predecessor in the task's list, so this covers putting the replacement back
    // at the head.
    const uint32_t new_first = call_guest(rdram(), &ctx, s6::replace_object_address, {first, d}).v0_u32();
    // The old object was a child, so the replacement must end up under the same parent as well as
    // at the same index, here the end of the list.
    const uint32_t new_child = call_guest(rdram(), &ctx, s6::replace_object_address, {child, d}).v0_u32();
    expect_task_list(task_a, {new_first, replacement, last, new_child});
    EXPECT_EQ(child_objects(last), std::vector<uint32_t>{new_child});
    EXPECT_EQ(mem.u32(new_child + game_object::parent), last);
}

// The old object's successor in the task's list is its own child, which is destroyed with it. The
// replacement must therefore be linked to last, the next survivor, and not to the record just
// freed.
TEST_F(Objects, AReplacedObjectsOwnChildrenLeaveNoFreedRecordInTheList) {
    const uint32_t first = object(task_a, 1);
    const uint32_t old = object(task_a, 2);
    child_object(task_a, old, 1);  // right behind `old` in the task's list
    const uint32_t last = object(task_a, 3);
    const uint32_t replacement =
        call_guest(rdram(), &ctx, s6::replace_object_address, {old, object_descriptor(0x44, 2)}).v0_u32();
    expect_task_list(task_a, {first, replacement, last});
}

// The old object does not survive a failed replacement. The result is 0 and the list closes up to
// first, last, so a caller must drop its pointer to the old object in either case.
TEST_F(Objects, AReplacementThatCannotBeCreatedLeavesAConsistentList) {
    const uint32_t first = object(task_a, 1);
    const uint32_t old = object(task_a, 2);
    const uint32_t last = object(task_a, 3);
    // Kind 13 takes small records, so this loop and the next line use up all three. The kind 12
    // replacement then finds none, even though the old object's large record is given back.
    for (uint32_t i = 0; i < 2; ++i) ASSERT_NE(object(task_b, 1, 13), 0u);
    ASSERT_NE(object(task_b, 1, 13), 0u);  // every small record taken
    const uint32_t replacement =
        call_guest(rdram(), &ctx, s6::replace_object_address, {old, object_descriptor(0x44, 2, 12)}).v0_u32();
    EXPECT_EQ(replacement, 0u);
    expect_task_list(task_a, {first, last});
}

TEST_F(Objects, SortKeyChangesMoveTheObjectAmongItsSiblings) {
    const uint32_t a = object(task_a, 5);
    const uint32_t b = object(task_a, 4);
    const uint32_t c = object(task_a, 3);
    call_guest(rdram(), &ctx, s6::set_object_sort_key_address, {c, 6u});
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{c, a, b}));
    // With key 4 the object ties with b and goes behind it, as a newly created object would.
    call_guest(rdram(), &ctx, s6::set_object_sort_key_address, {c, 4u});
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, b, c}));
    expect_linked(top_level_objects(), task_globals::object_root, 0);

    const uint32_t x = child_object(task_a, a, 2);
    const uint32_t y = child_object(task_a, a, 1);
    call_guest(rdram(), &ctx, s6::set_object_sort_key_address, {y, 3u});
    EXPECT_EQ(child_objects(a), (std::vector<uint32_t>{y, x}));
    // The last two arguments are the prev of the first sibling and the common parent: 0 and a for
    // children, the root and 0 for top-level objects.
    expect_linked(child_objects(a), 0, a);
    // Moving objects among their siblings leaves the task's list in creation order.
    expect_task_list(task_a, {a, b, c, x, y});
}

// With no sibling to move among, the call does not store the new key either. The child still reads
// 2 after a request for 9, so later siblings are placed against the old key.
TEST_F(Objects, AnOnlyChildKeepsItsSortKey) {
    const uint32_t parent = object(task_a, 5);
    const uint32_t only = child_object(task_a, parent, 2);
    call_guest(rdram(), &ctx, s6::set_object_sort_key_address, {only, 9u});
    EXPECT_EQ(mem.u32(only + game_object::key), 2u);
}

// The stored id has 16 bits but the searched one is compared at full width, so an id above 0xFFFF
// finds nothing, even where the low half matches.
TEST_F(Objects, SearchesCompareTheSixteenBitId) {
    const uint32_t a = object(task_a, 5, 1, 0x10);
    const uint32_t b = object(task_a, 4, 1, 0x30);
    const uint32_t a1 = child_object(task_a, a, 1, 1, 0x30);  // before b in depth-first order
    const uint32_t b1 = child_object(task_a, b, 1, 1, 0x10030);
    EXPECT_EQ(find(0x30), a1);
    EXPECT_EQ(find(0x10030), 0u);  // no u16 id matches it; b1 keeps 0x0030
    EXPECT_EQ(mem.u16(b1 + game_object::id), 0x30);
    // The search begins at the root object, which itself matches id 0. A search for 0 therefore
    // returns the root and not a null result.
    EXPECT_EQ(find(0), task_globals::object_root);
    EXPECT_EQ(find(0x77), 0u);
    auto find_from = [&](uint32_t id, uint32_t start) {
        return call_guest(rdram(), &ctx, s6::find_object_by_id_from_address, {id, start}).v0_u32();
    };
    // The start object is itself compared. Starting from 0 finds nothing, and starting from a1
    // does not climb to its parent a, which has id 0x10.
    EXPECT_EQ(find_from(0x30, b), b);
    EXPECT_EQ(find_from(0x30, 0), 0u);
    EXPECT_EQ(find_from(0x10, a1), 0u);
}

// An empty task yields 0 and writes nothing, not even a terminator. Readers have to go by the
// returned count, as entries of an earlier collection may still be there.
TEST_F(Objects, CollectingATaskWithoutObjectsLeavesTheArrayAlone) {
    mem.write_words(task_globals::task_object_array, {0x11, 0x22});
    EXPECT_EQ(collect(task_a), 0u);
    EXPECT_EQ(object_array(2), (std::vector<uint32_t>{0x11, 0x22}));
}

// Calls the steps of a creation and a destruction one at a time on a single node: allocate,
// unlink, insert, attach to a task, assign a record, set up, free. The order matters, since each
// step relies on what the earlier ones stored in the node.
TEST_F(Objects, InternalStepsWorkThroughTheirOwnEntries) {
    const uint32_t a = object(task_a, 5);
    const uint32_t b = object(task_a, 3);

    // Allocation also links the node by the given key, so key 4 lands between 5 and 3 at once.
    const uint32_t node = call_guest(rdram(), &ctx, s6::alloc_object_node_address, {task_globals::object_root, 4u}).v0_u32();
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, node, b}));
    EXPECT_EQ(mem.u32(node + game_object::key), 4u);
    EXPECT_EQ(mem.u32(node + game_object::draw_word), 0u);

    call_guest(rdram(), &ctx, s6::unlink_object_address, {node});
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, b}));
    // The insertion takes the key from the node, so it has to be stored first. With key 1 the node
    // goes behind b.
    mem.write_u32(node + game_object::key, 1);
    call_guest(rdram(), &ctx, s6::insert_object_sorted_address, {task_globals::object_root, node});
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, b, node}));

    call_guest(rdram(), &ctx, s6::attach_object_to_task_address, {task_b, node});
    expect_task_list(task_b, {node});
    // The record must be assigned before the set-up runs, because the set-up writes the kind data
    // into it.
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::assign_kind_record_address, {node, 12u}).v0_u32(),
              mem.u32(task_globals::small_record_pool));
    const uint32_t d = object_descriptor(0xABCD, 6, 12, 0x0F, 0x80110080);
    mem.write_u32(0x80110080, 0x600DF00D);  // the kind data's first word: the model's position x
    // The set-up also copies the descriptor's id and key into the node. It returns 0 here on
    // success, so the result does not tell whether it did anything.
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::kind_setup_switch_address, {node, d}).v0_u32(), 0u);
    EXPECT_EQ(mem.u16(node + game_object::id), 0xABCD);
    EXPECT_EQ(mem.u32(node + game_object::key), 6u);  // stored, not moved
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, b, node}));
    EXPECT_EQ(mem.u32(mem.u32(task_globals::small_record_pool) + 0x04), 0x600DF00Du) << "the set-up had the kind data";

    const uint32_t head = mem.u32(task_globals::object_free_list);
    // A nonzero value, so that the clearing done by the free can be seen.
    mem.write_u32(node + game_object::draw_word, 0x1234);
    // One call undoes all the steps: it takes the node out of the tree and the task's list,
    // releases its record and puts the node at the head of the free list, with the former head as
    // its next.
    call_guest(rdram(), &ctx, s6::free_object_node_address, {node});
    EXPECT_EQ(top_level_objects(), (std::vector<uint32_t>{a, b}));
    expect_task_list(task_b, {});
    EXPECT_EQ(mem.u32(task_globals::object_free_list), node);
    EXPECT_EQ(mem.u32(node + game_object::next), head);
    EXPECT_EQ(mem.u32(node + game_object::draw_word), 0u);
    EXPECT_EQ(taken(task_globals::small_record_in_use, 3), 0u);
}

TEST_F(Objects, KindRecordsAreTakenInPoolOrderUntilNoneIsLeft) {
    const uint32_t pool = mem.u32(task_globals::small_record_pool);
    std::vector<uint32_t> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(call_guest(rdram(), &ctx, s6::alloc_small_kind_record_address).v0_u32());
    // Small records are 80 bytes apart. The fourth call finds all three in use and returns 0.
    EXPECT_EQ(records, (std::vector<uint32_t>{pool, pool + 80, pool + 160, 0}));
    // Clearing the in-use byte at index 1 is enough to free that record, and the next allocation
    // returns pool + 80, the one free record.
    mem.write_u8(mem.u32(task_globals::small_record_in_use) + 1, 0);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alloc_small_kind_record_address).v0_u32(), pool + 80);
    const uint32_t large_pool = mem.u32(task_globals::large_record_pool);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alloc_large_kind_record_address).v0_u32(), large_pool);
    EXPECT_EQ(call_guest(rdram(), &ctx, s6::alloc_large_kind_record_address).v0_u32(), large_pool + 184);
}

// Passes 0 for each required record in turn. One snapshot spans all the calls, so a write by any
// of them shows up at the end.
TEST_F(Objects, AMissingRecordArgumentChangesNothing) {
    const uint32_t o = object(task_a, 1);
    const uint32_t d = object_descriptor(1, 1);
    testbench::MemorySnapshot before(rdram());
    for (uint32_t address : {s6::destroy_object_address, s6::set_object_sort_key_address})
        call_guest(rdram(), &ctx, address, {0u, 5u});
    call_guest(rdram(), &ctx, s6::attach_object_to_task_address, {0u, o});
    // These routines must also return 0. For the set-up switch that proves little, as it returns 0
    // on success too, so there the snapshot is what counts.
    for (auto [address, args] : std::vector<std::pair<uint32_t, std::vector<testbench::GuestArg>>>{
             {s6::create_object_address, {0u, d}},
             {s6::create_object_keyed_address, {0u, d, 1u}},
             {s6::create_child_object_address, {0u, o, d}},
             {s6::create_child_object_address, {task_a, 0u, d}},
             {s6::replace_object_address, {0u, d}},
             {s6::collect_task_objects_address, {0u}},
             {s6::assign_kind_record_address, {0u, 1u}},
             {s6::kind_setup_switch_address, {0u, d}}})
        EXPECT_EQ(call_guest(rdram(), &ctx, address, args).v0_u32(), 0u) << std::hex << address;
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

// A comb of objects: a chain each with a later sibling.
TEST_F(Objects, DeepObjectTreesAreSearchedAndDestroyedWithoutWritingPastTheStack) {
    // The comb takes 2 × 130 = 260 objects, so neither pool runs out.
    init({.tasks = 4, .objects = 300, .large_records = 300});
    const uint32_t task = root_task(1);
    std::vector<uint32_t> spine, teeth;
    uint32_t parent = 0;
    for (uint32_t level = 0; level < 130; ++level) {
        // Key 2 puts each spine object ahead of its tooth with key 1. A depth-first walk thus goes
        // down first and leaves one sibling pending per level, 130 in all, which is what strains
        // the search stack.
        spine.push_back(parent == 0 ? object(task, 2, 1, 0x1000 + level) : child_object(task, parent, 2, 1, 0x1000 + level));
        teeth.push_back(parent == 0 ? object(task, 1, 1, 0x2000 + level) : child_object(task, parent, 1, 1, 0x2000 + level));
        parent = spine.back();
    }
    // The sentinels go in before the first search and stay for the destruction, so both are
    // checked against the same words.
    write_sentinels_after(task_globals::object_search_stack);
    // teeth[0] comes last in depth-first order, so this search passes through the whole comb.
    // teeth[129] is the first tooth met after the bottom of the spine.
    EXPECT_EQ(find(0x2000), teeth[0]);
    EXPECT_EQ(find(0x2000 + 129), teeth[129]);
    expect_sentinels_after(task_globals::object_search_stack);

    destroy_object(spine[0]);
    expect_sentinels_after(task_globals::object_search_stack);
    // Destroying spine[0] frees 130 spine objects and 129 teeth. Only teeth[0], its top-level
    // sibling, is left with its record.
    EXPECT_EQ(free_objects(), 299u);
    EXPECT_EQ(taken(task_globals::large_record_in_use, 300), 1u);
    expect_task_list(task, {teeth[0]});
}

// Of 105 objects the first 100 in creation order are listed and the rest are left out without any
// sign, so a count of 100 can mean that the task has more.
TEST_F(Objects, TheObjectArrayHoldsAHundredObjectsAtMost) {
    init({.tasks = 4, .objects = 120, .large_records = 120});
    const uint32_t task = root_task(1);
    std::vector<uint32_t> created;
    for (int i = 0; i < 105; ++i) created.push_back(object(task, 1));
    // The array is 100 words of 4 bytes, so this is the first word behind it, which a 101st entry
    // would overwrite.
    const uint32_t after_array = task_globals::task_object_array + 400;
    mem.write_u32(after_array, 0x5EB00000);
    EXPECT_EQ(collect(task), 100u);
    EXPECT_EQ(object_array(100), std::vector<uint32_t>(created.begin(), created.begin() + 100));
    EXPECT_EQ(mem.u32(after_array), 0x5EB00000u);
}

// The per-frame pools: consecutive blocks, then the last block again.
struct FramePool {
    const char* name;
    uint32_t function;
    // Address of the guest word that holds the next block's address; the allocation moves it on.
    uint32_t pointer_word;
    // Address of the guest word that holds the pool's end, the first address past the last block.
    uint32_t limit_word;
    // Block size in bytes, which is also the distance between consecutive blocks.
    uint32_t step;
};

class FramePools : public TaskTreeTest, public ::testing::WithParamInterface<FramePool> {};

// Once the pointer reaches the limit, the allocation returns the last block again instead of 0 and
// leaves the pointer alone. For 64-byte blocks the further calls all give 0x803000C0, so late
// callers share one block and overwrite each other's data, but stay inside the pool.
TEST_P(FramePools, HandOutConsecutiveBlocksAndNeverOneOutsideThePool) {
    const FramePool& p = GetParam();
    constexpr uint32_t start = 0x80300000;
    constexpr uint32_t blocks = 4;
    mem.write_u32(p.pointer_word, start);
    mem.write_u32(p.limit_word, start + blocks * p.step);
    for (uint32_t i = 0; i < blocks; ++i)
        EXPECT_EQ(call_guest(rdram(), &ctx, p.function).v0_u32(), start + i * p.step) << i;
    EXPECT_EQ(mem.u32(p.pointer_word), start + blocks * p.step);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call_guest(rdram(), &ctx, p.function).v0_u32(), start + (blocks - 1) * p.step);
    EXPECT_EQ(mem.u32(p.pointer_word), start + blocks * p.step);
}

const FramePool frame_pools[] = {
    {"Matrices", s6::alloc_frame_matrix_address, task_globals::frame_matrix_pointer, task_globals::frame_matrix_limit, 64},
    {"Blocks16", s6::alloc_frame_block16_address, task_globals::frame_block16_pointer, task_globals::frame_block16_limit,
     16}};

INSTANTIATE_TEST_SUITE_P(Both, FramePools, ::testing::ValuesIn(frame_pools), case_name<FramePool>);

}  // namespace
}  // namespace kernel_test
