// The launcher and the configuration menu of the real program under the X
// server, worked by keys (xdotool), by a click, and by an SDL virtual
// controller inside the program. The process tests' build of the program
// says at each change which element has the focus, the menu's active tab
// and what is shown ("[test] ui: ..."); each step waits for the line it
// leads to.
#include <sys/wait.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "program_window_run.h"

namespace host_test {
namespace {

// One run of the program with the focus trace, and the steps the tests take.
struct MenuRun {
    ProgramWindowRun run;
    std::optional<torvid::testing_support::WindowImage> shot;
    bool shown = false;  // the launcher appeared

    explicit MenuRun(std::vector<const char*> switches) {
        switches.push_back("VQ_TEST_REAL_RENDERER");
        switches.push_back("VQ_TEST_TRACE_FOCUS");
        run.start(switches);
        shown = run.redirected && wait_ui({"launcher shown"}) && await([&] { return shows_launcher_behind(); });
    }
    // A run that failed half-way is ended here.
    ~MenuRun() {
        if (run.pid > 0 && waitpid(run.pid, &run.status, WNOHANG) == 0) run.finish(false);
    }
    // The launcher's colours at the probes, but for the "Select ROM" row,
    // which may have the focus look (the launcher focuses it when shown).
    bool shows_launcher_behind() {
        shot = torvid::testing_support::windowScreenshot(run.window);
        if (!shot || shot->width != 1280 || shot->height != 720) return false;
        for (const LauncherProbe& p : launcher_probes)
            if (p.y != 260 && shot->at(p.x, p.y) != p.colour) return false;
        return true;
    }
    fs::path settings_file(const char* name) const { return run.folder.path() / "data" / "Velquora" / name; }
    std::string settings(const char* name) const { return testbench::read_text_file(settings_file(name)); }

    // The latest trace line of the UI.
    std::string ui() const {
        const std::string err = run.err();
        const std::size_t at = err.rfind("[test] ui: ");
        if (at == std::string::npos) return {};
        return err.substr(at, err.find('\n', at) - at);
    }
    bool ui_has(std::initializer_list<std::string> parts) const {
        const std::string line = ui();
        for (const std::string& part : parts)
            if (line.find(part) == std::string::npos) return false;
        return !line.empty();
    }
    bool wait_ui(std::initializer_list<std::string> parts) const { return await([&] { return ui_has(parts); }); }

    bool key(const std::string& name) const {
        const std::string command = "xdotool windowfocus --sync " + std::to_string(run.window) + " key " + name;
        return std::system(command.c_str()) == 0;
    }
    // Presses the key until the trace shows `parts`, at most `times` times;
    // each press waits for the trace to change.
    bool key_until(const std::string& name, std::initializer_list<std::string> parts, int times = 8) const {
        for (int i = 0; i < times && !ui_has(parts); ++i) {
            const std::string before = ui();
            if (!key(name)) return false;
            await([&] { return ui() != before; });
        }
        return ui_has(parts);
    }
    // Presses the key and waits for the trace to show `parts`.
    bool key_to(const std::string& name, std::initializer_list<std::string> parts) const {
        return key(name) && wait_ui(parts);
    }

    // The controller: one button press, reported by the program when let go.
    int pad_presses() const {
        const std::string err = run.err();
        int count = 0;
        for (std::size_t at = err.find("[test] pad: pressed "); at != std::string::npos;
             at = err.find("[test] pad: pressed ", at + 1))
            ++count;
        return count;
    }
    void pad_send(const std::string& button) const {
        std::ofstream(run.folder.path() / "pad.txt", std::ios::app) << button << "\n";
    }
    bool pad(const std::string& button) const {
        const int before = pad_presses();
        pad_send(button);
        return await([&] { return pad_presses() > before; });
    }
    bool pad_until(const std::string& button, std::initializer_list<std::string> parts, int times = 8) const {
        for (int i = 0; i < times && !ui_has(parts); ++i) {
            const std::string before = ui();
            if (!pad(button)) return false;
            await([&] { return ui() != before || ui_has(parts); });
        }
        return ui_has(parts);
    }

