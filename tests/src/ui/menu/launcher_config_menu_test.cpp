// The launcher and the configuration menu over small documents in a
// temporary assets folder: the ROM check's answers through a fake dialog and
// check, the background's three log lines, the launcher's events, closing
// the menu with and without changed graphics options, the tab strip's drag
// scrolling and tab changes, and the restart button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rml/ElementDocument.h"
#include "rml/Input.h"
#include "testbench/temp_folder.h"
#include "ui_fixture.h"
#include "vantrel/graphics_config.h"
#include "velquora/menu/config_menu.h"
#include "velquora/menu/config_menu_models.h"
#include "velquora/menu/launcher_menu.h"
#include "velquora/rom_identity.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_event_listener.h"

namespace {

namespace fs = std::filesystem;
using namespace velquora::menu;
using zephr::RomCheckResult;

// Sends the menus' named events and checks what they leave behind: shown contexts, the active tab,
// graphics options, the prompt and the number of saves. SetUp() writes both documents and puts
// fakes in place of the asset lookup, file dialog, ROM check and settings saver. A test then calls
// start_menus(), which loads the documents, so changes to the files must come before it. The
// menus, prompt, run state and graphics options live in global state, which is why the fixture
// resets them around the tests.
constexpr const char* launcher_document = R"(<rml><body>
<div id="valid" data-model="launcher_model" data-if="rom_valid">valid</div>
<div id="version" data-model="launcher_model">{{ version_number }}</div>
</body></rml>)";

// A tab set of seven tabs, 100 px wide each, in a 300 px strip.
constexpr const char* menu_document = R"(<rml><head><style>
tabs { display: flex; width: 300px; height: 40px; overflow: hidden; }
tab { display: block; flex-shrink: 0; width: 100px; height: 40px; }
</style></head><body>
<tabset id="config_tabset">
<tab>General</tab><panel/><tab>Controls</tab><panel/><tab>Graphics</tab><panel/><tab>Sound</tab><panel/>
<tab>Mods</tab><panel/><tab>Saves</tab><panel/><tab>Driver</tab><panel/>
</tabset>
<button id="config__close-menu-button"/><button id="config__quit-game-button"/>
<button id="config__restart-game-button"/>
</body></rml>)";

// Takes the place of the renderer's image queue and keeps "name:byte count" for each image file
// queued, so a test sees both which image was passed on and that its bytes arrived whole. Raw RGBA
// images are ignored.
struct ImageLog final : zephrui::ImageQueue {
    void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes) override {
        names.push_back(name + ":" + std::to_string(bytes.size()));
    }
    void queue_image_from_bytes_rgba32(const std::string&, std::vector<uint8_t>, int32_t, int32_t) override {}
    std::vector<std::string> names;
};

// Both counters stand outside the fixture so that the hooks can be lambdas without captures;
// SetUp() sets them to zero, so each test counts from there.
int saves = 0;
int mods_navigation_calls = 0;

