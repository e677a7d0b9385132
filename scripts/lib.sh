# Shared by scripts/test and scripts/run: packages, locale, build trees, display and Wine.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Developers working side by side give each checkout of work its own build folder.
BUILD=${LAUNCHER_BUILD_DIR:-$ROOT/build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Checkouts side by side share one compiler cache: paths below the parent folder are hashed relatively.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
WINE64=/usr/lib/wine/wine64
# Debian's 32-bit loader; wine64 hands 32-bit programs to it as well.
WINE32=/usr/lib/wine/wine
# Debian keeps wineserver in Wine's own folder, off the PATH.
WINESERVER=/usr/lib/wine/wineserver
# Built by the win32 tree: what 32-bit Wine needs to run under qemu-i386 (emu32/), where it does.
EMU32_PRELOAD=$BUILD/win32/emu32/libemu32preload.so
BINFMT=/proc/sys/fs/binfmt_misc

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=() pkg
    # wine32:i386 and the like need the architecture before apt can see them.
    if grep -q ':i386$' "$ROOT/scripts/packages.txt" && ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "adding the i386 architecture"
        as_root dpkg --add-architecture i386
    fi
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
    done < "$ROOT/scripts/packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing ${missing[*]}"
        as_root apt-get update -qq >/dev/null
        DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
    [ -x "$WINE64" ] || WINE64=$(command -v wine64 || true)
    [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
    if [ -z "$WINE64" ] || [ -z "$WINESERVER" ]; then
        log "Wine is not installed (wine64 or wineserver missing)"; return 1
    fi
}

# Wine takes the Windows code page from the glibc locale; without zh_CN it silently runs on 1252.
# The locale is listed in locale.gen so that a later package install does not drop it again.
ensure_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
        log "generating the zh_CN.UTF-8 locale"
        grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
            echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null 2>&1 || as_root localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
        locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' || { log "the zh_CN.UTF-8 locale could not be made"; return 1; }
    fi
}

# A kernel that cannot start 32-bit x86 code itself hands such programs to qemu-i386-static once
# binfmt_misc is told to (flag F: the emulator is opened now, so it also serves other mount
# namespaces). Registered only when a 32-bit program does not start already: where the kernel
# runs 32-bit code, as on these machines, it runs natively.
ensure_i386_exec() {
    "$WINE32" --version >/dev/null 2>&1 && return 0
    if [ ! -e "$BINFMT/register" ]; then
        as_root mount -t binfmt_misc binfmt_misc "$BINFMT" || { log "binfmt_misc cannot be mounted"; return 1; }
        log "mounted binfmt_misc on $BINFMT"
    fi
    if [ -e "$BINFMT/qemu-i386" ]; then
        echo 1 | as_root tee "$BINFMT/qemu-i386" >/dev/null
        log "enabled the binfmt_misc handler qemu-i386 for 32-bit x86 programs"
    else
        # ELF, 32-bit, little-endian, executable or shared object, machine 3 (i386).
        printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
            as_root tee "$BINFMT/register" >/dev/null
        log "registered qemu-i386-static with binfmt_misc for 32-bit x86 programs"
    fi
    "$WINE32" --version >/dev/null 2>&1 || { log "32-bit x86 programs still do not start"; return 1; }
}

