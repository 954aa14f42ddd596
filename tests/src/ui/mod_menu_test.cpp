// The mod menu in a headless context over the real mod manager with folder
// mods in a temporary user folder: the list, its navigation, selection,
// enabling, the deferred refresh, the game-start lock and drag reordering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mod_test_packages.h"
#include "platform/file_dialog.h"
#include "rml/ElementDocument.h"
#include "rml/Elements.h"
#include "testbench/fake_clock.h"
#include "testbench/temp_folder.h"
#include "ui_fixture.h"
#include "zephr/mods.h"
#include "zephr/runtime.h"
#include "zephrui/drop_files.h"
#include "zephrui/mod_config_menu.h"
#include "zephrui/mod_menu.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace zephrui;
using P = Rml::PropertyId;

// Each test runs on its own temporary user folder, mod manager and fake clock. Mods are written to
// disk first, then scanned, then shown by a menu under the context's root element. Requests to the
// menu are deferred, so a test calls Layout() before it reads the result.
class ModMenuTest : public uitest::OpenContextTest {
protected:
    void SetUp() override {
        OpenContextTest::SetUp();
        register_custom_elements();
        // The run state is global to the process. It is reset here and again in TearDown, because
        // a test that requests a game start would otherwise leave its lock on for the next one.
        zephr::reset_game_run_state_for_tests();
        fs_mods = temp / "user" / "mods";
        std::filesystem::create_directories(fs_mods);
        // The manager is built on the folder that already holds an empty mods directory, so the
        // path the tests write to exists from the start.
        manager = std::make_unique<mod_test::FreshModManager>(temp / "user");
        id.get_document()->Show();
    }
    // The manager is released only after the base teardown, so whatever runs there still finds it
    // alive.
    void TearDown() override {
        zephr::reset_game_run_state_for_tests();
        OpenContextTest::TearDown();
        manager.reset();
    }
    // Writes the mod to disk only. The manager learns of it at the next scan, which the refresh
    // tests rely on. The id doubles as the folder name, and the changes are handed to the manifest
    // helper.
    void add_mod(const std::string& mod_id, const nlohmann::json& changes = nlohmann::json::object()) {
        mod_test::folder_mod(fs_mods / mod_id, mod_test::manifest(mod_id, changes));
    }
    // Ids are single letters counted from 'a', so build(3) makes a, b and c. With 0 nothing is
    // added and the scan finds just what the test wrote through add_mod(). The list update passes
    // false because the folder was scanned two lines earlier.
    ModMenu* build(int mods) {
        for (int i = 0; i < mods; ++i) add_mod(std::string(1, static_cast<char>('a' + i)));
        zephr::scan_mods_folder();
        ModMenu* menu = make_under<ModMenu>(id.get_root_element());
        update_mod_list(false);
        Layout();
        return menu;
    }
    // The order matters: process_updates() runs the deferred work, which may add, remove or
    // restyle elements, and the context update then lays out the outcome. In the other order,
    // positions would describe the elements as they were before.
    void Layout() {
        id.process_updates();
        context->Update();
    }
    // Returns the "#id" target written on the element itself. A keyword and an unset property both
    // give the empty string, so an empty result does not tell the two apart.
    static std::string nav_text(const Element* e, P direction) {
        const Rml::Property* p = e->get_base()->GetLocalProperty(direction);
        return p && p->unit == Rml::Unit::STRING ? p->Get<std::string>() : "";
    }
    static bool nav_none(const Element* e, P direction) {
        const Rml::Property* p = e->get_base()->GetLocalProperty(direction);
        return p && *p == Rml::Property(0, Rml::Unit::KEYWORD);
    }
    // Reads what the menu set on this element and not what a style sheet gives it. -1 means that
    // no display was set on the element.
    static int display_keyword(const Element* e) {
        const Rml::Property* p = e->get_base()->GetLocalProperty(P::Display);
        return p ? p->Get<int>() : -1;
    }
    // Unlike the helpers above, this takes the resolved property, so an opacity that comes from a
    // style sheet or from the default counts too.
    static float opacity(const Element* e) { return e->get_base()->GetProperty(P::Opacity)->Get<float>(); }
    // Asks the mod loader and not the menu, so the drag tests prove that a reorder reached the
    // manager and was not merely drawn.
    static std::vector<std::string> order() {
        std::vector<std::string> ids;
        for (const zephr::ModDetails& d : zephr::get_mod_details("velquora")) ids.push_back(d.mod_id);
        return ids;
    }
    static std::string ref(const Element* e) { return "#" + e->get_id(); }

    // Members are destroyed in reverse order of declaration, so the folder outlives the manager
    // working in it.
    testbench::TempFolder temp;
    std::filesystem::path fs_mods;
    std::unique_ptr<mod_test::FreshModManager> manager;
    testbench::FakeClock clock;
    // Has to follow the clock it refers to, so that the host clock is given back before the fake
    // one is destroyed.
    testbench::ScopedHostClock use_clock{clock};
};

