/*
 * Tests the process-wide run state that start and quit requests change and that a waiting thread
 * blocks on. The state and the exit flag outlive a test, so the fixture resets both before and
 * after it. Tests with a waiter start the thread, make the request from the main thread, and read
 * what the waiter got only after joining it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "vantrel/events.h"
#include "zephr/runtime.h"

namespace {

class GameRunState : public ::testing::Test {
protected:
    void SetUp() override {
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_events_for_tests();
    }
    void TearDown() override {
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_events_for_tests();
    }
};

TEST_F(GameRunState, StartsIdleWithNoGameSelected) {
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::idle);
    EXPECT_FALSE(zephr::is_game_started());
    EXPECT_THROW(zephr::get_current_game_id(), std::bad_optional_access);
}

TEST_F(GameRunState, StartSelectsTheGameAndASecondStartReplacesIt) {
    zephr::start_game("velquora.us");
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::start_requested);
    EXPECT_TRUE(zephr::is_game_started());
    EXPECT_EQ(zephr::get_current_game_id(), "velquora.us");
    zephr::start_game("other.id");
    EXPECT_EQ(zephr::get_current_game_id(), "other.id");
}

TEST_F(GameRunState, QuitBeforeStartEndsTheWaitWithQuitState) {
    std::optional<int32_t> woke_with;
    std::thread waiter([&] { woke_with = zephr::wait_for_start_request(); });
    // This may run before or after the waiter begins to wait, and both orders must give the same
    // result.
    zephr::quit_game();
    waiter.join();
    EXPECT_EQ(woke_with, zephr::game_state::quit_before_start);
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_TRUE(zephr::is_game_started());  // state 2 is not idle
}

TEST_F(GameRunState, QuitWhileRunningKeepsTheStartedStateAndClearsTheGame) {
    zephr::start_game("velquora.us");
    zephr::quit_game();
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::start_requested);
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_THROW(zephr::get_current_game_id(), std::bad_optional_access);
}

TEST_F(GameRunState, StartWakesAWaiterAndStartAfterQuitStillRequestsTheStart) {
    std::optional<int32_t> woke_with;
    std::thread waiter([&] { woke_with = zephr::wait_for_start_request(); });
    zephr::start_game("velquora.us");
    waiter.join();
    EXPECT_EQ(woke_with, zephr::game_state::start_requested);

    // The first start left start_requested behind. The reset lets the quit below act on an idle
    // state.
    zephr::reset_game_run_state_for_tests();
    zephr::quit_game();
    zephr::start_game("velquora.us");
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::start_requested);
}

TEST_F(GameRunState, BackToIdleMakesTheNextWaitBlockUntilTheNextStart) {
    zephr::start_game("velquora.us");
    // Without this the state would still be start_requested and the wait below could end on the
    // earlier start.
    zephr::set_game_run_state(zephr::game_state::idle);
    EXPECT_FALSE(zephr::is_game_started());
    std::optional<int32_t> woke_with;
    std::thread waiter([&] { woke_with = zephr::wait_for_start_request(); });
    zephr::start_game("velquora.us");
    waiter.join();
    EXPECT_EQ(woke_with, zephr::game_state::start_requested);
}

}  // namespace
