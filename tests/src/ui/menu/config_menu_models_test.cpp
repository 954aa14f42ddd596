// The configuration menu's models, built in an engine context and read and
// written through a small document bound to them, as the menu document does.
#include "config_menu_fixture.h"

#include <SDL.h>

#include <functional>
#include <map>

#include "velquora/config/settings.h"
#include "velquora/input_scanner.h"

namespace {

using menutest::ModelsTest;
using velquora::input::GameInput;
using velquora::input::InputBinding;
using velquora::input::InputDevice;
using velquora::input::InputType;
namespace config = velquora::config;
namespace menu = velquora::menu;
namespace vr = vantrel::renderer;

// The id is an SDL scancode, the same value `KeyDown` puts in its event, so a captured key can be
// compared directly with the binding built here.
InputBinding Key(SDL_Scancode scancode) { return {static_cast<uint32_t>(InputType::Keyboard), scancode}; }
// The id is the SDL button number itself. The cancel test relies on this in the other direction,
// casting a stored `input_id` back to a button to build its event.
InputBinding Button(SDL_GameControllerButton button) { return {static_cast<uint32_t>(InputType::ControllerDigital), button}; }

// ---- Initial values -----------------------------------------------------------

struct InitialCase {
    const char* model;
    // Pasted between double braces by `Read`, so it may be any expression over the model, not just
    // a variable name.
    const char* variable;
    // Compared as text, so numbers and booleans are written the way the view prints them, such as
    // "-1" and "false".
    const char* shown;
};
class InitialValues : public ModelsTest, public ::testing::WithParamInterface<InitialCase> {};

// `SetUp` rebuilds the models for every row of the table, so no case sees what another one wrote.
// `Read` updates the context once before taking the text.
TEST_P(InitialValues, RightAfterTheModelsAreBuilt) {
    EXPECT_EQ(Read(GetParam().model, GetParam().variable), GetParam().shown);
}

// Several rows depend on each other. The resolution starts at Auto, which is why the factor reads
// 1 and the info text is the one for auto resolution. The input device starts as the controller,
// so tests that want keyboard bindings have to switch it themselves.
INSTANTIATE_TEST_SUITE_P(
    Table, InitialValues,
    ::testing::Values(
        InitialCase{"general_model", "cur_config_index", "-1"}, InitialCase{"graphics_model", "cur_config_index", "-1"},
        InitialCase{"sound_options_model", "cur_config_index", "-1"},
        InitialCase{"controls_model", "cur_input_index", "-1"}, InitialCase{"controls_model", "cur_input_row", "NONE"},
        InitialCase{"controls_model", "active_binding_input", "NONE"},
        InitialCase{"controls_model", "active_binding_slot", "-1"}, InitialCase{"controls_model", "input_count", "21"},
        InitialCase{"controls_model", "input_device_is_keyboard", "false"},
        InitialCase{"general_model", "touch_supported", "false"}, InitialCase{"general_model", "rumble_strength", "25"},
        InitialCase{"general_model", "analog_cam_mode", "Off"}, InitialCase{"general_model", "debug_mode", "false"},
        InitialCase{"sound_options_model", "main_volume", "100"}, InitialCase{"nav_help_model", "nav_help__navigate", "\u21CE"},
        InitialCase{"graphics_model", "res_option", "Auto"}, InitialCase{"graphics_model", "ds_option", "1"},
        InitialCase{"graphics_model", "ds_info", "Downsampling is not available at auto resolution"},
        InitialCase{"graphics_model", "options_changed", "false"}, InitialCase{"graphics_model", "is_android", "false"},
        InitialCase{"graphics_model", "msaa2x_supported", "false"}));

// ---- Option texts ----------------------------------------------------------------

struct WriteCase {
    const char* model;
    const char* variable;
    // Sent as the value of a change event, exactly as spelled, including case and spaces.
    const char* written;
    // The number behind the model: an enum's underlying value, 0 or 1 for a boolean, or the plain
    // integer.
    int stored;
    // What the variable reads back as. It differs from the written text when that text was not
    // accepted.
    const char* shown;
};
// Looks beneath the models, at the settings atomics or at the pending graphics record, which is
// not the live one. The map is built on the first call only and its readers keep using the objects
// bound then, so both accessors must return the same object every time.
int StoredValue(const std::string& variable) {
    const config::SettingAtomics& s = config::setting_atomics();
    const vr::GraphicsConfig& g = menu::pending_graphics_config();
    static const std::map<std::string, std::function<int()>> readers = {
        {"analog_cam_mode", [&] { return static_cast<int>(s.analog_cam_mode.load()); }},
        {"touch_controls_mode", [&] { return static_cast<int>(s.touch_controls_mode.load()); }},
        {"analog_camera_invert_mode", [&] { return static_cast<int>(s.analog_camera_invert_mode.load()); }},
        {"autosave_mode", [&] { return static_cast<int>(s.autosave_mode.load()); }},
        {"background_input_mode", [&] { return static_cast<int>(s.background_input_mode.load()); }},
        {"rumble_strength", [&] { return s.rumble_strength.load(); }},
        {"joystick_deadzone", [&] { return s.joystick_deadzone.load(); }},
        {"main_volume", [&] { return s.main_volume.load(); }},
        {"debug_mode", [&] { return s.debug_mode.load() ? 1 : 0; }},
        {"wm_option", [&] { return static_cast<int>(g.wm_option); }},
        {"res_option", [&] { return static_cast<int>(g.res_option); }},
        {"msaa_option", [&] { return static_cast<int>(g.msaa_option); }},
        {"vsync_option", [&] { return static_cast<int>(g.vsync_option); }},
        {"rr_manual_value", [&] { return g.rr_manual_value; }},
    };
    // `at` throws for a name without a reader, so a new table row for another variable needs an
    // entry in the map as well.
    return readers.at(variable)();
}

class OptionTexts : public ModelsTest, public ::testing::WithParamInterface<WriteCase> {};

// Checks both directions: text to stored value through the change event, then stored value to text
// through a view. Testing only the shown text would not notice a wrong number behind it.
TEST_P(OptionTexts, AWrittenTextStoresItsValueAndShowsItsText) {
    const WriteCase& c = GetParam();
    Write(c.model, c.variable, c.written);
    EXPECT_EQ(StoredValue(c.variable), c.stored);
    EXPECT_EQ(Read(c.model, c.variable), c.shown);
}

// Option texts must match exactly. "on" for `analog_cam_mode` leaves 1, shown as "Off", while "On"
// stores 0; " Off" with its leading space is not taken as "Off" either. Enum numbers follow no
// common pattern: On is 0 for the analog camera but 1 for autosave. Numbers are stored without a
// range check (150, -5), and a text that is no number becomes 0 rather than keeping the old value,
// as "strong" does to a rumble strength that started at 25.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionTexts,
    ::testing::Values(WriteCase{"general_model", "analog_cam_mode", "on", 1, "Off"},
                      WriteCase{"general_model", "analog_cam_mode", "On", 0, "On"},
                      WriteCase{"general_model", "touch_controls_mode", "sometimes", 0, "Auto"},
                      WriteCase{"general_model", "touch_controls_mode", "Off", 2, "Off"},
                      WriteCase{"general_model", "analog_camera_invert_mode", "InvertAll", 0, "InvertNone"},
                      WriteCase{"general_model", "analog_camera_invert_mode", "InvertY", 2, "InvertY"},
                      WriteCase{"general_model", "autosave_mode", "On", 1, "On"},
                      WriteCase{"general_model", "background_input_mode", "On", 0, "On"},
                      WriteCase{"general_model", "background_input_mode", " Off", 0, "On"},
                      WriteCase{"general_model", "rumble_strength", "150", 150, "150"},
                      WriteCase{"general_model", "rumble_strength", "strong", 0, "0"},
                      WriteCase{"general_model", "joystick_deadzone", "-5", -5, "-5"},
                      WriteCase{"general_model", "debug_mode", "true", 1, "true"},
                      WriteCase{"sound_options_model", "main_volume", "40", 40, "40"},
                      WriteCase{"graphics_model", "wm_option", "fullscreen", 0, "Windowed"},
                      WriteCase{"graphics_model", "wm_option", "Fullscreen", 1, "Fullscreen"},
                      WriteCase{"graphics_model", "res_option", "Original4x", 3, "Original4x"},
                      WriteCase{"graphics_model", "msaa_option", "MSAA4X", 2, "MSAA4X"},
                      WriteCase{"graphics_model", "vsync_option", "Off", 1, "Off"},
                      WriteCase{"graphics_model", "rr_manual_value", "144", 144, "144"},
                      WriteCase{"graphics_model", "rr_manual_value", "fast", 0, "0"}));

