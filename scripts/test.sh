#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest, then
# builds the Direct3D 12 back end for Windows with mingw-w64 (build-mingw/).
# Then builds the ThreadSanitizer configuration and runs the tests labelled "tsan",
# and the AddressSanitizer configuration for the tests labelled "asan".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh

# The window tests need an X server: without a display, a virtual one runs
# for the length of this script (on :99, or the next number not in use).
# It does not reset when its last client leaves: while resetting it refuses
# connections, so a test starting just as another ended would find none.
if [ -z "${DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X$display-lock" ] && [ "$display" -lt 130 ]; do display=$((display + 1)); done
  Xvfb ":$display" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=":$display"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb does not accept connections" >&2; exit 1; }
fi

ctest --test-dir "${VQ_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 120

# The Direct3D 12 back end's Windows classes, compiled and linked with
# mingw-w64 together with the render interface and a small program that
# makes a device (nothing runs it here).
if [ ! -f build-mingw/build.ninja ]; then
  cmake -S renderer/render_interface/d3d12/link_check -B build-mingw -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
fi
cmake --build build-mingw --parallel "$(nproc)"

if ctest --test-dir "${VQ_BUILD_DIR:-build}" -N -L tsan | grep -q 'Total Tests: [1-9]'; then
  VQ_BUILD_DIR=build-tsan ./scripts/build.sh -DVQ_SANITIZE_THREAD=ON -DVQ_BUILD_BENCHMARKS=OFF
  ctest --test-dir build-tsan -L tsan --output-on-failure --parallel "$(nproc)" --timeout 300
fi

if ctest --test-dir "${VQ_BUILD_DIR:-build}" -N -L asan | grep -q 'Total Tests: [1-9]'; then
  VQ_BUILD_DIR=build-asan ./scripts/build.sh -DVQ_SANITIZE_ADDRESS=ON -DVQ_BUILD_BENCHMARKS=OFF
  # Undefined behaviour fails the run as a memory error does.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan -L asan --output-on-failure --parallel "$(nproc)" --timeout 300
fi

# The symbol-file fuzzer, built with clang's libFuzzer under AddressSanitizer,
# runs briefly from its seed corpus, with a fixed seed so a run repeats.
VQ_FUZZ_SEED=1 ./scripts/fuzz.sh mod_symbols_fuzzer 20
# The texture pack reader (zip directory, "lumbrix.json", DDS headers), the
# same way, for a few seconds.
VQ_FUZZ_SEED=1 ./scripts/fuzz.sh texture_pack_fuzzer 10
