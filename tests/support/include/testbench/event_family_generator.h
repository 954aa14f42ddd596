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
#include <utility>

#include <gtest/gtest.h>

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

// A tree of one section for the generator: its row of sections.tsv (the
// columns after the header), its manifest rows and an empty handlers folder,
// which it gives.
inline std::filesystem::path write_event_family_tree(const std::filesystem::path& folder, const std::string& section_stem,
                                                     const std::string& section_row, const std::string& manifest_rows) {
    const std::filesystem::path handlers = folder / "tree" / section_stem / "handlers";
    std::filesystem::create_directories(folder / "manifests");
    std::filesystem::create_directories(handlers);
    write_text_file(folder / "manifests" / "sections.tsv", "section\trom\tram\tsize\tsize_source\n" + section_row);
    write_text_file(folder / "manifests" / (section_stem + ".tsv"), "address\tsize\tname\treplaced_by\n" + manifest_rows);
    return handlers;
}

// A test of family modules on a one-section tree: generate() writes a table
// of one family, runs the generator with the source tree's family modules
// and gives its status, the section's rows header in `rows`, its standard
// error in `errors`; the table is removed again.
class EventFamilyModuleTest : public ::testing::Test {
protected:
    EventFamilyModuleTest(std::string section_stem, std::string section_row, std::string manifest_rows,
                          std::string python, std::string generator, std::string modules)
        : stem_(std::move(section_stem)), section_row_(std::move(section_row)), manifest_rows_(std::move(manifest_rows)),
          python_(std::move(python)), generator_(std::move(generator)), modules_(std::move(modules)) {}
    void SetUp() override { handlers = write_event_family_tree(folder.path(), stem_, section_row_, manifest_rows_); }
    int generate(const std::string& family, const std::string& text) {
        const auto path = handlers / (family + ".tsv");
        write_text_file(path, text);
        const int status =
            run_event_family_generator(python_, generator_, folder.path(), std::filesystem::path(modules_), errors);
        const auto rows_file = folder / "out" / "include" / "velquora" / "event_overlay" / (stem_ + "_rows.h");
        rows = std::filesystem::exists(rows_file) ? read_text_file(rows_file) : "";
        std::filesystem::remove(path);
        return status;
    }

    TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;

private:
    std::string stem_, section_row_, manifest_rows_, python_, generator_, modules_;
};

}  // namespace testbench