TEST_F(ModelsTest, AnOptionSetterMarksTheGraphicsSummaryAndItsOwnVariable) {
    // `Write` ends with an update, which uses up the mark on `analog_cam_mode`. Without it the
    // last check could see a mark left from this write instead of one made by the autosave setter.
    Write("general_model", "analog_cam_mode", "On");
    Rml::DataModelHandle general = Handle("general_model"), graphics = Handle("graphics_model");
    // `Set` and not `Write`, because an update would clear the marks before they are checked.
    Set("general_model", "autosave_mode", "On");
    EXPECT_TRUE(graphics.IsVariableDirty("options_changed"));
    EXPECT_TRUE(graphics.IsVariableDirty("ds_info"));
    EXPECT_TRUE(general.IsVariableDirty("autosave_mode"));
    EXPECT_FALSE(general.IsVariableDirty("analog_cam_mode"));
}

// ---- Graphics -------------------------------------------------------------------------

struct DownsamplingCase {
    // An index into the test's list of resolution texts, 0 for Original to 6 for Auto.
    int resolution;
    // The downsampling factor as written to the model: 1, 2 or 4.
    int factor;
    const char* info;
};
class Downsampling : public ModelsTest, public ::testing::WithParamInterface<DownsamplingCase> {};

// The info text is worked out from resolution and factor together. At Original the picture is
// 240p, so factor 4 renders 4 x 240 = 960p; at Original2x it is 480p, and factor 4 gives 1920
// lines, which the text calls 4K.
TEST_P(Downsampling, TheInfoTextFollowsResolutionAndFactor) {
    // The order has to match the indices in the table. It also agrees with the stored values:
    // Original4x is at 3 here and is stored as 3 in the option table.
    const char* resolutions[] = {"Original", "Original2x", "Original3x", "Original4x", "Original6x", "Original8x", "Auto"};
    Write("graphics_model", "res_option", resolutions[GetParam().resolution]);
    Write("graphics_model", "ds_option", std::to_string(GetParam().factor));
    EXPECT_EQ(Read("graphics_model", "ds_info"), GetParam().info);
    // Only Original and Original2x show the written factor. From index 2 upwards, Auto included,
    // the variable reads 1 whatever was written.
    EXPECT_EQ(Read("graphics_model", "ds_option"), GetParam().resolution <= 1 ? std::to_string(GetParam().factor) : "1");
}

