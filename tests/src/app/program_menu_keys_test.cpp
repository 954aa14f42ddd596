// The launcher and the configuration menu of the real program under the X
// server, worked by keys (xdotool), by a click, and by an SDL virtual
// controller inside the program. The process tests' build of the program
// says at each change which element has the focus, the menu's active tab
// and what is shown ("[test] ui: ..."); each step waits for the line it
// leads to.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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

    // `at_1280x720`: the window has its default size, where the launcher's
    // colours are known at fixed places.
    explicit MenuRun(std::vector<const char*> switches, bool at_1280x720 = true) {
        switches.push_back("VQ_TEST_REAL_RENDERER");
        switches.push_back("VQ_TEST_TRACE_MENUS");
        run.start(switches);
        // The start moved the pointer onto the background: mouse mode let
        // the focus go.
        shown = run.redirected && (at_1280x720 ? wait_ui({"launcher shown", "focus body"}) : wait_ui({"launcher shown"})) &&
                (at_1280x720 ? await([&] { return shows_launcher(run.window, shot); })
                             : (shot = torvid::testing_support::windowScreenshot(run.window)).has_value());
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

    using Box = DumpedBox;
    std::optional<Box> box(const std::string& id) const { return dumped_box(run.err(), id); }
    std::optional<Box> wait_box(const std::string& id) const {
        std::optional<Box> b;
        await([&] { return (b = box(id)).has_value(); });
        return b;
    }

    // The lines of one kind ("button", "range", "label") of the boxes the
    // program dumped the first time tab `tab` was shown (-1: the launcher):
    // the box, then the rest of the line.
    struct Part {
        Box box;
        std::string rest;
    };
    std::vector<Part> parts(int tab, const std::string& kind) const {
        const std::string err = run.err();
        const std::string marker = "[test] boxes of tab " + std::to_string(tab) + "\n";
        std::size_t at = err.find(marker);
        std::vector<Part> found;
        if (at == std::string::npos) return found;
        const std::size_t end = std::min(err.size(), err.find("[test] boxes of tab ", at + marker.size()));
        for (at = err.find("[test] " + kind + " ", at); at < end; at = err.find("[test] " + kind + " ", at + 1)) {
            Part part;
            int used = 0;
            // The rest starts after the one space behind the height (an
            // empty text leaves nothing before the line's end).
            if (std::sscanf(err.c_str() + at + 8 + kind.size(), "%d %d %d %d%n", &part.box.x, &part.box.y,
                            &part.box.width, &part.box.height, &used) != 4)
                continue;
            std::size_t from = at + 8 + kind.size() + static_cast<std::size_t>(used);
            if (from < err.size() && err[from] == ' ') ++from;
            part.rest = err.substr(from, err.find('\n', from) - from);
            found.push_back(part);
        }
        return found;
    }
    bool wait_parts(int tab) const {
        return await([&] { return run.err().find("[test] boxes of tab " + std::to_string(tab) + "\n") != std::string::npos; });
    }
    // From the launcher by keys: Down to `item` and Return open tab `tab`;
    // true once its boxes are dumped and a shot shows the tab, not the
    // launcher (the shot is kept in `shot`).
    bool open_tab_by_keys(const std::string& item, int tab) {
        const std::string tab_shown = "tab " + std::to_string(tab) + ",";
        if (!key_until("Down", {"focus launcher__" + item + ","}) || !key_to("Return", {tab_shown, "menu shown"}) ||
            !wait_parts(tab))
            return false;
        return await([&] {
            shot = torvid::testing_support::windowScreenshot(run.window);
            return shot && !shows_launcher(run.window, shot);
        });
    }
    // The button of the tab's dump that shows `text`.
    std::optional<Box> button(int tab, const std::string& text) const {
        for (const Part& part : parts(tab, "button"))
            if (part.rest == text) return part.box;
        return std::nullopt;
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

using torvid::testing_support::WindowImage;
using Colour = std::array<std::uint8_t, 3>;

// The shot against the committed golden image `name`: at most 0.5 % of the
// pixels may differ by more than 2 in a channel. The shot is kept in the
// artifacts folder under the same name; VQ_UPDATE_GOLDEN=1 writes the
// golden image anew.
// How many pixels of `shot` differ from the golden image `name` by more
// than 2 in a channel; nothing when the golden is missing or of another size.
std::optional<std::size_t> golden_difference(const WindowImage& shot, const std::string& name) {
    const fs::path golden = fs::path(VQ_PROGRAM_GOLDEN_DIR) / name;
    int w = 0, h = 0, channels = 0;
    stbi_uc* expected = stbi_load(golden.c_str(), &w, &h, &channels, 3);
    if (expected == nullptr || w != static_cast<int>(shot.width) || h != static_cast<int>(shot.height)) {
        stbi_image_free(expected);
        return std::nullopt;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        bool off = false;
        for (std::size_t c = 0; c < 3; ++c) off |= std::abs(shot.pixels[i][c] - expected[i * 3 + c]) > 2;
        differing += off;
    }
    stbi_image_free(expected);
    return differing;
}

// At most 0.5 % of the pixels differ.
bool close_to_golden(const WindowImage& shot, const std::string& name) {
    const auto differing = golden_difference(shot, name);
    return differing && *differing * 1000 <= static_cast<std::size_t>(shot.width) * shot.height * 5;
}

// Keeps `shot` under the artifacts and compares it with the golden image
// (VQ_UPDATE_GOLDEN writes it as the golden instead).
void expect_matches_golden(const WindowImage& shot, const std::string& name) {
    std::vector<std::uint8_t> rgb;
    for (const auto& pixel : shot.pixels)
        for (std::uint8_t channel : pixel) rgb.push_back(channel);
    const int width = static_cast<int>(shot.width), height = static_cast<int>(shot.height);
    const fs::path artifact = fs::path(VQ_PROGRAM_ARTIFACT_DIR) / name;
    fs::create_directories(artifact.parent_path());
    stbi_write_png(artifact.c_str(), width, height, 3, rgb.data(), width * 3);
    const fs::path golden = fs::path(VQ_PROGRAM_GOLDEN_DIR) / name;
    if (std::getenv("VQ_UPDATE_GOLDEN") != nullptr) {
        stbi_write_png(golden.c_str(), width, height, 3, rgb.data(), width * 3);
        return;
    }
    const auto differing = golden_difference(shot, name);
    ASSERT_TRUE(differing.has_value()) << golden << " is missing or of another size";
    EXPECT_TRUE(close_to_golden(shot, name)) << *differing << " pixels differ; see " << artifact;
}

bool near(const Colour& a, const Colour& b, int tolerance) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

// How many text pixels a box holds and where they lie.
struct Ink {
    int count = 0, left = 0, right = -1, top = 0, bottom = -1;
};
// The text's pixels in a box: those much lighter than `base`.
Ink ink_over(const WindowImage& shot, const MenuRun::Box& b, const Colour& base_colour) {
    const int base = base_colour[0] + base_colour[1] + base_colour[2];
    Ink ink;
    for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) {
            const Colour c = shot.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (c[0] + c[1] + c[2] < base + 150) continue;
            if (ink.count++ == 0) ink = {1, x, x, y, y};
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}
// The text's pixels inside a box, 4 pixels in from its edges (past its
// border and its corners): those much lighter than the box's own colour
// there at its middle left (the labels are light on dark buttons).
Ink ink_in(const WindowImage& shot, const MenuRun::Box& b) {
    const Colour fill = shot.at(static_cast<std::uint32_t>(b.x + 4), static_cast<std::uint32_t>(b.mid_y()));
    return ink_over(shot, {b.x + 4, b.y + 4, b.width - 8, b.height - 8}, fill);
}

// A button's label lies on one line in its middle: every pixel of its text
// inside the button's middle third from top to bottom (`band` 3), or its
// middle half (`band` 4), and the text's middle within 3 pixels of the
// button's.
::testing::AssertionResult label_centred(const WindowImage& shot, const MenuRun::Box& b, int band = 3) {
    const Ink ink = ink_in(shot, b);
    if (ink.count == 0) return ::testing::AssertionFailure() << "no text in the box";
    const float third = static_cast<float>(b.height) / static_cast<float>(band);
    auto failure = [&] {
        return ::testing::AssertionFailure() << "text at x " << ink.left << ".." << ink.right << ", y " << ink.top << ".."
                                             << ink.bottom << " in the box at " << b.x << "," << b.y << " " << b.width
                                             << "x" << b.height;
    };
    if (static_cast<float>(ink.top) < static_cast<float>(b.y) + third ||
        static_cast<float>(ink.bottom) >= static_cast<float>(b.y + b.height) - third)
        return failure() << ": outside the middle band";
    if (std::abs(ink.left + ink.right - 2 * b.x - b.width) > 6) return failure() << ": not centred";
    return ::testing::AssertionSuccess();
}

// The launcher with a dump stored, the focus let go (mouse mode) and the
// pointer on the background, against its golden image. Inside each button's
// dumped box (right of its text) the button colour, and left of the buttons
// the background; each label on one line in the middle of its button.
TEST(ProgramMenuKeys, TheLauncherMatchesItsGoldenImageWithProbesInItsDumpedBoxes) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    const WindowImage& shot = *m.shot;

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
        EXPECT_TRUE(label_centred(shot, *b)) << button;
    }
    expect_matches_golden(shot, "launcher.png");
    EXPECT_EQ(m.run.err().find("no image registered"), std::string::npos) << m.run.err();
    EXPECT_EQ(m.run.err().find("launcher background not found"), std::string::npos) << m.run.err();

    m.close_before_a_start();
}

