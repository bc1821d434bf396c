#!/usr/bin/env bash
# The program's memory over many uses of the file dialog: the real program in a private X
# session, Save and Load clicked and answered through the dialog as a user would, the resident
# set size read from /proc before and after. Prints the figures and the growth against the
# target of well under 0.5 MiB for 50 uses.
#   bench/dialog/dialog_memory.sh PROGRAM [USES]
set -euo pipefail
# The X server, window manager and xdotool of the end-to-end tests, installed if missing.
"$(dirname "$0")/../../scripts/deps" test
# shellcheck source=SCRIPTDIR/../../tests/e2e/harness.sh
source "$(dirname "$0")/../../tests/e2e/harness.sh"

[ "$#" -ge 1 ] || {
  echo "usage: $0 PROGRAM [USES]" >&2
  exit 2
}
E2E_PROGRAM="$(realpath -- "$1")"
readonly USES="${2:-50}"
_e2e_case="dialog memory"
readonly TITLE="larkspur equalizer" SAVE_X=780 LOAD_X=692 BUTTON_Y=391
readonly TARGET_KIB=512

_e2e_require_tools
xsession_start || e2e_fail "cannot start the X session"

rss_kib() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status"
}

# One use: Save to a file, or Load it back, typed into the dialog and confirmed.
use_dialog() {
  local wid="$1" n="$2" dialog
  if ((n % 2 == 0)); then
    dialog="$(e2e_click_for_window "$wid" "$SAVE_X" "$BUTTON_Y" "Save file as...")"
    e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/use.dat"
  else
    dialog="$(e2e_click_for_window "$wid" "$LOAD_X" "$BUTTON_Y" "Open file...")"
    e2e_choose_file "$dialog" "Open file..." "$PROGRAM_WORK/use.dat"
  fi
}

e2e_start_program
wid="$(e2e_wait_window "$TITLE")"
# The first two uses build the dialog and fill the toolkit's caches; growth counts from there.
use_dialog "$wid" 0
use_dialog "$wid" 1
sleep 1
before="$(rss_kib)"
for ((n = 0; n < USES; n++)); do use_dialog "$wid" "$n"; done
sleep 1
after="$(rss_kib)"
e2e_close_window "$wid"
e2e_wait_exit

growth=$((after - before))
awk -v b="$before" -v a="$after" -v g="$growth" -v u="$USES" -v t="$TARGET_KIB" 'BEGIN {
  printf "dialog uses: %d\n", u
  printf "resident set before: %d KiB, after: %d KiB\n", b, a
  printf "growth: %d KiB (%.1f KiB per use), %.2f of the %d KiB target\n", g, g / u, g / t, t
}'
