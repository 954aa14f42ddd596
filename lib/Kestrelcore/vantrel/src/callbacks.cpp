#include "vantrel/callbacks.h"

#include "vantrel/threads.h"
#include "zephr/error_report.h"

namespace vantrel {
namespace {

// Written once before any reader thread exists, read without locks afterwards.
RspCallbacks g_rsp;
RendererCallbacks g_renderer;
AudioCallbacks g_audio;
InputCallbacks g_input;
EventCallbacks g_events;

}  // namespace

void preinit_callbacks(const RspCallbacks& rsp, const RendererCallbacks& renderer, const AudioCallbacks& audio,
                       const InputCallbacks& input, const GfxCallbacks&, const EventCallbacks& events,
                       const ErrorCallbacks& errors, const ThreadCallbacks& threads) {
    g_rsp = rsp;
    g_renderer = renderer;
    g_audio = audio;
    g_input = input;
    g_events = events;
    zephr::set_show_message_callback(errors.show_message);
    set_game_thread_name_callback(threads.get_game_thread_name);
}

const RspCallbacks& rsp_callbacks() { return g_rsp; }
const RendererCallbacks& renderer_callbacks() { return g_renderer; }
const AudioCallbacks& audio_callbacks() { return g_audio; }
const InputCallbacks& input_callbacks() { return g_input; }
const EventCallbacks& event_callbacks() { return g_events; }

void reset_callbacks_for_tests() {
    preinit_callbacks({}, {}, {}, {}, {}, {}, {}, {});
}

}  // namespace vantrel
