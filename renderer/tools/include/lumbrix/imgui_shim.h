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

// 1.86 has no named keys for F4 and the modifiers: its SDL back end files
// keys under their SDL scancodes.
inline constexpr int keyF4 = 61;
inline constexpr int keyLeftCtrl = 224;
inline constexpr int keyLeftAlt = 226;
// Pressed in this frame, key repeat counted.
inline bool keyPressed(int scancode) { return ImGui::IsKeyPressed(scancode, true); }

}  // namespace Lumbrix::imgui_shim
