#!/bin/sh
# Writes the UI's golden frames anew from the software Vulkan device:
#   scripts/update_ui_golden.sh [build folder]   (a display must be set)
# Look at tests/src/ui/render/golden/*.png before committing them.
set -e
build=${1:-build}
ninja -C "$build" zephrui_render_pixel_tests
VQ_UPDATE_GOLDEN=1 ctest --test-dir "$build" -R UiGolden --output-on-failure
