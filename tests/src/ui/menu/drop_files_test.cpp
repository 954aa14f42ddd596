// Dropped mod files with a recording installer: ignored once the game has
// started, errors reported together and the staged files discarded, the
// overwrite question's lines, and the two answers to it.
#include "zephrui/drop_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"

namespace {

namespace fs = std::filesystem;
using namespace zephrui;
using uitest::shown_text;

// Drives drop_files() against a fake set of install services that writes nearly every request into
// one ordered log. A test fills `result` with the errors or staged packages the installer should
// report, drops two paths, then compares the log and the prompt's text; press() answers the
// prompt. The services and the menu's context slot are global registrations pointing into the
// fixture, so SetUp() makes the slot before it registers the services, and TearDown() takes them
// out again.
class RecordingServices : public ModInstallServices {
public:
    // Installs nothing: the paths only give their count, and the prepared `result` becomes the
    // answer. The log line also holds the prompt's state and texts at the moment of the call,
    // which shows that the waiting prompt is already up while the installer runs.
    void install_mods(const std::vector<fs::path>& paths, const std::function<void(float)>&,
                      ModInstallationResult& out) override {
        update_shown_contexts();
        log.push_back("install " + std::to_string(paths.size()) + (is_prompt_open() ? " under " : " without ") +
                      shown_text(prompt_parts().header) + "/" + shown_text(prompt_parts().content));
        out = result;
    }
    void discard_mod_installation(const ModInstallationResult& r, std::vector<std::string>&) override {
        log.push_back("discard " + std::to_string(r.staged.size()));
    }
    // Reports an error on every commit. The tests that commit still expect no open prompt
    // afterwards, so a commit error must not bring one up.
    void commit_mod_installation(const ModInstallationResult& r, std::vector<std::string>& errors) override {
        log.push_back("commit " + std::to_string(r.staged.size()));
        errors.push_back("Unable to rename x.");
    }
    void update_mod_list(bool scan) override { log.push_back(scan ? "rescan" : "refresh"); }
    // Gives the three kinds of answer the overwrite question has to handle: an id with details
    // (alpha), an id without details (gone), and no id at all for other files.
    std::string get_mod_id_for_file(const fs::path& file) override {
        log.push_back("id for " + file.string());
        return file == "alpha.zpm" ? "alpha" : file == "gone.zpm" ? "gone" : "";
    }
    std::optional<zephr::mods::ModDetails> get_mod_details(const std::string& id) override {
        if (id != "alpha") return std::nullopt;
        zephr::mods::ModDetails details;
        details.mod_id = "alpha";
        details.display_name = "Alpha";
        details.version = {1, 0, 0, ""};
        return details;
    }
    void clear_opened_mods() override { log.push_back("clear"); }
    ContextId get_config_menu_context_id() override { return menu; }
    void open_config_tab(int tab) override { log.push_back("tab " + std::to_string(tab)); }

    ModInstallationResult result;
    std::vector<std::string> log;
    ContextId menu = no_context;
};

// The file lies under /mods here, while get_mod_id_for_file() compares bare names and the log
// expects "id for gone.zpm", so the lookup must be given the file name without its folder.
StagedModPackage package(const char* id, const char* name, zephr::ProjectVersion version, const char* file,
                         bool overwrite) {
    return {id, name, version, fs::path("/mods") / file, {}, overwrite};
}

class DropFiles : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        zephr::reset_game_run_state_for_tests();
        reset_prompt_for_tests();
        init_prompt_context();
        menu_document = context->LoadDocumentFromMemory("<rml><body>menu</body></rml>", "menu.rml");
        services.menu = create_context_slot(menu_document);
        set_mod_install_services(&services);
    }
    void TearDown() override {
        // The registered pointer leads to a member of this fixture, so it is taken out before the
        // fixture is destroyed.
        set_mod_install_services(nullptr);
        reset_prompt_for_tests();
        zephr::reset_game_run_state_for_tests();
        UiTest::TearDown();
    }
    std::string prompt_text() {
        update_shown_contexts();
        return shown_text(prompt_parts().header) + "|" + shown_text(prompt_parts().content);
    }
    // Button 0 confirms; button 2 cancels the question or closes the error message.
    void press(int k) { prompt_parts().buttons[k]->get_base()->DispatchEvent("click", {}); }

    RecordingServices services;
    Rml::ElementDocument* menu_document = nullptr;
    const std::vector<fs::path> two = {"/tmp/a.zpm", "/tmp/b.zpm"};
};

TEST_F(DropFiles, DoNothingOnceTheGameHasStarted) {
    // A requested start already counts as started: no service is called, not even the one that
    // opens the tab.
    zephr::set_game_run_state(zephr::game_state::start_requested);
    drop_files(two);
    EXPECT_TRUE(services.log.empty());
    EXPECT_FALSE(is_prompt_open());
    EXPECT_FALSE(is_context_shown(services.menu));
}