// The defaults of the General tab's sliders (the touch stick's row is not
// shown without touch support).
struct SliderDefault {
    const char* setting;
    int value;
};
constexpr SliderDefault general_sliders[] = {{"rumble_strength", 25},         {"gyro_sensitivity", 50},
                                             {"mouse_sensitivity", 0},        {"joystick_deadzone", 5},
                                             {"analog_cam_sensitivity_x", 50}, {"analog_cam_sensitivity_y", 50}};
constexpr Colour slider_fill{0x5a, 0x78, 0xa8}, slider_handle{0xd8, 0xde, 0xe8}, slider_track{0x10, 0x14, 0x1c};

// One slider of a tab's dump: its box, the track (its padding box) and its
// value and maximum.
struct Slider {
    MenuRun::Box box;
    double track_left = 0, track_width = 0;
    double value = 0, max = 0;
};
std::optional<Slider> slider(const MenuRun& m, int tab, const std::string& setting) {
    for (const MenuRun::Part& part : m.parts(tab, "range")) {
        char name[64] = {};
        double client_left = 0, client_width = 0;
        Slider s{part.box};
        if (std::sscanf(part.rest.c_str(), "%lf %lf %lf %lf %63s", &client_left, &client_width, &s.value, &s.max, name) != 5 ||
            setting != name)
            continue;
        s.track_left = part.box.x + client_left;
        s.track_width = client_width;
        return s;
    }
    return std::nullopt;
}

