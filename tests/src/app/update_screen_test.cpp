// The per-frame pump's UI trace on an injected clock: the line's texts and
// rates, the first call only starting the clock, at most one line a second,
// and the switch looked up on every call.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "input.h"
#include "sdl_events.h"
#include "testbench/fake_clock.h"
#include "update_screen.h"
#include "vantrel/events.h"
#include "zephr/runtime.h"

namespace host_test {
namespace {

// The fake clock counts nanoseconds, so 1000 * ms is one second. The type has 64 bits because 3000
// * ms, or 3'000'000'000, does not fit a 32-bit int.
constexpr int64_t ms = 1'000'000;

// One call of ui_trace_line and the exact text it must give. The batches and vertices are totals
// over `seconds`, not rates.
struct LineCase {
    bool shown;
    bool started;
    uint64_t batches;
    uint64_t vertices;
    double seconds;
    const char* line;
};

class UiTraceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(UiTraceLine, SaysTheStateAndTheRatesPerSecond) {
    const LineCase& c = GetParam();
    EXPECT_EQ(velquora::host::ui_trace_line(c.shown, c.started, c.batches, c.vertices, c.seconds), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UiTraceLine,
    ::testing::Values(
        LineCase{false, false, 0, 0, 1.0, "[ui] no context shown, game not started -- 0 batches/s, 0 vertices/s\n"},
        LineCase{true, true, 120, 36000, 1.0, "[ui] a context is SHOWN, game started -- 120 batches/s, 36000 vertices/s\n"},
        LineCase{true, false, 250, 1001, 2.5, "[ui] a context is SHOWN, game not started -- 100 batches/s, 400 vertices/s\n"},
        LineCase{false, true, 3, 5, 2.0, "[ui] no context shown, game started -- 2 batches/s, 2 vertices/s\n"}));

// The trace's clock and the game's run state outlive a test, so both are reset before and after
// each one. The switch is on by default here, and a test that wants it off removes it.
class UiTrace : public ::testing::Test {
protected:
    void SetUp() override {
        velquora::host::reset_ui_trace_for_tests();
        zephr::reset_game_run_state_for_tests();
        setenv("VQ_TRACE_UI", "1", 1);
    }
    void TearDown() override {
        unsetenv("VQ_TRACE_UI");
        velquora::host::reset_ui_trace_for_tests();
        zephr::reset_game_run_state_for_tests();
    }
    // Captures a single call, so an empty string means that this very call wrote nothing.
    std::string trace() {
        ::testing::internal::CaptureStderr();
        velquora::host::trace_ui();
        return ::testing::internal::GetCapturedStderr();
    }

    // The clock is declared before the scope that refers to it, so it is also destroyed after it.
    testbench::FakeClock clock;
    testbench::ScopedHostClock scoped{clock};
};

TEST_F(UiTrace, TheFirstCallOnlyStartsTheClockThenOneLineASecondAtMost) {
    EXPECT_EQ(trace(), "");
    clock.advance(999 * ms);
    EXPECT_EQ(trace(), "");
    clock.advance(1 * ms);
    EXPECT_EQ(trace(), "[ui] no context shown, game not started -- 0 batches/s, 0 vertices/s\n");
    clock.advance(500 * ms);
    EXPECT_EQ(trace(), "");
    clock.advance(499 * ms);
    EXPECT_EQ(trace(), "");
    zephr::start_game("velquora.us");
    // The last line came at 1000 ms and this call comes at 4999 ms. The 3999 ms between them give
    // one line, not one for each second missed.
    clock.advance(3000 * ms);
    EXPECT_EQ(trace(), "[ui] no context shown, game started -- 0 batches/s, 0 vertices/s\n");
}

TEST_F(UiTrace, WritesNothingWithoutTheSwitchAndSeesItAppearAndGo) {
    unsetenv("VQ_TRACE_UI");
    EXPECT_EQ(trace(), "");
    // Had the untraced calls started the clock, these five seconds would make a line due at the
    // first traced call.
    clock.advance(5000 * ms);
    EXPECT_EQ(trace(), "");
    setenv("VQ_TRACE_UI", "", 1);  // present, even empty
    EXPECT_EQ(trace(), "") << "the clock starts at the first traced call";
    clock.advance(1000 * ms);
    EXPECT_NE(trace(), "");
    unsetenv("VQ_TRACE_UI");
    // A line is due again by now, so the silence can only come from the missing switch.
    clock.advance(1000 * ms);
    EXPECT_EQ(trace(), "");
}

TEST_F(UiTrace, UpdateScreenPumpsTheEventsThenTraces) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    velquora::host::reset_sdl_events_for_tests();
    vantrel::reset_events_for_tests();
    // Drops what SDL queued at start-up, so the quit event is the one the pump has to find.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ::testing::internal::CaptureStderr();
    // This call pumps the quit event and starts the trace's clock; the second one, a full second
    // later, is the one that prints.
    velquora::host::update_screen(0);
    clock.advance(1000 * ms);
    velquora::host::update_screen(0);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(vantrel::exit_flag_set());
    // Matched only up to "game ", which leaves the rest of the line open.
    EXPECT_NE(printed.find("[ui] no context shown, game "), std::string::npos) << printed;
    vantrel::reset_events_for_tests();
    velquora::input::reset_input_for_tests();
    velquora::host::reset_sdl_events_for_tests();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace host_test