class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_graphics_config_for_tests();
        reset_launcher_for_tests();
        reset_config_menu_for_tests();
        zephrui::reset_prompt_for_tests();
        zephrui::init_prompt_context();
        zephrui::ui_state()->render_interface = &images;
        saves = 0;
        mods_navigation_calls = 0;
        set_config_saver_for_tests([] { ++saves; });
        set_config_menu_mod_hooks({nullptr, [] { ++mods_navigation_calls; }});
        testbench::write_text_file(assets / "launcher.rml", launcher_document);
        testbench::write_text_file(assets / "config_menu.rml", menu_document);
        // Starts from the default services and replaces three of them, so anything else keeps its
        // default behaviour.
        LauncherServices services = default_launcher_services();
        services.asset_path = [this](const std::string& name) { return assets / name; };
        // Answers at once on the calling thread, so everything "select_rom" sets off is finished
        // when fire() returns. The path is passed even when `dialog_chosen` is false, so the
        // launcher has to go by the flag and not by the path.
        services.open_file_dialog = [this](const std::function<void(bool, const fs::path&)>& callback) {
            callback(dialog_chosen, assets / "offered.z64");
        };
        // Logs the file name and the game id, then gives the answer the test chose; no file is
        // opened.
        services.check_and_store_rom = [this](const fs::path& path, const std::string& game) {
            checked.push_back(path.filename().string() + " " + game);
            return check_answer;
        };
        set_launcher_services_for_tests(services);
    }
    void TearDown() override {
        // The menus are destroyed before the global state they work with is reset and before the
        // base fixture is taken down.
        menu.reset();
        launcher.reset();
        zephrui::reset_prompt_for_tests();
        reset_config_menu_for_tests();
        reset_launcher_for_tests();
        velquora::menu::reset_config_menu_models_for_tests();
        zephr::reset_game_run_state_for_tests();
        UiTest::TearDown();
    }

    // The UI start-up's order for both menus.
    void start_menus(bool with_models = false) {
        // Events and bindings come before the documents, because a document looks up its data
        // model while it loads, and launcher.rml names launcher_model. The small config_menu.rml
        // names no model, so the configuration menu's are bound only on request. A failed ASSERT
        // here leaves only this helper; the test itself goes on.
        launcher = create_launcher_menu();
        menu = create_config_menu();
        launcher->register_events(instancer);
        menu->register_events(instancer);
        launcher->make_bindings(context);
        if (with_models) menu->make_bindings(context);
        launcher->load_document();
        menu->load_document();
        ASSERT_NE(get_launcher_context_id().get_document(), nullptr);
        ASSERT_NE(get_config_menu_context_id().get_document(), nullptr) << ::testing::PrintToString(system.lines);
    }
    // Gets the listener by its event name, as an inline event attribute in a document would, and
    // hands it an event without a target element. This lets a test fire events for which the small
    // documents have no button. An unknown name gives no listener and fails the test.
    void fire(const std::string& name, Rml::Dictionary parameters = {}, const std::string& type = "click") {
        Rml::EventListener* listener = instancer.InstanceEventListener(name, nullptr);
        ASSERT_NE(listener, nullptr) << name;
        Rml::Event event(nullptr, Rml::GetEventId(type), type, std::move(parameters));
        listener->ProcessEvent(event);
    }
    Rml::Element* launcher_element(const std::string& id) {
        return get_launcher_context_id().get_document()->GetElementById(id);
    }
    Rml::Element* menu_element(const std::string& id) {
        return get_config_menu_context_id().get_document()->GetElementById(id);
    }
    // The ids in the order the UI state holds them. Comparing the whole list also proves that
    // nothing else is shown.
    std::vector<zephrui::ContextId> shown() {
        std::vector<zephrui::ContextId> ids;
        for (const zephrui::ShownContext& s : zephrui::ui_state()->shown_contexts) ids.push_back(s.id);
        return ids;
    }
    // The element that holds the tabs themselves, without their panels, so child 2 is the third
    // tab.
    Rml::Element* strip() { return find_child_by_tag(get_config_tabset(), "tabs"); }

    // Must be declared before `assets`, which is initialised from its path; members are
    // initialised in the order of their declaration.
    testbench::TempFolder folder;
    fs::path assets = folder.path();
    ImageLog images;
    zephrui::UiEventListenerInstancer instancer;
    std::unique_ptr<zephrui::MenuController> launcher;
    std::unique_ptr<zephrui::MenuController> menu;
    bool dialog_chosen = true;
    RomCheckResult check_answer = RomCheckResult::ok;
    std::vector<std::string> checked;
};

// ---- launcher ---------------------------------------------------------------------

struct RomCase {
    // The number is cast to RomCheckResult; 0 is the one success.
    int code;
    std::string message;  // empty: no message box
};

// Displayed: its own display is not none (the documents themselves are hidden).
bool displayed(const Rml::Element* element) { return element->GetProperty("display")->ToString() != "none"; }

