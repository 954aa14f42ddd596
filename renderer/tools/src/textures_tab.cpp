/*
 * Draws the tab that loads, saves, edits and unloads texture replacements and starts or stops
 * texture dumping. CacheReplacements passes the tab's requests to the texture cache and converts
 * between its enums and the plain integers the combo boxes use. drawTexturesTab reads the loaded
 * sources and the single-directory state once at the start, and these decide which controls appear
 * for the rest of the call. A load or unload made by a button therefore changes the layout on the
 * next draw.
 */
#include "lumbrix/textures_tab.h"

#include <imgui.h>

#include <string>

#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/user_paths.h"

namespace Lumbrix {

namespace {

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<FileDialog::Filter>& packFilter() {
    static const std::vector<FileDialog::Filter> filter = {{"LBZ Files", "lbz"}};
    return filter;
}

// Shows `dialog` again and again until it is cancelled; the chosen paths in
// order.
template <typename Dialog>
std::vector<std::filesystem::path> chooseUntilCancelled(Dialog dialog) {
    std::vector<std::filesystem::path> chosen;
    // An empty path is the cancel signal. The step expression assigns a new path after push_back
    // has moved the old one away, so the moved-from value is not read.
    for (std::filesystem::path path = dialog(); !path.empty(); path = dialog()) chosen.push_back(std::move(path));
    return chosen;
}

}  // namespace

std::vector<std::filesystem::path> CacheReplacements::loadedSources() {
    std::vector<std::filesystem::path> paths;
    for (const ReplacementSource& source : cache->replacementSources()) paths.push_back(source.path);
    return paths;
}
bool CacheReplacements::loadedFromSingleDirectory() { return cache->replacementsFromDirectory(); }
std::int32_t CacheReplacements::defaultShift() {
    return static_cast<std::int32_t>(cache->replacementConfiguration().defaultShift);
}
std::int32_t CacheReplacements::defaultOperation() {
    return static_cast<std::int32_t>(cache->replacementConfiguration().defaultOperation);
}
void CacheReplacements::setDefaultShift(std::int32_t shift) {
    cache->setReplacementDefaultShift(static_cast<ReplacementShift>(shift));
}
void CacheReplacements::setDefaultOperation(std::int32_t operation) {
    cache->setReplacementDefaultOperation(static_cast<ReplacementOperation>(operation));
}
void CacheReplacements::loadSources(const std::vector<std::filesystem::path>& sources) {
    // The editor leaves each source's text empty.
    std::vector<ReplacementSource> list;
    for (const std::filesystem::path& path : sources) list.push_back({path, {}});
    cache->loadReplacementSources(list);
}
void CacheReplacements::saveDatabase() { cache->saveReplacementDatabase(); }
void CacheReplacements::removeUnusedEntries() { cache->removeUnusedReplacementEntries(); }
void CacheReplacements::unload() { cache->unloadReplacements(); }

void drawTexturesTab(TextureReplacements* replacements, TextureDumper& dumper, InspectorWidgets& widgets) {
    // A null replacements gives an empty list, so a non-empty list also proves the pointer is not
    // null. The blocks below that test sources rely on this when they dereference it.
    const std::vector<std::filesystem::path> sources =
        replacements != nullptr ? replacements->loadedSources() : std::vector<std::filesystem::path>();
    for (const std::filesystem::path& source : sources) {
        const std::u8string utf8 = source.u8string();
        const std::string line = "Texture replacement path: " + std::string(utf8.begin(), utf8.end());
        widgets.text(line.c_str());
    }
    // False for a null pointer as well, which lets the button for unused entries use the pointer
    // without another test.
    const bool singleDirectory = replacements != nullptr && replacements->loadedFromSingleDirectory();
    if (!sources.empty()) {
        static constexpr const char* shifts[] = {"None", "Half"};
        static constexpr const char* operations[] = {"Preload", "Stream", "Stall"};
        // Shared by both combo boxes: the shift box reads the first two entries, the operation box
        // all three. A longer label list needs a longer array here.
        static constexpr bool all[] = {true, true, true};
        int shift = replacements->defaultShift();
        if (widgets.filteredCombo("Default Shift", shift, shifts, 2, all, singleDirectory))
            replacements->setDefaultShift(shift);
        int operation = replacements->defaultOperation();
        if (widgets.filteredCombo("Default Operation", operation, operations, 3, all, singleDirectory))
            replacements->setDefaultOperation(operation);
        // Asked again rather than taken from the local value, so the warning follows what the
        // setter actually stored. The 1 is the position of Stream in the list above.
        if (replacements->defaultOperation() != 1) {
            widgets.text("Operation modes other than 'Stream' are not good for performance.");
            widgets.text("Only set this if you know what you're doing!");
        }
        if (!singleDirectory) widgets.text("Properties can only be edited when loading a texture pack as a single directory.");
    }
    // A negative height makes ImGui leave that much room below the child, here 64 pixels for the
    // two rows of buttons.
    ImGui::BeginChild("##textureReplacements", ImVec2(0, -64));
    ImGui::EndChild();

    // The clicks are stored first and handled after the row is complete, so a blocking file dialog
    // does not open halfway through drawing it.
    const bool loadPack = widgets.button("Load pack");
    widgets.sameLine();
    const bool loadDirectory = widgets.button("Load directory");
    widgets.sameLine();
    const bool saveDirectory = widgets.button("Save directory");
    widgets.sameLine();
    // One button serves both actions; its label and its handler below both ask dumping().
    const bool dumpButton = widgets.button(dumper.dumping() ? "Stop dumping textures" : "Start dumping textures");
    if (loadPack) {
        const std::filesystem::path pack = FileDialog::openFile(packFilter());
        if (!pack.empty() && replacements != nullptr) replacements->loadSources({pack});
    } else if (loadDirectory) {
        const std::filesystem::path folder = FileDialog::getDirectoryPath();
        if (!folder.empty() && replacements != nullptr) replacements->loadSources({folder});
    } else if (saveDirectory) {
        if (replacements != nullptr) replacements->saveDatabase();
    } else if (dumpButton) {
        if (dumper.dumping()) {
            // An empty folder is the request to stop.
            dumper.setDumpFolder({});
        } else {
            dumper.setDumpFolder(FileDialog::getDirectoryPath());
            // Even a cancelled choice forgets which textures were written.
            dumper.clearDumped();
        }
    }
    if (singleDirectory) {
        widgets.sameLine();
        if (widgets.button("Remove unused entries")) replacements->removeUnusedEntries();
    }
    if (!sources.empty()) {
        widgets.sameLine();
        if (widgets.button("Unload textures")) replacements->unload();
    }

    if (widgets.button("Load packs")) {
        // The packs are gathered first and loaded in one call, in the order chosen. Cancelling the
        // first dialog leaves the list empty and the current sources untouched.
        const std::vector<std::filesystem::path> packs =
            chooseUntilCancelled([] { return FileDialog::openFile(packFilter()); });
        if (!packs.empty() && replacements != nullptr) replacements->loadSources(packs);
    }
    widgets.sameLine();
    if (widgets.button("Load directories")) {
        const std::vector<std::filesystem::path> folders = chooseUntilCancelled([] { return FileDialog::getDirectoryPath(); });
        if (!folders.empty() && replacements != nullptr) replacements->loadSources(folders);
    }
}

}  // namespace Lumbrix
