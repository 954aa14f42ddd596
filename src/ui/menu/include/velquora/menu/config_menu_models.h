// The configuration menu's data models: the navigation hints, the general,
// controls, graphics and sound settings, and the binding editor's capture
// of a new binding. The menu document reads their variables, calls their
// transforms and fires their events by name.
//
// The models are built once, in the menu's context, in this order: nav help,
// general, controls, graphics, sound; each builder throws std::runtime_error
// naming the menu when the context refuses the model. Everything here runs
// on the thread that updates the UI, under the UI mutex, except where said.
#pragma once

#include "rml/Context.h"
#include "velquora/menu/config_menu.h"
#include "vantrel/graphics_config.h"
#include "velquora/input_bindings.h"

namespace velquora::menu {

// ConfigMenu (the menu controller and the models' builders) is in config_menu.h.

// The binding editor's and the hints' state (one each, for the process).
// The menu's "toggle_input_device" flips `input_device_is_keyboard` and
// marks "inputs".
struct MenuModelState {
    bool nav_help_uses_controller = true;
    bool input_device_is_keyboard = false;  // which device's bindings are shown and edited
    int captured_input = -1;                // -1: no capture
    int captured_slot = -1;
    int cur_config_index = -1;  // the focused settings row, shared by the tabs
    int cur_input_row = -1;
    bool touch_supported = false;
};
MenuModelState& menu_state();

// Binding capture. The input being captured (-1 when none).
int get_captured_input();
// Stores a scanned binding in the captured input's slot of the shown device
// and ends the capture.
void set_captured_binding(const input::InputBinding* binding);
// Stops scanning and ends the capture without a binding.
void cancel_binding_capture();
// The UI frame's part of a capture: hands a scanned binding to
// set_captured_binding and a cancelled scan to cancel_binding_capture.
void poll_binding_capture();

// Whether the navigation hints show the controller's buttons (true) or the
// keyboard's keys; called by each UI frame.
void set_nav_help_device(bool controller_active);

// The graphics tab's working copy of the graphics record.
vantrel::renderer::GraphicsConfig& pending_graphics_config();
// Hands the working copy to the live record.
void apply_graphics_options();
// Flips the working copy between windowed and fullscreen and applies all of
// it. Any thread (the event pump's F11 and Alt+Enter): takes the UI mutex.
void toggle_fullscreen();
// Once the graphics device exists (the graphics thread): the support flags
// from the device, the working copy from the live record, every graphics
// variable marked. Takes the UI mutex.
void update_graphics_support();
// The getter of "gfx_help__apply".
void get_apply_help_text(Rml::Variant& out);

// Forgets the models and the editor's state (the models' contexts are gone).
void reset_config_menu_models_for_tests();

}  // namespace velquora::menu
