#!/usr/bin/env bash
# Runs a 32-bit Windows test program in 32-bit Wine under qemu-i386 user-mode emulation with the
# preload library emu32/, as on a machine whose kernel cannot run 32-bit code. Where the kernel
# can, the tree's other test programs run natively and the emulation path is tried only here.
#   tests/emu32/emulated.sh QEMU WINE PRELOAD PROGRAM [ARGUMENT...]
# Wine's loader starts itself again once it has looked for a preloader, and a start that the
# kernel makes runs natively here; WINELOADERNOEXEC keeps the loader in the emulator's process,
# and the emulator is checked to be the program that runs until the end.
set -uo pipefail
qemu=${1:?usage: emulated.sh QEMU WINE PRELOAD PROGRAM [ARGUMENT...]}
wine=${2:?usage: emulated.sh QEMU WINE PRELOAD PROGRAM [ARGUMENT...]}
preload=${3:?usage: emulated.sh QEMU WINE PRELOAD PROGRAM [ARGUMENT...]}
shift 3
[ -x "$qemu" ] || { echo "emulated.sh: no emulator at $qemu" >&2; exit 1; }
[ -f "$preload" ] || { echo "emulated.sh: no preload library at $preload" >&2; exit 1; }
WINELOADERNOEXEC=1 QEMU_SET_ENV=LD_PRELOAD=$preload "$qemu" "$wine" "$@" &
pid=$!
escaped=
while kill -0 "$pid" 2>/dev/null; do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || break
    [ "$exe" = "$(readlink -f "$qemu")" ] || escaped=$exe
    sleep 0.01
done
wait "$pid"
status=$?
if [ -n "$escaped" ]; then
    echo "emulated.sh: the program left the emulator and ran as $escaped" >&2
    exit 1
fi
[ "$status" -eq 0 ] || echo "emulated.sh: $(basename "$1") ended with exit status $status under the emulator" >&2
exit "$status"
