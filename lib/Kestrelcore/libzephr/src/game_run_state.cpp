// The game-run state and the selected game id: the launcher (or the
// autostart switch) writes them, the Game Start Thread waits on them.
#include <atomic>
#include <mutex>
#include <optional>

#include "vantrel/events.h"
#include "zephr/runtime.h"

namespace zephr {
namespace {

std::mutex game_mutex;
std::optional<std::string> selected_game_id;
std::atomic<int32_t> game_run_state{game_state::idle};

}  // namespace

void start_game(const std::string& game_id) {
    std::lock_guard lock(game_mutex);
    selected_game_id = game_id;
    game_run_state.store(game_state::start_requested);
    game_run_state.notify_all();
}

bool is_game_started() { return game_run_state.load() != game_state::idle; }

void quit_game() {
    vantrel::set_exit_flag();
    // A paused VI thread must still see the exit.
    vantrel::set_pause_flag(false);
    int32_t expected = game_state::idle;
    game_run_state.compare_exchange_strong(expected, game_state::quit_before_start);
    game_run_state.notify_all();
    std::lock_guard lock(game_mutex);
    selected_game_id.reset();
}

std::string get_current_game_id() {
    std::lock_guard lock(game_mutex);
    return selected_game_id.value();
}

int32_t wait_for_start_request() {
    int32_t state = game_run_state.load();
    while (state == game_state::idle) {
        game_run_state.wait(state);
        state = game_run_state.load();
    }
    return state;
}

void set_game_run_state(int32_t state) {
    game_run_state.store(state);
    game_run_state.notify_all();
}

int32_t game_run_state_value() { return game_run_state.load(); }

void reset_game_run_state_for_tests() {
    std::lock_guard lock(game_mutex);
    selected_game_id.reset();
    game_run_state.store(game_state::idle);
}

}  // namespace zephr
