// The debugger's texture view in a Dear ImGui context without back ends:
// the hash and "Copy hash", the three refusals, a manual replacement through
// a scripted open dialog, the replacement's shift and operation, and
// "Dump TMEM" through a scripted save dialog.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "headless_imgui.h"
#include "fake_view_cache.h"
#include "scripted_dialogs.h"
#include "testbench/temp_folder.h"
#include "lumbrix/texture_view.h"
#include "lumbrix/texture_cache.h"

namespace {

using namespace Lumbrix;
using panel_tests::FakeViewCache;
namespace fs = std::filesystem;

// Fixture that draws the real view over a fake cache, with scripted widgets and dialogs. A test
// queues presses, item choices and dialog answers first, then calls frame() to let the view act on
// them, and finally reads what the widgets, the dialogs and the cache recorded.
class TextureView : public testing::Test {
protected:
    void SetUp() override {
        // The view holds a pointer, so a test can change the cache's fields after SetUp and the
        // next frame draws with the new values.
        view.cache = &cache;
        ResolvedReplacement r;
        // Only 0x42 starts with a replacement; the tests use other hashes, such as 1 and 0x99, for
        // the path without one. Half and Stream differ from the values chosen later, so an edit
        // can be told from the starting state.
        r.hash = 0x42;
        r.path = "faces/hero.png";
        r.shift = ReplacementShift::Half;
        r.operation = ReplacementOperation::Stream;
        cache.replacements[0x42] = r;
    }

    void frame(std::uint64_t hash) {
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(900, 500));
        ImGui::Begin("Game editor");
        // Auto is the default shift given to the view, and it is the shift a newly added
        // replacement is expected to carry.
        view.draw(hash, ReplacementShift::Auto, widgets);
        ImGui::End();
        ImGui::Render();
    }

    panel_tests::HeadlessImGui imgui;
    panel_tests::ScriptedDialogs dialogs;
    FakeViewCache cache;
    TextureReplaceView view;
    InspectorWidgets widgets;
};

TEST_F(TextureView, TheHashIsShownWithSixteenDigitsAndCopiedWithoutThePrefix) {
    frame(1);
    EXPECT_TRUE(widgets.wasShown("Hash: 0x0000000000000001"));
    EXPECT_FALSE(widgets.wasShown("Shift"));  // no replacement for this hash
    // The press is queued and takes effect in the next frame, so the clipboard is read only after
    // drawing again.
    widgets.press("Copy hash");
    frame(1);
    EXPECT_STREQ(ImGui::GetClipboardText(), "0000000000000001");
}

// One refusal case: the pack's state, the popup text it must lead to and the label of the button
// that closes that popup. In Dear ImGui the part after "##" belongs to the widget's ID and is not
// displayed.
struct Refusal {
    bool directory;
    std::uint32_t version;
    const char* text;
    const char* close;
};

class TextureViewRefusal : public TextureView, public testing::WithParamInterface<Refusal> {};

TEST_P(TextureViewRefusal, ReplaceOpensItsPopupAndShowsNoDialog) {
    cache.directory = GetParam().directory;
    cache.version = GetParam().version;
    frame(0x42);
    EXPECT_FALSE(widgets.wasShown(GetParam().text));
    widgets.press("Replace");
    frame(0x42);
    frame(0x42);  // the popup opened by the press is drawn from the next frame on
    EXPECT_TRUE(widgets.wasShown(GetParam().text));
    // The refusal comes before any file is asked for, so neither a dialog nor an added replacement
    // may be recorded.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(cache.added.empty());
    widgets.press(GetParam().close);
    // The first frame takes the press on the close button; the second shows that the popup is no
    // longer drawn.
    frame(0x42);
    frame(0x42);
    EXPECT_FALSE(widgets.wasShown(GetParam().text));
}

// The middle case fails on both grounds, no directory and version 4, and must still give the
// directory text. The first and last cases fail on one ground each.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TextureViewRefusal,
    testing::Values(Refusal{false, 5, "Textures can only be replaced when loading a texture pack as a single directory.",
                            "Close##replaceDirectoryOnly"},
                    Refusal{false, 4, "Textures can only be replaced when loading a texture pack as a single directory.",
                            "Close##replaceDirectoryOnly"},
                    Refusal{true, 4,
                            "The texture database must be upgraded before being able to do manual replacements (use "
                            "the texture hasher tool).",
                            "Close##replaceOutdated"}));

TEST_F(TextureView, APackNotFromADirectoryGreysTheReplacementOut) {
    cache.directory = false;
    // This choice is queued to prove that a disabled combo ignores it: the list of shift changes
    // must stay empty at the end.
    widgets.chooseItem("Shift", 0);
    frame(0x42);
    EXPECT_TRUE(widgets.wasShown("Replacement: faces/hero.png"));
    EXPECT_TRUE(widgets.wasDisabled("Shift"));
    EXPECT_TRUE(widgets.wasDisabled("Operation"));
    EXPECT_TRUE(widgets.wasShown("Properties can only be edited when loading a texture pack as a single directory."));
    EXPECT_TRUE(cache.shifts.empty());
}

