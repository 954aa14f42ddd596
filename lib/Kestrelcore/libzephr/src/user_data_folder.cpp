/*
 * Keeps one process-wide folder path behind a mutex; the getter returns a copy, so a later set
 * cannot change a path already handed out.
 */
#include "zephr/user_data_folder.h"

#include <mutex>

namespace zephr {
namespace {

struct Folder {
    std::mutex mutex;
    std::filesystem::path path;
};

Folder& folder() {
    static Folder f;
    return f;
}

}  // namespace

void set_user_data_folder(const std::filesystem::path& path) {
    auto& f = folder();
    std::lock_guard lock(f.mutex);
    f.path = path;
}

std::filesystem::path get_user_data_folder() {
    auto& f = folder();
    std::lock_guard lock(f.mutex);
    return f.path;
}

}  // namespace zephr
