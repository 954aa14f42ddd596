// The program's entry: prepares the process, registers the game, handles a
// cartridge dump given on the command line, and hands control to the runtime
// until the program quits.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "host_callbacks.h"
#include "program_entry.h"
#include "program_paths.h"
#include "vantrel/events.h"
#include "velquora/config/config_files.h"
#include "velquora/config/settings.h"
#include "zephrui/prompt.h"
#include "velquora/game/autosave_glue.h"
#include "velquora/game_code.h"
#include "velquora/rom_messages.h"
#include "velquora/rsp/asp_main.h"
#include "zephr/crash.h"
#include "zephr/game_entry.h"
#include "zephr/runtime.h"
#include "zephr/stored_rom.h"
#include "zephr/user_data_folder.h"
#include "velquora/menu/built_in_menus.h"
#include "velquora/menu/config_menu.h"
#include "zephrui/mod_config_menu.h"
#include "zephrui/mod_menu.h"
#include "zephrui/ui_api.h"

#ifndef VQ_VERSION_STRING
#define VQ_VERSION_STRING "1.0.1"
#endif

namespace {

void load_controller_mappings() {
    const std::filesystem::path path = velquora::app::get_program_directory() / "zephrcontrollerdb.txt";
    // Opened apart from the parse so the message names the open's own error.
    SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
    const int mappings = file != nullptr ? SDL_GameControllerAddMappingsFromRW(file, 1) : -1;
    if (mappings < 0) {
        std::fprintf(stderr, "[input] failed to load controller mappings from %s: %s\n", path.string().c_str(),
                     SDL_GetError());
    } else {
        std::fprintf(stderr, "[input] %d controller mappings from %s, %d joystick(s) attached\n", mappings,
                     path.string().c_str(), SDL_NumJoysticks());
    }
}

// Ends the process at once, without static destructors or exit handlers:
// the game's own threads are not joined and still run game code when one of
// its timers wakes them, which would meet objects those had already ended.
[[noreturn]] void shut_down(int status) {
    if (const uint32_t device = velquora::audio::sdl_audio_device_id(); device != 0) SDL_CloseAudioDevice(device);
    SDL_Quit();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    zephr::install_crash_handlers();

    SDL_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
    SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
    SDL_SetHint("SDL_JOYSTICK_HIDAPI_PS4_RUMBLE", "1");
    SDL_SetHint("SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "1");

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "Failed to initialize SDL: %s\n", SDL_GetError());
        return 1;
    }

    load_controller_mappings();

    const std::filesystem::path config_folder = velquora::config::get_config_path();
    std::filesystem::create_directories(config_folder);
    zephr::set_user_data_folder(config_folder);

    const std::vector<zephr::GameEntry> games = velquora::app::program_games();
    for (const zephr::GameEntry& game : games) zephr::register_game(game);
    const std::string game_id = games.front().game_id;
    zephrui::register_ui_api();

    // Registering the game's sections also reads the overlay switches.
    velquora::register_game_sections();
    velquora::register_game_patches();

    velquora::config::load_config();
    velquora::audio::set_main_volume_source(velquora::config::get_main_volume);
    velquora::audio::set_audio_microcode(velquora::rsp::aspMain);

    if (argc > 1) {
        const zephr::RomCheckResult result = zephr::check_and_store_rom(std::filesystem::u8path(argv[1]), game_id);
        if (result != zephr::RomCheckResult::ok) {
            const std::string text = velquora::rom_validation_failure_text(
                argv[1], std::filesystem::u8path(argv[1]), static_cast<int>(result), velquora::app::expected_rom_sha1());
            std::fputs(text.c_str(), stderr);
            return 1;
        }
    }

    zephr::refresh_valid_roms();

    velquora::host::HostCallbackTables tables = velquora::host::host_callback_tables();
    velquora::app::adjust_host_tables(tables);

    if (std::getenv("VQ_AUTOSTART") != nullptr) {
        if (!zephr::is_rom_valid(game_id)) {
            std::fprintf(stderr,
                         "VQ_AUTOSTART is set but no validated ROM is stored. Pass the retail ROM once:\n  %s "
                         "\"/path/to/Velquora (USA).z64\"\n",
                         argv[0]);
            return 1;
        }
        std::fprintf(stderr, "[launcher] VQ_AUTOSTART set -- skipping the launcher.\n");
        zephr::start_game(game_id);
    }

    zephr::ProjectVersion version;
    if (!zephr::ProjectVersion::from_string(VQ_VERSION_STRING, version))
        std::fprintf(stderr, "[version] VQ_VERSION_STRING \"%s\" is not major.minor.patch; using the default.\n",
                     VQ_VERSION_STRING);

    velquora::game::install_autosave_hooks();
    zephrui::install_port_ui();
    // Dropped files and the Mods tab's install dialog go to the mod package installer.
    zephrui::set_mod_install_services(&zephrui::mod_package_install_services());
    // The launcher and the configuration menu that the UI start-up makes,
    // with the Mods tab's list and navigation from the mod menu.
    velquora::menu::set_config_menu_mod_hooks({zephrui::update_mod_list, zephrui::update_config_tabs_navigation});
    zephrui::BuiltInMenus menus = velquora::menu::built_in_menus();
    menus.register_mod_menu_element_instancers = zephrui::register_custom_elements;
    zephrui::set_built_in_menus(menus);

    vantrel::WindowHandle window;
    zephr::runtime_start(version, window, tables.rsp, tables.renderer, tables.audio, tables.input, tables.gfx,
                         tables.events, tables.errors, tables.threads);

    // After a run the runtime returns with the exit flag set: its main loop
    // ends only through it. Without the flag the runtime could not start (no
    // guest memory) and has said so; that start is no success, so the status
    // is 1 rather than the 0 of a normal run.
    const int status = vantrel::exit_flag_set() ? 0 : 1;
    velquora::app::after_runtime();
    shut_down(status);
}
