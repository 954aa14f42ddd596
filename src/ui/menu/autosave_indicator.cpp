/*
 * Shows a small "Saved" badge in the bottom right corner for two seconds after an autosave. The
 * badge is built once in a context of its own, which is then only shown and hidden. A notification
 * merely sets an atomic flag; the regular update consumes it, shows the context and sets a
 * deadline, and a later update hides it again. Initialization has to come first, because updates
 * do nothing until the context exists.
 */
#include <atomic>
#include <cstdio>

#include "vantrel/host_clock.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

constexpr int64_t shown_for_ns = 2'000'000'000;

// The context and the two fields below are used on the UI thread only; the
// flag is the one crossing point with the game side.
ContextId indicator_context = no_context;
std::atomic<bool> autosave_flag{false};
bool visible = false;
int64_t deadline_ns = 0;

}  // namespace

void init_autosave_indicator() {
    // Whatever context the caller had open is closed here and reopened at the end, after the lock
    // is released.
    const ContextId before = try_close_current_context();
    {
        std::lock_guard ui(ui_mutex());
        const ContextId context = create_context();
        indicator_context = context;
        context.set_captures_input(false);
        context.set_captures_mouse(false);
        Element* root = context.get_root_element();
        context.open();

        Element* layer = add_element_resource(context, root);
        layer->set_display(Display::Flex);
        layer->set_position(Position::Absolute);
        // Zero insets on all four sides stretch the layer over the whole root, so the two FlexEnd
        // settings push the badge into the bottom right corner.
        layer->set_top(0, Unit::Dp);
        layer->set_right(0, Unit::Dp);
        layer->set_bottom(0, Unit::Dp);
        layer->set_left(0, Unit::Dp);
        layer->set_align_items(AlignItems::FlexEnd);
        layer->set_justify_content(JustifyContent::FlexEnd);
        layer->set_background_color({0, 0, 0, 0});

        Element* badge = add_element_resource(context, layer);
        badge->set_display(Display::Flex);
        badge->set_margin(32, Unit::Dp);
        badge->set_padding_top(10, Unit::Dp);
        badge->set_padding_bottom(10, Unit::Dp);
        badge->set_padding_left(20, Unit::Dp);
        badge->set_padding_right(20, Unit::Dp);
        badge->set_border_width(1.1f, Unit::Dp);
        badge->set_border_radius(12, Unit::Dp);
        badge->set_border_color({255, 255, 255, 51});
        badge->set_background_color({8, 7, 13, 217});

        context.add_resource(std::make_unique<Label>(badge, "Saved", LabelStyle::Small));
        context.close();
    }
    if (before != no_context) before.open();
}

// Several calls before the next update collapse into one showing.
void notify_autosave() { autosave_flag.store(true); }

void update_autosave_indicator() {
    // Returning before the flag is read keeps an early notification pending until the context
    // exists.
    if (indicator_context == no_context) return;
    const int64_t now = vantrel::host_clock().now_ns();
    // Reading and clearing in one atomic step means a notification arriving meanwhile stays set
    // for the next update.
    if (autosave_flag.exchange(false)) {
        // A repeat restarts the full time: shown at 10 s and notified again at 11.5 s, the badge
        // goes at the first update from 13.5 s on.
        deadline_ns = now + shown_for_ns;
        if (visible) {
            std::printf("[autosave] indicator re-triggered while visible\n");
            std::fflush(stdout);
            return;
        }
        show_context(indicator_context);
        visible = true;
        std::printf("[autosave] indicator shown\n");
        std::fflush(stdout);
    } else if (visible && now >= deadline_ns) {
        hide_context(indicator_context);
        visible = false;
        std::printf("[autosave] indicator hidden\n");
        std::fflush(stdout);
    }
}

ContextId autosave_indicator_context() { return indicator_context; }

// Only forgets the context and the timing; it neither hides nor destroys the context.
void reset_autosave_indicator_for_tests() {
    indicator_context = no_context;
    autosave_flag.store(false);
    visible = false;
    deadline_ns = 0;
}

}  // namespace zephrui
