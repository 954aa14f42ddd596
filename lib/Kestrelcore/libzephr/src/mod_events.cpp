#include "zephr/mod_events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "zephr/error_report.h"
#include "zephr/mod_context.h"

namespace zephr {
namespace {
std::vector<std::vector<mods::EventCallback>> g_event_callbacks;
}

namespace mods {

void resize_event_table(std::size_t count) {
    g_event_callbacks.resize(count);
}

void add_event_callback(std::size_t event_index, uint64_t mod_index, zephr_func_t* function) {
    g_event_callbacks.at(event_index).push_back({mod_index, function});
}

void sort_event_callbacks(const std::function<std::size_t(uint64_t mod_index)>& order_position) {
    for (std::vector<EventCallback>& callbacks : g_event_callbacks)
        std::sort(callbacks.begin(), callbacks.end(), [&](const EventCallback& a, const EventCallback& b) {
            return order_position(a.mod_index) < order_position(b.mod_index);
        });
}

void sort_event_callbacks(const ModContext& context) {
    sort_event_callbacks(
        [&](uint64_t mod_index) { return context.get_mod_order_index(static_cast<std::size_t>(mod_index)); });
}

void clear_event_table() {
    g_event_callbacks.clear();
}

std::size_t event_count() {
    return g_event_callbacks.size();
}

}  // namespace mods

void zephr_trigger_event(uint8_t* rdram, zephr_context* ctx, uint32_t event_index) {
    if (event_index >= g_event_callbacks.size()) {
        std::printf("Event %u triggered, but only %zu events have been registered!\n", event_index,
                    g_event_callbacks.size());
        std::fflush(stdout);
        show_error_message("Encountered an error with loaded mods: event index out of bounds");
        exit_with_error("mod_events", 30, "zephr_trigger_event", 1);
    }
    // On this call's own stack: nested triggers and other threads keep theirs.
    zephr_context saved;
    std::memcpy(&saved, ctx, sizeof saved);
    for (const mods::EventCallback& callback : g_event_callbacks[event_index]) {
        callback.function(rdram, ctx);
        std::memcpy(ctx, &saved, sizeof saved);
    }
}

}  // namespace zephr
