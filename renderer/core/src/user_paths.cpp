/*
 * Composes the renderer's file locations and runs the platform's file dialogs. The dialog entry
 * points go through one helper, which converts the filters and keeps a shared atomic flag raised
 * while the platform call runs. The path functions only join names and create nothing on disk.
 */
#include "lumbrix/user_paths.h"

#include "platform/file_dialog.h"
#include "platform/user_data.h"

namespace Lumbrix {
namespace {

std::vector<platform::FileFilter> dialogFilters(const std::vector<FileDialog::Filter>& filters) {
    std::vector<platform::FileFilter> converted;
    for (const FileDialog::Filter& filter : filters) {
        platform::FileFilter entry{filter.description, {}};
        std::size_t start = 0;
        // A list such as "z64,n64" gives the pieces at 0 to 3 and 4 to 7, then start becomes 8 and
        // ends the loop. The end > start test drops empty pieces, as in "a,,b".
        while (start <= filter.extensions.size()) {
            std::size_t end = filter.extensions.find(',', start);
            if (end == std::string::npos) end = filter.extensions.size();
            if (end > start) entry.extensions.push_back(filter.extensions.substr(start, end - start));
            start = end + 1;
        }
        converted.push_back(std::move(entry));
    }
    return converted;
}

std::filesystem::path showDialog(platform::FileDialogKind kind, const std::vector<FileDialog::Filter>& filters) {
    FileDialog::isOpen.exchange(true);
    std::filesystem::path chosen = platform::run_file_dialog(kind, dialogFilters(filters));
    FileDialog::isOpen.exchange(false);
    return chosen;
}

}  // namespace

std::atomic<bool> FileDialog::isOpen{false};

std::filesystem::path getAppDataPath(const std::string& appId) {
    const std::filesystem::path dataHome = platform::xdg_data_home();
    // An empty result tells the caller that there is no data home.
    if (dataHome.empty()) return {};
    return dataHome / appId;
}

void UserPaths::setup(const std::filesystem::path& path) {
    appDataPath = path;
    // An empty path is stored, but the other four paths keep their earlier values.
    if (path.empty()) return;
    gamesPath = path / "games";
    userConfigPath = path / "lumbrix.json";
    imguiPath = path / "lumbrix-imgui.ini";
    logPath = path / "lumbrix.log";
}

std::filesystem::path FileDialog::getDirectoryPath() { return showDialog(platform::FileDialogKind::folder, {}); }

std::filesystem::path FileDialog::openFile(const std::vector<Filter>& filters) {
    return showDialog(platform::FileDialogKind::open, filters);
}

std::filesystem::path FileDialog::saveFile(const std::vector<Filter>& filters) {
    return showDialog(platform::FileDialogKind::save, filters);
}

}  // namespace Lumbrix
