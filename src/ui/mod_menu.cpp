/*
 * Draws the mod list with its details panel and footer buttons, and turns clicks, drags and
 * toggles into calls on the zephr mod loader. The loader's answer, kept in mod_details_, is the
 * model: entry_buttons_ runs parallel to it by index, and spacers_ holds one more element than
 * either, for the gaps between entries. A refresh reads the details again and rebuilds all three,
 * then selects the first mod, and the selection decides what the details panel, the configuration
 * page and the controller navigation refer to. Free functions reach the menu through one global
 * pointer and leave a flag that the next Update event acts on. The last part adapts the mod
 * installer's result types to the service interface and back.
 */
#include "zephrui/mod_menu.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "platform/file_dialog.h"
#include "program_paths.h"
#include "rml/ElementDocument.h"
#include "rml/Elements.h"
#include "zephrui/drop_files.h"
#include "zephrui/mod_config_menu.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/mod_installer.h"
#include "zephr/mods.h"
#include "zephr/runtime.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

// The height of one entry: a 120 dp thumbnail and 4 dp of padding above and below.
constexpr float entry_height_dp = 128.0f;
constexpr Color bar_background{0, 0, 0, 89};

// Set at the end of the ModMenu constructor and cleared by its destructor. It is null while no
// menu exists, so every free function here that uses it checks it first.
ModMenu* g_mod_menu = nullptr;

}  // namespace

ModMenu* get_mod_menu() { return g_mod_menu; }

// A mod counts as enabled if it was switched on directly or if the loader enabled it by itself;
// entries and the drag view show both the same way.
bool ModMenu::shown_enabled(const std::string& mod_id) {
    return zephr::is_mod_enabled(mod_id) || zephr::is_mod_auto_enabled(mod_id);
}

ModMenu::ModMenu(Element* parent) : Element(parent, 0, "div", false), context_(get_current_context()) {
    set_display(Display::Flex);
    set_flex(1, 1, 100, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::FlexStart);
    set_width(100, Unit::Percent);
    set_height(100, Unit::Percent);

    body_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    body_->set_flex(1, 1, 100, Unit::Percent);
    body_->set_width(100, Unit::Percent);
    body_->set_height(100, Unit::Percent);

    list_column_ = make_resource<Container>(body_, FlexDirection::Column, JustifyContent::Center, 0u);
    list_column_->set_display(Display::Block);
    list_column_->set_flex_basis(100, Unit::Percent);
    list_column_->set_align_items(AlignItems::Center);
    list_column_->set_height(100, Unit::Percent);
    list_column_->set_background_color(bar_background);
    list_column_->set_border_bottom_left_radius(16, Unit::Dp);
    list_ = make_resource<ScrollContainer>(list_column_, ScrollDirection::Vertical);

    details_panel_ = make_resource<ModDetailsPanel>(body_);

    // Stands in for body_ when there are no mods: create_mod_list shows exactly one of the two.
    // The empty elements on both sides of the label make SpaceBetween place the text in the
    // middle.
    empty_container_ = make_resource<Container>(this, FlexDirection::Column, JustifyContent::SpaceBetween, 0u);
    empty_container_->set_flex(1, 1, 100, Unit::Percent);
    empty_container_->set_display(Display::None);
    make_resource<Element>(empty_container_, 0u, "div", false);
    make_resource<Label>(empty_container_, "You have no mods. Go get some!", LabelStyle::Large);
    make_resource<Element>(empty_container_, 0u, "div", false);

    footer_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    footer_->set_width(100, Unit::Percent);
    footer_->set_align_items(AlignItems::Center);
    footer_->set_background_color(bar_background);
    footer_->set_border_top_width(1.1f, Unit::Dp);
    footer_->set_border_top_color({255, 255, 255, 25});
    footer_->set_padding(20, Unit::Dp);
    footer_->set_gap(20, Unit::Dp);
    footer_->set_border_bottom_left_radius(16, Unit::Dp);
    footer_->set_border_bottom_right_radius(16, Unit::Dp);
    install_button_ = make_resource<Button>(footer_, "Install Mods", ButtonStyle::Primary);
    // An empty element that takes up the free width, so Install Mods stays at the left and the
    // next two buttons move to the right end.
    make_resource<Element>(footer_, 0u, "div", false)->set_flex_auto(1, 0);
    refresh_button_ = make_resource<Button>(footer_, "Refresh", ButtonStyle::Primary);
    refresh_button_->set_nav_manual(NavDirection::Up, "#tab_mods");
    open_folder_button_ = make_resource<Button>(footer_, "Open Mods Folder", ButtonStyle::Primary);
    open_folder_button_->set_nav_manual(NavDirection::Up, "#tab_mods");

    // A floating copy of an entry that follows the pointer during a drag. It is absolutely
    // positioned, so moving it does not shift the list, and it stays hidden between drags.
    drag_view_ = make_resource<ModEntryView>(this);
    drag_view_->set_display(Display::None);
    drag_view_->set_position(Position::Absolute);
    drag_view_->set_selected(true);

    details_panel_->set_mod_toggled_callback([this](bool enabled) { mod_toggled(enabled); });
    details_panel_->set_mod_configure_pressed_callback([this] { mod_configure_requested(); });
    install_button_->add_pressed_callback([this] { open_install_dialog(); });
    refresh_button_->add_pressed_callback([this] { refresh_mods(true); });
    open_folder_button_->add_pressed_callback([this] { open_mods_folder(); });
    g_mod_menu = this;

    // The configuration page's own context, made from its document; the
    // menu's context is open again afterwards.
    const ContextId menu_context = try_close_current_context();
    // u8string yields char8_t text in C++20, which does not convert to std::string, so the bytes
    // are copied one by one and the path stays UTF-8.
    const std::u8string path = velquora::app::get_asset_path("config_sub_menu.rml").u8string();
    const ContextId sub_menu = create_context_from_file(std::string(path.begin(), path.end()));
    set_config_sub_menu_context_id(sub_menu);
    sub_menu.open();
    // If the document or its host element is not found, no page is stored here, and
    // mod_configure_requested checks config_sub_menu_ before using it.
    if (Rml::ElementDocument* document = sub_menu.get_document())
        if (auto* host = dynamic_cast<ElementConfigSubMenu*>(document->GetElementById("config_sub_menu")))
            config_sub_menu_ = host->get_config_sub_menu();
    sub_menu.close();
    if (menu_context != no_context) menu_context.open();
}