TEST_F(DropFiles, ReportEveryErrorOnItsLineAndDiscardTheStagedFiles) {
    services.result.errors = {"a.zpm is not a mod", "b.zpm is damaged"};
    services.result.staged = {package("b", "B", {1, 0, 0, ""}, "b.zpm", false)};
    drop_files(two);
    // The tab opens before the installer runs. With errors reported, the staged package is
    // discarded and there is neither a commit nor a rescan.
    EXPECT_EQ(services.log, (std::vector<std::string>{"tab 4", "install 2 under Installing Mods/Please Wait", "discard 1"}));
    EXPECT_TRUE(is_prompt_open());
    EXPECT_EQ(prompt_text(), "Error Installing Mods|a.zpm is not a mod\nb.zpm is damaged");
    EXPECT_TRUE(is_context_shown(services.menu));
    press(2);
    EXPECT_FALSE(is_prompt_open());
    // Closing the message calls no further service, so the log keeps its three entries.
    EXPECT_EQ(services.log.size(), 3u);
}

TEST_F(DropFiles, ANewModIsCommittedAndRescannedWithoutAQuestion) {
    services.result.staged = {package("c", "C", {1, 0, 0, ""}, "c.zpm", false)};
    drop_files(two);
    // The rescan has to follow the commit, or the list would be read before the new file is in
    // place.
    EXPECT_EQ(services.log,
              (std::vector<std::string>{"tab 4", "install 2 under Installing Mods/Please Wait", "commit 1", "rescan"}));
    EXPECT_FALSE(is_prompt_open());
}

TEST(OverwriteLines, NameBothModsOrOneNameWithBothVersions) {
    // Two different mods each show their own version; the same mod shows its name once with both
    // versions. A version's suffix is printed straight after its numbers, so {1, 2, 0, "-dev"}
    // gives 1.2.0-dev.
    EXPECT_EQ(overwrite_line({"Alpha", "Beta", "alpha", "beta", {1, 0, 0, ""}, {1, 1, 0, ""}}),
              "Alpha (1.0.0) -> Beta (1.1.0)");
    EXPECT_EQ(overwrite_line({"Alpha", "Alpha", "alpha", "alpha", {1, 0, 0, ""}, {1, 2, 0, "-dev"}}),
              "Alpha (1.0.0 -> 1.2.0-dev)");
    EXPECT_EQ(overwrite_line({"?", "Beta", "", "beta", {0, 0, 0, ""}, {1, 1, 0, ""}}), "? (0.0.0) -> Beta (1.1.0)");
}

TEST_F(DropFiles, AskBeforeOverwritingWithALinePerInstalledPackageAndCancelDiscards) {
    // Five packages give four lines, because "new" overwrites nothing. The first is Beta going
    // over alpha.zpm, whose installed mod is Alpha 1.0.0, hence "Alpha (1.0.0) -> Beta (1.1.0)".
    // For unknown.zpm there is no id and for gone.zpm no details; both fall back to "? (0.0.0)".
    services.result.staged = {package("beta", "Beta", {1, 1, 0, ""}, "alpha.zpm", true),
                              package("new", "New", {2, 0, 0, ""}, "new.zpm", false),
                              package("alpha", "Alpha", {1, 2, 0, ""}, "alpha.zpm", true),
                              package("beta", "Beta", {1, 1, 0, ""}, "unknown.zpm", true),
                              package("gone", "Gone", {3, 0, 0, ""}, "gone.zpm", true)};
    drop_files(two);
    EXPECT_EQ(prompt_text(), "Overwrite Mods?|Alpha (1.0.0) -> Beta (1.1.0)\nAlpha (1.0.0 -> 1.2.0)\n"
                             "? (0.0.0) -> Beta (1.1.0)\n? (0.0.0) -> Gone (3.0.0)");
    EXPECT_EQ(context->GetFocusElement(), prompt_parts().buttons[2]->get_base());
    // The last entry is still a lookup: nothing is committed or discarded before the answer.
    EXPECT_EQ(services.log.back(), "id for gone.zpm");
    press(2);
    // Cancel discards the whole drop, including the package that would have overwritten nothing.
    EXPECT_EQ(services.log.back(), "discard 5");
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(DropFiles, OverwriteClearsTheOpenedModsCommitsAndRescans) {
    services.result.staged = {package("alpha", "Alpha", {1, 2, 0, ""}, "alpha.zpm", true)};
    drop_files(two);
    services.log.clear();
    press(0);
    // The opened mods are let go before the commit replaces their files, and the list is read
    // again last.
    EXPECT_EQ(services.log, (std::vector<std::string>{"clear", "commit 1", "rescan"}));
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(DropFiles, AShownMenuKeepsTheOtherShownContexts) {
    Rml::ElementDocument* other_document = context->LoadDocumentFromMemory("<rml><body>x</body></rml>", "x.rml");
    const ContextId other = create_context_slot(other_document);
    show_context(other);
    show_context(services.menu);
    drop_files(two);
    EXPECT_TRUE(is_context_shown(other));
    EXPECT_TRUE(is_context_shown(services.menu));
    close_prompt();
    // With the menu hidden, the second drop shows it alone and hides the other context; the first
    // drop found it shown and left both.
    hide_context(services.menu);
    drop_files(two);
    EXPECT_FALSE(is_context_shown(other));
    EXPECT_TRUE(is_context_shown(services.menu));
}

TEST_F(DropFiles, TheBuiltInInstallerAnswersEveryPathWithAnErrorLine) {
    // Without registered services the built-in installer answers. Its lines name the file only, so
    // /tmp/a.zpm appears as a.zpm.
    set_mod_install_services(nullptr);
    drop_files(two);
    EXPECT_EQ(prompt_text(),
              "Error Installing Mods|a.zpm: this build cannot install mods.\nb.zpm: this build cannot install mods.");
}

}  // namespace
