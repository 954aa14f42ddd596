// The object tree: objects in guest memory, sorted among their siblings by
// key under object_root or a parent object, each also on its owning task's
// creation-order list, each holding one kind record.
#include "velquora/guest.h"
#include "task_tree_access.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::access;
namespace s6 = velquora::section_6;

uint32_t pop_free_object(uint8_t* rdram) {
    const uint32_t object = load_u32(rdram, task_globals::object_free_list);
    if (object != 0) store_u32(rdram, task_globals::object_free_list, load_u32(rdram, object + game_object::next));
    return object;
}

void push_free_object(uint8_t* rdram, uint32_t object) {
    store_u32(rdram, object + game_object::next, load_u32(rdram, task_globals::object_free_list));
    store_u32(rdram, task_globals::object_free_list, object);
}

// Steps 2 to 4 of a creation: the kind record, the task's list, the set-up.
// Without a free kind record the object goes back to the free list.
bool finish_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t object, uint32_t descriptor) {
    const uint32_t kind = load_u16(rdram, descriptor + object_descriptor::kind);
    if (call_guest(rdram, ctx, s6::assign_kind_record, object, kind) == 0) {
        call_guest(rdram, ctx, s6::unlink_object, object);
        push_free_object(rdram, object);
        return false;
    }
    call_guest(rdram, ctx, s6::attach_object_to_task, task, object);
    call_guest(rdram, ctx, s6::kind_setup_switch, object, descriptor);
    return true;
}

// A top-level object placed among its siblings by `key`.
uint32_t create_top_level(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor, uint32_t key) {
    if (missing(task)) return 0;
    const uint32_t object = call_guest(rdram, ctx, s6::alloc_object_node, task_globals::object_root, key);
    if (object == 0 || !finish_object(rdram, ctx, task, object, descriptor)) return 0;
    store_u32(rdram, object + game_object::parent, 0);
    return object;
}

// Frees one kind record by its in-use byte; a word outside its pool frees nothing.
void release_kind_record(uint8_t* rdram, uint32_t record, uint32_t count_word, uint32_t pool_word,
                         uint32_t in_use_word, uint32_t record_size) {
    const uint32_t index = (record - load_u32(rdram, pool_word)) / record_size;
    if (index < load_u16(rdram, count_word)) store_u8(rdram, load_u32(rdram, in_use_word) + index, 0);
}

bool in_task_list(const uint8_t* rdram, uint32_t task, uint32_t object) {
    for (uint32_t o = load_u32(rdram, task + game_task::first_object); o != 0; o = load_u32(rdram, o + game_object::task_next))
        if (o == object) return true;
    return false;
}

// Moves `object`, the last of its task's list, between `prev` (0: the head)
// and the object that now follows `prev`.
void move_into_place(uint8_t* rdram, uint32_t task, uint32_t object, uint32_t prev) {
    const uint32_t next = prev != 0 ? load_u32(rdram, prev + game_object::task_next) : load_u32(rdram, task + game_task::first_object);
    if (next == object) return;
    const uint32_t last_before = load_u32(rdram, object + game_object::task_prev);
    store_u32(rdram, last_before + game_object::task_next, 0);
    store_u32(rdram, object + game_object::task_prev, prev);
    store_u32(rdram, object + game_object::task_next, next);
    if (prev != 0)
        store_u32(rdram, prev + game_object::task_next, object);
    else
        store_u32(rdram, task + game_task::first_object, object);
    store_u32(rdram, next + game_object::task_prev, object);
}

uint32_t find_object(uint8_t* rdram, uint32_t id, uint32_t start) {
    if (start == 0) return 0;
    return visit_preorder(rdram, task_globals::object_search_stack, start,
                          [&](uint32_t node) { return load_u16(rdram, node + game_object::id) == id; });
}

}  // namespace

// create_object(task, descriptor) -> a new top-level object of the task, or 0
ZEPHR_FUNC void func_80005E44_006A44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    const uint32_t key = load_u32(rdram, descriptor + object_descriptor::key);
    return_u32(ctx, create_top_level(rdram, ctx, task, descriptor, key));
}

