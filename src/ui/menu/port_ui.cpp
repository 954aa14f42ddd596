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
        const ContextId menu = mod_install_services().get_config_menu_context_id();
        const ContextId sub_menu = get_config_sub_menu_context_id();
        return (menu != no_context && is_context_shown(menu)) || (sub_menu != no_context && is_context_shown(sub_menu));
    }
    void notify_autosave() override { zephrui::notify_autosave(); }
};

UiForNatives ui_for_natives;

}  // namespace

void install_port_ui() { velquora::game::set_port_ui(&ui_for_natives); }

}  // namespace zephrui
