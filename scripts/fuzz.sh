#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into build-fuzz/ and runs one of
# them (default mod_package_fuzzer) for a while on a copy of its seed corpus:
#   scripts/fuzz.sh [target] [seconds]
# The normal test run replays the seed corpora without libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
target="${1:-mod_package_fuzzer}"
seconds="${2:-60}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVQ_FUZZ=ON -DVQ_BUILD_BENCHMARKS=OFF
ninja -C build-fuzz "$target"
work="build-fuzz/corpus/$target"
mkdir -p "$work"
cp -n "tests/fuzz/corpus/$target"/* "$work"/
# Standard output of the target is closed (the symbol-file reader prints a
# line for every input it refuses); findings go to standard error.
# Findings (crash-, slow-unit- files) are written into build-fuzz/.
# VQ_FUZZ_SEED fixes libFuzzer's random seed, so a run repeats its inputs.
seed=()
if [ -n "${VQ_FUZZ_SEED:-}" ]; then seed=(-seed="$VQ_FUZZ_SEED"); fi
"build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -close_fd_mask=1 -artifact_prefix="build-fuzz/" "${seed[@]}" "$work"
