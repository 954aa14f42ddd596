/*
 * Matches draw calls against presets by their texture hashes and render state, and hands back the
 * materials those presets name. makeDrawCallKey reduces a call to a key, PresetDrawCall::matches
 * compares it with a preset's key under its mask, and the JSON methods store both. DrawCallLibrary
 * remembers the outcome per key hash, so presets are tested once for each distinct call until
 * clearMatches. Its results are indices into a list of material copies, so a change to presets or
 * materials shows only after a clear or an update of the copy.
 */
#include "lumbrix/preset_draw_call.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "lumbrix/draw_call.h"
#include "preset_json.h"

namespace Lumbrix {

using namespace preset_json;

std::uint64_t DrawCallKey::hash() const {
    // Packed by hand so that no struct padding enters the hash. hashedSize must equal the size of
    // tmemHashes plus the 20 bytes of the five words, or uninitialised bytes would be hashed.
    unsigned char bytes[hashedSize];
    std::memcpy(bytes, tmemHashes, sizeof tmemHashes);
    const std::uint32_t words[5] = {combineL, combineH, otherModeL, otherModeH, geometryMode};
    std::memcpy(bytes + sizeof tmemHashes, words, sizeof words);
    return XXH3_64bits(bytes, sizeof bytes);
}

// Compares as sets: order and repeats do not matter, so {A, A, B} is contained in {B, A}. Zero
// means no texture: it is skipped on this side and ends the list on the other. A key without
// textures is contained in any key.
bool DrawCallKey::hashesContainedIn(const DrawCallKey& other) const {
    for (const std::uint64_t wanted : tmemHashes) {
        if (wanted == 0) continue;
        bool found = false;
        for (const std::uint64_t candidate : other.tmemHashes) {
            if (candidate == 0) break;
            if (candidate == wanted) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

DrawCallKey makeDrawCallKey(const DrawCall& call, std::span<const DrawCallTile> tiles) {
    DrawCallKey key;
    // The combiner words stand in the call in the order low, high.
    key.combineL = call.combine[0];
    key.combineH = call.combine[1];
    key.otherModeL = call.otherModeL;
    key.otherModeH = call.otherModeH;
    key.geometryMode = call.geometryMode;
    // Capped at the slots of tmemHashes, whatever tile count the call claims.
    const std::uint32_t count = std::min<std::uint32_t>(call.tileCount, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Widened before adding so that the sum cannot wrap in 32 bits and slip past the bounds
        // check.
        const std::size_t index = static_cast<std::size_t>(call.tileIndex) + i;
        if (index >= tiles.size()) break;
        const DrawCallTile& tile = tiles[index];
        // A tile copy's value is the copy's ID, which names no texture.
        if (tile.texture != 0 && tile.fromFramebuffer == 0) key.tmemHashes[i] = tile.texture;
    }
    return key;
}

// Each test runs only when its bit in mask.attribute is set, so a mask without bits matches every
// call. The texture test asks for containment both ways, meaning the same set of textures.
bool PresetDrawCall::matches(const DrawCallKey& call) const {
    const std::uint64_t on = mask.attribute;
    if ((on & DrawCallTest::Texture) != 0 && !(key.hashesContainedIn(call) && call.hashesContainedIn(key)))
        return false;
    if ((on & DrawCallTest::Combine) != 0 && key.combineL != call.combineL && key.combineH != call.combineH)
        return false;
    // XOR marks the bits that differ and the mask keeps those that count: key 1100 and call 1010
    // differ in 0110, which a mask of 1000 ignores and one of 0100 rejects.
    if ((on & DrawCallTest::OtherMode) != 0 &&
        (((call.otherModeL ^ key.otherModeL) & mask.otherModeL) != 0 ||
         ((call.otherModeH ^ key.otherModeH) & mask.otherModeH) != 0))
        return false;
    if ((on & DrawCallTest::GeometryMode) != 0 && ((call.geometryMode ^ key.geometryMode) & mask.geometryMode) != 0)
        return false;
    return true;
}

namespace {

DrawCallKey readKey(const nlohmann::json& j) {
    requireObject(j);
    DrawCallKey key;
    if (j.contains("textureHashes")) {
        // The values stored under this name are not read. Each slot takes the all-ones value
        // instead, so with the texture test on, ordinary hashes do not match. This name wins when
        // both are present.
        std::fill(std::begin(key.tmemHashes), std::end(key.tmemHashes), ~std::uint64_t{0});
    } else if (j.contains("tmemHashes")) {
        const nlohmann::json& hashes = j.at("tmemHashes");
        // Entries past the eighth are ignored; a shorter array leaves the remaining slots at their
        // default.
        const std::size_t count = std::min<std::size_t>(hashes.size(), 8);
        for (std::size_t i = 0; i < count; ++i) key.tmemHashes[i] = hashes.at(i).get<std::uint64_t>();
    }
    if (j.contains("combine")) {
        const std::uint64_t both = j.at("combine").get<std::uint64_t>();
        // One 64-bit number carries both words, the low half first: 0x0000000200000001 gives
        // combineL 1 and combineH 2.
        key.combineL = static_cast<std::uint32_t>(both);
        key.combineH = static_cast<std::uint32_t>(both >> 32);
    } else {
        key.combineL = value<std::uint32_t>(j, "combineL", 0);
        key.combineH = value<std::uint32_t>(j, "combineH", 0);
    }
    key.otherModeL = value<std::uint32_t>(j, "otherModeL", 0);
    key.otherModeH = value<std::uint32_t>(j, "otherModeH", 0);
    key.geometryMode = value<std::uint32_t>(j, "geometryMode", 0);
    return key;
}

// A missing field reads as 0, which for the bit masks means no bit compared and for attribute no
// test run.
DrawCallMask readMask(const nlohmann::json& j) {
    requireObject(j);
    DrawCallMask mask;
    mask.otherModeL = value<std::uint32_t>(j, "otherModeL", 0);
    mask.otherModeH = value<std::uint32_t>(j, "otherModeH", 0);
    mask.geometryMode = value<std::uint32_t>(j, "geometryMode", 0);
    mask.attribute = value<std::uint64_t>(j, "attribute", 0);
    return mask;
}

}  // namespace

bool PresetDrawCall::readJson(const nlohmann::json& json) {
    if (!PresetBase::readJson(json)) return false;
    if (json.contains("filter")) {
        // The earlier form: every other-mode and geometry-mode bit compared,
        // and the switches as a signed 32-bit number.
        const nlohmann::json& filter = json.at("filter");
        key = readKey(filter);
        mask.otherModeL = mask.otherModeH = mask.geometryMode = 0xFFFFFFFFu;
        // Widening through a signed 64-bit value extends the sign: -1 switches on all 64 bits,
        // while 5 stays 5.
        mask.attribute = static_cast<std::uint64_t>(
            static_cast<std::int64_t>(value<std::int32_t>(filter, "enabledAttributes", 0)));
    } else {
        // Missing objects reset key and mask to defaults, so reading into a used preset keeps
        // nothing of its former state.
        key = json.contains("key") ? readKey(json.at("key")) : DrawCallKey{};
        mask = json.contains("mask") ? readMask(json.at("mask")) : DrawCallMask{};
    }
    materialPresetName = value<std::string>(json, "materialPresetName", {});
    return true;
}

// Writes only the key and mask form, so a preset read from a filter is saved in the present
// layout.
bool PresetDrawCall::writeJson(nlohmann::json& json) const {
    if (!PresetBase::writeJson(json)) return false;
    nlohmann::json k = nlohmann::json::object();
    k["tmemHashes"] = nlohmann::json::array();
    for (const std::uint64_t h : key.tmemHashes) k["tmemHashes"].push_back(h);
    k["combineL"] = key.combineL;
    k["combineH"] = key.combineH;
    k["otherModeL"] = key.otherModeL;
    k["otherModeH"] = key.otherModeH;
    k["geometryMode"] = key.geometryMode;
    json["key"] = std::move(k);
    json["mask"] = {{"otherModeL", mask.otherModeL},
                    {"otherModeH", mask.otherModeH},
                    {"geometryMode", mask.geometryMode},
                    {"attribute", mask.attribute}};
    json["materialPresetName"] = materialPresetName;
    return true;
}

// The 64-bit hash alone stands for the key in the caches. The returned span views storage inside
// callMaterials, so it must not be used after clearMatches; it is empty when nothing matched.
std::span<const std::uint32_t> DrawCallLibrary::matchMaterials(
    const DrawCallKey& key, const std::map<std::string, PresetMaterial>& materialPresets) {
    const std::uint64_t h = key.hash();
    auto seen = seenCalls.find(h);
    if (seen == seenCalls.end()) {
        // Bounds the caches by dropping everything at the limit. It has to happen before the
        // insert, or the new entry would be lost with the rest.
        if (seenCalls.size() >= maximumSeenCalls) clearMatches();
        seen = seenCalls.emplace(h, false).first;
    }
    if (!seen->second) {
        // Marked before the search, so a call without any match is remembered too and its later
        // lookups skip the presets.
        seen->second = true;
        for (const auto& [name, preset] : presets.presets) {
            if (!preset.enabled || !preset.matches(key)) continue;
            const auto material = materialPresets.find(preset.materialPresetName);
            // A preset naming a material that does not exist adds nothing, and adding that
            // material later takes effect for this call only after clearMatches.
            if (material == materialPresets.end()) continue;
            auto index = materialIndices.find(preset.materialPresetName);
            // Materials are copied once per name: two presets naming the same one share an index.
            if (index == materialIndices.end()) {
                materialCopies.push_back(material->second);
                index = materialIndices.emplace(preset.materialPresetName,
                                                static_cast<std::uint32_t>(materialCopies.size() - 1)).first;
            }
            callMaterials[h].push_back(index->second);
        }
    }
    const auto found = callMaterials.find(h);
    if (found == callMaterials.end()) return {};
    return found->second;
}

// All five go together, since callMaterials holds indices into materialCopies. Indices handed out
// earlier are void afterwards; the raised count lets their holders notice.
void DrawCallLibrary::clearMatches() {
    materialCopies.clear();
    materialIndices.clear();
    callMaterials.clear();
    seenCalls.clear();
    ++clearCount_;
}

// Overwrites the copy in place, so indices already handed out stay valid. A material that no call
// has matched has no copy and needs none.
void DrawCallLibrary::updateMaterialCopy(const std::string& name, const PresetMaterial& material) {
    const auto index = materialIndices.find(name);
    if (index != materialIndices.end()) materialCopies[index->second] = material;
}

}  // namespace Lumbrix
