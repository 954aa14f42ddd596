/*
 * Converts the enumerated settings to and from their JSON texts. For each enumeration the macro
 * lays down a constant table and two functions, which hand that table to write_text or read_text;
 * both walk it from the front and stop at the first match. The header's inline hooks call those
 * two functions, which is how the JSON library reaches the tables. Only the tables differ between
 * enumerations, so a new enumerator needs a new pair here and no new logic.
 */
#include "velquora/config/settings_enums.h"

#include <span>
#include <utility>

namespace {

using nlohmann::json;

// The text is a bare pointer to a string literal, which lasts for the whole process, so a table
// can be constexpr and owns nothing.
template <typename E>
using TextPair = std::pair<E, const char*>;

// The macro names E explicitly when it calls this, because the span's type cannot be deduced from
// a plain array. The table must hold at least one pair, since the fallback takes its front.
template <typename E>
void write_text(json& j, E value, std::span<const TextPair<E>> table) {
    for (const TextPair<E>& pair : table) {
        if (pair.first == value) {
            // Replaces whatever j held with a JSON string copied from the text.
            j = pair.second;
            return;
        }
    }
    // A BackgroundInputMode of 7 matches neither On (0) nor Off (1), so "On" is written; the 7 is
    // lost and reads back as On.
    j = table.front().second;
}

// JSON equality: only a string with exactly these characters matches.
template <typename E>
void read_text(const json& j, E& value, std::span<const TextPair<E>> table) {
    for (const TextPair<E>& pair : table) {
        // The text is compared as a JSON string, so a number or null is merely unequal, where
        // extracting a std::string from it first would throw.
        if (j == pair.second) {
            value = pair.first;
            return;
        }
    }
    // The target is assigned even when nothing matches, so its earlier value does not survive:
    // reading "off" into a BackgroundInputMode that held Off leaves On.
    value = table.front().first;
}

}  // namespace

// Constant-initialised tables: built before any thread can race to them.
#define VQ_DEFINE_SETTINGS_ENUM_TEXTS(E, ...)                                                    \
    namespace {                                                                                  \
    constexpr TextPair<E> E##_texts[] = __VA_ARGS__;                                              \
    }                                                                                            \
    void E##_to_json(json& j, const E& value) { write_text<E>(j, value, E##_texts); }            \
    void E##_from_json(const json& j, E& value) { read_text<E>(j, value, E##_texts); }

namespace zephr {
using BIM = BackgroundInputMode;
// The braced list reaches the macro as __VA_ARGS__ because the preprocessor splits it at its
// commas. The texts are what saved files contain, so renaming one makes files with the old text
// read as the first value.
VQ_DEFINE_SETTINGS_ENUM_TEXTS(BackgroundInputMode, {{BIM::On, "On"}, {BIM::Off, "Off"}})
}  // namespace zephr

namespace vantrel::renderer {
// Original stands first and Auto last, so an unknown text such as "Original5x" reads as Original,
// not Auto. Moving another pair to the front would change that fallback; the order of the
// remaining pairs does not matter while no value or text occurs twice.
VQ_DEFINE_SETTINGS_ENUM_TEXTS(Resolution, {{Resolution::Original, "Original"},
                                           {Resolution::Original2x, "Original2x"},
                                           {Resolution::Original3x, "Original3x"},
                                           {Resolution::Original4x, "Original4x"},
                                           {Resolution::Original6x, "Original6x"},
                                           {Resolution::Original8x, "Original8x"},
                                           {Resolution::Auto, "Auto"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(WindowMode, {{WindowMode::Windowed, "Windowed"}, {WindowMode::Fullscreen, "Fullscreen"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(HUDRatioMode, {{HUDRatioMode::Original, "Original"},
                                             {HUDRatioMode::Clamp16x9, "Clamp16x9"},
                                             {HUDRatioMode::Full, "Full"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(GraphicsApi, {{GraphicsApi::Auto, "Auto"},
                                            {GraphicsApi::D3D12, "D3D12"},
                                            {GraphicsApi::Vulkan, "Vulkan"},
                                            {GraphicsApi::Metal, "Metal"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(AspectRatio, {{AspectRatio::Original, "Original"},
                                            {AspectRatio::Expand, "Expand"},
                                            {AspectRatio::Manual, "Manual"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(Antialiasing, {{Antialiasing::None, "None"},
                                             {Antialiasing::MSAA2X, "MSAA2X"},
                                             {Antialiasing::MSAA4X, "MSAA4X"},
                                             {Antialiasing::MSAA8X, "MSAA8X"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(RefreshRate, {{RefreshRate::Original, "Original"},
                                            {RefreshRate::Display, "Display"},
                                            {RefreshRate::Manual, "Manual"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(HighPrecisionFramebuffer, {{HighPrecisionFramebuffer::Auto, "Auto"},
                                                         {HighPrecisionFramebuffer::On, "On"},
                                                         {HighPrecisionFramebuffer::Off, "Off"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(FramebufferEffects, {{FramebufferEffects::On, "On"}, {FramebufferEffects::Off, "Off"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(VSync, {{VSync::On, "On"}, {VSync::Off, "Off"}})
}  // namespace vantrel::renderer

namespace velquora {
// "Off" comes first, so Off is the fallback although On is numbered 0.
VQ_DEFINE_SETTINGS_ENUM_TEXTS(AnalogCamMode, {{AnalogCamMode::Off, "Off"}, {AnalogCamMode::On, "On"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(TouchControlsMode, {{TouchControlsMode::Auto, "Auto"},
                                                  {TouchControlsMode::On, "On"},
                                                  {TouchControlsMode::Off, "Off"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(CameraInvertMode, {{CameraInvertMode::InvertNone, "InvertNone"},
                                                 {CameraInvertMode::InvertX, "InvertX"},
                                                 {CameraInvertMode::InvertY, "InvertY"},
                                                 {CameraInvertMode::InvertBoth, "InvertBoth"}})
VQ_DEFINE_SETTINGS_ENUM_TEXTS(AutosaveMode, {{AutosaveMode::Off, "Off"}, {AutosaveMode::On, "On"}})
}  // namespace velquora
