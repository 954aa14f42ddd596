// The renderer's own user folder and the files in it (its configuration,
// the inspector's layout, its log), and the open, save and folder dialogs of
// the renderer's tools with the process-wide "a dialog is open" flag that
// keeps input away from the inspector meanwhile.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace Lumbrix {

// The user's data folder (XDG rule) joined with `appId`; empty when no data
// folder is known.
std::filesystem::path getAppDataPath(const std::string& appId);

struct UserPaths {
    std::filesystem::path appDataPath;
    std::filesystem::path gamesPath;       // "games"
    std::filesystem::path userConfigPath;  // "lumbrix.json"
    std::filesystem::path imguiPath;       // "lumbrix-imgui.ini"
    std::filesystem::path logPath;         // "lumbrix.log"

    // With an empty path every field stays empty.
    void setup(const std::filesystem::path& path);
    bool isEmpty() const { return appDataPath.empty(); }
};

class FileDialog {
public:
    struct Filter {
        std::string description;
        std::string extensions;  // comma-separated, without dots: "png,jpg"
    };

    // True while a dialog is shown; read by the input filters on other threads.
    static std::atomic<bool> isOpen;

    // The dialogs run as their own process: nothing to start or stop.
    static bool initialize() { return true; }
    static void finish() {}

    // Each returns the chosen path, or an empty one on cancel or error.
    static std::filesystem::path getDirectoryPath();
    static std::filesystem::path openFile(const std::vector<Filter>& filters);
    static std::filesystem::path saveFile(const std::vector<Filter>& filters);
};

}  // namespace Lumbrix
