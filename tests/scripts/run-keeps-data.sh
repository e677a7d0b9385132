#!/usr/bin/env bash
# scripts/run as a user runs it, in a program folder of this test's own: a second run keeps what
# the first run's user made (their own theme among it) and puts in the build's program files
# (the default theme among them) anew, a run with RUN_ITEMS leaves the folder alone (one of the
# 32-bit program, RUN_BUILD=win32), each run says which program it starts, Wine's
# own messages stay out of what the user sees, the start-up picture is taken once the panel
# page has said that no icon in view is still loading, the run's Wine prefix keeps its profile
# folders and menu builder to itself and ties text and web documents to Wine's programs, Wine's
# Notepad and an icon file show their own icons, and with a display the run
# says how to stop it, the user's desktop shortcut lands in the prefix's own desktop folder,
# Ctrl+C stops the run with the program, and nothing was written outside the clone: not into
# the home folder's desktop and menus, nor into the desktop's base directories and temporary
# folder that the runs were given, which lie outside the clone here.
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

# The base directories of the desktop (settings, data, caches, state) and the temporary folder
# of a user whose session sets them, outside the clone: the runs get them.
OUTSIDE=$(mktemp -d) || fail "cannot make a folder outside the clone"
mkdir -p "$OUTSIDE/config" "$OUTSIDE/data" "$OUTSIDE/cache" "$OUTSIDE/state" "$OUTSIDE/tmp"
RUN_ENV=(XDG_CONFIG_HOME="$OUTSIDE/config" XDG_DATA_HOME="$OUTSIDE/data" XDG_CACHE_HOME="$OUTSIDE/cache"
    XDG_STATE_HOME="$OUTSIDE/state" TMPDIR="$OUTSIDE/tmp")
# The compiler cache stays where the builds keep it, outside the clone as the README says.
if command -v ccache >/dev/null; then RUN_ENV+=(CCACHE_DIR="$(ccache -k cache_dir)"); fi
runner=
end_test() {
    # A run left going by a failure ends with its programs.
    if [ -n "$runner" ]; then
        kill -INT -- "-$runner" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
    fi
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null
    rm -rf "$OUTSIDE"
}
trap end_test EXIT

# The home folder's desktop and menus, where Wine puts shortcuts and menu entries unless kept
# from them.
home_listing() {
    # Missing folders are left out, and so is find's complaint about them.
    { find "$HOME/Desktop" "$HOME/.local/share/applications" "$HOME/.local/share/icons" "$HOME/.config/menus" \
        \( -type d -printf '%p\n' \) -o -printf '%p %s %T@\n' 2>/dev/null || true; } | sort
}

# run [NAME=VALUE...]: one headless run; its output is in $WORK/out.txt.
run() {
    env -u DISPLAY "${RUN_ENV[@]}" RUN_FOLDER="$FOLDER" "$@" bash "$ROOT/scripts/run" >"$WORK/out.txt" 2>&1 ||
        { cat "$WORK/out.txt" >&2; fail "scripts/run $* failed"; }
    if grep -E 'Read access denied|^(wine|err|fixme|warn):' "$WORK/out.txt" >&2; then
        fail "Wine's own messages reached the output"
    fi
    grep -q 'run-wine.log' "$WORK/out.txt" || fail "the output does not name the log of Wine's messages"
    # The settled picture: the panel page was asked about its icons, and the few icons of this
    # test's small stores had come (PanelShot waits up to 30 s for them).
    local settled
    settled=$(grep -o 'panel: settled.*' "$WORK/out.txt")
    [ -n "$settled" ] || { cat "$WORK/out.txt" >&2; fail "the output does not say when the panel settled"; }
    case "$settled" in
    *'could not be asked'*) fail "the picture taker could not ask the panel page about its icons: $settled" ;;
    *'still loading'*) fail "the panel settled with icons in view still loading: $settled" ;;
    esac
    [[ $settled =~ ^panel:\ settled\ [0-9]+\ ms$ ]] || fail "an unknown settled line: $settled"
}

same() { cmp -s "$1" "$2" || fail "$3"; }

rm -rf "$WORK" && mkdir -p "$WORK" || fail "cannot make $WORK"
home_listing >"$WORK/home-before.txt"
run RUN_FRESH=1
for file in OrvaLauncher.exe mb.dll cfg.ini JDB.json skin/default.less; do
    [ -f "$FOLDER/$file" ] || fail "the first run left no $file"
done

