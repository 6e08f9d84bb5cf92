#!/usr/bin/env bash
# The game in a browser: installs what is missing and builds the libraries
# (scripts/web-deps.sh), builds the web preset and serves the page on this
# machine only, at a free port (or --port N), printing the address.
#
#   bash scripts/web.sh [--port N] [--build-only] [-j N]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=""
serve=1
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:-x}; shift $(($# > 1 ? 2 : 1)) ;;
    --build-only) serve=0; shift ;;
    -j) jobs=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    -h | --help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "usage: $0 [--port N] [--build-only] [-j N]" >&2; exit 2 ;;
  esac
done
if [ -n "$port" ]; then
  case $port in *[!0-9]* | 0*) port=0 ;; esac
  if [ "${#port}" -gt 5 ] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web: --port takes a port number, 1 to 65535" >&2
    exit 2
  fi
fi
case $jobs in '' | *[!0-9]* | 0) echo "web: -j takes a count" >&2; exit 2 ;; esac

bash "$root/scripts/setup.sh"
bash "$root/scripts/web-deps.sh" -j "$jobs"

# emcc's JavaScript passes need Debian's node modules (see web-deps.sh).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

page=$(cd "$root/build/web" && ls app/truckgame.html truckgame.html 2>/dev/null | head -n 1 || true)
if [ -z "$page" ]; then
  echo "web: the build made no truckgame.html under build/web" >&2
  exit 1
fi
echo "web: built build/web/$page"
[ "$serve" -eq 1 ] || exit 0

# Served to this machine only; python's server knows the wasm type.
if [ -z "$port" ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
echo "web: open http://127.0.0.1:$port/$(basename "$page") (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web/$(dirname "$page")"
