// One loaded texture pack: a plain folder, or a ".lbz" (a zip read through
// a mapped file) with "lumbrix.json" at its root in any letter case; its
// replacement database and the database resolved into a map from TMEM
// hash to replacement. A folder without "lumbrix.json" is a new pack with
// an empty database of the current version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumbrix/pack_archive.h"
#include "lumbrix/replacement_database.h"

namespace Lumbrix {

class MappedFile;

class TexturePack {
public:
    ~TexturePack();

    // Loads the folder or zipped pack at `path`. Null when it cannot be
    // loaded, with the reason in `error`; settled faults of its database
    // (an entry left out, a default used) go into `problems`, one a line.
    static std::unique_ptr<TexturePack> load(const std::filesystem::path& path, std::string& error,
                                             std::vector<std::string>& problems);

    bool isDirectory() const { return directory; }
    const std::filesystem::path& path() const { return location; }

    // The bytes of the image at `relativePath`: from the pack's zip, or from
    // the folder (where the path is taken as it is).
    bool read(const std::string& relativePath, std::vector<std::uint8_t>& out, std::string& error) const;

    // Resolves every entry of the database anew.
    void resolve();
    const ResolvedReplacement* find(std::uint64_t hash) const;

    ReplacementDatabase database;
    std::unordered_map<std::uint64_t, ResolvedReplacement> resolved;

private:
    TexturePack() = default;

    bool directory = false;
    std::filesystem::path location;
    std::unique_ptr<MappedFile> file;
    PackArchive archive;
};

}  // namespace Lumbrix
