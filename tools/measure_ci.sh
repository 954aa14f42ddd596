#!/usr/bin/env bash
# Runs CI (.ci/run) on a fresh clone of HEAD, the way CI does, pinned to the
# first CORES cores, and keeps its log; scripts/test.sh prints each phase's
# wall time at its end.
#
#   tools/measure_ci.sh [--cores N] [--cache DIR] [--synthetic COUNT [--sections LIST]] [--keep] WORK_DIR
#
# --cache DIR      the compiler cache to use (default: a new, empty one in
#                  WORK_DIR, so the run is cold)
# --synthetic N    adds N synthetic translated functions with their tests to
#                  the clone first (tools/synthetic_growth.py)
# --sections LIST  the sections the synthetic functions are taken from
#                  (comma-separated; default: the generator's own)
# --keep           keeps the clone (default: removed after the run)
# The clone is WORK_DIR/clone, the log WORK_DIR/ci.log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cores=8 cache="" synthetic=0 sections="" keep=0
while [ $# -gt 1 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --synthetic) synthetic=$2; shift 2 ;;
    --sections) sections=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [--cores N] [--cache DIR] [--synthetic COUNT [--sections LIST]] [--keep] WORK_DIR" >&2; exit 2; }
work=$1
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -rf "$work/clone"
git clone -q "$repo" "$work/clone"
[ -n "$cache" ] || { cache="$work/ccache"; rm -rf "$cache"; }
mkdir -p "$cache"
if [ "$synthetic" -gt 0 ]; then
  python3 "$repo/tools/synthetic_growth.py" --repo "$work/clone" --count "$synthetic" ${sections:+--sections "$sections"}
fi
status=0
(
  cd "$work/clone"
  CI=true CCACHE_DIR="$cache" taskset -c "0-$((cores - 1))" bash .ci/run </dev/null
) >"$work/ci.log" 2>&1 || status=$?
sed -n '/^Phases (wall time/,$p' "$work/ci.log"
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/ci.log" || true
[ "$keep" -eq 1 ] || rm -rf "$work/clone"
exit "$status"
