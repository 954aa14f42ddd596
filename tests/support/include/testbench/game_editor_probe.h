// Where a screenshot shows the inspector's "Game editor" window as Dear
// ImGui's dark style draws it without a saved layout: at (60, 60), focused,
// its title bar (0.16, 0.29, 0.48) the first 19 rows (a 13-pixel font and 3
// pixels above and below) with the title's white letters in its left part.
// Works on any image with `width`, `height` and `at(x, y)` giving RGB.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace testbench::game_editor_probe {

constexpr std::array<std::uint8_t, 3> titleBar{41, 74, 122};
constexpr std::array<std::uint8_t, 3> letters{255, 255, 255};
constexpr std::uint32_t left = 60, top = 60, titleHeight = 19;

inline bool near(std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b) {
    for (int c = 0; c < 3; c++)
        if (std::abs(int(a[c]) - int(b[c])) > 3) return false;
    return true;
}

// The title bar spans at least `barWidth` pixels of its middle row from the
// window's left edge, and has white letters in its first 120 pixels.
template <class Image>
bool showsGameEditor(const Image& shot, std::uint32_t barWidth) {
    if (shot.width < left + barWidth || shot.height < top + titleHeight) return false;
    const std::uint32_t row = top + titleHeight / 2;
    std::uint32_t bar = 0;
    for (std::uint32_t x = left; x < shot.width; x++) bar += near(shot.at(x, row), titleBar);
    bool lettered = false;
    for (std::uint32_t x = left; x < left + 120 && !lettered; x++)
        for (std::uint32_t y = top + 2; y < top + titleHeight - 2 && !lettered; y++)
            lettered = near(shot.at(x, y), letters);
    return bar >= barWidth && lettered;
}

}  // namespace testbench::game_editor_probe
