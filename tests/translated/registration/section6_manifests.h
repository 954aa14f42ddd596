// The small game of the generator's and the seam check's own tests: section
// 6 at its real place in sections.tsv, its functions as given.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "testbench/temp_folder.h"
#include "velquora/section_006.h"

namespace registration_test {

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
