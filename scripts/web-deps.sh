#!/usr/bin/env bash
# Builds the libraries of the web build with emscripten, from the sources of
# Debian's own packages, into one prefix:
#   build/web-deps/prefix (or $TRUCK_WEB_DEPS): include/, lib/, the CMake and
#   pkg-config files of SDL2, SDL2_mixer and Bullet, libimgui.a, libsqlite3.a,
#   libstb.a, and the header-only libraries the game uses.
# Only the parts the game uses are built: no threads, no codecs, no demos.
# Safe to run again: each library has a stamp, and a run with every stamp in
# place only checks them. prefix/READY is written last.
#
#   bash scripts/web-deps.sh [-j N]     (default: every core)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${TRUCK_WEB_DEPS:-$root/build/web-deps/prefix}
work=$(dirname "$prefix")
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) echo "usage: $0 [-j N]" >&2; exit 2 ;;
  esac
done
case $jobs in '' | *[!0-9]* | 0) echo "web-deps: -j takes a count" >&2; exit 2 ;; esac

libs=(sdl2 sdl2_mixer bullet imgui sqlite3 headers)
stamps=$work/stamps
all_stamped() {
  [ -f "$prefix/READY" ] || return 1
  for l in "${libs[@]}"; do [ -f "$stamps/$l" ] || return 1; done
}

# The build tools (emscripten, the source unpacker, tclsh for SQLite's
# amalgamation, the browser the tests drive) come with the game's own.
bash "$root/scripts/setup.sh"

if all_stamped; then
  exit 0
fi

started=$(date +%s)
mkdir -p "$work/src" "$work/build" "$stamps" "$prefix/include" "$prefix/lib"
rm -f "$prefix/READY"