// Auto has a text of its own, while the fixed resolutions from Original3x upwards share the other
// one. Both appear even with factor 1, where the two low resolutions show an empty text.
constexpr const char* kAuto = "Downsampling is not available at auto resolution";
constexpr const char* kHigh = "Downsampling is not available at this resolution";
// Every pairing of the seven resolutions with the three factors, 21 cases, so the boundary between
// Original2x and Original3x is covered from both sides.
INSTANTIATE_TEST_SUITE_P(
    Table, Downsampling,
    ::testing::Values(DownsamplingCase{0, 1, ""}, DownsamplingCase{0, 2, "Rendered in 480p and scaled to 240p"},
                      DownsamplingCase{0, 4, "Rendered in 960p and scaled to 240p"}, DownsamplingCase{1, 1, ""},
                      DownsamplingCase{1, 2, "Rendered in 960p and scaled to 480p"},
                      DownsamplingCase{1, 4, "Rendered in 4K and scaled to 480p"}, DownsamplingCase{2, 1, kHigh},
                      DownsamplingCase{2, 2, kHigh}, DownsamplingCase{2, 4, kHigh}, DownsamplingCase{3, 1, kHigh},
                      DownsamplingCase{3, 2, kHigh}, DownsamplingCase{3, 4, kHigh}, DownsamplingCase{4, 1, kHigh},
                      DownsamplingCase{4, 2, kHigh}, DownsamplingCase{4, 4, kHigh}, DownsamplingCase{5, 1, kHigh},
                      DownsamplingCase{5, 2, kHigh}, DownsamplingCase{5, 4, kHigh}, DownsamplingCase{6, 1, kAuto},
                      DownsamplingCase{6, 2, kAuto}, DownsamplingCase{6, 4, kAuto}));

// The 1 shown at a high resolution is a matter of display only. The working copy still holds 4,
// and applying passes that 4 on, so code that reads the live record can meet a factor of 4 next to
// Original4x.
TEST_F(ModelsTest, AFactorKeptAtAHighResolutionShowsOneAndIsAppliedAsStored) {
    Write("graphics_model", "res_option", "Original");
    Write("graphics_model", "ds_option", "4");
    EXPECT_EQ(Read("graphics_model", "options_changed"), "true");
    Write("graphics_model", "res_option", "Original4x");
    EXPECT_EQ(Read("graphics_model", "ds_option"), "1");
    EXPECT_EQ(Read("graphics_model", "ds_info"), kHigh);
    menu::apply_graphics_options();
    EXPECT_EQ(vantrel::get_graphics_config().ds_option, 4);
    EXPECT_EQ(vantrel::get_graphics_config().res_option, vr::Resolution::Original4x);
    Handle("graphics_model").DirtyVariable("options_changed");
    // After the apply the working copy and the live record agree, so nothing counts as changed,
    // even though the factor shown (1) differs from the one stored (4).
    EXPECT_EQ(Read("graphics_model", "options_changed"), "false");
}

