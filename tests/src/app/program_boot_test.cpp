// The program boots the game's real code from the synthetic boot cartridge:
// the ROM check and store, the boot segment, the kernel's threads and
// scheduler on the runtime's VI, graphics and SP task threads, the start-up
// loads through the port's loader and PI DMA, the second segment's entry
// chain, the hand-over into the opening screen's module loaded from file 55,
// and the opening screen itself, drawn by the real renderer on lavapipe.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "testbench/boot_cartridge.h"
#include "program_window_run.h"

namespace host_test {
namespace {

namespace cart = testbench::boot_cartridge;
using torvid::testing_support::WindowImage;

bool near(const std::array<std::uint8_t, 3>& a, const std::array<std::uint8_t, 3>& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int{a[i]} - int{b[i]}) > 4) return false;
    return true;
}

// The 640 x 480 picture fills the window (a 2D screen is stretched): a
// picture pixel's centre, in window pixels.
std::array<std::uint8_t, 3> picture_at(const WindowImage& shot, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t wx = static_cast<std::uint32_t>((x + 0.5) * shot.width / 640);
    const std::uint32_t wy = static_cast<std::uint32_t>((y + 0.5) * shot.height / 480);
    return shot.at(wx, wy);
}

// Every probe of the image shows its colour.
bool shows(const WindowImage& shot, const cart::ImageProbe& image) {
    for (const auto& p : image.points)
        if (!near(picture_at(shot, p.x, p.y), p.colour)) return false;
    return true;
}

// No probe of the image shows its colour: the image is not drawn (the
// screen around the images is black).
bool hides(const WindowImage& shot, const cart::ImageProbe& image) {
    for (const auto& p : image.points)
        if (near(picture_at(shot, p.x, p.y), p.colour)) return false;
    return true;
}

std::string describe(const WindowImage& shot, const cart::ImageProbe& image) {
    std::ostringstream out;
    out << image.name << ":";
    for (const auto& p : image.points) {
        const auto c = picture_at(shot, p.x, p.y);
        out << " (" << p.x << "," << p.y << ")=" << int{c[0]} << "/" << int{c[1]} << "/" << int{c[2]};
    }
    return out.str();
}

// The audio report's lines of one interval, with their rates: audio tasks a
// second, and graphics tasks in the interval.
struct AudioInterval {
    double audio_tasks_per_second = 0;
    unsigned long long graphics_tasks = 0;
};
std::vector<AudioInterval> audio_intervals(const std::string& err) {
    std::vector<AudioInterval> out;
    std::istringstream lines(err);
    std::string line;
    AudioInterval current;
    while (std::getline(lines, line)) {
        double rate = 0;
        if (std::sscanf(line.c_str(), "[audio] tasks %lf/s", &rate) == 1) current = {rate, 0};
        const std::size_t gfx = line.find("; gfx ");
        if (line.rfind("[audio] produced", 0) == 0 && gfx != std::string::npos) {
            current.graphics_tasks = std::stoull(line.substr(gfx + 6));
            out.push_back(current);
        }
    }
    return out;
}

TEST(ProgramBoot, TheSyntheticCartridgeBootsTheGamesCodeToTheOpeningScreenAndStartSkipsIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    const cart::BootCartridge expected = cart::build();
    ASSERT_EQ(expected.images.size(), 3u);
    const cart::ImageProbe &background = expected.images[0], &image_a = expected.images[1], &image_b = expected.images[2];

    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    run.start({"VQ_AUTOSTART", "VQ_TEST_BOOT_CARTRIDGE", "VQ_TEST_VIRTUAL_PAD", "VQ_TRACE_AUDIO",
               "VQ_AUDIO_REPORT_MS=500"},
              fs::path(VQ_BOOT_CARTRIDGE));
    ASSERT_GT(run.pid, 0);

    // Image A's hold: the background and A, not B.
    std::optional<WindowImage> shot;
    const bool first_hold = run.redirected && await([&] {
        shot = torvid::testing_support::windowScreenshot(run.window);
        return shot && shows(*shot, background) && shows(*shot, image_a) && hides(*shot, image_b);
    });
    const std::optional<WindowImage> a_hold = shot;

    // START skips A: B shows at once in its hold, which hides the background.
    bool pressed = false, b_hold = false;
    if (first_hold) {
        std::ofstream(run.folder.path() / "pad.txt", std::ios::app) << "start\n";
        pressed = await([&] { return run.err().find("[test] pad: pressed start") != std::string::npos; });
        b_hold = await([&] {
            shot = torvid::testing_support::windowScreenshot(run.window);
            return shot && shows(*shot, image_b) && hides(*shot, image_a) && hides(*shot, background);
        });
    }
    const std::optional<WindowImage> last_picture = shot;
    // When B has faded out the screen hands over to the descriptor 0x80164E30.
    const bool stopped = b_hold && await([&] { return run.err().find("[test] stop handler reached") != std::string::npos; });

    bool prompted = false;
    if (stopped && last_picture) {
        prompted = quit_in_play(run, *last_picture);
    } else if (run.opened) {
        ask_to_close(run.display, run.window);
    }
    const bool ended = run.finish(run.opened);
    const std::string err = run.err();
    const std::string out = testbench::read_text_file(run.folder.path() / "stdout.txt");

    EXPECT_TRUE(run.opened) << err;
    EXPECT_TRUE(first_hold) << err << (shot ? describe(*shot, background) + " " + describe(*shot, image_a) : "");
    EXPECT_TRUE(pressed) << err;
    EXPECT_TRUE(b_hold) << err << (shot ? describe(*shot, image_b) : "");
    EXPECT_TRUE(stopped) << err;
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(ended) << err;
    EXPECT_TRUE(exited_with_status_zero(run.status)) << err;

    // The cartridge was checked and stored as it is.
    const fs::path stored = run.folder.path() / "data" / "Velquora" / "velquora.us.z64";
    EXPECT_EQ(testbench::read_file(stored), expected.image);
    // The sound driver's audio tasks reached the microcode while the game's
    // graphics tasks ran.
    bool both = false;
    for (const AudioInterval& interval : audio_intervals(err))
        both = both || (interval.audio_tasks_per_second > 0 && interval.graphics_tasks > 0);
    EXPECT_TRUE(both) << err;
    // Nothing stopped the game, and the renderer knew the microcode.
    for (const char* stop : {"not implemented", "not translated", "Failed to find function", "Unable to find a matching GBI"}) {
        EXPECT_EQ(err.find(stop), std::string::npos) << stop << "\n" << err;
        EXPECT_EQ(out.find(stop), std::string::npos) << stop << "\n" << out;
    }
    (void)a_hold;
}

}  // namespace
}  // namespace host_test
