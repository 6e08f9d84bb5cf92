#!/usr/bin/env bash
# Installs every Debian package the game and its tests need. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libimgui-dev libstb-dev
  fonts-dejavu-core fonts-dejavu-extra xvfb xauth libgl1-mesa-dri libcpp-httplib-dev
  # cpack's Debian package: dpkg-shlibdeps and file find the library packages.
  dpkg-dev file
)
# Installs those of the named packages that are missing, with the given
# apt-get options first.
install_missing() {
  local opts=() missing=() p
  while [ "$1" != "--" ]; do opts+=("$1"); shift; done
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${opts[@]}" "${missing[@]}"
}
install_missing -- "${packages[@]}"
# The web build and its browser test (scripts/web-deps.sh): without their
# recommends, which would bring in about a hundred packages nothing here uses.
web=(emscripten dpkg-dev xz-utils tcl python3 chromium chromium-driver)
install_missing --no-install-recommends -- "${web[@]}"
