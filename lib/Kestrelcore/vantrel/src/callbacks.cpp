/*
 * Stores the host's RSP, renderer and event callback tables for lock-free reading, hands the
 * audio, input, error and thread-name callbacks on, and starts the runtime's threads.
 * preinit_callbacks must therefore finish before start_os_threads runs.
 */
#include "vantrel/callbacks.h"

#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/time.h"
#include "vantrel/threads.h"
#include "zephr/error_report.h"

namespace vantrel {
namespace {

// Written once before any reader thread exists, read without locks afterwards.
RspCallbacks g_rsp;
RendererCallbacks g_renderer;
EventCallbacks g_events;

}  // namespace

void preinit_callbacks(const RspCallbacks& rsp, const RendererCallbacks& renderer, const AudioCallbacks& audio,
                       const InputCallbacks& input, const GfxCallbacks&, const EventCallbacks& events,
                       const ErrorCallbacks& errors, const ThreadCallbacks& threads) {
    g_rsp = rsp;
    g_renderer = renderer;
    set_audio_host(audio);
    set_controller_host(input);
    set_si_event_sender(send_si_event);
    g_events = events;
    zephr::set_show_message_callback(errors.show_message);
    set_game_thread_name_callback(threads.get_game_thread_name);
}

// Refers to the stored table itself, so another preinit_callbacks call changes what a holder sees.
const RspCallbacks& rsp_callbacks() { return g_rsp; }
const RendererCallbacks& renderer_callbacks() { return g_renderer; }
const EventCallbacks& event_callbacks() { return g_events; }

void start_os_threads(uint8_t* rdram, const WindowHandle& window) {
    mark_game_thread();
    start_event_threads(rdram, window);
    start_timer_thread(rdram);
    // Calls the host's set_frequency when there is one, so the audio callbacks must already be
    // installed.
    osAiSetFrequency(ai_start_frequency_hz);
    start_thread_cleaner();
}

void reset_callbacks_for_tests() {
    // Empties the stored tables, but installs send_si_event again rather than clearing it.
    preinit_callbacks({}, {}, {}, {}, {}, {}, {}, {});
}

}  // namespace vantrel
