// The "Gfx Thread", which owns the renderer context: it runs the display
// lists of graphics tasks, presents the VI thread's screen updates and
// applies configuration changes, all taken from one action queue. Also the
// start and join of the three event threads (graphics, SP task, VI).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "vantrel/blocking_queue.h"
#include "vantrel/events.h"

namespace vantrel {

struct WindowHandle;

struct SpTaskAction {
    std::array<uint32_t, 16> task;  // the OSTask's words as guest memory holds them
};
struct ScreenUpdateAction {
    ViRegisters registers;
};
struct UpdateConfigAction {};
using GraphicsAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction>;

BlockingQueue<GraphicsAction>& graphics_action_queue();

// The VI registers of the last screen update the graphics thread handled.
const uint32_t* get_vi_registers();

// Starts the graphics and SP task threads, waits until both run, then starts
// the VI thread when the renderer started; otherwise shows the start-up error
// and throws std::runtime_error.
void start_event_threads(uint8_t* rdram, const WindowHandle& window);
// Joins the graphics thread, then the VI thread, then ends and joins the SP task thread.
void join_event_threads();

// The error text for a failed renderer start ("" when nothing is to be shown).
std::string startup_error_text(int setup_result, int chosen_api);
void show_startup_error(const std::string& text);

int renderer_setup_result();
int renderer_chosen_api();

// Graphics tasks whose display list the graphics thread has run (a running
// total, for the audio report).
uint64_t graphics_task_count();

// Deferred messages posted when a graphics task reaches a stage (0, 1 or 2).
void register_task_message(uint32_t queue, uint32_t message, uint32_t key, uint32_t stage);
void fire_task_messages(uint32_t key, uint32_t stage);

// The shut-down semaphore: released once the runtime's main loop has ended.
void release_shutdown_semaphore();

void reset_gfx_thread_for_tests();

}  // namespace vantrel