// Returns a std::string so that the table can join string literals to it with +.
std::string sha1_text() { return velquora::expected_rom_sha1; }

class RomTable : public MenuTest, public ::testing::WithParamInterface<RomCase> {};

TEST_P(RomTable, EachAnswerOfTheCheckGivesItsMessageAndOnlyASuccessMakesTheRomValid) {
    start_menus();
    // The data-if condition takes effect during an update; without one the element would not be
    // hidden yet.
    context->Update();
    ASSERT_FALSE(displayed(launcher_element("valid")));
    check_answer = static_cast<RomCheckResult>(GetParam().code);
    fire("select_rom");
    // Whatever the answer, the check has run exactly once, on the file the dialog offered and for
    // this game's id.
    EXPECT_EQ(checked, (std::vector<std::string>{"offered.z64 velquora.us"}));
    if (GetParam().message.empty()) {
        EXPECT_TRUE(uitest::message_boxes().empty());
    } else {
        EXPECT_EQ(uitest::message_boxes(), (std::vector<std::string>{GetParam().message}));
    }
    const bool valid = GetParam().code == 0;
    EXPECT_EQ(launcher_rom_valid(), valid);
    context->Update();  // the dirty mark reaches the document
    EXPECT_EQ(displayed(launcher_element("valid")), valid);
}

// Codes 3 and 5 take the hash from the program's own constant, so the table still holds when the
// expected ROM changes.
INSTANTIATE_TEST_SUITE_P(
    Codes, RomTable,
    ::testing::Values(
        RomCase{0, ""}, RomCase{1, "Failed to open ROM file."}, RomCase{2, "This is not a valid ROM file."},
        RomCase{3, "This is not a Velquora ROM.\n\nThis port needs a dump of the NTSC-U (USA) cartridge -- sha1 " + sha1_text() + "."},
        RomCase{4, "This game isn't supported yet."},
        RomCase{5, "This is Velquora, but not the version this port expects.\n\nIt needs an unmodified dump of the NTSC-U "
                   "(USA) cartridge -- sha1 " + sha1_text() +
                       ". Other regions, patched ROMs and pre-decompressed images will not match."},
        RomCase{6, "An unknown error has occurred."}));

TEST_F(MenuTest, ACancelledDialogChecksNothingAndShowsNothing) {
    start_menus();
    // The dialog still hands over a path, but as not chosen: the check must not run, and no
    // message appears, since cancelling is not an error.
    dialog_chosen = false;
    fire("select_rom");
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(uitest::message_boxes().empty());
    EXPECT_FALSE(launcher_rom_valid());
}

TEST_F(MenuTest, RomSelectedMarksTheRomValidAndTheVersionIsShown) {
    start_menus();
    // This event marks the ROM valid by itself, with neither the dialog nor the check involved.
    fire("rom_selected");
    context->Update();
    EXPECT_TRUE(displayed(launcher_element("valid")));
    const auto* text = dynamic_cast<const Rml::ElementText*>(launcher_element("version")->GetFirstChild());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), zephr::get_project_version().to_string());
}

TEST_F(MenuTest, TheBackgroundGivesOneOfThreeLinesAndLoadsOnce) {
    const std::string path = (assets / "launcher_background.png").string();
    testing::internal::CaptureStderr();
    load_launcher_background();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ui] launcher background not found at " + path +
                  " -- the launcher will draw its flat background instead\n");

    // The background loads once until the next reset, so each further case starts with one and
    // then installs the asset lookup again.
    reset_launcher_for_tests();
    set_launcher_services_for_tests({nullptr, nullptr, [this](const std::string& n) { return assets / n; }});
    // An existing but empty file counts as unreadable, and no image is queued.
    testbench::write_file(assets / "launcher_background.png", {});
    testing::internal::CaptureStderr();
    load_launcher_background();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ui] launcher background at " + path + " could not be read\n");
    EXPECT_TRUE(images.names.empty());

    reset_launcher_for_tests();
    set_launcher_services_for_tests({nullptr, nullptr, [this](const std::string& n) { return assets / n; }});
    // Five bytes that are no real image are enough: they are queued as they are, and the count
    // appears both in the log line and in the image log.
    testbench::write_file(assets / "launcher_background.png", {1, 2, 3, 4, 5});
    testing::internal::CaptureStderr();
    load_launcher_background();
    load_launcher_background();  // a second call does nothing
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ui] launcher background registered as \"?/launcher/background\" (5 bytes from " + path + ")\n");
    EXPECT_EQ(images.names, (std::vector<std::string>{"?/launcher/background:5"}));
}

