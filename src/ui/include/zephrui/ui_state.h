// The UI's state as the host's per-frame pump reads it.
#pragma once

#include <cstdint>

#include "zephrui/ui_services.h"  // is_any_context_shown

namespace zephrui {

// The draw batches and vertices the UI renderer submitted since the previous
// call; both counters start again from 0.
void take_ui_draw_counts(uint64_t& batches, uint64_t& vertices);

}  // namespace zephrui
