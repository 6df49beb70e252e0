#!/usr/bin/env bash
# Plays every screen headless from a fresh save and writes one picture of each, plus a contact
# sheet of them all, so a look change can be compared screen by screen.
#   tools/screens/screens.sh BUILD_DIR OUT_DIR [WIDTHxHEIGHT]
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
size=${3:-1024x575}
w=${size%x*}
h=${size#*x}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Taps are given at 1024x575 and scaled to the window.
tap() { echo "$1 down 0 $(($2 * w / 1024)) $(($3 * h / 575))"; echo "$(($1 + 2)) up 0"; }
# Holds the joystick pushed to the right from frame $1 to frame $2.
walk() {
    echo "$1 down 0 $((150 * w / 1024)) $((505 * h / 575))"
    echo "$(($1 + 1)) move 0 $((230 * w / 1024)) $((505 * h / 575))"
    echo "$2 up 0"
}

# name | extra flags | frames | script lines
shot() {
    local name=$1 flags=$2 frames=$3
    shift 3
    printf '%s\n' "$@" >"$work/$name.txt"
    # shellcheck disable=SC2086
    "$build/game" --headless --data "$build/data" --save-dir "$work/save_$name" --window "$size" $flags \
        --script "$work/$name.txt" --frames "$frames" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
        echo "screens: $name failed (see the game's log)" >&2
}

# A fresh save's first start plays the intro comic before the world map, which is up by frame 600.
shot 01_loading "" 60 &
shot 02_map "" 600 &
shot 03_settings "" 720 "$(tap 600 36 36)" &
shot 04_parental "" 720 "$(tap 600 896 140)" &
shot 05_commander "" 720 "$(tap 600 150 495)" &
shot 06_stats "" 840 "$(tap 600 150 495)" "$(tap 720 55 518)" &
wait
shot 07_army "" 720 "$(tap 600 390 495)" &
shot 08_shop "" 720 "$(tap 600 632 495)" &
shot 09_unit_sel "" 720 "$(tap 600 874 503)" &
shot 10_battle "--battle 0" 600 &
shot 11_battle_walk "--battle 19" 1100 "$(walk 400 1090)" &
shot 12_pause "--battle 0" 560 "$(tap 500 40 40)" &
wait
shot 13_win "--battle 0" 900 "500 key W" &
shot 14_lose "--battle 0" 900 "500 key L" &
shot 15_comic "" 520 &
# The two "New unit!" popups closed, then Home: the end splash on its way to the world map.
shot 16_end_splash "--battle 0" 960 "500 key W" "$(tap 880 512 437)" "$(tap 900 512 437)" "$(tap 920 100 503)" &
wait
"$build/artgen" --screen-sheet "$out/sheet.png" "$out"/[0-9]*.png
echo "screens: $(ls "$out"/[0-9]*.png | wc -l) screens and sheet.png in $out"