TEST_F(MenuTest, OpenModsLeavesOnlyTheMenuShownOnTabFourAndTheOtherTabsAsAsked) {
    start_menus();
    zephrui::show_context(get_launcher_context_id());
    fire("open_mods");
    // The launcher was shown before; opening the menu from it hides it.
    EXPECT_EQ(shown(), (std::vector<zephrui::ContextId>{get_config_menu_context_id()}));
    EXPECT_EQ(get_config_tabset()->GetActiveTab(), 4);
    fire("open_controls");
    EXPECT_EQ(get_config_tabset()->GetActiveTab(), 1);
    fire("open_settings");
    EXPECT_EQ(get_config_tabset()->GetActiveTab(), 0);
    EXPECT_EQ(shown(), (std::vector<zephrui::ContextId>{get_config_menu_context_id()}));
}

TEST_F(MenuTest, StartGameWithAValidRomStartsTheGameAndHidesEverything) {
    start_menus();
    zephrui::show_context(get_launcher_context_id());
    fire("start_game");  // no valid ROM yet: refused
    // The refusal leaves the launcher as the one shown context, so the player can still choose a
    // ROM.
    EXPECT_FALSE(zephr::is_game_started());
    EXPECT_EQ(shown().size(), 1u);
    fire("rom_selected");
    fire("start_game");
    EXPECT_TRUE(zephr::is_game_started());
    EXPECT_EQ(zephr::get_current_game_id(), "velquora.us");
    EXPECT_TRUE(shown().empty());
}

// ---- configuration menu ----------------------------------------------------------------

TEST(ConfigTabIndex, OnlyOneToSixAreKept) {
    // Anything outside 1 to 6 falls back to the first tab. With seven tabs, 6 is the last index
    // and 7 the first one too high.
    const std::vector<std::pair<int, int>> cases = {{-1, 0}, {0, 0}, {1, 1}, {4, 4}, {6, 6}, {7, 0}, {9, 0}};
    for (const auto& [tab, index] : cases) EXPECT_EQ(config_tab_index(tab), index) << tab;
}

TEST_F(MenuTest, OpeningTabNineActivatesTabZero) {
    start_menus();
    // Leaves tab 0 first; otherwise the check below would also pass if the call for tab 9 did
    // nothing.
    open_config_tab(3);
    open_config_tab(9);
    EXPECT_EQ(get_config_tabset()->GetActiveTab(), 0);
}

TEST_F(MenuTest, ClosingUnchangedSavesAndShowsTheLauncherBeforeAStartAndNothingAfter) {
    start_menus();
    zephrui::show_context(get_config_menu_context_id());
    fire("close_config_menu");
    EXPECT_FALSE(zephrui::is_prompt_open());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(shown(), (std::vector<zephrui::ContextId>{get_launcher_context_id()}));

    // From here on the game counts as started, so closing the menu saves again but no longer
    // brings the launcher back. The launcher shown by the first close is hidden by hand first.
    zephr::start_game("velquora.us");
    zephrui::hide_all_contexts();
    zephrui::show_context(get_config_menu_context_id());
    EXPECT_TRUE(is_config_menu_shown());
    fire("close_config_menu");
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(is_config_menu_shown());
}

