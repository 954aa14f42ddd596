// The host functions that the program hands to the runtime in its callback
// tables, and the tables filled with them.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/callbacks.h"
#include "zephr/runtime.h"

namespace velquora::host {

// The error table's member: writes "[message] <text>" to standard error and
// shows the text in the UI's blocking message box (zephrui::message_box).
void show_message(const char* text);

// The thread table's member: "[Game] " and the guest thread's id.
std::string game_thread_name(uint8_t* rdram, uint32_t thread);

struct HostCallbackTables {
    zephr::RspHookTable rsp;
    vantrel::RendererCallbacks renderer;
    vantrel::AudioCallbacks audio;
    vantrel::InputCallbacks input;
    vantrel::GfxCallbacks gfx;
    vantrel::EventCallbacks events;
    vantrel::ErrorCallbacks errors;
    vantrel::ThreadCallbacks threads;
};
// The tables as this program fills them.
HostCallbackTables host_callback_tables();

}  // namespace velquora::host
