// The texts of the fifteen enumerated settings, both ways, against the
// tables as the settings files store them.
#include "velquora/config/settings_enums.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// Checks how enumerated settings convert to and from JSON text, with one group of tests run over a
// table for each type. enum_case hides the enumeration behind two functions that work on int32_t,
// so that a single parameterized suite serves every type. The suite takes each pair through both
// directions, then feeds in near misses, other kinds of JSON and numbers outside the enumeration,
// and expects the first pair each time. The order of the pairs therefore matters, and a plain test
// at the end pins selected numbers directly.
struct EnumCase {
    const char* name;
    // In table order; the first pair is the fallback.
    std::vector<std::pair<int32_t, const char*>> pairs;
    // Both functions go through the library's own JSON conversions for the type, so the table is
    // compared with the real behaviour and not with a copy of it.
    std::function<int32_t(const json&)> read;
    std::function<json(int32_t)> write;
};
void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.name; }

template <typename E>
EnumCase enum_case(const char* name, std::vector<std::pair<int32_t, const char*>> pairs) {
    return EnumCase{name, std::move(pairs),
                    [](const json& j) { return static_cast<int32_t>(j.get<E>()); },
                    [](int32_t value) {
                        // The cast also lets through numbers that have no enumerator, which the
                        // test of values outside the enumeration depends on.
                        json j = static_cast<E>(value);
                        return j;
                    }};
}

std::string swap_case(std::string text) {
    for (char& c : text) {
        // std::isupper and its relatives are undefined for negative values, which a plain char can
        // have. Digits pass unchanged, so "MSAA2X" becomes "msaa2x".
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return text;
}

class EnumTexts : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumTexts, EachPairReadsAndWritesBothWays) {
    for (const auto& [value, text] : GetParam().pairs) {
        EXPECT_EQ(GetParam().read(json(text)), value) << text;
        EXPECT_EQ(GetParam().write(value), json(text)) << value;
    }
}

// Every text in the tables contains a letter, so swapping case always produces a different string.
// The enumeration's own number is no substitute for its text either: 6 read as a Resolution gives
// 0, not Auto.
TEST_P(EnumTexts, AnythingButAnExactTextReadsAsTheFirstPair) {
    const int32_t fallback = GetParam().pairs.front().first;
    for (const auto& [value, text] : GetParam().pairs) {
        EXPECT_EQ(GetParam().read(json(swap_case(text))), fallback) << text;
        EXPECT_EQ(GetParam().read(json(std::string(" ") + text)), fallback) << text;
        EXPECT_EQ(GetParam().read(json(value)), fallback) << value;
    }
    EXPECT_EQ(GetParam().read(json(nullptr)), fallback);
    EXPECT_EQ(GetParam().read(json(true)), fallback);
    // A valid text wrapped in an array is not unwrapped. The last pair is used because its value
    // differs from the fallback.
    EXPECT_EQ(GetParam().read(json::array({GetParam().pairs.back().second})), fallback);
    EXPECT_EQ(GetParam().read(json::object()), fallback);
}

// The highest number in any table is 6, so 9 and -1 are outside all of them.
TEST_P(EnumTexts, AValueOutsideTheEnumerationIsWrittenAsTheFirstText) {
    const json first = GetParam().pairs.front().second;
    EXPECT_EQ(GetParam().write(9), first);
    EXPECT_EQ(GetParam().write(-1), first);
}

namespace r = vantrel::renderer;

// Numbers follow table order from 0, except in AnalogCamMode, where Off comes first with the value
// 1. Its fallback is thus not zero.
INSTANTIATE_TEST_SUITE_P(
    Tables, EnumTexts,
    testing::Values(
        enum_case<r::Resolution>("Resolution", {{0, "Original"},
                                                {1, "Original2x"},
                                                {2, "Original3x"},
                                                {3, "Original4x"},
                                                {4, "Original6x"},
                                                {5, "Original8x"},
                                                {6, "Auto"}}),
        enum_case<r::WindowMode>("WindowMode", {{0, "Windowed"}, {1, "Fullscreen"}}),
        enum_case<r::HUDRatioMode>("HUDRatioMode", {{0, "Original"}, {1, "Clamp16x9"}, {2, "Full"}}),
        enum_case<r::GraphicsApi>("GraphicsApi", {{0, "Auto"}, {1, "D3D12"}, {2, "Vulkan"}, {3, "Metal"}}),
        enum_case<r::AspectRatio>("AspectRatio", {{0, "Original"}, {1, "Expand"}, {2, "Manual"}}),
        enum_case<r::Antialiasing>("Antialiasing", {{0, "None"}, {1, "MSAA2X"}, {2, "MSAA4X"}, {3, "MSAA8X"}}),
        enum_case<r::RefreshRate>("RefreshRate", {{0, "Original"}, {1, "Display"}, {2, "Manual"}}),
        enum_case<r::HighPrecisionFramebuffer>("HighPrecisionFramebuffer", {{0, "Auto"}, {1, "On"}, {2, "Off"}}),
        enum_case<r::FramebufferEffects>("FramebufferEffects", {{0, "On"}, {1, "Off"}}),
        enum_case<r::VSync>("VSync", {{0, "On"}, {1, "Off"}}),
        enum_case<zephr::BackgroundInputMode>("BackgroundInputMode", {{0, "On"}, {1, "Off"}}),
        enum_case<velquora::AnalogCamMode>("AnalogCamMode", {{1, "Off"}, {0, "On"}}),
        enum_case<velquora::TouchControlsMode>("TouchControlsMode", {{0, "Auto"}, {1, "On"}, {2, "Off"}}),
        enum_case<velquora::CameraInvertMode>("CameraInvertMode",
                                              {{0, "InvertNone"}, {1, "InvertX"}, {2, "InvertY"}, {3, "InvertBoth"}}),
        enum_case<velquora::AutosaveMode>("AutosaveMode", {{0, "Off"}, {1, "On"}})),
    [](const testing::TestParamInfo<EnumCase>& c) { return std::string(c.param.name); });

// The numbers the game side tests directly, and the fallbacks that differ
// from the settings' defaults.
TEST(EnumTexts, TheNumbersThatOtherCodeReliesOn) {
    EXPECT_EQ(json("Off").get<velquora::AnalogCamMode>(), velquora::AnalogCamMode{1});
    // An unknown text turns the analog camera off, since Off heads its table even though On has
    // the lower number.
    EXPECT_EQ(json("Sideways").get<velquora::AnalogCamMode>(), velquora::AnalogCamMode{1});
    EXPECT_EQ(json(velquora::AnalogCamMode{5}), json("Off"));
    // On is 1 here but 0 for VSync below, so the number behind a text cannot be carried over from
    // one type to another.
    EXPECT_EQ(json("On").get<velquora::AutosaveMode>(), velquora::AutosaveMode{1});
    EXPECT_EQ(json("On").get<r::VSync>(), r::VSync{0});
    EXPECT_EQ(json("Metal").get<r::GraphicsApi>(), r::GraphicsApi{3});
    // The spelling must match exactly: "Auto" would give 6, while "auto" falls back to Original.
    EXPECT_EQ(json("auto").get<r::Resolution>(), r::Resolution{0});
    EXPECT_EQ(json(6).get<r::Resolution>(), r::Resolution{0});
    EXPECT_EQ(json(r::Resolution{9}), json("Original"));
}

}  // namespace
