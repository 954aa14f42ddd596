// The version record of the program and of mods: "major.minor.patch" with an
// optional suffix, and the program's own version that the runtime start sets.
#pragma once

#include <cstdint>
#include <string>

namespace zephr {

struct ProjectVersion {
    int32_t major = 0;
    int32_t minor = 1;
    int32_t patch = 0;
    std::string suffix;  // empty, or starting with "-" or "+"

    // "major.minor.patch" with an optional suffix; `out` is left untouched on failure.
    static bool from_string(const std::string& text, ProjectVersion& out);
    // "major.minor.patch" in decimal followed by the suffix.
    std::string to_string() const;

    bool operator==(const ProjectVersion&) const = default;
};

ProjectVersion get_project_version();
void set_project_version(const ProjectVersion& version);

}  // namespace zephr
