// The launcher and the configuration menu of the real program under the X
// server, worked by keys (xdotool), by a click, and by an SDL virtual
// controller inside the program. The process tests' build of the program
// says at each change which element has the focus, the menu's active tab
// and what is shown ("[test] ui: ..."); each step waits for the line it
// leads to.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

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
        switches.push_back("VQ_TEST_TRACE_MENUS");
        run.start(switches);
        // The start moved the pointer onto the background: mouse mode let
        // the focus go.
        shown = run.redirected && wait_ui({"launcher shown", "focus body"}) &&
                await([&] { return shows_launcher(run.window, shot); });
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

    // The program ends by itself with status 0.
    void expect_end_with_status_zero() {
        EXPECT_TRUE(run.finish(true)) << run.err();
        EXPECT_TRUE(exited_with_status_zero(run.status)) << run.err();
    }
    // Closing the window before a start ends the program at once.
    void close_before_a_start() {
        EXPECT_TRUE(run.close_and_finish()) << run.err();
        EXPECT_TRUE(exited_with_status_zero(run.status)) << run.err();
    }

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

    // An element's box as the program dumped it (pixels of the window).
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        int mid_x() const { return x + width / 2; }
        int mid_y() const { return y + height / 2; }
    };
    std::optional<Box> box(const std::string& id) const {
        const std::string err = run.err();
        const std::size_t at = err.find("[test] box " + id + " ");
        if (at == std::string::npos) return std::nullopt;
        Box b;
        if (std::sscanf(err.c_str() + at + 12 + id.size(), "%d %d %d %d", &b.x, &b.y, &b.width, &b.height) != 4)
            return std::nullopt;
        return b;
    }
    std::optional<Box> wait_box(const std::string& id) const {
        std::optional<Box> b;
        await([&] { return (b = box(id)).has_value(); });
        return b;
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

};

// The launcher with a dump stored, the focus let go (mouse mode) and the
// pointer on the background, against the committed golden image: at most
// 0.5 % of the pixels may differ by more than 2 in a channel. Inside each
// button's dumped box (right of its text) the button colour, and left of
// the buttons the background. The screenshot is kept beside the test as
// launcher.png; VQ_UPDATE_GOLDEN=1 writes the golden image anew.
TEST(ProgramMenuKeys, TheLauncherMatchesItsGoldenImageWithProbesInItsDumpedBoxes) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    const torvid::testing_support::WindowImage& shot = *m.shot;

    for (const char* button : {"launcher__select-rom", "launcher__start", "launcher__settings", "launcher__controls",
                               "launcher__mods", "launcher__exit"}) {
        const auto b = m.wait_box(button);
        ASSERT_TRUE(b.has_value()) << button;
        EXPECT_EQ(shot.at(static_cast<std::uint32_t>(b->x + b->width - 8), static_cast<std::uint32_t>(b->mid_y())),
                  launcher_button)
            << button;
        EXPECT_EQ(shot.at(static_cast<std::uint32_t>(b->x - 40), static_cast<std::uint32_t>(b->mid_y())),
                  launcher_background)
            << button;
    }

    std::vector<std::uint8_t> rgb;
    for (std::uint32_t y = 0; y < shot.height; ++y)
        for (std::uint32_t x = 0; x < shot.width; ++x)
            for (std::uint8_t channel : shot.at(x, y)) rgb.push_back(channel);
    const int width = static_cast<int>(shot.width), height = static_cast<int>(shot.height);
    const fs::path artifact = fs::path(VQ_PROGRAM_ARTIFACT_DIR) / "launcher.png";
    fs::create_directories(artifact.parent_path());
    stbi_write_png(artifact.c_str(), width, height, 3, rgb.data(), width * 3);
    const fs::path golden = fs::path(VQ_PROGRAM_GOLDEN_DIR) / "launcher.png";
    if (std::getenv("VQ_UPDATE_GOLDEN") != nullptr) {
        stbi_write_png(golden.c_str(), width, height, 3, rgb.data(), width * 3);
    } else {
        int w = 0, h = 0, channels = 0;
        stbi_uc* expected = stbi_load(golden.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(expected, nullptr) << golden;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        std::size_t differing = 0;
        if (w == width && h == height) {
            for (std::size_t i = 0; i < rgb.size(); i += 3) {
                bool off = false;
                for (std::size_t c = 0; c < 3; ++c) off |= std::abs(rgb[i + c] - expected[i + c]) > 2;
                differing += off;
            }
        }
        stbi_image_free(expected);
        EXPECT_LE(differing * 1000, static_cast<std::size_t>(width) * height * 5)
            << differing << " pixels differ; see " << artifact;
    }

    m.close_before_a_start();
}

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
    EXPECT_TRUE(m.key("Left") && await([&] { return m.ui() != discard; })) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"prompt closed", "menu hidden", "launcher shown"})) << m.ui();
    EXPECT_NE(m.settings("general.json").find("\"rumble_strength\": 28,"), std::string::npos)
        << m.settings("general.json");
    EXPECT_NE(m.settings("graphics.json").find("\"res_option\": \"Original\","), std::string::npos)
        << m.settings("graphics.json");
    EXPECT_TRUE(await([&] { return m.shows_launcher_behind(); }));

    m.close_before_a_start();
}

