// The preset editors' steps without drawing: naming checks and messages,
// create and rename, deletion after the list, and a draw-call preset started
// from a draw call.
#include <gtest/gtest.h>

#include <string>

#include "lumbrix/preset_editor.h"
#include "lumbrix/preset_scene.h"

namespace {

using namespace Lumbrix;

// These tests drive the editor state and the free functions checkNewName, confirmNewName and
// carryOutPendingDelete on a library held in memory, with no widgets involved. A naming starts
// with startNewPreset or requestRename, setNewName then supplies the text, and confirmNewName
// applies it. A deletion has two halves as well: confirmDelete notes the name and
// carryOutPendingDelete removes the entry. SetUp gives "a" and "b" different white values, so a
// renamed entry can be recognised by its contents. The draw-call test builds its own editor and
// library instead of using the fixture.
class PresetEditing : public testing::Test {
protected:
    void SetUp() override {
        library.presets["a"].tonemapWhite = 2.0f;
        library.presets["b"].tonemapWhite = 3.0f;
    }
    PresetEditor editor;
    PresetLibrary<PresetScene> library;
};

TEST_F(PresetEditing, EditorStartsWithItsPopupIds) {
    EXPECT_EQ(editor.newPresetPopupId, "New preset name");
    EXPECT_EQ(editor.deletePresetPopupId, "Delete preset");
    EXPECT_TRUE(editor.selectedName.empty());
    EXPECT_FALSE(editor.renameRequested);
}

TEST_F(PresetEditing, EmptyAndTakenNamesDisableOk) {
    editor.startNewPreset();
    NameCheck check = checkNewName(editor, library);
    EXPECT_FALSE(check.okEnabled());
    EXPECT_STREQ(check.message(), "Please enter a valid name.");
    editor.setNewName("a");
    check = checkNewName(editor, library);
    EXPECT_FALSE(check.okEnabled());
    EXPECT_STREQ(check.message(), "That name is already being used.");
    // The confirm repeats the name check itself, so a caller that ignores the disabled button
    // still can't overwrite "a" with the template.
    EXPECT_FALSE(confirmNewName(editor, library, PresetScene()));
    editor.setNewName("c");
    EXPECT_TRUE(checkNewName(editor, library).okEnabled());
    EXPECT_EQ(checkNewName(editor, library).message(), nullptr);
}

TEST_F(PresetEditing, NewStoresTheTemplateUnselected) {
    editor.requestRename("a");
    editor.startNewPreset();  // clears the selection
    editor.setNewName("new");
    PresetScene templatePreset;
    templatePreset.tonemapBlack = 0.5f;
    EXPECT_TRUE(confirmNewName(editor, library, templatePreset));
    EXPECT_TRUE(library.presets.at("new").enabled);
    EXPECT_EQ(library.presets.at("new").tonemapBlack, 0.5f);
    EXPECT_TRUE(editor.selectedName.empty());
}

TEST_F(PresetEditing, RenameKeepsValuesAndTheSameNameChangesNothing) {
    editor.requestRename("a");
    EXPECT_TRUE(editor.renameRequested);
    EXPECT_EQ(editor.newName(), "a");
    // During a rename the preset's own name is in the library too, and confirming it unchanged
    // reports no change.
    EXPECT_FALSE(confirmNewName(editor, library, PresetScene()));  // unchanged name
    EXPECT_EQ(library.presets.size(), 2u);
    editor.setNewName("b");
    EXPECT_STREQ(checkNewName(editor, library).message(), "That name is already being used.");
    editor.setNewName("z");
    EXPECT_TRUE(confirmNewName(editor, library, PresetScene()));
    EXPECT_EQ(library.presets.count("a"), 0u);
    // 2.0 is the value SetUp gave "a". The entry moved to its new key, and the PresetScene passed
    // as template was not stored in its place.
    EXPECT_EQ(library.presets.at("z").tonemapWhite, 2.0f);
    EXPECT_EQ(editor.selectedName, "z");
}

TEST_F(PresetEditing, DeletionHappensAfterTheListAndClearsOnlyItsSelection) {
    editor.selectedName = "a";
    editor.confirmDelete("b");
    EXPECT_EQ(library.presets.size(), 2u);  // nothing until the controls run
    EXPECT_TRUE(carryOutPendingDelete(editor, library));
    EXPECT_EQ(library.presets.count("b"), 0u);
    EXPECT_EQ(editor.selectedName, "a");
    editor.confirmDelete("a");
    EXPECT_TRUE(carryOutPendingDelete(editor, library));
    EXPECT_TRUE(editor.selectedName.empty());
    // Carrying out a deletion uses up the pending name, so a further call without a new
    // confirmDelete reports false.
    EXPECT_FALSE(carryOutPendingDelete(editor, library));
}

TEST_F(PresetEditing, NamesAreCutTo255Bytes) {
    editor.requestRename(std::string(300, 'x'));
    EXPECT_EQ(editor.newName().size(), 255u);
}

TEST(DrawCallPresetEditing, PresetFromADrawCallHasEveryTestOn) {
    DrawCallPresetEditor editor;
    EXPECT_EQ(editor.windowTitle, "Draw call library");
    EXPECT_TRUE(editor.newPreset.enabled);
    EXPECT_EQ(editor.newPreset.mask.attribute, 0u);  // before any hand-over a new preset matches every call
    DrawCallKey key;
    key.tmemHashes[0] = 7;
    key.combineL = 9;
    editor.presetFromDrawCall(key);
    EXPECT_TRUE(editor.newFromDrawCall);
    EXPECT_EQ(editor.newPreset.key, key);
    EXPECT_EQ(editor.newPreset.mask.attribute, ~0ull);
    EXPECT_EQ(editor.newPreset.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(editor.newPreset.mask.geometryMode, 0xFFFFFFFFu);
    PresetLibrary<PresetDrawCall> library;
    // Starting the naming step must leave newPreset as presetFromDrawCall filled it, because that
    // preset is what the confirm stores.
    editor.startNewPreset();
    editor.setNewName("from call");
    ASSERT_TRUE(confirmNewName(editor, library, editor.newPreset));
    // This comes after the confirm, which still needs the key in newPreset. Afterwards the stored
    // entry holds the key and the editor's template has been emptied of it.
    editor.libraryChanged();
    EXPECT_EQ(library.presets.at("from call").key, key);
    EXPECT_EQ(editor.newPreset.key, DrawCallKey{});  // the next new preset: zero key, full masks
    EXPECT_EQ(editor.newPreset.mask.attribute, ~0ull);
}

}  // namespace
