// The GPU driver tab (inert: its start values, events that change nothing)
// and the saves tab: sizes as text, the save-image check over images from a
// small builder, and imports chosen through the dialog's runner seam into a
// temporary user data folder, each checked for its sentence and for what is
// on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "testbench/temp_folder.h"
#include "ui_fixture.h"
#include "zephr/game_entry.h"
#include "zephr/runtime.h"
#include "zephr/user_data_folder.h"
#include "zephrui/gpu_driver_tab.h"
#include "zephrui/prompt.h"
#include "zephrui/saves_tab.h"
#include "zephrui/ui_event_listener.h"

namespace {

namespace fs = std::filesystem;
using namespace zephrui;

// A started engine and UI state with a document over a model.
class TabTest : public uitest::UiTest {
protected:
    // Gives back null if the document cannot be loaded. A loaded document belongs to the context
    // and stays there until it is unloaded, which Read does with its probe and the other callers
    // leave undone.
    Rml::ElementDocument* Load(const std::string& body) {
        return context->LoadDocumentFromMemory("<rml><body>" + body + "</body></rml>", "tab.rml");
    }
    // Reads a model variable the way a page would: a throwaway paragraph bound to the model shows
    // the expression, and the text it ends up with is the answer. "no document" tells a failed
    // load apart from a variable whose text is empty.
    std::string Read(const std::string& model, const std::string& expression) {
        Rml::ElementDocument* probe = Load("<p data-model='" + model + "'>{{ " + expression + " }}</p>");
        if (!probe) return "no document";
        // The update is what fills in the bound expression, so without it the paragraph's text
        // would not yet be the variable's value.
        context->Update();
        const Rml::Element* paragraph = probe->GetFirstChild();
        const auto* text = paragraph ? dynamic_cast<const Rml::ElementText*>(paragraph->GetFirstChild()) : nullptr;
        std::string shown = text ? text->GetText() : std::string();
        // The text was copied into a string first, because the paragraph and its text element go
        // away with the document.
        context->UnloadDocument(probe);
        return shown;
    }
    // A row firing "set_cur_config_index(argument)" on `type`, with a child.
    Rml::Element* Row(const std::string& model, int argument, const std::string& type) {
        // With type "click" and argument 2 the attribute becomes
        // data-event-click="set_cur_config_index(2)". The same text serves any event type and
        // either tab's model, as both bind a callback of that name.
        Rml::ElementDocument* rows = Load("<div data-model='" + model + "' data-event-" + type +
                                          "=\"set_cur_config_index(" + std::to_string(argument) +
                                          ")\"><span>child</span></div>");
        // The first child of the document is the div with the handler. Its own first child is the
        // span, from which a test can fire an event that bubbles up to the div.
        return rows->GetFirstChild();
    }
};

// The GPU driver tab -------------------------------------------------------

class DriverTab : public TabTest {
protected:
    // The tab's state is global and outlives a test, so it goes back to its start values before
    // the model is bound to it. The base SetUp must come first, since it makes the context.
    void SetUp() override {
        TabTest::SetUp();
        reset_gpu_driver_tab_for_tests();
        make_gpu_driver_bindings(context);
    }
    // Outlives the engine (shut down in TearDown), whose elements hold its listeners.
    UiEventListenerInstancer instancer;
};

TEST_F(DriverTab, StartsUnsupportedAndEmpty) {
    EXPECT_EQ(Read("driver_model", "driver_supported"), "false");
    Rml::ElementDocument* names = Load("<div data-model='driver_model'><span data-for='n : driver_names'>x</span></div>");
    ASSERT_NE(names, nullptr);
    context->Update();
    const Rml::Element* list = names->GetFirstChild();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNumChildren(), 1);  // the hidden template alone
    EXPECT_EQ(Read("driver_model", "driver_index"), "0");
    for (const char* text : {"driver_detail", "driver_selected_name", "driver_device", "driver_loader",
                             "driver_message"})
        EXPECT_EQ(Read("driver_model", text), "") << text;
    EXPECT_EQ(Read("driver_model", "driver_removable"), "false");
    // The index of the focused row starts at -1, the same value a row stores when the pointer
    // leaves it.
    EXPECT_EQ(Read("driver_model", "cur_config_index"), "-1");
}

