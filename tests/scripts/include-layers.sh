#!/usr/bin/env bash
# The program's layers stay one-way: app/ uses only the modules below it, desktop/ uses app/,
# launcher/ uses desktop/ and app/, and nothing below includes any of them. Inside each of the
# three folders the modules (a header with its source of the same name; a source without one
# belongs to the header it includes first) include each other without a circle.
#   tests/scripts/include-layers.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" && [ -d app ] && [ -d desktop ] && [ -d launcher ] || { echo "include-layers: $root is no source root"; exit 1; }

# The product's sources (not the tests'), and "file include" for each of their quoted includes.
files=$(find . \( -name build -o -name tests -o -name node_modules -o -path './.*' \) -prune -o \
             \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
includes=$(xargs grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' <<<"$files" |
           sed -E 's/^([^:]+):[^"]*"([^"]+)".*/\1 \2/')

failed=0
upward=$(awk 'function rank(path) {
                  split(path, part, "/")
                  return part[1] == "app" ? 1 : part[1] == "desktop" ? 2 : part[1] == "launcher" ? 3 : 0
              }
              rank($2) > rank($1) { print "include-layers: " $1 " includes " $2 ", a layer above its own" }' <<<"$includes")
if [ -n "$upward" ]; then
    echo "$upward"
    failed=1
fi

for layer in app desktop launcher; do
    # A header and its source are one module; a source without a header of its name belongs to
    # the header it includes first.
    edges=$(awk -v layer="$layer" -v files="$files" '
        BEGIN {
            split(files, all, "\n")
            for (i in all) if (all[i] ~ /\.h$/) { base = all[i]; sub(/\.h$/, "", base); headers[base] = 1 }
        }
        { file = $1; header = $2 }
        index(file, layer "/") != 1 { next }
        {
            if (!(file in first)) first[file] = header
            if (header ~ "^" layer "/") { from[NR] = file; to[NR] = header; n = NR }
        }
        END {
            for (i = 1; i <= n; ++i) {
                if (!(i in from)) continue
                file = from[i]; base = file; sub(/\.[^.]*$/, "", base)
                if (!(base in headers) && file ~ /\.cpp$/) { base = first[file]; sub(/\.h$/, "", base) }
                target = to[i]; sub(/\.h$/, "", target)
                if (target != base) print base, target
            }
        }' <<<"$includes")
    if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
        echo "include-layers: the modules of $layer/ include each other in a circle:"
        sed -E 's/^tsort: //; s/^-: //' <<<"$loop"
        failed=1
    fi
done

[ $failed -eq 0 ] && echo "include-layers: one-way"
exit $failed