ModMenu::~ModMenu() {
    // Only the menu that is currently registered clears the pointer, so destroying an older menu
    // does not unregister a newer one.
    if (g_mod_menu == this) g_mod_menu = nullptr;
}

// Reads the loader's list again and rebuilds every entry. The folder scan, when asked for, has to
// come before get_mod_details, or the list would show the state from before the scan.
void ModMenu::refresh_mods(bool scan_mods) {
    for (const std::string& name : loaded_thumbnails_) release_image(name);
    if (scan_mods) zephr::scan_mods_folder();
    mod_details_ = zephr::get_mod_details(game_mod_id_);
    create_mod_list();
}

void ModMenu::create_mod_list() {
    // The pointers in entry_buttons_ and spacers_ refer to children of list_, so both vectors are
    // emptied together with it and refilled below in the same order as mod_details_.
    list_->clear_children();
    entry_buttons_.clear();
    spacers_.clear();
    for (std::size_t i = 0; i < mod_details_.size(); ++i) {
        const zephr::ModDetails& details = mod_details_[i];
        const std::string source = mod_thumbnail_source(details.mod_id);
        std::vector<uint8_t> thumbnail = zephr::get_mod_thumbnail(details.mod_id);
        // An empty vector means the mod brought no thumbnail, so nothing is queued and no name is
        // recorded for release.
        if (!thumbnail.empty()) {
            queue_image_from_bytes_file(source, std::move(thumbnail));
            loaded_thumbnails_.insert(source);
        }
        // Each entry is preceded by a spacer, so spacers_[i] is the gap just above entry i.
        spacers_.push_back(make_resource<ModEntrySpacer>(list_));
        // The index given here is the entry's place in the list, and the callbacks hand it back.
        // It stays valid after a drag because the buttons keep their places and only their
        // contents are exchanged.
        auto* entry = make_resource<ModEntryButton>(list_, static_cast<uint32_t>(i));
        entry_buttons_.push_back(entry);
        entry->set_mod_selected_callback([this](uint32_t index) { mod_selected(index); });
        entry->set_mod_drag_callback([this](uint32_t index, EventDrag drag) { mod_dragged(index, drag); });
        entry->set_mod_details(details);
        entry->set_mod_thumbnail(source);
        entry->set_mod_enabled(shown_enabled(details.mod_id));
    }
    // Links the footer to the list for controller navigation: with no entries, Up from Install
    // Mods goes straight to the tab; otherwise it goes to the last entry, and Down from that entry
    // returns.
    if (entry_buttons_.empty()) {
        install_button_->set_nav_manual(NavDirection::Up, "#tab_mods");
    } else {
        entry_buttons_.front()->set_nav_manual(NavDirection::Up, "#tab_mods");
        entry_buttons_.back()->set_nav(NavDirection::Down, install_button_);
        install_button_->set_nav(NavDirection::Up, entry_buttons_.back());
    }
    // The extra spacer below the last entry lets a mod be dropped at the very end. With three
    // entries there are four spacers, numbered 0 to 3.
    spacers_.push_back(make_resource<ModEntrySpacer>(list_));
    // Sized here, filled when a drag starts.
    entry_midpoints_.assign(entry_buttons_.size(), 0.0f);
    const bool any = !mod_details_.empty();
    body_->set_display(any ? Display::Flex : Display::None);
    empty_container_->set_display(any ? Display::None : Display::Flex);
    if (any) mod_selected(0);
    // The rebuild gave the list new entry elements, so the tabs' Down target, which names the
    // first entry by its id, must be set again. A missing tab set makes the cast return null and
    // skips this.
    if (auto* tabset = dynamic_cast<Rml::ElementTabSet*>(config_tabset()); tabset && tabset->GetActiveTab() == mods_tab)
        update_config_tabs_navigation();
}