TEST_F(MenuTest, AChangedOptionAsksWithDiscardFocusedAndApplyMakesTheLiveOptionsThePendingOnes) {
    start_menus();
    zephrui::show_context(get_config_menu_context_id());
    // Edits the pending options only. One difference from the live ones is enough for closing to
    // ask.
    pending_graphics_config().rr_manual_value = 75;
    fire("close_config_menu");
    ASSERT_TRUE(zephrui::is_prompt_open());
    EXPECT_EQ(saves, 0);  // the menu stays while the question is open
    const zephrui::PromptParts parts = zephrui::prompt_parts();
    EXPECT_EQ(context->GetFocusElement(), parts.buttons[2]->get_base());  // "Discard"
    parts.buttons[0]->get_base()->DispatchEvent("click", {});              // "Apply"
    // Apply copies the pending value to the live options, and only then is the close carried out,
    // with its single save.
    EXPECT_EQ(vantrel::get_graphics_config().rr_manual_value, 75);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(is_config_menu_shown());
}

TEST_F(MenuTest, DiscardMakesThePendingOptionsTheLiveOnes) {
    start_menus();
    zephrui::show_context(get_config_menu_context_id());
    // A copy, so the checks below compare with the values from before the question.
    const auto live = vantrel::get_graphics_config();
    // Any value other than the live one would do; the offset just guarantees a difference.
    pending_graphics_config().ds_option = live.ds_option + 2;
    fire("close_config_menu");
    ASSERT_TRUE(zephrui::is_prompt_open());
    zephrui::prompt_parts().buttons[2]->get_base()->DispatchEvent("click", {});
    EXPECT_EQ(pending_graphics_config().ds_option, live.ds_option);
    EXPECT_EQ(vantrel::get_graphics_config().ds_option, live.ds_option);
    // Discard drops the graphics changes only: the menu still closes and saves the settings once.
    EXPECT_EQ(saves, 1);
}

TEST_F(MenuTest, EscapeClosesTheMenuButDoesNothingWhileAPromptIsOpen) {
    start_menus();
    zephrui::show_context(get_config_menu_context_id());
    velquora::open_quit_game_prompt();
    // The key goes to the menu's own handler while the quit question is open. The handler has to
    // ignore it, or one Escape would close the menu beneath the question.
    fire("config_keydown", {{"key_identifier", static_cast<int>(Rml::Input::KI_ESCAPE)}}, "keydown");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(is_config_menu_shown());
    zephrui::prompt_parts().buttons[2]->get_base()->DispatchEvent("click", {});  // "Cancel"
    EXPECT_FALSE(zephr::is_game_started());
    // The same event again, now without a prompt, closes the menu: the open prompt was all that
    // held it back.
    fire("config_keydown", {{"key_identifier", static_cast<int>(Rml::Input::KI_ESCAPE)}}, "keydown");
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(is_config_menu_shown());
}

TEST_F(MenuTest, TheRestartButtonIsHiddenAfterOneFrame) {
    start_menus();
    EXPECT_TRUE(displayed(menu_element("config__restart-game-button")));
    hide_restart_button();
    // The button's own display property is read back directly, with no update in between.
    EXPECT_FALSE(displayed(menu_element("config__restart-game-button")));
}

// `move` is the distance in pixels from the press. The limit itself does not count: 12 either way
// is still a click, 13 is a drag.
struct DragCase {
    float move;
    bool scrolls;
};