TEST_F(DriverTab, ItsThreeEventsChangeNothingAndItsFrameHookDoesNothing) {
    register_gpu_driver_events(instancer);
    // The instancer must be in the factory before the document is loaded, because the onclick
    // attributes are turned into listeners through it.
    Rml::Factory::RegisterEventListenerInstancer(&instancer);
    Rml::ElementDocument* document = Load(
        "<button id='s' onclick='gpu_driver_selected'/><button id='i' onclick='gpu_driver_import'/>"
        "<button id='r' onclick='gpu_driver_remove'/>");
    for (const char* id : {"s", "i", "r"}) {
        // Each name is also asked for directly, so a name that was never registered fails here
        // with its id. The click below then runs the listener made from the attribute.
        Rml::EventListener* listener = instancer.InstanceEventListener(
            id == std::string("s") ? "gpu_driver_selected" : id == std::string("i") ? "gpu_driver_import"
                                                                                    : "gpu_driver_remove",
            nullptr);
        ASSERT_NE(listener, nullptr) << id;
        document->GetElementById(id)->DispatchEvent("click", {});
    }
    // Called by hand, since no frame loop runs in the test. The checks that follow cover the three
    // clicks and this call together.
    update_gpu_driver_state();
    // The factory keeps a plain pointer to the instancer, which is a member of this fixture, so it
    // is taken out before the fixture goes away.
    Rml::Factory::RegisterEventListenerInstancer(nullptr);
    const GpuDriverTabState& s = gpu_driver_tab_state();
    EXPECT_FALSE(s.driver_supported);
    EXPECT_TRUE(s.driver_names.empty());
    EXPECT_EQ(s.driver_index, 0);
    EXPECT_TRUE(s.driver_message.empty());
    EXPECT_EQ(s.cur_config_index, -1);
}

// One event on a row and the index it must leave behind. With from_child the event is fired at the
// span inside the row and reaches the handler by bubbling. Since the index is 7 before each case,
// an expected 7 means that the event was ignored.
struct RowCase {
    const char* name;
    int argument;
    const char* type;
    bool from_child;
    int expected;
};

// The rule under test: -1 is ignored only when it comes with a mouseout that began at a child,
// which happens while the pointer is still moving about inside the row. The other cases change one
// condition each: a mouseout of the row itself stores -1, and so does a click from the child.
const RowCase row_cases[] = {
    {"Two", 2, "click", false, 2},
    {"MinusOneMouseoutFromChild", -1, "mouseout", true, 7},
    {"MinusOneMouseoutOfItself", -1, "mouseout", false, -1},
    {"MinusOneOnClick", -1, "click", true, -1},
};

class TabRows : public TabTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TabRows, FollowTheFocusedRowRuleInBothTabs) {
    const RowCase& c = GetParam();
    // This fixture has no SetUp of its own, so both states are reset and then both models bound
    // here, in the same order as in the fixtures of the single tabs.
    reset_gpu_driver_tab_for_tests();
    reset_saves_tab_for_tests();
    make_gpu_driver_bindings(context);
    make_saves_bindings(context);
    for (const char* model : {"driver_model", "saves_model"}) {
        // A reference into the tab's global state, so the test can set the start value and later
        // see what the handler wrote.
        int& index = std::string(model) == "driver_model" ? gpu_driver_tab_state().cur_config_index
                                                          : saves_tab_state().cur_config_index;
        // No case passes 7 as its argument, so a stored value cannot be mistaken for an ignored
        // event.
        index = 7;
        Rml::Element* row = Row(model, c.argument, c.type);
        context->Update();
        Rml::Element* target = c.from_child ? row->GetFirstChild() : row;
        target->DispatchEvent(c.type, {});
        EXPECT_EQ(index, c.expected) << model;
        // Reading the value through the model as well shows that the variable a page sees is this
        // very field.
        EXPECT_EQ(Read(model, "cur_config_index"), std::to_string(c.expected)) << model;
    }
}