// The configuration menu's tab set in the document the menu lives in.
Rml::Element* ModMenu::config_tabset() const {
    Rml::ElementDocument* document = context_.get_document();
    return document ? document->GetElementById("config_tabset") : nullptr;
}

// Moves the highlight to the given entry, fills the details panel for that mod and rewires
// navigation around it. The old entry is deselected first, while selected_index_ still points at
// it.
void ModMenu::mod_selected(uint32_t index) {
    if (has_selection()) entry_buttons_[static_cast<std::size_t>(selected_index_)]->set_selected(false);
    selected_index_ = static_cast<int32_t>(index);
    if (!has_selection()) return;

    const zephr::ModDetails& details = mod_details_[index];
    const std::string source = mod_thumbnail_source(details.mod_id);
    const bool configurable = !zephr::get_mod_config_schema(details.mod_id).options.empty();
    const bool auto_enabled = zephr::is_mod_auto_enabled(details.mod_id);
    const bool enabled = zephr::is_mod_enabled(details.mod_id) || auto_enabled;
    // The toggle is locked for an auto-enabled mod. Otherwise it works until the game starts, and
    // after that only for mods that are toggleable at runtime.
    const bool toggle_enabled = !auto_enabled && (details.runtime_toggleable || !zephr::is_game_started());
    details_panel_->set_mod_details(details, source, enabled, toggle_enabled, auto_enabled, configurable);
    ModEntryButton* entry = entry_buttons_[index];
    entry->set_selected(true);
    details_panel_->setup_mod_navigation(entry);

    Element* toggle = details_panel_->enable_toggle();
    Element* configure = details_panel_->configure_button();
    // Up from the footer prefers the configure button, while Right from the entry prefers the
    // toggle. For a mod with options and a usable toggle, Up therefore gives configure and Right
    // gives the toggle; with only one of them usable, both lead to that one.
    Element* up = configurable ? configure : toggle_enabled ? toggle : nullptr;
    Element* right = configurable && !toggle_enabled ? configure : toggle_enabled ? toggle : nullptr;
    for (Button* button : {refresh_button_, open_folder_button_}) {
        if (up) button->set_nav(NavDirection::Up, up);
        else button->set_nav_manual(NavDirection::Up, "#tab_mods");
    }
    // With neither control usable, Right is switched off so that focus does not leave the entry.
    if (right) entry->set_nav(NavDirection::Right, right);
    else entry->set_nav_none(NavDirection::Right);
}

