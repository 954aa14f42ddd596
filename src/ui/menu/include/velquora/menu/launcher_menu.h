// The launcher: the program's first page. It picks and checks the cartridge
// dump, shows whether a valid one is stored, starts the game, opens the
// configuration menu on a tab, and quits. Its document is "launcher.rml" in
// the assets folder; it reads "rom_valid" and "version_number" from the
// model "launcher_model" and raises the launcher's named events.
// Everything here runs on the UI thread, under the UI mutex.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "zephr/stored_rom.h"
#include "zephrui/ids.h"
#include "zephrui/ui_services.h"

namespace velquora::menu {

class LauncherMenu final : public zephrui::MenuController {
public:
    void load_document() override;
    void register_events(zephrui::UiEventListenerInstancer& instancer) override;
    void make_bindings(Rml::Context* context) override;
};

std::unique_ptr<zephrui::MenuController> create_launcher_menu();
zephrui::ContextId get_launcher_context_id();
// Opens the file dialog and checks and stores the chosen file.
void select_rom();
// Queues "launcher_background.png" as the image "?/launcher/background";
// runs once per process.
void load_launcher_background();
// The launcher's "rom_valid".
bool launcher_rom_valid();

// What the launcher uses of the platform and the runtime, replaceable by tests.
struct LauncherServices {
    std::function<void(const std::function<void(bool, const std::filesystem::path&)>&)> open_file_dialog;
    std::function<zephr::RomCheckResult(const std::filesystem::path&, const std::string&)> check_and_store_rom;
    std::function<std::filesystem::path(const std::string&)> asset_path;
};
// The path of an asset of the menus (the services' assets folder).
std::filesystem::path menu_asset_path(const std::string& name);
// The default services (the real dialog, ROM check and assets folder).
LauncherServices default_launcher_services();
void set_launcher_services_for_tests(LauncherServices services);
// Forgets the launcher's state (the context, the model and the background).
void reset_launcher_for_tests();

}  // namespace velquora::menu
