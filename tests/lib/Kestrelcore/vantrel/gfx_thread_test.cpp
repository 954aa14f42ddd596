// The graphics thread and the SP task thread with a recording renderer
// context. The VI thread runs on an injected clock, so it ticks only when a
// test moves time on.
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "testbench/fake_clock.h"
#include "zephr/error_report.h"

namespace vantrel_test {
namespace {

// Drives the event threads through the calls a game makes and checks what a recording renderer and
// a few callbacks append to one shared call log. A test first prepares the globals and switches,
// then calls start(), submits tasks or configurations, and waits for log entries before it
// compares anything. Guest messages are checked separately, by draining them into the event queue.
// The globals carry state between the test and the threads, so SetUp resets those that steer or
// collect, and TearDown joins the threads before the shared state is reset.
constexpr int64_t ms = 1'000'000;
constexpr uint32_t sp_message = 0x44, dp_message = 0x99;
constexpr uint32_t graphics_task = 0x80360000;
constexpr uint32_t audio_task = 0x80360100;
constexpr uint32_t display_list = 0x80123450;

// Each RecordingRenderer copies these values when it is constructed, so a test must set them
// before the threads start. A setup_result of 0 makes the renderer valid.
struct FakeRendererSetup {
    int setup_result = 0;
    int chosen_api = 2;
};
FakeRendererSetup g_setup;
CallLog g_calls;
// While this is true, a display list stays inside the renderer after it has logged itself, until
// g_display_list_released is signalled. That keeps the graphics thread busy while a test queues
// more work.
std::atomic<bool> g_block_display_list{false};
vantrel::LightSemaphore g_display_list_released;
std::vector<std::string> g_shown;

// Gives upper-case digits without prefix or leading zeros, which the expected log entries rely on:
// 0x725A80 becomes "725A80" and 0 becomes "0".
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

class RecordingRenderer : public vantrel::renderer::RendererContext {
public:
    RecordingRenderer() {
        // These members are inherited, so they are assigned in the body and cannot stand in an
        // initializer list.
        setup_result_ = g_setup.setup_result;
        chosen_api_ = g_setup.chosen_api;
    }
    ~RecordingRenderer() override { g_calls.add("destroy"); }
    bool is_valid() override { return setup_result_ == 0; }
    bool update_config(const vantrel::renderer::GraphicsConfig& old_config,
                       const vantrel::renderer::GraphicsConfig& new_config) override {
        // The entry names the old and the new resolution option, so going from 1 to 2 logs "config
        // 1->2". Tests use the pair to see which configuration the graphics thread compared
        // against.
        g_calls.add("config " + std::to_string(static_cast<int>(old_config.res_option)) + "->" +
                    std::to_string(static_cast<int>(new_config.res_option)));
        // Only the resolution option counts as a change here; a configuration that differs in
        // other fields alone returns false.
        return old_config.res_option != new_config.res_option;
    }
    void enable_game_presentation(bool) override { g_calls.add("present game"); }
    void run_display_list(const uint32_t* task) override {
        // The messages posted so far show where the display list ran between the events.
        g_calls.add("display list " + hex(task[vantrel::os_task::data_ptr / 4]) + " after " +
                    std::to_string(vantrel::external_message_backlog()) + " messages");
        if (g_block_display_list.load())
            while (!g_display_list_released.wait()) {
            }
    }
    // Logs the second VI register at the moment of presenting, which shows whose tick's registers
    // the screen update carried.
    void present_screen() override { g_calls.add("present origin " + hex(vantrel::get_vi_registers()[1])); }
    void shut_down() override { g_calls.add("shut down"); }
    int get_display_refresh_rate() override { return 75; }
    float get_resolution_scale() override { return 2.0f; }
};

void make_recording_renderer(std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t*,
                             const vantrel::WindowHandle& window, bool developer_mode) {
    // Window 42 in developer mode logs "create window 42 developer"; without developer mode the
    // suffix is missing.
    g_calls.add("create window " + std::to_string(window.window) + (developer_mode ? " developer" : ""));
    out = std::make_unique<RecordingRenderer>();
}

std::thread::id g_rsp_thread;
bool run_rsp_task(uint8_t*, uint32_t task) {
    // The thread id is stored before the log entry is added. A test that has awaited the entry can
    // therefore read the id without a race, because the log's mutex orders the two.
    g_rsp_thread = std::this_thread::get_id();
    g_calls.add("rsp task " + hex(task) + " after " + std::to_string(vantrel::external_message_backlog()) + " messages");
    return true;
}

class GfxThread : public EventsTest {
protected:
    // The threads are not started here, so that a test can still change the configuration, the
    // fake setup or an environment switch before start().
    void SetUp() override {
        EventsTest::SetUp();
        g_setup = {};
        g_calls.clear();
        g_shown.clear();
        g_block_display_list.store(false);
        vantrel::RspCallbacks rsp;
        rsp.init_rsp = [] { g_calls.add("init rsp"); };
        rsp.run_rsp_task = run_rsp_task;
        vantrel::RendererCallbacks renderer;
        renderer.create_render_context = make_recording_renderer;
        vantrel::EventCallbacks events;
        events.gfx_init_callback = [] { g_calls.add("gfx init"); };
        vantrel::ErrorCallbacks errors;
        errors.show_message = [](const char* text) { g_shown.emplace_back(text); };
        vantrel::preinit_callbacks(rsp, renderer, {}, {}, {}, events, errors, {});
        // The base SetUp has cleared the event state and created the queue, so the SP and DP
        // events are registered after it.
        vantrel::osSetEventMesg(vantrel::os_event::sp, event_queue, sp_message);
        vantrel::osSetEventMesg(vantrel::os_event::dp, event_queue, dp_message);
        window_.window = 42;
        // The two records differ in type: the graphics task ends up in run_display_list, while
        // type 2 goes to run_rsp_task.
        mem.write_u32(graphics_task + vantrel::os_task::type, vantrel::os_task_graphics);
        mem.write_u32(graphics_task + vantrel::os_task::data_ptr, display_list);
        mem.write_u32(audio_task + vantrel::os_task::type, 2);
    }
    void TearDown() override {
        // Joins the threads even when a failed assertion has left the test early. A test that has
        // already called stop() is not stopped twice.
        if (started_) stop();
        EventsTest::TearDown();
    }

