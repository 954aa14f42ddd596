// The game editor's "Textures" tab in a Dear ImGui context without back
// ends, over a recording stand-in of the cache's replacements and the
// native dialogs answered by a script in place of zenity.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/textures_tab.h"
#include "headless_imgui.h"
#include "scripted_dialogs.h"
#include "testbench/temp_folder.h"

namespace {

using namespace Lumbrix;
namespace fs = std::filesystem;

struct RecordingReplacements : TextureReplacements {
    std::vector<fs::path> sources;
    bool single = false;
    std::int32_t shift = 0;
    std::int32_t operation = 1;
    std::vector<std::vector<fs::path>> loads;
    int saves = 0, removals = 0, unloads = 0;

    std::vector<fs::path> loadedSources() override { return sources; }
    bool loadedFromSingleDirectory() override { return single; }
    std::int32_t defaultShift() override { return shift; }
    std::int32_t defaultOperation() override { return operation; }
    void setDefaultShift(std::int32_t s) override { shift = s; }
    void setDefaultOperation(std::int32_t o) override { operation = o; }
    // Keeps each call apart from the current list, so a test can tell one load of three packs from
    // three loads of one.
    void loadSources(const std::vector<fs::path>& list) override {
        loads.push_back(list);
        sources = list;
    }
    void saveDatabase() override { saves++; }
    void removeUnusedEntries() override { removals++; }
    // Empties the sources but leaves single, shift and operation as they were.
    void unload() override {
        unloads++;
        sources.clear();
    }
};

class TexturesTab : public testing::Test {
protected:

    // Draws one whole frame of the tab. Tests queue presses and dialog answers before calling it.
    // What wasShown reports belongs to the latest frame: a notice found after one call can be gone
    // after the next.
    void frame() {
        widgets.beginFrame();
        ImGui::NewFrame();
        // Has to come before Begin, because ImGui applies it to the next window opened.
        ImGui::SetNextWindowSize(ImVec2(900, 500));
        ImGui::Begin("Game editor");
        drawTexturesTab(&replacements, dumper, widgets);
        ImGui::End();
        ImGui::Render();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    panel_tests::HeadlessImGui imgui;
    panel_tests::ScriptedDialogs dialogs;
    RecordingReplacements replacements;
    TextureDumper dumper;
    InspectorWidgets widgets;
};

TEST_F(TexturesTab, LoadPacksCollectsChoicesUntilACancelAndLoadsThemOnce) {
    dialogs.answers = {"/packs/a.lbz", "/packs/b.lbz", "/packs/c.lbz", ""};
    widgets.press("Load packs");
    frame();
    // The cancelled dialog counts too: three choices and the empty answer that ends them make
    // four.
    EXPECT_EQ(dialogs.shown.size(), 4u);
    ASSERT_EQ(replacements.loads.size(), 1u);
    EXPECT_EQ(replacements.loads[0], (std::vector<fs::path>{"/packs/a.lbz", "/packs/b.lbz", "/packs/c.lbz"}));
    frame();
    EXPECT_TRUE(widgets.wasShown("Texture replacement path: /packs/b.lbz"));

    dialogs.answers = {""};  // cancelled at once: nothing changes
    widgets.press("Load packs");
    frame();
    // A load of an empty list would make this 2 and also clear the three sources.
    EXPECT_EQ(replacements.loads.size(), 1u);
    EXPECT_EQ(replacements.sources.size(), 3u);
}

TEST_F(TexturesTab, LoadPackReplacesEverySourceByTheChosenFile) {
    // Two sources to start with, so a load that appended would end with three and fail the
    // comparison below.
    replacements.sources = {"/old/one", "/old/two"};
    dialogs.answers = {"/packs/new.lbz"};
    widgets.press("Load pack");
    frame();
    ASSERT_EQ(replacements.loads.size(), 1u);
    EXPECT_EQ(replacements.sources, std::vector<fs::path>{"/packs/new.lbz"});
}

TEST_F(TexturesTab, ACancelledStartOfDumpingStillForgetsTheDumpedTextures) {
    TextureCache cache(nullptr, nullptr, 1, nullptr);
    // Dumping begins here without a dialog, which is why the tab offers to stop it in the first
    // frame.
    dumper.setDumpFolder("/dumps");
    ASSERT_TRUE(dumper.dump(&cache, 0x11, "{}"));
    frame();
    EXPECT_TRUE(widgets.wasShown("Stop dumping textures"));
    widgets.press("Stop dumping textures");
    frame();
    EXPECT_FALSE(dumper.dumping());
    EXPECT_TRUE(dumper.dumped(0x11));  // stopping keeps the set
    dialogs.answers = {""};
    widgets.press("Start dumping textures");
    frame();
    EXPECT_FALSE(dumper.dumping());
    // The set is emptied although no folder was chosen. As 0x11 was still in it after the stop,
    // this press is what removed it.
    EXPECT_FALSE(dumper.dumped(0x11));
    dialogs.answers = {"/dumps/again"};
    widgets.press("Start dumping textures");
    frame();
    EXPECT_EQ(dumper.folder(), fs::path("/dumps/again"));
}

TEST_F(TexturesTab, ThePropertiesAndButtonsFollowWhatIsLoaded) {
    frame();  // nothing loaded
    EXPECT_FALSE(widgets.wasShown("Default Shift"));
    EXPECT_FALSE(widgets.wasShown("Unload textures"));
    EXPECT_FALSE(widgets.wasShown("Remove unused entries"));

    replacements.sources = {"/packs/a.lbz"};  // a pack: greyed out, with the notice
    replacements.operation = 0;               // Preload: the two warnings
    frame();
    EXPECT_TRUE(widgets.wasDisabled("Default Shift"));
    EXPECT_TRUE(widgets.wasDisabled("Default Operation"));
    EXPECT_TRUE(widgets.wasShown("Properties can only be edited when loading a texture pack as a single directory."));
    EXPECT_TRUE(widgets.wasShown("Operation modes other than 'Stream' are not good for performance."));
    EXPECT_TRUE(widgets.wasShown("Only set this if you know what you're doing!"));
    EXPECT_TRUE(widgets.wasShown("Unload textures"));
    EXPECT_FALSE(widgets.wasShown("Remove unused entries"));

    replacements.single = true;  // one directory: editable, and its clean-up button
    replacements.operation = 1;
    // The shift is still 0 here, so the 1 expected after the frame can only come from this choice.
    widgets.chooseItem("Default Shift", 1);
    frame();
    EXPECT_EQ(replacements.shift, 1);
    EXPECT_FALSE(widgets.wasShown("Operation modes other than 'Stream' are not good for performance."));
    EXPECT_FALSE(widgets.wasShown("Properties can only be edited when loading a texture pack as a single directory."));
    // Both presses fall in the same frame, and both must be counted even though unloading empties
    // the sources that the buttons depend on.
    widgets.press("Remove unused entries");
    widgets.press("Unload textures");
    frame();
    EXPECT_EQ(replacements.removals, 1);
    EXPECT_EQ(replacements.unloads, 1);
}

TEST_F(TexturesTab, TheCachesReplacementsAreLoadedAndEditedThroughTheTab) {
    // A folder without a database is a new pack of one directory.
    const testbench::TempFolder pack;
    const fs::path folder = pack.path();
    TextureCache cache(nullptr, nullptr, 1, nullptr);
    // Takes the address of the cache, so it is declared after it and destroyed before it.
    CacheReplacements real(&cache);
    dialogs.answers = {folder.string()};
    widgets.beginFrame();
    ImGui::NewFrame();
    widgets.press("Load directory");
    drawTexturesTab(&real, dumper, widgets);
    ImGui::Render();
    EXPECT_EQ(real.loadedSources(), std::vector<fs::path>{folder});
    EXPECT_TRUE(real.loadedFromSingleDirectory());
    EXPECT_EQ(real.defaultOperation(), 1);  // Stream
    real.setDefaultShift(1);
    // Read from the cache itself and not through the adapter, to show that the plain number 1
    // arrives there as Half.
    EXPECT_EQ(cache.replacementConfiguration().defaultShift, ReplacementShift::Half);
    real.unload();
    EXPECT_TRUE(real.loadedSources().empty());
}

}  // namespace