// Along a slider's middle row, its border left out: the handle's pixels
// (the longest run of its colour: a hovered border's rounded ends have it
// too), whose middle is where the fill ends, the fill's colour left of the
// handle and the track's right of it.
::testing::AssertionResult slider_drawn_at(const WindowImage& shot, const Slider& s, double value,
                                           const Colour& handle = slider_handle) {
    const auto y = static_cast<std::uint32_t>(s.box.mid_y());
    const double track_right = s.track_left + s.track_width;
    int first = -1, last = -1, run_first = -1;
    for (int x = s.box.x - 20; x < s.box.x + s.box.width + 20; ++x) {
        const bool border = (x >= s.box.x && x < s.track_left) || (x >= track_right && x < s.box.x + s.box.width);
        if (border) continue;  // neither the handle nor a gap in it
        if (!near(shot.at(static_cast<std::uint32_t>(x), y), handle, 6)) {
            run_first = -1;
            continue;
        }
        if (run_first < 0) run_first = x;
        if (first < 0 || x - run_first > last - first) first = run_first, last = x;
    }
    if (first < 0) return ::testing::AssertionFailure() << "no handle";
    const double end = s.track_left + value / s.max * s.track_width;
    const double middle = (first + last + 1) / 2.0;
    if (std::abs(middle - end) > 2)
        return ::testing::AssertionFailure() << "the handle's middle at " << middle << ", the value's place " << end;
    if (first - s.track_left > 6 &&
        !near(shot.at(static_cast<std::uint32_t>((static_cast<int>(s.track_left) + first) / 2), y), slider_fill, 4))
        return ::testing::AssertionFailure() << "no fill left of the handle";
    if (track_right - last > 6 &&
        !near(shot.at(static_cast<std::uint32_t>((static_cast<int>(track_right) + last) / 2), y), slider_track, 4))
        return ::testing::AssertionFailure() << "the track filled right of the handle";
    return ::testing::AssertionSuccess();
}

