#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
# Then builds the ThreadSanitizer configuration and runs the tests labelled "tsan",
# and the AddressSanitizer configuration for the tests labelled "asan".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
ctest --test-dir "${VQ_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 120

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
