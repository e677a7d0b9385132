#!/usr/bin/env bash
# scripts/test-program passes on a program's output and exit status and ends with the program,
# even while a process the program left behind still holds the output it was given; and it says
# when a program never began its tests.
#   tests/scripts/test-program.sh ROOT
set -uo pipefail
ROOT=${1:?usage: test-program.sh ROOT}
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
fail() { echo "test-program: $*" >&2; exit 1; }

# A stand-in of Wine that runs the "program" as a shell text: it marks its tests begun and ended
# as GoogleTest does, unless told otherwise.
cat >"$WORK/wine" <<'STAND_IN'
#!/usr/bin/env bash
mark=${TEST_PREMATURE_EXIT_FILE#Z:}
[ "$1" = unstarted ] || printf '0' >"$mark"
case "$1" in
lingering) sleep 60 & echo "the tests ran"; rm -f "$mark"; exit 3 ;;
unstarted) exit 0 ;;
esac
STAND_IN
chmod +x "$WORK/wine"

start=$(date +%s)
# Read through a pipe to its end, as ctest reads it.
bash "$ROOT/scripts/test-program" "$WORK/wine" lingering 2>&1 | cat >"$WORK/out"
status=${PIPESTATUS[0]}
took=$(($(date +%s) - start))
grep -q "the tests ran" "$WORK/out" || fail "the program's output was lost: $(cat "$WORK/out")"
[ "$status" -eq 3 ] || fail "the program's exit status 3 came back as $status"
# The child sleeps a minute: a wrapper that waited for it would take that long.
[ "$took" -lt 50 ] || fail "the output ended ${took} s late, with a process the program left behind"

bash "$ROOT/scripts/test-program" "$WORK/wine" unstarted >"$WORK/out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "a program that never began its tests passed"
grep -q "never began its tests" "$WORK/out" || fail "a program that never began its tests was not named so"
echo "test-program: passed"
