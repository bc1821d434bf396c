#!/usr/bin/env bash
# The include graph of src/ as the layers promise it:
#   - no circle of includes: a module (x.h with x.cpp) never reaches itself through #include "...";
#   - src/runtime and src/settings include no Qt header;
#   - includes between folders point one way: app -> window -> components -> runtime,
#     settings -> runtime.
# Prints the graph's edges with --print (for review), one "from -> to" a line.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"
cd "$src"

edges="$(mktemp)"
trap 'rm -f "$edges"' EXIT
while IFS= read -r -d '' file; do
  from="${file%.in}"
  from="${from%.*}"
  while IFS= read -r included; do
    [ -f "$included" ] || continue
    to="${included%.*}"
    [ "$from" != "$to" ] && echo "$from $to"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.cpp.in' | sed 's|^\./||' | tr '\n' '\0') \
  | sort -u >"$edges"

if [ "${1:-}" = "--print" ]; then
  sed 's/ / -> /' "$edges"
fi

status=0
# tsort names the modules of every circle it meets.
if ! tsort "$edges" >/dev/null 2>"$edges.err"; then
  echo "include circles:" >&2
  cat "$edges.err" >&2
  status=1
fi
rm -f "$edges.err"

if grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' runtime settings; then
  echo "these files of runtime/ or settings/ include Qt" >&2
  status=1
fi

# The folders each folder may include from, besides itself.
declare -A allowed=(
  [runtime]=""
  [settings]="runtime"
  [components]="runtime"
  [window]="components runtime settings"
  [app]="window components runtime settings"
)
while read -r from to; do
  from_dir="${from%%/*}" to_dir="${to%%/*}"
  [ "$from_dir" = "$to_dir" ] && continue
  if [[ " ${allowed[$from_dir]-} " != *" $to_dir "* ]]; then
    echo "$from includes $to: $from_dir/ may not depend on $to_dir/" >&2
    status=1
  fi
done <"$edges"
exit "$status"
