/*
 * Connects the game's PortUi interface to this UI through one stateless object that forwards each
 * call.
 */
#include "velquora/menu/config_menu.h"
#include "velquora/game/port_settings.h"
#include "zephrui/drop_files.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

class UiForNatives final : public velquora::game::PortUi {
public:
    bool is_config_menu_shown() const override {
        return velquora::menu::is_config_menu_shown();
    }
    // The qualification matters: a plain notify_autosave() would find this member first and call
    // itself without end.
    void notify_autosave() override { zephrui::notify_autosave(); }
};

// Registered by address, so it needs static lifetime.
UiForNatives ui_for_natives;

}  // namespace

void install_port_ui() { velquora::game::set_port_ui(&ui_for_natives); }

}  // namespace zephrui
