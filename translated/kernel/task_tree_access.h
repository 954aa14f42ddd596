// Helpers shared by the kernel's task and object code: the sibling-list steps that tasks and objects share, and
// the fixed 100-word stacks of the walks and searches.
#pragma once

#include <cstdint>
#include <vector>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::kernel::access {

using namespace velquora::guest;

// One of the game's fixed stacks of pending siblings: 100 words in guest
// memory. The searches and the subtree destructions keep going past the
// hundredth entry in host memory of their own (the game's words beyond the
// stack belong to the next global); the task walk instead asks with
// try_push and ends when the stack is full, since a freed task moves the
// walk's pending entries on in the guest words only.
class PendingStack {
public:
    PendingStack(uint8_t* rdram, uint32_t base) : rdram_(rdram), base_(base) {}

    bool empty() const { return depth_ == 0; }

    bool try_push(uint32_t value) {
        if (depth_ >= fixed_array_entries) return false;
        store_u32(rdram_, base_ + 4 * depth_++, value);
        return true;
    }

    void push(uint32_t value) {
        if (!try_push(value)) {
            overflow_.push_back(value);
            ++depth_;
        }
    }

    uint32_t pop() {
        --depth_;
        if (depth_ >= fixed_array_entries) {
            const uint32_t value = overflow_.back();
            overflow_.pop_back();
            return value;
        }
        return load_u32(rdram_, base_ + 4 * depth_);
    }

private:
    uint8_t* rdram_;
    uint32_t base_;
    uint32_t depth_ = 0;
    std::vector<uint32_t> overflow_;
};

// Tasks and objects are both tree nodes with the same four link words.
static_assert(game_task::next == game_object::next && game_task::prev == game_object::prev &&
              game_task::first_child == game_object::first_child && game_task::parent == game_object::parent);

// Takes a node out of its sibling list: its neighbours are joined and its
// parent's first child moves on when it was the node. The node's own link
// words stay as they were.
inline void unlink_sibling(uint8_t* rdram, uint32_t node) {
    const uint32_t next = load_u32(rdram, node + game_task::next);
    const uint32_t prev = load_u32(rdram, node + game_task::prev);
    const uint32_t parent = load_u32(rdram, node + game_task::parent);
    if (prev != 0) store_u32(rdram, prev + game_task::next, next);
    if (next != 0) store_u32(rdram, next + game_task::prev, prev);
    if (parent != 0 && load_u32(rdram, parent + game_task::first_child) == node)
        store_u32(rdram, parent + game_task::first_child, next);
}

// Inserts a node into the sibling list that starts at `first`, by the
// unsigned key at `key_offset` in descending order: before the first sibling
// with a lower key, after every sibling with an equal one. Gives the sibling
// the node now follows, or 0 when it went in front of `first`.
inline uint32_t insert_sibling_sorted(uint8_t* rdram, uint32_t first, uint32_t node, uint32_t key_offset) {
    const uint32_t key = load_u32(rdram, node + key_offset);
    if (load_u32(rdram, first + key_offset) < key) {
        const uint32_t prev = load_u32(rdram, first + game_task::prev);
        const uint32_t parent = load_u32(rdram, first + game_task::parent);
        store_u32(rdram, node + game_task::next, first);
        store_u32(rdram, node + game_task::prev, prev);
        store_u32(rdram, node + game_task::parent, parent);
        store_u32(rdram, first + game_task::prev, node);
        if (prev != 0) store_u32(rdram, prev + game_task::next, node);
        if (parent != 0 && load_u32(rdram, parent + game_task::first_child) == first)
            store_u32(rdram, parent + game_task::first_child, node);
        return 0;
    }
    uint32_t after = first;
    uint32_t following = load_u32(rdram, after + game_task::next);
    while (following != 0 && load_u32(rdram, following + key_offset) >= key) {
        after = following;
        following = load_u32(rdram, after + game_task::next);
    }
    store_u32(rdram, node + game_task::next, following);
    store_u32(rdram, node + game_task::prev, after);
    store_u32(rdram, node + game_task::parent, load_u32(rdram, after + game_task::parent));
    store_u32(rdram, after + game_task::next, node);
    if (following != 0) store_u32(rdram, following + game_task::prev, node);
    return after;
}

// Depth-first pre-order from `start`: the node, its subtree, its later
// siblings and theirs, with the pending siblings on the stack at
// `stack_base`. Each node's `next` is read before `visit` runs and its
// `first_child` after, so `visit` may free the node (the free list reuses
// `next`). Gives the node for which `visit` returned true, else 0.
template <typename Visit>
uint32_t visit_preorder(uint8_t* rdram, uint32_t stack_base, uint32_t start, Visit visit) {
    PendingStack pending(rdram, stack_base);
    uint32_t node = start;
    for (;;) {
        const uint32_t next = load_u32(rdram, node + game_task::next);
        if (visit(node)) return node;
        const uint32_t child = load_u32(rdram, node + game_task::first_child);
        if (child != 0) {
            if (next != 0) pending.push(next);
            node = child;
        } else if (next != 0) {
            node = next;
        } else if (!pending.empty()) {
            node = pending.pop();
        } else {
            return 0;
        }
    }
}

// Frees every node of the subtree that starts at `first_child` with the
// translated `free_node` step, depth-first.
inline void free_descendants(uint8_t* rdram, zephr_context* ctx, uint32_t stack_base, uint32_t first_child,
                             zephr_func_t* free_node) {
    visit_preorder(rdram, stack_base, first_child, [&](uint32_t node) {
        call_guest(rdram, ctx, free_node, node);
        return false;
    });
}

}  // namespace velquora::kernel::access
