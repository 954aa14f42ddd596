// Events, the video interface state and the "VI Thread".
//
// The console raises hardware events as messages to queues the game
// registers; here host threads raise them, always as external messages. The
// VI thread stands in for the video interface: 60 times a second it turns the
// game's video settings into the fourteen VI register values, hands them to
// the graphics thread as a screen update, and sends the retrace and
// audio-interface messages.
//
// The game's video calls edit the next of two VI state records; each tick
// makes the next record current, as the console does at a retrace.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// Event numbers the system raises.
namespace os_event {
constexpr uint32_t sp = 4;
constexpr uint32_t si = 5;
constexpr uint32_t ai = 6;
constexpr uint32_t dp = 9;
}  // namespace os_event

// VI state flags.
constexpr uint32_t vi_flag_black = 0x20;
constexpr uint32_t vi_flag_repeat_line = 0x40;

// Framebuffers shown before the game starts (and set when the VI thread starts).
constexpr uint32_t vi_default_framebuffer = 0x80700000u;
constexpr uint32_t vi_alternate_framebuffer = 0x80725800u;

// The fourteen VI registers in the video interface's order.
using ViRegisters = std::array<uint32_t, 14>;
namespace vi_reg {
constexpr int status = 0, origin = 1, width = 2, v_intr = 3, current = 4, burst = 5, v_sync = 6, h_sync = 7,
              leap = 8, h_start = 9, v_start = 10, v_burst = 11, x_scale = 12, y_scale = 13;
}

// One VI state record. The mode is an OSViMode record in guest memory, or
// the built-in NTSC low-resolution mode.
struct VIState {
    bool builtin_mode = false;
    uint32_t mode = 0;  // guest address of the mode record when not built in (0: none)
    uint32_t framebuffer = 0;
    uint32_t retrace_queue = 0;
    uint32_t retrace_message = 0;
    uint32_t flags = 0;
    uint32_t control = 0;
    uint32_t retrace_count = 1;
};

// The VI registers a state gives (reads the mode record from guest memory).
ViRegisters compute_vi_registers(const uint8_t* rdram, const VIState& state);

// ---- console calls -----------------------------------------------------------
void osSetEventMesg(uint32_t event, uint32_t queue, uint32_t message);
void osViSetEvent(uint32_t queue, uint32_t message, uint32_t retrace_count);
void osViSwapBuffer(uint32_t framebuffer);
void osViSetMode(const uint8_t* rdram, uint32_t mode);
void osViSetSpecialFeatures(const uint8_t* rdram, uint32_t features);
void osViBlack(bool black);
void osViRepeatLine(bool repeat);
void osViSetXScale(float scale);
void osViSetYScale(float scale);
uint32_t osViGetNextFramebuffer();
uint32_t osViGetCurrentFramebuffer();
uint32_t osVirtualToPhysical(uint32_t address);

// ---- runtime operations ------------------------------------------------------
void send_sp_event();
void send_dp_event();
void send_si_event();

// Both records to the built-in mode and the default framebuffer.
void init_vi_states();
// The two records, copied under the lock (for inspection).
VIState current_vi_state();
VIState next_vi_state();

// The VI thread's body, reading guest memory at `rdram`; ends at the first tick after the exit flag.
void vi_thread_main(uint8_t* rdram);

// One step of the retrace countdown: counts `countdown` down by one, wrapping
// below zero; when it reaches 0 it restarts at `retrace_count` and the
// result is true (a retrace message is due).
bool step_retrace_countdown(uint32_t& countdown, uint32_t retrace_count);

void set_exit_flag();
void set_pause_flag(bool paused);
bool exit_flag_set();
uint64_t vi_message_count();

// Whether the game has started: asked of the runtime through the installed
// query (false while none is installed).
using GameStartedQuery = bool (*)();
void set_game_started_query(GameStartedQuery query);
bool is_game_started();

// Registrations, records, flags and counter back to their start values.
void reset_events_for_tests();

}  // namespace vantrel
