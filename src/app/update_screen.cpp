/*
 * Drains SDL's events on each screen update and then, when tracing is switched on, prints the UI's
 * draw rates to stderr. The only state kept between calls is the clock reading of the last printed
 * line, or of the first traced call.
 */
#include "update_screen.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "sdl_events.h"
#include "vantrel/host_clock.h"
#include "zephr/runtime.h"
#include "zephrui/ui_state.h"

namespace velquora::host {
namespace {

constexpr int64_t ns_per_second = 1'000'000'000;

std::optional<int64_t> last_line_ns;

}  // namespace

void update_screen(vantrel::GfxCallbacks::GraphicsHandle /*handle*/) {
    poll_sdl_events();
    trace_ui();
}

void trace_ui() {
    if (std::getenv("VQ_TRACE_UI") == nullptr) return;
    const int64_t now = vantrel::host_clock().now_ns();
    if (!last_line_ns) {
        last_line_ns = now;
        return;
    }
    const int64_t elapsed = now - *last_line_ns;
    // last_line_ns is left alone here, so the time of short calls adds up until a full second has
    // passed.
    if (elapsed < ns_per_second) return;
    last_line_ns = now;
    uint64_t batches = 0;
    uint64_t vertices = 0;
    zephrui::take_render_stats(batches, vertices);
    // The measured interval is the divisor, not a flat second: 300 batches over 1.5 s print as 200
    // batches/s. It is at least 1 here, so ui_trace_line never divides by zero for this caller.
    const double seconds = static_cast<double>(elapsed) / static_cast<double>(ns_per_second);
    const std::string line =
        ui_trace_line(zephrui::is_any_context_shown(), zephr::is_game_started(), batches, vertices, seconds);
    std::fputs(line.c_str(), stderr);
}

std::string ui_trace_line(bool context_shown, bool game_started, uint64_t batches, uint64_t vertices, double seconds) {
    char line[160];
    std::snprintf(line, sizeof line, "[ui] %s, game %s -- %.0f batches/s, %.0f vertices/s\n",
                  context_shown ? "a context is SHOWN" : "no context shown", game_started ? "started" : "not started",
                  static_cast<double>(batches) / seconds, static_cast<double>(vertices) / seconds);
    return line;
}

void reset_ui_trace_for_tests() { last_line_ns.reset(); }

}  // namespace velquora::host
