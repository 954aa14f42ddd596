// The task system: its pools, the creation, replacement and destruction of
// tasks, their ordering by priority among siblings, the searches by id and
// the pool counters. Tasks are records in guest memory taken from a free list;
// every edit keeps the running walk (task_walk_current, task_walk_next and its
// stack) pointing at live tasks only.
#include "velquora/guest.h"
#include "task_tree_access.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::access;
namespace s6 = velquora::section_6;

// Takes a pool of `count` records of `size` bytes from the game heap. A pool
// the heap cannot give holds no records, so nothing is ever written through a
// null block, and an empty pool has an empty free list.
struct Pool {
    uint32_t block;
    uint16_t count;
    uint32_t first_free() const { return count != 0 ? block : 0; }
};

Pool alloc_pool(uint8_t* rdram, zephr_context* ctx, uint16_t count, uint32_t size) {
    const uint32_t block = call_guest(rdram, ctx, s6::heap_alloc, count * size);
    return {block, block != 0 ? count : uint16_t{0}};
}

// Links the records of a pool in address order through their first word, the
// last one to 0.
void link_free_records(uint8_t* rdram, const Pool& pool, uint32_t size) {
    if (pool.count == 0) return;
    for (uint32_t i = 1; i < pool.count; ++i) store_u32(rdram, pool.block + (i - 1) * size, pool.block + i * size);
    store_u32(rdram, pool.block + (pool.count - 1u) * size, 0);
}

// The kind-record pool with its in-use bytes, all free.
void init_kind_pool(uint8_t* rdram, zephr_context* ctx, uint16_t count, uint32_t size, uint32_t count_word,
                    uint32_t pool_word, uint32_t in_use_word) {
    store_u16(rdram, count_word, count);
    const Pool records = alloc_pool(rdram, ctx, count, size);
    store_u32(rdram, pool_word, records.block);
    const Pool in_use = alloc_pool(rdram, ctx, count, 1);
    store_u32(rdram, in_use_word, in_use.block);
    for (uint32_t i = 0; i < in_use.count; ++i) store_u8(rdram, in_use.block + i, 0);
    if (records.count == 0 || in_use.count == 0) store_u16(rdram, count_word, 0);
}

uint32_t pop_free_task(uint8_t* rdram) {
    const uint32_t task = load_u32(rdram, task_globals::task_free_list);
    if (task != 0) store_u32(rdram, task_globals::task_free_list, load_u32(rdram, task + game_task::next));
    return task;
}

// A freed task must not stay where the walk will look for the next task to
// visit: the entries of the walk stack that name it move on to its next
// sibling, as task_walk_next does. Entries above the walk's depth are stale
// words that the walk overwrites before it reads them again.
void move_walk_entries_past(uint8_t* rdram, uint32_t task) {
    const uint32_t next = load_u32(rdram, task + game_task::next);
    for (uint32_t i = 0; i < fixed_array_entries; ++i) {
        const uint32_t entry = task_globals::task_walk_stack + 4 * i;
        if (load_u32(rdram, entry) == task) store_u32(rdram, entry, next);
    }
}

bool task_system_ready(const uint8_t* rdram) {
    return load_u32(rdram, task_globals::task_system_marker) == task_globals::task_system_marker_value;
}

uint32_t free_list_length(const uint8_t* rdram) {
    uint32_t count = 0;
    for (uint32_t task = load_u32(rdram, task_globals::task_free_list); task != 0; task = load_u32(rdram, task + game_task::next))
        ++count;
    return count;
}

void store_handler(uint8_t* rdram, zephr_context* ctx, uint32_t offset) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;
    store_u32(rdram, task + offset, arg_u32(ctx, 1));
}

}  // namespace

// init_task_system(tasks, objects, matrices per frame, large kind records; small kind records on the stack)
ZEPHR_FUNC void func_80005444_006044(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t tasks = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t objects = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint16_t matrices = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint16_t large_records = static_cast<uint16_t>(arg_u32(ctx, 3));
    const uint16_t small_records = static_cast<uint16_t>(arg_word(rdram, ctx, 4));

    store_u8(rdram, task_globals::task_walk_stop, 1);

    const Pool task_pool = alloc_pool(rdram, ctx, tasks, game_task::size);
    store_u32(rdram, task_globals::task_free_list, task_pool.first_free());
    store_u16(rdram, task_globals::task_capacity_word, task_pool.count);
    store_u32(rdram, task_globals::task_system_marker, task_globals::task_system_marker_value);
    link_free_records(rdram, task_pool, game_task::size);
    store_u32(rdram, task_globals::task_root + game_task::next, 0);

    const Pool object_pool = alloc_pool(rdram, ctx, objects, game_object::size);
    store_u32(rdram, task_globals::object_free_list, object_pool.first_free());
    link_free_records(rdram, object_pool, game_object::size);
    store_u32(rdram, task_globals::object_root + game_object::next, 0);

    init_kind_pool(rdram, ctx, large_records, large_kind_record_size, task_globals::large_record_count,
                   task_globals::large_record_pool, task_globals::large_record_in_use);
    init_kind_pool(rdram, ctx, small_records, small_kind_record_size, task_globals::small_record_count,
                   task_globals::small_record_pool, task_globals::small_record_in_use);

    const Pool matrices_0 = alloc_pool(rdram, ctx, matrices, frame_matrix_size);
    store_u32(rdram, task_globals::frame_matrix_pool_0, matrices_0.block);
    const Pool matrices_1 = alloc_pool(rdram, ctx, matrices, frame_matrix_size);
    store_u32(rdram, task_globals::frame_matrix_pool_1, matrices_1.block);
    store_u16(rdram, task_globals::frame_matrix_count, matrices_1.count != 0 ? matrices_0.count : uint16_t{0});
}