// `options_changed` is a comparison of the working copy with the live record, not a flag set by
// touching an option. Going back to the live value therefore clears it without an apply.
TEST_F(ModelsTest, FullscreenThenWindowedAgainChangesNothing) {
    Write("graphics_model", "wm_option", "Fullscreen");
    EXPECT_EQ(Read("graphics_model", "options_changed"), "true");
    Write("graphics_model", "wm_option", "Windowed");
    EXPECT_EQ(Read("graphics_model", "options_changed"), "false");
}

TEST_F(ModelsTest, ToggleFullscreenAppliesTheWholeWorkingCopy) {
    // An edit left unapplied on purpose. The live record still says On until the toggle below,
    // which carries this change along with the window mode.
    Write("graphics_model", "vsync_option", "Off");
    EXPECT_EQ(vantrel::get_graphics_config().vsync_option, vr::VSync::On);
    menu::toggle_fullscreen();
    // Checked before the next `Read`, whose update would clear the mark.
    EXPECT_TRUE(Handle("graphics_model").IsVariableDirty("wm_option"));
    EXPECT_EQ(vantrel::get_graphics_config().wm_option, vr::WindowMode::Fullscreen);
    EXPECT_EQ(vantrel::get_graphics_config().vsync_option, vr::VSync::Off);
    EXPECT_EQ(Read("graphics_model", "wm_option"), "Fullscreen");
    menu::toggle_fullscreen();
    EXPECT_EQ(vantrel::get_graphics_config().wm_option, vr::WindowMode::Windowed);
}

TEST_F(ModelsTest, GraphicsSupportFillsTheFlagsAndCopiesTheLiveRecord) {
    // An unapplied edit that the support update is expected to discard: the working copy is
    // overwritten from the live record, which still holds Auto.
    Write("graphics_model", "res_option", "Original");
    // With 2 as the first argument, 2x and 4x read as supported and 8x does not. The option table
    // expects the same number, 2, for MSAA4X.
    vantrel::store_device_support(2, true);
    menu::update_graphics_support();
    EXPECT_EQ(Read("graphics_model", "msaa2x_supported"), "true");
    EXPECT_EQ(Read("graphics_model", "msaa4x_supported"), "true");
    EXPECT_EQ(Read("graphics_model", "msaa8x_supported"), "false");
    EXPECT_EQ(Read("graphics_model", "sample_positions_supported"), "true");
    EXPECT_EQ(Read("graphics_model", "res_option"), "Auto");  // the live record's again
}

TEST_F(ModelsTest, TheDisplayRefreshRateIsTheRenderersAndReadOnly) {
    vantrel::store_renderer_results(144, 1.0f);
    EXPECT_EQ(Read("graphics_model", "display_refresh_rate"), "144");
    // The write arrives as an ordinary change event, just as for an editable option, but the
    // variable goes on showing the 144 stored by the renderer.
    Write("graphics_model", "display_refresh_rate", "30");
    EXPECT_EQ(Read("graphics_model", "display_refresh_rate"), "144");
}

TEST_F(ModelsTest, TheSettingsSettersMarkTheirVariablesInTheBuiltModels) {
    // Kept for the last line, which shows that the 100 read after the setter was a real change and
    // not the starting text.
    const std::string shown = Read("general_model", "rumble_strength");
    config::set_rumble_strength(150);  // the accessor clamps, the model does not
    EXPECT_TRUE(Handle("general_model").IsVariableDirty("rumble_strength"));
    EXPECT_EQ(Read("general_model", "rumble_strength"), "100");
    config::reset_main_volume();
    EXPECT_TRUE(Handle("sound_options_model").IsVariableDirty("cur_config_index"));  // the whole model
    EXPECT_NE(shown, "100");
}

// ---- Navigation hints and the apply hint -------------------------------------------------