// The case's name becomes the last part of the test's name, so it must be unique in the table and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Table, TabRows, ::testing::ValuesIn(row_cases),
                         [](const ::testing::TestParamInfo<RowCase>& row) { return std::string(row.param.name); });

TEST_F(DriverTab, SetCurConfigIndexWithoutArgumentsIsRefused) {
    // 3 differs from the start value of -1, so a reset would show up as well as a wrong store.
    gpu_driver_tab_state().cur_config_index = 3;
    Rml::ElementDocument* document =
        Load("<div data-model='driver_model' data-event-click='set_cur_config_index()'>x</div>");
    context->Update();
    // The exception passes out through DispatchEvent to the test. The index still holds 3
    // afterwards, so the missing argument is noticed before anything is stored.
    EXPECT_THROW(document->GetFirstChild()->DispatchEvent("click", {}), std::out_of_range);
    EXPECT_EQ(gpu_driver_tab_state().cur_config_index, 3);
}

TEST_F(DriverTab, ATakenModelNameIsAnError) {
    // SetUp has already bound the model in this context, so a second call asks for a name in use.
    // A try block is used because the message is checked too, and FAIL covers the case that
    // nothing is thrown.
    try {
        make_gpu_driver_bindings(context);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to make RmlUi data model for the GPU driver menu");
    }
}

// Save images --------------------------------------------------------------

constexpr size_t image_size = 131072;

// A save image: the header text with its checksum, slots filled or left zero.
struct ImageBuilder {
    // 128 * 1024 = 131072 zero bytes. What the builder does not write stays zero, which is how an
    // empty slot looks.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(image_size, 0);

    // The header takes bytes 0 to 255: 13 bytes of text without a terminator, one more nonzero
    // byte, and the checksum in byte 255. The letters add up to 951 and 0x5A is 90, so the sum is
    // 1041 and the stored byte 1041 - 1024 = 17.
    ImageBuilder& header() {
        std::memcpy(bytes.data(), "VELQUORA VALE", 13);
        bytes[100] = 0x5A;
        return seal(0, 255);
    }
    // Slot n (1..4) with data and a right checksum.
    ImageBuilder& slot(int n) {
        // Slots follow the 256 header bytes, 3328 bytes apiece with the checksum in the last. Slot
        // 1 runs from 256 to 3583 and slot 4 from 10240 to 13567, so the four end at 13568.
        const size_t start = 256 + (n - 1) * 3328;
        // A nonzero pattern on every 97th byte is enough to make the slot count as filled. For
        // slot 1 the first byte is 1 and the next, at 97, is 680 & 255 = 168.
        for (size_t i = 0; i < 3327; i += 97) bytes[start + i] = static_cast<uint8_t>(i * 7 + n);
        return seal(start, 3327);
    }
    // Adding one changes the byte whatever it held, as 255 wraps to 0. It can hit the stored
    // checksum (255 or 3583) or a byte that the checksum covers, and either way the two no longer
    // agree.
    ImageBuilder& break_checksum(size_t at) {
        bytes[at] = static_cast<uint8_t>(bytes[at] + 1);
        return *this;
    }
    // Writes the low eight bits of the sum of count bytes into the byte right after them. It must
    // come after the last change to those bytes, or the range is left with a wrong checksum.
    ImageBuilder& seal(size_t start, size_t count) {
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i) sum += bytes[start + i];
        bytes[start + count] = static_cast<uint8_t>(sum & 0xFF);
        return *this;
    }
};

