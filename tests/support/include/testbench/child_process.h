// Runs a piece of a test in a forked child and captures what it writes to
// standard output and standard error, and how it ended: for fatal paths
// that end the process (their exit line, their status) without ending the
// test program.
#pragma once

#include <functional>
#include <string>

namespace testbench {

struct ChildOutcome {
    bool exited = false;  // ended by exit, not by a signal
    int status = -1;      // exit status, or the signal number
    std::string out;
    std::string err;
};

// The child runs `body` and then exits with status 0.
ChildOutcome run_in_child(const std::function<void()>& body);

}  // namespace testbench
