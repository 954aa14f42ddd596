#include "host_callbacks.h"

#include <SDL.h>

#include <atomic>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "input.h"
#include "render_context_factory.h"
#include "update_screen.h"
#include "vantrel/threads.h"
#include "velquora/menu/config_menu_models.h"
#include "window.h"
#include "zephr/memory.h"

namespace velquora::host {
namespace {

// Returns only when the user has dismissed the box, so a fatal path that
// ends the process right after it is seen first.
void show_sdl_message_box(const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, window_title, text, program_window());
}

std::atomic<MessagePresenter> g_presenter{show_sdl_message_box};

}  // namespace

// The runtime writes the text to standard error before it calls this, so
// the text is not written a second time here.
void show_message(const char* text) {
    g_presenter.load()(text);
}

void set_message_presenter(MessagePresenter presenter) {
    g_presenter.store(presenter != nullptr ? presenter : show_sdl_message_box);
}

std::string game_thread_name(uint8_t* rdram, uint32_t thread) {
    return "[Game] " + std::to_string(zephr::load_s32(rdram, thread + vantrel::os_thread::id));
}

HostCallbackTables host_callback_tables() {
    HostCallbackTables tables;
    tables.rsp.get_rsp_microcode = audio::get_rsp_microcode;
    tables.renderer.create_render_context = create_render_context;
    tables.audio.queue_samples = audio::queue_samples;
    tables.audio.get_frames_remaining = audio::get_frames_remaining;
    tables.audio.set_frequency = audio::set_frequency;
    tables.input.poll_input = input::poll_input;
    tables.input.get_input = input::get_input;
    tables.input.set_rumble = input::set_rumble;
    tables.input.get_connected_device_info = input::get_connected_device_info;
    tables.gfx.init_graphics = init_graphics;
    tables.gfx.create_window = create_window;
    tables.gfx.update_screen = update_screen;
    tables.events.vi_callback = input::update_rumble;
    // Once the graphics device exists: the graphics tab's support flags and
    // working copy.
    tables.events.gfx_init_callback = menu::update_graphics_support;
    tables.errors.show_message = show_message;
    tables.threads.get_game_thread_name = game_thread_name;
    return tables;
}

}  // namespace velquora::host
