#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and runs truckgame.
# Arguments are passed on to truckgame (see README: The command line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target truckgame -j "$(nproc)"
exec ./build/release/app/truckgame "$@"
