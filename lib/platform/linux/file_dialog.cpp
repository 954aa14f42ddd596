/*
 * Builds a zenity command line, runs it through the replaceable runner and turns its printed lines
 * into paths. The public dialog functions all pass through run_zenity, where an empty list stands
 * for cancel and for failure alike. run_command, the default runner, forks, collects the child's
 * output through a pipe and then reaps it, so a dialog blocks the calling thread until it closes.
 */
#include "platform/file_dialog.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

std::atomic<CommandRunner> g_runner{run_command};

// zenity ends each answer with a line break and separates several paths by
// the separator given to it; a line break cannot end a path it prints, so it
// separates too.
std::vector<std::filesystem::path> split_lines(const std::string& output) {
    std::vector<std::filesystem::path> paths;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        // Empty pieces are dropped: "/a\n/b\n" gives /a and /b with no third path after the final
        // break, and a lone "\n" gives an empty list.
        if (end > start) paths.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// The chosen paths; empty on cancel. A dialog that cannot be shown counts as
// a cancel, with a line on standard error.
std::vector<std::filesystem::path> run_zenity(const std::vector<std::string>& argv) {
    int status = 0;
    std::string output;
    // 127 is the status the child in run_command exits with when execvp fails, so it counts as not
    // started.
    if (!g_runner.load()(argv, status, output) || status == 127) {
        std::fprintf(stderr, "[dialog] could not show the file dialog: zenity did not start\n");
        return {};
    }
    if (status != 0) return {};
    return split_lines(output);
}

std::vector<std::filesystem::path> run_dialog(bool multiple) {
    std::vector<std::string> argv = {"zenity", "--file-selection"};
    if (multiple) {
        argv.emplace_back("--multiple");
        argv.emplace_back("--separator=\n");
    }
    return run_zenity(argv);
}

}  // namespace

bool run_command(const std::vector<std::string>& argv, int& status, std::string& output) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until the exec.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy dup2 makes on
    // standard output does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execvp(args[0], args.data());
        // _exit rather than exit, so the child neither runs the parent's exit handlers nor flushes
        // its copied stdio buffers.
        _exit(127);
    }
    // While the parent holds a write end, read would never report the end of the output.
    close(fds[1]);
    output.clear();
    char buffer[4096];
    // Drained before waitpid: a child that fills the pipe blocks until someone reads, and waiting
    // first would then hang both. A read interrupted by a signal is tried again.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return true;
}

// A null runner becomes run_command here, which lets run_zenity call g_runner without a check.
void set_dialog_command_runner(CommandRunner runner) { g_runner.store(runner != nullptr ? runner : run_command); }

void open_file_dialog(const std::function<void(bool, const std::filesystem::path&)>& callback) {
    const std::vector<std::filesystem::path> paths = run_dialog(false);
    if (paths.empty()) {
        callback(false, {});
    } else {
        callback(true, paths.front());
    }
}

void open_file_dialog_multiple(const std::function<void(bool, const std::vector<std::filesystem::path>&)>& callback) {
    const std::vector<std::filesystem::path> paths = run_dialog(true);
    callback(!paths.empty(), paths);
}

std::filesystem::path run_file_dialog(FileDialogKind kind, const std::vector<FileFilter>& filters) {
    std::vector<std::string> argv = {"zenity", "--file-selection"};
    if (kind == FileDialogKind::save) argv.emplace_back("--save");
    if (kind == FileDialogKind::folder) {
        argv.emplace_back("--directory");
    } else {
        // zenity's filter form: "name | *.a *.b"; each argument goes to it
        // unchanged, without a shell.
        for (const FileFilter& filter : filters) {
            std::string pattern;
            for (const std::string& extension : filter.extensions) {
                if (!pattern.empty()) pattern += ' ';
                pattern += "*." + extension;
            }
            // A filter "Images" with png and jpg becomes "--file-filter=Images | *.png *.jpg".
            argv.push_back("--file-filter=" + filter.description + " | " + pattern);
        }
    }
    const std::vector<std::filesystem::path> paths = run_zenity(argv);
    return paths.empty() ? std::filesystem::path() : paths.front();
}

}  // namespace platform
