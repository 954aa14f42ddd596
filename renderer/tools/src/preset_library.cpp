/*
 * Carries the preset libraries' JSON between disk and memory, with each failure reported on stderr
 * and returned as false. Reading parses straight into the caller's value; writing goes to a staged
 * file that is committed only once its text is written and the stream closed.
 */
#include "lumbrix/preset_library.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "zephr/safe_write.h"

namespace Lumbrix::preset_files {

bool readLibraryFile(const std::filesystem::path& path, nlohmann::json& out) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
        return false;
    }
    try {
        file >> out;
    } catch (const nlohmann::json::exception& error) {
        reportUnreadable(path, error.what());
        return false;
    }
    return true;
}

void reportUnreadable(const std::filesystem::path& path, const char* reason) {
    std::fprintf(stderr, "Unable to read the preset library at %s: %s\n", path.string().c_str(), reason);
}

bool writeLibraryFile(const std::filesystem::path& path, const nlohmann::json& value) {
    std::ofstream file = zephr::open_staged_output_file(path, std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "Unable to save file to %s.\n", path.string().c_str());
        return false;
    }
    file << value.dump(4) << '\n';
    file.close();
    std::string error;
    // Tested after close(), because buffered text may reach the disk only then. A failed stream
    // skips the commit.
    if (!file || !zephr::commit_staged_output_file(path, error)) {
        std::fprintf(stderr, "Error when saving file to %s.\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace Lumbrix::preset_files
