/*
 * Draws the replacement controls for one texture and writes a texture's TMEM bytes to a file.
 * CacheTextureView forwards its calls to the texture cache, while the drawing and dumping code
 * work through TextureViewCache. A click on Replace passes the refusal checks, a file dialog and
 * the conversion to a pack-relative path before the cache is changed. A refusal opens a popup by
 * its id, and draw shows it later in the same call.
 */
#include "lumbrix/texture_view.h"

#include <imgui.h>

#include <fstream>

#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_replace.h"
#include "lumbrix/user_paths.h"

namespace Lumbrix {

bool CacheTextureView::packFromDirectory() { return cache->replacementsFromDirectory(); }
std::uint32_t CacheTextureView::databaseVersion() { return cache->replacementConfiguration().version; }
std::optional<ResolvedReplacement> CacheTextureView::findReplacement(std::uint64_t hash) {
    ResolvedReplacement found;
    if (!cache->findReplacement(hash, found)) return std::nullopt;
    return found;
}
// With several directories loaded the first one is the base for relative paths; with none the path
// is empty.
std::filesystem::path CacheTextureView::firstPackDirectory() {
    const std::vector<std::filesystem::path> directories = cache->replacementDirectories();
    return directories.empty() ? std::filesystem::path() : directories.front();
}
void CacheTextureView::setShift(std::uint64_t hash, ReplacementShift shift) { cache->setReplacementShift(hash, shift); }
void CacheTextureView::setOperation(std::uint64_t hash, ReplacementOperation operation) {
    cache->setReplacementOperation(hash, operation);
}
void CacheTextureView::addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    cache->addReplacement(hash, relativePath, shift);
}
// Works in two steps: useTexture turns the hash into a slot, then getTexture turns the slot into
// the entry. A miss in either gives nullopt, which differs from a texture with an empty byte list.
std::optional<std::vector<std::uint8_t>> CacheTextureView::tmemBytes(std::uint64_t hash, std::uint64_t frame) {
    std::uint32_t slot = 0;
    if (!cache->useTexture(hash, frame, slot)) return std::nullopt;
    const CachedTexture* texture = cache->getTexture(slot);
    if (texture == nullptr) return std::nullopt;
    return texture->tmemBytes;
}

namespace {

void refusalPopup(const char* id, const char* text, const char* close, InspectorWidgets& widgets) {
    // ImGui wants EndPopup just when BeginPopupModal returned true, hence the early return. The id
    // must equal the one given to OpenPopup, or the popup stays hidden.
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    widgets.text(text);
    if (widgets.button(close)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void replace(TextureViewCache& cache, std::uint64_t hash, ReplacementShift defaultShift) {
    if (!cache.packFromDirectory()) {
        ImGui::OpenPopup(TextureReplaceView::directoryOnlyPopupId);
        return;
    }
    // The directory test has already passed above, so true is given here and the version alone
    // decides.
    if (replaceRefusal(true, cache.databaseVersion()) == ReplaceRefusal::outdated) {
        ImGui::OpenPopup(TextureReplaceView::outdatedPopupId);
        return;
    }
    const std::filesystem::path chosen = FileDialog::openFile({{"Image Files", "dds,png"}});
    // A cancelled dialog gives an empty path and ends quietly, with no popup.
    if (chosen.empty()) return;
    const std::optional<std::filesystem::path> relative = packRelativePath(chosen, cache.firstPackDirectory());
    if (!relative) {
        ImGui::OpenPopup(TextureReplaceView::errorPopupId);
        return;
    }
    // The path is stored as UTF-8 bytes. string() would use the platform's narrow encoding, which
    // on Windows can lose characters.
    const std::u8string text = relative->u8string();
    cache.addReplacement(hash, std::string(text.begin(), text.end()), defaultShift);
}

}  // namespace

void TextureReplaceView::draw(std::uint64_t hash, ReplacementShift defaultShift, InspectorWidgets& widgets) const {
    const std::string digits = textureHashDigits(hash);
    widgets.text(("Hash: 0x" + digits).c_str());
    if (cache == nullptr) return;
    widgets.sameLine();
    if (widgets.button("Replace")) replace(*cache, hash, defaultShift);
    widgets.sameLine();
    if (widgets.button("Copy hash")) ImGui::SetClipboardText(digits.c_str());

    // These come before the early return below, so that a texture with no replacement yet can
    // still show why replacing it was refused.
    refusalPopup(errorPopupId, replaceErrorText, "Close##replaceError", widgets);
    refusalPopup(outdatedPopupId, refusalText(ReplaceRefusal::outdated), "Close##replaceOutdated", widgets);
    refusalPopup(directoryOnlyPopupId, refusalText(ReplaceRefusal::directoryOnly), "Close##replaceDirectoryOnly",
                 widgets);

    const std::optional<ResolvedReplacement> found = cache->findReplacement(hash);
    // A hash of 0 in the result counts as no replacement.
    if (!found || found->hash == 0) return;
    // Read once, so that BeginDisabled and EndDisabled stay paired even if the cache's state
    // changes in between.
    const bool editable = cache->packFromDirectory();
    if (!editable) ImGui::BeginDisabled();
    widgets.text(("Replacement: " + found->path).c_str());
    // The position of a label is cast to and from the enum, so both lists must keep the order of
    // the enumerators.
    static const char* const shifts[] = {"None", "Half", "Auto"};
    static const char* const operations[] = {"Preload", "Stream", "Stall", "Auto"};
    const bool listedShifts[] = {true, true, true};
    const bool listedOperations[] = {true, true, true, true};
    int shift = static_cast<int>(found->shift);
    if (widgets.filteredCombo("Shift", shift, shifts, 3, listedShifts, editable))
        cache->setShift(hash, static_cast<ReplacementShift>(shift));
    int operation = static_cast<int>(found->operation);
    if (widgets.filteredCombo("Operation", operation, operations, 4, listedOperations, editable))
        cache->setOperation(hash, static_cast<ReplacementOperation>(operation));
    if (!editable) {
        ImGui::EndDisabled();
        widgets.text("Properties can only be edited when loading a texture pack as a single directory.");
    }
}

void dumpTmem(TextureViewCache& cache, std::uint64_t hash, std::uint64_t frameCounter) {
    // The bytes are copied out before the dialog opens, so a texture that is not cached shows no
    // dialog at all.
    const std::optional<std::vector<std::uint8_t>> bytes = cache.tmemBytes(hash, frameCounter);
    if (!bytes) return;
    const std::filesystem::path path = FileDialog::saveFile({{"BIN Files", "bin"}});
    if (path.empty()) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return;
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

}  // namespace Lumbrix
