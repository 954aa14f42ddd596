// The user's settings: the settings folder and the four settings files
// "general.json", "graphics.json", "controls.json" and "sound.json".
//
// Only the settings that the built parts of the program read are kept: the
// analog camera, autosave and rumble settings, the graphics record and the
// main volume. A file is read whole; keys this build does not know are
// ignored, and a missing key takes its default, so files written by a fuller
// settings menu load here and the other way round.
#pragma once

#include <cstdint>
#include <filesystem>

#include "vantrel/graphics_config.h"

namespace velquora::config {

// The working directory when "portable.txt" exists there, else
// $XDG_DATA_HOME/Velquora (~/.local/share/Velquora); empty without a home.
std::filesystem::path get_config_path();

// Loads the four files from the settings folder. A file that is missing or
// not JSON is read from its backup; without one, or when a value has the
// wrong type, its settings take their defaults and the file is written back.
// Installs the settings for the game's natives and hands the graphics record
// to the OS services.
void load_config();

int get_main_volume();  // 0..100
int32_t get_analog_cam_mode();  // 0 On, 1 Off
int32_t get_analog_camera_invert_mode();
int32_t get_analog_cam_sensitivity_x();  // 0..100
int32_t get_analog_cam_sensitivity_y();
int32_t get_autosave_mode();  // 0 Off, 1 On
int32_t get_rumble_strength();  // 0..100

// The graphics record with every field at its default.
vantrel::renderer::GraphicsConfig default_graphics_config();

}  // namespace velquora::config