    // Moves the pointer onto the launcher's background, off every button.
    void pointer_away() const {
        const std::string away = "xdotool mousemove --window " + std::to_string(run.window) + " 20 20";
        EXPECT_EQ(std::system(away.c_str()), 0);
    }
};

// Keys alone: Down to "Settings" and Return open the menu on its General tab
// with the focus on that tab. Down enters the panel and Up goes to the
// rumble slider, whose Right raises the value by one a press; Up reaches
// the tabs, the arrows and Return make Graphics the shown tab, Down and Left
// reach the resolution "Original" and Return chooses it. Escape asks about
// the changed graphics option (the focus on "Discard"); Left and Return
// apply it, the menu closes and the launcher comes back. The settings files
// hold both new values.
TEST(ProgramMenuKeys, KeysChangeAGeneralAndAGraphicsOptionAndApplyWritesThemToTheFiles) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    m.pointer_away();
    EXPECT_TRUE(m.key_until("Down", {"focus launcher__settings,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"focus config__tab-general,", "tab 0,", "launcher hidden", "menu shown"})) << m.ui();

    EXPECT_TRUE(m.key_to("Down", {"focus input", "tab 0,"})) << m.ui();
    EXPECT_TRUE(m.key_until("Up", {"data-value=rumble_strength"})) << m.ui();
    for (const char* value : {"value=26", "value=27", "value=28"})
        EXPECT_TRUE(m.key_to("Right", {"data-value=rumble_strength", value})) << m.ui();
    EXPECT_TRUE(m.key_until("Up", {"focus config__tab-"})) << m.ui();
    EXPECT_TRUE(m.key_until("Left", {"focus config__tab-general,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Right", {"focus config__tab-controls,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Right", {"focus config__tab-graphics,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"focus config__tab-graphics,", "tab 2,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Down", {"name=res_option"})) << m.ui();
    EXPECT_TRUE(m.key_until("Left", {"name=res_option value=Original "})) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"name=res_option value=Original checked"})) << m.ui();

    EXPECT_TRUE(m.key_to("Escape", {"prompt open", "menu shown"})) << m.ui();
    const std::string discard = m.ui();
    EXPECT_TRUE(m.key(("Left")) && await([&] { return m.ui() != discard; })) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"prompt closed", "menu hidden", "launcher shown"})) << m.ui();
    EXPECT_NE(m.settings("general.json").find("\"rumble_strength\": 28,"), std::string::npos)
        << m.settings("general.json");
    EXPECT_NE(m.settings("graphics.json").find("\"res_option\": \"Original\","), std::string::npos)
        << m.settings("graphics.json");
    EXPECT_TRUE(await([&] { return m.shows_launcher_behind(); }));

    ask_to_close(m.run.display, m.run.window);
    EXPECT_TRUE(m.run.finish(true)) << m.run.err();
    ASSERT_TRUE(WIFEXITED(m.run.status)) << m.run.err();
    EXPECT_EQ(WEXITSTATUS(m.run.status), 0) << m.run.err();
}

// A click on "Settings" opens the menu on its General tab: the trace says
// tab 0 and the General tab shows the selected look (#2c3850) where the
// Controls tab shows the strip's colour (#202838). The settings files of
// the start are removed; Escape closes the menu, which writes all four
// anew (with the defaults, nothing was changed) and brings the launcher back.
TEST(ProgramMenuKeys, AClickOnSettingsOpensTheGeneralTabAndEscapeWritesTheFilesAndShowsTheLauncher) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    const std::vector<const char*> files = {"general.json", "graphics.json", "controls.json", "sound.json"};
    for (const char* name : files) {
        ASSERT_TRUE(fs::exists(m.settings_file(name))) << name;
        fs::remove(m.settings_file(name));
    }
    EXPECT_TRUE(click_until(m.run.window, 640, 389, [&] { return m.ui_has({"tab 0,", "menu shown", "launcher hidden"}); }))
        << m.ui();
    constexpr std::array<std::uint8_t, 3> selected_tab{0x2c, 0x38, 0x50}, tab_strip{0x20, 0x28, 0x38};
    EXPECT_TRUE(await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && m.shot->width == 1280 && m.shot->at(250, 78) == selected_tab && m.shot->at(340, 78) == tab_strip;
    }));
    for (const char* name : files) EXPECT_FALSE(fs::exists(m.settings_file(name))) << name;

    EXPECT_TRUE(m.key_to("Escape", {"menu hidden", "launcher shown"})) << m.ui();
    for (const char* name : files)
        EXPECT_EQ(m.settings(name), testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name)) << name;
    EXPECT_TRUE(await([&] { return m.shows_launcher_behind(); }));

    ask_to_close(m.run.display, m.run.window);
    EXPECT_TRUE(m.run.finish(true)) << m.run.err();
    ASSERT_TRUE(WIFEXITED(m.run.status)) << m.run.err();
    EXPECT_EQ(WEXITSTATUS(m.run.status), 0) << m.run.err();
}

// An SDL virtual controller plugged in by the program: the D-pad moves the
// launcher's focus to "Start game" and ACCEPT_MENU (the south button) starts
// the game, which draws its frame. In play TOGGLE_MENU (Back) opens the
// menu and, in the menu, closes it again. Closing the window asks whether
// to quit; D-pad left and the south button choose Quit: status 0.
TEST(ProgramMenuKeys, AVirtualControllerStartsTheGameAndTogglesTheMenuInPlay) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({"VQ_TEST_VIRTUAL_PAD", "VQ_TEST_DRAW_FRAME"});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    EXPECT_NE(m.run.err().find("[test] pad: plugged in"), std::string::npos) << m.run.err();
    EXPECT_TRUE(m.pad_until("dpdown", {"focus launcher__start,"})) << m.ui();
    EXPECT_TRUE(m.pad("a"));
    EXPECT_TRUE(await([&] { return m.run.err().find("[test] frame submitted") != std::string::npos; })) << m.run.err();
    EXPECT_TRUE(m.wait_ui({"launcher hidden", "menu hidden"})) << m.ui();

    EXPECT_TRUE(m.pad("back") && m.wait_ui({"menu shown", "focus config__tab-general,"})) << m.ui();
    EXPECT_TRUE(m.pad("back") && m.wait_ui({"menu hidden", "launcher hidden"})) << m.ui();

    ask_to_close(m.run.display, m.run.window);
    EXPECT_TRUE(m.wait_ui({"prompt open"})) << m.ui();
    const std::string cancel = m.ui();
    EXPECT_TRUE(m.pad("dpleft") && await([&] { return m.ui() != cancel; })) << m.ui();
    m.pad_send("a");  // the program may end before it reports the press
    EXPECT_TRUE(m.run.finish(true)) << m.run.err();
    ASSERT_TRUE(WIFEXITED(m.run.status)) << m.run.err();
    EXPECT_EQ(WEXITSTATUS(m.run.status), 0) << m.run.err();
}

}  // namespace
}  // namespace host_test
