// The runtime start, the Game Start Thread and its passes over the game start.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/memory.h"
#include "platform/thread.h"
#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/threads.h"
#include "zephr/boot.h"
#include "zephr/error_report.h"
#include "zephr/game_entry.h"
#include "zephr/mod_heap.h"
#include "zephr/mod_hooks.h"
#include "zephr/mods.h"
#include "zephr/rsp.h"
#include "zephr/runtime.h"
#include "zephr/save_memory.h"
#include "zephr/stored_rom.h"

namespace zephr {
namespace {

constexpr std::size_t guest_reservation_size = 0x100000000ull;
constexpr std::size_t guest_readable_size = 0x20000000;
constexpr uint32_t mods_base_address = 0x81000000u;

std::atomic<ModLoader> g_mod_loader{nullptr};

std::string mod_load_error_message(const std::vector<ModLoadErrorDetails>& errors) {
    std::string message = "Error loading mods:\n\n";
    for (const ModLoadErrorDetails& error : errors) {
        const std::optional<mods::ModDetails> details = get_details_for_mod(error.mod_id);
        message += details ? details->display_name : error.mod_id;
        message += ": ";
        message += mod_load_error_text(error.error);
        if (!error.details.empty()) message += " (" + error.details + ")";
        message += "\n";
    }
    return message;
}

bool exit_requested() { return vantrel::exit_flag_set(); }

// Ends a failed start: back to idle, where the launcher can start again; true
// when the thread is to end all the same. The error message blocks this thread
// while the main loop goes on, so a quit can come meanwhile; it found the state
// at "start requested" and left it there, and waiting for the next start would
// then never end while the shut-down joins this thread. A quit that sets the
// exit flag after the check below finds the state idle and ends the next wait.
bool end_failed_start() {
    set_game_run_state(game_state::idle);
    return exit_requested();
}

}  // namespace

void set_mod_loader(ModLoader loader) { g_mod_loader.store(loader); }

bool run_game(uint8_t* rdram, zephr_context* ctx) {
    if (wait_for_start_request() != game_state::start_requested) return true;

    // The selected id can be cleared by a quit that comes after the start
    // request; a start without a game then ends like a quit.
    std::string game_id;
    try {
        game_id = get_current_game_id();
    } catch (const std::bad_optional_access&) {
        return true;
    }

    // Booting from an empty or partial image would run garbage, so a ROM that
    // cannot be loaded ends this start: the state goes back to idle, where the
    // launcher can be used again, and the thread waits for the next start.
    if (!load_stored_rom(game_id)) {
        show_error_message("Error opening stored ROM! Please restart this program.");
        return end_failed_start();
    }

    const GameEntry entry = find_game(game_id).value();
    select_game(game_id);
    boot_game_image(rdram, ctx, entry.entry_address);
    if (entry.on_init_hook) entry.on_init_hook(rdram, ctx);

    uint32_t mod_bytes = 0;
    if (!entry.mod_game_id.empty()) {
        const ModLoader loader = g_mod_loader.load();
        const std::vector<ModLoadErrorDetails> errors = loader ? loader(entry.mod_game_id, rdram, mods_base_address, mod_bytes)
                                                        : load_mods(entry, rdram, mods_base_address, mod_bytes);
        if (!errors.empty()) {
            show_error_message(mod_load_error_message(errors).c_str());
            // The next start places mods and heap anew rather than on top of
            // what this one left.
            reset_mods_for_next_start();
            return end_failed_start();
        }
    }
    init_zephr_heap(rdram, mods_base_address + mod_bytes);

    set_save_type(entry.save_type);
    init_saving(rdram, exit_requested);

    try {
        entry.entry_function(rdram, ctx);
    } catch (const vantrel::thread_terminated&) {
    }
    return true;
}

void game_start_thread_main(uint8_t* rdram, vantrel::WindowHandle window) {
    platform::set_current_thread_name("Game Start Thread");
    vantrel::start_os_threads(rdram, window);
    zephr_context ctx{};
    for (;;) {
        // Each pass starts from a zeroed context: a failed start must not
        // leave registers behind for the next boot.
        ctx = zephr_context{};
        if (run_game(rdram, &ctx)) break;
    }
}

void runtime_start(const ProjectVersion& version, vantrel::WindowHandle& window, const RspHookTable& rsp_hooks,
                   const vantrel::RendererCallbacks& renderer, const vantrel::AudioCallbacks& audio,
                   const vantrel::InputCallbacks& input, const vantrel::GfxCallbacks& gfx,
                   const vantrel::EventCallbacks& events, const vantrel::ErrorCallbacks& errors,
                   const vantrel::ThreadCallbacks& threads) {
    set_project_version(version);
    refresh_valid_roms();
    vantrel::set_game_started_query(is_game_started);

    // The host chooses the microcode of each non-graphics task; the OS
    // services run those tasks through the runtime's own RSP dispatch.
    set_rsp_microcode_hook(rsp_hooks.get_rsp_microcode);
    vantrel::RspCallbacks runtime_rsp;
    runtime_rsp.init_rsp = init_rsp;
    runtime_rsp.run_rsp_task = run_rsp_task;
    vantrel::preinit_callbacks(runtime_rsp, renderer, audio, input, gfx, events, errors, threads);

    const vantrel::GfxCallbacks::GraphicsHandle graphics = gfx.init_graphics ? gfx.init_graphics() : 0;
    if (gfx.create_window && window.window == 0 && window.thread_id == 0xFFFFFFFFu)
        window = gfx.create_window(graphics);

    read_mods_file();
    start_mod_config_saving();
    scan_mods_folder();

    void* reservation = platform::reserve_address_space(guest_reservation_size);
    if (reservation == nullptr ||
        !platform::protect_pages(reservation, guest_readable_size, platform::PageAccess::read_write)) {
        if (reservation != nullptr) platform::release_address_space(reservation, guest_reservation_size);
        show_error_message("Failed to allocate memory!");
        stop_mod_config_saving();
        return;
    }
    // Guest memory lives as long as the process; it is never given back.
    auto* rdram = static_cast<uint8_t*>(reservation);

    register_heap_exports();
    register_mod_config_exports();
    register_hook_return_exports();

    std::thread game_start_thread(game_start_thread_main, rdram, window);

    while (!vantrel::exit_flag_set()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (gfx.update_screen) gfx.update_screen(graphics);
    }

    vantrel::release_shutdown_semaphore();
    game_start_thread.join();
    vantrel::join_event_threads();
    vantrel::join_thread_cleaner();
    join_saving_thread();
    stop_mod_config_saving();
}

}  // namespace zephr
