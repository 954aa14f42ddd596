/*
 * Reads and writes the user's settings as JSON under one "configuration" key, with enum fields
 * stored by name. Loading parses into a fresh default object, replaces the caller's settings only
 * when each field has been read, and then clamps the values into range. A parsing or type error
 * gives the defaults instead of a half-read mix. Saving creates the directory and writes the
 * document through a file helper, succeeding only if both the helper and the stream report
 * success.
 */
#include "lumbrix/configuration.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string_view>
#include <system_error>

#include "zephr/safe_write.h"

namespace Lumbrix {
namespace {

using json = nlohmann::json;

template <std::size_t N>
using NameTable = std::array<std::string_view, N>;

// Each table is indexed by the enum's numeric value, so its order must follow the enum. Entry 0 is
// also the fallback for unknown names, and the upper limits in validate are the table sizes minus
// one; a new entry needs both changed. Renaming an entry makes files with the old name read as
// entry 0.
constexpr NameTable<4> graphicsAPINames = {"D3D12", "Vulkan", "Metal", "Automatic"};
constexpr NameTable<3> resolutionNames = {"Original", "WindowIntegerScale", "Manual"};
constexpr NameTable<4> antialiasingNames = {"None", "MSAA2X", "MSAA4X", "MSAA8X"};
constexpr NameTable<3> filteringNames = {"Nearest", "Linear", "AntiAliasedPixelScaling"};
constexpr NameTable<3> aspectRatioNames = {"Original", "Expand", "Manual"};
constexpr NameTable<3> upscale2DNames = {"Original", "ScaledOnly", "All"};
constexpr NameTable<3> refreshRateNames = {"Original", "Display", "Manual"};
constexpr NameTable<3> internalColorFormatNames = {"Standard", "High", "Automatic"};
constexpr NameTable<3> hardwareResolveNames = {"Disabled", "Enabled", "Automatic"};

// Widening the float gives a double slightly above 0.1, so a stored 0.1 is raised by a tiny amount
// in validate.
constexpr double minimumAspectTarget = static_cast<double>(0.1f);

// The limit is inclusive: with high 3, a value of -1 becomes 0 and 7 becomes 3.
template <typename E>
E clampEnum(E value, std::int32_t high) {
    return static_cast<E>(std::clamp(static_cast<std::int32_t>(value), 0, high));
}

// Thrown by the type checks here and caught next to the library's own exceptions in
// readUserConfiguration.
struct TypeError {
    std::string what;
};

// Follows the wording of the library's type errors, for example "type must be number, but is
// string".
TypeError typeError(const char* expected, const json& value) {
    return {std::string("[json.exception.type_error.302] type must be ") + expected + ", but is " + value.type_name()};
}

// Null means the key is absent, which readers take as "keep the field". A key holding a JSON null
// does exist, so it yields a pointer and goes through the type checks. The pointer is into the
// object and lasts no longer than it.
const json* member(const json& object, const char* key) {
    return object.contains(key) ? &object.at(key) : nullptr;
}

// An unknown name, or a value that is not a string, is the table's first entry.
template <typename E, std::size_t N>
void readName(const json& object, const char* key, const NameTable<N>& names, E& field) {
    const json* found = member(object, key);
    // An absent key keeps the default, unlike an unknown name, which selects entry 0.
    if (found == nullptr) return;
    std::int32_t index = 0;
    if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; i++) {
            // The comparison is exact, case included: "MSAA4X" gives 2, while "msaa4x" matches
            // nothing and stays at 0.
            if (names[i] == text) index = static_cast<std::int32_t>(i);
        }
    }
    field = static_cast<E>(index);
}

