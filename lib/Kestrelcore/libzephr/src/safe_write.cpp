/*
 * Fills a ".temp" sibling of a file first and then moves it over the real name, after copying the
 * previous contents to a ".bak" sibling. write_file_safely runs the whole sequence; a caller that
 * streams on its own opens with open_staged_output_file, closes the stream and then calls
 * commit_staged_output_file. Where a rename is refused, the move falls back to a copy, which is
 * not atomic. Copies, renames and removals pass through run_operation, where a hook can put an
 * error in their place.
 */
#include "zephr/safe_write.h"

#include <atomic>
#include <cerrno>

namespace zephr {
namespace fs = std::filesystem;
namespace {

std::atomic<FileOperationHook> g_hook{nullptr};

// Appends to the full name instead of replacing the extension, so "a.bin" becomes "a.bin.temp" in
// the same folder, where a rename can normally do without copying.
fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::error_code run_operation(FileOperation operation, const fs::path& source, const fs::path& target) {
    // An error from the hook is returned as the result and the real operation is not run; with no
    // error it goes ahead.
    if (FileOperationHook hook = g_hook.load())
        if (std::error_code injected = hook(operation, source, target)) return injected;
    std::error_code ec;
    switch (operation) {
    case FileOperation::copy:
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        break;
    case FileOperation::rename:
        fs::rename(source, target, ec);
        break;
    case FileOperation::remove:
        fs::remove(source, ec);
        break;
    }
    return ec;
}

// Replaces the file a link points to by staging beside that file and
// renaming, so that a crash during the copy never leaves it torn. Where its
// folder refuses the staged copy, the file is overwritten in place instead.
std::error_code replace_link_target(const fs::path& source, const fs::path& link) {
    std::error_code ec;
    // Follows a chain of links to the real file. It fails for a dangling link, which leaves the
    // copy through the link below.
    const fs::path target = fs::canonical(link, ec);
    if (!ec) {
        const fs::path staged = staged_path(target);
        if (!run_operation(FileOperation::copy, source, staged)) {
            if (!run_operation(FileOperation::rename, staged, target)) return {};
        }
        run_operation(FileOperation::remove, staged, {});
    }
    return run_operation(FileOperation::copy, source, link);
}

}  // namespace

fs::path staged_path(const fs::path& path) {
    return with_suffix(path, ".temp");
}

fs::path backup_path(const fs::path& path) {
    return with_suffix(path, ".bak");
}

std::ofstream open_staged_output_file(const fs::path& path, std::ios::openmode mode, std::string* error) {
    const fs::path staged = staged_path(path);
    // The stream gives no reason for a failed open, so errno is cleared first to keep an older
    // value from being reported.
    errno = 0;
    std::ofstream out(staged, mode | std::ios::out);
    if (!out && error != nullptr) {
        const int number = errno;
        std::string reason = number != 0 ? std::generic_category().message(number) : "unknown error";
        const fs::path folder = staged.parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            const fs::file_status status = fs::status(folder, ec);
            if (status.type() != fs::file_type::not_found && (ec || !fs::is_directory(status)))
                reason = "a file is in the way of the folder " + quoted(folder) +
                         " -- delete it and the folder will be recreated";
        }
        *error = "could not create " + quoted(staged) + ": " + reason;
    }
    return out;
}

std::string move_into_place(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    // symlink_status looks at the link itself. A plain rename would replace the link with a
    // regular file, so links go their own way.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        if (std::error_code failed = replace_link_target(source, target))
            return "could not write through the symlink at " + quoted(target) + ": " + failed.message();
        run_operation(FileOperation::remove, source, {});
        return {};
    }
    const std::error_code rename_error = run_operation(FileOperation::rename, source, target);
    if (!rename_error) return {};
    const std::error_code copy_error = run_operation(FileOperation::copy, source, target);
    if (!copy_error) {
        // The source goes only after the copy has succeeded, so when both ways fail the new data
        // is still there.
        run_operation(FileOperation::remove, source, {});
        return {};
    }
    return "rename failed (" + rename_error.message() + ") and so did the copy fallback (" + copy_error.message() +
           ")";
}

// The staged stream must be closed before this call. The backup is staged as well: "a.bin" uses
// "a.bin.temp", "a.bin.bak" and "a.bin.bak.temp". A first save finds nothing at path and makes no
// backup.
bool commit_staged_output_file(const fs::path& path, std::string& error) {
    const fs::path staged = staged_path(path);
    const fs::path backup = backup_path(path);
    std::error_code ec;
    if (fs::exists(path, ec) && !ec) {
        const fs::path backup_staged = staged_path(backup);
        if (std::error_code failed = run_operation(FileOperation::copy, path, backup_staged)) {
            error = "could not stage the backup " + quoted(backup_staged) + ": " + failed.message();
            return false;
        }
        if (std::string text = move_into_place(backup_staged, backup); !text.empty()) {
            error = "could not update the backup " + quoted(backup) + ": " + text;
            run_operation(FileOperation::remove, backup_staged, {});
            return false;
        }
    }
    if (std::string text = move_into_place(staged, path); !text.empty()) {
        error = "could not move " + quoted(staged) + " into place: " + text;
        return false;
    }
    run_operation(FileOperation::remove, staged, {});
    return true;
}

bool write_file_safely(const fs::path& path, std::ios::openmode mode, const std::function<void(std::ostream&)>& write,
                       std::string& error) {
    std::ofstream out = open_staged_output_file(path, mode, &error);
    if (!out) return false;
    write(out);
    // Closing flushes the last buffered bytes, so a full disk may show only now; the check after
    // it keeps a truncated file from replacing the good one.
    out.close();
    if (!out) return false;
    return commit_staged_output_file(path, error);
}

// Only a failed open leads to the backup; the contents are not judged. Both can fail, so test the
// returned stream.
std::ifstream open_input_file_with_backup(const fs::path& path, std::ios::openmode mode) {
    std::ifstream in(path, mode | std::ios::in);
    if (in) return in;
    return open_backup_input_file(path, mode);
}

std::ifstream open_backup_input_file(const fs::path& path, std::ios::openmode mode) {
    return std::ifstream(backup_path(path), mode | std::ios::in);
}

void set_file_operation_hook_for_tests(FileOperationHook hook) {
    g_hook.store(hook);
}

}  // namespace zephr