# What the user made: a group of items, a setting, an icon; and a program file gone stale. Beside
# the kept item, whose icon is in the cache, lie Wine's Notepad, an icon file of one red square and
# a document of a type that nothing is tied to, whose icons the run makes.
item() { printf '"%s":{"o":%s,"n":"%s","u":"%s"}' "$@"; }
printf '{"CI":1001,"DI":1004,"data":{"1000":{"order":0,"name":"Kept","item":{%s,%s,%s,%s}}}}' \
    "$(item 1000 0 'Kept item' 'C:\\kept.exe')" "$(item 1001 1 Notepad 'C:\\windows\\notepad.exe')" \
    "$(item 1002 2 Square '%qd%\\square.ico')" "$(item 1003 3 Data '%qd%\\plain.data')" >"$FOLDER/JDB.json"
node -e '
    const side = 16, pixels = Buffer.alloc(side * side * 4), header = Buffer.alloc(40), entry = Buffer.alloc(22);
    for (let i = 0; i < side * side; i++) pixels.writeUInt32LE(0xffff0000, 4 * i);
    header.writeUInt32LE(40, 0); header.writeInt32LE(side, 4); header.writeInt32LE(2 * side, 8);
    header.writeUInt16LE(1, 12); header.writeUInt16LE(32, 14);
    const image = Buffer.concat([header, pixels, Buffer.alloc(side * 4)]);
    entry.writeUInt16LE(1, 2); entry.writeUInt16LE(1, 4); entry[6] = entry[7] = side;
    entry.writeUInt16LE(1, 10); entry.writeUInt16LE(32, 12); entry.writeUInt32LE(image.length, 14); entry.writeUInt32LE(22, 18);
    require("fs").writeFileSync(process.argv[1], Buffer.concat([entry, image]));
' "$FOLDER/square.ico" || fail "cannot write the icon file"
printf 'plain' >"$FOLDER/plain.data"
printf 'winName=Kept\r\n' >>"$FOLDER/cfg.ini"
mkdir -p "$FOLDER/cache/icon" && printf 'icon' >"$FOLDER/cache/icon/1000.png"
printf 'stale' >"$FOLDER/mb.dll"
printf 'stale' >"$FOLDER/skin/default.less"
printf '@colorPrimary: #123456;\r\n' >"$FOLDER/skin/own.less"
mkdir -p "$WORK/made" && cp -r "$FOLDER/JDB.json" "$FOLDER/cache" "$FOLDER/skin" "$WORK/made/"

run
same "$FOLDER/JDB.json" "$WORK/made/JDB.json" "the second run did not keep JDB.json"
same "$FOLDER/cache/icon/1000.png" "$WORK/made/cache/icon/1000.png" "the second run did not keep the icon cache"
grep -q '^winName=Kept' "$FOLDER/cfg.ini" || fail "the second run did not keep the setting in cfg.ini"
same "$FOLDER/mb.dll" "$BUILD/win64/engine/chromium/mb.dll" "the second run did not put in the build's engine"
same "$FOLDER/skin/default.less" "$ROOT/ui/skin/default.less" "the second run did not put in the default theme"
same "$FOLDER/skin/own.less" "$WORK/made/skin/own.less" "the second run did not keep the user's own theme"

grep -q 'starting the 64-bit program' "$WORK/out.txt" || fail "the run does not say that it starts the 64-bit program"
# Wine's Notepad and the icon file show their own icons, not the shell's document icon, which the
# document of no tied type shows.
for id in 1001 1002 1003; do
    [ -s "$FOLDER/cache/icon/$id.png" ] || fail "the run made no icon of item $id"
done
cmp -s "$FOLDER/cache/icon/1001.png" "$FOLDER/cache/icon/1003.png" && fail "Wine's Notepad shows the shell's document icon"
cmp -s "$FOLDER/cache/icon/1002.png" "$FOLDER/cache/icon/1003.png" && fail "the icon file shows the shell's document icon"

# The 32-bit program, the one users get, in a RUN_ITEMS run.
cp "$FOLDER/cfg.ini" "$WORK/made/cfg.ini"
run RUN_BUILD=win32 RUN_ITEMS=3
same "$FOLDER/JDB.json" "$WORK/made/JDB.json" "a RUN_ITEMS run changed the user's JDB.json"
same "$FOLDER/cfg.ini" "$WORK/made/cfg.ini" "a RUN_ITEMS run changed the user's cfg.ini"
grep -q '"Item 2"' "$FOLDER-items/JDB.json" || fail "the RUN_ITEMS run had no JDB.json of its items"
grep -q 'starting the 32-bit program' "$WORK/out.txt" || fail "the RUN_BUILD=win32 run does not say that it starts the 32-bit program"
same "$FOLDER-items/OrvaLauncher.exe" "$BUILD/win32/launcher/OrvaLauncher.exe" "the RUN_BUILD=win32 run did not start the 32-bit program"
same "$FOLDER-items/mb.dll" "$BUILD/win32/engine/chromium/mb.dll" "the RUN_BUILD=win32 run did not put in the 32-bit engine"

