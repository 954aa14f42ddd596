// Helpers shared by the kernel's task and object code: guest word access by
// 32-bit address, the sibling-list steps that tasks and objects share, and
// the fixed 100-word stacks of the walks and searches.
#pragma once

#include <cstdint>
#include <vector>

#include "velquora/kernel/guest_calls.h"
#include "velquora/kernel/task_records.h"
#include "zephr/args.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::kernel::access {

using zephr::get_arg0_u32;
using zephr::get_arg1_u32;
using zephr::get_arg2_u32;
using zephr::get_arg3_u32;

inline uint32_t word(const uint8_t* rdram, uint32_t address) { return zephr::load_u32(rdram, address); }
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { zephr::store_u32(rdram, address, value); }
inline uint16_t half(const uint8_t* rdram, uint32_t address) { return zephr::load_u16(rdram, address); }
inline void set_half(uint8_t* rdram, uint32_t address, uint16_t value) { zephr::store_u16(rdram, address, value); }
inline uint8_t byte(const uint8_t* rdram, uint32_t address) { return zephr::load_u8(rdram, address); }
inline void set_byte(uint8_t* rdram, uint32_t address, uint8_t value) { zephr::store_u8(rdram, address, value); }

// A record argument of 0 comes from a failed create or search. Where the
// game would read or write through it, these functions do nothing instead
// (and give 0 where they have a result).
constexpr bool missing_record(uint32_t address) { return address == 0; }

inline uint32_t stack_arg(const uint8_t* rdram, const zephr_context* ctx, uint32_t offset) {
    return word(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}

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
        set_word(rdram_, base_ + 4 * depth_++, value);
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
        return word(rdram_, base_ + 4 * depth_);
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
    const uint32_t next = word(rdram, node + game_task::next);
    const uint32_t prev = word(rdram, node + game_task::prev);
    const uint32_t parent = word(rdram, node + game_task::parent);
    if (prev != 0) set_word(rdram, prev + game_task::next, next);
    if (next != 0) set_word(rdram, next + game_task::prev, prev);
    if (parent != 0 && word(rdram, parent + game_task::first_child) == node)
        set_word(rdram, parent + game_task::first_child, next);
}

// Inserts a node into the sibling list that starts at `first`, by the
// unsigned key at `key_offset` in descending order: before the first sibling
// with a lower key, after every sibling with an equal one. Gives the sibling
// the node now follows, or 0 when it went in front of `first`.
inline uint32_t insert_sibling_sorted(uint8_t* rdram, uint32_t first, uint32_t node, uint32_t key_offset) {
    const uint32_t key = word(rdram, node + key_offset);
    if (word(rdram, first + key_offset) < key) {
        const uint32_t prev = word(rdram, first + game_task::prev);
        const uint32_t parent = word(rdram, first + game_task::parent);
        set_word(rdram, node + game_task::next, first);
        set_word(rdram, node + game_task::prev, prev);
        set_word(rdram, node + game_task::parent, parent);
        set_word(rdram, first + game_task::prev, node);
        if (prev != 0) set_word(rdram, prev + game_task::next, node);
        if (parent != 0 && word(rdram, parent + game_task::first_child) == first)
            set_word(rdram, parent + game_task::first_child, node);
        return 0;
    }
    uint32_t after = first;
    uint32_t following = word(rdram, after + game_task::next);
    while (following != 0 && word(rdram, following + key_offset) >= key) {
        after = following;
        following = word(rdram, after + game_task::next);
    }
    set_word(rdram, node + game_task::next, following);
    set_word(rdram, node + game_task::prev, after);
    set_word(rdram, node + game_task::parent, word(rdram, after + game_task::parent));
    set_word(rdram, after + game_task::next, node);
    if (following != 0) set_word(rdram, following + game_task::prev, node);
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
        const uint32_t next = word(rdram, node + game_task::next);
        if (visit(node)) return node;
        const uint32_t child = word(rdram, node + game_task::first_child);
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