TEST_F(TextureView, ADirectoryPackEditsTheReplacementsShiftAndOperation) {
    frame(0x42);
    EXPECT_FALSE(widgets.wasDisabled("Shift"));
    EXPECT_EQ(widgets.listedItems("Shift"), (std::vector<std::string>{"None", "Half", "Auto"}));
    EXPECT_EQ(widgets.listedItems("Operation"), (std::vector<std::string>{"Preload", "Stream", "Stall", "Auto"}));
    EXPECT_FALSE(widgets.wasShown("Properties can only be edited when loading a texture pack as a single directory."));
    // Index 2 means Auto in the shift list but Stall in the operation list, so mixing up the two
    // lists would show in the recorded values.
    widgets.chooseItem("Shift", 2);
    widgets.chooseItem("Operation", 2);
    frame(0x42);
    // Exactly one change is expected although two frames were drawn: drawing without a choice must
    // not write the current value back to the cache.
    ASSERT_EQ(cache.shifts.size(), 1u);
    EXPECT_EQ(cache.shifts[0], std::make_pair(std::uint64_t{0x42}, ReplacementShift::Auto));
    ASSERT_EQ(cache.operations.size(), 1u);
    EXPECT_EQ(cache.operations[0], std::make_pair(std::uint64_t{0x42}, ReplacementOperation::Stall));
}

TEST_F(TextureView, ReplaceHandsTheChosenImageRelativeToThePackWithTheDefaultShift) {
    // The pack is a folder inside the test's own, so the file beside it stays in that folder too.
    const testbench::TempFolder folder;
    const fs::path pack = folder / "pack";
    fs::create_directories(pack / "faces");
    cache.firstDirectory = pack;
    // The image itself is never created; only its path matters here, and the view must hand it on
    // without the pack's part.
    dialogs.answers = {(pack / "faces" / "new.png").string()};
    widgets.press("Replace");
    frame(0x99);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(panel_tests::ScriptedDialogs::mentions(dialogs.shown[0], "Image Files"));
    EXPECT_TRUE(panel_tests::ScriptedDialogs::mentions(dialogs.shown[0], "*.dds"));
    EXPECT_TRUE(panel_tests::ScriptedDialogs::mentions(dialogs.shown[0], "*.png"));
    ASSERT_EQ(cache.added.size(), 1u);
    EXPECT_EQ(cache.added[0].hash, 0x99u);
    EXPECT_EQ(cache.added[0].path, "faces/new.png");
    EXPECT_EQ(cache.added[0].shift, ReplacementShift::Auto);

    // A file beside the pack is taken with its ".." part; a cancel hands nothing.
    dialogs.answers = {(pack.parent_path() / "beside.png").string(), ""};
    widgets.press("Replace");
    frame(0x99);
    // The second press meets the empty answer, which the script reports as a cancel with status 1,
    // so the total stays at two: one from the first part and one from beside.png.
    widgets.press("Replace");
    frame(0x99);
    ASSERT_EQ(cache.added.size(), 2u);
    EXPECT_EQ(cache.added[1].path, "../beside.png");
}

TEST_F(TextureView, DumpTmemWritesTheCachedBytesRaw) {
    const testbench::TempFolder folder;
    const fs::path file = folder / "tmem.bin";
    cache.tmem[0x42] = {0x00, 0x0A, 0x0D, 0x0A, 0xFF, 0x1A};  // bytes a text stream would change
    dialogs.answers = {file.string()};
    dumpTmem(cache, 0x42, 77);
    // The frame number passed to dumpTmem must reach the cache's lookup unchanged.
    EXPECT_EQ(cache.askedFrame, 77u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(panel_tests::ScriptedDialogs::mentions(dialogs.shown[0], "BIN Files"));
    // Reading in binary mode as well keeps the comparison honest on platforms whose text mode
    // translates line ends or stops at 0x1A.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cast is needed because 255 does not fit a signed char, and narrowing inside braces would
    // not compile.
    EXPECT_EQ(bytes, (std::vector<char>{0x00, 0x0A, 0x0D, 0x0A, char(0xFF), 0x1A}));
}

TEST_F(TextureView, DumpTmemWritesNothingForAnUnknownHashACancelOrAnUnwritableFile) {
    dumpTmem(cache, 0x7, 1);  // not in the cache: no dialog
    EXPECT_TRUE(dialogs.shown.empty());
    cache.tmem[0x42] = {1, 2, 3};
    dialogs.answers = {""};
    dumpTmem(cache, 0x42, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    const testbench::TempFolder folder;
    // The parent folder does not exist, so the file cannot be opened; the dump must neither create
    // the folder nor fail loudly.
    const fs::path unwritable = folder / "no-such-folder" / "x.bin";
    dialogs.answers = {unwritable.string()};
    dumpTmem(cache, 0x42, 1);
    EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(TextureView, OverTheTextureCacheAFolderPackTakesAManualReplacement) {
    // A folder without a database is a new pack of one directory.
    const testbench::TempFolder pack;
    const fs::path folder = pack.path();
    // The temporary folder is declared before the cache and the cache before its adapter, so each
    // outlives what uses it.
    TextureCache textures(nullptr, nullptr, 1, nullptr);
    CacheTextureView real(&textures);
    // Before any source is loaded there is no first directory, and the adapter answers with an
    // empty path.
    EXPECT_TRUE(real.firstPackDirectory().empty());
    ASSERT_TRUE(textures.loadReplacementSources({{folder, {}}}));
    EXPECT_TRUE(real.packFromDirectory());
    EXPECT_EQ(real.firstPackDirectory(), folder);
    EXPECT_FALSE(real.findReplacement(0x42));
    EXPECT_FALSE(real.tmemBytes(0x42, 1));
    // The view now points at a local object, so it must not be drawn after this test's body ends.
    view.cache = &real;
    dialogs.answers = {""};
    widgets.press("Replace");
    frame(0x42);
    // A refusal popup would appear only from the second frame on, so this frame is what gives the
    // final check its meaning. The dialog count of one also shows that the press was used up by
    // the first frame.
    frame(0x42);
    EXPECT_EQ(dialogs.shown.size(), 1u);  // neither refusal: the open dialog was shown
    EXPECT_FALSE(widgets.wasShown("Textures can only be replaced when loading a texture pack as a single directory."));
}

}  // namespace
