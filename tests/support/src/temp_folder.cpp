/*
 * Gives tests a fresh folder that lasts as long as its TempFolder object, and reads and writes
 * whole files. The text functions go through the binary ones, so line ends stay as they are.
 */
#include "testbench/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/file_dialog.h"

namespace testbench {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-test-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in place, so pattern holds the real name
    // only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports a file system error there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text_file(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string sha1sum_of(const std::filesystem::path& path) {
    int status = -1;
    std::string output;
    // The hash is the first 40 characters of the output; a failed command or shorter output gives
    // an empty string.
    if (!platform::run_command({"sha1sum", path.string()}, status, output) || status != 0 || output.size() < 40) return {};
    return output.substr(0, 40);
}

}  // namespace testbench
