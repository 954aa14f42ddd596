// Texture-memory hashing for the texture dumper: the hashes it knows (the
// textures seen in this run), the XXH3 hashes of TMEM ranges that name a
// texture or a palette, and forgetting evicted hashes. Writing dump files
// comes with the texture code itself.
#pragma once

#include <cstdint>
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

private:
    std::unordered_set<std::uint64_t> known;
};

}  // namespace Lumbrix
