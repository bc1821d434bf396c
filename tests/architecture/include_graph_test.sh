#!/usr/bin/env bash
# The include graph of src/ as the layers promise it:
#   - no circle of includes: a module (x.h with x.cpp) never reaches itself through #include "...";
#   - src/runtime and src/settings include no Qt header;
#   - includes between folders point one way: app -> window -> components -> runtime,
#     settings -> runtime; inside components, the floors point down: toolkit -> accessibility ->
#     forms -> controls, dialogs, pictures -> foundation (pictures stand alone).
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

# The folders each folder may include from, besides itself. The component layer counts by its
# floors; from outside, the layer is one folder.
layer="components/foundation components/pictures components/controls components/dialogs"
layer+=" components/forms components/accessibility components/toolkit"
declare -A allowed=(
  [runtime]=""
  [settings]="runtime"
  [components/foundation]="runtime"
  [components/pictures]=""
  [components/controls]="components/foundation runtime"
  [components/dialogs]="components/foundation runtime"
  [components/forms]="components/foundation components/pictures components/controls
                      components/dialogs runtime"
  [components/accessibility]="components/foundation components/controls components/forms"
  [components/toolkit]="components/foundation components/forms components/accessibility runtime"
  [window]="$layer runtime settings"
  [app]="window $layer runtime settings"
)
# The folder a module counts in: its top folder, or its floor of the component layer.
folder_of() {
  case "$1" in
    components/*/*) local rest="${1#components/}" && echo "components/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}
if [ "${1:-}" = "--print" ]; then
  echo "between folders:"
  while read -r from to; do
    echo "$(folder_of "$from") -> $(folder_of "$to")"
  done <"$edges" | awk '$1 != $3' | sort | uniq -c | sed 's/^ *\([0-9]*\) \(.*\)/  \2 (\1)/'
fi
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || { echo "the floor plan names $folder/, which does not exist" >&2; status=1; }
done
while IFS= read -r -d '' dir; do
  [ -n "${allowed[$dir]+set}" ] || { echo "$dir/ is not in the floor plan" >&2; status=1; }
done < <(find components -mindepth 1 -maxdepth 1 -type d -print0)
while read -r from to; do
  from_dir="$(folder_of "$from")" to_dir="$(folder_of "$to")"
  [ "$from_dir" = "$to_dir" ] && continue
  # shellcheck disable=SC2086,SC2116 # folded to single blanks on purpose
  if [[ " $(echo ${allowed[$from_dir]-}) " != *" $to_dir "* ]]; then
    echo "$from includes $to: $from_dir/ may not depend on $to_dir/" >&2
    status=1
  fi
done <"$edges"
exit "$status"