// The pointer moved to (x, y) of the window, pressing the left button there
// and letting it go at (to_x, y) when `drag_to` is given.
bool pointer(Window window, int x, int y, std::optional<int> drag_to = std::nullopt) {
    const std::string id = std::to_string(window);
    std::string command = "xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y);
    if (drag_to)
        command += " sleep 0.2 mousedown 1 sleep 0.2 mousemove --window " + id + " " + std::to_string(*drag_to) + " " +
                   std::to_string(y) + " sleep 0.2 mouseup 1";
    return std::system(command.c_str()) == 0;
}

// The value of the slider of `setting` as the focus trace shows it (-1 when
// the slider does not have the focus).
int focused_value(const MenuRun& m, const std::string& setting) {
    const std::string line = m.ui();
    const std::string key = "data-value=" + setting;
    const std::size_t at = line.find(" value=");
    if (line.find(key) == std::string::npos || at == std::string::npos) return -1;
    return std::atoi(line.c_str() + at + 7);
}

// Keys open the menu on its General tab (the pointer stays off it). Each
// slider is drawn at its default value: filled from the left end of its
// track, whose handle's middle is at value/max of the track's width. No
// help line shows until the pointer enters an option row; over "Rumble" the
// line says what the option does, in text inside the line's box. The
// footer's buttons carry their labels on one line in their middles. The
// shot matches general.png. Then a click on the rumble track at three
// quarters of its width sets the value there, and dragging the handle to a
// quarter sets that value, where the handle is drawn.
TEST(ProgramMenuLook, TheGeneralTabDrawsItsSlidersAtTheirValuesAndTheHelpOfTheRowUnderThePointer) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    EXPECT_TRUE(m.key_until("Down", {"focus launcher__settings,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"focus config__tab-general,", "tab 0,", "menu shown"})) << m.ui();
    ASSERT_TRUE(m.wait_parts(0)) << m.run.err();
    EXPECT_TRUE(await([&] { return m.run.err().find("[test] help: none\n") != std::string::npos; })) << m.run.err();

    std::optional<MenuRun::Box> rumble;
    for (const MenuRun::Part& label : m.parts(0, "label"))
        if (label.rest == "Rumble") rumble = label.box;
    ASSERT_TRUE(rumble.has_value()) << m.run.err();
    const std::string help_prefix = "[test] help: ";
    EXPECT_EQ(m.run.err().find(help_prefix + std::to_string(rumble->x)), std::string::npos);
    ASSERT_TRUE(pointer(m.run.window, rumble->mid_x(), rumble->mid_y()));
    const std::string sentence = "How strongly the controller rumbles.";
    std::optional<MenuRun::Box> help;
    ASSERT_TRUE(await([&] {
        const std::string err = m.run.err();
        const std::size_t at = err.rfind(help_prefix);
        MenuRun::Box b;
        int used = 0;
        if (at == std::string::npos ||
            std::sscanf(err.c_str() + at + help_prefix.size(), "%d %d %d %d %n", &b.x, &b.y, &b.width, &b.height, &used) != 4)
            return false;
        const std::string text = err.substr(at + help_prefix.size() + static_cast<std::size_t>(used),
                                            err.find('\n', at) - at - help_prefix.size() - static_cast<std::size_t>(used));
        if (text != sentence) return false;
        help = b;
        return true;
    })) << m.run.err();
    EXPECT_EQ(m.run.err().find(help_prefix + "Option"), std::string::npos);
    ASSERT_TRUE(await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && m.shot->width == 1280 && ink_in(*m.shot, *help).count > 0;
    }));
    const WindowImage& shot = *m.shot;

    for (const SliderDefault& d : general_sliders) {
        const std::optional<Slider> s = slider(m, 0, d.setting);
        ASSERT_TRUE(s.has_value()) << d.setting;
        EXPECT_EQ(s->value, d.value) << d.setting;
        EXPECT_TRUE(slider_drawn_at(shot, *s, d.value)) << d.setting;
    }
    const auto quit = m.box("config__quit-game-button"), close = m.box("config__close-menu-button");
    ASSERT_TRUE(quit && close) << m.run.err();
    EXPECT_EQ(quit->height, close->height);
    EXPECT_EQ(quit->y, close->y);
    EXPECT_TRUE(label_centred(shot, *quit));
    EXPECT_TRUE(label_centred(shot, *close));
    expect_matches_golden(shot, "general.png");

    const std::optional<Slider> s = slider(m, 0, "rumble_strength");
    ASSERT_TRUE(s.has_value());
    const int y = s->box.mid_y();
    const auto at = [&](double fraction) { return static_cast<int>(std::lround(s->track_left + fraction * s->track_width)); };
    const auto value_at = [&](int x) { return static_cast<int>(std::lround((x - s->track_left) / s->track_width * 100)); };
    ASSERT_TRUE(pointer(m.run.window, at(0.75), y, at(0.75)));
    EXPECT_TRUE(await([&] { return std::abs(focused_value(m, "rumble_strength") - value_at(at(0.75))) <= 1; })) << m.ui();
    ASSERT_TRUE(pointer(m.run.window, at(0.75), y, at(0.25)));
    EXPECT_TRUE(await([&] { return std::abs(focused_value(m, "rumble_strength") - value_at(at(0.25))) <= 1; })) << m.ui();
    const int dragged = focused_value(m, "rumble_strength");
    EXPECT_TRUE(await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && slider_drawn_at(*m.shot, *s, dragged, {0xff, 0xff, 0xff});
    }));

    m.close_before_a_start();
}

