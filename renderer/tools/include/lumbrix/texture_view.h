// Wherever the frame debugger shows a texture: its TMEM hash ("Copy hash"
// puts the digits on the clipboard), a manual replacement by an image file
// of the loaded pack, the replacement's shift and operation, and saving a
// tile's raw TMEM bytes ("Dump TMEM").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumbrix/inspector_widgets.h"
#include "lumbrix/replacement_database.h"

namespace Lumbrix {

class TextureCache;

// What the view asks of the texture cache.
class TextureViewCache {
public:
    virtual ~TextureViewCache() = default;
    virtual bool packFromDirectory() = 0;
    virtual std::uint32_t databaseVersion() = 0;
    // The replacement of `hash` in the last loaded pack that holds it.
    virtual std::optional<ResolvedReplacement> findReplacement(std::uint64_t hash) = 0;
    // Empty when no pack is loaded.
    virtual std::filesystem::path firstPackDirectory() = 0;
    virtual void setShift(std::uint64_t hash, ReplacementShift shift) = 0;
    virtual void setOperation(std::uint64_t hash, ReplacementOperation operation) = 0;
    virtual void addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) = 0;
    // The TMEM bytes the cache holds for `hash` (its use at `frame`
    // registered); empty when the cache has no such texture.
    virtual std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame) = 0;
};

// The texture cache itself, as the view asks for it.
class CacheTextureView : public TextureViewCache {
public:
    explicit CacheTextureView(TextureCache* cache_) : cache(cache_) {}
    bool packFromDirectory() override;
    std::uint32_t databaseVersion() override;
    std::optional<ResolvedReplacement> findReplacement(std::uint64_t hash) override;
    std::filesystem::path firstPackDirectory() override;
    void setShift(std::uint64_t hash, ReplacementShift shift) override;
    void setOperation(std::uint64_t hash, ReplacementOperation operation) override;
    void addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) override;
    std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame) override;

    TextureCache* cache;
};

// Made by the debugger each time it draws; holds nothing between frames (an
// open refusal popup is Dear ImGui's, under its ID).
struct TextureReplaceView {
    static constexpr const char* directoryOnlyPopupId = "Replace directory only";
    static constexpr const char* outdatedPopupId = "Replace outdated";
    static constexpr const char* errorPopupId = "Replace error";

    TextureViewCache* cache = nullptr;  // null: the hash alone is shown

    // The controls of one texture; a new replacement gets `defaultShift`.
    void draw(std::uint64_t hash, ReplacementShift defaultShift, InspectorWidgets& widgets) const;
};

// "Dump TMEM": the cached texture's TMEM bytes, as the cache holds them,
// written raw to the file a save dialog chose. A texture the cache lacks, a
// cancelled dialog or a file that cannot be opened writes nothing.
void dumpTmem(TextureViewCache& cache, std::uint64_t hash, std::uint64_t frameCounter);

}  // namespace Lumbrix
