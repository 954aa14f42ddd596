// The four settings files: first start against committed goldens, loading
// (with the backup, the fallbacks and the write-backs), the controls file,
// and saving through the staged writes.
#include "velquora/config/config_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "testbench/temp_folder.h"
#include "vantrel/graphics_config.h"
#include "velquora/config/settings.h"
#include "velquora/game/port_settings.h"
#include "velquora/input_bindings.h"
#include "zephr/safe_write.h"

namespace {

namespace fs = std::filesystem;
namespace cfg = velquora::config;
namespace in = velquora::input;
using nlohmann::json;
using in::InputBinding;
using in::InputDevice;

// Drives the loading and saving of the settings files in a temporary working directory, comparing
// the resulting bytes with goldens and the live settings with expected values. Two table-driven
// suites write a file, call load_config and then look at both the file, rewritten or left alone,
// and the settings now in force; the plain tests cover the first start, partial loads, resets and
// saves. The settings, binding table, graphics record, file-operation hook and working directory
// are shared by the whole process, so the fixture sets up a known state before each test and takes
// back the hook, port settings and directory afterwards.
std::string golden(const std::string& name) {
    return testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name);
}

// Each test runs in a fresh working directory marked portable, so it is the
// settings folder, with an empty binding table and a zeroed graphics record,
// as at a first start.
class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        // The old directory must be read before the move, as TearDown has no other record of it.
        previous_ = fs::current_path();
        fs::current_path(folder.path());
        testbench::write_text_file(folder / "portable.txt", "");
        vantrel::reset_graphics_config_for_tests();
        in::clear_input_bindings_for_tests();
        // A null JSON value holds no keys, so this brings the general settings to their starting
        // values without needing a file; the volume has its own reset on the next line. Without
        // both, values set by an earlier test in the same process would show through.
        cfg::general_config_from_json(json());
        cfg::reset_main_volume();
    }
    void TearDown() override {
        // Cleared here as well as in the test that installs it, so that a test which ends early
        // cannot leave its refusals active for the next one.
        zephr::set_file_operation_hook_for_tests(nullptr);
        velquora::game::set_port_settings(nullptr);
        // The process has to leave the temporary folder before the fixture, and folder with it, is
        // destroyed, since some platforms refuse to remove a directory that is a process's current
        // one.
        fs::current_path(previous_);
    }
    std::string read(const std::string& name) const { return testbench::read_text_file(folder / name); }
    void write(const std::string& name, const std::string& text) const {
        testbench::write_text_file(folder / name, text);
    }
    // The controls file's device member as the bindings now stand.
    json saved_device(const char* key) const {
        // A file name of its own keeps controls.json as the load left it, so taking this snapshot
        // does not disturb the file under test.
        const fs::path path = folder / "saved_controls.json";
        // An EXPECT, because gtest's fatal ASSERT macros return without a value and so compile
        // only in functions returning void.
        EXPECT_TRUE(cfg::save_controls_config(path));
        return json::parse(testbench::read_text_file(path)).at(key);
    }

    testbench::TempFolder folder;

private:
    fs::path previous_;
};

// Compared with current_path() rather than folder.path(), which may spell the same directory
// differently, for instance through a symbolic link.
TEST_F(SettingsFolder, APortableMarkerMakesTheWorkingDirectoryTheSettingsFolder) {
    EXPECT_EQ(cfg::get_config_path(), fs::current_path());
}

// The folder holds only the marker at this point, so load_config finds none of the four files and
// has to create them. The texts are compared whole, so a change of key order, indentation or
// default shows up against the goldens.
TEST_F(SettingsFolder, AFirstStartWritesTheFourFilesWithTheirDefaults) {
    cfg::load_config();
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json"})
        EXPECT_EQ(read(name), golden(name)) << name;

    // Good files alone would not prove that the defaults also reached the running program. SetUp
    // zeroed this record, and a zero res_option would read as Original, not Auto, so these values
    // can only come from the load.
    const vantrel::renderer::GraphicsConfig live = vantrel::get_graphics_config();
    EXPECT_EQ(live.res_option, vantrel::renderer::Resolution::Auto);
    EXPECT_EQ(live.rr_manual_value, 60);
    EXPECT_EQ(live.ds_option, 1);
    EXPECT_EQ(cfg::get_main_volume(), 100);
    EXPECT_EQ(in::get_input_binding(9, 0, InputDevice::Keyboard), (InputBinding{1, 40}));  // START: Return
    // Read through the game's own interface rather than cfg, which shows that load_config also
    // connected the port settings to the loaded values. TearDown disconnects them again.
    EXPECT_EQ(velquora::game::port_settings().get_analog_cam_mode(), velquora::AnalogCamMode::Off);
}

