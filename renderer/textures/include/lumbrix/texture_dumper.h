// Texture-memory hashing for the texture dumper: the hashes it knows (the
// textures seen in this run), the XXH3 hashes of TMEM ranges that name a
// texture or a palette, and forgetting evicted hashes. With a dump folder
// set, each texture is written once into it as "<hash>.png" (the decoded
// image) and "<hash>.json" (where it came from); the files are written on
// the texture cache's upload thread through the safe-write routine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "lumbrix/tmem_hash.h"

namespace Lumbrix {

class TextureCache;

class TextureDumper {
public:
    static constexpr std::uint32_t tmemSize = 4096;

    void makeKnown(std::uint64_t hash) { known.insert(hash); }
    bool knows(std::uint64_t hash) const { return known.count(hash) != 0; }
    void forget(const std::vector<std::uint64_t>& hashes);

    // XXH3-64 of TMEM bytes [address, address + bytes) (cut at the end of
    // TMEM), seeded with the width, height and TLUT mode it is read with
    // (all 0: the plain hash of the bytes).
    static std::uint64_t hashTMEM(const std::uint8_t* tmem, std::uint32_t address, std::uint32_t bytes,
                                  std::uint32_t width, std::uint32_t height, std::uint32_t tlut);

    // The hash of a tile loaded into TMEM (all of TMEM with `overflow`).
    // With a cache, a hash the cache does not hold is queued for upload
    // there, used at `workloadId`.
    std::uint64_t hashTile(TextureCache* cache, std::uint64_t workloadId, const std::uint8_t* tmem,
                           const TMEMTile& tile, bool overflow);

    std::size_t knownCount() const { return known.size(); }

    // An empty folder turns dumping off.
    void setDumpFolder(std::filesystem::path folder) { dumpFolder = std::move(folder); }
    const std::filesystem::path& folder() const { return dumpFolder; }
    bool dumping() const { return !dumpFolder.empty(); }
    // Queues the dump of a texture the cache holds, unless it was dumped
    // already; `description` is the JSON text written beside the image.
    // True when queued.
    bool dump(TextureCache* cache, std::uint64_t hash, std::string description);
    bool dumped(std::uint64_t hash) const { return dumpedHashes.count(hash) != 0; }
    // Every texture is dumped again when seen next.
    void clearDumped() { dumpedHashes.clear(); }

    // The two files' names for `hash`: 16 lower-case hex digits.
    static std::string fileStem(std::uint64_t hash);
    // Writes both files; on failure prints one line and returns false.
    static bool writeDump(const std::filesystem::path& folder, std::uint64_t hash, const std::string& description,
                          const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);

private:
    std::unordered_set<std::uint64_t> known;
    std::filesystem::path dumpFolder;
    std::unordered_set<std::uint64_t> dumpedHashes;
};

}  // namespace Lumbrix