TEST_F(ModMenuTest, NoModsShowsTheEmptyText) {
    ModMenu* menu = build(0);
    EXPECT_EQ(menu->get_type_name(), "ModMenu");
    EXPECT_EQ(get_mod_menu(), menu);
    EXPECT_TRUE(menu->entry_buttons().empty());
    // There is one spacer more than there are entries, one for each gap including both ends: 0
    // mods give 1 spacer, 1 mod gives 2, and 3 mods give spacers 0 to 3.
    EXPECT_EQ(menu->spacers().size(), 1u);
    EXPECT_EQ(display_keyword(menu->body()), static_cast<int>(Display::None));
    EXPECT_EQ(display_keyword(menu->empty_container()), static_cast<int>(Display::Flex));
    EXPECT_EQ(nav_text(menu->install_button(), P::NavUp), "#tab_mods");
    // -1 stands for no selection. With at least one mod listed, the first is selected right after
    // the build.
    EXPECT_EQ(menu->selected_index(), -1);
    // The message is the text node inside the container's second child. Rearranging the children
    // of the empty view breaks this lookup, which the assertion below catches before the pointer
    // is used.
    auto* text = dynamic_cast<Rml::ElementText*>(
        menu->empty_container()->get_base()->GetChild(1)->GetFirstChild());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "You have no mods. Go get some!");
}

// With one mod the vertical chain is tabs, entry, install button, and the links are checked from
// both ends of the last step. The entry is first and last at once, so it carries both the link to
// the tabs and the one to the install button.
TEST_F(ModMenuTest, OneModLinksTheTabsTheEntryAndInstall) {
    ModMenu* menu = build(1);
    ASSERT_EQ(menu->entry_buttons().size(), 1u);
    EXPECT_EQ(menu->spacers().size(), 2u);
    const ModEntryButton* entry = menu->entry_buttons()[0];
    // rfind with start position 0 can match only at the beginning, so this is a prefix check. The
    // rest of the id is left open, which is why the links are compared through ref().
    EXPECT_EQ(entry->get_id().rfind("ModEntryButton-", 0), 0u);
    EXPECT_EQ(nav_text(entry, P::NavUp), "#tab_mods");
    EXPECT_EQ(nav_text(entry, P::NavDown), ref(menu->install_button()));
    EXPECT_EQ(nav_text(menu->install_button(), P::NavUp), ref(entry));
    EXPECT_EQ(menu->selected_index(), 0);
    EXPECT_TRUE(entry->view()->is_style_enabled("checked"));
    EXPECT_EQ(display_keyword(menu->body()), static_cast<int>(Display::Flex));
    EXPECT_EQ(display_keyword(menu->empty_container()), static_cast<int>(Display::None));
    // Not configurable, toggle usable: the footer and the entry lead to the toggle.
    const std::string toggle = ref(menu->details_panel()->enable_toggle());
    EXPECT_EQ(nav_text(menu->refresh_button(), P::NavUp), toggle);
    EXPECT_EQ(nav_text(menu->open_folder_button(), P::NavUp), toggle);
    EXPECT_EQ(nav_text(entry, P::NavRight), toggle);
}

TEST_F(ModMenuTest, ConfigurableModLeadsTheFooterToConfigure) {
    add_mod("a", mod_test::options_schema());
    // The mod was written by hand above, so build(0) just scans it in. It must be on disk before
    // this call, as the menu is filled here.
    ModMenu* menu = build(0);
    ASSERT_EQ(menu->entry_buttons().size(), 1u);
    const std::string configure = ref(menu->details_panel()->configure_button());
    EXPECT_EQ(nav_text(menu->refresh_button(), P::NavUp), configure);
    // Only the footer changes its target for a configurable mod. Going right from the entry still
    // reaches the enable toggle first.
    EXPECT_EQ(nav_text(menu->entry_buttons()[0], P::NavRight), ref(menu->details_panel()->enable_toggle()));
}

// Mod a depends on b and both start disabled. Enabling a pulls b in, and b then looks enabled but
// cannot be switched off by hand.
TEST_F(ModMenuTest, AutoEnabledDependencyShowsFullOpacityAndALockedToggle) {
    add_mod("a", {{"dependencies", nlohmann::json::array({"b"})}, {"enabled_by_default", false}});
    add_mod("b", {{"enabled_by_default", false}});
    ModMenu* menu = build(0);
    ASSERT_EQ(menu->entry_buttons().size(), 2u);
    // A disabled mod is dimmed to half opacity. This is the state before the dependency takes
    // effect, so the 1.0 below is a real change.
    EXPECT_FLOAT_EQ(opacity(menu->entry_buttons()[1]->view()), 0.5f);
    // The toggle handler takes no index and acts on the selected mod, so the selection has to come
    // first.
    menu->mod_selected(0);
    menu->mod_toggled(true);
    EXPECT_TRUE(zephr::is_mod_auto_enabled("b"));
    EXPECT_FLOAT_EQ(opacity(menu->entry_buttons()[0]->view()), 1.0f);
    EXPECT_FLOAT_EQ(opacity(menu->entry_buttons()[1]->view()), 1.0f);
    menu->mod_selected(1);
    // While a needs b, the toggle of b is locked and a label beside it is displayed.
    EXPECT_FALSE(menu->details_panel()->enable_toggle()->is_enabled());
    EXPECT_EQ(display_keyword(menu->details_panel()->enable_label()), static_cast<int>(Display::Block));
    // Selecting entry 1 must also clear the mark on entry 0, so that two entries are not shown as
    // selected together.
    EXPECT_FALSE(menu->entry_buttons()[0]->view()->is_style_enabled("checked"));
}