// The Mods tab opened from the launcher by keys: "Install Mods", "Refresh"
// and "Open Mods Folder" stand in one row of one height, each label on one
// line in the middle of its button. The shot matches mods.png.
TEST(ProgramMenuLook, TheModsTabsButtonsShareOneRowWithOneLineLabelsInTheirMiddles) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    ASSERT_TRUE(m.open_tab_by_keys("mods", 4)) << m.ui() << "\n" << m.run.err();
    std::vector<MenuRun::Box> row;
    for (const char* text : {"Install Mods", "Refresh", "Open Mods Folder"}) {
        const std::optional<MenuRun::Box> b = m.button(4, text);
        ASSERT_TRUE(b.has_value()) << text << "\n" << m.run.err();
        EXPECT_TRUE(label_centred(*m.shot, *b)) << text;
        row.push_back(*b);
    }
    for (const MenuRun::Box& b : row) {
        EXPECT_EQ(b.height, row.front().height);
        EXPECT_EQ(b.y, row.front().y);
    }
    expect_matches_golden(*m.shot, "mods.png");

    m.close_before_a_start();
}

// The Controls tab opened from the launcher by keys, at 1280 x 720 (the
// controller's bindings): a gap of at least 8 pixels between the
// "Controller" and "Reset to defaults" buttons and the first binding row;
// each input's name on the middle line of its first binding's label (their
// text's middles within 2 pixels); every empty binding slot as wide as the
// short binding "A" and at least 40 pixels. The shot matches controls.png.
TEST(ProgramMenuLook, TheControlsTabSpacesItsButtonsAlignsItsNamesAndSizesItsEmptySlots) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    ASSERT_TRUE(m.open_tab_by_keys("controls", 1)) << m.ui() << "\n" << m.run.err();
    const WindowImage& shot = *m.shot;
    const auto device = m.box("config__input-device"), reset = m.box("config__reset-bindings");
    const auto close = m.box("config__close-menu-button");
    ASSERT_TRUE(device && reset && close) << m.run.err();
    const std::vector<MenuRun::Part> rows = m.parts(1, "input-row"), names = m.parts(1, "input-name");
    ASSERT_FALSE(rows.empty()) << m.run.err();
    ASSERT_EQ(rows.size(), names.size());
    EXPECT_EQ(device->y, reset->y);
    EXPECT_GE(rows.front().box.y, std::max(device->y + device->height, reset->y + reset->height) + 8);
    // The binding slots: the buttons of each row but its "Clear" and "Reset".
    const std::vector<MenuRun::Part> buttons = m.parts(1, "button");
    std::optional<int> short_width;
    std::vector<MenuRun::Box> empty;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(names[r].rest);
        const MenuRun::Box& row = rows[r].box;
        std::vector<MenuRun::Part> slots;
        for (const MenuRun::Part& b : buttons) {
            if (b.box.y < row.y || b.box.y + b.box.height > row.y + row.height) continue;
            if (b.rest == "Clear" || b.rest == "Reset") continue;
            slots.push_back(b);
            if (b.rest.empty()) empty.push_back(b.box);
            if (b.rest == "A") short_width = b.box.width;
        }
        ASSERT_FALSE(slots.empty());
        // Rows the panel shows whole, above the footer (the list scrolls on).
        if (slots.front().rest.empty() || row.y + row.height > close->y) continue;
        // The name's text over the panel's background, across the row's height.
        const MenuRun::Box name_column{names[r].box.x, row.y, names[r].box.width, row.height};
        const Ink name = ink_over(shot, name_column, shot.at(static_cast<std::uint32_t>(row.x - 4),
                                                             static_cast<std::uint32_t>(row.mid_y())));
        const Ink label = ink_in(shot, slots.front().box);
        EXPECT_GT(name.count, 0);
        EXPECT_GT(label.count, 0);
        if (name.count == 0 || label.count == 0) continue;
        EXPECT_LE(std::abs((name.top + name.bottom) - (label.top + label.bottom)), 3)
            << "name text at y " << name.top << ".." << name.bottom << ", binding text at " << label.top << ".."
            << label.bottom;
    }
    ASSERT_TRUE(short_width.has_value()) << m.run.err();
    ASSERT_FALSE(empty.empty());
    for (const MenuRun::Box& e : empty) {
        EXPECT_EQ(e.width, *short_width);
        EXPECT_GE(e.width, 40);
    }
    expect_matches_golden(shot, "controls.png");

    m.close_before_a_start();
}