// ---- loading one file ---------------------------------------------------

struct FileCase {
    const char* name;
    const char* file;
    std::string content;
    // With nullopt no .bak file is written, so a failed load has nothing but the defaults to fall
    // back on.
    std::optional<std::string> backup;
    bool rewritten;  // then with the defaults, as at a first start
    // Runs after load_config and after the file comparison, and looks only at the live settings.
    std::function<void()> check;
};
// gtest finds this overload by argument-dependent lookup and shows the case's name in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SettingsFile : public SettingsFolder, public testing::WithParamInterface<FileCase> {};

// Each case touches a single file. The other three are missing, so load_config treats them as at a
// first start, and they do not affect the case's check.
TEST_P(SettingsFile, LoadsAndRewritesOnlyWhatFailed) {
    const FileCase& c = GetParam();
    write(c.file, c.content);
    if (c.backup) write(std::string(c.file) + ".bak", *c.backup);
    cfg::load_config();
    if (c.rewritten) {
        EXPECT_EQ(read(c.file), golden(c.file));
    } else {
        // Byte for byte: a rumble strength of 250 is clamped to 100 in memory but stays 250 in the
        // file, and a corrupt file whose backup was used stays corrupt until the next save.
        EXPECT_EQ(read(c.file), c.content);
    }
    c.check();
}

using cfg::get_main_volume;
using cfg::get_rumble_strength;
namespace r = vantrel::renderer;

// Shared by the cases where the whole file is given up and by the one whose valid JSON is not an
// object. Each value here is what the program must end up with, whatever keys the file held.
void expect_general_defaults() {
    EXPECT_EQ(get_rumble_strength(), 25);
    EXPECT_EQ(cfg::get_background_input_mode(), zephr::BackgroundInputMode::On);
    EXPECT_EQ(cfg::get_joystick_deadzone(), 5);
    EXPECT_EQ(cfg::get_analog_cam_mode(), velquora::AnalogCamMode::Off);
    EXPECT_FALSE(cfg::get_debug_mode());
}
// Auto, Clamp16x9 and 60 all differ from the zeroed record that SetUp leaves, so a load that
// applied nothing would fail here.
void expect_graphics_defaults() {
    const r::GraphicsConfig g = vantrel::get_graphics_config();
    EXPECT_EQ(g.res_option, r::Resolution::Auto);
    EXPECT_EQ(g.hr_option, r::HUDRatioMode::Clamp16x9);
    EXPECT_EQ(g.vsync_option, r::VSync::On);
    EXPECT_EQ(g.rr_manual_value, 60);
}