// create_root_task(descriptor) -> task or 0
ZEPHR_FUNC void func_80005624_006224(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t descriptor = arg_u32(ctx, 0);
    const uint32_t priority = load_u32(rdram, descriptor + task_descriptor::priority);
    const uint32_t task = call_guest(rdram, ctx, s6::alloc_task_node, task_globals::task_root, priority);
    if (task != 0) call_guest(rdram, ctx, s6::init_task_from_descriptor, task, descriptor);
    return_u32(ctx, task);
}

// create_task(parent, descriptor) -> task or 0
ZEPHR_FUNC void func_80005670_006270(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    uint32_t task = 0;
    if (!missing(parent)) {
        const uint32_t first_child = load_u32(rdram, parent + game_task::first_child);
        if (first_child == 0) {
            task = pop_free_task(rdram);
            if (task != 0) {
                store_u32(rdram, parent + game_task::first_child, task);
                store_u32(rdram, task + game_task::next, 0);
                store_u32(rdram, task + game_task::prev, 0);
                store_u32(rdram, task + game_task::first_child, 0);
                store_u32(rdram, task + game_task::parent, parent);
            }
        } else {
            const uint32_t priority = load_u32(rdram, descriptor + task_descriptor::priority);
            task = call_guest(rdram, ctx, s6::alloc_task_node, first_child, priority);
        }
        if (task != 0) call_guest(rdram, ctx, s6::init_task_from_descriptor, task, descriptor);
    }
    return_u32(ctx, task);
}

// destroy_task(task): the task, its descendants and all their objects
ZEPHR_FUNC void func_80005700_006300(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;
    if (load_u32(rdram, task_globals::task_walk_current) == task) store_u32(rdram, task_globals::task_walk_current, 0);
    const uint32_t first_child = load_u32(rdram, task + game_task::first_child);
    call_guest(rdram, ctx, s6::free_task_node, task);
    if (first_child == 0) return;
    store_u32(rdram, task + game_task::first_child, 0);
    free_descendants(rdram, ctx, task_globals::task_search_stack, first_child, s6::free_task_node);
}

// replace_task(task, descriptor) -> the new task under the same parent, or 0
ZEPHR_FUNC void func_800057DC_0063DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    if (missing(task)) {
        return_u32(ctx, 0);
        return;
    }
    const uint32_t parent = load_u32(rdram, task + game_task::parent);
    call_guest(rdram, ctx, s6::destroy_task, task);
    const uint32_t replacement = parent == 0 ? call_guest(rdram, ctx, s6::create_root_task, descriptor)
                                             : call_guest(rdram, ctx, s6::create_task, parent, descriptor);
    return_u32(ctx, replacement);
}

// find_task_by_id_from(id, start) -> first task in walk order from start with that id, or 0
ZEPHR_FUNC void func_8000582C_00642C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0);
    const uint32_t start = arg_u32(ctx, 1);
    uint32_t found = 0;
    if (start != 0)
        found = visit_preorder(rdram, task_globals::task_search_stack, start,
                               [&](uint32_t node) { return load_u32(rdram, node + game_task::id) == id; });
    return_u32(ctx, found);
}

// find_task_by_id(id): the search from task_root, which takes part itself
ZEPHR_FUNC void func_800058B8_0064B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::find_task_by_id_from, id, task_globals::task_root);
}

// set_task_handler(task, handler)
ZEPHR_FUNC void func_800058DC_0064DC(uint8_t* rdram, zephr_context* ctx) {
    store_handler(rdram, ctx, game_task::state_handler);
}

// set_task_pre_handler(task, handler)
ZEPHR_FUNC void func_800058E4_0064E4(uint8_t* rdram, zephr_context* ctx) {
    store_handler(rdram, ctx, game_task::pre_handler);
}

// set_task_post_handler(task, handler)
ZEPHR_FUNC void func_800058EC_0064EC(uint8_t* rdram, zephr_context* ctx) {
    store_handler(rdram, ctx, game_task::post_handler);
}

