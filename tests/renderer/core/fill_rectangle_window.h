// What the renderer application's window tests expect of the fill-rectangle
// frame (testbench/fill_rectangle_list.h) presented into a 320 x 240 window:
// the red fill in the middle, black around it, and the blue square the UI
// hook draws into the top-left corner. Include it last: it brings in X11's
// macros.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "torvid/render_objects.h"
#include "x11_test_window.h"

namespace application_window {

inline constexpr std::array<std::uint8_t, 3> red{255, 0, 0};
inline constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
inline constexpr std::array<std::uint8_t, 3> blue{0, 0, 255};

// The UI hook: a blue 40 x 40 square in the top-left corner.
inline void drawBlueSquare(torvid::RenderCommandList* list, torvid::RenderFramebuffer*) {
    const torvid::RenderRect square{0, 0, 40, 40};
    list->clearColor(0, torvid::RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, &square, 1);
}

inline bool showsFillRectangleFrame(const torvid::testing_support::WindowImage& image) {
    return image.width == 320 && image.height == 240 && image.at(160, 120) == red && image.at(60, 40) == black &&
           image.at(300, 220) == black && image.at(20, 20) == blue;
}

// The window read until it shows the frame (the X server may show the
// presented image a little later), or the last image read.
inline std::optional<torvid::testing_support::WindowImage> waitForFillRectangleFrame(std::uint64_t window,
                                                                                      int attempts) {
    return torvid::testing_support::screenshotWhen(window, showsFillRectangleFrame, attempts);
}

// The frame's pixels one by one, so a failure names the one that differs.
inline void expectFillRectangleFrame(const torvid::testing_support::WindowImage& shot) {
    EXPECT_EQ(shot.at(160, 120), red);
    EXPECT_EQ(shot.at(60, 40), black);
    EXPECT_EQ(shot.at(300, 220), black);
    EXPECT_EQ(shot.at(20, 20), blue);
}

}  // namespace application_window
