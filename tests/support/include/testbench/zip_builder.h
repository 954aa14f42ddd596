// Zip archives built byte by byte for the mod package and texture pack
// tests: stored, deflated or zstd-compressed (method 93) entries, and the malformed kinds a hostile package may hold (a
// size field that lies, names in any bytes), which a zip library would not
// write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testbench {

struct ZipEntry {
    std::string name;  // "sub/" is a folder entry
    std::string data;
    bool deflate = false;
    // The uncompressed size the headers claim instead of the real one; above
    // 0xFFFFFFFF it is written as a zip64 field.
    std::optional<uint64_t> declared_size;
    bool zstd = false;  // compressed with zstd (method 93) instead
};

// An entry stored, or compressed with method 8 (deflate) or 93 (zstd).
ZipEntry zip_entry(std::string name, std::string data, int method = 0);

std::vector<uint8_t> build_zip(const std::vector<ZipEntry>& entries);

// The same entries as files and folders under `folder`.
void write_entries_to_folder(const std::filesystem::path& folder, const std::vector<ZipEntry>& entries);

}  // namespace testbench
