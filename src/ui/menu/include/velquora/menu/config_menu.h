// The configuration menu: a tab set of the general, controls, graphics,
// sound, mods, saves and GPU driver pages in "config_menu.rml". Closing it
// asks whether to apply or discard changed graphics options, writes the
// settings files, and shows the launcher again while no game has started.
// Everything here runs on the UI thread, under the UI mutex.
#pragma once

#include <memory>

#include "rml/Context.h"
#include "rml/Elements.h"
#include "rml/Event.h"
#include "zephrui/ids.h"
#include "zephrui/ui_services.h"

namespace velquora::menu {

// "tabchange" on the tab set: brings the new tab into view and sets up the
// downward navigation from the tab strip.
class ConfigTabsetListener final : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override;
    // The element it listens to is kept until that element lets go of it
    // (also when the element is destroyed), so the menu never detaches from
    // a destroyed document.
    void OnAttach(Rml::Element* element) override { tabset = element; }
    void OnDetach(Rml::Element* element) override {
        if (element == tabset) tabset = nullptr;
    }
    Rml::Element* tabset = nullptr;
};

// Drags the tab strip sideways with the primary mouse button; the click
// that ends a drag does not reach the tab under the pointer.
class TabStripDragScroller final : public Rml::EventListener {
public:
    ~TabStripDragScroller() override;
    void ProcessEvent(Rml::Event& event) override;
    void attach(Rml::Element* tab_strip);
    void detach();
    // A destroyed strip or document is forgotten.
    void OnDetach(Rml::Element* element) override;

    Rml::Element* tab_strip = nullptr;
    bool pressed = false;
    bool moved = false;
    float start_mouse_x = 0.0f;
    float start_scroll_left = 0.0f;

private:
    Rml::ElementDocument* document_ = nullptr;
};

class ConfigMenu final : public zephrui::MenuController {
public:
    ~ConfigMenu() override;
    void load_document() override;
    void register_events(zephrui::UiEventListenerInstancer& instancer) override;
    void make_bindings(Rml::Context* context) override;

    static void make_nav_help_bindings(Rml::Context* context);   // "nav_help_model"
    static void make_general_bindings(Rml::Context* context);    // "general_model"
    static void make_controls_bindings(Rml::Context* context);   // "controls_model"
    static void make_graphics_bindings(Rml::Context* context);   // "graphics_model"
    static void make_sound_bindings(Rml::Context* context);      // "sound_options_model"

    // The focused row of a settings list: the event "set_cur_config_index"
    // and the int "cur_config_index", one index shared by the models.
    static void bind_config_list_events(Rml::DataModelConstructor& constructor);

    ConfigTabsetListener tabset_listener;
    TabStripDragScroller drag_scroller;
};

std::unique_ptr<zephrui::MenuController> create_config_menu();
zephrui::ContextId get_config_menu_context_id();
bool is_config_menu_shown();
// The element "config_tabset" of the menu's document when it is a tab set.
Rml::ElementTabSet* get_config_tabset();
// tab when it lies in 1..6, else 0.
int config_tab_index(int tab);
void open_config_tab(int tab);
Rml::Element* find_child_by_tag(Rml::Element* element, const Rml::String& tag);
// Asks about changed graphics options first; every way out is hide_config_menu.
void close_config_menu();
// Writes the settings files, hides the menu (or its mod sub-menu), and
// shows the launcher before a start.
void hide_config_menu();
// Hides the restart button once it exists; a no-op afterwards.
void hide_restart_button();

// The mod menu's part in the tabs: the list's refresh and the downward
// navigation of the tabs on the mods tab. Without a mod menu both do nothing.
struct ConfigMenuModHooks {
    void (*update_mod_list)(bool scan_mods) = nullptr;
    void (*set_mods_tab_navigation)() = nullptr;
};
void set_config_menu_mod_hooks(const ConfigMenuModHooks& hooks);

// What the menu writes when it closes (the four settings files).
void set_config_saver_for_tests(void (*saver)());
void reset_config_menu_for_tests();

}  // namespace velquora::menu

namespace velquora {
void open_quit_game_prompt();
}
