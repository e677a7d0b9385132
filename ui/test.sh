#!/usr/bin/env bash
# Builds the pages' embedded forms, checks that our page scripts are ES5, and runs the browser
# tests in Debian's Chromium. Outputs (generated files, screenshots, benchmark figures) go to
# ${LAUNCHER_BUILD_DIR:-<repo>/build}/ui/.
set -euo pipefail
UI=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$UI")
export LAUNCHER_BUILD_DIR=${LAUNCHER_BUILD_DIR:-$ROOT/build}
OUT=$LAUNCHER_BUILD_DIR/ui

[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "ui/test.sh: Chromium is missing (Debian package chromium)" >&2; exit 1; }
cd "$UI"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    # Never a browser download: the tests drive Debian's Chromium.
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
node tools/build.js "$OUT"
node tools/es5-check.js "$OUT"
# The benchmark runs alone, after the other tests, so they do not skew its figures.
tests=()
for t in "$ROOT"/tests/ui/*.test.js; do [ "$(basename "$t")" = bench.test.js ] || tests+=("$t"); done
node --test --test-concurrency=2 "${tests[@]}"
node --test "$ROOT"/tests/ui/bench.test.js
