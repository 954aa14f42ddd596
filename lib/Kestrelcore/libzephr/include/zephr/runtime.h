// The runtime start: the one call through which the host program hands
// control to the runtime, the Game Start Thread that boots the game, and the
// game-run state that connects the launcher to that thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/callbacks.h"
#include "zephr/context.h"
#include "zephr/rsp.h"
#include "zephr/mods.h"
#include "zephr/project_version.h"

namespace zephr {

// The host's RSP hook table: the microcode for a non-graphics RSP task.
struct RspHookTable {
    RspMicrocodeHook get_rsp_microcode = nullptr;
};

// Installs the callback tables, creates the window, prepares the mods,
// reserves guest memory, starts the Game Start Thread and runs the main loop
// on the calling thread until the program quits.
void runtime_start(const ProjectVersion& version, vantrel::WindowHandle& window, const RspHookTable& rsp_hooks,
                   const vantrel::RendererCallbacks& renderer, const vantrel::AudioCallbacks& audio,
                   const vantrel::InputCallbacks& input, const vantrel::GfxCallbacks& gfx,
                   const vantrel::EventCallbacks& events, const vantrel::ErrorCallbacks& errors,
                   const vantrel::ThreadCallbacks& threads);

// Game-run state: 0 idle, 1 start requested (then running), 2 quit before any start.
namespace game_state {
constexpr int32_t idle = 0;
constexpr int32_t start_requested = 1;
constexpr int32_t quit_before_start = 2;
}  // namespace game_state

// Selects the game (not validated) and requests its start from any state.
void start_game(const std::string& game_id);
bool is_game_started();
// Sets the exit flag, unpauses the VI thread, turns idle into quit-before-start
// (a running game stays started) and clears the selected game.
void quit_game();
// Throws std::bad_optional_access before a game was selected.
std::string get_current_game_id();

int32_t game_run_state_value();
// Blocks while the state is idle; returns the state that ended the wait.
int32_t wait_for_start_request();
void set_game_run_state(int32_t state);
// State idle, no game selected.
void reset_game_run_state_for_tests();

void game_start_thread_main(uint8_t* rdram, vantrel::WindowHandle window);
// One pass of the Game Start Thread: true when the thread is to end.
bool run_game(uint8_t* rdram, zephr_context* ctx);

// The per-start mod load that run_game calls: the mod manager's load_mods
// unless another is installed (nullptr puts the mod manager's back).
using ModLoader = std::vector<ModLoadErrorDetails> (*)(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                                uint32_t& bytes_used);
void set_mod_loader(ModLoader loader);

}  // namespace zephr
