// The depth-first walk of the object tree that the drawing passes and the
// hit-volume collection share: from a first object, each object, then its
// subtree, then its later siblings, with the pending siblings on the one
// object_walk_stack. Each object whose pass mask meets the pass and which
// object_visible accepts is handed to `visit`; skipped objects still have
// their subtrees walked (an invisible ancestor hides them through
// object_visible).
#pragma once

#include <cstdint>

#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

namespace velquora::drawing {

// Ends the program: more than object_walk_depth siblings are pending.
[[noreturn]] void object_walk_too_deep();

inline bool object_in_pass(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t mask) {
    namespace obj = kernel::game_object;
    if ((guest::load_u16(rdram, object + obj::pass_mask) & mask) == 0) return false;
    return guest::call_guest(rdram, ctx, section_6::object_visible, object) != 0;
}

// Returns true when the walk ended by emptying its stack (false for no first object).
template <typename Visit>
bool walk_object_tree(uint8_t* rdram, zephr_context* ctx, uint32_t mask, uint32_t first, Visit visit) {
    namespace obj = kernel::game_object;
    if (guest::missing(first)) return false;
    uint32_t depth = 0;
    uint32_t current = first;
    for (;;) {
        const uint32_t next = guest::load_u32(rdram, current + obj::next);
        if (object_in_pass(rdram, ctx, current, mask)) visit(current);
        const uint32_t child = guest::load_u32(rdram, current + obj::first_child);
        if (child != 0) {
            if (next != 0) {
                if (depth >= object_walk_depth) [[unlikely]] object_walk_too_deep();
                guest::store_u32(rdram, object_walk_stack + 4 * depth++, next);
            }
            current = child;
        } else if (next != 0) {
            current = next;
        } else if (depth == 0) {
            return true;
        } else {
            current = guest::load_u32(rdram, object_walk_stack + 4 * --depth);
        }
    }
}

// The view that leads pass `mask`: the first top-level object with a view
// key (the root list is sorted, so views stand at its head) of a kind below
// the models whose pass mask meets the pass and which is visible; 0 if none.
inline uint32_t find_pass_view(uint8_t* rdram, zephr_context* ctx, uint32_t mask) {
    namespace obj = kernel::game_object;
    uint32_t object = guest::load_u32(rdram, task_system::at(task_system::object_root));
    while (!guest::missing(object) && guest::load_u32(rdram, object + obj::key) >= first_view_key) {
        // Kinds below the models include 0, which the game accepts as a view too.
        if (guest::load_u16(rdram, object + obj::kind) < first_model_kind && object_in_pass(rdram, ctx, object, mask))
            return object;
        object = guest::load_u32(rdram, object + obj::next);
    }
    return 0;
}

}  // namespace velquora::drawing
