// The least of the mod side that the UI framework calls: a queue that keeps
// the callbacks it is given (nothing runs them yet) and no sub-menu.
#include "zephrui/mod_menu_services.h"

#include <mutex>
#include <utility>

namespace zephrui {
namespace {

std::mutex g_queue_mutex;
std::vector<QueuedCallback> g_queue;

}  // namespace

void queue_ui_callback(uint32_t resource, const Event& event, const UICallback& callback) {
    std::lock_guard lock(g_queue_mutex);
    g_queue.push_back({resource, event, callback});
}

std::vector<QueuedCallback> take_queued_ui_callbacks() {
    std::lock_guard lock(g_queue_mutex);
    return std::exchange(g_queue, {});
}

ContextId get_config_sub_menu_context_id() { return no_context; }

}  // namespace zephrui