TEST_F(ModelsTest, TheApplyHintShowsTheFKeyOrTheControllersApplyBindings) {
    const int apply = static_cast<int>(GameInput::APPLY_MENU);
    // Two different buttons, so the expected text fixes the order of the slots as well as their
    // presence.
    const InputBinding first = Button(SDL_CONTROLLER_BUTTON_X), second = Button(SDL_CONTROLLER_BUTTON_BACK);
    velquora::input::set_input_binding(apply, 0, InputDevice::Controller, first);
    velquora::input::set_input_binding(apply, 1, InputDevice::Controller, second);
    // The fixture's document keeps a view of this hint, and such a view shows new bindings only
    // after its variable is marked.
    Handle("graphics_model").DirtyVariable("gfx_help__apply");
    // Each bound slot adds a space and then its text, so the hint begins with a space.
    EXPECT_EQ(Read("graphics_model", "gfx_help__apply"), " " + first.to_string() + " " + second.to_string());

    // Switching the device marks the hints itself: the apply and accept views are kept ones, and
    // they change below without a call to `DirtyVariable`.
    menu::set_nav_help_device(false);
    EXPECT_EQ(Read("graphics_model", "gfx_help__apply"), " \uFF26");
    EXPECT_EQ(Read("nav_help_model", "nav_help__navigate"), "\u2424\u242B");
    EXPECT_EQ(Read("nav_help_model", "nav_help__accept"), "\u242E");
    EXPECT_EQ(Read("nav_help_model", "nav_help__exit"), "\u242F");

    menu::set_nav_help_device(true);
    velquora::input::set_input_binding(apply, 0, InputDevice::Controller, {});
    velquora::input::set_input_binding(apply, 1, InputDevice::Controller, {});
    // Only the first two slots count. With both of them empty the hint is an empty text, without
    // even the spaces, although the third slot is bound.
    velquora::input::set_input_binding(apply, 2, InputDevice::Controller, first);
    Handle("graphics_model").DirtyVariable("gfx_help__apply");
    EXPECT_EQ(Read("graphics_model", "gfx_help__apply"), "");
}

TEST_F(ModelsTest, TheAcceptHintJoinsTheFirstTwoControllerSlots) {
    const int accept = static_cast<int>(GameInput::ACCEPT_MENU);
    const InputBinding a = Button(SDL_CONTROLLER_BUTTON_A), b = Button(SDL_CONTROLLER_BUTTON_START);
    velquora::input::set_input_binding(accept, 0, InputDevice::Controller, a);
    velquora::input::set_input_binding(accept, 1, InputDevice::Controller, b);
    Handle("nav_help_model").DirtyVariable("nav_help__accept");
    // Unlike the apply hint, the two texts are joined with nothing between them.
    EXPECT_EQ(Read("nav_help_model", "nav_help__accept"), a.to_string() + b.to_string());
    // Cleared through the document: the hint keeps its text until marked.
    Fire("controls_model", "clear_input_bindings(19)");
    EXPECT_EQ(Read("nav_help_model", "nav_help__accept"), a.to_string() + b.to_string());
    // Switching away and back ends on the same device but marks the hint on the way, so the
    // cleared bindings finally show.
    menu::set_nav_help_device(false);
    menu::set_nav_help_device(true);
    EXPECT_EQ(Read("nav_help_model", "nav_help__accept"), "");
}

// ---- Focused rows ----------------------------------------------------------------------

struct FocusCase {
    const char* event;
    // The index the row's handler passes on; -1 means that no row has the focus.
    int argument;
    const char* type;
    // Dispatches the event on the span inside the row, so it reaches the row's handler by
    // bubbling.
    bool from_child;
    // Whether the index is expected to become `argument` or to stay as it was.
    bool taken;
};
class FocusedRow : public ModelsTest, public ::testing::WithParamInterface<FocusCase> {};

// A pointer that moves off a child but stays inside the row still sends a mouseout that bubbles to
// the row. Taking that as "no row" would drop the focus while the pointer is over the row, so this
// one combination is ignored.
TEST_P(FocusedRow, AMinusOneFromAChildsMouseoutIsIgnored) {
    const FocusCase& c = GetParam();
    const bool input_rows = std::string(c.event) == "set_input_row_focus";
    const char* model = input_rows ? "controls_model" : "general_model";
    const char* variable = input_rows ? "cur_input_index" : "cur_config_index";
    Rml::Element* row = Row(model, c.event, c.argument, c.type);
    // Starts from 7 because the initial index is already -1, and an ignored -1 would look the same
    // as one that was taken.
    Fire(model, std::string(c.event) + "(7)");
    ASSERT_EQ(Read(model, variable), "7");
    Rml::Element* target = c.from_child ? row->GetFirstChild() : row;
    target->DispatchEvent(c.type, {});
    EXPECT_EQ(Read(model, variable), c.taken ? std::to_string(c.argument) : "7");
    // For input rows the name has to follow the index, with "NONE" standing for -1.
    if (input_rows && c.taken) {
        EXPECT_EQ(Read(model, "cur_input_row"),
                  c.argument == -1 ? std::string("NONE") : velquora::input::get_input_enum_name(c.argument));
    }
}