std::int32_t toInt32(double value) {
    // Beyond the range of the field's type the value saturates (a cast
    // would be undefined); validation then clamps it anyway.
    if (std::isnan(value)) return 0;
    // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2, while 1e12 saturates at
    // 2147483647.
    const double truncated = std::trunc(value);
    return static_cast<std::int32_t>(std::clamp(truncated, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// Accepts fractional numbers too. Whether true and false count as 1 and 0 is chosen per field;
// where they do not, a boolean throws and the whole configuration falls back to defaults.
void readInteger(const json& object, const char* key, std::int32_t& field, bool acceptsBooleans) {
    const json* found = member(object, key);
    if (found == nullptr) return;
    if (found->is_number()) {
        field = toInt32(found->get<double>());
    } else if (acceptsBooleans && found->is_boolean()) {
        field = found->get<bool>() ? 1 : 0;
    } else {
        throw typeError("number", *found);
    }
}

// Integers are accepted and widened, so 2 reads as 2.0; booleans and strings throw.
void readDouble(const json& object, const char* key, double& field) {
    const json* found = member(object, key);
    if (found == nullptr) return;
    if (!found->is_number())
        throw typeError("number", *found);
    field = found->get<double>();
}

// Only true and false are accepted; the numbers 0 and 1 throw.
void readBool(const json& object, const char* key, bool& field) {
    const json* found = member(object, key);
    if (found == nullptr) return;
    if (!found->is_boolean())
        throw typeError("boolean", *found);
    field = found->get<bool>();
}

// The reverse of readName. A value outside the table is written as entry 0, so a configuration
// that was not validated still yields a readable name.
template <typename E, std::size_t N>
std::string nameOf(E value, const NameTable<N>& names) {
    const auto index = static_cast<std::int32_t>(value);
    return std::string(index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                                          : names[0]);
}

// A throw leaves the remaining fields unread, so the caller passes a temporary object. Keys not
// named here are ignored.
void readFields(const json& c, UserConfiguration& config) {
    readName(c, "graphicsAPI", graphicsAPINames, config.graphicsAPI);
    readName(c, "resolution", resolutionNames, config.resolution);
    readInteger(c, "displayBuffering", config.displayBuffering, false);
    readName(c, "antialiasing", antialiasingNames, config.antialiasing);
    readDouble(c, "resolutionMultiplier", config.resolutionMultiplier);
    readInteger(c, "downsampleMultiplier", config.downsampleMultiplier, true);
    readName(c, "filtering", filteringNames, config.filtering);
    readName(c, "aspectRatio", aspectRatioNames, config.aspectRatio);
    readDouble(c, "aspectTarget", config.aspectTarget);
    readName(c, "extAspectRatio", aspectRatioNames, config.extAspectRatio);
    readDouble(c, "extAspectTarget", config.extAspectTarget);
    readName(c, "upscale2D", upscale2DNames, config.upscale2D);
    readBool(c, "threePointFiltering", config.threePointFiltering);
    readName(c, "refreshRate", refreshRateNames, config.refreshRate);
    readInteger(c, "refreshRateTarget", config.refreshRateTarget, true);
    readName(c, "internalColorFormat", internalColorFormatNames, config.internalColorFormat);
    readName(c, "hardwareResolve", hardwareResolveNames, config.hardwareResolve);
    readBool(c, "idleWorkActive", config.idleWorkActive);
    readBool(c, "developerMode", config.developerMode);
    readBool(c, "vsync", config.vsync);
}

}  // namespace

void UserConfiguration::validate() {
    graphicsAPI = clampEnum(graphicsAPI, 3);
    resolution = clampEnum(resolution, 2);
    // Reduced to a switch: any positive number is 1, anything else 0.
    displayBuffering = displayBuffering > 0 ? 1 : 0;
    antialiasing = clampEnum(antialiasing, 3);
    filtering = clampEnum(filtering, 2);
    aspectRatio = clampEnum(aspectRatio, 2);
    extAspectRatio = clampEnum(extAspectRatio, 2);
    upscale2D = clampEnum(upscale2D, 2);
    refreshRate = clampEnum(refreshRate, 2);
    internalColorFormat = clampEnum(internalColorFormat, 2);
    hardwareResolve = clampEnum(hardwareResolve, 2);
    resolutionMultiplier = std::clamp(resolutionMultiplier, 0.0, 32.0);
    downsampleMultiplier = std::clamp(downsampleMultiplier, 1, 32);
    aspectTarget = std::clamp(aspectTarget, minimumAspectTarget, 100.0);
    extAspectTarget = std::clamp(extAspectTarget, minimumAspectTarget, 100.0);
    refreshRateTarget = std::clamp(refreshRateTarget, 10, 1000);
    // Runs after the clamp, so the support test sees a value within the enum's range.
    if (!isGraphicsAPISupported(graphicsAPI)) graphicsAPI = GraphicsAPI::Automatic;
}

// The default case covers None as well as values outside the enum, giving one sample per pixel.
std::uint32_t UserConfiguration::msaaSampleCount() const {
    switch (antialiasing) {
        case Antialiasing::MSAA2X: return 2;
        case Antialiasing::MSAA4X: return 4;
        case Antialiasing::MSAA8X: return 8;
        default: return 1;
    }
}

bool isGraphicsAPISupported(GraphicsAPI api) { return api != GraphicsAPI::Metal; }

// Only Automatic is replaced; a specific choice passes through, whether supported or not.
GraphicsAPI resolveGraphicsAPI(GraphicsAPI api) { return api == GraphicsAPI::Automatic ? GraphicsAPI::Vulkan : api; }

bool readUserConfiguration(UserConfiguration& config, std::istream& stream) {
    // Every error path ends here, so a failed read leaves the defaults in config, not the caller's
    // earlier settings.
    const auto fail = [&config](const std::string& what) {
        std::fprintf(stderr, "JSON parsing error: %s\n", what.c_str());
        config = UserConfiguration();
        return false;
    };
    // Starts from the defaults, so keys missing from the file get default values even if config
    // held others.
    UserConfiguration read;
    try {
        const json root = json::parse(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        // The root is tested before any lookup; an empty object passes and gives the defaults with
        // a successful result.
        if (!root.is_object())
            throw TypeError{std::string("[json.exception.type_error.305] cannot use operator[] with a string argument "
                                        "with ") +
                            root.type_name()};
        const json* found = member(root, "configuration");
        if (found != nullptr) {
            if (!found->is_object())
                throw typeError("object", *found);
            readFields(*found, read);
        }
    } catch (const json::exception& error) {
        return fail(error.what());
    } catch (const TypeError& error) {
        return fail(error.what);
    }
    // Reached only when no field threw, so config changes in one step.
    config = read;
    return !stream.bad();
}

bool writeUserConfiguration(const UserConfiguration& config, std::ostream& stream) {
    // The library's default object type sorts its keys, so the file lists them alphabetically and
    // not in the order below.
    json c = json::object();
    c["graphicsAPI"] = nameOf(config.graphicsAPI, graphicsAPINames);
    c["resolution"] = nameOf(config.resolution, resolutionNames);
    c["displayBuffering"] = config.displayBuffering;
    c["antialiasing"] = nameOf(config.antialiasing, antialiasingNames);
    c["resolutionMultiplier"] = config.resolutionMultiplier;
    c["downsampleMultiplier"] = config.downsampleMultiplier;
    c["filtering"] = nameOf(config.filtering, filteringNames);
    c["aspectRatio"] = nameOf(config.aspectRatio, aspectRatioNames);
    c["aspectTarget"] = config.aspectTarget;
    c["extAspectRatio"] = nameOf(config.extAspectRatio, aspectRatioNames);
    c["extAspectTarget"] = config.extAspectTarget;
    c["upscale2D"] = nameOf(config.upscale2D, upscale2DNames);
    c["threePointFiltering"] = config.threePointFiltering;
    c["refreshRate"] = nameOf(config.refreshRate, refreshRateNames);
    c["refreshRateTarget"] = config.refreshRateTarget;
    c["internalColorFormat"] = nameOf(config.internalColorFormat, internalColorFormatNames);
    c["hardwareResolve"] = nameOf(config.hardwareResolve, hardwareResolveNames);
    c["idleWorkActive"] = config.idleWorkActive;
    c["developerMode"] = config.developerMode;
    c["vsync"] = config.vsync;
    // The nested braces form an object with one key, the one the reader looks up.
    const json root = {{"configuration", c}};
    stream << root.dump(4) << '\n';
    return !stream.bad();
}

bool loadConfiguration(const ApplicationConfiguration& appConfig, const UserPaths& userPaths,
                       UserConfiguration& config) {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) return false;
    std::ifstream file(userPaths.userConfigPath, std::ios::binary);
    // Here config is left untouched and is not validated, whereas a file that fails to parse
    // replaces it with defaults. A false result alone does not tell the two apart.
    if (!file.is_open()) return false;
    const bool read = readUserConfiguration(config, file);
    // Parsing checks types but not ranges, so a refreshRateTarget of 5 is raised to 10 here.
    config.validate();
    return read;
}

bool saveConfiguration(const ApplicationConfiguration& appConfig, const UserPaths& userPaths,
                       const UserConfiguration& config) {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) return false;
    std::error_code error;
    // A directory that already exists is not an error, and the error_code form reports failure
    // without throwing.
    std::filesystem::create_directories(userPaths.appDataPath, error);
    if (error) return false;
    // Stays false if the callback never runs, so that case counts as a failed save.
    bool written = false;
    std::string failure;
    const bool committed = zephr::write_file_safely(
        userPaths.userConfigPath, std::ios::binary | std::ios::trunc,
        [&](std::ostream& stream) { written = writeUserConfiguration(config, stream); }, failure);
    if (!failure.empty()) std::fprintf(stderr, "[lumbrix] %s\n", failure.c_str());
    // The callback's stream result is kept apart from the helper's, and both must be good.
    return committed && written;
}

}  // namespace Lumbrix
