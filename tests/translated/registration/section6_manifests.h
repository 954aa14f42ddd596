// The small game of the generator's and the build checks' own tests: section
// 6 at its real place in sections.tsv, its functions as given; and how the
// tests run a check.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testbench/temp_folder.h"
#include "velquora/section_006.h"

namespace registration_test {

inline std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// A fault planted in a check's tree: the planted file's text and the line the check prints.
struct Planted {
    const char* what;
    std::string source;
    std::string fault;
};

// Runs a check's shell command with its standard error sent to `errors_file`:
// its exit status (-1 when it did not exit), its standard error in `errors`.
inline int run_check(const std::string& command, const std::filesystem::path& errors_file, std::string& errors) {
    const int status = std::system((command + " 2> '" + errors_file.string() + "'").c_str());
    errors = testbench::read_text_file(errors_file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// manifests/sections.tsv with section 6 alone, and manifests/section_006.tsv with `rows`.
inline void write_section6_manifests(const std::filesystem::path& manifests, const std::string& rows) {
    std::filesystem::create_directories(manifests);
    char sections[160];
    std::snprintf(sections, sizeof sections, "section\trom\tram\tsize\tsize_source\n6\t0x%06X\t0x%08X\t0x%X\tstated\n",
                  velquora::section_6::rom, velquora::section_6::link_address, velquora::section_6::size);
    testbench::write_text_file(manifests / "sections.tsv", sections);
    testbench::write_text_file(manifests / "section_006.tsv", "address\tsize\tname\treplaced_by\n" + rows);
}

}  // namespace registration_test
