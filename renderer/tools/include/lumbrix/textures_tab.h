// The game editor's "Textures" tab: the loaded texture-replacement sources,
// the replacement database's defaults (editable only for a single loaded
// directory), loading packs and directories through the native dialogs,
// saving the database, and starting and stopping texture dumping.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

class TextureDumper;

// What the tab asks of the texture cache's replacements.
class TextureReplacements {
public:
    virtual ~TextureReplacements() = default;
    // In load order.
    virtual std::vector<std::filesystem::path> loadedSources() = 0;
    virtual bool loadedFromSingleDirectory() = 0;
    // 0 None, 1 Half; other values are settings the combo does not list.
    virtual std::int32_t defaultShift() = 0;
    // 0 Preload, 1 Stream, 2 Stall; likewise.
    virtual std::int32_t defaultOperation() = 0;
    virtual void setDefaultShift(std::int32_t shift) = 0;
    virtual void setDefaultOperation(std::int32_t operation) = 0;
    // Replaces every source loaded before by these, in order.
    virtual void loadSources(const std::vector<std::filesystem::path>& sources) = 0;
    virtual void saveDatabase() = 0;
    virtual void removeUnusedEntries() = 0;
    virtual void unload() = 0;
};

// The texture cache's replacements, as the tab asks for them.
class TextureCache;
class CacheReplacements : public TextureReplacements {
public:
    explicit CacheReplacements(TextureCache* cache_ = nullptr) : cache(cache_) {}

    std::vector<std::filesystem::path> loadedSources() override;
    bool loadedFromSingleDirectory() override;
    std::int32_t defaultShift() override;
    std::int32_t defaultOperation() override;
    void setDefaultShift(std::int32_t shift) override;
    void setDefaultOperation(std::int32_t operation) override;
    void loadSources(const std::vector<std::filesystem::path>& sources) override;
    void saveDatabase() override;
    void removeUnusedEntries() override;
    void unload() override;

    TextureCache* cache;
};

// `replacements` may be null (nothing can be loaded then).
void drawTexturesTab(TextureReplacements* replacements, TextureDumper& dumper, InspectorWidgets& widgets);

}  // namespace Lumbrix
