// The native open-file dialogs. On Linux the dialog is zenity's file
// selection, started without a shell; the program that runs it is a seam so
// tests answer in its place. nativefiledialog-extended has no Debian package,
// and nothing is downloaded at build time; zenity shows the same GTK file
// chooser from a process of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Runs `argv` (argv[0] looked up in PATH) and collects its standard output.
// False when the program could not be started; otherwise `status` holds its
// exit status (-1 when it did not exit normally).
using CommandRunner = bool (*)(const std::vector<std::string>& argv, int& status, std::string& output);
bool run_command(const std::vector<std::string>& argv, int& status, std::string& output);
// The runner the dialogs use from now on; nullptr puts run_command back.
void set_dialog_command_runner(CommandRunner runner);

// Shows the single-file dialog (no filter, no default folder) on the calling
// thread, then calls back; `chosen` is false and `path` empty on cancel.
void open_file_dialog(const std::function<void(bool chosen, const std::filesystem::path& path)>& callback);
// The same with multiple selection, paths in the order the dialog gives them.
void open_file_dialog_multiple(
    const std::function<void(bool chosen, const std::vector<std::filesystem::path>& paths)>& callback);

// A file-type choice of the open and save dialogs: its name and the
// extensions it shows (without the dot).
struct FileFilter {
    std::string description;
    std::vector<std::string> extensions;
};
enum class FileDialogKind { open, save, folder };
// Shows one dialog on the calling thread (no default folder or name) and
// returns the chosen path; empty on cancel or when it cannot be shown.
// Filters apply to the open and save dialogs, in order.
std::filesystem::path run_file_dialog(FileDialogKind kind, const std::vector<FileFilter>& filters);

}  // namespace platform