// set_task_priority(task, priority): moves the task among its siblings
ZEPHR_FUNC void func_800058F4_0064F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t priority = arg_u32(ctx, 1);
    if (missing(task)) return;
    const uint32_t prev = load_u32(rdram, task + game_task::prev);
    if (prev == 0 && load_u32(rdram, task + game_task::next) == 0) return;
    const uint32_t walk_prev = load_u32(rdram, task_globals::task_walk_next) == task ? prev : 0;
    call_guest(rdram, ctx, s6::unlink_task, task);
    store_u32(rdram, task + game_task::priority, priority);
    const uint32_t parent = load_u32(rdram, task + game_task::parent);
    const uint32_t first_sibling = parent != 0 ? load_u32(rdram, parent + game_task::first_child) : task_globals::task_root;
    call_guest(rdram, ctx, s6::insert_task_sorted, first_sibling, task);
    if (walk_prev != 0) store_u32(rdram, task_globals::task_walk_next, load_u32(rdram, walk_prev + game_task::next));
}

// alloc_task_node(first sibling, priority) -> a free task inserted among the siblings, or 0
ZEPHR_FUNC void func_800059B0_0065B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first_sibling = arg_u32(ctx, 0);
    const uint32_t priority = arg_u32(ctx, 1);
    const uint32_t task = pop_free_task(rdram);
    if (task != 0) {
        store_u32(rdram, task + game_task::priority, priority);
        store_u32(rdram, task + game_task::first_child, 0);
        call_guest(rdram, ctx, s6::insert_task_sorted, first_sibling, task);
    }
    return_u32(ctx, task);
}

// insert_task_sorted(first sibling, task): before the first sibling of lower
// priority, after all equal ones
ZEPHR_FUNC void func_80005A04_006604(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = arg_u32(ctx, 0);
    const uint32_t task = arg_u32(ctx, 1);
    const uint32_t after = insert_sibling_sorted(rdram, first, task, game_task::priority);
    // A task placed directly behind the running one is visited in this walk.
    if (after != 0 && load_u32(rdram, task_globals::task_walk_current) == after)
        store_u32(rdram, task_globals::task_walk_next, task);
}

// free_task_node(task): out of the tree, onto the free list, its objects destroyed
ZEPHR_FUNC void func_80005ACC_0066CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u32(rdram, task_globals::task_walk_next) == task)
        store_u32(rdram, task_globals::task_walk_next, load_u32(rdram, task + game_task::next));
    // A descendant freed with its destroyed ancestor may be the task the walk is
    // visiting; like the ancestor itself it gets no further handler call.
    if (load_u32(rdram, task_globals::task_walk_current) == task) store_u32(rdram, task_globals::task_walk_current, 0);
    move_walk_entries_past(rdram, task);
    call_guest(rdram, ctx, s6::unlink_task, task);
    store_u32(rdram, task + game_task::next, load_u32(rdram, task_globals::task_free_list));
    store_u32(rdram, task_globals::task_free_list, task);
    for (uint32_t object = load_u32(rdram, task + game_task::first_object); object != 0;
         object = load_u32(rdram, task + game_task::first_object))
        call_guest(rdram, ctx, s6::destroy_object, object);
}

// unlink_task(task): joins its neighbours; its own link words stay as they were
ZEPHR_FUNC void func_80005B48_006748(uint8_t* rdram, zephr_context* ctx) {
    unlink_sibling(rdram, arg_u32(ctx, 0));
}

// init_task_from_descriptor(task, descriptor)
ZEPHR_FUNC void func_80005B98_006798(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    store_u32(rdram, task + game_task::id, load_u32(rdram, descriptor + task_descriptor::id));
    store_u32(rdram, task + game_task::priority, load_u32(rdram, descriptor + task_descriptor::priority));
    store_u32(rdram, task + game_task::pre_handler, load_u32(rdram, descriptor + task_descriptor::pre_handler));
    store_u32(rdram, task + game_task::state_handler, load_u32(rdram, descriptor + task_descriptor::state_handler));
    store_u32(rdram, task + game_task::post_handler, load_u32(rdram, descriptor + task_descriptor::post_handler));
    store_u32(rdram, task + game_task::first_object, 0);
    call_guest(rdram, ctx, s6::bzero, task + game_task::work, game_task::work_size);
    store_u16(rdram, task + game_task::flags, 0);
}

// task_capacity() -> u16 capacity, 0 before initialisation
ZEPHR_FUNC void func_80005BF8_0067F8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, task_system_ready(rdram) ? load_u16(rdram, task_globals::task_capacity_word) : 0u);
}

// count_used_tasks() -> (capacity - free) as u16, 0 before initialisation
ZEPHR_FUNC void func_80005C24_006824(uint8_t* rdram, zephr_context* ctx) {
    uint32_t used = 0;
    if (task_system_ready(rdram)) {
        const uint32_t capacity = call_guest(rdram, ctx, s6::task_capacity);
        const uint32_t free_tasks = call_guest(rdram, ctx, s6::count_free_tasks);
        used = static_cast<uint16_t>(capacity - free_tasks);
    }
    return_u32(ctx, used);
}

// count_free_tasks() -> length of the free list, 0 before initialisation
ZEPHR_FUNC void func_80005C70_006870(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, task_system_ready(rdram) ? free_list_length(rdram) : 0u);
}

// count_task_free_list() -> length of the free list as u16
ZEPHR_FUNC void func_80005CB0_0068B0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, static_cast<uint16_t>(free_list_length(rdram)));
}
