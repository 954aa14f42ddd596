// The launcher and the configuration menu as the UI start-up takes them
// (header only: for the program and the benchmarks that link the UI state).
#pragma once

#include "velquora/menu/config_menu.h"
#include "velquora/menu/launcher_menu.h"
#include "zephrui/ui_hooks.h"

namespace velquora::menu {

inline zephrui::BuiltInMenus built_in_menus() {
    zephrui::BuiltInMenus menus;
    menus.create_launcher_menu = create_launcher_menu;
    menus.create_config_menu = create_config_menu;
    menus.get_launcher_context_id = get_launcher_context_id;
    menus.get_config_menu_context_id = get_config_menu_context_id;
    menus.hide_restart_button = hide_restart_button;
    return menus;
}

}  // namespace velquora::menu
