// The renderer's three settings records: the user configuration, which can
// be kept as JSON in the renderer's user folder and is clamped into range
// after reading, and the emulator and enhancement switches, never stored.
// Plain values, copied between threads under a lock, never shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "lumbrix/user_paths.h"

namespace Lumbrix {

enum class GraphicsAPI : std::int32_t { D3D12, Vulkan, Metal, Automatic };
enum class Resolution : std::int32_t { Original, WindowIntegerScale, Manual };
enum class Antialiasing : std::int32_t { None, MSAA2X, MSAA4X, MSAA8X };
enum class Filtering : std::int32_t { Nearest, Linear, AntiAliasedPixelScaling };
enum class AspectRatio : std::int32_t { Original, Expand, Manual };
enum class Upscale2D : std::int32_t { Original, ScaledOnly, All };
enum class RefreshRate : std::int32_t { Original, Display, Manual };
enum class InternalColorFormat : std::int32_t { Standard, High, Automatic };
enum class HardwareResolve : std::int32_t { Disabled, Enabled, Automatic };

struct UserConfiguration {
    GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
    Resolution resolution = Resolution::WindowIntegerScale;
    std::int32_t displayBuffering = 0;  // 1: three swap-chain buffers, else two
    Antialiasing antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0;
    std::int32_t downsampleMultiplier = 1;
    Filtering filtering = Filtering::AntiAliasedPixelScaling;
    AspectRatio aspectRatio = AspectRatio::Original;
    double aspectTarget = static_cast<double>(16.0f / 9.0f);  // width / height
    AspectRatio extAspectRatio = AspectRatio::Original;
    double extAspectTarget = static_cast<double>(16.0f / 9.0f);
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    RefreshRate refreshRate = RefreshRate::Original;
    std::int32_t refreshRateTarget = 60;
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false;
    bool vsync = true;

    // Clamps every field into its range; Metal becomes Automatic.
    void validate();
    std::uint32_t msaaSampleCount() const;
    bool operator==(const UserConfiguration&) const = default;
};

struct EmulatorConfiguration {
    bool postBlendNoise = true;
    bool postBlendNoiseNegative = false;
    bool renderToRAM = true;
    bool copyWithGPU = true;
    bool operator==(const EmulatorConfiguration&) const = default;
};

struct EnhancementConfiguration {
    enum PresentationMode : std::int32_t { Console = 0, SkipBuffering = 1, PresentEarly = 2 };

    bool reinterpretationFixULS = true;
    std::int32_t presentationMode = SkipBuffering;
    bool removeBlackBorders = true;
    bool fixLRWithScissor = true;
    bool forceBranch = false;
    bool fixBilerpMismatch = true;
    bool framebufferFastPath = true;
    bool scaleLOD = false;
    bool operator==(const EnhancementConfiguration&) const = default;
};

// How the application finds its files; `useConfigurationFile` gates reading
// and writing the configuration file.
struct ApplicationConfiguration {
    std::string appId = "lumbrix";
    std::filesystem::path appDataPath;
    bool detectDataPath = true;
    bool useConfigurationFile = true;
};

bool isGraphicsAPISupported(GraphicsAPI api);
// Automatic is Vulkan here: there is no Direct3D 12 on this system.
GraphicsAPI resolveGraphicsAPI(GraphicsAPI api);

// A stream that is not JSON of the expected shape prints one
// "JSON parsing error: ..." line and gives the defaults and false.
bool readUserConfiguration(UserConfiguration& config, std::istream& stream);
bool writeUserConfiguration(const UserConfiguration& config, std::ostream& stream);

// The file level: false, with `config` as it was, while the file is off or
// there is no user folder, or when the file cannot be opened. Loading
// validates what it read; saving creates the folder and writes through the
// safe-write routine.
bool loadConfiguration(const ApplicationConfiguration& appConfig, const UserPaths& userPaths,
                       UserConfiguration& config);
bool saveConfiguration(const ApplicationConfiguration& appConfig, const UserPaths& userPaths,
                       const UserConfiguration& config);

}  // namespace Lumbrix
