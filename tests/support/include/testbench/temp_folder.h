// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes; and whole-file helpers for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testbench {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void write_text_file(const std::filesystem::path& path, const std::string& text);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> read_file(const std::filesystem::path& path);
std::string read_text_file(const std::filesystem::path& path);
// The system's sha1sum of a file, 40 hexadecimal digits: an oracle apart from
// the code under test. Empty when the tool cannot run.
std::string sha1sum_of(const std::filesystem::path& path);

}  // namespace testbench
