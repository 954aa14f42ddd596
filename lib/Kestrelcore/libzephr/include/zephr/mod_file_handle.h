// How the mod loader reads a mod package: by file name relative to the
// package root, whether the package is a zip archive (a ".zpm" file or a zip
// block in memory) or a loose folder. Nothing else in the loader knows which.
//
// Every read is bounded before anything is allocated: a file's declared size
// (a zip entry's header, a loose file's length) is checked against a cap for
// that file name, so a package cannot make the program allocate gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zephr/mod_types.h"

struct zip;

namespace zephr::mods {

// What one bounded read found.
enum class ModFileRead {
    read,       // the bytes were read
    absent,     // no regular file of that name, or it could not be read
    too_large,  // the file is larger than its cap; nothing was read
};

// The most bytes a read of `filename` takes: 1 MiB for "mod.json", 16 MiB
// for the thumbnails, 64 MiB for "mod_syms.bin" and "mod_binary.bin", 512 MiB
// for anything else.
uint64_t mod_file_size_cap(std::string_view filename);

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;

    // The bytes of `filename`; `exists` says whether they were read (an empty
    // vector otherwise). A file over its cap counts as not read.
    std::vector<uint8_t> read_file(const std::string& filename, bool& exists);
    // The same, saying why nothing was read.
    std::vector<uint8_t> read_file(const std::string& filename, ModFileRead& result);
    // Whether the package holds a regular file of that name.
    virtual bool file_exists(const std::string& filename) = 0;

protected:
    // Reads the whole file into `out` when it is at most `cap` bytes.
    virtual ModFileRead read_bounded(const std::string& filename, uint64_t cap, std::vector<uint8_t>& out) = 0;
};

// A zip archive: a file opened for reading, or a block of memory read in
// place (the caller keeps the block alive and unchanged while the handle
// lives). Entry names match exactly, byte for byte and case-sensitive; a
// folder entry ("name/") is not a file.
class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    ZipModFileHandle(const void* data, std::size_t size, ModOpenError& error);
    ~ZipModFileHandle() override;
    ZipModFileHandle(const ZipModFileHandle&) = delete;
    ZipModFileHandle& operator=(const ZipModFileHandle&) = delete;

    bool file_exists(const std::string& filename) override;
    // Whether a file entry's whole name equals `filename` with ASCII letter case ignored.
    bool file_exists_any_case(const std::string& filename) const;

    // Entry-level access in archive order, for reading the entries of a
    // package that holds other packages.
    uint64_t entry_count() const;
    // The stored name bytes of an entry; none when it cannot be read.
    std::optional<std::string> entry_name(uint64_t index) const;
    // The uncompressed size the entry declares; none when unknown.
    std::optional<uint64_t> entry_size(uint64_t index) const;
    // Hands the entry's bytes to `sink` piece by piece (offset from the
    // entry's start, bytes, count); the sink returns how many it took, and
    // anything short of the count stops the extraction. False when the sink
    // stopped, or the entry is damaged, shorter or longer than it declares.
    using ChunkSink = std::function<std::size_t(uint64_t offset, const void* data, std::size_t size)>;
    bool extract_entry(uint64_t index, const ChunkSink& sink) const;

protected:
    ModFileRead read_bounded(const std::string& filename, uint64_t cap, std::vector<uint8_t>& out) override;

private:
    // Index of the entry named exactly `filename`, or -1.
    int64_t locate(const std::string& filename) const;
    // Takes the opened archive and indexes its entries by their stored names.
    ModOpenError adopt(::zip* archive);

    // The archive owns the stream of a file archive and closes it with itself.
    ::zip* archive_ = nullptr;
    // The library's own lookup compares names after guessing their encoding,
    // so a name that is not UTF-8 would not match its own bytes; the stored
    // bytes are indexed here instead (the first of two equal names wins).
    std::unordered_map<std::string, uint64_t> entries_;
};

// A folder: `root_path` joined with the file name.
class LooseModFileHandle final : public ModFileHandle {
public:
    LooseModFileHandle(std::filesystem::path root_path, ModOpenError& error);

    bool file_exists(const std::string& filename) override;
    const std::filesystem::path& root_path() const { return root_path_; }

protected:
    ModFileRead read_bounded(const std::string& filename, uint64_t cap, std::vector<uint8_t>& out) override;

private:
    std::filesystem::path root_path_;
};

}  // namespace zephr::mods
