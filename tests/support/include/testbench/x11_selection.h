// The X primary selection on the test X server: the text selected in the
// focused text field of any client (GTK's entries own it while text is
// selected). Linked from the testbench's X11 library (vq_x11_selection).
#pragma once

#include <optional>
#include <string>

namespace testbench {

// The selected text, asked of its owner; none when no client owns the
// selection or the owner refuses it. Waits for the owner's answer.
std::optional<std::string> primary_selection_text();

}  // namespace testbench