TEST(SaveSize, IsShownInBytesBelowOneKilobyteAndInWholeKilobytesAbove) {
    // Kilobytes are rounded to the nearest: 1500 / 1024 is 1.46 and gives 1, 1536 / 1024 is 1.5
    // and gives 2, 13568 / 1024 is 13.25 and gives 13. There is no larger unit, and the last case
    // needs more than 32 bits.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 bytes"}, {1, "1 bytes"}, {1023, "1023 bytes"}, {1024, "1 KB"}, {1500, "1 KB"},
        {1536, "2 KB"}, {13568, "13 KB"}, {131072, "128 KB"}, {uint64_t(1) << 40, "1073741824 KB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_save_size(bytes), text) << bytes;
}

TEST(SaveImage, IsCheckedByItsTextHeaderChecksumAndOneGoodSlot) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid;
    };
    // An empty slot has sum 0 and a stored 0, so its checksum agrees, yet it must not count as a
    // good slot. In the "wrong text" case byte 12, the last letter, is changed and the header
    // sealed again, so the text alone is at fault.
    const Case cases[] = {
        {"zeros", ImageBuilder{}.bytes, false},
        {"header and empty slots", ImageBuilder{}.header().bytes, false},
        {"slot 1", ImageBuilder{}.header().slot(1).bytes, true},
        {"slot 4 only", ImageBuilder{}.header().slot(4).bytes, true},
        {"bad slot 1, good slot 2", ImageBuilder{}.header().slot(1).break_checksum(3583).slot(2).bytes, true},
        {"bad slot 1 only", ImageBuilder{}.header().slot(1).break_checksum(3583).bytes, false},
        {"bad header checksum", ImageBuilder{}.header().slot(1).break_checksum(255).bytes, false},
        {"wrong text", ImageBuilder{}.header().slot(1).break_checksum(12).seal(0, 255).bytes, false},
        {"checked part only", [] {
             auto b = ImageBuilder{}.header().slot(3).bytes;
             // 13568 = 256 + 4 * 3328 is the end of slot 4. The check needs nothing beyond it,
             // though an import also demands the full file size.
             b.resize(13568);
             return b;
         }(), true},
        {"one byte short", [] {
             auto b = ImageBuilder{}.header().slot(3).bytes;
             // Only the checksum byte of the empty slot 4 is cut off and slot 3 is still whole, so
             // the image is refused for its length.
             b.resize(13567);
             return b;
         }(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(validate_save_image(c.bytes), c.valid) << c.name;
    const uint8_t three[] = {200, 100, 7};
    // 200 + 100 + 7 = 307, and 307 - 256 = 51: the sum is cut to one byte.
    EXPECT_EQ(save_checksum(three, 3), 51);
}

// Imports ------------------------------------------------------------------

// The dialog's answer: a path, or a cancel.
std::string dialog_answer;
bool dialog_cancels = false;
// Counts the runs of the runner, so a test can prove that no dialog was opened.
int dialogs_shown = 0;

// Stands in for running the zenity command and ignores its arguments. As with the real one, a
// choice is exit status 0 with the path and a newline, and a cancel is status 1 with no output. It
// returns true for both, because the command did run.
bool fake_zenity(const std::vector<std::string>&, int& status, std::string& output) {
    ++dialogs_shown;
    status = dialog_cancels ? 1 : 0;
    output = dialog_cancels ? "" : dialog_answer + "\n";
    return true;
}

// The games, the run state, the user data folder, the dialog runner, the prompt and the tab's
// state are all global, so they are set up afresh for each test and the fakes are taken out again
// afterwards.
class SavesTab : public TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        zephr::reset_games_for_tests();
        zephr::GameEntry game;
        // The save's file name is made from this id: saves/velquora.us.bin under the user data
        // folder. The game and the folder are in place before the bindings are made, as the first
        // test reads the path without a refresh.
        game.game_id = "velquora.us";
        game.save_type = 5;
        zephr::register_game(game);
        zephr::set_user_data_folder(folder.path());
        zephr::reset_game_run_state_for_tests();
        platform::set_dialog_command_runner(fake_zenity);
        dialog_answer.clear();
        dialog_cancels = false;
        dialogs_shown = 0;
        reset_prompt_for_tests();
        init_prompt_context();
        reset_saves_tab_for_tests();
        make_saves_bindings(context);
    }
    void TearDown() override {
        platform::set_dialog_command_runner(nullptr);
        zephr::reset_game_run_state_for_tests();
        zephr::reset_games_for_tests();
        reset_saves_tab_for_tests();
        // The prompt's elements live in the engine, so it is reset while the engine is still up.
        // The base TearDown, which shuts the engine down, comes last.
        reset_prompt_for_tests();
        TabTest::TearDown();
    }
    fs::path save() const { return folder / "saves" / "velquora.us.bin"; }
    // Puts a save on disk behind the tab's back. The model is not told, so tests that depend on
    // its values call refresh_saves_model afterwards.
    void put_save(const std::vector<uint8_t>& bytes) {
        fs::create_directories(save().parent_path());
        testbench::write_file(save(), bytes);
    }
    fs::path backup() const { return folder / "saves" / "velquora.us.bin.pre-import.bak"; }
    // Writes the file to be imported into a folder apart from the user data, so it never mixes
    // with the save and its backup. Without a name each call overwrites the same chosen.bin.
    fs::path chosen(const std::vector<uint8_t>& bytes, const std::string& name = "chosen.bin") {
        const fs::path path = outside / name;
        testbench::write_file(path, bytes);
        return path;
    }
    // The whole import as the tab runs it: the event, the prompt's confirm
    // button, the dialog answering `path`.
    std::string import_through_prompt(const fs::path& path) {
        dialog_answer = path.string();
        on_saves_import();
        // Button 0 confirms. The dialog and the import both run inside this call, so the message
        // is ready as soon as it returns.
        prompt_parts().buttons[0]->get_base()->DispatchEvent("click", {});
        return saves_tab_state().saves_message;
    }

    testbench::TempFolder folder;
    // Both folders are members, so they last through TearDown, and each test gets new ones.
    testbench::TempFolder outside;
};

