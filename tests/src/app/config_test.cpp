/*
 * Runs the settings loader against real files in a temporary data folder, then compares both what
 * the getters return and what is left on disk. The fixture redirects XDG_DATA_HOME before a test
 * body starts, so a test writes the file it is about, calls load_config, and only then asks the
 * config, graphics and game-side getters. The getters take no folder argument and read state that
 * outlives a test, so set-up and tear-down reset it. The table-driven fixture reuses this
 * redirection and loads one file with one content per case.
 */
#include "config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

#include "testbench/temp_folder.h"
#include "vantrel/graphics_config.h"
#include "velquora/game/port_settings.h"

namespace {

namespace fs = std::filesystem;

// Each case runs with the settings folder in a fresh XDG data folder.
class Config : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied before setenv runs, because the pointer from getenv may not survive a change of
        // that variable.
        if (old != nullptr) saved_xdg_ = old;
        // An unset variable and an empty one both leave saved_xdg_ empty; this flag tells TearDown
        // which of the two to restore.
        had_xdg_ = old != nullptr;
        setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
        // Tests put files here before load_config has run, so the folder has to exist by now.
        fs::create_directories(folder());
        // Cases that expect a default, such as res_option 6, must not see a value loaded by an
        // earlier test.
        vantrel::reset_graphics_config_for_tests();
    }
    void TearDown() override {
        if (had_xdg_) {
            setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        velquora::game::set_port_settings(nullptr);
    }
    fs::path folder() const { return xdg.path() / "Velquora"; }

    // As a member it outlives TearDown, so the variable is already restored when this folder goes
    // away.
    testbench::TempFolder xdg;

private:
    std::string saved_xdg_;
    bool had_xdg_ = false;
};

TEST_F(Config, TheSettingsFolderIsTheXdgDataFolder) {
    EXPECT_EQ(velquora::config::get_config_path(), folder());
}

TEST_F(Config, AFirstStartWritesTheDefaultsOfEveryFileItKeeps) {
    velquora::config::load_config();
    // Compared as whole text: the indent of four, the sorted keys and the missing final newline
    // are all part of the expectation.
    EXPECT_EQ(testbench::read_text_file(folder() / "sound.json"), "{\n    \"main_volume\": 100\n}");
    EXPECT_EQ(testbench::read_text_file(folder() / "general.json"),
              "{\n    \"analog_cam_mode\": \"Off\",\n    \"analog_cam_sensitivity_x\": 50,\n"
              "    \"analog_cam_sensitivity_y\": 50,\n    \"analog_camera_invert_mode\": \"InvertNone\",\n"
              "    \"autosave_mode\": \"Off\",\n    \"rumble_strength\": 25\n}");
    // Searched by fragment, so a further graphics key does not break the test.
    const std::string graphics = testbench::read_text_file(folder() / "graphics.json");
    EXPECT_NE(graphics.find("\"res_option\": \"Auto\""), std::string::npos);
    EXPECT_NE(graphics.find("\"rr_manual_value\": 60"), std::string::npos);
    EXPECT_NE(graphics.find("\"ds_option\": 1"), std::string::npos);
    EXPECT_NE(graphics.find("\"developer_mode\": false"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder() / "controls.json"));

    const auto live = vantrel::get_graphics_config();
    EXPECT_EQ(live.res_option, 6);
    EXPECT_EQ(live.rr_option, 1);
    EXPECT_EQ(live.msaa_option, 1);
    EXPECT_EQ(velquora::config::get_main_volume(), 100);
    EXPECT_EQ(velquora::game::port_settings().get_analog_cam_mode(), velquora::AnalogCamMode::Off);
}

