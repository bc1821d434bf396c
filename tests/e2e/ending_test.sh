#!/usr/bin/env bash
# Every end of the program gives exit code 0: a request to end by signal (logout, shutdown,
# `systemctl stop`, a closed terminal, Ctrl+C) ends it as closing its window does, with nothing
# written and nothing asked, also while a dialog is up; a display that goes away or is not there
# at all ends it too, and where no window can be shown one line on stderr says why.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"
# What the program prints by default is what these cases are about.
E2E_TOOLKIT_WORDS=default

readonly TITLE="larkspur equalizer"
readonly SAVE_X=780 BUTTON_Y=391

# Fails unless the program left nothing in its working folder and its home.
expect_nothing_written() {
  e2e_expect_eq "files in the working folder ($1)" "" "$(e2e_files_in "$PROGRAM_WORK")"
  e2e_expect_eq "files in the home folder ($1)" "" "$(e2e_files_in "$PROGRAM_HOME")"
}

case_signals_end_like_closing() {
  # signal | what is up when it comes
  local rows=("TERM|window" "HUP|window" "INT|window" "TERM|save dialog" "HUP|save dialog"
    "INT|save dialog")
  local row signal shown wid dialog
  for row in "${rows[@]}"; do
    IFS="|" read -r signal shown <<<"$row"
    e2e_start_program
    wid="$(e2e_wait_window "$TITLE")"
    # A slider moved: a change that is not saved and must not be asked about.
    e2e_click "$wid" 18 $((414 - 232 - 24 - 10))
    if [ "$shown" = "save dialog" ]; then
      # In $(...), as the harness's helpers expect: they poll with commands that may fail.
      dialog="$(e2e_click_for_window "$wid" "$SAVE_X" "$BUTTON_Y" "Save file as...")"
      [ -n "$dialog" ]
    fi
    kill "-$signal" "$PROGRAM_PID"
    e2e_wait_exit
    e2e_expect_eq "exit code after SIG$signal ($shown)" 0 "$PROGRAM_STATUS"
    e2e_expect_eq "output after SIG$signal ($shown)" "" "$(cat "$PROGRAM_LOG")"
    expect_nothing_written "SIG$signal, $shown"
  done
}

case_display_lost() {
  local wid
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  [ -n "$wid" ]
  kill -KILL "$XVFB_PID"
  e2e_wait_exit
  e2e_expect_eq "exit code when the display went away" 0 "$PROGRAM_STATUS"
  local output
  output="$(cat "$PROGRAM_LOG")"
  e2e_expect_eq "lines on stderr" 1 "$(wc -l <"$PROGRAM_LOG")"
  [[ "$output" == larkspur-eq:\ *X11\ connection* ]] || e2e_fail "the line says: '$output'"
  expect_nothing_written "display lost"
}

case_no_display() {
  # row: what the environment says | DISPLAY value
  local rows=("no DISPLAY at all|" "a display that does not exist|:9999")
  local row what display output
  for row in "${rows[@]}"; do
    IFS="|" read -r what display <<<"$row"
    e2e_start_program DISPLAY="$display"
    e2e_wait_exit
    e2e_expect_eq "exit code with $what" 0 "$PROGRAM_STATUS"
    output="$(cat "$PROGRAM_LOG")"
    e2e_expect_eq "lines on stderr with $what" 1 "$(wc -l <"$PROGRAM_LOG")"
    [[ "$output" == larkspur-eq:\ *display* ]] || e2e_fail "the line with $what says: '$output'"
    expect_nothing_written "$what"
  done
}

# Closed through the window manager or ended by a signal, again and again on a loaded machine:
# each run ends with exit code 0, and soon (on Wayland the toolkit's teardown could hang under load;
# the same ends on X11).
case_ends_under_load() {
  # how each run ends, in turn
  local ends=(close TERM close INT close HUP) run how wid
  e2e_load_machine
  for ((run = 1; run <= 24; run++)); do
    how="${ends[run % ${#ends[@]}]}"
    e2e_start_program
    wid="$(e2e_wait_window "$TITLE" 60)"
    if [ "$how" = close ]; then
      # The manager takes a close request only for a window that it has framed.
      e2e_frame_extents "$wid" >/dev/null
      e2e_close_window "$wid"
    else
      kill "-$how" "$PROGRAM_PID"
    fi
    e2e_wait_exit 60
    e2e_expect_eq "exit code of run $run, ended by $how" 0 "$PROGRAM_STATUS"
    e2e_expect_eq "output of run $run, ended by $how" "" "$(cat "$PROGRAM_LOG")"
  done
}

e2e_main "$@"
