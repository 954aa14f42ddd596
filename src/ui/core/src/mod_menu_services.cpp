// The mod side that the UI framework calls: the queue of mod UI callbacks
// (the mod UI interface drains it on a guest thread) and no sub-menu.
#include <atomic>
#include "zephrui/mod_menu_services.h"

#include <concurrentqueue/concurrentqueue.h>

#include <cmath>
#include <utility>

#include "rml/FocusNavigation.h"
#include "vantrel/time.h"
#include "zephrui/ui_utils.h"

namespace zephrui {
namespace {

// Built before main; producers never block and the queue grows as needed.
moodycamel::ConcurrentQueue<QueuedCallback> g_queue(1024);

}  // namespace

void queue_ui_callback(uint32_t resource, const Event& event, const UICallback& callback) {
    g_queue.enqueue(QueuedCallback{resource, event, callback});
}

bool take_queued_ui_callback(QueuedCallback& out) { return g_queue.try_dequeue(out); }

std::vector<QueuedCallback> take_queued_ui_callbacks() {
    std::vector<QueuedCallback> taken;
    QueuedCallback record;
    while (g_queue.try_dequeue(record)) taken.push_back(std::move(record));
    return taken;
}

namespace {
std::atomic<uint32_t> config_sub_menu_context{no_context.id};
}  // namespace

ContextId get_config_sub_menu_context_id() { return ContextId{config_sub_menu_context.load()}; }

void set_config_sub_menu_context_id(ContextId id) { config_sub_menu_context.store(id.id); }

int can_focus_element(Rml::Element* element) { return Rml::CanFocusElement(element); }

Rml::Element* find_next_tab_element(Rml::Element* from, bool forward) { return Rml::FindNextTabElement(from, forward); }

Color pulse_color(uint32_t period_ms) {
    // A period of 0 has no phase: the colour of a period's start.
    float t = 1.0f;
    if (period_ms != 0) {
        const int64_t ms = vantrel::time_since_start() / 1'000'000;
        const uint64_t remainder = static_cast<uint64_t>(ms < 0 ? 0 : ms) % period_ms;
        t = std::fabs(2.0f * static_cast<float>(remainder) / static_cast<float>(period_ms) - 1.0f);
    }
    return lerp_color({23, 214, 232, 255}, {162, 239, 246, 255}, t);
}

}  // namespace zephrui
