// The Mods tab: the installed mods of this game in load order, the details
// of the selected one, enabling and disabling, reordering by dragging, a
// rescan and the mods folder. It is built once in the configuration menu's
// context, which owns its elements; other subsystems reach it only through
// the free functions at the end, which defer the work to its next Update.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "zephr/mod_types.h"
#include "zephrui/drop_files.h"
#include "zephrui/ids.h"
#include "zephrui/mod_details_panel.h"
#include "zephrui/mod_entry.h"

namespace zephrui {

class ConfigSubMenu;

class ModMenu : public Element {
public:
    explicit ModMenu(Element* parent);
    ~ModMenu() override;

    void refresh_mods(bool scan_mods);
    void create_mod_list();
    void mod_selected(uint32_t index);
    void mod_toggled(bool enabled);
    void mod_dragged(uint32_t index, EventDrag drag);
    void open_mods_folder();
    // The native multiple-file dialog; the files chosen are installed as
    // files dropped on the window are.
    void open_install_dialog();
    // Fills the configuration page with the selected mod's options and shows
    // it in place of the configuration menu.
    void mod_configure_requested();
    // The page's rows write each change to the mod loader.
    void mod_enum_option_changed(const std::string& option_id, uint32_t value);
    void mod_number_option_changed(const std::string& option_id, double value);
    void mod_string_option_changed(const std::string& option_id, const std::string& value);

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModMenu"; }

    // What the free functions below ask for, done at the next Update.
    void request_refresh(bool scan_mods);

    ModDetailsPanel* details_panel() const { return details_panel_; }
    Container* body() const { return body_; }
    Container* empty_container() const { return empty_container_; }
    Button* install_button() const { return install_button_; }
    Button* refresh_button() const { return refresh_button_; }
    Button* open_folder_button() const { return open_folder_button_; }
    ModEntryView* drag_view() const { return drag_view_; }
    const std::vector<ModEntryButton*>& entry_buttons() const { return entry_buttons_; }
    const std::vector<ModEntrySpacer*>& spacers() const { return spacers_; }
    const std::vector<zephr::ModDetails>& mod_details() const { return mod_details_; }
    int32_t selected_index() const { return selected_index_; }
    ContextId context_id() const { return context_; }
    // The context the menu was made in (the configuration menu's).
    ContextId config_menu_context() const { return context_; }
    ConfigSubMenu* config_sub_menu() const { return config_sub_menu_; }
    // The tab set "config_tabset" of the configuration menu's document (null
    // while there is none); its tab 4 is the Mods tab.
    Rml::Element* config_tabset() const;
    static constexpr int mods_tab = 4;

private:
    bool has_selection() const {
        return selected_index_ >= 0 && static_cast<std::size_t>(selected_index_) < mod_details_.size();
    }
    static bool shown_enabled(const std::string& mod_id);
    // Writes a value of the selected mod's option (nothing without one).
    void write_option(const std::string& option_id, zephr::ConfigValueVariant value);

    Container* body_ = nullptr;
    Container* list_column_ = nullptr;
    ScrollContainer* list_ = nullptr;
    ModDetailsPanel* details_panel_ = nullptr;
    Container* empty_container_ = nullptr;
    Container* footer_ = nullptr;
    Button* install_button_ = nullptr;
    Button* refresh_button_ = nullptr;
    Button* open_folder_button_ = nullptr;
    int32_t selected_index_ = -1;
    std::vector<ModEntryButton*> entry_buttons_;
    std::vector<ModEntrySpacer*> spacers_;
    std::vector<float> entry_midpoints_;
    ModEntryView* drag_view_ = nullptr;
    float drag_start_x_ = 0, drag_start_y_ = 0;
    float drag_view_start_left_ = 0, drag_view_start_top_ = 0;
    uint32_t drag_target_index_ = 0;
    std::vector<zephr::ModDetails> mod_details_;
    std::unordered_set<std::string> loaded_thumbnails_;
    std::string game_mod_id_ = "velquora";
    bool refresh_requested_ = false;
    bool refresh_scan_mods_ = false;
    ContextId context_{};
    ConfigSubMenu* config_sub_menu_ = nullptr;
};

// The one menu, or null before it is built.
ModMenu* get_mod_menu();
// Both open the menu's context when the caller has not and queue an Update;
// update_mod_list also asks that Update for a refresh (the last call's flag
// wins).
void update_mod_list(bool scan_mods);
void update_mod_menu();
// Called at the start of every update_mod_menu (a process test counts them).
void set_update_mod_menu_observer_for_tests(void (*observer)());
// While the Mods tab is the active tab: down from every tab of the
// configuration menu's strip goes to the first mod entry (auto without one).
void update_config_tabs_navigation();
// Focuses the details panel's "Configure" when the menu exists.
void focus_mod_configure_button();

// The dropped-file installation's services with the mod package installer
// and this menu's list behind them (the program installs them at start).
class ModPackageInstallServices : public ModInstallServices {
public:
    void install_mods(const std::vector<std::filesystem::path>& paths, const std::function<void(float)>& progress,
                      ModInstallationResult& result) override;
    void discard_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors) override;
    void commit_mod_installation(const ModInstallationResult& result, std::vector<std::string>& errors) override;
    void update_mod_list(bool scan_mods) override;
};
ModPackageInstallServices& mod_package_install_services();

}  // namespace zephrui