class TabStripDrag : public MenuTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TabStripDrag, APressMovedBeyondTwelvePixelsScrollsAndSwallowsTheClick) {
    start_menus();
    zephrui::show_context(get_config_menu_context_id());
    // Lays out the strip; before that it has no size and could not be scrolled.
    context->Update();
    Rml::Element* tabs = strip();
    ASSERT_NE(tabs, nullptr);
    // Seven tabs of 100 px in a 300 px strip can scroll from 0 to 400, so a start at 100 leaves
    // room in both directions. The ASSERT makes sure the position was taken and not clamped.
    tabs->SetScrollLeft(100.0f);
    ASSERT_EQ(tabs->GetScrollLeft(), 100.0f);
    Rml::Element* tab = tabs->GetChild(2);
    // The events go to a tab and reach the strip from there, as they do with a real pointer.
    tab->DispatchEvent("mousedown", {{"button", 0}, {"mouse_x", 200.0f}});
    tab->DispatchEvent("mousemove", {{"mouse_x", 200.0f + GetParam().move}});
    // The tabs follow the pointer, so the scroll position moves against it: 13 to the right gives
    // 87, 13 to the left gives 113. The whole distance from the press counts, not just the part
    // beyond the limit.
    EXPECT_EQ(tabs->GetScrollLeft(), GetParam().scrolls ? 100.0f - GetParam().move : 100.0f);
    tab->DispatchEvent("mouseup", {{"button", 0}});
    tab->DispatchEvent("click", {{"button", 0}});
    // After a drag the click must not reach the tab set, so tab 0 stays active. Without one, the
    // click selects the pressed tab, index 2. The release comes first, so the drag has to be
    // remembered until the click arrives.
    EXPECT_EQ(get_config_tabset()->GetActiveTab(), GetParam().scrolls ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Moves, TabStripDrag,
                         ::testing::Values(DragCase{12.0f, false}, DragCase{-12.0f, false}, DragCase{13.0f, true},
                                           DragCase{-13.0f, true}));

TEST_F(MenuTest, ATabChangeToTheModsTabSetsUpItsNavigationAndOthersResetTheTabs) {
    start_menus();
    get_config_tabset()->SetActiveTab(4);
    EXPECT_EQ(mods_navigation_calls, 1);
    // Plants a value for the next tab change to clear; without it, "auto" could simply be the
    // untouched default.
    strip()->GetChild(0)->SetProperty("nav-down", "none");
    get_config_tabset()->SetActiveTab(2);
    // Leaving the Mods tab for another one does not call the hook again.
    EXPECT_EQ(mods_navigation_calls, 1);
    for (int i = 0; i < strip()->GetNumChildren(); ++i)
        EXPECT_EQ(strip()->GetChild(i)->GetProperty("nav-down")->ToString(), "auto") << i;
}

// The UI's shut-down destroys the contexts before the menus.
TEST_F(MenuTest, TheMenuOutlivingItsDocumentLetsGoOfNothing) {
    start_menus();
    zephrui::destroy_all_contexts();
    // Unloading shortens the context's list, so the loop asks for document 0 again each time
    // instead of counting up.
    for (Rml::ElementDocument* document = context->GetDocument(0); document; document = context->GetDocument(0))
        context->UnloadDocument(document);
    auto* config = dynamic_cast<ConfigMenu*>(menu.get());
    ASSERT_NE(config, nullptr);
    // Both helpers must have dropped their element pointers when the elements went. The menu
    // outlives its document here, and its destructor would otherwise work on freed elements.
    EXPECT_EQ(config->tabset_listener.tabset, nullptr);
    EXPECT_EQ(config->drag_scroller.tab_strip, nullptr);
    menu.reset();  // no use of the destroyed elements (AddressSanitizer)
}

TEST_F(MenuTest, ADocumentWithoutTheTabSetStillLoadsAndCloses) {
    // Replaces the file SetUp() wrote, which works because the document is only read in
    // start_menus().
    testbench::write_text_file(assets / "config_menu.rml", "<rml><body><div id='x'/></body></rml>");
    start_menus();
    EXPECT_EQ(get_config_tabset(), nullptr);
    // With no tab set to switch, the call has to return without touching one; closing still saves.
    open_config_tab(2);
    zephrui::show_context(get_config_menu_context_id());
    close_config_menu();
    EXPECT_EQ(saves, 1);
}

}  // namespace
