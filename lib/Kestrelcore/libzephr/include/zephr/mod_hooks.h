// Hook slots: every point of a hooked function (its entry or its return)
// that mods hook has one slot, and the hooked code calls run_hook with the
// slot's number there. A slot runs its hooks in the user's mod order (the
// reverse at a return) on a saved copy of the caller's registers, so no hook
// changes what the next hook or the hooked code sees in registers. The
// table is set up while no translated code runs and read without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "zephr/func.h"

namespace zephr {

class ModContext;

namespace mods {

struct HookEntry {
    uint64_t mod_index = 0;
    zephr_func_t* function = nullptr;
};

// Set-up, on the thread that loads mods.
void resize_hook_table(std::size_t count);
void set_hook_slot_at_return(std::size_t slot, bool at_return);
void add_hook(std::size_t slot, uint64_t mod_index, zephr_func_t* function);
// Orders every slot's hooks by their mod's place in the user's order:
// ascending at an entry, descending at a return.
void sort_hooks(const ModContext& context);
void sort_hooks(const std::function<std::size_t(uint64_t mod_index)>& order_position);
void clear_hook_table();
std::size_t hook_slot_count();

// Called by hooked code. A slot number out of range ends the program.
void run_hook(uint8_t* rdram, zephr_context* ctx, uint64_t slot);

}  // namespace mods

// The eleven zephrhook_get_return_* exports, registered as base exports.
void register_hook_return_exports();

}  // namespace zephr