// A click on "Settings" (at its dumped box) opens the menu on its General
// tab: the trace says tab 0, and inside their dumped boxes the General tab
// shows the selected look (#2c3850) and the Controls tab the strip's colour
// (#202838). The settings files of the start are removed; Escape closes
// the menu, which writes all four anew (with the defaults, nothing was
// changed) and brings the launcher back.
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
    const auto settings = m.wait_box("launcher__settings");
    ASSERT_TRUE(settings.has_value()) << m.run.err();
    EXPECT_TRUE(click_until(m.run.window, settings->mid_x(), settings->mid_y(),
                            [&] { return m.ui_has({"tab 0,", "menu shown", "launcher hidden"}); }))
        << m.ui();
    const auto general = m.wait_box("config__tab-general");
    const auto controls = m.wait_box("config__tab-controls");
    ASSERT_TRUE(general && controls) << m.run.err();
    constexpr std::array<std::uint8_t, 3> selected_tab{0x2c, 0x38, 0x50}, tab_strip{0x20, 0x28, 0x38};
    const bool tab_look = await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && m.shot->width == 1280 &&
               m.shot->at(static_cast<std::uint32_t>(general->x + 4), static_cast<std::uint32_t>(general->y + 4)) ==
                   selected_tab &&
               m.shot->at(static_cast<std::uint32_t>(controls->x + 4), static_cast<std::uint32_t>(controls->y + 4)) ==
                   tab_strip;
    });
    EXPECT_TRUE(tab_look);
    for (const char* name : files) EXPECT_FALSE(fs::exists(m.settings_file(name))) << name;

    EXPECT_TRUE(m.key_to("Escape", {"menu hidden", "launcher shown"})) << m.ui();
    for (const char* name : files)
        EXPECT_EQ(m.settings(name), testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name)) << name;
    EXPECT_TRUE(await([&] { return m.shows_launcher_behind(); }));

    m.close_before_a_start();
}

// The keys and the controller's buttons a run in play uses.
struct Device {
    const char* name;
    bool pad;  // the program's virtual controller, else keys into the window
    const char *down, *left, *right, *accept, *menu;
};
const Device devices[] = {
    {"Keys", false, "Down", "Left", "Right", "Return", "Escape"},
    // ACCEPT_MENU and TOGGLE_MENU by default: the south button and Back.
    {"VirtualController", true, "dpdown", "dpleft", "dpright", "a", "back"},
};

class ProgramMenuInPlay : public ::testing::TestWithParam<Device> {};

