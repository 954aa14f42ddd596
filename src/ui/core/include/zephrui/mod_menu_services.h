// What the UI framework needs of the mod menu and the mod UI interface: the
// mod callback queue (lock-free; records of one producing thread come out in
// the order they went in), the id of the mod configuration sub-menu, the
// tab-focus rule and the pulsing focus colour.
#pragma once

#include <cstdint>
#include <vector>

#include "zephrui/events.h"
#include "rml/Element.h"
#include "zephrui/ids.h"
#include "zephrui/style.h"

namespace zephrui {

struct QueuedCallback {
    uint32_t resource;
    Event event;
    UICallback callback;
};

void queue_ui_callback(uint32_t resource, const Event& event, const UICallback& callback);
// Takes one queued callback; false when the queue is empty.
bool take_queued_ui_callback(QueuedCallback& out);
// Takes every queued callback, oldest first.
std::vector<QueuedCallback> take_queued_ui_callbacks();

// The mod configuration page's context (none until the mod menu made it).
ContextId get_config_sub_menu_context_id();
void set_config_sub_menu_context_id(ContextId id);

// The engine's tab-focus rule (0 takes focus, 1 does not but its children
// may, 2 neither) and the next element in tab order that it accepts.
int can_focus_element(Rml::Element* element);
Rml::Element* find_next_tab_element(Rml::Element* from, bool forward);

// The colour of focused radio options and slider handles: from
// (162, 239, 246, 255) at the start of every `period_ms` through
// (23, 214, 232, 255) at its middle and back, on the runtime's clock.
Color pulse_color(uint32_t period_ms);

}  // namespace zephrui