TEST_F(SavesTab, WithNoSaveTheModelSaysSoAndAnImportWritesNoBackup) {
    EXPECT_EQ(Read("saves_model", "saves_path"), save().string());
    EXPECT_EQ(Read("saves_model", "saves_detail"), "no save file yet");
    EXPECT_EQ(Read("saves_model", "saves_has_save"), "false");
    EXPECT_EQ(Read("saves_model", "saves_importable"), "true");
    EXPECT_EQ(Read("saves_model", "saves_message"), "");
    const auto image = ImageBuilder{}.header().slot(1).bytes;
    // Opened the first time only to read its text. It is closed again below, before
    // import_through_prompt opens it anew.
    on_saves_import();
    update_shown_contexts();
    const auto* body = dynamic_cast<const Rml::ElementText*>(prompt_parts().content->get_base()->GetFirstChild());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetText(), "There is no save here yet, so nothing will be replaced.");
    close_prompt();
    EXPECT_EQ(import_through_prompt(chosen(image)), "Imported. Start the game and load your file as usual.");
    EXPECT_EQ(testbench::read_file(save()), image);
    EXPECT_FALSE(fs::exists(backup()));
    // The copy is first written under this name next to the save, and nothing of it may remain
    // after a successful import.
    EXPECT_FALSE(fs::exists(folder / "saves" / "velquora.us.bin.importtemp"));
    // No refresh is called here, so the import itself has brought the model up to date.
    EXPECT_EQ(Read("saves_model", "saves_detail"), "128 KB");
    EXPECT_EQ(Read("saves_model", "saves_has_save"), "true");
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(SavesTab, ImportingOverASaveKeepsItAsTheBackupAndASecondImportReplacesTheBackup) {
    const auto first = ImageBuilder{}.header().slot(1).bytes;
    const auto second = ImageBuilder{}.header().slot(2).bytes;
    const auto third = ImageBuilder{}.header().slot(3).bytes;
    put_save(first);
    // The save was written after the model was bound, so the model must look at the disk again.
    refresh_saves_model();
    on_saves_import();
    update_shown_contexts();
    const auto* body = dynamic_cast<const Rml::ElementText*>(prompt_parts().content->get_base()->GetFirstChild());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetText(),
              "This replaces the save this app is using. The current one is kept alongside it as a .pre-import.bak "
              "file, and can be put back by hand.");
    close_prompt();
    const std::string kept = "Imported. Start the game and load your file as usual. The save that was here has been "
                             "kept as velquora.us.bin.pre-import.bak";
    EXPECT_EQ(import_through_prompt(chosen(second)), kept);
    EXPECT_EQ(testbench::read_file(save()), second);
    EXPECT_EQ(testbench::read_file(backup()), first);
    // There is one backup only: the save from the import before moves into it, and the very first
    // save is gone from both places.
    EXPECT_EQ(import_through_prompt(chosen(third)), kept);
    EXPECT_EQ(testbench::read_file(save()), third);
    EXPECT_EQ(testbench::read_file(backup()), second);
}

