#!/usr/bin/env bash
# Pictures of every screen, held sideways (1280x720) and upright (1080x2340),
# into docs/images/screens/NAME-SHAPE.png, so a reviewer sees each layout
# without playing to it. Needs a release build and xvfb-run.
#   bash scripts/screens.sh [BUILD_DIR [NAME...]]   (NAME: only those, e.g. garage)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release}/app/truckgame"
out="$root/docs/images/screens"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The front end from a first run's splash: steps shared by several screens.
menu="wait 7
tap MenuPopups/DailyReward/Box/CloseButton
frames 30"
profile="tap MenuCanvas/MainMenuPanel/PlayButton
tap MenuCanvas/ProfileRequiredPanel/CreateProfileButton"
garage="$profile
type MenuCanvas/ProfilePanel/EditProfilePanel/NameField Sam
type MenuCanvas/ProfilePanel/EditProfilePanel/AgeField 31
tap MenuCanvas/ProfilePanel/EditProfilePanel/SaveButton
tap MenuPopups/ViewProfilePanel/Box/CloseButton
tap MenuCanvas/MainMenuPanel/PlayButton
wait 1.5"
mode="$garage
tap MenuCanvas/GaragePanel/PlayButton
frames 30"
levels="$mode
tap MenuCanvas/ModeSelectionPanel/CareerButton
frames 30"
weather="$levels
tap MenuCanvas/LevelSelectionPanel/PlayButton
frames 30"
drive="set CurrentMode int 0
set CurrentLevel int 0
load GamePlay
frames 2
seconds 6
tap ObjectivesPanel/OKButton
seconds 1"

declare -A steps=(
    [splash]="wait 2.5"
    # A panel fades in over its first drawn frames, and a script line draws
    # only every 120th of its frames: a screen that opens by itself (the
    # splash, the loading bar, the popup with the menu) needs a drawn frame
    # or two of its own before the picture.
    [daily-reward]="wait 7
frames 250"
    [daily-reward-claimed]="wait 7
frames 250
tap MenuPopups/DailyReward/Box/ClaimButton
frames 30"
    [main-menu]="$menu"
    [settings]="$menu
tap MenuCanvas/MainMenuPanel/SettingsButton
frames 30"
    [achievements]="$menu
tap MenuCanvas/MainMenuPanel/AchievementsButton
frames 30"
    [info]="$menu
tap MenuCanvas/MainMenuPanel/InfoButton
frames 30"
    [not-enough-coins]="$menu
$garage
tap MenuCanvas/GaragePanel/TruckButton2
frames 30
tap MenuCanvas/GaragePanel/BuyButton
frames 30"
    [exit-question]="$menu
tap MenuCanvas/MainMenuPanel/ExitButton
frames 30
ad close
frames 30"
    # The interstitial the exit question brings, its countdown run out.
    [interstitial]="$menu
tap MenuCanvas/MainMenuPanel/ExitButton
frames 30
wait 4"
    [profile]="$menu
$profile
frames 30"
    [garage]="$menu
$garage"
    [mode]="$menu
$mode"
    [levels]="$menu
$levels"
    [places]="$menu
$mode
tap MenuCanvas/ModeSelectionPanel/LocationButton
frames 30"
    [weather]="$menu
$weather"
    [loading]="$menu
$weather
tap MenuCanvas/WeatherSelectionPanel/ClearDayButton
frames 3
ad close
wait 2.2"
    [drive]="$drive"
    [pause]="$drive
tap HUD/PauseButton
frames 30
ad close
frames 30"
    [complete]="$drive
engine start
place Levels/Level1/ParkingPoint
seconds 4
ad close
frames 30"
    [fail]="$drive
call GameEndController GameEndController.LevelFailed
seconds 4
ad close
frames 30"
)

shoot() {
    local name="$1" shape="$2"
    xvfb-run -a -s "-screen 0 2400x2400x24" "$game" --memory-store --seed 1 --no-vsync \
        --draw-every 120 --script "$work/$name.txt" --size "$shape" \
        --screenshot "$out/$name-$shape.png" > "$work/$name-$shape.log" 2>&1 ||
        { echo "$name $shape: the script failed"; tail -3 "$work/$name-$shape.log"; }
    echo "$out/$name-$shape.png"
}

# Full-screen ads that the panels bring are closed at once (`ad close`), so
# the picture shows the panel. A few at a time: each run has its own X server.
jobs=0
names=("${@:2}")
((${#names[@]})) || names=("${!steps[@]}")
for name in "${names[@]}"; do
    [[ -v "steps[$name]" ]] || { echo "no screen named $name"; exit 2; }
    printf '%s\n' "${steps[$name]}" > "$work/$name.txt"
    for shape in 1280x720 1080x2340; do
        shoot "$name" "$shape" &
        jobs=$((jobs + 1))
        if ((jobs % 6 == 0)); then wait; fi
    done
done
wait
