// The per-frame pump that the main loop calls about every millisecond: the
// SDL event drain, then the UI trace.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/callbacks.h"

namespace velquora::host {

void update_screen(vantrel::GfxCallbacks::GraphicsHandle handle);

// With VQ_TRACE_UI present (looked up on every call), at most once per
// second of the host clock: whether a UI context is shown, whether the game
// has started, and the UI's draw batches and vertices per second since the
// last line. The first call only starts the clock.
void trace_ui();

// One line of that trace, the counts turned into rates over `seconds`.
std::string ui_trace_line(bool context_shown, bool game_started, uint64_t batches, uint64_t vertices, double seconds);

void reset_ui_trace_for_tests();

}  // namespace velquora::host