// All three conditions are needed for an event to be ignored: the argument is -1, the type is
// mouseout and the target is a child. The rows vary them in turn: a -1 from the row itself or from
// a click is taken, and so is a 3 from a child's mouseout.
INSTANTIATE_TEST_SUITE_P(Table, FocusedRow,
                         ::testing::Values(FocusCase{"set_input_row_focus", -1, "mouseout", true, false},
                                           FocusCase{"set_input_row_focus", -1, "mouseout", false, true},
                                           FocusCase{"set_input_row_focus", -1, "click", true, true},
                                           FocusCase{"set_input_row_focus", 3, "mouseout", true, true},
                                           FocusCase{"set_input_row_focus", 5, "mouseover", true, true},
                                           FocusCase{"set_cur_config_index", -1, "mouseout", true, false},
                                           FocusCase{"set_cur_config_index", -1, "mouseout", false, true},
                                           FocusCase{"set_cur_config_index", -1, "mousedown", true, true},
                                           FocusCase{"set_cur_config_index", 2, "mouseout", true, true}));

// The second view of the index must be one the fixture's document keeps, since only a view that
// stays can go stale. `graphics_model.cur_config_index` is such a view, and it still shows -1
// after the sound model has moved to 4.
TEST_F(ModelsTest, TheFocusedConfigRowIsSharedButOnlyTheFiringModelRefreshes) {
    Fire("sound_options_model", "set_cur_config_index(4)");
    EXPECT_TRUE(Handle("sound_options_model").IsVariableDirty("cur_config_index"));
    EXPECT_FALSE(Handle("graphics_model").IsVariableDirty("cur_config_index"));
    EXPECT_EQ(Read("sound_options_model", "cur_config_index"), "4");
    EXPECT_EQ(Read("graphics_model", "cur_config_index"), "-1");  // not refreshed
}

// ---- Controls --------------------------------------------------------------------------

TEST_F(ModelsTest, InputsReachTheSameTextByIndexAndByEnumName) {
    const InputBinding key = Key(SDL_SCANCODE_H);
    // A keyboard binding in a controller slot: the device picks the slot and does not restrict the
    // type of binding stored in it. The reset test below relies on this too.
    velquora::input::set_input_binding(3, 1, InputDevice::Controller, key);
    Handle("controls_model").DirtyVariable("inputs");
    EXPECT_EQ(Read("controls_model", "inputs.array[3][1]"), key.to_string());
    // X_AXIS_POS is the enum name of input 3, so both paths lead to the same slot.
    EXPECT_EQ(Read("controls_model", "inputs.X_AXIS_POS[1]"), key.to_string());
    // An input has three slots, 0 to 2; an index beyond them reads as an empty text instead of
    // failing.
    EXPECT_EQ(Read("controls_model", "inputs.X_AXIS_POS[5]"), "");
    // The grid writes a bar after each slot, so an empty slot still leaves its bar and the three
    // texts cannot run together.
    EXPECT_EQ(BindingRowText(3), velquora::input::get_input_binding(3, 0, InputDevice::Controller).to_string() +
                                     "|" + key.to_string() + "|" +
                                     velquora::input::get_input_binding(3, 2, InputDevice::Controller).to_string() + "|");
    // Showing the keyboard and marking "inputs" is enough to show its bindings.
    menu::menu_state().input_device_is_keyboard = true;
    Handle("controls_model").DirtyVariable("inputs");
    EXPECT_EQ(Read("controls_model", "inputs.array[3][1]"),
              velquora::input::get_input_binding(3, 1, InputDevice::Keyboard).to_string());
}

TEST_F(ModelsTest, TheTransformsNameAndDescribeInputs) {
    EXPECT_EQ(Read("controls_model", "14 | get_input_name"), "D-Pad Up");
    EXPECT_EQ(Read("controls_model", "14 | get_input_enum_name"), "DPAD_UP");
    EXPECT_EQ(Read("controls_model", "0 | get_input_description"), velquora::input::get_input_description(0));
    // The inputs are numbered 0 to 20, so 21 is the first index past the end. It and -1 both give
    // an empty text, which lets a view use the -1 of an unfocused row without a check of its own.
    EXPECT_EQ(Read("controls_model", "21 | get_input_description"), "");
    EXPECT_EQ(Read("controls_model", "-1 | get_input_description"), "");
    EXPECT_EQ(Read("controls_model", "-1 | get_input_name"), "");
}