void ModMenu::mod_toggled(bool enabled) {
    if (!has_selection()) return;
    zephr::enable_mod(mod_details_[static_cast<std::size_t>(selected_index_)].mod_id, enabled);
    // Every entry is read again, not just the toggled one, so that a change in another mod's
    // enabled or auto-enabled state shows as well.
    for (std::size_t i = 0; i < entry_buttons_.size(); ++i)
        entry_buttons_[i]->set_mod_enabled(shown_enabled(mod_details_[i].mod_id));
}

// Runs one drag from start to end. Start hides the entry and shows the floating copy, Move tracks
// which gap the pointer is over, and End hands the new position to the loader. During the drag
// drag_target_index_ is a gap number from 0 to the number of entries, not an entry number.
void ModMenu::mod_dragged(uint32_t index, EventDrag drag) {
    if (index >= entry_buttons_.size()) return;
    ModEntryButton* dragged = entry_buttons_[index];
    switch (drag.phase) {
    case DragPhase::Start: {
        // Midpoints are measured before the entry is hidden and stay fixed for the whole drag.
        // Measuring them again while spacers open and close would let the layout change the drop
        // target under a pointer that is not moving.
        for (std::size_t i = 0; i < entry_buttons_.size(); ++i)
            entry_midpoints_[i] = entry_buttons_[i]->get_absolute_top() + 0.5f * entry_buttons_[i]->get_client_height();
        // Size and position are read before set_display(None) below, since a hidden element has no
        // layout box to measure.
        const float w = dragged->get_client_width();
        const float h = dragged->get_client_height();
        const float left = dragged->get_absolute_left() - get_absolute_left();
        const float top = dragged->get_absolute_top() - 0.5f * h;
        dragged->set_display(Display::None);
        dragged->set_focus(false);
        const zephr::ModDetails& details = mod_details_[index];
        drag_view_->set_display(Display::Flex);
        drag_view_->set_mod_details(details);
        drag_view_->set_mod_thumbnail(mod_thumbnail_source(details.mod_id));
        drag_view_->set_mod_enabled(shown_enabled(details.mod_id));
        drag_view_->set_left(left, Unit::Float);
        drag_view_->set_top(top, Unit::Float);
        drag_view_->set_width(w, Unit::Float);
        drag_view_->set_height(h, Unit::Float);
        drag_start_x_ = drag.x;
        drag_start_y_ = drag.y;
        drag_view_start_left_ = left;
        drag_view_start_top_ = top;
        drag_target_index_ = index;
        // Opens the gap directly above the hidden entry to one entry's height, so the entries
        // below it keep their places when the drag begins.
        spacers_[index]->set_target_height(entry_height_dp, false);
        break;
    }
    case DragPhase::Move: {
        // Counts the midpoints at or above the pointer, which is the gap to drop into. With
        // midpoints 64, 192 and 320, a pointer at 200 gives gap 2, and one at 400 gives gap 3, the
        // last spacer. The binary search needs ascending midpoints, which holds because entries
        // are stacked from top to bottom.
        const auto insertion = static_cast<uint32_t>(
            std::upper_bound(entry_midpoints_.begin(), entry_midpoints_.end(), drag.y) - entry_midpoints_.begin());
        // The position is the starting position plus the total pointer movement, not a sum of
        // small steps, so rounding errors do not build up.
        drag_view_->set_left(drag.x - drag_start_x_ + drag_view_start_left_, Unit::Float);
        drag_view_->set_top(drag.y - drag_start_y_ + drag_view_start_top_, Unit::Float);
        // Spacers are touched only when the pointer reaches another gap: the old one closes as the
        // new one opens, so one gap is the target at a time.
        if (insertion != drag_target_index_) {
            spacers_[drag_target_index_]->set_target_height(0, true);
            spacers_[insertion]->set_target_height(entry_height_dp, true);
            drag_target_index_ = insertion;
        }
        break;
    }
    case DragPhase::End: {
        dragged->set_display(Display::Block);
        dragged->set_selected(false);
        // Must come before the adjustment below, because spacers_ is indexed by gap and the
        // adjusted value is an entry position.
        spacers_[drag_target_index_]->set_target_height(0, false);
        drag_view_->set_display(Display::None);
        // Turns the gap into the mod's final position. Taking the mod out moves everything below
        // it up by one: entry 0 dropped into gap 2 ends at position 1, while entry 2 dropped into
        // gap 0 ends at 0. Gaps 0 and 1 both leave entry 0 where it was.
        if (drag_target_index_ > index) --drag_target_index_;
        zephr::set_mod_index(game_mod_id_, mod_details_[index].mod_id, drag_target_index_);
        // The order is read back from the loader instead of being rearranged here, so the list
        // shows what the loader actually holds.
        mod_details_ = zephr::get_mod_details(game_mod_id_);
        // The list keeps its entries; a loader that now reports fewer mods refills only those.
        const std::size_t count = std::min(mod_details_.size(), entry_buttons_.size());
        for (std::size_t i = 0; i < count; ++i) {
            entry_buttons_[i]->set_mod_details(mod_details_[i]);
            entry_buttons_[i]->set_mod_thumbnail(mod_thumbnail_source(mod_details_[i].mod_id));
            entry_buttons_[i]->set_mod_enabled(shown_enabled(mod_details_[i].mod_id));
        }
        // The highlight follows the moved mod to its new place, and selected_index_ must agree
        // because toggling and configuring look the mod up through it.
        if (drag_target_index_ < entry_buttons_.size()) {
            entry_buttons_[drag_target_index_]->set_selected(true);
            selected_index_ = static_cast<int32_t>(drag_target_index_);
        }
        break;
    }
    case DragPhase::None: break;
    }
}