// In a window of 800 x 600 the launcher's labels and those of the Mods tab
// and the menu's footer stay on one line in the middles of their buttons,
// and the buttons of each row share one height.
TEST(ProgramMenuLook, At800x600TheLabelsStayOnOneLineInTheMiddlesOfTheirButtons) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    setenv("VQ_WINDOW", "800x600", 1);
    MenuRun m({}, false);
    unsetenv("VQ_WINDOW");
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    ASSERT_TRUE(m.wait_parts(-1)) << m.run.err();
    std::vector<MenuRun::Box> launcher;
    for (const char* id : {"launcher__select-rom", "launcher__start", "launcher__settings", "launcher__controls",
                           "launcher__mods", "launcher__exit"})
        if (const auto b = m.box(id)) launcher.push_back(*b);
    ASSERT_EQ(launcher.size(), 6u) << m.run.err();
    ASSERT_TRUE(await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && m.shot->width == 800 && m.shot->height == 600 && ink_in(*m.shot, launcher.back()).count > 0;
    }));
    for (const MenuRun::Box& b : launcher) {
        EXPECT_TRUE(label_centred(*m.shot, b)) << b.y;
        EXPECT_EQ(b.height, launcher.front().height);
    }

    EXPECT_TRUE(m.key_until("Down", {"focus launcher__mods,"})) << m.ui();
    EXPECT_TRUE(m.key_to("Return", {"tab 4,", "menu shown"})) << m.ui();
    ASSERT_TRUE(m.wait_parts(4)) << m.run.err();
    std::vector<MenuRun::Box> mods, footer;
    for (const char* text : {"Install Mods", "Refresh", "Open Mods Folder"})
        if (const auto b = m.button(4, text)) mods.push_back(*b);
    for (const char* id : {"config__quit-game-button", "config__close-menu-button"})
        if (const auto b = m.box(id)) footer.push_back(*b);
    ASSERT_EQ(mods.size(), 3u) << m.run.err();
    ASSERT_EQ(footer.size(), 2u) << m.run.err();
    ASSERT_TRUE(await([&] {
        m.shot = torvid::testing_support::windowScreenshot(m.run.window);
        return m.shot && ink_in(*m.shot, mods.front()).count > 0;
    }));
    // The mod menu's buttons keep the look mods see (a 28 dp font in 23 dp of
    // padding): at this size the text with its descenders fills more than a
    // third of them, so their labels are held to the middle half, which two
    // lines would overrun.
    for (const MenuRun::Box& b : mods) {
        EXPECT_TRUE(label_centred(*m.shot, b, 4)) << b.x << "," << b.y;
        EXPECT_EQ(b.height, mods.front().height);
    }
    for (const MenuRun::Box& b : footer) {
        EXPECT_TRUE(label_centred(*m.shot, b)) << b.x << "," << b.y;
        EXPECT_EQ(b.height, footer.front().height);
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
// The "Saved" badge after an autosave, as the program's renderer draws it
// over the launcher: in the lower right corner, 32 dp from both edges (a dp
// is 720 / 1080 of a pixel in a 1280 x 720 window), filled with (8, 7, 13)
// at alpha 217 over the launcher's background, and as its golden image.
// Each frame of the run reports an autosave, so the badge stays up.
TEST(ProgramMenuLook, TheSavedBadgeSitsInTheLowerRightCornerAndMatchesItsGoldenImage) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    MenuRun m({"VQ_TEST_AUTOSAVE_BADGE"});
    ASSERT_GT(m.run.pid, 0);
    ASSERT_TRUE(m.shown) << m.run.err();
    const double margin = 32.0 * 720 / 1080;
    const auto blend = [](double over, double under) {
        return static_cast<std::uint8_t>(std::lround(over * 217 / 255 + under * (1 - 217.0 / 255)));
    };
    const Colour fill{blend(8, launcher_background[0]), blend(7, launcher_background[1]),
                      blend(13, launcher_background[2])};
    // The badge's latest box, once it sits in the corner and the window
    // shows its fill inside the padding, clear of the border and the text
    // (the first layouts may come before the final one).
    MenuRun::Box badge;
    std::optional<WindowImage> shot;
    const auto in_corner = [&] {
        const std::string err = m.run.err();
        const std::size_t at = err.rfind("[test] box autosave-badge ");
        if (at == std::string::npos || std::sscanf(err.c_str() + at + 26, "%d %d %d %d", &badge.x, &badge.y,
                                                   &badge.width, &badge.height) != 4)
            return false;
        if (std::abs(badge.x + badge.width - (1280 - margin)) > 1 || std::abs(badge.y + badge.height - (720 - margin)) > 1)
            return false;
        shot = torvid::testing_support::windowScreenshot(m.run.window);
        return shot && shot->width == 1280 && shot->height == 720 &&
               near(shot->at(static_cast<std::uint32_t>(badge.x + 6), static_cast<std::uint32_t>(badge.y + 4)), fill, 2);
    };
    // The badge with 2 pixels around it (the launcher's version line lies
    // just below).
    WindowImage corner;
    const auto crop = [&] {
        corner = WindowImage{};
        const int left = badge.x - 2, top = badge.y - 2;
        corner.width = static_cast<std::uint32_t>(badge.width + 4);
        corner.height = static_cast<std::uint32_t>(badge.height + 4);
        for (std::uint32_t y = 0; y < corner.height; ++y)
            for (std::uint32_t x = 0; x < corner.width; ++x)
                corner.pixels.push_back(
                    shot->at(static_cast<std::uint32_t>(left) + x, static_cast<std::uint32_t>(top) + y));
    };
    // Laid out and drawn in the end; the golden run takes the first picture
    // in the corner.
    const bool updating = std::getenv("VQ_UPDATE_GOLDEN") != nullptr;
    await([&] {
        if (!in_corner()) return false;
        crop();
        return updating || close_to_golden(corner, "saved_badge.png");
    });
    ASSERT_TRUE(shot.has_value() && in_corner()) << "the badge never showed in the corner; " << m.run.err();
    crop();
    EXPECT_EQ(shot->at(static_cast<std::uint32_t>(badge.x - 8), static_cast<std::uint32_t>(badge.y + 4)),
              launcher_background);
    expect_matches_golden(corner, "saved_badge.png");
    // "Saved" in light text on the badge.
    int light = 0;
    for (const auto& p : corner.pixels) light += p[0] > 150 && p[1] > 150 && p[2] > 150;
    EXPECT_GT(light, 20);
    m.close_before_a_start();
}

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
