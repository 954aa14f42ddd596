#!/usr/bin/env bash
# Configures (once) and builds the project with Ninja into build/ (or $VQ_BUILD_DIR).
# Extra arguments are passed to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build_steps.sh
size_compiler_cache
build_dir="${VQ_BUILD_DIR:-build}"
configure "$build_dir" "$@"
build "$build_dir"