# The profile's folders are the prefix's own, and its menu builder is the one that does nothing.
[ -d "$PREFIX/drive_c/users" ] || fail "no Wine prefix at $PREFIX"
find "$PREFIX/drive_c/users" -type l | while read -r link; do
    case "$(readlink -f "$link")" in "$PREFIX"/*) ;; *) echo "$link"; ;; esac
done | grep . >&2 && fail "profile folders of the prefix lead out of it"
find "$PREFIX/drive_c/users" -maxdepth 2 -name Desktop -type d | grep -q . || fail "the prefix has no desktop folder"
same "$PREFIX/drive_c/windows/system32/winemenubuilder.exe" "$BUILD/win64/engine/chromium/winemenubuilder.exe" \
    "the prefix has Wine's own menu builder"
same "$PREFIX/drive_c/windows/syswow64/winemenubuilder.exe" "$BUILD/win32/engine/chromium/winemenubuilder.exe" \
    "the prefix has Wine's own menu builder for 32-bit programs"
# Text and web documents are tied to Wine's text editor and browser, so that they run.
for type in .txt=txtfile .htm=htmlfile .html=htmlfile; do
    grep -A3 -F "[Software\\\\Classes\\\\${type%%=*}]" "$PREFIX/system.reg" | grep -qxF "@=\"${type#*=}\"" ||
        fail "the prefix ties no program to ${type%%=*} documents"
done

# With a display: the run says how to stop it, the user's desktop shortcut of an item lands in
# the prefix's own desktop folder, and Ctrl+C reaches the run's whole process group, Wine's
# programs included, which outlive it.
source "$ROOT/scripts/lib.sh"
start_display || fail "no virtual display"
program="$FOLDER/OrvaLauncher.exe"
find "$PREFIX/drive_c/users" -name 'Kept item*.lnk' -delete
# The run gets Ctrl+C as a terminal gives it: a shell started in the background (as CI may be)
# hands its background jobs SIGINT ignored, and a shell cannot undo that for itself.
set -m
env "${RUN_ENV[@]}" RUN_FOLDER="$FOLDER" perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' \
    bash "$ROOT/scripts/run" >"$WORK/out.txt" 2>&1 &
runner=$!
set +m
for _ in $(seq 600); do pgrep -f "$program" >/dev/null && break; sleep 0.1; done
pgrep -f "$program" >/dev/null || { cat "$WORK/out.txt" >&2; fail "the program did not start on the display"; }
grep -q 'Ctrl+C' "$WORK/out.txt" || fail "the run with a display does not say how to stop it"

# 创建桌面快捷方式 in the kept item's menu, chosen with the mouse in the panel page.
node "$ROOT/tests/scripts/desktop-shortcut.js" "$(cat "$BUILD/run-browser/endpoint")" "Kept item" ||
    fail "the item's menu could not be used to make a desktop shortcut"
shortcut=
for _ in $(seq 300); do
    shortcut=$(find "$PREFIX/drive_c/users" -maxdepth 3 -path '*/Desktop/Kept item*.lnk' | head -1)
    [ -z "$shortcut" ] || break
    sleep 0.1
done
[ -n "$shortcut" ] || fail "the desktop shortcut is not in the prefix's own desktop folder"
grep -aq 'kept.exe' "$shortcut" || fail "the desktop shortcut does not lead to the item's program"

kill -INT -- "-$runner"
for _ in $(seq 300); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$runner" 2>/dev/null; then
    cat "$WORK/out.txt" >&2
    kill -TERM -- "-$runner"
    fail "Ctrl+C did not stop the run"
fi
runner=
for _ in $(seq 100); do pgrep -f "$program" >/dev/null || break; sleep 0.1; done
pgrep -f "$program" >/dev/null && fail "the program outlived the run"

# Nothing outside the clone: the home folder's desktop and menus are as they were, and of what
# the runs were given only the temporary folder holds something, Wine's server folder of the
# prefix (its socket and lock, as in every Wine session).
home_listing | diff "$WORK/home-before.txt" - >&2 || fail "the runs wrote into the home folder's desktop or menus"
find "$OUTSIDE" -mindepth 2 ! -path "$OUTSIDE/tmp/wine-*" | grep . >&2 &&
    fail "the runs wrote into the base directories or the temporary folder they were given"
echo "run-keeps-data: passed"
