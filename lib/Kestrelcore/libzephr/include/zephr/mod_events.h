// Mod events: named points that code triggers and that mods attach callbacks
// to, one entry per global event index (the base program's events first,
// then each code mod's block). A trigger runs the event's callbacks in the
// user's mod order, each from the registers the trigger had; the triggering
// code goes on with its own registers. The table is set up while no mod code
// runs and read without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "zephr/func.h"

namespace zephr {

class ModContext;

namespace mods {

struct EventCallback {
    uint64_t mod_index = 0;
    zephr_func_t* function = nullptr;
};

// Set-up, on the thread that loads mods.
void resize_event_table(std::size_t count);
void add_event_callback(std::size_t event_index, uint64_t mod_index, zephr_func_t* function);
// Orders every event's callbacks by ascending place of their mod in the
// user's order.
void sort_event_callbacks(const ModContext& context);
void sort_event_callbacks(const std::function<std::size_t(uint64_t mod_index)>& order_position);
void clear_event_table();
std::size_t event_count();

}  // namespace mods

// Handed to mod code (native libraries and translated code alike). An event
// index out of range ends the program.
void zephr_trigger_event(uint8_t* rdram, zephr_context* ctx, uint32_t event_index);

}  // namespace zephr