// create_object_keyed(task, descriptor, key): placed by the given key; the set-up
// then stores the descriptor's key in the object
ZEPHR_FUNC void func_80005ED8_006AD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    const uint32_t key = arg_u32(ctx, 2);
    return_u32(ctx, create_top_level(rdram, ctx, task, descriptor, key));
}

// create_object_wrapper(task, descriptor)
ZEPHR_FUNC void func_80005F6C_006B6C(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::create_object, arg_u32(ctx, 0), arg_u32(ctx, 1));
}

// create_object_keyed_wrapper(task, descriptor, key)
ZEPHR_FUNC void func_80005F8C_006B8C(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::create_object_keyed, arg_u32(ctx, 0), arg_u32(ctx, 1),
               arg_u32(ctx, 2));
}

// create_child_object(task, parent object, descriptor) -> a child of the parent owned by the task, or 0
ZEPHR_FUNC void func_80005FAC_006BAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = arg_u32(ctx, 1);
    const uint32_t descriptor = arg_u32(ctx, 2);
    uint32_t object = 0;
    if (!missing(task) && !missing(parent)) {
        const uint32_t first_child = load_u32(rdram, parent + game_object::first_child);
        if (first_child == 0) {
            object = pop_free_object(rdram);
            if (object != 0) {
                store_u32(rdram, parent + game_object::first_child, object);
                store_u32(rdram, object + game_object::next, 0);
                store_u32(rdram, object + game_object::prev, 0);
                store_u32(rdram, object + game_object::first_child, 0);
                store_u32(rdram, object + game_object::parent, parent);
                store_u32(rdram, object + game_object::task, task);
            }
        } else {
            const uint32_t key = load_u32(rdram, descriptor + object_descriptor::key);
            object = call_guest(rdram, ctx, s6::alloc_object_node, first_child, key);
        }
        if (object != 0 && !finish_object(rdram, ctx, task, object, descriptor)) object = 0;
    }
    return_u32(ctx, object);
}

// destroy_object(object): the object and all its descendants
ZEPHR_FUNC void func_80006088_006C88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    if (missing(object)) return;
    const uint32_t first_child = load_u32(rdram, object + game_object::first_child);
    call_guest(rdram, ctx, s6::free_object_node, object);
    if (first_child == 0) return;
    free_descendants(rdram, ctx, task_globals::object_search_stack, first_child, s6::free_object_node);
}

// replace_object(object, descriptor) -> a new object in the old one's place in the tree and in the task's list
ZEPHR_FUNC void func_80006148_006D48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t descriptor = arg_u32(ctx, 1);
    if (missing(object)) {
        return_u32(ctx, 0);
        return;
    }
    const uint32_t task_prev = load_u32(rdram, object + game_object::task_prev);
    const uint32_t task = load_u32(rdram, object + game_object::task);
    const uint32_t parent = load_u32(rdram, object + game_object::parent);
    call_guest(rdram, ctx, s6::destroy_object, object);
    const uint32_t replacement = parent == 0 ? call_guest(rdram, ctx, s6::create_object, task, descriptor)
                                             : call_guest(rdram, ctx, s6::create_child_object, task, parent, descriptor);
    // The new object takes the old one's place: after the object that preceded
    // it. The follower is read from the list as it is now, since the old
    // object's own follower may have been one of its destroyed descendants; if
    // the predecessor itself went with them, the new object stays at the end.
    if (replacement != 0 && (task_prev == 0 || in_task_list(rdram, task, task_prev)))
        move_into_place(rdram, task, replacement, task_prev);
    return_u32(ctx, replacement);
}

// collect_task_objects(task) -> the number of the task's objects written to task_object_array
ZEPHR_FUNC void func_80006214_006E14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t count = 0;
    if (!missing(task)) {
        // The array holds 100 entries; objects beyond them are not listed, and
        // the count says how many were.
        for (uint32_t object = load_u32(rdram, task + game_task::first_object);
             object != 0 && count < fixed_array_entries; object = load_u32(rdram, object + game_object::task_next))
            store_u32(rdram, task_globals::task_object_array + 4 * count++, object);
    }
    return_u32(ctx, count);
}

// find_object_by_id_from(id, start) -> first object from start in depth-first order with that id, or 0
ZEPHR_FUNC void func_80006248_006E48(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, find_object(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)));
}