void ModMenu::open_mods_folder() {
    // The file manager opens the folder; no shell is involved.
    int status = 0;
    std::string output;
    const std::string folder = zephr::get_mods_directory().string();
    // Reports both a command that could not be run and one that ran but returned a nonzero status.
    // The failure goes to stderr only, and the menu carries on.
    if (!platform::run_command({"xdg-open", folder}, status, output) || status != 0)
        std::fprintf(stderr, "Unable to open the mods folder %s.\n", folder.c_str());
}

// Fills the configuration page with one control per option of the selected mod, then swaps the
// menu for that page. Each control starts from the mod's current value and reports changes through
// a callback that ends in write_option.
void ModMenu::mod_configure_requested() {
    if (!has_selection() || !config_sub_menu_) return;
    const zephr::ModDetails& mod = mod_details_[static_cast<std::size_t>(selected_index_)];
    const ContextId sub_menu = get_config_sub_menu_context_id();
    {
        // The inner block limits how long this object lives: it is destroyed before the contexts
        // are hidden and shown below.
        const ContextSetAside reopen;
        sub_menu.open();
        // The page is shared by all mods, so the options of the one shown before have to go first.
        config_sub_menu_->clear_options();
        const zephr::ModConfigSchema schema = zephr::get_mod_config_schema(mod.mod_id);
        for (const zephr::ConfigOption& option : schema.options) {
            const zephr::ConfigValueVariant value = zephr::get_mod_config_value(mod.mod_id, option.id);
            // An option without a value gets no control. The same happens further down when a
            // number or enum value does not match the option's declared type.
            if (std::holds_alternative<std::monostate>(value)) continue;
            if (const auto* text = std::get_if<std::string>(&value)) {
                config_sub_menu_->add_text_input_option(
                    option.id, option.name, option.description, *text,
                    [this](const std::string& id, const std::string& changed) { mod_string_option_changed(id, changed); });
            } else if (const auto* number = std::get_if<double>(&value);
                       number && option.type == zephr::ConfigOptionType::Number) {
                // std::get throws if the variant holds another alternative, so the branch checks
                // option.type before asking for the number range; the enum branch does likewise.
                const auto& range = std::get<zephr::ConfigOptionNumber>(option.variant);
                config_sub_menu_->add_slider_option(
                    option.id, option.name, option.description, *number, range.min, range.max, range.step,
                    range.percent, [this](const std::string& id, double changed) { mod_number_option_changed(id, changed); });
            } else if (const auto* index = std::get_if<uint32_t>(&value);
                       index && option.type == zephr::ConfigOptionType::Enum) {
                const auto& choices = std::get<zephr::ConfigOptionEnum>(option.variant);
                config_sub_menu_->add_radio_option(
                    option.id, option.name, option.description, *index, choices.options,
                    [this](const std::string& id, uint32_t changed) { mod_enum_option_changed(id, changed); });
            }
        }
        config_sub_menu_->set_title(mod.display_name);
        sub_menu.close();
    }
    hide_context(context_);
    show_context(sub_menu);
}

