// What the UI framework needs of the mod menu and the mod UI interface: the
// mod callback queue and the id of the mod configuration sub-menu. The mod
// side is not built yet: the queue only keeps what it is given, and there
// is no sub-menu context.
#pragma once

#include <cstdint>
#include <vector>

#include "zephrui/events.h"
#include "zephrui/ids.h"

namespace zephrui {

struct QueuedCallback {
    uint32_t resource;
    Event event;
    UICallback callback;
};

void queue_ui_callback(uint32_t resource, const Event& event, const UICallback& callback);
// Takes every queued callback, oldest first.
std::vector<QueuedCallback> take_queued_ui_callbacks();

ContextId get_config_sub_menu_context_id();

}  // namespace zephrui
