/*
 * Checks how the user settings are read from JSON, brought into range and written back, first
 * through streams and then through a file in the user's folder. The table cases parse a text, call
 * validate() themselves and compare the result with the defaults plus the changes a case names.
 * The file tests use loadConfiguration, which is expected to return settings already validated.
 * One literal text of the default settings serves both the writer test and the test that saves
 * over a damaged file, so a new or renamed key has to be entered there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "lumbrix/configuration.h"
#include "testbench/temp_folder.h"

namespace {

using namespace Lumbrix;

// One input text with what reading it must return, whether it must print an error, and the
// settings that must result after validate().
struct ReadCase {
    // Becomes part of the test's name, so it has to be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    bool result;
    bool message;  // one "JSON parsing error: " line
    std::function<void(UserConfiguration&)> expected;  // applied to the defaults
};

// For cases that must end in the plain defaults, which includes every case where reading fails.
void nothing(UserConfiguration&) {}

// Wraps bare members in the outer object: "vsync": true becomes {"configuration": {"vsync":
// true}}.
std::string file(const std::string& members) { return "{\"configuration\": {" + members + "}}"; }

class ReadUserConfiguration : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadUserConfiguration, ReadsThenValidates) {
    const ReadCase& c = GetParam();
    UserConfiguration config;
    config.vsync = false;  // something not default, so a reset to the defaults shows
    // Neither preset value is a default, and the expected settings start from the defaults. A text
    // that names neither key must therefore still bring vsync back to true and the target back to
    // 60.
    config.refreshRateTarget = 77;
    std::istringstream stream(c.text);
    testing::internal::CaptureStderr();
    const bool result = readUserConfiguration(config, stream);
    // The capture ends before validate() runs, so only output from reading is judged.
    const std::string printed = testing::internal::GetCapturedStderr();
    config.validate();
    EXPECT_EQ(result, c.result);
    if (c.message) {
        // rfind with position 0 matches only at the very start, so this tests for a prefix.
        EXPECT_EQ(printed.rfind("JSON parsing error: ", 0), 0u) << printed;
        // The first line break must be the last character, which means exactly one line. For empty
        // output both sides would wrap to the same value, so it is the prefix check above that
        // catches a missing message.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
    } else {
        EXPECT_EQ(printed, "");
    }
    UserConfiguration want;
    c.expected(want);
    EXPECT_TRUE(config == want);
}

// A missing key keeps its default, while an unknown or non-string graphicsAPI becomes the first
// name of its table, D3D12. Metal is a known name, but it ends up as Automatic. Numbers out of
// range move to the nearest limit, except that a displayBuffering of 7 becomes 1, and fractions
// are cut, so 144.9 gives 144. A wrong type elsewhere fails the whole read and discards what was
// already parsed: with a numeric vsync, the valid "Vulkan" beside it is lost too.
// downsampleMultiplier accepts true as 1, but displayBuffering rejects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUserConfiguration,
    testing::Values(
        ReadCase{"UnknownApiNameIsTheFirstEntry", file("\"graphicsAPI\": \"vulkan\""), true, false,
                 [](UserConfiguration& w) { w.graphicsAPI = GraphicsAPI::D3D12; }},
        ReadCase{"NoApiKeepsAutomatic", file("\"vsync\": true"), true, false, nothing},
        ReadCase{"ApiNotAStringIsTheFirstEntry", file("\"graphicsAPI\": 1"), true, false,
                 [](UserConfiguration& w) { w.graphicsAPI = GraphicsAPI::D3D12; }},
        ReadCase{"MetalBecomesAutomatic", file("\"graphicsAPI\": \"Metal\""), true, false, nothing},
        ReadCase{"VulkanByName", file("\"graphicsAPI\": \"Vulkan\", \"antialiasing\": \"MSAA4X\""), true, false,
                 [](UserConfiguration& w) {
                     w.graphicsAPI = GraphicsAPI::Vulkan;
                     w.antialiasing = Antialiasing::MSAA4X;
                 }},
        ReadCase{"DownsampleZeroBecomesOne", file("\"downsampleMultiplier\": 0"), true, false, nothing},
        ReadCase{"Downsample100Becomes32", file("\"downsampleMultiplier\": 100"), true, false,
                 [](UserConfiguration& w) { w.downsampleMultiplier = 32; }},
        ReadCase{"DownsampleTakesABooleanAndTruncates", file("\"downsampleMultiplier\": true, \"refreshRateTarget\": 144.9"),
                 true, false, [](UserConfiguration& w) { w.refreshRateTarget = 144; }},
        ReadCase{"RefreshTarget5Becomes10", file("\"refreshRateTarget\": 5"), true, false,
                 [](UserConfiguration& w) { w.refreshRateTarget = 10; }},
        ReadCase{"AspectBelowTheFloor", file("\"aspectTarget\": 0.05, \"extAspectTarget\": 250"), true, false,
                 [](UserConfiguration& w) {
                     // The floor is 0.1 as a float widened to double, and the comparison is exact,
                     // so a plain 0.1 would not match.
                     w.aspectTarget = 0.10000000149011612;
                     // 250 is above the upper limit of 100.
                     w.extAspectTarget = 100.0;
                 }},
        ReadCase{"DisplayBufferingSeven", file("\"displayBuffering\": 7"), true, false,
                 [](UserConfiguration& w) { w.displayBuffering = 1; }},
        ReadCase{"DisplayBufferingNegative", file("\"displayBuffering\": -3"), true, false, nothing},
        ReadCase{"MultiplierClamped", file("\"resolutionMultiplier\": 64.5"), true, false,
                 [](UserConfiguration& w) { w.resolutionMultiplier = 32.0; }},
        ReadCase{"UnknownKeysAreIgnored", file("\"colour\": \"red\", \"developerMode\": true"), true, false,
                 [](UserConfiguration& w) { w.developerMode = true; }},
        ReadCase{"NoConfigurationMember", "{\"other\": 1}", true, false, nothing},
        ReadCase{"VsyncAsANumberIsATypeError", file("\"graphicsAPI\": \"Vulkan\", \"vsync\": 1"), false, true, nothing},
        ReadCase{"NumberFieldHoldingAString", file("\"resolutionMultiplier\": \"2\""), false, true, nothing},
        ReadCase{"DisplayBufferingTakesNoBoolean", file("\"displayBuffering\": true"), false, true, nothing},
        ReadCase{"RootNotAnObject", "[1, 2]", false, true, nothing},
        ReadCase{"ConfigurationNotAnObject", "{\"configuration\": 3}", false, true, nothing},
        ReadCase{"EmptyStream", "", false, true, nothing},
        ReadCase{"NotJson", "graphicsAPI = Vulkan", false, true, nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// Compared byte for byte, including the order of the keys, the indentation, the ".0" of
// resolutionMultiplier and the final line break. The aspect targets are 16/9 rounded to a float
// and printed as a double.
const char* defaultFile = R"({
    "configuration": {
        "antialiasing": "None",
        "aspectRatio": "Original",
        "aspectTarget": 1.7777777910232544,
        "developerMode": false,
        "displayBuffering": 0,
        "downsampleMultiplier": 1,
        "extAspectRatio": "Original",
        "extAspectTarget": 1.7777777910232544,
        "filtering": "AntiAliasedPixelScaling",
        "graphicsAPI": "Automatic",
        "hardwareResolve": "Automatic",
        "idleWorkActive": true,
        "internalColorFormat": "Automatic",
        "refreshRate": "Original",
        "refreshRateTarget": 60,
        "resolution": "WindowIntegerScale",
        "resolutionMultiplier": 2.0,
        "threePointFiltering": true,
        "upscale2D": "ScaledOnly",
        "vsync": true
    }
}
)";

TEST(WriteUserConfiguration, WritesEveryKeyInAscendingOrderIndentedByFour) {
    std::ostringstream stream;
    EXPECT_TRUE(writeUserConfiguration(UserConfiguration(), stream));
    EXPECT_EQ(stream.str(), defaultFile);
}

TEST(WriteUserConfiguration, AValueOutsideItsTableIsWrittenAsTheFirstName) {
    UserConfiguration config;
    // No filtering mode has the value 9. It is written as "Nearest", the first name, and not as
    // the default, AntiAliasedPixelScaling.
    config.filtering = static_cast<Filtering>(9);
    // Differs from the default Automatic, so finding it again after reading shows that the text
    // really was parsed.
    config.graphicsAPI = GraphicsAPI::Vulkan;
    std::ostringstream stream;
    writeUserConfiguration(config, stream);
    EXPECT_NE(stream.str().find("\"filtering\": \"Nearest\""), std::string::npos);
    std::istringstream back(stream.str());
    UserConfiguration read;
    EXPECT_TRUE(readUserConfiguration(read, back));
    EXPECT_EQ(read.graphicsAPI, GraphicsAPI::Vulkan);
    EXPECT_EQ(read.filtering, Filtering::Nearest);
}

TEST(UserConfigurationRules, SampleCountsAndTheGraphicsApi) {
    UserConfiguration config;
    // The last entry is a value outside the enumeration, which must count as one sample, like
    // None.
    const std::pair<Antialiasing, std::uint32_t> counts[] = {
        {Antialiasing::None, 1}, {Antialiasing::MSAA2X, 2}, {Antialiasing::MSAA4X, 4},
        {Antialiasing::MSAA8X, 8}, {static_cast<Antialiasing>(7), 1}};
    for (const auto& [setting, count] : counts) {
        config.antialiasing = setting;
        EXPECT_EQ(config.msaaSampleCount(), count);
    }
    EXPECT_FALSE(isGraphicsAPISupported(GraphicsAPI::Metal));
    EXPECT_TRUE(isGraphicsAPISupported(GraphicsAPI::D3D12));
    // Only Automatic is replaced. An explicit choice passes through unchanged, even Metal, which
    // is reported as unsupported above, so resolving does not stand in for the support check.
    EXPECT_EQ(resolveGraphicsAPI(GraphicsAPI::Automatic), GraphicsAPI::Vulkan);
    EXPECT_EQ(resolveGraphicsAPI(GraphicsAPI::D3D12), GraphicsAPI::D3D12);
    EXPECT_EQ(resolveGraphicsAPI(GraphicsAPI::Metal), GraphicsAPI::Metal);
}

// Pins the built-in values of both records, so changing a default means changing it here too.
TEST(OtherConfigurationRecords, Defaults) {
    const EmulatorConfiguration emulator;
    EXPECT_TRUE(emulator.postBlendNoise);
    EXPECT_FALSE(emulator.postBlendNoiseNegative);
    EXPECT_TRUE(emulator.renderToRAM);
    EXPECT_TRUE(emulator.copyWithGPU);
    const EnhancementConfiguration enhancement;
    EXPECT_TRUE(enhancement.reinterpretationFixULS);
    EXPECT_EQ(enhancement.presentationMode, 1);
    EXPECT_TRUE(enhancement.removeBlackBorders);
    EXPECT_TRUE(enhancement.fixLRWithScissor);
    EXPECT_FALSE(enhancement.forceBranch);
    EXPECT_TRUE(enhancement.fixBilerpMismatch);
    EXPECT_TRUE(enhancement.framebufferFastPath);
    EXPECT_FALSE(enhancement.scaleLOD);
}

// Every test gets its own temporary folder, with the settings kept in a "lumbrix" folder inside
// it. Tests that place a settings file by hand create that folder first.
class ConfigurationFile : public testing::Test {
protected:
    void SetUp() override { paths.setup(folder.path() / "lumbrix"); }
    testbench::TempFolder folder;
    UserPaths paths;
    ApplicationConfiguration app;
};

TEST_F(ConfigurationFile, AMissingFileIsReplacedByTheValuesInForce) {
    UserConfiguration config;
    config.developerMode = true;
    // A missing file returns false but leaves the settings as they were, so developerMode stays
    // true. A damaged file also returns false, but resets them.
    EXPECT_FALSE(loadConfiguration(app, paths, config));
    EXPECT_TRUE(config.developerMode);
    ASSERT_TRUE(saveConfiguration(app, paths, config));
    std::ostringstream want;
    // The saved file must hold exactly what the stream writer produces for the same settings.
    writeUserConfiguration(config, want);
    EXPECT_EQ(testbench::read_text_file(folder / "lumbrix/lumbrix.json"), want.str());
    UserConfiguration loaded;
    EXPECT_TRUE(loadConfiguration(app, paths, loaded));
    EXPECT_TRUE(loaded == config);
}

TEST_F(ConfigurationFile, LoadingValidatesWhatItRead) {
    std::filesystem::create_directories(paths.appDataPath);
    testbench::write_text_file(paths.userConfigPath, file("\"downsampleMultiplier\": 100, \"graphicsAPI\": \"Metal\""));
    UserConfiguration config;
    // No validate() call follows, so the corrected values below, 100 to 32 and Metal to Automatic,
    // have to come from loading itself.
    EXPECT_TRUE(loadConfiguration(app, paths, config));
    EXPECT_EQ(config.downsampleMultiplier, 32);
    EXPECT_EQ(config.graphicsAPI, GraphicsAPI::Automatic);
}

TEST_F(ConfigurationFile, ADamagedFileGivesTheDefaultsAndIsOverwrittenByTheNextSave) {
    std::filesystem::create_directories(paths.appDataPath);
    // Breaks off after the colon, so parsing fails at the end of the text.
    testbench::write_text_file(paths.userConfigPath, "{\"configuration\": ");
    UserConfiguration config;
    // Not the default, so the comparison below shows that the failed load reset the settings.
    config.vsync = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadConfiguration(app, paths, config));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("JSON parsing error: ", 0), 0u);
    EXPECT_TRUE(config == UserConfiguration());
    ASSERT_TRUE(saveConfiguration(app, paths, config));
    // The settings were reset by the failed load, so the save replaces the damaged text with the
    // default one.
    EXPECT_EQ(testbench::read_text_file(paths.userConfigPath), defaultFile);
}

TEST_F(ConfigurationFile, WithTheFileOffNothingIsReadOrWritten) {
    app.useConfigurationFile = false;
    std::filesystem::create_directories(paths.appDataPath);
    // vsync is true by default, so a load that read this file in spite of the switch would show.
    testbench::write_text_file(paths.userConfigPath, file("\"vsync\": false"));
    UserConfiguration config;
    EXPECT_FALSE(loadConfiguration(app, paths, config));
    EXPECT_TRUE(config.vsync);
    // Makes the settings differ from the file, so a save that wrote anyway would change the text
    // compared below.
    config.developerMode = true;
    EXPECT_FALSE(saveConfiguration(app, paths, config));
    EXPECT_EQ(testbench::read_text_file(paths.userConfigPath), file("\"vsync\": false"));
}

TEST_F(ConfigurationFile, WithoutAUserFolderNothingIsReadOrWritten) {
    UserPaths none;
    // An empty path stands for having no user folder. Loading and saving must both report false.
    none.setup({});
    UserConfiguration config;
    EXPECT_FALSE(loadConfiguration(app, none, config));
    EXPECT_FALSE(saveConfiguration(app, none, config));
}

TEST_F(ConfigurationFile, AFolderThatCannotBeCreatedFailsTheSave) {
    // A regular file takes the folder's name, so no folder can be created beneath it. The save has
    // to report this by returning false, since an escaping exception would fail the test.
    testbench::write_text_file(folder / "blocked", "a file where the folder should be");
    UserPaths blocked;
    blocked.setup(folder / "blocked" / "lumbrix");
    EXPECT_FALSE(saveConfiguration(app, blocked, UserConfiguration()));
}

}  // namespace