# The source packages come through a private sources list and lists folder,
# so the machine's own apt configuration is never touched. The mirror is the
# one the machine's apt uses.
mirror=$(grep -hoE '^[^#]*(URIs:|deb) *(\[[^]]*\] *)?https?://[^ ]*debian/?( |$)' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE 'https?://[^ ]*' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
  >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")

# fetch PACKAGE: unpacks Debian's source of PACKAGE (patches applied) and
# prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
      apt-get "${apt_opts[@]}" update >&2
    fi
    (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "$pkg" >&2)
    local dsc
    dsc=$(ls "$work/src/${pkg}_"*.dsc | head -n 1)
    (cd "$work/src" && dpkg-source --no-check -x "$dsc" >&2)
    dir=$(find "$work/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
  fi
  echo "$dir"
}

# emcc's JavaScript passes need Debian's node modules (acorn); a node from
# elsewhere does not look for them in /usr/share/nodejs by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Every library is built at -O2 and without -pthread: the page runs with no
# SharedArrayBuffer.
cmake_web() {
  local src=$1 bld=$2
  shift 2
  rm -rf "$bld"
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
}

stamp() { echo "$2" >"$stamps/$1"; }
# One line a library in status.txt: its source package and the seconds its
# build took in this run (0 when its stamp was in place).
status() { # NAME VERSION STARTED
  printf '%-11s %-28s %4d s\n' "$1" "$2" $(($(date +%s) - $3)) >>"$work/status.txt"
}
: >"$work/status.txt"

# Every source is fetched first, one at a time (apt-get keeps one lists
# folder), so that the builds can go side by side.
sdl2_src=$(fetch libsdl2)
mixer_src=$(fetch libsdl2-mixer)
bullet_src=$(fetch bullet)
imgui_src=$(fetch imgui)
sqlite_src=$(fetch sqlite3)

# A library built with its own CMake files and installed into the prefix,
# unless its stamp says this version is there already. PREPARE (a function,
# or "") edits the unpacked source first.
cmake_dep() { # NAME LABEL SOURCE PREPARE CMAKE-ARGS...
  local name=$1 label=$2 src=$3 prepare=$4
  shift 4
  local t0 ver
  t0=$(date +%s)
  ver=$(basename "$src")
  if [ "$(cat "$stamps/$name" 2>/dev/null)" != "$ver" ]; then
    if [ -n "$prepare" ]; then "$prepare" "$src"; fi
    cmake_web "$src" "$work/build/$name" "$@"
    cmake --build "$work/build/$name" -j "$jobs" >&2
    cmake --install "$work/build/$name" >&2
    stamp "$name" "$ver"
  fi
  status "$label" "$ver" "$t0"
}

# SDL2: the emscripten video, audio, events and joystick back ends, no threads
# (SDL's own audio on the web runs from the browser's audio callback).
build_sdl2() {
  cmake_dep sdl2 SDL2 "$sdl2_src" "" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_ATOMIC=OFF -DSDL_LOADSO=OFF -DSDL_CPUINFO=OFF
}

# SDL2_mixer: the game plays clips it makes in code (Mix_QuickLoad_RAW), so
# no music format is built in.
build_sdl2_mixer() {
  cmake_dep sdl2_mixer SDL2_mixer "$mixer_src" "" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# Bullet: LinearMath, BulletCollision and BulletDynamics in single precision,
# as Debian's bullet.pc gives the desktop. The source's list of libraries is
# cut to those three in our unpacked copy, and its pkg-config and CMake files
# with it.
cut_bullet() {
  local src=$1
  sed -i 's/^SUBDIRS( *BulletInverseDynamics BulletSoftBody BulletCollision BulletDynamics LinearMath Bullet3Common)/SUBDIRS(BulletCollision BulletDynamics LinearMath)/' \
    "$src/src/CMakeLists.txt"
  grep -q '^SUBDIRS(BulletCollision BulletDynamics LinearMath)' "$src/src/CMakeLists.txt"
  sed -i 's/-lBulletSoftBody@lib_type_suffix@ //' "$src/bullet.pc.cmake"
  sed -i 's/^SET(BULLET_LIBRARIES .*/SET(BULLET_LIBRARIES BulletDynamics BulletCollision LinearMath)/' "$src/CMakeLists.txt"
}
build_bullet() {
  cmake_dep bullet Bullet "$bullet_src" cut_bullet -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON
}

# Dear ImGui: the core and the SDL2 and OpenGL 3 back ends, the latter for
# OpenGL ES 3 (WebGL 2). Laid out as Debian's libimgui-dev lays it out, so
# <imgui.h> and <backends/imgui_impl_sdl.h> work as on the desktop.
build_imgui() {
  local src=$imgui_src
  local t0 ver bld
  t0=$(date +%s)
  ver=$(basename "$src")
  if [ "$(cat "$stamps/imgui" 2>/dev/null)" != "$ver" ]; then
    bld=$work/build/imgui
    rm -rf "$bld" && mkdir -p "$bld"
    units=(imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl
      backends/imgui_impl_opengl3)
    for f in "${units[@]}"; do
      echo "$src/$f.cpp $bld/$(basename "$f").o"
    done | xargs -P "$jobs" -n 2 sh -c 'em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$0" -I"$1" -c "$2" -o "$3"' \
      "$src" "$prefix/include/SDL2" >&2
    objs=()
    for f in "${units[@]}"; do objs+=("$bld/$(basename "$f").o"); done
    rm -f "$prefix/lib/libimgui.a"
    emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
    mkdir -p "$prefix/include/imgui/backends"
    cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
    cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
      "$src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/imgui.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/imgui

Name: imgui
Description: Dear ImGui with the SDL2 and OpenGL ES 3 back ends, for the web
Version: 1.86
Libs: -L\${libdir} -limgui
Cflags: -I\${includedir} -DIMGUI_IMPL_OPENGL_ES3
EOF
    stamp imgui "$ver"
  fi
  status imgui "$ver" "$t0"
}

# SQLite: the amalgamation is made from the source tree by its own tools
# (tclsh, the host's compiler), then compiled alone. No threads on the page;
# otherwise the options Debian builds with that the store could meet.
build_sqlite3() {
  local src=$sqlite_src
  local t0 ver bld
  t0=$(date +%s)
  ver=$(basename "$src")
  if [ "$(cat "$stamps/sqlite3" 2>/dev/null)" != "$ver" ]; then
    bld=$work/build/sqlite3
    rm -rf "$bld" && mkdir -p "$bld"
    (cd "$bld" && "$src/configure" --disable-tcl --disable-readline >&2 &&
      make -j "$jobs" sqlite3.c >&2)
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1 \
      -DSQLITE_USE_URI=1 -DSQLITE_SECURE_DELETE -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
      -c "$bld/sqlite3.c" -o "$bld/sqlite3.o"
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$bld/sqlite3.o"
    cp "$bld/sqlite3.h" "$bld/sqlite3ext.h" "$prefix/include/"
    stamp sqlite3 "$ver"
  fi
  status SQLite "$ver" "$t0"
}

# SDL2, SDL2_mixer and ImGui (which compiles against SDL2's headers) one
# after another, Bullet and SQLite beside them: SDL2's configure checks run
# one at a time, which leaves the other cores of a small machine free.
(
  build_bullet
  build_sqlite3
) &
side=$!
trap 'kill "$side" 2>/dev/null || true' EXIT
build_sdl2
build_sdl2_mixer
build_imgui
wait "$side" || { echo "web-deps: Bullet or SQLite did not build" >&2; exit 1; }
trap - EXIT

# Header-only libraries the game includes, copied from Debian's -dev packages
# (the desktop's own copies) so the web build never puts the host's
# /usr/include on its path; stb's image writer is compiled once into libstb.a.
# Each gets a small CMake config with the desktop's target name.
t0=$(date +%s)
need=(nlohmann-json3-dev libcli11-dev libglm-dev libstb-dev)
if [ "$(cat "$stamps/headers" 2>/dev/null)" != "1" ]; then
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      { echo "web-deps: $p is missing: run scripts/setup.sh" >&2; exit 1; }
  done
  rm -rf "$prefix/include/nlohmann" "$prefix/include/CLI" "$prefix/include/glm" "$prefix/include/stb"
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/glm /usr/include/stb "$prefix/include/"
  bld=$work/build/stb
  rm -rf "$bld" && mkdir -p "$bld"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$bld/stb.c"
  emcc -O2 -I"$prefix/include/stb" -c "$bld/stb.c" -o "$bld/stb.o"
  rm -f "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libstb.a" "$bld/stb.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
Name: stb
Description: stb's image writer, for the web
Version: 0.0
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
EOF
  config() { # NAME TARGET
    mkdir -p "$prefix/lib/cmake/$1"
    cat >"$prefix/lib/cmake/$1/$1Config.cmake" <<EOF
# Header-only, copied from the desktop's Debian package for the web build.
if(NOT TARGET $2)
  add_library($2 INTERFACE IMPORTED)
  set_target_properties($2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
set($1_FOUND TRUE)
EOF
  }
  config nlohmann_json nlohmann_json::nlohmann_json
  config CLI11 CLI11::CLI11
  config glm glm::glm
  stamp headers 1
fi
status headers "nlohmann-json, CLI11, glm, stb (from the installed Debian packages)" "$t0"

date -u +%FT%TZ >"$prefix/READY"
echo "web-deps: prefix $prefix ready ($(($(date +%s) - started)) s)" >&2
