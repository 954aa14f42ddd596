/*
 * Runs a callable in a forked child and returns its standard output, its standard error and how it
 * ended. The parent drains both pipes to their end before it waits for the child.
 */
#include "testbench/child_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testbench {

ChildOutcome run_in_child(const std::function<void()>& body) {
    ChildOutcome outcome;
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return outcome;
    // Text still buffered here would be duplicated by fork and turn up in the child's captured
    // output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[1]);
        body();
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent; it flushes no
        // stdio buffers either, hence the flush before it.
        _exit(0);
    }
    // While the parent held a write end, read would never report the end and the loop would not
    // finish.
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Both pipes are read as they fill, so a child that writes much to one
    // never blocks on it.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome.exited = WIFEXITED(wstatus);
    outcome.status = outcome.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    return outcome;
}

}  // namespace testbench
