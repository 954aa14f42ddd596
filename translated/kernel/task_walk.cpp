// The per-frame walk of the task tree: pre-order, siblings in priority order,
// each task's handlers called with its objects collected in task_object_array.
// Handlers edit the tree while it runs; the walk keeps its place only through
// the guest words task_walk_current and task_walk_next, which the tree
// operations keep up to date.
#include "velquora/guest.h"
#include "task_tree_access.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::access;
namespace s6 = velquora::section_6;

bool handler_callable(uint32_t handler) { return handler != 0 && (handler & handler_disabled_bit) == 0; }

// Calls the handler in the word at task + offset, read just before the call.
void call_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t offset) {
    const uint32_t handler = load_u32(rdram, task + offset);
    if (!handler_callable(handler)) return;
    call_guest(rdram, ctx, LOOKUP_FUNC(handler), task, task_globals::task_object_array);
}

bool walk_stopped(const uint8_t* rdram) { return load_u8(rdram, task_globals::task_walk_stop) != 0; }

// Runs the task's handlers. A handler that re-initialises the task system sets
// the stop flag and leaves task_walk_current naming a record that is free
// again (perhaps already reused); the visit then ends at once, so no handler is
// reached through that word. Gives false when the walk has to end.
bool run_handlers(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t handlers[] = {game_task::pre_handler, game_task::state_handler, game_task::post_handler};
    for (uint32_t offset : handlers) {
        if (offset != game_task::pre_handler && load_u32(rdram, task_globals::task_walk_current) != task) break;
        call_handler(rdram, ctx, task, offset);
        if (walk_stopped(rdram)) return false;
    }
    return true;
}

}  // namespace

// run_task_tree
ZEPHR_FUNC void func_80005270_005E70(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, task_globals::task_walk_stop, 0);
    PendingStack pending(rdram, task_globals::task_walk_stack);

    uint32_t task = load_u32(rdram, task_globals::task_root + game_task::next);
    store_u32(rdram, task_globals::task_walk_current, task);
    while (task != 0 && !walk_stopped(rdram)) {
        store_u32(rdram, task_globals::task_walk_next, load_u32(rdram, task + game_task::next));
        call_guest(rdram, ctx, s6::collect_task_objects, task);

        const bool paused = call_guest(rdram, ctx, s6::tasks_paused) != 0 && call_guest(rdram, ctx, s6::task_is_pausable, task) != 0;
        if (!paused && !run_handlers(rdram, ctx, task)) return;

        const uint32_t current = load_u32(rdram, task_globals::task_walk_current);
        const uint32_t next = load_u32(rdram, task_globals::task_walk_next);
        const uint32_t child = current != 0 ? load_u32(rdram, current + game_task::first_child) : 0;
        if (child != 0) {
            // A tree deeper than the stack is beyond what the game supports: the
            // walk ends there rather than write past the stack.
            if (next != 0 && !pending.try_push(next)) return;
            task = child;
        } else if (next != 0) {
            task = next;
        } else {
            // Destroying a pending task leaves 0 in its entry when nothing followed it.
            task = 0;
            while (task == 0 && !pending.empty()) task = pending.pop();
        }
        store_u32(rdram, task_globals::task_walk_current, task);
    }
}