TEST_F(ModelsTest, OfTwoCapturesTheLastWinsAndAKeyIsStoredInTheShownDevicesSlot) {
    menu::menu_state().input_device_is_keyboard = true;
    Fire("controls_model", "set_input_binding(2, 0)");
    // Replaces the first request: from here on the capture belongs to input 4, slot 2, and input 2
    // is no longer waited for.
    Fire("controls_model", "set_input_binding(4, 2)");
    EXPECT_EQ(Read("controls_model", "active_binding_input"), "A");
    EXPECT_EQ(Read("controls_model", "active_binding_slot"), "2");
    EXPECT_EQ(menu::get_captured_input(), 4);
    ASSERT_TRUE(velquora::input::is_scanning_input());
    // Remembered to show that a capture with the keyboard shown leaves the same slot of the
    // controller alone.
    const InputBinding controller_before = velquora::input::get_input_binding(4, 2, InputDevice::Controller);

    EXPECT_TRUE(velquora::input::scan_input_event(KeyDown(SDL_SCANCODE_G)));
    EXPECT_FALSE(velquora::input::is_scanning_input());
    // The scanner stops scanning on the key event, but the menu learns of the result by polling.
    // After the poll the binding is in its slot and the captured input and slot are back at -1.
    menu::poll_binding_capture();

    EXPECT_EQ(velquora::input::get_input_binding(4, 2, InputDevice::Keyboard), Key(SDL_SCANCODE_G));
    EXPECT_EQ(velquora::input::get_input_binding(4, 2, InputDevice::Controller), controller_before);
    EXPECT_EQ(menu::get_captured_input(), -1);
    EXPECT_EQ(menu::menu_state().captured_slot, -1);
    // Has to come before the next `Read`, which updates the context and clears the marks. The
    // navigation and apply hints are marked as well, although the input captured here is A and not
    // a menu input.
    for (const auto& [model, variable] : std::vector<std::pair<const char*, const char*>>{
             {"controls_model", "inputs"},
             {"controls_model", "active_binding_input"},
             {"controls_model", "active_binding_slot"},
             {"nav_help_model", "nav_help__accept"},
             {"nav_help_model", "nav_help__exit"},
             {"graphics_model", "gfx_help__apply"}})
        EXPECT_TRUE(Handle(model).IsVariableDirty(variable)) << model << " " << variable;
    EXPECT_EQ(Read("controls_model", "active_binding_input"), "NONE");
    EXPECT_EQ(Read("controls_model", "inputs.A[2]"), Key(SDL_SCANCODE_G).to_string());
}

TEST_F(ModelsTest, EscapeCancelsACapture) {
    const InputBinding before = velquora::input::get_input_binding(1, 0, InputDevice::Controller);
    Fire("controls_model", "set_input_binding(1, 0)");
    // Returns true because the scanner took the event. Escape works as the cancel key here
    // although the controller is the device shown.
    EXPECT_TRUE(velquora::input::scan_input_event(KeyDown(SDL_SCANCODE_ESCAPE)));
    menu::poll_binding_capture();
    EXPECT_EQ(menu::get_captured_input(), -1);
    EXPECT_FALSE(velquora::input::is_scanning_input());
    EXPECT_EQ(velquora::input::get_input_binding(1, 0, InputDevice::Controller), before);
    EXPECT_TRUE(Handle("controls_model").IsVariableDirty("active_binding_input"));
    EXPECT_FALSE(velquora::input::take_scanning_cancelled());  // taken by the poll
}