// The cases divide on whether the value can be converted. Text that does not parse, or a key of
// the wrong kind, fails the file and, without a good backup, rewrites it with the defaults. Odd
// but convertible values are accepted and the file is left alone: true counts as 1, and
// 4294967336, which is 2^32 + 40, keeps its low 32 bits and gives 40. A float such as 1e12 gets no
// such wrapping and fails the file.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    testing::Values(
        FileCase{"rumble_as_string_fails_the_file", "general.json",
                 R"({"rumble_strength": "25", "analog_cam_mode": "On", "joystick_deadzone": 70})", std::nullopt,
                 true, expect_general_defaults},
        FileCase{"rumble_clamped", "general.json", R"({"rumble_strength": 250})", std::nullopt, false,
                 [] { EXPECT_EQ(get_rumble_strength(), 100); }},
        FileCase{"rumble_boolean", "general.json", R"({"rumble_strength": true})", std::nullopt, false,
                 [] { EXPECT_EQ(get_rumble_strength(), 1); }},
        FileCase{"rumble_truncated", "general.json", R"({"rumble_strength": -0.9, "gyro_sensitivity": 33.9})",
                 std::nullopt, false,
                 [] {
                     // The fraction is dropped rather than rounded, as 33.9 giving 33 shows; -0.9
                     // becomes 0 and so stays inside the range.
                     EXPECT_EQ(get_rumble_strength(), 0);
                     EXPECT_EQ(cfg::get_gyro_sensitivity(), 33);
                 }},
        FileCase{"integer_low_32_bits", "general.json", R"({"rumble_strength": 4294967336})", std::nullopt, false,
                 [] { EXPECT_EQ(get_rumble_strength(), 40); }},
        FileCase{"float_beyond_32_bits_fails_the_file", "general.json", R"({"rumble_strength": 1e12})",
                 std::nullopt, true, expect_general_defaults},
        FileCase{"debug_mode_not_a_boolean", "general.json", R"({"debug_mode": 1})", std::nullopt, true,
                 expect_general_defaults},
        FileCase{"every_general_key", "general.json",
                 R"({"analog_cam_mode": "On", "analog_camera_invert_mode": "InvertY", "autosave_mode": "On",
                    "analog_cam_sensitivity_x": 70, "analog_cam_sensitivity_y": 71, "background_input_mode": "Off",
                    "debug_mode": true, "gyro_sensitivity": 72, "joystick_deadzone": 73, "mouse_sensitivity": 74,
                    "rumble_strength": 75, "touch_controls_mode": "Off", "touch_stick_sensitivity": 76,
                    "unknown_key": [1]})",
                 std::nullopt, false,
                 [] {
                     // The numbers 70 to 76 are all different, so two keys read into each other's
                     // setting would be noticed. The five settings the game needs are read through
                     // its port settings, the rest through cfg. The unknown key, with an array as
                     // its value, must be passed over without failing the file.
                     const auto& s = velquora::game::port_settings();
                     EXPECT_EQ(s.get_analog_cam_mode(), velquora::AnalogCamMode::On);
                     EXPECT_EQ(s.get_analog_camera_invert_mode(), velquora::CameraInvertMode::InvertY);
                     EXPECT_EQ(s.get_autosave_mode(), 1);
                     EXPECT_EQ(s.get_analog_cam_sensitivity_x(), 70);
                     EXPECT_EQ(s.get_analog_cam_sensitivity_y(), 71);
                     EXPECT_EQ(cfg::get_background_input_mode(), zephr::BackgroundInputMode::Off);
                     EXPECT_TRUE(cfg::get_debug_mode());
                     EXPECT_EQ(cfg::get_gyro_sensitivity(), 72);
                     EXPECT_EQ(cfg::get_joystick_deadzone(), 73);
                     EXPECT_EQ(cfg::get_mouse_sensitivity(), 74);
                     EXPECT_EQ(get_rumble_strength(), 75);
                     EXPECT_EQ(cfg::get_touch_controls_mode(), velquora::TouchControlsMode::Off);
                     EXPECT_EQ(cfg::get_touch_stick_sensitivity(), 76);
                 }},
        FileCase{"unknown_text_is_the_first_pair", "general.json", R"({"analog_cam_mode": "Sideways"})",
                 std::nullopt, false, [] { EXPECT_EQ(cfg::get_analog_cam_mode(), velquora::AnalogCamMode::Off); }},
        FileCase{"top_level_array", "general.json", R"([{"rumble_strength": 80}])", std::nullopt, false,
                 expect_general_defaults},
        FileCase{"empty_file", "general.json", "", std::nullopt, true, expect_general_defaults},
        FileCase{"trailing_text_after_the_object", "general.json", R"({"rumble_strength": 60} and then {"x": })",
                 std::nullopt, false, [] { EXPECT_EQ(get_rumble_strength(), 60); }},
        FileCase{"graphics_one_key", "graphics.json", R"({"vsync_option": "Off"})", std::nullopt, false,
                 [] {
                     // Keys the file lacks take their defaults instead of keeping the zeroes from
                     // SetUp: Auto, MSAA2X, Display and 1 are all non-zero.
                     const r::GraphicsConfig g = vantrel::get_graphics_config();
                     EXPECT_EQ(g.vsync_option, r::VSync::Off);
                     EXPECT_EQ(g.res_option, r::Resolution::Auto);
                     EXPECT_EQ(g.msaa_option, r::Antialiasing::MSAA2X);
                     EXPECT_EQ(g.rr_option, r::RefreshRate::Display);
                     EXPECT_EQ(g.ds_option, 1);
                 }},
        FileCase{"resolution_text_in_lower_case_is_the_first_pair", "graphics.json", R"({"res_option": "auto"})",
                 std::nullopt, false,
                 [] { EXPECT_EQ(vantrel::get_graphics_config().res_option, r::Resolution::Original); }},
        FileCase{"numbers_out_of_the_menus_range_are_stored", "graphics.json",
                 R"({"rr_manual_value": 1000, "ds_option": -7, "developer_mode": true, "api_option": "Metal"})",
                 std::nullopt, false,
                 [] {
                     // Unlike the percentages in the general file, these numbers go into the
                     // record without a clamp, so code that reads them cannot assume the menu's
                     // range.
                     const r::GraphicsConfig g = vantrel::get_graphics_config();
                     EXPECT_EQ(g.rr_manual_value, 1000);
                     EXPECT_EQ(g.ds_option, -7);
                     EXPECT_TRUE(g.developer_mode);
                     EXPECT_EQ(g.api_option, r::GraphicsApi::Metal);
                 }},
        FileCase{"developer_mode_not_a_boolean", "graphics.json", R"({"developer_mode": 1, "vsync_option": "Off"})",
                 std::nullopt, true, expect_graphics_defaults},
        FileCase{"corrupt_graphics_beside_a_good_backup", "graphics.json", R"({"vsync_option": "Of)",
                 R"({"vsync_option": "Off", "res_option": "Original4x"})", false,
                 [] {
                     // The main text breaks off inside a string, so it cannot be parsed.
                     // Original4x stands only in the backup, which proves that the values came
                     // from there and not from the readable start of the broken file.
                     const r::GraphicsConfig g = vantrel::get_graphics_config();
                     EXPECT_EQ(g.vsync_option, r::VSync::Off);
                     EXPECT_EQ(g.res_option, r::Resolution::Original4x);
                 }},
        FileCase{"graphics_top_level_string", "graphics.json", R"("Original4x")", std::nullopt, false,
                 expect_graphics_defaults},
        FileCase{"volume_missing", "sound.json", "{}", std::nullopt, false, [] { EXPECT_EQ(get_main_volume(), 100); }},
        FileCase{"volume_negative", "sound.json", R"({"main_volume": -5})", std::nullopt, false,
                 [] { EXPECT_EQ(get_main_volume(), 0); }},
        FileCase{"volume_not_a_number", "sound.json", R"({"main_volume": "40"})", std::nullopt, true,
                 [] { EXPECT_EQ(get_main_volume(), 100); }},
        FileCase{"sound_not_json", "sound.json", "{\"main_volume\": ", std::nullopt, true,
                 [] { EXPECT_EQ(get_main_volume(), 100); }},
        FileCase{"sound_not_json_beside_a_good_backup", "sound.json", "garbage", R"({"main_volume": 40})", false,
                 [] { EXPECT_EQ(get_main_volume(), 40); }},
        FileCase{"sound_top_level_array", "sound.json", "[42]", std::nullopt, false,
                 [] { EXPECT_EQ(get_main_volume(), 100); }}),
    [](const testing::TestParamInfo<FileCase>& file) { return std::string(file.param.name); });