// Writes to the mod selected at the moment of the change. The option callbacks carry only the
// option's id, so the selection must still be the mod the page was filled for.
void ModMenu::write_option(const std::string& option_id, zephr::ConfigValueVariant value) {
    if (has_selection())
        zephr::set_mod_config_value(mod_details_[static_cast<std::size_t>(selected_index_)].mod_id, option_id, value);
}

// The three handlers differ only in value type, which picks the alternative stored in
// ConfigValueVariant: uint32_t, double or std::string, the same types mod_configure_requested
// tests for when it reads values.
void ModMenu::mod_enum_option_changed(const std::string& option_id, uint32_t value) { write_option(option_id, value); }

void ModMenu::mod_number_option_changed(const std::string& option_id, double value) { write_option(option_id, value); }

void ModMenu::mod_string_option_changed(const std::string& option_id, const std::string& value) {
    write_option(option_id, value);
}

// Down from any tab lands on the first mod, or leaves the strip by the
// engine's own search when there is none.
void update_config_tabs_navigation() {
    ModMenu* menu = get_mod_menu();
    if (!menu) return;
    Rml::Element* tabset = menu->config_tabset();
    if (!tabset) return;
    Rml::Element* tabs = nullptr;
    // Stops at the first child with the tag "tabs", the strip that holds the tab elements.
    for (int i = 0; i < tabset->GetNumChildren() && !tabs; ++i)
        if (tabset->GetChild(i)->GetTagName() == "tabs") tabs = tabset->GetChild(i);
    if (!tabs) return;
    const auto& entries = menu->entry_buttons();
    for (int i = 0; i < tabs->GetNumChildren(); ++i) {
        Rml::Element* tab = tabs->GetChild(i);
        if (tab->GetTagName() != "tab") continue;
        if (entries.empty()) tab->SetProperty("nav-down", "auto");
        else tab->SetProperty("nav-down", "#" + entries.front()->get_id());
    }
}

void focus_mod_configure_button() {
    ModMenu* menu = get_mod_menu();
    if (!menu || !menu->details_panel()) return;
    // The button may be absent, in which case focus stays where it is.
    if (Button* configure = menu->details_panel()->configure_button()) configure->get_base()->Focus(false);
}

// The dialog blocks this thread until it closes; a cancel installs nothing.
void ModMenu::open_install_dialog() {
    platform::open_file_dialog_multiple([](bool chosen, const std::vector<std::filesystem::path>& paths) {
        if (!chosen) return;
        const ContextSetAside reopen;
        drop_files(paths);
    });
}

void ModMenu::process_event(const Event& event) {
    if (event.type != EventType::Update) return;
    // A pending refresh runs first, so the checks below look at the rebuilt list and its new
    // selection.
    if (refresh_requested_) {
        refresh_mods(refresh_scan_mods_);
        refresh_requested_ = false;
        refresh_scan_mods_ = false;
    }
    const bool started = zephr::is_game_started();
    // Installing and rescanning are shut off once the game has started. This is checked on every
    // update because the game can start while the menu exists.
    if (started) {
        install_button_->set_enabled(false);
        refresh_button_->set_enabled(false);
    }
    if (has_selection()) {
        const zephr::ModDetails& details = mod_details_[static_cast<std::size_t>(selected_index_)];
        // The same rule as in mod_selected, applied again because the game may have started since
        // the mod was selected. It only locks the toggle; selecting a mod works the state out
        // afresh.
        if (zephr::is_mod_auto_enabled(details.mod_id) || (!details.runtime_toggleable && started))
            details_panel_->disable_toggle();
    }
}