// By keys, and by an SDL virtual controller that the program plugs in: the
// arrows (D-pad) move the launcher's focus to "Start game" and Return
// (ACCEPT_MENU) starts the game, which draws its frame. In play Escape
// (TOGGLE_MENU) opens the menu on its General tab; the arrows and Return
// make Graphics the shown tab and choose the resolution "Original"; Escape
// asks about the change, and Left and Return apply it: the menu closes, the
// renderer's resolution scale goes from 3 (the automatic resolution at 720
// lines) to 1, and graphics.json holds the value.
// The menu key opens the menu again and closes it. Closing the window asks
// whether to quit; Left and Return choose Quit: status 0.
TEST_P(ProgramMenuInPlay, StartsTheGameOpensTheMenuAndAppliesAGraphicsOption) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    const Device& d = GetParam();
    std::vector<const char*> switches = {"VQ_TEST_DRAW_FRAME"};
    if (d.pad) switches.push_back("VQ_TEST_VIRTUAL_PAD");
    MenuRun m(switches);
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    if (d.pad) {
        EXPECT_NE(m.run.err().find("[test] pad: plugged in"), std::string::npos) << m.run.err();
    }
    auto press = [&](const char* button) { return d.pad ? m.pad(button) : m.key(button); };
    auto press_until = [&](const char* button, std::initializer_list<std::string> parts) {
        return d.pad ? m.pad_until(button, parts) : m.key_until(button, parts);
    };
    auto press_to = [&](const char* button, std::initializer_list<std::string> parts) {
        return press(button) && m.wait_ui(parts);
    };
    auto press_to_change = [&](const char* button) {
        const std::string before = m.ui();
        return press(button) && await([&] { return m.ui() != before; });
    };

    EXPECT_TRUE(press_until(d.down, {"focus launcher__start,"})) << m.ui();
    EXPECT_TRUE(press(d.accept));
    EXPECT_TRUE(await([&] { return m.run.err().find("[test] frame submitted") != std::string::npos; })) << m.run.err();
    EXPECT_TRUE(m.wait_ui({"launcher hidden", "menu hidden"})) << m.ui();
    // The automatic resolution draws the console's 240 lines at the
    // window's 720: three times.
    EXPECT_TRUE(m.wait_ui({"scale 3"})) << m.ui();

    EXPECT_TRUE(press_to(d.menu, {"menu shown", "focus config__tab-general,"})) << m.ui();
    EXPECT_TRUE(press_until(d.right, {"focus config__tab-graphics,"})) << m.ui();
    EXPECT_TRUE(press_to(d.accept, {"focus config__tab-graphics,", "tab 2,"})) << m.ui();
    EXPECT_TRUE(press_to(d.down, {"name=res_option"})) << m.ui();
    EXPECT_TRUE(press_until(d.left, {"name=res_option value=Original "})) << m.ui();
    EXPECT_TRUE(press_to(d.accept, {"name=res_option value=Original checked"})) << m.ui();
    EXPECT_TRUE(press_to(d.menu, {"prompt open", "menu shown"})) << m.ui();
    EXPECT_TRUE(press_to_change(d.left)) << m.ui();
    EXPECT_TRUE(press_to(d.accept, {"prompt closed", "menu hidden", "launcher hidden"})) << m.ui();
    EXPECT_TRUE(m.wait_ui({"scale 1"})) << "the renderer kept its scale\n" << m.ui();
    EXPECT_NE(m.settings("graphics.json").find("\"res_option\": \"Original\","), std::string::npos)
        << m.settings("graphics.json");

    EXPECT_TRUE(press_to(d.menu, {"menu shown"})) << m.ui();
    EXPECT_TRUE(press_to(d.menu, {"menu hidden", "launcher hidden", "prompt closed"})) << m.ui();

    ask_to_close(m.run.display, m.run.window);
    EXPECT_TRUE(m.wait_ui({"prompt open"})) << m.ui();
    EXPECT_TRUE(press_to_change(d.left)) << m.ui();
    // The program may end before it reports the press.
    if (d.pad) m.pad_send(d.accept);
    else EXPECT_TRUE(m.key(d.accept));
    m.expect_end_with_status_zero();
}

INSTANTIATE_TEST_SUITE_P(Devices, ProgramMenuInPlay, ::testing::ValuesIn(devices),
                         [](const ::testing::TestParamInfo<Device>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace host_test
