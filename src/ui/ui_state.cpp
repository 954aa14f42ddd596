/*
 * Sets both draw counts to zero, whatever the caller passed in.
 */
#include "zephrui/ui_state.h"

namespace zephrui {

void take_ui_draw_counts(uint64_t& batches, uint64_t& vertices) {
    batches = 0;
    vertices = 0;
}

}  // namespace zephrui