TEST_F(SavesTab, RejectedFilesLeaveTheSaveAloneWithTheirSentence) {
    const auto old = ImageBuilder{}.header().slot(4).bytes;
    put_save(old);
    refresh_saves_model();
    const std::string not_velquora = "That file is the right size but does not hold Velquora save data. A save from "
                                     "a different emulator can be the same size without being the same format.";
    // Cut to 13568 bytes this image still passes validate_save_image, so its refusal shows that
    // the import checks the file size on its own and before the contents.
    auto valid_start = ImageBuilder{}.header().slot(1).bytes;
    valid_start.resize(13568);
    fs::create_directories(outside / "dir.bin");
    const std::pair<fs::path, std::string> cases[] = {
        {chosen(std::vector<uint8_t>(512, 1), "small.bin"),
         "That file is 512 bytes. A save file for this game is 128 KB, so this is not one."},
        {chosen(valid_start, "start.bin"), "That file is 13 KB. A save file for this game is 128 KB, so this is not one."},
        {chosen(std::vector<uint8_t>(image_size, 0), "zeros.bin"), not_velquora},
        {chosen(ImageBuilder{}.header().bytes, "empty_slots.bin"), not_velquora},
        {outside / "missing.bin", "That is not a file this app can read."},
        {outside / "dir.bin", "That is not a file this app can read."},
    };
    for (const auto& [path, sentence] : cases) {
        EXPECT_EQ(import_through_prompt(path), sentence) << path;
        EXPECT_EQ(testbench::read_file(save()), old);
        // With no backup after a refusal, the chosen file must have been checked before the
        // current save was copied.
        EXPECT_FALSE(fs::exists(backup()));
    }
}

TEST_F(SavesTab, AFileInTheWayOfTheSaveFolderIsNamedAndNothingIsWritten) {
    // A plain file takes the name the save folder needs. Nothing can exist below it, so the tab
    // still reports that there is no save.
    testbench::write_text_file(folder / "saves", "not a folder");
    refresh_saves_model();
    EXPECT_EQ(Read("saves_model", "saves_detail"), "no save file yet");
    const fs::path path = chosen(ImageBuilder{}.header().slot(1).bytes);
    EXPECT_EQ(import_through_prompt(path), "A file is in the way of the save folder \"" + (folder / "saves").string() +
                                               "\". Delete that file and try again -- the folder will be recreated.");
    EXPECT_EQ(testbench::read_text_file(folder / "saves"), "not a folder");
}

TEST_F(SavesTab, ADirectoryAtTheSavePathIsNotASave) {
    // This makes a folder named velquora.us.bin. The path exists without being a regular file, so
    // the detail differs from the one for a missing save while saves_has_save stays false.
    fs::create_directories(save());
    refresh_saves_model();
    EXPECT_EQ(Read("saves_model", "saves_has_save"), "false");
    EXPECT_EQ(Read("saves_model", "saves_detail"), "something that is not a save file is at this path");
}