TEST_F(SettingsFolder, AConversionErrorAppliesTheEarlierKeysThenLoadingGivesEveryDefault) {
    // Values that are neither the defaults nor those in the file, so that the checks below can
    // tell an untouched setting from one that was loaded or reset.
    cfg::set_gyro_sensitivity(44);
    cfg::set_mouse_sensitivity(33);
    write("general.json",
          R"({"background_input_mode": "Off", "rumble_strength": 70, "gyro_sensitivity": "x", "mouse_sensitivity": 40})");
    // Called directly, since load_config would follow the failure with the defaults and hide the
    // half-applied state. The loader reads rumble_strength before gyro_sensitivity, so 70 is
    // already stored when "x" fails to convert. The mouse sensitivity comes later and keeps its 33
    // instead of taking the file's 40.
    EXPECT_FALSE(cfg::load_general_config(folder / "general.json"));
    EXPECT_EQ(cfg::get_background_input_mode(), zephr::BackgroundInputMode::Off);
    EXPECT_EQ(get_rumble_strength(), 70);
    EXPECT_EQ(cfg::get_gyro_sensitivity(), 44);
    EXPECT_EQ(cfg::get_mouse_sensitivity(), 33);

    // The same file fails again and has no backup, so the defaults replace the partial values: the
    // mouse sensitivity goes from 33 to 0, and the file is rewritten.
    cfg::load_config();
    expect_general_defaults();
    EXPECT_EQ(cfg::get_mouse_sensitivity(), 0);
    EXPECT_EQ(read("general.json"), golden("general.json"));
}

