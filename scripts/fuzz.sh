#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UB sanitizer on)
# into build-fuzz/ and runs each briefly from its seed corpus.
# VQ_FUZZ_SECONDS sets the time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VQ_FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVQ_FUZZ=ON -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target mod_symbols_fuzzer mod_symbols_seed_writer

corpus="$build_dir/corpus/mod_symbols"
"$build_dir/fuzz/mod_symbols_seed_writer" "$corpus"
# Standard output (the reader's lines) is closed; findings go to standard error
# and leave their input in the build folder.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build_dir/fuzz/mod_symbols_fuzzer" -max_total_time="${VQ_FUZZ_SECONDS:-20}" -close_fd_mask=1 \
  -artifact_prefix="$build_dir/" "$corpus"