// Requests made before the next Layout() collapse into one refresh, and the flag of the last call
// decides whether the folder is scanned again. With true then false the new mod stays unseen and 1
// entry remains; with false then true it is found and there are 2.
TEST_F(ModMenuTest, TheLastRequestedRefreshFlagWins) {
    ModMenu* menu = build(1);
    // Mod z is now on disk but unknown to the manager, so the number of entries tells whether a
    // rescan took place.
    add_mod("z");
    update_mod_list(true);
    update_mod_list(false);
    Layout();
    EXPECT_EQ(menu->entry_buttons().size(), 1u);  // no rescan
    update_mod_list(false);
    update_mod_list(true);
    Layout();
    EXPECT_EQ(menu->entry_buttons().size(), 2u);
    // The rebuilt list keeps the selection on the first mod.
    EXPECT_EQ(menu->selected_index(), 0);
}

// A refresh may be requested while no context is open. The request is held and carried out when
// the context is open again and processes its updates.
TEST_F(ModMenuTest, UpdatesFromAThreadWithoutTheContextOpen) {
    ModMenu* menu = build(1);
    add_mod("z");
    id.close();
    update_mod_list(true);
    // The call must not leave a context open behind it, or the open() below would meet an
    // unexpected state.
    EXPECT_EQ(open_context_count(), 0);
    id.open();
    Layout();
    EXPECT_EQ(menu->entry_buttons().size(), 2u);
}

TEST_F(ModMenuTest, GameStartDisablesInstallAndRefresh) {
    ModMenu* menu = build(1);
    EXPECT_TRUE(menu->install_button()->is_enabled());
    EXPECT_TRUE(menu->details_panel()->enable_toggle()->is_enabled());
    // Requesting the start is enough for the lock; the game does not have to be running yet. The
    // menu is then asked to update, and Layout() applies the change.
    zephr::set_game_run_state(zephr::game_state::start_requested);
    update_mod_menu();
    Layout();
    EXPECT_FALSE(menu->install_button()->is_enabled());
    EXPECT_FALSE(menu->refresh_button()->is_enabled());
    // Opening the folder stays possible, unlike installing and refreshing, which could change the
    // list of mods under a starting game.
    EXPECT_TRUE(menu->open_folder_button()->is_enabled());
    // A mod without code may be toggled while the game runs.
    ASSERT_TRUE(menu->mod_details()[0].runtime_toggleable);
    EXPECT_TRUE(menu->details_panel()->enable_toggle()->is_enabled());
}

// Drags are driven through the menu's own handler with computed positions, without real mouse
// input. Insertion is decided against the midpoints of the entries, so one unit above or below a
// midpoint is enough to choose a side.
class ModMenuDrag : public ModMenuTest {
protected:
    // Works in absolute coordinates, the same space as the y that mod_dragged() receives. It needs
    // a finished layout, which build() provides.
    float midpoint(const ModMenu* menu, std::size_t i) {
        const ModEntryButton* e = menu->entry_buttons()[i];
        return e->get_absolute_top() + 0.5f * e->get_client_height();
    }
    // All positions are taken before the first event: to_y by the caller and from_y here. Starting
    // a drag hides the dragged entry, so a midpoint read afterwards would no longer describe the
    // original layout.
    void drag(ModMenu* menu, uint32_t index, float to_y) {
        const float from_y = midpoint(menu, index);
        menu->mod_dragged(index, {10, from_y, DragPhase::Start});
        menu->mod_dragged(index, {10, to_y, DragPhase::Move});
        menu->mod_dragged(index, {10, to_y, DragPhase::End});
    }
};

// Mod a is dropped one unit below the midpoint of c, past the last entry, which is insertion index
// 3. Taking a out moves the others up by one, so it ends at index 2 and the order becomes b, c, a.
TEST_F(ModMenuDrag, FirstBelowTheLastMovesItToTheEnd) {
    ModMenu* menu = build(3);
    ASSERT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    // Guards the premise: without a real layout the midpoints would coincide and the drop position
    // would mean nothing.
    ASSERT_GT(midpoint(menu, 2), midpoint(menu, 0));
    drag(menu, 0, midpoint(menu, 2) + 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "c", "a"}));
    // The selection goes with the dragged mod and not with its old index. The style, the entry
    // count, the hidden drag view and the details panel must all agree with the new order.
    EXPECT_EQ(menu->selected_index(), 2);
    EXPECT_TRUE(menu->entry_buttons()[2]->view()->is_style_enabled("checked"));
    EXPECT_EQ(menu->entry_buttons().size(), 3u);
    EXPECT_EQ(display_keyword(menu->drag_view()), static_cast<int>(Display::None));
    EXPECT_EQ(menu->details_panel()->mod_details().mod_id, "a");
}

TEST_F(ModMenuDrag, LastAboveTheFirstMovesItToTheStart) {
    ModMenu* menu = build(3);
    // One unit above the first midpoint is insertion index 0. Nothing before it is removed, so no
    // shift applies and c lands at index 0.
    drag(menu, 2, midpoint(menu, 0) - 1);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(menu->selected_index(), 0);
}

// Insertion indices count the gaps with the dragged entry still in the list. For entry 1 the gaps
// 1 and 2 are its own two sides, so both drops must leave a, b, c as they were.
TEST_F(ModMenuDrag, DropInPlaceKeepsTheOrder) {
    ModMenu* menu = build(3);
    drag(menu, 1, midpoint(menu, 1) + 1);  // just below its own midpoint: insertion index 2
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    drag(menu, 1, midpoint(menu, 1) - 1);  // just above: insertion index 1
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    // Building the menu selects index 0, so a 1 here shows that dragging selects the mod even when
    // it ends where it began.
    EXPECT_EQ(menu->selected_index(), 1);
}

