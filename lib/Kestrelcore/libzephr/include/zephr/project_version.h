// A version of the program or of a mod: major.minor.patch and a suffix.
#pragma once

#include <cstdint>
#include <string>

namespace zephr {

struct ProjectVersion {
    uint32_t major = 0;
    uint32_t minor = 1;
    uint32_t patch = 0;
    std::string suffix;  // empty, or starting with "-" or "+"

    bool operator==(const ProjectVersion&) const = default;

    // "major.minor.patch" with an optional suffix; `out` is left untouched on failure.
    static bool from_string(const std::string& text, ProjectVersion& out);
    // The three numbers in decimal joined by ".", then the suffix as it is.
    std::string to_string() const;
};

}  // namespace zephr