    void start() {
        vantrel::start_event_threads(rdram(), window_);
        started_ = true;
    }
    void stop() {
        started_ = false;
        // The exit flag is set before the semaphore is released, so a thread woken by the
        // semaphore can already see that it should end.
        vantrel::set_exit_flag();
        vantrel::release_shutdown_semaphore();
        // The VI thread may be about to sleep on the test's clock; keep moving
        // the clock until it has seen the exit flag.
        std::atomic<bool> joined{false};
        // The pump needs its own thread because join_event_threads blocks this one. It ends only
        // after the join has returned.
        std::thread clock_pump([&] {
            while (!joined.load()) {
                clock_.advance(1000 * ms);
                std::this_thread::yield();
            }
        });
        vantrel::join_event_threads();
        joined.store(true);
        clock_pump.join();
    }
    // Pushes an unchanged configuration behind everything queued so far and
    // waits until the graphics thread has handled it.
    void flush() {
        vantrel::set_graphics_config(vantrel::get_graphics_config());
        // The log keeps the entries of earlier flushes, so the nth flush waits for the nth "config
        // 0->0". This works only while the resolution option is 0 and the test queues no other
        // unchanged configuration.
        g_calls.await_entry("config 0->0", ++flushes_);
    }
    void set_res_option(int res_option) {
        // Starting from the current configuration leaves every other field as it was.
        vantrel::renderer::GraphicsConfig config = vantrel::get_graphics_config();
        config.res_option = vantrel::renderer::Resolution{res_option};
        vantrel::set_graphics_config(config);
    }

    testbench::FakeClock clock_;
    // Declared after clock_, so it is constructed after the clock it refers to and destroyed
    // before it.
    testbench::ScopedHostClock scoped_clock_{clock_};
    vantrel::WindowHandle window_;
    bool started_ = false;
    size_t flushes_ = 0;
};

TEST_F(GfxThread, StartsTheRendererAndItsCallbacksThenTheViThreadAndShutsDownAfterTheMainLoop) {
    vantrel::renderer::GraphicsConfig config;
    config.developer_mode = true;
    vantrel::set_graphics_config(config);
    start();
    // (the configuration set before the start is then also handled, as an update)
    const std::vector<std::string> first = g_calls.entries();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
              (std::vector<std::string>{"create window 42 developer", "gfx init", "init rsp"}));
    clock_.await_parked(1);  // the VI thread made its first tick and sleeps to the next
    g_calls.await_entry("present origin 0");
    EXPECT_EQ(vantrel::renderer_setup_result(), 0);

