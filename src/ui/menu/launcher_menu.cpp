/*
 * Runs the launcher screen: it checks the ROM the player picks, starts the game, opens the
 * configuration menu and quits. One LauncherState holds what the screen shows, and make_bindings
 * binds its fields by address into "launcher_model". A picked file travels from select_rom through
 * the file dialog to on_rom_selected, and an accepted one sets rom_valid, which the start event
 * tests. File dialog, ROM check and asset lookup go through a replaceable LauncherServices, so
 * tests can run the same paths without the real ones.
 */
#include "velquora/menu/launcher_menu.h"

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"
#include "rml/Context.h"
#include "rml/DataModel.h"
#include "program_paths.h"
#include "velquora/rom_identity.h"
#include "velquora/game_entry.h"
#include "velquora/menu/config_menu.h"
#include "zephr/project_version.h"
#include "zephr/runtime.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_event_listener.h"

namespace velquora::menu {
namespace {

constexpr const char* background_image_name = "?/launcher/background";

// The data model keeps the addresses of rom_valid and version_text, so both must outlive it and
// stay in place; that is why they live here and not in LauncherMenu.
struct LauncherState {
    bool rom_valid = false;
    zephrui::ContextId context = zephrui::no_context;
    Rml::DataModelHandle model;
    std::string version_text;
    bool background_loaded = false;
};

// Built on first use and kept until the program ends, which keeps the bound addresses valid.
// Resetting assigns into this same object and does not move it.
LauncherState& launcher() {
    static LauncherState state;
    return state;
}

// Starts with the real services on first use; a test's replacement stays in force until
// reset_launcher_for_tests.
LauncherServices& services() {
    static LauncherServices current = default_launcher_services();
    return current;
}

void mark_rom_valid() {
    launcher().rom_valid = true;
    // The handle is empty until make_bindings has run. The flag is stored either way, so a model
    // bound later picks up the right value from its address.
    if (launcher().model) launcher().model.DirtyVariable("rom_valid");
}

// Receives the file dialog's answer. A cancelled dialog changes nothing. Only the ok result
// touches rom_valid; the failures show a message and leave the flag as it was, so a bad second
// pick does not undo a ROM accepted earlier.
void on_rom_selected(bool chosen, const std::filesystem::path& path) {
    if (!chosen) return;
    const std::string sha1 = velquora::expected_rom_sha1;
    switch (services().check_and_store_rom(path, velquora::game_id)) {
        case zephr::RomCheckResult::ok: mark_rom_valid(); break;
        case zephr::RomCheckResult::cannot_read: zephrui::message_box("Failed to open ROM file."); break;
        case zephr::RomCheckResult::not_a_rom: zephrui::message_box("This is not a valid ROM file."); break;
        case zephr::RomCheckResult::another_game:
            // The joined text is a temporary that lives until message_box returns, so passing its
            // c_str() is valid for the length of the call but no longer.
            zephrui::message_box(("This is not a Velquora ROM.\n\nThis port needs a dump of the NTSC-U (USA) cartridge -- sha1 " +
                                  sha1 + ".")
                                     .c_str());
            break;
        case zephr::RomCheckResult::not_supported: zephrui::message_box("This game isn't supported yet."); break;
        case zephr::RomCheckResult::wrong_version:
            zephrui::message_box(("This is Velquora, but not the version this port expects.\n\nIt needs an unmodified dump "
                                  "of the NTSC-U (USA) cartridge -- sha1 " +
                                  sha1 + ". Other regions, patched ROMs and pre-decompressed images will not match.")
                                     .c_str());
            break;
        case zephr::RomCheckResult::unknown_error: zephrui::message_box("An unknown error has occurred."); break;
    }
}

// Hides everything, then shows the configuration menu on `tab`, so the menu
// is the only shown context.
void open_menu_on_tab(int tab) {
    open_config_tab(tab);
    zephrui::hide_all_contexts();
    zephrui::show_context(get_config_menu_context_id());
}

}  // namespace

LauncherServices default_launcher_services() {
    LauncherServices defaults;
    defaults.open_file_dialog = [](const std::function<void(bool, const std::filesystem::path&)>& callback) {
        platform::open_file_dialog(callback);
    };
    defaults.check_and_store_rom = [](const std::filesystem::path& path, const std::string& game) {
        return zephr::check_and_store_rom(path, game);
    };
    defaults.asset_path = [](const std::string& name) { return velquora::app::get_asset_path(name); };
    return defaults;
}

// Goes through the replaceable services, so a test that redirects asset_path redirects the callers
// of this function too.
std::filesystem::path menu_asset_path(const std::string& name) { return services().asset_path(name); }

void set_launcher_services_for_tests(LauncherServices replacement) { services() = std::move(replacement); }

// Also clears background_loaded, so the next load_launcher_background tries the file again, and
// drops the model handle, so mark_rom_valid marks nothing until the next make_bindings.
void reset_launcher_for_tests() {
    launcher() = LauncherState{};
    services() = default_launcher_services();
}

// Asks the runtime for the ROM's state before the menu exists, so a ROM accepted in an earlier run
// enables the start button without a new pick.
std::unique_ptr<zephrui::MenuController> create_launcher_menu() {
    launcher().rom_valid = zephr::is_rom_valid(velquora::game_id);
    return std::make_unique<LauncherMenu>();
}

zephrui::ContextId get_launcher_context_id() { return launcher().context; }

bool launcher_rom_valid() { return launcher().rom_valid; }

void select_rom() { services().open_file_dialog(on_rom_selected); }

void load_launcher_background() {
    if (launcher().background_loaded) return;
    // Set before the file is tried, so a missing or unreadable image is reported once and not
    // retried at each document load.
    launcher().background_loaded = true;
    const std::filesystem::path path = services().asset_path("launcher_background.png");
    // u8string() yields UTF-8 whatever the platform's own path encoding is. The text is copied out
    // while the temporary is alive, because the messages below use it later.
    const std::string shown = path.u8string().empty() ? std::string() : std::string(reinterpret_cast<const char*>(path.u8string().c_str()));
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        std::fprintf(stderr, "[ui] launcher background not found at %s -- the launcher will draw its flat background instead\n",
                     shown.c_str());
        return;
    }
    // The file was opened at its end, so the position is its size in bytes. A failed query gives
    // -1, which becomes an empty buffer here and is caught with the zero size by the test before
    // the read.
    const std::streamoff size = file.tellg();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    file.seekg(0);
    if (size <= 0 || !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        std::fprintf(stderr, "[ui] launcher background at %s could not be read\n", shown.c_str());
        return;
    }
    // Taken before the move below, which leaves the vector's size unspecified for the closing
    // message.
    const size_t count = bytes.size();
    zephrui::queue_image_from_bytes_file(background_image_name, std::move(bytes));
    std::fprintf(stderr, "[ui] launcher background registered as \"%s\" (%zu bytes from %s)\n", background_image_name, count,
                 shown.c_str());
}