TEST_F(ModelsTest, AControllerCaptureTakesAButtonOrAStickAndTheMenuButtonCancels) {
    // The capture is expected to post an SDL event, which needs the event queue running.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Empties the queue, so that the first event polled below is the one from the capture.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Fire("controls_model", "set_input_binding(5, 1)");
    EXPECT_FALSE(velquora::input::scan_input_event(KeyDown(SDL_SCANCODE_G)));  // not the controller
    EXPECT_FALSE(velquora::input::scan_input_event(Axis(SDL_CONTROLLER_AXIS_LEFTY, -12000)));  // too small
    EXPECT_TRUE(velquora::input::scan_input_event(Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000)));
    menu::poll_binding_capture();
    // An analog id holds both axis and direction: the axis number plus one, negated for the
    // negative side. LEFTY is axis 1, so pushing it to -30000 gives -(1 + 1) = -2. The added one
    // is what lets axis 0 carry a sign.
    EXPECT_EQ(velquora::input::get_input_binding(5, 1, InputDevice::Controller),
              (InputBinding{static_cast<uint32_t>(InputType::ControllerAnalog), -(SDL_CONTROLLER_AXIS_LEFTY + 1)}));
    SDL_Event posted;
    ASSERT_EQ(SDL_PollEvent(&posted), 1);
    EXPECT_EQ(posted.type, SDL_USEREVENT);
    EXPECT_EQ(posted.user.code, 1);

    Fire("controls_model", "set_input_binding(6, 0)");
    EXPECT_TRUE(velquora::input::scan_input_event(ButtonDown(SDL_CONTROLLER_BUTTON_Y)));
    menu::poll_binding_capture();
    EXPECT_EQ(velquora::input::get_input_binding(6, 0, InputDevice::Controller), Button(SDL_CONTROLLER_BUTTON_Y));

    // The button that cancels is looked up from the bindings of input 18 and not written out, so
    // the test follows the default bindings.
    const InputBinding toggle = velquora::input::get_input_binding(18, 0, InputDevice::Controller);
    // Only a digital binding holds a button number, and the cast below depends on that.
    ASSERT_EQ(toggle.input_type, static_cast<uint32_t>(InputType::ControllerDigital));
    const InputBinding before = velquora::input::get_input_binding(7, 0, InputDevice::Controller);
    Fire("controls_model", "set_input_binding(7, 0)");
    EXPECT_TRUE(velquora::input::scan_input_event(ButtonDown(static_cast<SDL_GameControllerButton>(toggle.input_id))));
    menu::poll_binding_capture();
    // The cancelling button itself must not end up in the slot.
    EXPECT_EQ(velquora::input::get_input_binding(7, 0, InputDevice::Controller), before);
    EXPECT_EQ(menu::get_captured_input(), -1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(ModelsTest, ResettingWithTheKeyboardShownLeavesTheController) {
    // The same foreign key goes into both devices' slots, so that after the reset a restored slot
    // can be told from an untouched one.
    velquora::input::set_input_binding(4, 0, InputDevice::Keyboard, Key(SDL_SCANCODE_Z));
    velquora::input::set_input_binding(4, 0, InputDevice::Controller, Key(SDL_SCANCODE_Z));
    menu::menu_state().input_device_is_keyboard = true;
    Fire("controls_model", "reset_input_bindings_to_defaults()");
    EXPECT_EQ(velquora::input::get_input_binding(4, 0, InputDevice::Keyboard),
              velquora::input::default_keyboard_bindings()[4].at(0));
    EXPECT_EQ(velquora::input::get_input_binding(4, 0, InputDevice::Controller), Key(SDL_SCANCODE_Z));
    EXPECT_TRUE(Handle("controls_model").IsVariableDirty("cur_input_row"));  // every variable
    EXPECT_TRUE(Handle("nav_help_model").IsVariableDirty("nav_help__accept"));
    EXPECT_TRUE(Handle("graphics_model").IsVariableDirty("gfx_help__apply"));
}

TEST_F(ModelsTest, ResettingOneInputMarksTheHintsButNotTheApplyHint) {
    // Replaces the default first, since resetting an unchanged binding would prove nothing.
    velquora::input::set_input_binding(20, 0, InputDevice::Controller, Key(SDL_SCANCODE_Z));
    const std::string before = Read("graphics_model", "gfx_help__apply");
    Fire("controls_model", "reset_single_input_binding_to_default(20)");
    EXPECT_EQ(velquora::input::get_input_binding(20, 0, InputDevice::Controller),
              velquora::input::default_controller_bindings()[20].at(0));
    EXPECT_TRUE(Handle("nav_help_model").IsVariableDirty("nav_help__exit"));
    EXPECT_EQ(Read("graphics_model", "gfx_help__apply"), before);
}

TEST_F(ModelsTest, AFrameWithNothingDirtyReadsNoVariable) {
    // Uses up the marks left from building the document, so that the count starts from a settled
    // state.
    context->Update();
    const uint64_t reads = Rml::DataVariableGetCount();
    context->Update();
    EXPECT_EQ(Rml::DataVariableGetCount(), reads);
    Handle("controls_model").DirtyVariable("inputs");
    context->Update();
    // 21 inputs with three slots each make 21 x 3 = 63 reads, so marking one variable costs as
    // many reads as there are texts bound to it.
    EXPECT_EQ(Rml::DataVariableGetCount(), reads + 63);  // the 63 binding texts only  // the 63 binding texts and the three probes of inputs
}

// `SetUp` has already built the sound model in this context, so a second call finds the name
// taken.
TEST_F(ModelsTest, AModelOfATakenNameThrowsItsMessage) {
    try {
        menu::ConfigMenu::make_sound_bindings(context);
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to make RmlUi data model for the sound options menu");
    }
}

TEST_F(ModelsTest, TheDocumentUsesOnlyKnownNames) {
    // Runs over the fixture's own document, so a variable renamed in a model but not in the
    // binding grid is reported here.
    EXPECT_TRUE(Rml::DiagnoseDocument(*document).empty());
}

}  // namespace
