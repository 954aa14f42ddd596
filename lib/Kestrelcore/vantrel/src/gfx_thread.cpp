/*
 * Runs the graphics thread, the one thread that talks to the renderer, and starts and joins it
 * together with the VI and SP task threads. Display lists, screen updates and configuration
 * changes arrive as actions in one queue and are handled in order. While a display list is
 * handled, the SP and DP events and the registered task messages are posted back to the guest.
 * Startup waits for the renderer's verdict before the VI thread is launched; shutdown needs both
 * the exit flag and a release of the shutdown semaphore.
 */
#include "vantrel/gfx_thread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "vantrel/callbacks.h"
#include "vantrel/graphics_config.h"
#include "vantrel/host_clock.h"
#include "vantrel/message_queues.h"
#include "vantrel/renderer_context.h"
#include "vantrel/sp_task.h"
#include "vantrel/threads.h"
#include "zephr/error_report.h"

namespace vantrel {
namespace {

constexpr int64_t exit_poll_ns = 1'000'000;  // the graphics thread notices the exit flag within 1 ms

ViRegisters g_screen_registers{};  // touched by the graphics thread (and the renderer it calls) only

// The graphics thread stores both before it signals started, so start_event_threads reads final
// values after its wait.
std::atomic<int> g_setup_result{0};
std::atomic<int> g_chosen_api{0};
std::atomic<uint64_t> g_graphics_tasks{0};

LightSemaphore& shutdown_semaphore() {
    static LightSemaphore semaphore;
    return semaphore;
}

struct EventThreads {
    std::thread graphics;
    std::thread vi;
    // The SP task thread is owned elsewhere, so this flag stands in for joinable() when joining.
    bool sp_started = false;
};
EventThreads g_threads;

// A message owed to the guest when the task whose data pointer equals key reaches the given stage:
// 0 before the display list runs, 1 and 2 after it.
struct TaskMessage {
    uint32_t queue, message, key, stage;
};
std::mutex g_task_messages_mutex;
std::vector<TaskMessage> g_task_messages;

void handle(renderer::RendererContext& context, const GraphicsAction& action, renderer::GraphicsConfig& accepted,
            bool& presented) {
    if (const auto* task = std::get_if<SpTaskAction>(&action)) {
        // Game presentation is switched on once, at the first task handled after the game has
        // started.
        if (is_game_started() && !presented) {
            context.enable_game_presentation(true);
            presented = true;
        }
        // The field offset is in bytes and the task is an array of words, hence the division.
        const uint32_t key = task->task[os_task::data_ptr / 4];
        // The guest is told that the SP is done before the list is rendered and that the DP is
        // done afterwards, so it can prepare its next task in the meantime.
        send_sp_event();
        fire_task_messages(key, 0);
        context.run_display_list(task->task.data());
        g_graphics_tasks.fetch_add(1, std::memory_order_relaxed);
        send_dp_event();
        fire_task_messages(key, 1);
        fire_task_messages(key, 2);
    } else if (const auto* update = std::get_if<ScreenUpdateAction>(&action)) {
        // Stored before presenting, because the renderer reads the registers through
        // get_vi_registers.
        g_screen_registers = update->registers;
        context.present_screen();
        store_renderer_results(context.get_display_refresh_rate(), context.get_resolution_scale());
    } else {
        renderer::GraphicsConfig latest = get_graphics_config();
        // The accepted configuration moves on only when the renderer reports the update as taken,
        // so the next comparison is again with the one in force.
        if (context.update_config(accepted, latest)) accepted = latest;
    }
}

// Signals started on both the failing and the successful path; start_event_threads would otherwise
// wait forever. The semaphore lives on that function's stack, so it must not be touched after the
// signal.
void graphics_thread_main(WindowHandle window, uint8_t* rdram, LightSemaphore* started) {
    set_host_thread_name("Gfx Thread");
    set_host_thread_priority(host_priority_graphics_thread);
    renderer::GraphicsConfig accepted = get_graphics_config();
    std::unique_ptr<renderer::RendererContext> context = create_render_context(rdram, window, accepted.developer_mode);
    g_chosen_api.store(context->get_chosen_api());
    if (!context->is_valid()) {
        g_setup_result.store(context->get_setup_result());
        started->signal();
        return;
    }
    g_setup_result.store(renderer::setup_result::started);
    if (auto callback = event_callbacks().gfx_init_callback) callback();
    if (auto callback = rsp_callbacks().init_rsp) callback();
    started->signal();

    bool presented = false;
    GraphicsAction action;
    // Leaves at the exit flag even if actions are still queued.
    while (!exit_flag_set()) {
        // Only the exit test waits on this timeout, so it runs on the operating system's clock.
        if (!graphics_action_queue().pop_for(action, system_clock(), exit_poll_ns)) continue;
        handle(*context, action, accepted, presented);
    }
    // Keeps the renderer alive until release_shutdown_semaphore is called. The loop is there
    // because wait() can return without having taken the semaphore.
    while (!shutdown_semaphore().wait()) {
    }
    context->shut_down();
}

}  // namespace

BlockingQueue<GraphicsAction>& graphics_action_queue() {
    // Never deleted, so a thread that still pushes while the process exits finds it intact.
    static auto* queue = new BlockingQueue<GraphicsAction>();
    return *queue;
}

// Points at the live array, whose contents change with each screen update; meant for use on the
// graphics thread.
const uint32_t* get_vi_registers() {
    return g_screen_registers.data();
}

std::string startup_error_text(int setup_result, int chosen_api) {
    constexpr const char* update_drivers = "\nPlease make sure your GPU drivers and your OS are up to date.";
    switch (setup_result) {
        case renderer::setup_result::dynamic_libraries_failed:
            return "Failed to load dynamic libraries. Make sure the DLLs are next to the zephr executable.";
        case renderer::setup_result::api_not_supported:
            return graphics_api_name(chosen_api) + " is not supported on this platform. Please select a different graphics API.";
        case renderer::setup_result::api_init_failed:
            return "Unable to initialize " + graphics_api_name(chosen_api) + "." + update_drivers;
        case renderer::setup_result::no_compatible_device:
            return std::string("Unable to find compatible graphics device.") + update_drivers;
        default:
            return "";
    }
}

void show_startup_error(const std::string& text) {
    zephr::show_error_message(("An error has been encountered on startup: " + text).c_str());
}

void start_event_threads(uint8_t* rdram, const WindowHandle& window) {
    LightSemaphore graphics_started, sp_started;
    g_threads.graphics = std::thread(graphics_thread_main, window, rdram, &graphics_started);
    start_sp_task_thread(rdram, sp_started);
    g_threads.sp_started = true;
    // Both waits come before the result is examined, because each thread holds a reference to a
    // semaphore on this stack, even when the renderer has failed.
    while (!graphics_started.wait()) {
    }
    while (!sp_started.wait()) {
    }

    const int result = g_setup_result.load();
    if (result == renderer::setup_result::started) {
        // Has to precede the VI thread, which computes registers from these records on its first
        // tick.
        init_vi_states();
        g_threads.vi = std::thread(vi_thread_main, rdram);
        return;
    }
    // A result without a text of its own shows nothing.
    const std::string text = startup_error_text(result, g_chosen_api.load());
    if (!text.empty()) show_startup_error(text);
    // The graphics thread has returned by itself here but is still joinable, so join_event_threads
    // is needed after a failed start too.
    throw std::runtime_error("Failed to initialize the renderer");
}

// The checks allow a call after a partial start, and a second call does nothing. Set the exit flag
// and release the shutdown semaphore first, or the graphics join does not return.
void join_event_threads() {
    if (g_threads.graphics.joinable()) g_threads.graphics.join();
    if (g_threads.vi.joinable()) g_threads.vi.join();
    if (g_threads.sp_started) {
        stop_sp_task_thread();
        g_threads.sp_started = false;
    }
}

int renderer_setup_result() {
    return g_setup_result.load();
}

int renderer_chosen_api() {
    return g_chosen_api.load();
}

uint64_t graphics_task_count() {
    return g_graphics_tasks.load(std::memory_order_relaxed);
}

// Registrations are used up by their first match, and equal ones each send their own message.
// Register before the task is queued, or its stage may pass unnoticed.
void register_task_message(uint32_t queue, uint32_t message, uint32_t key, uint32_t stage) {
    std::lock_guard lock(g_task_messages_mutex);
    g_task_messages.push_back({queue, message, key, stage});
}

void fire_task_messages(uint32_t key, uint32_t stage) {
    std::lock_guard lock(g_task_messages_mutex);
    // Posts and removes the matches in one pass under the lock. Posting just pushes to the
    // host-side queue, so it does not wait for the guest here.
    std::erase_if(g_task_messages, [&](const TaskMessage& record) {
        if (record.key != key || record.stage != stage) return false;
        post_external_message(record.queue, record.message, false, true);
        return true;
    });
}

void release_shutdown_semaphore() {
    shutdown_semaphore().signal();
}

void reset_gfx_thread_for_tests() {
    GraphicsAction dropped;
    while (graphics_action_queue().try_pop(dropped)) {
    }
    while (shutdown_semaphore().tryWait()) {
    }
    {
        std::lock_guard lock(g_task_messages_mutex);
        g_task_messages.clear();
    }
    // Written without a lock, so the graphics thread must have ended before this reset.
    g_screen_registers = ViRegisters{};
    g_setup_result.store(0);
    g_chosen_api.store(0);
    g_graphics_tasks.store(0);
}

}  // namespace vantrel