// Until this has run, get_launcher_context_id returns no_context.
void LauncherMenu::load_document() {
    load_launcher_background();
    const std::filesystem::path path = services().asset_path("launcher.rml");
    launcher().context = zephrui::create_context_from_file(std::string(reinterpret_cast<const char*>(path.u8string().c_str())));
}

void LauncherMenu::register_events(zephrui::UiEventListenerInstancer& instancer) {
    instancer.register_event("select_rom", [](const std::string&, Rml::Event&) { select_rom(); });
    instancer.register_event("rom_selected", [](const std::string&, Rml::Event&) { mark_rom_valid(); });
    instancer.register_event("start_game", [](const std::string&, Rml::Event&) {
        // The start button is disabled without a valid ROM; a start raised
        // anyway (a key on the disabled button) is refused here as well.
        if (!launcher().rom_valid) return;
        zephr::start_game(velquora::game_id);
        zephrui::hide_all_contexts();
    });
    // These three events share one path and differ in the tab index alone, so the numbers must
    // follow the order of the configuration menu's tabs.
    instancer.register_event("open_controls", [](const std::string&, Rml::Event&) { open_menu_on_tab(1); });
    instancer.register_event("open_settings", [](const std::string&, Rml::Event&) { open_menu_on_tab(0); });
    instancer.register_event("open_mods", [](const std::string&, Rml::Event&) { open_menu_on_tab(4); });
    instancer.register_event("exit_game", [](const std::string&, Rml::Event&) { zephr::quit_game(); });
}

void LauncherMenu::make_bindings(Rml::Context* context) {
    // A null context yields an empty constructor, so it ends in the same exception as a context
    // that refuses the model.
    Rml::DataModelConstructor constructor = context ? context->CreateDataModel("launcher_model") : Rml::DataModelConstructor();
    if (!constructor) throw std::runtime_error("Failed to make the launcher's data model");
    constructor.Bind("rom_valid", &launcher().rom_valid);
    launcher().version_text = zephr::get_project_version().to_string();
    constructor.Bind("version_number", &launcher().version_text);
    launcher().model = constructor.GetModelHandle();
}

}  // namespace velquora::menu
