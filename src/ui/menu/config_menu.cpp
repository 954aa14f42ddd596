/*
 * Loads the config menu document, connects its events and data models, and handles closing and
 * saving. load_document puts the context id in one static state object, and the free functions
 * reach the document through that id, so they find no document before it has run. Tab changes,
 * drags on the tab strip and row hovers go to listeners attached during loading. Escape and the
 * close events all lead to close_config_menu, which compares the live graphics options with the
 * pending ones and asks when they differ. hide_config_menu then saves the config and hides the
 * menu.
 */
#include "velquora/menu/config_menu.h"

#include <cmath>
#include <memory>
#include <vector>

#include "rml/ElementDocument.h"
#include "rml/Input.h"
#include "velquora/config/config_files.h"
#include "velquora/config/model_handles.h"
#include "velquora/menu/config_menu_models.h"
#include "velquora/menu/launcher_menu.h"
#include "zephr/runtime.h"
#include "zephrui/gpu_driver_tab.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/prompt.h"
#include "zephrui/saves_tab.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_event_listener.h"

namespace velquora::menu {
namespace vr = vantrel::renderer;

namespace {

// Shared by the free functions below and by ConfigMenu. The defaults describe a menu that is not
// loaded, and the test reset assigns them all again.
struct ConfigMenuState {
    zephrui::ContextId context = zephrui::no_context;
    bool restart_button_hidden = false;
    ConfigMenuModHooks mod_hooks;
    // Null means hide_config_menu writes through config::save_config; a set pointer replaces that
    // write entirely.
    void (*saver)() = nullptr;
};

// A function-local static is built on first use, so callers in other translation units do not
// depend on static initialisation order.
ConfigMenuState& state() {
    static ConfigMenuState current;
    return current;
}

// Closes the calling thread's open context for the time of a call that
// searches documents, and opens it again afterwards.
class CurrentContextSet {
public:
    // Holds no_context when the thread had nothing open, and the destructor then opens nothing.
    CurrentContextSet() : closed_(zephrui::try_close_current_context()) {}
    ~CurrentContextSet() {
        if (closed_ != zephrui::no_context) closed_.open();
    }
    // A copy would open the same context a second time when it is destroyed.
    CurrentContextSet(const CurrentContextSet&) = delete;
    CurrentContextSet& operator=(const CurrentContextSet&) = delete;

private:
    zephrui::ContextId closed_;
};

// Decides whether close_config_menu asks before hiding. An option left out of this comparison
// would let the menu close without a prompt although that option has a pending change.
bool same_graphics_options(const vr::GraphicsConfig& a, const vr::GraphicsConfig& b) {
    return a.developer_mode == b.developer_mode && a.res_option == b.res_option && a.wm_option == b.wm_option &&
           a.hr_option == b.hr_option && a.api_option == b.api_option && a.ar_option == b.ar_option &&
           a.msaa_option == b.msaa_option && a.rr_option == b.rr_option && a.hpfb_option == b.hpfb_option &&
           a.fbe_option == b.fbe_option && a.vsync_option == b.vsync_option &&
           a.rr_manual_value == b.rr_manual_value && a.ds_option == b.ds_option;
}

// The help line of the General, Graphics and Sound lists: each option row
// carries its sentence in its "title"; the pointer entering a row (the event
// that also makes it the focused row) writes that sentence into the help
// line of the row's list and empties the other lists' help lines, whose
// focused-row index is then another list's.
class OptionHelpListener final : public Rml::EventListener {
public:
    // attach and ProcessEvent both walk these ids; a list that is absent from the document is
    // skipped.
    static constexpr const char* lists[] = {"config__general", "config__graphics", "config__sound"};

