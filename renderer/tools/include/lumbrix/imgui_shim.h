// The Dear ImGui this port builds against is Debian's 1.86. The few calls
// the inspector makes that changed in later versions go through here, so
// the rest of the tools read as they would against a current release.
#pragma once

#include <imgui.h>

namespace Lumbrix::imgui_shim {

// The version the tools are written for; the check itself is the
// installed library's (its version and record sizes must match).
inline constexpr const char* writtenForVersion = "1.90.4";

inline bool checkVersion() { return IMGUI_CHECKVERSION(); }

// Later versions renamed the overlap flag of selectables and items.
inline constexpr ImGuiSelectableFlags selectableAllowOverlap = ImGuiSelectableFlags_AllowItemOverlap;

}  // namespace Lumbrix::imgui_shim