TEST_F(SavesTab, AFailedCopyLeavesTheOldSaveAndTheBackupWritten) {
    const auto old = ImageBuilder{}.header().slot(1).bytes;
    put_save(old);
    // The staging file cannot be written: a folder stands at its name.
    fs::create_directories(folder / "saves" / "velquora.us.bin.importtemp");
    const std::string sentence = import_through_prompt(chosen(ImageBuilder{}.header().slot(2).bytes));
    // A search from the end that may only match at 0 is a test for the beginning. The cause after
    // the colon is not fixed, so the next line only asks that there is one.
    EXPECT_EQ(sentence.rfind("Could not copy the save file into place: ", 0), 0u) << sentence;
    EXPECT_GT(sentence.size(), std::string("Could not copy the save file into place: ").size());
    EXPECT_EQ(testbench::read_file(save()), old);
    // The backup is made before the new file is staged, so it is already there when the copy
    // fails, and both files hold the old save.
    EXPECT_EQ(testbench::read_file(backup()), old);
}

TEST_F(SavesTab, AFailedBackupChangesNothing) {
    const auto old = ImageBuilder{}.header().slot(1).bytes;
    put_save(old);
    // The backup is staged under its own name plus .importtemp, so a folder there makes it fail.
    // The import must then stop before it touches the save.
    fs::create_directories(folder / "saves" / "velquora.us.bin.pre-import.bak.importtemp");
    const std::string sentence = import_through_prompt(chosen(ImageBuilder{}.header().slot(2).bytes));
    EXPECT_EQ(sentence.rfind("Could not back up the save that is already there, so nothing was changed: ", 0), 0u)
        << sentence;
    EXPECT_EQ(testbench::read_file(save()), old);
}

TEST_F(SavesTab, CancellingThePromptKeepsTheMessageAndCancellingTheDialogEmptiesIt) {
    set_saves_message("earlier");
    on_saves_import();
    // Button 2 cancels. The import never begins, so the dialog stays closed and the earlier
    // message is kept.
    prompt_parts().buttons[2]->get_base()->DispatchEvent("click", {});
    EXPECT_EQ(dialogs_shown, 0);
    EXPECT_EQ(Read("saves_model", "saves_message"), "earlier");
    dialog_cancels = true;
    on_saves_import();
    prompt_parts().buttons[0]->get_base()->DispatchEvent("click", {});
    // One dialog for two prompts: the cancelled prompt opened none, the confirmed one did. By then
    // the import has begun, so the old message is cleared even though no file was chosen.
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_EQ(Read("saves_model", "saves_message"), "");
}

TEST_F(SavesTab, TheGameStartingWhileTheDialogIsOpenCancelsTheImport) {
    const fs::path path = chosen(ImageBuilder{}.header().slot(1).bytes);
    zephr::set_game_run_state(zephr::game_state::start_requested);
    // Calls the step after the dialog directly, with the start already requested. The image is
    // valid, so the run state alone is the reason for the refusal.
    EXPECT_EQ(import_save_file(path), "The game started while the file was being chosen. Importing was cancelled.");
    EXPECT_FALSE(fs::exists(save()));
}

TEST_F(SavesTab, ImportingIsOffWithinOneFrameOfTheStartAndTheEventThenDoesNothing) {
    EXPECT_EQ(Read("saves_model", "saves_importable"), "true");
    // One frame passes before the start and one after it. That single later call must be enough to
    // switch importing off.
    update_saves_game_state();
    zephr::set_game_run_state(zephr::game_state::start_requested);
    update_saves_game_state();
    EXPECT_EQ(Read("saves_model", "saves_importable"), "false");
    // The event checks for itself whether importing is allowed, so even a click that arrives late
    // opens neither prompt nor dialog.
    on_saves_import();
    EXPECT_FALSE(is_prompt_open());
    EXPECT_EQ(dialogs_shown, 0);
}

TEST_F(SavesTab, ATakenModelNameIsAnError) {
    // The model was bound in SetUp, so its name is already in use in this context.
    try {
        make_saves_bindings(context);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to make RmlUi data model for the saves menu");
    }
}

}  // namespace
