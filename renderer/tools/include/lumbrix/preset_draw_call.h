// Draw-call presets: a preset recognises draw calls by a key taken from each
// (the texture hashes of its tiles, its combiner, other-mode and
// geometry-mode words), compared through a mask, and gives the calls it
// recognises a material preset. The library keeps its answer per key hash,
// so a draw call that repeats from frame to frame walks the presets once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumbrix/preset_base.h"
#include "lumbrix/preset_library.h"
#include "lumbrix/preset_material.h"

namespace Lumbrix {

struct DrawCall;
struct DrawCallTile;

struct DrawCallKey {
    std::uint64_t tmemHashes[8] = {};
    std::uint32_t combineL = 0;
    std::uint32_t combineH = 0;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;

    // The members' bytes one after another: the record's padding is not hashed.
    static constexpr std::size_t hashedSize = 8 * 8 + 5 * 4;

    std::uint64_t hash() const;
    bool operator==(const DrawCallKey&) const = default;
    // Every nonzero hash of this key is among the other key's hashes before
    // the other key's first zero.
    bool hashesContainedIn(const DrawCallKey& other) const;
};

struct DrawCallMask {
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;
    std::uint64_t attribute = 0;  // the draw-attribute bits that switch the tests on
};

// The draw-attribute bits that switch a test on.
namespace DrawCallTest {
constexpr std::uint64_t Combine = 1ull << 7;
constexpr std::uint64_t Texture = 1ull << 8;
constexpr std::uint64_t OtherMode = 1ull << 9;
constexpr std::uint64_t GeometryMode = 1ull << 11;
}  // namespace DrawCallTest

// The key of a draw call of a frame whose tiles are `tiles`.
DrawCallKey makeDrawCallKey(const DrawCall& call, std::span<const DrawCallTile> tiles);

struct PresetDrawCall : PresetBase {
    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName;

    bool matches(const DrawCallKey& callKey) const;
    bool readJson(const nlohmann::json& json) override;
    bool writeJson(nlohmann::json& json) const override;
};

class DrawCallLibrary {
public:
    PresetLibrary<PresetDrawCall> presets;
    std::vector<PresetMaterial> materialCopies;
    std::unordered_map<std::string, std::uint32_t> materialIndices;
    // Per key hash, the indices in the order they were added.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> callMaterials;
    std::unordered_map<std::uint64_t, bool> seenCalls;

    // The caches grow by one entry per new key hash; past this many keys they
    // are emptied as by `clearMatches`, so a long run stays bounded.
    static constexpr std::size_t maximumSeenCalls = 1u << 20;

    // The indices into `materialCopies` of the material presets that the
    // enabled presets matching `key` name, in name order of those presets;
    // valid until the next call on the library.
    std::span<const std::uint32_t> matchMaterials(const DrawCallKey& key,
                                                  const std::map<std::string, PresetMaterial>& materialPresets);
    void clearMatches();
    // How often the caches were emptied; holders of copied answers compare it.
    std::uint64_t clearCount() const { return clearCount_; }
    // The copy of a named material preset takes the given values; a name
    // without a copy changes nothing.
    void updateMaterialCopy(const std::string& name, const PresetMaterial& material);

private:
    std::uint64_t clearCount_ = 0;
};

}  // namespace Lumbrix
