#!/usr/bin/env bash
# scripts/run as a user runs it, in a program folder of this test's own: a second run keeps what
# the first run's user made and puts in the build's program files anew, a run with RUN_ITEMS
# leaves the folder alone, Wine's own messages stay out of what the user sees, the run's Wine
# prefix keeps its profile folders and menu builder to itself, and with a display the run says
# how to stop it and Ctrl+C stops it with the program.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${LAUNCHER_BUILD_DIR:-$ROOT/build}
WORK=$BUILD/run-test
FOLDER=$WORK/program
PREFIX=$BUILD/wineprefix-run

fail() {
    echo "run-keeps-data: $*" >&2
    exit 1
}

# run [NAME=VALUE...]: one headless run; its output is in $WORK/out.txt.
run() {
    env -u DISPLAY RUN_FOLDER="$FOLDER" "$@" bash "$ROOT/scripts/run" >"$WORK/out.txt" 2>&1 ||
        { cat "$WORK/out.txt" >&2; fail "scripts/run $* failed"; }
    if grep -E 'Read access denied|^(wine|err|fixme|warn):' "$WORK/out.txt" >&2; then
        fail "Wine's own messages reached the output"
    fi
    grep -q 'run-wine.log' "$WORK/out.txt" || fail "the output does not name the log of Wine's messages"
}

same() { cmp -s "$1" "$2" || fail "$3"; }

rm -rf "$WORK" && mkdir -p "$WORK" || fail "cannot make $WORK"
run RUN_FRESH=1
for file in OrvaLauncher.exe mb.dll cfg.ini JDB.json; do
    [ -f "$FOLDER/$file" ] || fail "the first run left no $file"
done

# What the user made: a group with an item, a setting, an icon; and a program file gone stale.
printf '{"CI":1001,"DI":1001,"data":{"1000":{"order":0,"name":"Kept","item":{"1000":{"o":0,"n":"Kept item","u":"C:\\\\kept.exe"}}}}}' \
    >"$FOLDER/JDB.json"
printf 'winName=Kept\r\n' >>"$FOLDER/cfg.ini"
mkdir -p "$FOLDER/cache/icon" && printf 'icon' >"$FOLDER/cache/icon/1000.png"
printf 'stale' >"$FOLDER/mb.dll"
mkdir -p "$WORK/made" && cp -r "$FOLDER/JDB.json" "$FOLDER/cache" "$WORK/made/"

run
same "$FOLDER/JDB.json" "$WORK/made/JDB.json" "the second run did not keep JDB.json"
same "$FOLDER/cache/icon/1000.png" "$WORK/made/cache/icon/1000.png" "the second run did not keep the icon cache"
grep -q '^winName=Kept' "$FOLDER/cfg.ini" || fail "the second run did not keep the setting in cfg.ini"
same "$FOLDER/mb.dll" "$BUILD/win64/engine/chromium/mb.dll" "the second run did not put in the build's engine"

cp "$FOLDER/cfg.ini" "$WORK/made/cfg.ini"
run RUN_ITEMS=3
same "$FOLDER/JDB.json" "$WORK/made/JDB.json" "a RUN_ITEMS run changed the user's JDB.json"
same "$FOLDER/cfg.ini" "$WORK/made/cfg.ini" "a RUN_ITEMS run changed the user's cfg.ini"
grep -q '"Item 2"' "$FOLDER-items/JDB.json" || fail "the RUN_ITEMS run had no JDB.json of its items"

# The profile's folders are the prefix's own, and its menu builder is the one that does nothing.
[ -d "$PREFIX/drive_c/users" ] || fail "no Wine prefix at $PREFIX"
find "$PREFIX/drive_c/users" -type l | while read -r link; do
    case "$(readlink -f "$link")" in "$PREFIX"/*) ;; *) echo "$link"; ;; esac
done | grep . >&2 && fail "profile folders of the prefix lead out of it"
find "$PREFIX/drive_c/users" -maxdepth 2 -name Desktop -type d | grep -q . || fail "the prefix has no desktop folder"
same "$PREFIX/drive_c/windows/system32/winemenubuilder.exe" "$BUILD/win64/engine/chromium/winemenubuilder.exe" \
    "the prefix has Wine's own menu builder"
# Ctrl+C reaches the run's whole process group, Wine's programs included, which outlive it.
source "$ROOT/scripts/lib.sh"
start_display || fail "no virtual display"
trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
program="$FOLDER/OrvaLauncher.exe"
set -m
RUN_FOLDER="$FOLDER" bash "$ROOT/scripts/run" >"$WORK/out.txt" 2>&1 &
runner=$!
set +m
for _ in $(seq 600); do pgrep -f "$program" >/dev/null && break; sleep 0.1; done
pgrep -f "$program" >/dev/null || { cat "$WORK/out.txt" >&2; fail "the program did not start on the display"; }
grep -q 'Ctrl+C' "$WORK/out.txt" || fail "the run with a display does not say how to stop it"
kill -INT -- "-$runner"
for _ in $(seq 300); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$runner" 2>/dev/null; then
    kill -TERM -- "-$runner"
    fail "Ctrl+C did not stop the run"
fi
for _ in $(seq 100); do pgrep -f "$program" >/dev/null || break; sleep 0.1; done
pgrep -f "$program" >/dev/null && fail "the program outlived the run"
echo "run-keeps-data: passed"
