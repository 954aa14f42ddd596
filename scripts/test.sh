#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest, then
# builds the Direct3D 12 back end for Windows with mingw-w64 (build-mingw/).
# Then builds the ThreadSanitizer configuration with the test programs
# labelled "tsan" and runs them, and the AddressSanitizer configuration for
# the tests labelled "asan". At its end (also after a failure) it prints each
# phase with its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/build_steps.sh

phase_names=()
phase_seconds=()
phase_started=$SECONDS
script_start=$SECONDS
# phase NAME COMMAND...: runs the command and records its wall time.
phase() {
  local name=$1
  shift
  phase_names+=("$name")
  phase_seconds+=(-1)
  phase_started=$SECONDS
  "$@"
  phase_seconds[-1]=$((SECONDS - phase_started))
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# Prints every phase with its wall time, the one that failed marked, and the
# compiler cache's hits and misses of this run.
print_phases() {
  local i seconds note
  echo
  echo "Phases (wall time, $(nproc) cores):"
  for i in "${!phase_names[@]}"; do
    seconds=${phase_seconds[$i]} note=""
    if [ "$seconds" -lt 0 ]; then seconds=$((SECONDS - phase_started)) note=" (failed)"; fi
    printf '  %-20s %8s%s\n' "${phase_names[$i]}" "$(clock "$seconds")" "$note"
  done
  printf '  %-20s %8s\n' "total" "$(clock $((SECONDS - script_start)))"
  if command -v ccache >/dev/null; then
    ccache --print-stats 2>/dev/null | awk -F'\t' '
      $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
      $1 == "cache_miss" { misses = $2 }
      END { if (hits + misses > 0) printf "  compiler cache: %d hits, %d misses\n", hits, misses }'
  fi
}
on_exit() {
  local status=$?
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  print_phases
  exit "$status"
}
trap on_exit EXIT

phase "dependencies" ./scripts/deps.sh
size_compiler_cache
if command -v ccache >/dev/null; then ccache --zero-stats >/dev/null; fi
main="${VQ_BUILD_DIR:-build}"
phase "configure" configure "$main"
phase "build" build "$main"

# The window tests need an X server: without a display, a virtual one runs
# for the length of this script (on :99, or the next number not in use).
# It does not reset when its last client leaves: while resetting it refuses
# connections, so a test starting just as another ended would find none.
if [ -z "${DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X$display-lock" ] && [ "$display" -lt 130 ]; do display=$((display + 1)); done
  Xvfb ":$display" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb does not accept connections" >&2; exit 1; }
fi

phase "tests" ctest --test-dir "$main" --output-on-failure --parallel "$(nproc)" --timeout 120

# The Direct3D 12 back end's Windows classes, compiled and linked with
# mingw-w64 together with the render interface, the shader compiler's
# library loading and a small program that loads those libraries and makes
# a device, and the inspector's Win32 and Direct3D 12 back ends compiled
# (nothing runs them here).
if [ ! -f build-mingw/build.ninja ]; then
  phase "mingw configure" cmake -S renderer/render_interface/d3d12/link_check -B build-mingw -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
fi
phase "mingw build" build build-mingw

# The sanitizer trees build only the test programs of their label (and what
# those link).
if ctest --test-dir "$main" -N -L tsan | grep -q 'Total Tests: [1-9]'; then
  phase "tsan configure" configure build-tsan -DVQ_SANITIZE_THREAD=ON -DVQ_BUILD_BENCHMARKS=OFF
  phase "tsan build" build build-tsan --target tests-tsan
  phase "tsan tests" ctest --test-dir build-tsan -L tsan --output-on-failure --parallel "$(nproc)" --timeout 300
fi

if ctest --test-dir "$main" -N -L asan | grep -q 'Total Tests: [1-9]'; then
  phase "asan configure" configure build-asan -DVQ_SANITIZE_ADDRESS=ON -DVQ_BUILD_BENCHMARKS=OFF
  phase "asan build" build build-asan --target tests-asan
  # Undefined behaviour fails the run as a memory error does.
  phase "asan tests" env UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan -L asan --output-on-failure --parallel "$(nproc)" --timeout 300
fi

# The symbol-file fuzzer, built with clang's libFuzzer under AddressSanitizer,
# runs briefly from its seed corpus, with a fixed seed so a run repeats.
phase "fuzz symbols" env VQ_FUZZ_SEED=1 ./scripts/fuzz.sh mod_symbols_fuzzer 20
# The texture pack reader (zip directory, "lumbrix.json", DDS headers), the
# same way, for a few seconds.
phase "fuzz texture packs" env VQ_FUZZ_SEED=1 ./scripts/fuzz.sh texture_pack_fuzzer 10