// find_object_by_id(id): the search from object_root, which takes part itself
ZEPHR_FUNC void func_800062D4_006ED4(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::find_object_by_id_from, arg_u32(ctx, 0), task_globals::object_root);
}

// set_object_sort_key(object, key): moves the object among its siblings
ZEPHR_FUNC void func_800062F8_006EF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t key = arg_u32(ctx, 1);
    if (missing(object)) return;
    if (load_u32(rdram, object + game_object::prev) == 0 && load_u32(rdram, object + game_object::next) == 0) return;
    call_guest(rdram, ctx, s6::unlink_object, object);
    store_u32(rdram, object + game_object::key, key);
    const uint32_t parent = load_u32(rdram, object + game_object::parent);
    const uint32_t first_sibling =
        parent != 0 ? load_u32(rdram, parent + game_object::first_child) : task_globals::object_root;
    call_guest(rdram, ctx, s6::insert_object_sorted, first_sibling, object);
}

// attach_object_to_task(task, object): at the end of the task's list
ZEPHR_FUNC void func_80006370_006F70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t object = arg_u32(ctx, 1);
    if (missing(task) || missing(object)) return;
    uint32_t last = load_u32(rdram, task + game_task::first_object);
    if (last == 0) {
        store_u32(rdram, task + game_task::first_object, object);
    } else {
        for (uint32_t next = load_u32(rdram, last + game_object::task_next); next != 0;
             next = load_u32(rdram, last + game_object::task_next))
            last = next;
        store_u32(rdram, last + game_object::task_next, object);
    }
    store_u32(rdram, object + game_object::task_prev, last);
    store_u32(rdram, object + game_object::task_next, 0);
    store_u32(rdram, object + game_object::task, task);
}

// alloc_object_node(first sibling, key) -> a free object inserted among the siblings, or 0
ZEPHR_FUNC void func_800063BC_006FBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first_sibling = arg_u32(ctx, 0);
    const uint32_t key = arg_u32(ctx, 1);
    const uint32_t object = pop_free_object(rdram);
    if (object != 0) {
        store_u32(rdram, object + game_object::key, key);
        store_u32(rdram, object + game_object::first_child, 0);
        store_u32(rdram, object + game_object::draw_word, 0);
        call_guest(rdram, ctx, s6::insert_object_sorted, first_sibling, object);
    }
    return_u32(ctx, object);
}

// insert_object_sorted(first sibling, object)
ZEPHR_FUNC void func_80006414_007014(uint8_t* rdram, zephr_context* ctx) {
    insert_sibling_sorted(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1), game_object::key);
}

// free_object_node(object): out of the tree and its task's list, onto the free
// list, its kind record released
ZEPHR_FUNC void func_800064C4_0070C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::unlink_object, object);

    const uint32_t task_next = load_u32(rdram, object + game_object::task_next);
    const uint32_t task_prev = load_u32(rdram, object + game_object::task_prev);
    const uint32_t task = load_u32(rdram, object + game_object::task);
    if (task_prev != 0)
        store_u32(rdram, task_prev + game_object::task_next, task_next);
    else if (!missing(task))
        store_u32(rdram, task + game_task::first_object, task_next);
    if (task_next != 0) store_u32(rdram, task_next + game_object::task_prev, task_prev);

    push_free_object(rdram, object);
    store_u32(rdram, object + game_object::draw_word, 0);

    const uint32_t large = load_u32(rdram, object + game_object::large_record);
    const uint32_t small = load_u32(rdram, object + game_object::small_record);
    if (large != 0)
        release_kind_record(rdram, large, task_globals::large_record_count, task_globals::large_record_pool,
                            task_globals::large_record_in_use, large_kind_record_size);
    else if (small != 0)
        release_kind_record(rdram, small, task_globals::small_record_count, task_globals::small_record_pool,
                            task_globals::small_record_in_use, small_kind_record_size);
    store_u32(rdram, object + game_object::large_record, 0);
    store_u32(rdram, object + game_object::small_record, 0);
}

// unlink_object(object): joins its neighbours; its own link words stay as they were
ZEPHR_FUNC void func_8000659C_00719C(uint8_t* rdram, zephr_context* ctx) {
    unlink_sibling(rdram, arg_u32(ctx, 0));
}