    stop();
    EXPECT_EQ(vantrel::display_refresh_rate(), 75);  // stored after the screen update
    EXPECT_EQ(vantrel::resolution_scale(), 2.0f);
    // stop() has joined the threads, so the log is complete and its last two entries are final.
    const std::vector<std::string> calls = g_calls.entries();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"shut down", "destroy"}));
}

// An empty shown list means that the start fails without a message.
struct FailureCase {
    int setup_result;
    int chosen_api;
    std::vector<std::string> shown;
};

class GfxStartFailure : public GfxThread, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GfxStartFailure, ShowsTheTextThrowsAndNeverStartsTheViThread) {
    g_setup = {GetParam().setup_result, GetParam().chosen_api};
    ::testing::internal::CaptureStderr();
    try {
        // Called directly and not through start(), so started_ stays false and TearDown does not
        // try to stop threads that failed to start.
        vantrel::start_event_threads(rdram(), window_);
        ADD_FAILURE() << "the start did not throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to initialize the renderer");
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_shown, GetParam().shown);
    EXPECT_EQ(vantrel::renderer_chosen_api(), GetParam().chosen_api);
    EXPECT_FALSE(vantrel::current_vi_state().builtin_mode);  // the VI records were never set up
    EXPECT_EQ(clock_.parked_count(), 0u);
    // The join is still needed after the throw, since the graphics thread is destroying its
    // context. The log then holds no "gfx init" and no "shut down".
    vantrel::join_event_threads();
    // the graphics thread destroys the context after it has reported the start
    EXPECT_EQ(g_calls.entries(), (std::vector<std::string>{"create window 42", "destroy"}));
}

// Result 9 has no text of its own: nothing is shown, yet the start still throws.
INSTANTIATE_TEST_SUITE_P(
    Results, GfxStartFailure,
    ::testing::Values(FailureCase{2, 2,
                                  {"An error has been encountered on startup: Vulkan is not supported on this "
                                   "platform. Please select a different graphics API."}},
                      FailureCase{3, 1,
                                  {"An error has been encountered on startup: Unable to initialize D3D12.\nPlease "
                                   "make sure your GPU drivers and your OS are up to date."}},
                      FailureCase{9, 2, {}}));

TEST_F(GfxThread, AGraphicsTaskSendsTheSpEventThenRunsItsDisplayListThenSendsTheDpEvent) {
    constexpr uint32_t stage_messages[] = {0xA0, 0xA1, 0xA2};
    for (uint32_t stage = 0; stage < 3; ++stage)
        vantrel::register_task_message(event_queue, stage_messages[stage], display_list, stage);
    vantrel::register_task_message(event_queue, 0xB0, display_list + 8, 0);  // another task's
    start();
    vantrel::submit_rsp_task(rdram(), graphics_task);
    mem.write_u32(graphics_task + vantrel::os_task::data_ptr, 0);  // the game may reuse its record at once
    flush();
    // The two messages are the SP event and the stage 0 message 0xA0. The DP event and the
    // messages of stages 1 and 2 follow once the list has run.
    EXPECT_EQ(g_calls.starting_with("display list"),
              std::vector<std::string>{"display list " + hex(display_list) + " after 2 messages"});
    EXPECT_EQ(take_messages(), (std::vector<uint32_t>{sp_message, 0xA0, dp_message, 0xA1, 0xA2}));
    EXPECT_TRUE(g_calls.starting_with("present game").empty());  // the game has not started

    vantrel::submit_rsp_task(rdram(), graphics_task);
    flush();
    EXPECT_EQ(take_messages(), (std::vector<uint32_t>{sp_message, dp_message}));  // each record fires once
}

TEST_F(GfxThread, CountsTheGraphicsTasksWhoseDisplayListRanButNotOtherTasks) {
    start();
    vantrel::submit_rsp_task(rdram(), audio_task);
    // Waiting for the entry makes sure the audio task has reached its callback before the count is
    // checked to be 0.
    g_calls.await_entry("rsp task " + hex(audio_task) + " after 0 messages");
    EXPECT_EQ(vantrel::graphics_task_count(), 0u);
    vantrel::submit_rsp_task(rdram(), graphics_task);
    vantrel::submit_rsp_task(rdram(), graphics_task);
    flush();
    EXPECT_EQ(vantrel::graphics_task_count(), 2u);
}