TEST_F(ModMenuDrag, MovingOpensOneSpacerAndClosesTheOther) {
    ModMenu* menu = build(3);
    menu->mod_dragged(0, {10, midpoint(menu, 0), DragPhase::Start});
    // The spacer in front of the hidden entry opens at once to 128 and does not animate, so the
    // other entries do not jump when the drag begins.
    EXPECT_FLOAT_EQ(menu->spacers()[0]->current_height(), 128);
    EXPECT_EQ(display_keyword(menu->entry_buttons()[0]), static_cast<int>(Display::None));
    EXPECT_EQ(display_keyword(menu->drag_view()), static_cast<int>(Display::Flex));
    // A move sets only the targets; the heights follow with the clock. Spacer 0 is to close and
    // spacer 3, after the last entry, is to open.
    menu->mod_dragged(0, {10, midpoint(menu, 2) + 1, DragPhase::Move});
    EXPECT_FLOAT_EQ(menu->spacers()[0]->target_height(), 0);
    EXPECT_FLOAT_EQ(menu->spacers()[3]->target_height(), 128);
    // This step takes both spacers halfway through the change: one falls from 128 to 64 while the
    // other rises from 0 to 64. Their sum stays 128, so the total length of the list does not
    // change.
    clock.advance(64'000'000);
    id.process_updates();
    EXPECT_FLOAT_EQ(menu->spacers()[0]->current_height(), 64);
    EXPECT_FLOAT_EQ(menu->spacers()[3]->current_height(), 64);
    menu->mod_dragged(0, {10, midpoint(menu, 2) + 1, DragPhase::End});
    // Ending the drag closes the spacer immediately. The clock has not advanced since the halfway
    // check, so an animated close would still show 64.
    EXPECT_FLOAT_EQ(menu->spacers()[3]->current_height(), 0);
}

}  // namespace

