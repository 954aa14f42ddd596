// The texts under which the settings files store the enumerated settings.
//
// Each enumeration has one constant table of (value, text) pairs, searched in
// table order; its first pair is the fallback both ways: a value outside the
// enumeration is written as the first text, and any JSON value that is not
// exactly one of the texts (another case, a blank, a number, null ...) reads
// as the first value. The hooks below are the JSON library's conversions for
// these types, so `json = value` and `json.get<E>()` go through them. None of
// them fails.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "vantrel/graphics_config.h"
#include "velquora/game/port_settings.h"

namespace zephr {

// Whether controllers keep driving the game while its window has no focus.
enum class BackgroundInputMode : int32_t { On = 0, Off = 1 };

void BackgroundInputMode_to_json(nlohmann::json& j, const BackgroundInputMode& value);
void BackgroundInputMode_from_json(const nlohmann::json& j, BackgroundInputMode& value);
inline void to_json(nlohmann::json& j, const BackgroundInputMode& v) { BackgroundInputMode_to_json(j, v); }
inline void from_json(const nlohmann::json& j, BackgroundInputMode& v) { BackgroundInputMode_from_json(j, v); }

}  // namespace zephr

#define VQ_DECLARE_SETTINGS_ENUM_TEXTS(E)                                         \
    void E##_to_json(nlohmann::json& j, const E& value);                          \
    void E##_from_json(const nlohmann::json& j, E& value);                        \
    inline void to_json(nlohmann::json& j, const E& v) { E##_to_json(j, v); }     \
    inline void from_json(const nlohmann::json& j, E& v) { E##_from_json(j, v); }

namespace vantrel::renderer {
VQ_DECLARE_SETTINGS_ENUM_TEXTS(Resolution)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(WindowMode)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(HUDRatioMode)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(GraphicsApi)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(AspectRatio)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(Antialiasing)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(RefreshRate)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(HighPrecisionFramebuffer)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(FramebufferEffects)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(VSync)
}  // namespace vantrel::renderer

namespace velquora {
VQ_DECLARE_SETTINGS_ENUM_TEXTS(AnalogCamMode)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(TouchControlsMode)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(CameraInvertMode)
VQ_DECLARE_SETTINGS_ENUM_TEXTS(AutosaveMode)
}  // namespace velquora

#undef VQ_DECLARE_SETTINGS_ENUM_TEXTS