struct FileCase {
    const char* name;
    const char* file;
    std::string content;
    bool rewritten;
    // Runs after load_config and holds the expectations on the loaded values.
    std::function<void()> check;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileCase; failures then show the case's name.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ConfigFile : public Config, public testing::WithParamInterface<FileCase> {};

TEST_P(ConfigFile, LoadsAndRewritesOnlyWhatFailed) {
    const FileCase& c = GetParam();
    testbench::write_text_file(folder() / c.file, c.content);
    velquora::config::load_config();
    const std::string after = testbench::read_text_file(folder() / c.file);
    // A rewrite is recognised by changed text alone.
    EXPECT_EQ(after != c.content, c.rewritten) << after;
    c.check();
}

using velquora::config::get_main_volume;
using velquora::config::get_rumble_strength;

// Out-of-range numbers are clamped without touching the file: 250 gives 100 and -5 gives 0. A
// wrong type or unparsable text fails the whole file, which is then rewritten. In
// developer_mode_not_a_boolean the valid "Off" would give vsync_option 1, yet 0 is expected, since
// it is dropped along with the bad key.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFile,
    testing::Values(
        FileCase{"graphics_one_key", "graphics.json", R"({"vsync_option": "Off"})", false,
                 [] {
                     const auto g = vantrel::get_graphics_config();
                     // 1 comes from the file's "Off"; the two values below are defaults for absent
                     // keys.
                     EXPECT_EQ(g.vsync_option, 1);
                     EXPECT_EQ(g.res_option, 6);
                     EXPECT_EQ(g.rr_manual_value, 60);
                 }},
        FileCase{"rumble_clamped", "general.json", R"({"rumble_strength": 250})", false,
                 [] { EXPECT_EQ(get_rumble_strength(), 100); }},
        FileCase{"rumble_as_string_fails_the_file", "general.json",
                 R"({"rumble_strength": "25", "analog_cam_mode": "On"})", true,
                 [] {
                     EXPECT_EQ(get_rumble_strength(), 25);
                     EXPECT_EQ(velquora::config::get_analog_cam_mode(), 1);
                 }},
        FileCase{"rumble_boolean", "general.json", R"({"rumble_strength": true})", false,
                 [] { EXPECT_EQ(get_rumble_strength(), 1); }},
        FileCase{"rumble_truncated", "general.json", R"({"rumble_strength": 33.9})", false,
                 [] { EXPECT_EQ(get_rumble_strength(), 33); }},
        FileCase{"camera_settings_reach_the_game", "general.json",
                 R"({"analog_cam_mode": "On", "analog_camera_invert_mode": "InvertY", "autosave_mode": "On",
                    "analog_cam_sensitivity_x": 70, "unknown_key": [1]} trailing text)",
                 false,
                 [] {
                     // Neither the unknown key nor the text after the closing brace counts as a
                     // failure.
                     const auto& s = velquora::game::port_settings();
                     EXPECT_EQ(s.get_analog_cam_mode(), velquora::AnalogCamMode::On);
                     EXPECT_EQ(s.get_analog_camera_invert_mode(), velquora::CameraInvertMode::InvertY);
                     EXPECT_EQ(s.get_autosave_mode(), 1);
                     EXPECT_EQ(s.get_analog_cam_sensitivity_x(), 70);
                     EXPECT_EQ(s.get_analog_cam_sensitivity_y(), 50);
                 }},
        FileCase{"unknown_text_is_the_first_pair", "general.json", R"({"analog_cam_mode": "Sideways"})", false,
                 [] { EXPECT_EQ(velquora::config::get_analog_cam_mode(), 1); }},
        FileCase{"developer_mode_not_a_boolean", "graphics.json", R"({"developer_mode": 1, "vsync_option": "Off"})",
                 true, [] { EXPECT_EQ(vantrel::get_graphics_config().vsync_option, 0); }},
        FileCase{"volume_missing", "sound.json", "{}", false, [] { EXPECT_EQ(get_main_volume(), 100); }},
        FileCase{"volume_negative", "sound.json", R"({"main_volume": -5})", false,
                 [] { EXPECT_EQ(get_main_volume(), 0); }},
        FileCase{"not_json", "sound.json", "{\"main_volume\": ", true, [] { EXPECT_EQ(get_main_volume(), 100); }},
        FileCase{"top_level_array", "sound.json", "[42]", false, [] { EXPECT_EQ(get_main_volume(), 100); }}),
    [](const testing::TestParamInfo<FileCase>& file) { return std::string(file.param.name); });

TEST_F(Config, AFileThatIsNotJsonIsReadFromItsBackup) {
    testbench::write_text_file(folder() / "sound.json", "garbage");
    testbench::write_text_file(folder() / "sound.json.bak", R"({"main_volume": 40})");
    velquora::config::load_config();
    EXPECT_EQ(get_main_volume(), 40);
    // With a usable backup the broken file stays as it was, whereas the not_json case, which has
    // none, is rewritten.
    EXPECT_EQ(testbench::read_text_file(folder() / "sound.json"), "garbage");
}

}  // namespace
