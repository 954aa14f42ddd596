// The XDND drag source of the program tests, against an SDL window of this
// process (SDL's X11 driver takes XDND drops and gives SDL_DROPFILE), and
// the URI list it hands over.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testbench/await.h"
#include "testbench/sdl_video.h"

// Xlib's headers after the test headers (its macros would break them).
#include <SDL_syswm.h>

#include "xdnd_drag_source.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;

struct UriCase {
    const char* path;
    const char* uri;
};

class FileUri : public ::testing::TestWithParam<UriCase> {};

// Unreserved characters (letters, digits, "-._~") and "/" stay; every
// other byte, each byte of a UTF-8 sequence too, is %XX in upper-case hex.
TEST_P(FileUri, EncodesEveryByteButUnreservedOnesAndSlashes) {
    EXPECT_EQ(file_uri(GetParam().path), GetParam().uri);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileUri,
    ::testing::Values(UriCase{"/tmp/plain.zip", "file:///tmp/plain.zip"},
                      UriCase{"/tmp/A-Z_a.z~9", "file:///tmp/A-Z_a.z~9"},
                      UriCase{"/tmp/a b/c%d#e?.zip", "file:///tmp/a%20b/c%25d%23e%3F.zip"},
                      UriCase{"/tmp/\xC3\xBC+&.zip", "file:///tmp/%C3%BC%2B%26.zip"}));

TEST(UriList, IsOneUriPerLineEndedByCarriageReturnAndLineFeed) {
    EXPECT_EQ(uri_list({"/a/x.zip", "/b c/y.zpm"}), "file:///a/x.zip\r\nfile:///b%20c/y.zpm\r\n");
    EXPECT_EQ(file_uri("rel.zip"), file_uri(fs::current_path() / "rel.zip"));
}

class XdndDrop : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
        // Xvfb resets itself when its last client goes (the test before this
        // one may have been that), and refuses connections while it does.
        ASSERT_TRUE(testbench::await([] { return testbench::startSdlX11Video(); })) << SDL_GetError();
        window_ = SDL_CreateWindow("drop target", 0, 0, 200, 150, SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        x_window_ = info.info.x11.window;
    }
    void TearDown() override {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Takes SDL's events: the files of drops and their ends.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_DROPFILE) {
                dropped_.emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            if (event.type == SDL_DROPCOMPLETE) completed_++;
        }
    }

    // Every step of the drop happened, and SDL has said it is complete.
    void expect_performed(const XdndDropOutcome& outcome) {
        EXPECT_TRUE(outcome.accepted);
        EXPECT_TRUE(outcome.data_sent);
        EXPECT_TRUE(outcome.finished);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.failure, "");
        EXPECT_TRUE(testbench::await([&] {
            pump();
            return completed_ > 0;
        }));
    }

    SDL_Window* window_ = nullptr;
    Window x_window_ = 0;
    std::vector<std::string> dropped_;
    int completed_ = 0;
};

TEST_F(XdndDrop, AnSdlWindowGetsEachDroppedFileDecodedInOrderAndOneCompletion) {
    XdndDragSource source;
    ASSERT_TRUE(source.connected());
    const std::vector<fs::path> files{"/tmp/drop zone/first mod.zip", "/tmp/\xC3\xBC/second%.zpm"};
    const XdndDropOutcome outcome =
        source.drop(x_window_, files, 100, 75, std::chrono::seconds(30), [&] { pump(); });
    EXPECT_GE(outcome.target_version, 3);
    expect_performed(outcome);
    EXPECT_EQ(dropped_, (std::vector<std::string>{"/tmp/drop zone/first mod.zip", "/tmp/\xC3\xBC/second%.zpm"}));
    EXPECT_EQ(completed_, 1);
}

// Another client takes the selection over while the target considers the
// drag (as a second drag source on the same server would): the drag is
// left and done again, and the target gets the files of this one once.
TEST_F(XdndDrop, ADragWhoseSelectionIsTakenOverIsDoneAgain) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window other_window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(other, "XdndSelection", False);
    XdndDragSource source;
    int takeovers = 0;
    const std::vector<fs::path> files{"/tmp/taken/over.zip"};
    const XdndDropOutcome outcome = source.drop(x_window_, files, 100, 75, std::chrono::seconds(30), [&] {
        pump();
        const Window owner = XGetSelectionOwner(other, selection);
        if (takeovers == 0 && owner != None && owner != other_window) {
            XSetSelectionOwner(other, selection, other_window, CurrentTime);
            XSync(other, False);
            takeovers++;
        }
    });
    EXPECT_EQ(takeovers, 1);
    expect_performed(outcome);
    EXPECT_EQ(dropped_, (std::vector<std::string>{"/tmp/taken/over.zip"}));
    EXPECT_EQ(completed_, 1);
    XDestroyWindow(other, other_window);
    XCloseDisplay(other);
}

// A window that never said it takes drops gets no message at all.
TEST(XdndDropOnAPlainWindow, StopsBeforeTheFirstMessage) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    // As in the SDL window's set-up: the server may be resetting.
    Display* display = nullptr;
    ASSERT_TRUE(testbench::await([&] { return (display = XOpenDisplay(nullptr)) != nullptr; }));
    const Window plain = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSync(display, False);
    XdndDragSource source;
    const XdndDropOutcome outcome = source.drop(plain, {"/tmp/x.zip"}, 5, 5);
    EXPECT_EQ(outcome.target_version, 0);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(outcome.data_sent);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.failure, "the target has no XdndAware");
    XDestroyWindow(display, plain);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace host_test