    // One listener object serves all the lists, because ProcessEvent learns from the event which
    // list it was called for.
    void attach(Rml::ElementDocument& document) {
        for (const char* id : lists)
            if (Rml::Element* list = document.GetElementById(id)) list->AddEventListener("mouseover", this);
    }
    void ProcessEvent(Rml::Event& event) override {
        // The current element is the list the listener was attached to, while the target is the
        // innermost element under the pointer, which may lie deep inside a row.
        Rml::Element* list = event.GetCurrentElement();
        const Rml::Element* row = event.GetTargetElement();
        while (row && row != list && !row->IsClassSet("config__row")) row = row->GetParentNode();
        // The climb ended on the list itself or ran out of parents, so the pointer is between rows
        // and the help lines keep their text.
        if (!row || row == list) return;
        // A row without a title gives an empty sentence, which clears the help line.
        const Rml::String sentence = row->GetAttribute<Rml::String>("title", Rml::String());
        Rml::ElementDocument* document = list->GetOwnerDocument();
        for (const char* id : lists)
            if (Rml::Element* other = document ? document->GetElementById(id) : nullptr)
                show(*other, other == list ? sentence : Rml::String());
    }

private:
    static void show(Rml::Element& list, const Rml::String& sentence) {
        std::vector<Rml::Element*> lines;
        list.GetElementsByClassName(lines, "config__help");
        for (Rml::Element* line : lines) {
            // The text is kept in one text node that is the first child. It is created the first
            // time a line is used, and the same node is then found again on later hovers.
            auto* text = line->GetNumChildren() > 0 ? dynamic_cast<Rml::ElementText*>(line->GetChild(0)) : nullptr;
            if (!text) text = static_cast<Rml::ElementText*>(line->AppendChild(std::make_unique<Rml::ElementText>()));
            // Setting equal text is skipped, since mouseover also fires while the pointer moves
            // between the children of one row.
            if (text->GetText() != sentence) text->SetText(sentence);
        }
    }
};

OptionHelpListener& option_help_listener() {
    static OptionHelpListener listener;
    return listener;
}

// Keeps get_document from being called on no_context, so callers only have to test for null.
Rml::ElementDocument* document_of(zephrui::ContextId id) {
    return id == zephrui::no_context ? nullptr : id.get_document();
}

// Shared by the apply_options event and the F key. The prompt in close_config_menu calls
// apply_graphics_options itself, because it marks every graphics variable instead of one.
void apply_options() {
    config::graphics_model_handle.dirty_variable("options_changed");
    apply_graphics_options();
}

// Scrolls the tab strip the least that shows the whole tab.
void scroll_tab_into_view(Rml::Element* strip, Rml::Element* tab) {
    // Measured from the inner left edge of the strip as currently scrolled. In a strip 300 wide, a
    // tab at 250 with width 100 has right = 350, so the scroll grows by 50; a tab at -40 lowers it
    // by 40.
    const float left = tab->GetAbsoluteLeft() - (strip->GetAbsoluteLeft() + strip->GetClientLeft());
    const float right = left + tab->GetOffsetWidth();
    // The left edge is tested first, so a tab that sticks out on both sides is aligned at its
    // start.
    if (left < 0.0f) {
        strip->SetScrollLeft(strip->GetScrollLeft() + left);
    } else if (right > strip->GetClientWidth()) {
        strip->SetScrollLeft(strip->GetScrollLeft() + right - strip->GetClientWidth());
    }
}

}  // namespace

// ---- tab strip ----------------------------------------------------------------

void ConfigTabsetListener::ProcessEvent(Rml::Event& event) {
    if (event.GetType() != "tabchange") return;
    const int index = event.GetParameter<int>("tab_index", 0);
    Rml::ElementTabSet* shown_tabs = get_config_tabset();
    Rml::Element* strip = shown_tabs ? find_child_by_tag(shown_tabs, "tabs") : nullptr;
    // The index comes from the event, so it is checked against the tab children before GetChild
    // uses it.
    if (strip && index >= 0 && index < strip->GetNumChildren()) scroll_tab_into_view(strip, strip->GetChild(index));
    // On tab 4 the downward navigation is left to the mod hook, if one is set. Every other tab
    // puts nav-down back to auto on all tabs of the strip, so nothing set for tab 4 stays behind.
    if (index == config_tab_index(4)) {
        if (state().mod_hooks.set_mods_tab_navigation) state().mod_hooks.set_mods_tab_navigation();
    } else if (strip) {
        for (int i = 0; i < strip->GetNumChildren(); ++i) strip->GetChild(i)->SetProperty("nav-down", "auto");
    }
}

TabStripDragScroller::~TabStripDragScroller() { detach(); }

// The strip must not be null. Detaching first means a second attach does not leave listeners on
// the earlier strip.
void TabStripDragScroller::attach(Rml::Element* strip) {
    detach();
    tab_strip = strip;
    document_ = strip->GetOwnerDocument();
    // The last argument selects the capture phase, so this listener sees a click before the tab
    // under the pointer does and can stop it there.
    strip->AddEventListener("mousedown", this, true);
    strip->AddEventListener("click", this, true);
    if (document_) {
        // Movement and release are heard on the whole document, so a drag goes on when the pointer
        // leaves the strip.
        document_->AddEventListener("mousemove", this, true);
        document_->AddEventListener("mouseup", this, true);
    }
}

void TabStripDragScroller::detach() {
    // Each removal may forget the element (OnDetach), so read them first.
    Rml::Element* strip = tab_strip;
    Rml::ElementDocument* document = document_;
    // Cleared before the removals, so an OnDetach call made during them finds nothing left to
    // match.
    tab_strip = nullptr;
    document_ = nullptr;
    if (strip) {
        strip->RemoveEventListener("mousedown", this, true);
        strip->RemoveEventListener("click", this, true);
    }
    if (document) {
        document->RemoveEventListener("mousemove", this, true);
        document->RemoveEventListener("mouseup", this, true);
    }
    pressed = moved = false;
}

// Called by RmlUi when an element drops this listener, including on the element's destruction.
// Forgetting the pointer keeps a later detach from touching a dead element.
void TabStripDragScroller::OnDetach(Rml::Element* element) {
    if (element == tab_strip) tab_strip = nullptr;
    if (element == document_) document_ = nullptr;
}

void TabStripDragScroller::ProcessEvent(Rml::Event& event) {
    if (!tab_strip) return;
    const Rml::String& type = event.GetType();
    if (type == "mousedown") {
        // Only button 0, the primary one, starts a drag; a missing parameter reads as -1 and is
        // ignored.
        if (event.GetParameter<int>("button", -1) != 0) return;
        pressed = true;
        // Also clears the flag of an earlier drag that ended without a click on the strip, which
        // would otherwise swallow the next real click.
        moved = false;
        start_mouse_x = event.GetParameter<float>("mouse_x", 0.0f);
        start_scroll_left = tab_strip->GetScrollLeft();
    } else if (type == "mouseup") {
        // moved stays set here, because the click event arrives after the release and has to know
        // that a drag took place.
        pressed = false;
    } else if (type == "click") {
        if (moved) {
            moved = false;
            // Stops the click that ends a drag, so the tab under the pointer is not selected.
            event.StopPropagation();
        }
    } else if (type == "mousemove") {
        if (!pressed) return;
        const float dx = event.GetParameter<float>("mouse_x", start_mouse_x) - start_mouse_x;
        if (!moved) {
            const Rml::Context* context = tab_strip->GetContext();
            // The threshold is 12 density-independent pixels: at a ratio of 2 the pointer has to
            // travel more than 24 pixels. Smaller movements still count as a click.
            const float threshold = 12.0f * (context ? context->GetDensityIndependentPixelRatio() : 1.0f);
            if (std::fabs(dx) <= threshold) return;
            moved = true;
        }
        // Computed from the position at the press and not from the previous event, so rounding
        // does not add up. With a start scroll of 100, a press at 200 and the pointer at 170, dx
        // is -30 and the scroll becomes 130.
        tab_strip->SetScrollLeft(start_scroll_left - dx);
    }
}

// ---- the menu -------------------------------------------------------------------

ConfigMenu::~ConfigMenu() {
    // The contexts may be destroyed first; the listeners then hold nothing.
    drag_scroller.detach();
    if (tabset_listener.tabset) tabset_listener.tabset->RemoveEventListener("tabchange", &tabset_listener);
}

std::unique_ptr<zephrui::MenuController> create_config_menu() { return std::make_unique<ConfigMenu>(); }

void ConfigMenu::load_document() {
    // The path is passed on as UTF-8 bytes. The cast is needed where u8string returns char8_t
    // text, and the temporary string lives until the call has finished.
    state().context = zephrui::create_context_from_file(
        std::string(reinterpret_cast<const char*>(menu_asset_path("config_menu.rml").u8string().c_str())));
    if (state().mod_hooks.update_mod_list) state().mod_hooks.update_mod_list(false);
    if (Rml::ElementDocument* document = document_of(state().context)) option_help_listener().attach(*document);
    // A document without the tab set has no tab listener (rather than a
    // listener on nothing).
    Rml::ElementTabSet* tabset = get_config_tabset();
    if (!tabset) return;
    tabset->AddEventListener("tabchange", &tabset_listener);
    Rml::Element* strip = find_child_by_tag(tabset, "tabs");
    if (!strip) return;
    drag_scroller.attach(strip);
}

// The names registered here are the ones the document's event attributes use, so renaming one
// means changing the markup too.
void ConfigMenu::register_events(zephrui::UiEventListenerInstancer& instancer) {
    instancer.register_event("apply_options", [](const std::string&, Rml::Event&) { apply_options(); });
    instancer.register_event("config_keydown", [](const std::string&, Rml::Event& event) {
        // While a prompt is open its keys must not also apply options or close the menu behind it.
        if (zephrui::is_prompt_open() || event.GetType() != "keydown") return;
        const int key = event.GetParameter<int>("key_identifier", static_cast<int>(Rml::Input::KI_UNKNOWN));
        if (key == Rml::Input::KI_F) {
            apply_options();
        } else if (key == Rml::Input::KI_ESCAPE) {
            close_config_menu();
        }
    });
    instancer.register_event("close_config_menu_backdrop", [](const std::string&, Rml::Event& event) {
        // A click on something inside the backdrop bubbles up to it in another phase. Only a click
        // on the backdrop itself closes the menu.
        if (event.GetPhase() == Rml::EventPhase::Target) close_config_menu();
    });
    instancer.register_event("close_config_menu", [](const std::string&, Rml::Event&) { close_config_menu(); });
    instancer.register_event("open_quit_game_prompt", [](const std::string&, Rml::Event&) { velquora::open_quit_game_prompt(); });
    instancer.register_event("open_restart_game_prompt", [](const std::string&, Rml::Event&) {});
    instancer.register_event("toggle_input_device", [](const std::string&, Rml::Event&) {
        menu_state().input_device_is_keyboard = !menu_state().input_device_is_keyboard;
        config::controls_model_handle.dirty_variable("input_device_is_keyboard");
        // The binding texts are looked up for the shown device, so all of them change with the
        // toggle.
        config::controls_model_handle.dirty_variable("inputs");
    });
    zephrui::register_gpu_driver_events(instancer);
    zephrui::register_saves_events(instancer);
}

// RmlUi connects data-model attributes while it loads a document, so these models have to exist on
// the context before the document is loaded into it.
void ConfigMenu::make_bindings(Rml::Context* context) {
    make_nav_help_bindings(context);
    make_general_bindings(context);
    make_controls_bindings(context);
    make_graphics_bindings(context);
    make_sound_bindings(context);
    zephrui::make_gpu_driver_bindings(context);
    zephrui::make_saves_bindings(context);
}

zephrui::ContextId get_config_menu_context_id() { return state().context; }

// The sub menu counts as the config menu, so this stays true while only the sub menu is visible.
bool is_config_menu_shown() {
    const zephrui::ContextId menu = state().context;
    const zephrui::ContextId sub_menu = zephrui::get_config_sub_menu_context_id();
    return (menu != zephrui::no_context && zephrui::is_context_shown(menu)) ||
           (sub_menu != zephrui::no_context && zephrui::is_context_shown(sub_menu));
}

// Returns null when no document is loaded, when the element is absent or when it is not a tab set.
// The guard reopens the caller's context on return.
Rml::ElementTabSet* get_config_tabset() {
    const CurrentContextSet around;
    Rml::ElementDocument* document = document_of(state().context);
    return document ? dynamic_cast<Rml::ElementTabSet*>(document->GetElementById("config_tabset")) : nullptr;
}

// Maps 1 to 6 to themselves and everything else to tab 0, so both 7 and -1 select the first tab.
int config_tab_index(int tab) { return tab >= 1 && tab <= 6 ? tab : 0; }

void open_config_tab(int tab) {
    if (Rml::ElementTabSet* tabset = get_config_tabset()) tabset->SetActiveTab(config_tab_index(tab));
}

// Looks at direct children only and returns the first match; a null element gives null, so calls
// can be chained.
Rml::Element* find_child_by_tag(Rml::Element* element, const Rml::String& tag) {
    if (!element) return nullptr;
    for (int i = 0; i < element->GetNumChildren(); ++i) {
        Rml::Element* child = element->GetChild(i);
        if (child->GetTagName() == tag) return child;
    }
    return nullptr;
}

// With equal options the menu is hidden at once. Otherwise it stays open until the prompt is
// answered, and both answers end in hide_config_menu.
void close_config_menu() {
    const vr::GraphicsConfig live = vantrel::get_graphics_config();
    if (same_graphics_options(live, pending_graphics_config())) {
        hide_config_menu();
        return;
    }
    zephrui::open_choice_prompt(
        "Graphics options have changed", "Would you like to apply or discard the changes?", "Apply", "Discard",
        [] {
            apply_graphics_options();
            config::graphics_model_handle.dirty_all_variables();
            hide_config_menu();
        },
        [] {
            // The live config is read again when the answer arrives, and the variables are then
            // marked so the controls show the restored values.
            pending_graphics_config() = vantrel::get_graphics_config();
            config::graphics_model_handle.dirty_all_variables();
            hide_config_menu();
        },
        zephrui::ButtonVariant::Success, zephrui::ButtonVariant::Danger, 1, "config__close-menu-button");
}

// Saves on every call, before anything is hidden. It does not check for pending graphics changes,
// so callers that need the question go through close_config_menu.
void hide_config_menu() {
    if (state().saver) {
        state().saver();
    } else {
        config::save_config();
    }
    const zephrui::ContextId sub_menu = zephrui::get_config_sub_menu_context_id();
    // A shown sub menu is hidden in place of the main menu, not together with it.
    if (sub_menu != zephrui::no_context && zephrui::is_context_shown(sub_menu)) {
        zephrui::hide_context(sub_menu);
    } else {
        zephrui::hide_context(state().context);
    }
    if (!zephr::is_game_started()) zephrui::show_context(get_launcher_context_id());
}

// The flag is set only once a button was found. A call made before any document has one leaves it
// false, and a later call searches again.
void hide_restart_button() {
    if (state().restart_button_hidden) return;
    const CurrentContextSet around;
    for (const zephrui::ContextId id : {state().context, zephrui::get_config_sub_menu_context_id()}) {
        Rml::ElementDocument* document = document_of(id);
        Rml::Element* button = document ? document->GetElementById("config__restart-game-button") : nullptr;
        if (button) {
            button->SetProperty("display", "none");
            state().restart_button_hidden = true;
        }
    }
}

void set_config_menu_mod_hooks(const ConfigMenuModHooks& hooks) { state().mod_hooks = hooks; }
void set_config_saver_for_tests(void (*saver)()) { state().saver = saver; }
void reset_config_menu_for_tests() { state() = ConfigMenuState{}; }

}  // namespace velquora::menu

namespace velquora {

void open_quit_game_prompt() {
    // Only the first callback quits; cancelling runs an empty one.
    zephrui::open_choice_prompt("Are you sure you want to quit?", "Any progress since your last save will be lost.", "Quit",
                                "Cancel", [] { zephr::quit_game(); }, [] {}, zephrui::ButtonVariant::Danger,
                                zephrui::ButtonVariant::Tertiary, 1, "config__quit-game-button");
}

}  // namespace velquora