TEST_F(GfxThread, TheFirstGraphicsTaskAfterTheGameStartedEnablesGamePresentationOnce) {
    start();
    vantrel::submit_rsp_task(rdram(), graphics_task);
    // The flush makes sure the first list has run before the game counts as started; otherwise
    // that list could already enable presentation.
    flush();
    g_game_started.store(true);
    vantrel::submit_rsp_task(rdram(), graphics_task);
    vantrel::submit_rsp_task(rdram(), graphics_task);
    flush();
    std::vector<std::string> calls = g_calls.starting_with("display list");
    ASSERT_EQ(calls.size(), 3u);
    std::vector<std::string> order;
    for (const std::string& call : g_calls.entries())
        if (call == "present game" || call.rfind("display list", 0) == 0) order.push_back(call == "present game" ? "game" : "list");
    // Presentation is enabled ahead of the second list, the first one after the start, and is not
    // repeated for the third.
    EXPECT_EQ(order, (std::vector<std::string>{"list", "game", "list", "list"}));
}

TEST_F(GfxThread, ConfigurationChangesAreAppliedInOrderEachAgainstTheLastAcceptedOne) {
    start();
    set_res_option(1);
    g_calls.await_entry("config 0->1");
    set_res_option(2);
    g_calls.await_entry("config 1->2");
    set_res_option(2);
    g_calls.await_entry("config 2->2");
    EXPECT_EQ(g_calls.starting_with("config"), (std::vector<std::string>{"config 0->1", "config 1->2", "config 2->2"}));
}

TEST_F(GfxThread, TwoChangesQueuedBehindABusyRendererAreBothHandledTheSecondFindingNothingNew) {
    start();
    g_block_display_list.store(true);
    vantrel::submit_rsp_task(rdram(), graphics_task);
    // Once this entry is logged, the graphics thread is inside the display list, so both changes
    // below must queue behind it. The one message is the SP event.
    g_calls.await_entry("display list " + hex(display_list) + " after 1 messages");
    set_res_option(1);
    set_res_option(2);
    g_display_list_released.signal();
    g_calls.await_entry("config 2->2");
    set_res_option(3);
    g_calls.await_entry("config 2->3");
    // The first update already finds the newest configuration, so option 1 never appears: it
    // handles 0->2 and leaves 2->2 for the second.
    EXPECT_EQ(g_calls.starting_with("config"), (std::vector<std::string>{"config 0->2", "config 2->2", "config 2->3"}));
}

TEST_F(GfxThread, ScreenUpdatesArePresentedWithThePreviousTicksRegisters) {
    start();
    int64_t wait = clock_.await_parked(1);
    for (uint64_t park = 2; park <= 3; ++park) {
        // The clock moves by exactly the time the VI thread still has to sleep, so each pass
        // causes one tick. Waiting for the next park shows that this tick is finished.
        clock_.advance(wait);
        wait = clock_.await_parked(park);
    }
    g_calls.await_entry("present origin 725A80");
    EXPECT_EQ(g_calls.starting_with("present origin"),
              (std::vector<std::string>{"present origin 0", "present origin 700280", "present origin 725A80"}));
}

TEST_F(GfxThread, OtherTasksRunOnTheSpTaskThreadAndSendTheSpEventAfterwards) {
    start();
    vantrel::submit_rsp_task(rdram(), audio_task);
    g_calls.await_entry("rsp task " + hex(audio_task) + " after 0 messages");
    EXPECT_NE(g_rsp_thread, std::this_thread::get_id());
    std::vector<uint32_t> messages;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The SP event is sent after the callback has logged its entry, so the message may not be
    // there yet. The loop polls in real time, for at most 10 seconds.
    while (messages.empty() && std::chrono::steady_clock::now() < give_up) {
        messages = take_messages();
        std::this_thread::yield();
    }
    EXPECT_EQ(messages, std::vector<uint32_t>{sp_message});
}

TEST_F(GfxThread, WithInlineTasksTheSpEventIsPostedBeforeTheSubmissionReturns) {
    setenv("VQ_AUDIO_INLINE_RSP", "1", 1);
    zephr::reset_env_switches_for_tests();
    start();
    vantrel::submit_rsp_task(rdram(), audio_task);
    unsetenv("VQ_AUDIO_INLINE_RSP");
    // The callback ran on the test's own thread, so neither the thread id nor the messages need
    // waiting for.
    EXPECT_EQ(g_rsp_thread, std::this_thread::get_id());
    EXPECT_EQ(take_messages(), std::vector<uint32_t>{sp_message});
}

TEST_F(GfxThread, YieldRequestsAreOnlyCounted) {
    vantrel::osSpTaskYield();
    vantrel::osSpTaskYield();
    EXPECT_EQ(vantrel::yield_request_count(), 2u);
}

}  // namespace
}  // namespace vantrel_test
