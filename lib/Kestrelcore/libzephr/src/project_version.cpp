/*
 * Parses and prints three-part versions with an optional suffix, and holds one version for the
 * process behind a mutex that both its getter and setter lock.
 */
#include "zephr/project_version.h"

#include <mutex>
#include <string_view>

namespace zephr {
namespace {

constexpr int32_t max_version_component = 65535;

std::mutex g_version_mutex;
ProjectVersion g_version;

// A decimal component: digits only, at most five of them, at most 65535.
bool parse_version_component(std::string_view text, int32_t& out) {
    // Checking the length before the loop bounds value at 99999, so the arithmetic cannot overflow
    // before the range test.
    if (text.empty() || text.size() > 5) return false;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > max_version_component) return false;
    out = value;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ProjectVersion::from_string(const std::string& text, ProjectVersion& out) {
    const std::size_t first_dot = text.find('.');
    if (first_dot == std::string::npos) return false;
    const std::size_t second_dot = text.find('.', first_dot + 1);
    if (second_dot == std::string::npos) return false;
    std::size_t patch_end = second_dot + 1;
    while (patch_end < text.size() && is_digit(text[patch_end])) ++patch_end;
    if (patch_end < text.size() && text[patch_end] != '-' && text[patch_end] != '+') return false;

    const std::string_view view(text);
    ProjectVersion parsed;
    if (!parse_version_component(view.substr(0, first_dot), parsed.major) ||
        !parse_version_component(view.substr(first_dot + 1, second_dot - first_dot - 1), parsed.minor) ||
        !parse_version_component(view.substr(second_dot + 1, patch_end - second_dot - 1), parsed.patch))
        return false;
    // The suffix keeps its leading '-' or '+', so to_string can append it as it is. Leading zeros
    // are lost: "01.2.3" prints as "1.2.3".
    parsed.suffix = text.substr(patch_end);
    out = parsed;
    return true;
}

std::string ProjectVersion::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + suffix;
}

ProjectVersion get_project_version() {
    std::lock_guard lock(g_version_mutex);
    return g_version;
}

void set_project_version(const ProjectVersion& version) {
    std::lock_guard lock(g_version_mutex);
    g_version = version;
}

}  // namespace zephr
