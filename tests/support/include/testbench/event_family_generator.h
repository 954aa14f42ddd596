// Runs the event overlays' family generator on a small tree of a test's own:
// manifests/ and tree/ under `folder`, the output into out/, its standard
// error into `errors`. With no family folder it loads the family modules of
// the source tree. Header-only.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testbench/temp_folder.h"

namespace testbench {

inline int run_event_family_generator(const std::string& python, const std::string& generator,
                                      const std::filesystem::path& folder,
                                      const std::optional<std::filesystem::path>& families, std::string& errors) {
    std::string command = "'" + python + "' '" + generator + "' --manifests '" + (folder / "manifests").string() +
                          "' --sections-root '" + (folder / "tree").string() + "' --out '" + (folder / "out").string() + "'";
    if (families) command += " --families '" + families->string() + "'";
    command += " 2> '" + (folder / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    errors = read_text_file(folder / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testbench