// A missing volume is not an error, so the load returns true, yet the earlier 40 does not survive:
// the result depends on the file alone and not on what was set before it.
TEST_F(SettingsFolder, ASoundFileWithoutTheVolumeResetsItToHundred) {
    cfg::set_main_volume(40);
    write("sound.json", "{}");
    EXPECT_TRUE(cfg::load_sound_config(folder / "sound.json"));
    EXPECT_EQ(get_main_volume(), 100);
}

TEST_F(SettingsFolder, AnEnumOutsideItsTableIsWrittenAsItsFirstText) {
    // Brace initialisation from an integer gives an enumeration value with no enumerator, which
    // the setters store as it is. Saving must still yield a text that can be read back, so the
    // first pair of the table is used.
    cfg::set_analog_cam_mode(velquora::AnalogCamMode{5});
    cfg::set_autosave_mode(velquora::AutosaveMode{7});
    ASSERT_TRUE(cfg::save_general_config(folder / "general.json"));
    const json written = json::parse(read("general.json"));
    EXPECT_EQ(written.at("analog_cam_mode"), "Off");
    EXPECT_EQ(written.at("autosave_mode"), "Off");
}

// ---- controls.json ------------------------------------------------------

// Both devices with every input; slot k of input i holds id base + 3i + k.
json full_controls() {
    json root = json::object();
    // Type and base differ between the devices, so a binding loaded into the wrong one is
    // recognised at once. Input 4, slot 2 gets id 1000 + 12 + 2 = 1014 on the keyboard and 2014 on
    // the controller.
    for (const auto& [key, type, base] : {std::tuple{"keyboard", 1, 1000}, {"controller", 2, 2000}}) {
        json device = json::object();
        for (int i = 0; i < 21; ++i) {
            json slots = json::array();
            for (int k = 0; k < 3; ++k) slots.push_back({{"input_type", type}, {"input_id", base + 3 * i + k}});
            device[in::get_input_enum_name(i)] = slots;
        }
        root[key] = device;
    }
    return root;
}

// Repeats the numbering of full_controls, so the two have to be changed together. Input 9, slot 2
// on the controller gives 2000 + 27 + 2 = 2029.
InputBinding from_file(InputDevice device, int input, int slot) {
    return device == InputDevice::Keyboard ? InputBinding{1, 1000 + 3 * input + slot}
                                           : InputBinding{2, 2000 + 3 * input + slot};
}
// What a slot without a binding compares equal to.
constexpr InputBinding empty{};

struct ControlsCase {
    const char* name;
    // Edits the complete controls document in place before it is written. Setting it to null is a
    // signal to the test to write a top-level array instead.
    std::function<void(json&)> change;
    bool rewritten;
    // The table's lambdas have no access to the fixture, so the test hands them a callback that
    // saves the current bindings and returns one device. The golden beside it shows how the
    // defaults look in that same form.
    std::function<void(const json& golden_controls, const std::function<json(const char*)>& saved)> check;
};
void PrintTo(const ControlsCase& c, std::ostream* os) { *os << c.name; }

class ControlsFile : public SettingsFolder, public testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsFile, LoadsTheBindings) {
    json root = full_controls();
    GetParam().change(root);
    // dump() of a null root would give the text "null", so the array is spelled out here.
    const std::string text = root.is_null() ? "[1]" : root.dump();
    write("controls.json", text);
    cfg::load_config();
    if (GetParam().rewritten) {
        EXPECT_EQ(read("controls.json"), golden("controls.json"));
    } else {
        EXPECT_EQ(read("controls.json"), text);
    }
    // Runs last, because each call of the callback saves the bindings again, and only the state
    // after load_config is of interest.
    GetParam().check(json::parse(golden("controls.json")), [this](const char* key) { return saved_device(key); });
}

// The cases edit the file by name but read the bindings by index, so these numbers must agree with
// the order of get_input_enum_name.
const int A = 4, B = 5, L = 7, R = 8, START = 9;