// Only records the request. The rebuild waits for the next Update event, so the caller must also
// queue one, as update_mod_list does.
void ModMenu::request_refresh(bool scan_mods) {
    refresh_requested_ = true;
    refresh_scan_mods_ = scan_mods;
}

void update_mod_list(bool scan_mods) {
    ModMenu* menu = g_mod_menu;
    if (menu == nullptr) return;
    const ContextId context = menu->context_id();
    // open_if_needed tells whether this call opened the context. Only then is it closed again, so
    // a caller that already had it open keeps it open.
    const bool opened = context.open_if_needed();
    menu->request_refresh(scan_mods);
    menu->queue_update();
    if (opened) context.close();
}

namespace {
std::atomic<void (*)()> update_mod_menu_observer{nullptr};
}  // namespace

void set_update_mod_menu_observer_for_tests(void (*observer)()) { update_mod_menu_observer.store(observer); }

// Queues an Update without asking for a refresh, so process_event checks the button and toggle
// states again but keeps the list. The observer runs first, even when there is no menu.
void update_mod_menu() {
    if (void (*observer)() = update_mod_menu_observer.load()) observer();
    ModMenu* menu = g_mod_menu;
    if (menu == nullptr) return;
    const ContextId context = menu->context_id();
    const bool opened = context.open_if_needed();
    menu->queue_update();
    if (opened) context.close();
}

}  // namespace zephrui

namespace zephrui {
namespace {

// Rebuilds the installer's own result type from the service's, field by field. It copies because
// the source is const and stays with the caller; install_mods below does the opposite conversion
// and can move.
ModInstallResult to_install_result(const ModInstallationResult& result) {
    ModInstallResult converted;
    converted.error_messages = result.errors;
    for (const StagedModPackage& staged : result.staged) {
        ModInstallation installation;
        installation.mod_id = staged.mod_id;
        installation.display_name = staged.display_name;
        installation.mod_version = staged.version;
        installation.mod_path = staged.path;
        installation.additional_files = staged.further_paths;
        installation.needs_overwrite = staged.overwrite;
        converted.installations.push_back(std::move(installation));
    }
    return converted;
}

}  // namespace

void ModPackageInstallServices::install_mods(const std::vector<std::filesystem::path>& paths,
                                             const std::function<void(float)>& /*progress*/,
                                             ModInstallationResult& result) {
    ModInstallResult installed;
    zephrui::install_mods(std::list<std::filesystem::path>(paths.begin(), paths.end()), installed);
    result.errors = std::move(installed.error_messages);
    // Earlier entries are dropped so that a reused result object holds only the packages of this
    // call; the assignment above replaces the errors in the same way.
    result.staged.clear();
    for (ModInstallation& installation : installed.installations)
        result.staged.push_back({std::move(installation.mod_id), std::move(installation.display_name),
                                 installation.mod_version, std::move(installation.mod_path),
                                 std::move(installation.additional_files), installation.needs_overwrite});
}

// Takes the result that install_mods filled, converts it back and cancels the staged packages;
// commit_mod_installation does the same conversion but finishes them. Both pass the caller's error
// list on to the installer.
void ModPackageInstallServices::discard_mod_installation(const ModInstallationResult& result,
                                                         std::vector<std::string>& errors) {
    cancel_mod_installation(to_install_result(result), errors);
}

void ModPackageInstallServices::commit_mod_installation(const ModInstallationResult& result,
                                                        std::vector<std::string>& errors) {
    finish_mod_installation(to_install_result(result), errors);
}

void ModPackageInstallServices::update_mod_list(bool scan_mods) { zephrui::update_mod_list(scan_mods); }

// The one shared instance is built on the first call, and the language guarantees that this
// happens once even if several threads arrive together.
ModPackageInstallServices& mod_package_install_services() {
    static ModPackageInstallServices services;
    return services;
}

}  // namespace zephrui