# The Windows builds embed the pages, which node ui/tools/build.js makes from ui/'s packages.
ensure_page_packages() {
    local ui=$ROOT/ui
    if [ -f "$ui/node_modules/.package-lock.json" ] && [ ! "$ui/package-lock.json" -nt "$ui/node_modules/.package-lock.json" ]; then
        return 0
    fi
    if ! command -v npm >/dev/null; then
        log "installing npm"
        DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends npm >/dev/null ||
            { log "npm could not be installed"; return 1; }
    fi
    log "installing the pages' packages (npm ci in ui/)"
    # Never a browser download: the page tests drive Debian's Chromium.
    (cd "$ui" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
        { log "npm ci in ui/ failed"; return 1; }
}

# build_tree PRESET [TARGET...]: configure once, then build (only the targets when given);
# answers the build's status.
build_tree() {
    local preset=$1 targets=()
    shift
    [ $# -eq 0 ] || targets=(--target "$@")
    if [ ! -f "$BUILD/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" -S "$ROOT" -B "$BUILD/$preset" >"$BUILD/$preset.configure.log" 2>&1 || {
            cat "$BUILD/$preset.configure.log"; return 1; }
    fi
    cmake --build "$BUILD/$preset" -j "$JOBS" "${targets[@]}" >"$BUILD/$preset.build.log" 2>&1 || {
        grep -E 'error|Error' "$BUILD/$preset.build.log" | head -40; return 1; }
}

XVFB_PID=
COMPOSITOR_PID=
WINDOW_MANAGER_PID=
start_display() {
    local n
    for n in $(seq 90 120); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && { start_compositor; return 0; }; sleep 0.1; done
    log "Xvfb did not start"; return 1
}

# Windows always composites layered windows with their alpha; on X only a compositing manager
# does, and without one the server shows a translucent window's colours as they are, so a soft
# shadow (black, nearly transparent) shows as a black band. xcompmgr ends at once on a display
# whose compositing manager runs already; one started here ends with the run.
start_compositor() {
    command -v xcompmgr >/dev/null || { log "xcompmgr is missing: translucent window edges show black"; return 0; }
    xcompmgr >/dev/null 2>&1 </dev/null &
    COMPOSITOR_PID=$!
}

window_manager_runs() {
    command -v xprop >/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Wine sees only the keys that X sends to its own windows. Without a window manager, X's focus
# falls to the bare screen now and then when the focused panel hides, and the panel's hotkey no
# longer reaches Wine; a window manager gives the focus to the next window, one of Wine's. The
# run starts one on a display that has none, binding no key of its own; it ends with the run.
start_window_manager() {
    window_manager_runs && return 0
    command -v openbox >/dev/null || { log "openbox is missing: the panel hotkey may stop after a hide"; return 0; }
    openbox --config-file "$ROOT/scripts/openbox-rc.xml" >/dev/null 2>&1 </dev/null &
    WINDOW_MANAGER_PID=$!
    for _ in $(seq 50); do window_manager_runs && return 0; sleep 0.1; done
    log "openbox did not start: the panel hotkey may stop after a hide"
}

# Wine gives the windows it activates to the window manager, and unmaps such a window only once
# the manager has answered its last map: on a display without one, every hide of the panel
# waited two seconds for that answer. There Wine maps and unmaps its windows itself.
match_window_manager() {
    local managed=N
    if window_manager_runs; then
        managed=Y
    fi
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 </dev/null
}

# wine_env PREFIX [LOCALE]: the locale (zh_CN.UTF-8 unless given) sets the prefix's code page.
wine_env() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=${2:-zh_CN.UTF-8}
    export LC_ALL=${2:-zh_CN.UTF-8}
    unset LANGUAGE
    # Handed to the emulator, the preload library reaches every 32-bit Wine process and no
    # 64-bit one.
    if [ -f "$EMU32_PRELOAD" ]; then export QEMU_SET_ENV=LD_PRELOAD=$EMU32_PRELOAD; fi
}

# An unhandled crash starts the prefix's debugger, which can hang under emulation; one that does
# not exist ends the program instead. Both registry views: 32-bit programs read their own.
no_crash_debugger() {
    cat >"$WINEPREFIX/drive_c/no-crash-debugger.reg" <<'EOF'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="no-crash-debugger.exe"
"Auto"="1"

[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="no-crash-debugger.exe"
"Auto"="1"
EOF
    "$WINE64" regedit /S 'C:\no-crash-debugger.reg' >/dev/null 2>&1 </dev/null
}

# start_wine PREFIX: one persistent wineserver for the whole run, so each process starts fast.
start_wine() {
    mkdir -p "$1"
    wine_env "$1"
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null
    "$WINE64" wineboot -i >/dev/null 2>&1 </dev/null
    no_crash_debugger
    match_window_manager
    # The server keeps the registry in memory and writes it out every half minute; a server that
    # ends writes it at once, so that a clone made now gets the whole prefix.
    "$WINESERVER" -k >/dev/null 2>&1 </dev/null
    "$WINESERVER" -w >/dev/null 2>&1 </dev/null
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null
    # The prefix's desktop and services start again here: started by the first test program
    # instead, they would hold its output open until ctest gives it up. A restart, not a boot: a
    # boot also starts the profile's startup programs, and the launcher put itself there on an
    # earlier run, so that copy would hold the program folder before the run's own could.
    "$WINE64" wineboot -r >/dev/null 2>&1 </dev/null
}

# clone_prefix TEMPLATE PREFIX: PREFIX made anew as a copy of the Wine prefix TEMPLATE whose
# program files (.dll, .exe, .drv and .nls files, nearly all of a prefix's size) are hard links
# to the template's, which Wine only ever reads; every other file, the registry and INI files
# among them, is a copy of its own and never a link, not even for a moment: the template's server
# writes a registry file that has a second link into that file in place instead of replacing it
# whole, so a clone copying it meanwhile could get part of it. Programs running in the template
# meanwhile may make or remove a file or two; a clone that misses its registry or system folder
# is a failure.
clone_prefix() {
    local template=$1 prefix=$2
    local programs=( \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.nls' \) )
    rm -rf "$prefix" && mkdir -p "$prefix" || return 1
    (cd "$template" && find . -type d -print0) | (cd "$prefix" && xargs -0 mkdir -p) || return 1
    (cd "$template" && find . -type f "${programs[@]}" -print0 | xargs -0 -r cp -l --parents -t "$prefix") 2>/dev/null
    (cd "$template" && find . ! -type d ! \( -type f "${programs[@]}" \) -print0 |
        xargs -0 -r cp -P -p --parents -t "$prefix") 2>/dev/null
    [ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] && [ -d "$prefix/drive_c/windows/system32" ]
}

stop_all() {
    if [ -n "${WINEPREFIX:-}" ]; then
        "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
    fi
    if [ -n "$WINDOW_MANAGER_PID" ]; then
        kill "$WINDOW_MANAGER_PID" >/dev/null 2>&1 || true
        # A window manager busy with windows whose programs were just ended may outlast its
        # end for long: it is ended outright after two seconds.
        for _ in $(seq 20); do kill -0 "$WINDOW_MANAGER_PID" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$WINDOW_MANAGER_PID" >/dev/null 2>&1 || true
        wait "$WINDOW_MANAGER_PID" 2>/dev/null || true
        WINDOW_MANAGER_PID=
    fi
    if [ -n "$COMPOSITOR_PID" ]; then
        kill "$COMPOSITOR_PID" >/dev/null 2>&1 || true
        wait "$COMPOSITOR_PID" 2>/dev/null || true
        COMPOSITOR_PID=
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" >/dev/null 2>&1 || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