namespace {

TEST_F(ModMenuTest, OpeningTheModsFolderWithoutAFileManagerPrintsOneLine) {
    ModMenu* menu = build(0);
    const char* path = std::getenv("PATH");
    // Copied before setenv(), because the pointer from getenv() may no longer be valid once the
    // variable changes.
    const std::string saved = path ? path : "";
    // The folder is never created, so a lookup through PATH finds no program that could open the
    // mods folder.
    setenv("PATH", (temp / "no-tools").c_str(), 1);
    testing::internal::CaptureStderr();
    menu->open_mods_folder();
    const std::string printed = testing::internal::GetCapturedStderr();
    // PATH is put back before the expectation, so a failing comparison cannot affect later tests.
    // The whole output is compared, which also rules out a second line.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(printed, "Unable to open the mods folder " + fs_mods.string() + ".\n");
}

// ---- the install dialog and the installer behind dropped files ---------------

namespace install_dialog {

std::string answer;  // the dialog's output; empty: cancelled
// Counts the dialogs, so a test can tell a dialog that was cancelled from one that never opened.
int shown = 0;

// Takes the place of the external dialog program. The return value says that the command ran;
// cancelling is told by the status, 1 with no output, against 0 with the chosen paths.
bool fake_zenity(const std::vector<std::string>&, int& status, std::string& output) {
    ++shown;
    status = answer.empty() ? 1 : 0;
    output = answer;
    return true;
}

// Records what the installation asks of its installer.
class RecordingServices : public ModInstallServices {
public:
    // Installs nothing and reports one error, which sends the installation down the path that ends
    // in discard_mod_installation(). The number of open contexts is taken during the call, since
    // it is different again afterwards.
    void install_mods(const std::vector<std::filesystem::path>& paths, const std::function<void(float)>&,
                      ModInstallationResult& result) override {
        installed.push_back(paths);
        open_during_install = open_context_count();
        result.errors = {"refused"};
    }
    void discard_mod_installation(const ModInstallationResult&, std::vector<std::string>&) override { ++discards; }
    std::vector<std::vector<std::filesystem::path>> installed;
    // -1 means that no installation happened, which keeps it apart from the expected 0 open
    // contexts.
    int open_during_install = -1;
    int discards = 0;
};

}  // namespace install_dialog

// Replaces both ends of the installation, the dialog and the installer, so the menu's own part
// runs without a desktop or real packages.
class ModMenuInstall : public ModMenuTest {
protected:
    void SetUp() override {
        ModMenuTest::SetUp();
        // The answer and the counter are globals that outlive a test, so each one starts from a
        // cancelled dialog and a count of zero.
        install_dialog::answer.clear();
        install_dialog::shown = 0;
        platform::set_dialog_command_runner(install_dialog::fake_zenity);
        set_mod_install_services(&services);
    }
    // The hooks are taken out before the base teardown. The registered pointer refers to a member
    // of this fixture and must not be left behind when the fixture is destroyed.
    void TearDown() override {
        set_mod_install_services(nullptr);
        platform::set_dialog_command_runner(nullptr);
        ModMenuTest::TearDown();
    }
    install_dialog::RecordingServices services;
};

TEST_F(ModMenuInstall, TheInstallButtonHandsTheChosenFilesToTheDropInstallationWithTheContextSetAside) {
    ModMenu* menu = build(1);
    // One path per line. The newline at the end must not produce a third, empty path. The files
    // need not exist, as the recording installer never opens them.
    install_dialog::answer = "/home/user/one.zpm\n/home/user/two.zip\n";
    // The click goes through the element's event dispatch, so the wiring from the button to the
    // dialog is covered as well.
    menu->install_button()->get_base()->DispatchEvent("click", {});
    EXPECT_EQ(install_dialog::shown, 1);
    ASSERT_EQ(services.installed.size(), 1u);
    const std::vector<std::filesystem::path> expected = {"/home/user/one.zpm", "/home/user/two.zip"};
    EXPECT_EQ(services.installed[0], expected);
    EXPECT_EQ(services.open_during_install, 0) << "the menu's context is closed while the files install";
    EXPECT_EQ(services.discards, 1);
    EXPECT_EQ(get_current_context(), id) << "and open again afterwards";
}

// The answer stays empty, so the dialog reports status 1. The installer must not be called at all,
// not even with an empty list, and the menu's context must still be the current one.
TEST_F(ModMenuInstall, ACancelledDialogInstallsNothing) {
    ModMenu* menu = build(1);
    menu->open_install_dialog();
    EXPECT_EQ(install_dialog::shown, 1);
    EXPECT_TRUE(services.installed.empty());
    EXPECT_EQ(get_current_context(), id);
}

// Runs the real installer without a menu. A package is first staged beside its target with the
// suffix .new; committing puts it under its final name, and discarding removes the staged copy.
TEST(ModPackageInstallServices, StageAndCommitAModPackageThroughTheInstaller) {
    testbench::TempFolder temp;
    const std::filesystem::path mods = temp / "user" / "mods";
    std::filesystem::create_directories(mods);
    mod_test::FreshModManager manager(temp / "user");
    const std::filesystem::path package = temp / "downloads" / "fresh.zpm";
    std::filesystem::create_directories(package.parent_path());
    mod_test::zip_mod(package, mod_test::manifest("fresh_mod"));
    ModInstallationResult result;
    // One good and one missing package go in together: the failure is reported, but it does not
    // keep the good one from being staged.
    mod_package_install_services().install_mods({package, temp / "downloads" / "missing.zpm"}, {}, result);
    ASSERT_EQ(result.staged.size(), 1u);
    EXPECT_EQ(result.staged[0].mod_id, "fresh_mod");
    // The target takes the file name of the package, fresh.zpm, and not the mod id, fresh_mod.
    EXPECT_EQ(result.staged[0].path, mods / "fresh.zpm");
    EXPECT_FALSE(result.staged[0].overwrite);
    EXPECT_EQ(result.errors.size(), 1u) << "the missing file is reported";
    EXPECT_TRUE(std::filesystem::exists(mods / "fresh.zpm.new"));
    std::vector<std::string> errors;
    mod_package_install_services().commit_mod_installation(result, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(std::filesystem::exists(mods / "fresh.zpm"));
    EXPECT_FALSE(std::filesystem::exists(mods / "fresh.zpm.new"));

    // A second install over it is staged as an overwrite, then discarded.
    mod_package_install_services().install_mods({package}, {}, result);
    // The same result object was passed in again, so a count of one also shows that the entry of
    // the first run does not pile up.
    ASSERT_EQ(result.staged.size(), 1u);
    EXPECT_TRUE(result.staged[0].overwrite);
    // Discarding deletes only the staged copy. The version installed before has to survive, since
    // an overwrite does not touch it until the commit.
    mod_package_install_services().discard_mod_installation(result, errors);
    EXPECT_FALSE(std::filesystem::exists(mods / "fresh.zpm.new"));
    EXPECT_TRUE(std::filesystem::exists(mods / "fresh.zpm"));
}


// ---- the configuration page ---------------------------------------------------

nlohmann::json patched(nlohmann::json base, const nlohmann::json& patch) {
    // A merge patch joins objects key by key, replaces arrays whole and removes keys patched with
    // null. The base was taken by value, so the caller's object stays unchanged.
    base.merge_patch(patch);
    return base;
}

// The order of the options is the order of the rows, and the tests index them by it: 0 quality, 1
// scale, 2 volume, 3 name. The default of scale, 1.3, lies between the steps 1.0 and 1.5.
nlohmann::json page_schema() {
    return {{"config_schema",
             {{"options",
               {{{"id", "quality"}, {"name", "Quality"}, {"description", "How it looks"}, {"type", "Enum"},
                 {"options", {"Low", "Medium", "High"}}, {"default", "High"}},
                {{"id", "scale"}, {"name", "Scale"}, {"description", "How big"}, {"type", "Number"}, {"min", 0},
                 {"max", 4}, {"step", 0.5}, {"default", 1.3}},
                {{"id", "volume"}, {"name", "Volume"}, {"description", "How loud"}, {"type", "Number"}, {"min", 0},
                 {"max", 100}, {"step", 1}, {"percent", true}, {"default", 50}},
                {{"id", "name"}, {"name", "Name"}, {"description", "Who"}, {"type", "String"}, {"default", "none"}}}}}}};
}

class ConfigPage : public ModMenuTest {
protected:
    // Opens the page as a user would: select the mod, show the menu, click configure. The mod is
    // looked up by id because its index depends on the list order. These checks are EXPECT because
    // ASSERT needs a function that returns void.
    ModMenu* open_page(const std::string& mod_id = "a") {
        ModMenu* menu = build(0);
        EXPECT_NE(menu->config_sub_menu(), nullptr);
        EXPECT_NE(get_config_sub_menu_context_id(), no_context);
        for (std::size_t i = 0; i < menu->mod_details().size(); ++i)
            if (menu->mod_details()[i].mod_id == mod_id) menu->mod_selected(static_cast<uint32_t>(i));
        show_context(id);
        menu->details_panel()->configure_button()->get_base()->DispatchEvent("click", {});
        return menu;
    }
    // The page's state is read and changed with its context open.
    template <typename F>
    void in_page(F&& f) {
        // The menu's context is open during a test, so it is set aside for this scope before the
        // page's context opens. It comes back when the guard is destroyed, after the page's
        // context has closed.
        const ContextSetAside aside;
        get_config_sub_menu_context_id().open();
        // A failed ASSERT inside the callback returns from the callback only, so the close below
        // still runs.
        f(*get_mod_menu()->config_sub_menu());
        get_config_sub_menu_context_id().close();
    }
    static std::string label(const Element* e) { return uitest::shown_text(e); }
};

TEST_F(ConfigPage, ShowsTheModsOptionsWithTheirStoredValuesAndItsTitleInPlaceOfTheMenu) {
    add_mod("a", patched(page_schema(), {{"display_name", "Mod A"}}));
    open_page();
    EXPECT_TRUE(is_context_shown(get_config_sub_menu_context_id()));
    EXPECT_FALSE(is_context_shown(id));
    in_page([&](ConfigSubMenu& page) {
        page.get_base()->GetOwnerDocument()->UpdateLayout();
        get_config_sub_menu_context_id().process_updates();
        EXPECT_EQ(label(page.title_label()), "Mod A");
        ASSERT_EQ(page.options().size(), 4u);
        auto* quality = dynamic_cast<ConfigOptionRadio*>(page.options()[0]);
        auto* scale = dynamic_cast<ConfigOptionSlider*>(page.options()[1]);
        auto* volume = dynamic_cast<ConfigOptionSlider*>(page.options()[2]);
        auto* name = dynamic_cast<ConfigOptionTextInput*>(page.options()[3]);
        // A cast gives null when a row is of the wrong kind for its option type. The test stops
        // here then, before the pointers are used.
        ASSERT_TRUE(quality && scale && volume && name);
        // An enum is held as the index of its text: "High" is the third of Low, Medium, High,
        // hence 2.
        EXPECT_EQ(quality->control()->get_element_value(), ElementValue{uint32_t{2}});
        EXPECT_DOUBLE_EQ(scale->control()->get_value(), 1.5) << "1.3 snaps to the 0.5 step";
        EXPECT_EQ(label(scale->control()->value_label()), "1.5");
        // The percent option adds the sign to the label and does not scale the value: 50 in a
        // range of 0 to 100 reads 50%.
        EXPECT_EQ(label(volume->control()->value_label()), "50%");
        EXPECT_EQ(name->control()->get_text(), "none");
        EXPECT_EQ(label(quality->name_label()), "Quality");
        // Back leads down to the first control and the controls link up.
        EXPECT_EQ(nav_text(page.back_button(), P::NavDown), ref(quality->control()));
        EXPECT_EQ(nav_text(scale->control(), P::NavUp), ref(quality->control()));
        EXPECT_EQ(nav_text(scale->control(), P::NavDown), ref(volume->control()));
    });
}

// Changes made in the page's controls are read back from the mod loader, so the whole way from the
// control to the stored value is covered.
TEST_F(ConfigPage, EachChangeIsWrittenToTheModLoaderOnce) {
    add_mod("a", page_schema());
    open_page();
    in_page([&](ConfigSubMenu& page) {
        auto* quality = dynamic_cast<ConfigOptionRadio*>(page.options()[0]);
        auto* name = dynamic_cast<ConfigOptionTextInput*>(page.options()[3]);
        quality->control()->set_index(0);
        // Nobody types here, so the test sets the input's value and sends the change event itself.
        name->control()->get_base()->SetAttribute("value", "Zed");
        name->control()->get_base()->DispatchEvent("change", {{"value", Rml::Variant(std::string("Zed"))}});
    });
    EXPECT_EQ(zephr::get_mod_config_value("a", "quality"), zephr::ConfigValueVariant{uint32_t{0}});
    EXPECT_EQ(zephr::get_mod_config_value("a", "name"), zephr::ConfigValueVariant{std::string("Zed")});
    // Calls the menu's handler directly, without the slider. It names only the option; the mod is
    // the selected one, a.
    get_mod_menu()->mod_number_option_changed("scale", 3.5);
    EXPECT_EQ(zephr::get_mod_config_value("a", "scale"), zephr::ConfigValueVariant{3.5});
}

TEST_F(ConfigPage, TheDescriptionFollowsTheLastRowHoveredOrFocused) {
    add_mod("a", page_schema());
    open_page();
    in_page([&](ConfigSubMenu& page) {
        ConfigOptionElement* a = page.options()[0];
        ConfigOptionElement* b = page.options()[1];
        // Pending updates are processed before the label is read, so the text belongs to the
        // latest event.
        auto shown = [&] {
            get_config_sub_menu_context_id().process_updates();
            return label(page.description_label());
        };
        page.set_description_option(a, true);  // A has the focus
        EXPECT_EQ(shown(), "How it looks");
        // A hover takes the description over from the focused row.
        b->process_event({EventType::Hover, EventHover{true}});
        EXPECT_EQ(shown(), "How big");
        // Leaving B does not bring back the text of A, although A was never told that it lost the
        // focus.
        b->process_event({EventType::Hover, EventHover{false}});
        EXPECT_EQ(shown(), "") << "leaving B empties it";
        page.set_description_option(a, false);
        EXPECT_EQ(shown(), "");
    });
}

TEST_F(ConfigPage, BackShowsTheMenuAgainWithTheFocusOnConfigureAndASecondModReplacesTheRows) {
    add_mod("a", patched(page_schema(), {{"display_name", "Mod A"}}));
    add_mod("b", patched(mod_test::options_schema(), {{"display_name", "Mod B"}}));
    ModMenu* menu = open_page("a");
    in_page([&](ConfigSubMenu& page) { page.back_button_pressed(); });
    EXPECT_FALSE(is_context_shown(get_config_sub_menu_context_id()));
    EXPECT_TRUE(is_context_shown(id));
    // The focus returns to the button that opened the page, so keyboard and controller users go on
    // from where they left.
    EXPECT_EQ(context->GetFocusElement(), menu->details_panel()->configure_button()->get_base());

    for (std::size_t i = 0; i < menu->mod_details().size(); ++i)
        if (menu->mod_details()[i].mod_id == "b") menu->mod_selected(static_cast<uint32_t>(i));
    menu->mod_configure_requested();
    in_page([&](ConfigSubMenu& page) {
        get_config_sub_menu_context_id().process_updates();
        EXPECT_EQ(label(page.title_label()), "Mod B");
        // Mod b has three options against four for a, so a count of three shows that the old rows
        // were removed and not added to.
        ASSERT_EQ(page.options().size(), 3u);
        EXPECT_EQ(page.options()[0]->get_option_id(), "quality");
        EXPECT_EQ(page.options()[2]->get_option_id(), "name");
    });
}

// Without mods the selected index is -1, so neither handler has a mod to act on. Both must return
// early instead of using the index, and the page stays hidden.
TEST_F(ConfigPage, NoSelectionOpensNothingAndWritesNothing) {
    ModMenu* menu = build(0);
    menu->mod_configure_requested();
    menu->mod_number_option_changed("scale", 2);
    EXPECT_FALSE(is_context_shown(get_config_sub_menu_context_id()));
}

TEST_F(ModMenuTest, RowsReportTheirOptionIdAndLeadNavigationToTheirControl) {
    std::vector<std::pair<std::string, uint32_t>> picked;
    // The stored index 5 has no text among the three, so the row falls back to index 0. Correcting
    // the value while the row is built must not be reported as a choice.
    auto* radio = make_under<ConfigOptionRadio>(id.get_root_element(), 5u, std::vector<std::string>{"A", "B", "C"},
                                                [&](const std::string& option, uint32_t value) {
                                                    picked.emplace_back(option, value);
                                                });
    // The id is set after construction, yet the callback receives it, so it is read when a choice
    // is reported and not when the row is made.
    radio->set_option_id("pick");
    EXPECT_EQ(radio->control()->get_element_value(), ElementValue{uint32_t{0}}) << "5 is past the three texts";
    EXPECT_TRUE(picked.empty());
    radio->control()->set_index(2);
    EXPECT_EQ(picked, (std::vector<std::pair<std::string, uint32_t>>{{"pick", 2}}));
    // A second row on the same list of picks: its valid index 1 is shown as it is, and the list
    // still holds only the earlier choice.
    auto* stored = make_under<ConfigOptionRadio>(id.get_root_element(), 1u, std::vector<std::string>{"A", "B"},
                                                 [&](const std::string& option, uint32_t value) {
                                                     picked.emplace_back(option, value);
                                                 });
    EXPECT_EQ(stored->control()->get_index(), 1u);
    EXPECT_EQ(picked.size(), 1u) << "showing the stored value reports nothing";

    std::vector<std::pair<std::string, double>> moved;
    auto* slider = make_under<ConfigOptionSlider>(id.get_root_element(), 1.25, 0.0, 4.0, 0.0, false,
                                                  [&](const std::string& option, double value) {
                                                      moved.emplace_back(option, value);
                                                  });
    slider->set_option_id("exact");
    EXPECT_DOUBLE_EQ(slider->control()->get_value(), 1.25) << "step 0 keeps the value";
    // The row passes the link on to its control, because that is what takes the focus. The target
    // is used as given: the link names the radio row and not the control inside it.
    slider->set_nav(NavDirection::Down, radio);
    EXPECT_EQ(nav_text(slider->control(), P::NavDown), ref(radio)) << "set on the row, lands on the slider";
    EXPECT_EQ(nav_text(slider, P::NavDown), "");
    std::vector<std::pair<std::string, bool>> hovered;
    slider->set_hover_callback([&](ConfigOptionElement* row, bool active) { hovered.emplace_back(row->get_option_id(), active); });
    // Entering and leaving each report once, with the row itself as argument, which is how the
    // page knows whose description to show.
    slider->process_event({EventType::Hover, EventHover{true}});
    slider->process_event({EventType::Hover, EventHover{false}});
    EXPECT_EQ(hovered, (std::vector<std::pair<std::string, bool>>{{"exact", true}, {"exact", false}}));
    // Building the slider, linking it and hovering over it must not count as a change of its
    // value.
    EXPECT_TRUE(moved.empty());
}


// ---- the configuration menu's tab strip ------------------------------------------

class TabStrip : public ModMenuTest {
protected:
    // A tab set of six tabs in the menu's document, the given tab active.
    Rml::ElementTabSet* add_tabset(int active) {
        // Call this before build(), since the menu links the tabs while it updates its list. The
        // id is the one the program's own menu document gives its tab strip.
        Rml::ElementDocument* document = id.get_document();
        Rml::Element* added = document->AppendChild(document->CreateElement("tabset"));
        added->SetId("config_tabset");
        for (int i = 0; i < 6; ++i) {
            Rml::Element* tab = added->AppendChild(document->CreateElement("tab"));
            tab->SetId("tab_" + std::to_string(i));
            added->AppendChild(document->CreateElement("panel"));
        }
        // Null if the tag did not create a tab set; the check below then skips activating a tab.
        auto* tabset = dynamic_cast<Rml::ElementTabSet*>(added);
        EXPECT_NE(tabset, nullptr);
        if (tabset) tabset->SetActiveTab(active);
        return tabset;
    }
    // Keeps three cases apart: "(unset)" when nothing was written on the tab, "auto" for a value
    // that is not a string, and otherwise the "#id" target.
    std::string nav_down_of_tab(int i) {
        const Rml::Property* p = id.get_document()->GetElementById("tab_" + std::to_string(i))->GetLocalProperty(P::NavDown);
        if (!p) return "(unset)";
        return p->unit == Rml::Unit::STRING ? p->Get<std::string>() : "auto";
    }
};

TEST_F(TabStrip, WithTheModsTabActiveDownFromEveryTabGoesToTheFirstMod) {
    add_tabset(ModMenu::mods_tab);
    ModMenu* menu = build(2);
    // All six tabs are linked, not just the active one, because the focus can stand on a tab that
    // is not active.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(nav_down_of_tab(i), ref(menu->entry_buttons().front())) << i;
}

TEST_F(TabStrip, WithoutModsDownFromTheTabsIsAuto) {
    add_tabset(ModMenu::mods_tab);
    build(0);
    // "auto" and not "(unset)": with an empty list the property is still written, so a link to an
    // entry that no longer exists would be replaced.
    EXPECT_EQ(nav_down_of_tab(0), "auto");
    EXPECT_EQ(nav_down_of_tab(5), "auto");
}

TEST_F(TabStrip, AnotherActiveTabIsLeftAloneUntilTheModsTabAsks) {
    add_tabset(1);
    ModMenu* menu = build(1);
    // Tab 1 is active, so building the menu must not touch links that belong to another tab's
    // content.
    EXPECT_EQ(nav_down_of_tab(0), "(unset)");
    // The explicit call does not look at the active tab: tab 1 is still active here and the tabs
    // are linked to the first mod all the same.
    update_config_tabs_navigation();  // the tab listener, when the Mods tab becomes active
    EXPECT_EQ(nav_down_of_tab(0), ref(menu->entry_buttons().front()));
}

// The program's own configuration menu document: its Mods tab holds the mod
// menu, and the menu's way up, "#tab_mods", is that tab.
TEST_F(ModMenuTest, TheProgramsConfigurationMenuHoldsTheModMenuInItsModsTab) {
    // The mod is written and scanned before the document is loaded, because the menu is created
    // during loading and build() is not used here.
    add_mod("a");
    zephr::scan_mods_folder();
    // The fixture's own context is closed first, as the program's document brings a context of its
    // own.
    id.close();
    const ContextId menu_context = create_context_from_file(VQ_PROGRAM_ASSETS_DIR "/config_menu.rml");
    ASSERT_NE(menu_context, no_context);
    menu_context.open();
    ModMenu* menu = get_mod_menu();
    ASSERT_NE(menu, nullptr) << "the document's zephr-mod-menu element made the menu";
    update_mod_list(false);
    menu_context.process_updates();
    context->Update();

    Rml::ElementDocument* document = menu_context.get_document();
    auto* tabset = dynamic_cast<Rml::ElementTabSet*>(document->GetElementById("config_tabset"));
    ASSERT_NE(tabset, nullptr);
    Rml::Element* mods_tab = document->GetElementById("tab_mods");
    ASSERT_NE(mods_tab, nullptr);
    Rml::Element* panel = document->GetElementById("config__mods");
    ASSERT_NE(panel, nullptr);
    bool inside_panel = false;
    // Walks from the menu up through its parents. The menu may sit at any depth inside the panel,
    // so wrapping it in further elements does not break the check.
    for (Rml::Element* e = menu->get_base(); e != nullptr; e = e->GetParentNode()) inside_panel |= e == panel;
    EXPECT_TRUE(inside_panel);
    // The fifth tab of the strip is the Mods tab.
    Rml::Element* strip = mods_tab->GetParentNode();
    // Makes sure that the index exists before the child is fetched. If tabs are added or moved in
    // the document, ModMenu::mods_tab has to follow.
    ASSERT_GT(strip->GetNumChildren(), ModMenu::mods_tab);
    EXPECT_EQ(strip->GetChild(ModMenu::mods_tab), mods_tab);

    ASSERT_EQ(menu->entry_buttons().size(), 1u);
    EXPECT_EQ(nav_text(menu->entry_buttons().front(), P::NavUp), "#tab_mods");
    // Restores the state that SetUp left, with the fixture's context open, before the teardown
    // runs.
    menu_context.close();
    id.open();
}

}  // namespace
