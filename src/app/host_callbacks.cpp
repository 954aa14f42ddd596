#include "host_callbacks.h"

#include <cstdio>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "input.h"
#include "render_context_factory.h"
#include "update_screen.h"
#include "vantrel/threads.h"
#include "velquora/menu/config_menu_models.h"
#include "window.h"
#include "zephr/memory.h"
#include "zephrui/ui_services.h"

namespace velquora::host {

// The runtime has written the text to standard error already; this line
// tags it as the one the user is shown, in the UI's modal message box.
void show_message(const char* text) {
    std::fprintf(stderr, "[message] %s\n", text);
    zephrui::message_box(text);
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