// How far a defect reaches depends on where it sits. An input that is missing or not an array
// takes its own defaults, and a missing device resets that device. A malformed element inside an
// array resets both devices and rewrites the file. Valid JSON that is not an object also resets
// both, but leaves the file as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsFile,
    testing::Values(
        ControlsCase{"a_missing_input_takes_its_defaults",
                     [](json& root) { root["keyboard"].erase("START"); }, false,
                     [](const json&, const auto&) {
                         // The whole input falls back, not just one slot: slot 1 is emptied rather
                         // than filled. Its neighbours and the other device keep their ids from
                         // the file, such as 2029 for the controller's slot 2.
                         EXPECT_EQ(in::get_input_binding(START, 0, InputDevice::Keyboard), (InputBinding{1, 40}));
                         EXPECT_EQ(in::get_input_binding(START, 1, InputDevice::Keyboard), empty);
                         EXPECT_EQ(in::get_input_binding(A, 2, InputDevice::Keyboard),
                                   from_file(InputDevice::Keyboard, A, 2));
                         EXPECT_EQ(in::get_input_binding(START, 2, InputDevice::Controller),
                                   from_file(InputDevice::Controller, START, 2));
                     }},
        ControlsCase{"a_one_element_array_sets_slot_0_only",
                     [](json& root) { root["keyboard"]["A"] = json::array({{{"input_type", 1}, {"input_id", 99}}}); },
                     false,
                     [](const json&, const auto&) {
                         // A short array is still a full statement of the input's slots. The two
                         // it leaves out become empty and take neither defaults nor earlier
                         // bindings.
                         EXPECT_EQ(in::get_input_binding(A, 0, InputDevice::Keyboard), (InputBinding{1, 99}));
                         EXPECT_EQ(in::get_input_binding(A, 1, InputDevice::Keyboard), empty);
                         EXPECT_EQ(in::get_input_binding(A, 2, InputDevice::Keyboard), empty);
                     }},
        ControlsCase{"elements_after_the_third_are_ignored",
                     [](json& root) { root["keyboard"]["A"].push_back({{"input_type", 7}, {"input_id", 7}}); }, false,
                     [](const json&, const auto&) {
                         // The fourth element is well formed but has no slot to go to; the third
                         // keeps id 1014 from the file.
                         EXPECT_EQ(in::get_input_binding(A, 2, InputDevice::Keyboard),
                                   from_file(InputDevice::Keyboard, A, 2));
                     }},
        ControlsCase{"a_null_or_text_value_takes_the_defaults",
                     [](json& root) {
                         root["keyboard"]["B"] = nullptr;
                         root["controller"]["B"] = "X";
                     },
                     false,
                     [](const json&, const auto&) {
                         EXPECT_EQ(in::get_input_binding(B, 0, InputDevice::Keyboard), (InputBinding{1, 225}));
                         EXPECT_EQ(in::get_input_binding(B, 0, InputDevice::Controller), (InputBinding{2, 2}));
                     }},
        ControlsCase{"no_controller_member_resets_only_the_controller",
                     [](json& root) { root.erase("controller"); }, false,
                     [](const json& golden_controls, const auto& saved) {
                         // Whole devices are compared, so all 21 inputs with their three slots are
                         // covered at once.
                         EXPECT_EQ(saved("controller"), golden_controls.at("controller"));
                         EXPECT_EQ(saved("keyboard"), full_controls().at("keyboard"));
                     }},
        ControlsCase{"a_binding_without_input_id_resets_both_devices",
                     [](json& root) { root["keyboard"]["L"][1].erase("input_id"); }, true,
                     [](const json& golden_controls, const auto& saved) {
                         // Only one keyboard slot was damaged, yet the intact controller member is
                         // dropped too, so no mixture of file and default bindings remains.
                         EXPECT_EQ(saved("controller"), golden_controls.at("controller"));
                         EXPECT_EQ(saved("keyboard"), golden_controls.at("keyboard"));
                     }},
        ControlsCase{"an_element_that_is_no_object_resets_both_devices",
                     [](json& root) { root["controller"]["R"][0] = 5; }, true,
                     [](const json& golden_controls, const auto& saved) {
                         // The reverse of the case before: the damage is in the controller, and
                         // the valid keyboard part goes as well.
                         EXPECT_EQ(saved("keyboard"), golden_controls.at("keyboard"));
                     }},
        ControlsCase{"a_top_level_array_resets_both_devices_without_a_rewrite", [](json& root) { root = nullptr; },
                     false,
                     [](const json& golden_controls, const auto& saved) {
                         EXPECT_EQ(saved("controller"), golden_controls.at("controller"));
                         EXPECT_EQ(saved("keyboard"), golden_controls.at("keyboard"));
                     }}),
    [](const testing::TestParamInfo<ControlsCase>& c) { return std::string(c.param.name); });

