// The tables of plain function pointers through which the OS services reach
// the host program (renderer, audio device, input, UI). They are handed over
// once, before any thread of the OS services starts, and never change
// afterwards; a missing member is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

struct AudioCallbacks {
    // `count` 16-bit samples, stereo interleaved.
    void (*queue_samples)(int16_t* samples, std::size_t count) = nullptr;
    std::size_t (*get_frames_remaining)() = nullptr;
    void (*set_frequency)(uint32_t rate) = nullptr;
};

struct InputCallbacks {
    void (*poll_input)() = nullptr;
    bool (*get_input)(int controller, uint16_t* buttons, float* x, float* y) = nullptr;
    void (*set_rumble)(int channel, bool on) = nullptr;
    // Low 32 bits the device kind (0 none, 1 standard controller), high 32 bits nonzero with a pak.
    uint64_t (*get_connected_device_info)(int controller) = nullptr;
};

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

// Stores every table but the graphics one; the error table goes to the
// runtime's error report, the thread table to the guest-thread start.
void preinit_callbacks(const RspCallbacks& rsp, const RendererCallbacks& renderer, const AudioCallbacks& audio,
                       const InputCallbacks& input, const GfxCallbacks& gfx, const EventCallbacks& events,
                       const ErrorCallbacks& errors, const ThreadCallbacks& threads);

const RspCallbacks& rsp_callbacks();
const RendererCallbacks& renderer_callbacks();
const AudioCallbacks& audio_callbacks();
const InputCallbacks& input_callbacks();
const EventCallbacks& event_callbacks();

// Puts every table back to all-null.
void reset_callbacks_for_tests();

}  // namespace vantrel
