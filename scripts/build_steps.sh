# Build steps shared by build.sh and test.sh (sourced, run from the
# repository's root).

# configure DIR [CMAKE ARGUMENTS...]: configures a build tree once, and again
# whenever arguments are given.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
}

# build DIR [CMAKE --build ARGUMENTS...]
build() {
  local dir=$1
  shift
  cmake --build "$dir" --parallel "$(nproc)" "$@"
}

# The compiler cache must hold the main, ThreadSanitizer, AddressSanitizer and
# fuzz trees of the whole game at once, or each run evicts what the next one
# needs; a larger limit set by hand is kept.
cache_limit_gb=40
size_compiler_cache() {
  command -v ccache >/dev/null || return 0
  local limit
  limit=$(ccache -k max_size | awk '
    /^0(\.0)?[A-Za-z]*$/ { print 1000000; exit }
    { n = $1 + 0; u = $1; sub(/^[0-9.]+/, "", u)
      if (u ~ /^T/) n *= 1000; else if (u ~ /^M/) n /= 1000; else if (u ~ /^K/) n /= 1000000
      printf "%d\n", n }')
  if [ "${limit:-0}" -lt "$cache_limit_gb" ]; then
    ccache --max-size "${cache_limit_gb}G" >/dev/null
  fi
}
