// The tables of plain function pointers through which the OS services reach
// the host program (renderer, audio device, input, UI). They are handed over
// once, before any thread of the OS services starts, and never change
// afterwards; a missing member is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vantrel/audio_interface.h"
#include "vantrel/controllers.h"
#include "vantrel/renderer_context.h"

namespace vantrel {

// The host window the renderer draws into: the native window and display of
// the window system and the thread that created the window.
struct WindowHandle {
    uint64_t window = 0;       // X11 window id, 0 when there is no window
    void* display = nullptr;   // X11 display connection
    uint32_t thread_id = 0xFFFFFFFFu;
};

struct RspCallbacks {
    void (*init_rsp)() = nullptr;
    // Runs one non-graphics task (guest address of its OSTask); true when it finished normally.
    bool (*run_rsp_task)(uint8_t* rdram, uint32_t task) = nullptr;
};

struct RendererCallbacks {
    void (*create_render_context)(std::unique_ptr<renderer::RendererContext>& out, uint8_t* rdram,
                                  const WindowHandle& window, bool developer_mode) = nullptr;
    const char* (*get_graphics_api_name)(int api) = nullptr;
};

// The audio and input tables are those of the audio interface and the controllers.
using AudioCallbacks = AudioHost;
using InputCallbacks = ControllerHost;

// Kept by the runtime start, not by the OS services.
struct GfxCallbacks {
    using GraphicsHandle = uintptr_t;
    GraphicsHandle (*init_graphics)() = nullptr;
    WindowHandle (*create_window)(GraphicsHandle handle) = nullptr;
    void (*update_screen)(GraphicsHandle handle) = nullptr;
};

struct EventCallbacks {
    void (*vi_callback)() = nullptr;
    void (*gfx_init_callback)() = nullptr;
};

struct ErrorCallbacks {
    void (*show_message)(const char* text) = nullptr;
};

struct ThreadCallbacks {
    // The host thread name for a guest thread (the OSThread record's guest address).
    std::string (*get_game_thread_name)(uint8_t* rdram, uint32_t thread) = nullptr;
};

// Stores every table but the graphics one; the audio and input tables go to
// the audio interface and the controllers (which then also send the SI event
// through the events), the error table to the runtime's error report, the
// thread table to the guest-thread start.
void preinit_callbacks(const RspCallbacks& rsp, const RendererCallbacks& renderer, const AudioCallbacks& audio,
                       const InputCallbacks& input, const GfxCallbacks& gfx, const EventCallbacks& events,
                       const ErrorCallbacks& errors, const ThreadCallbacks& threads);

const RspCallbacks& rsp_callbacks();
const RendererCallbacks& renderer_callbacks();
const EventCallbacks& event_callbacks();

// Starts every thread of the OS services, on the Game Start Thread: marks it
// a game thread, starts the event threads (throws when the renderer failed),
// the timer thread, the audio device at 48000 Hz and the thread cleaner.
void start_os_threads(uint8_t* rdram, const WindowHandle& window);

// Puts every table back to all-null.
void reset_callbacks_for_tests();

}  // namespace vantrel
