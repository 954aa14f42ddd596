#!/bin/sh
# Writes the UI's golden frames anew from the software Vulkan device:
#   scripts/update_ui_golden.sh [build folder]   (a display must be set)
# the render interface's frames (tests/src/ui/render/golden: rounded_box.png,
# emoji_line.png) and the real program's launcher and menu tabs
# (tests/src/app/golden: launcher.png, general.png, mods.png, controls.png)
# and the "Saved" badge over the launcher (saved_badge.png).
# Look at the images before committing them.
set -e
build=${1:-build}
ninja -C "$build" zephrui_render_pixel_tests program_window_close_tests
VQ_UPDATE_GOLDEN=1 ctest --test-dir "$build" -R UiGolden --output-on-failure
VQ_UPDATE_GOLDEN=1 "$build/tests/src/app/program_window_close_tests" --gtest_filter='*Golden*:ProgramMenuLook.*'
