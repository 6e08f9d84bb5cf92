#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch
# folder and starts the unpacked game headless from another folder, with no
# TRUCK_CONTENT_DIR, to the main menu. It must read the packaged data files,
# not the source tree's. Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2 libbullet libsqlite3 libcurl fonts-dejavu-core libgl1; do
  [[ $depends == *"$p"* ]] || { echo "Depends lacks $p: $depends"; exit 1; }
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/truckgame usr/share/applications/truckgame.desktop \
         usr/share/truckgame/levels.json usr/share/truckgame/ads-config.json; do
  [ -f "$root/$f" ] || { echo "missing from the package: /$f"; exit 1; }
done
grep -q '^Exec=truckgame' "$root/usr/share/applications/truckgame.desktop"
grep -q '^Icon=truckgame' "$root/usr/share/applications/truckgame.desktop"
for n in 256 128 64 48; do
  icon="$root/usr/share/icons/hicolor/${n}x${n}/apps/truckgame.png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$size" = "${n}x${n}" ] || { echo "$icon is $size, not ${n}x${n}"; exit 1; }
done

cat >"$scratch/menu.txt" <<'SCRIPT'
wait 7
expect scene MainMenu
expect shown MenuCanvas/MainMenuPanel
SCRIPT
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
env -u TRUCK_CONTENT_DIR "$root/usr/bin/truckgame" --memory-store --headless -v \
  --script "$scratch/menu.txt" >"$scratch/game.out" 2>"$scratch/game.err" ||
  { cat "$scratch/game.out" "$scratch/game.err"; exit 1; }
grep -qF "data files from $root/usr/share/truckgame" "$scratch/game.err" ||
  { echo "the unpacked game did not read its packaged data:"; grep "data files" "$scratch/game.err"; exit 1; }
echo "package $(basename "$deb") unpacks and starts to the menu on its own data"
