#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Arguments go to the program
# (an optional path of a cartridge dump to check and store).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
exec "${VQ_BUILD_DIR:-build}/src/app/velquora" "$@"