TEST_F(SettingsFolder, ResettingOneInputTakesItsDefaultsAndEmptiesTheOtherSlots) {
    // All three slots get a binding that differs from the default, so both the replaced slot and
    // the two emptied ones are visible afterwards.
    for (int k = 0; k < 3; ++k) in::set_input_binding(L, k, InputDevice::Controller, InputBinding{1, 77});
    cfg::reset_input_binding_to_default(InputDevice::Controller, L);
    EXPECT_EQ(in::get_input_binding(L, 0, InputDevice::Controller), (InputBinding{2, 9}));
    EXPECT_EQ(in::get_input_binding(L, 1, InputDevice::Controller), empty);
    EXPECT_EQ(in::get_input_binding(L, 2, InputDevice::Controller), empty);
    // The valid indices are 0 to 20, so 21 is the first one past the end.
    EXPECT_THROW(cfg::reset_input_binding_to_default(InputDevice::Keyboard, 21), std::out_of_range);
}

// ---- saving -------------------------------------------------------------

TEST_F(SettingsFolder, ASecondSaveKeepsThePreviousFilesAsBackups) {
    // On the empty folder this writes the defaults, which save_config below then turns into the
    // backups. That is why each .bak must equal its golden.
    cfg::load_config();
    cfg::set_rumble_strength(80);
    cfg::set_main_volume(55);
    in::set_input_binding(A, 1, InputDevice::Keyboard, InputBinding{1, 30});
    cfg::save_config();
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json"})
        EXPECT_EQ(read(std::string(name) + ".bak"), golden(name)) << name;
    // Nothing changed the graphics settings, so the newly written file equals its backup.
    EXPECT_EQ(read("graphics.json"), golden("graphics.json"));
    EXPECT_EQ(json::parse(read("general.json")).at("rumble_strength"), 80);
    // The exact text pins the format: four spaces of indentation and no newline at the end.
    EXPECT_EQ(read("sound.json"), "{\n    \"main_volume\": 55\n}");
    EXPECT_EQ(json::parse(read("controls.json"))["keyboard"]["A"][1], (json{{"input_id", 30}, {"input_type", 1}}));
}

// Every copy or rename of the general file's staged copy fails, so it never
// takes the file's place.
std::error_code refuse_general_commit(zephr::FileOperation operation, const fs::path& source, const fs::path&) {
    // Removals pass, so the staged copy can still be cleaned up, and an operation with any other
    // source file gets the empty error code and goes ahead.
    if (operation != zephr::FileOperation::remove && source.filename() == "general.json.temp")
        return std::make_error_code(std::errc::io_error);
    return {};
}

TEST_F(SettingsFolder, AFailedWriteLeavesThePreviousFileReadableAndTheOthersWritten) {
    cfg::load_config();
    cfg::set_rumble_strength(80);
    cfg::set_main_volume(55);
    // Installed only after load_config, so the first general.json with its rumble strength of 25
    // is already in place.
    zephr::set_file_operation_hook_for_tests(refuse_general_commit);
    EXPECT_FALSE(cfg::save_general_config(folder / "general.json"));
    // The refused general file must not stop the remaining ones: the volume of 55 still reaches
    // sound.json.
    cfg::save_config();
    zephr::set_file_operation_hook_for_tests(nullptr);

    json general;
    // Fatal, since at() on the null value left by a failed read would throw instead of giving a
    // clear message.
    ASSERT_TRUE(cfg::read_json_file(folder / "general.json", general));
    EXPECT_EQ(general.at("rumble_strength"), 25);
    EXPECT_EQ(json::parse(read("sound.json")).at("main_volume"), 55);
}

TEST_F(SettingsFolder, WithoutASettingsFolderNothingIsWritten) {
    // An empty path means that there is no settings folder; it must not be taken for the working
    // directory.
    cfg::save_config_to({});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);  // portable.txt
}

TEST_F(SettingsFolder, AFolderThatCannotBeCreatedIsNotWrittenInto) {
    write("blocked", "a file where the folder would be");
    // A regular file stands where the parent directory would have to be, so the folder cannot be
    // created. The save must give up without replacing that file.
    cfg::save_config_to(folder / "blocked" / "settings");
    EXPECT_FALSE(fs::exists(folder / "blocked" / "settings"));
    EXPECT_EQ(read("blocked"), "a file where the folder would be");
}

}  // namespace
