#!/usr/bin/env bash
# The file dialog through the real window: names typed at a user's pace give exactly the file
# named, a typed pattern filters and is never taken as a file name, in the Save dialog and in the
# Load dialog alike, and neither the program nor its toolkit leaves anything in the home or the
# desktop's folders after Save and Load.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"
# shellcheck source=SCRIPTDIR/typed_names.sh
source "$(dirname "$0")/typed_names.sh"

readonly TITLE="larkspur equalizer"
readonly SAVE_X=780 LOAD_X=692 BUTTON_Y=391

open_dialog() {
  local wid="$1" x="$2" title="$3"
  e2e_click_for_window "$wid" "$x" "$BUTTON_Y" "$title"
}

# The dialog still shows, after a moment in which it would have closed.
expect_still_open() {
  local title="$1" i
  for ((i = 0; i < 10; i++)); do
    [ -n "$(_e2e_find_window "$title")" ] || e2e_fail "the dialog '$title' closed on a pattern"
    sleep 0.1
  done
}

# Prints "DX DY": how far the centre of the frame that the window manager has put around window
# WID lies right of and below the centre of the screen, in half pixels (a frame of an odd size
# cannot lie closer than one half pixel).
frame_off_centre() {
  local wid="$1" left right top bottom x y width height screen_width screen_height
  read -r left right top bottom < <(e2e_frame_extents "$wid")
  read -r x y < <(e2e_window_origin "$wid")
  IFS=x read -r width height < <(e2e_client_size "$wid")
  screen_width="$(xwininfo -root | awk '/^ *Width:/ { print $NF }')"
  screen_height="$(xwininfo -root | awk '/^ *Height:/ { print $NF }')"
  echo "$((2 * (x - left) + left + width + right - screen_width))" \
    "$((2 * (y - top) + top + height + bottom - screen_height))"
}

# The dialog is centred on the screen by its frame, title bar included, not by its inside.
case_centred_by_its_frame() {
  local rows=("$SAVE_X|Save file as..." "$LOAD_X|Open file...")
  local row x title wid dialog dx dy i
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  for row in "${rows[@]}"; do
    IFS="|" read -r x title <<<"$row"
    dialog="$(open_dialog "$wid" "$x" "$title")"
    # The frame comes a moment after the dialog is mapped; give the program a second to follow.
    for ((i = 0; i < 20; i++)); do
      read -r dx dy < <(frame_off_centre "$dialog")
      ((dx * dx <= 1 && dy * dy <= 1)) && break
      sleep 0.1
    done
    ((dx * dx <= 1 && dy * dy <= 1)) ||
      e2e_fail "the frame of '$title' lies $dx, $dy half pixels right of and below the centre"
    e2e_answer_box "$dialog" "$title" Escape
  done
}

typed_open_dialog() {
  local title="$1" key="$2"
  TYPED_DIALOG="$(e2e_keys_for_window "$TYPED_WINDOW" "$title" "$key")"
  e2e_activate "$TYPED_DIALOG"
}

typed_type() {
  xdotool type --clearmodifiers --delay 30 -- "$1"
  xdotool key --clearmodifiers Return
}

typed_keys() {
  e2e_keys "$TYPED_WINDOW" "$@"
}

# On X11 without a compositing manager (openbox composites nothing), where the toolkit's list of
# completions showed as a black block.
case_names_typed_at_typing_speed() {
  e2e_start_program
  TYPED_WINDOW="$(e2e_wait_window "$TITLE")"
  typed_names_run
  e2e_close_window "$TYPED_WINDOW"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
  e2e_expect_eq "output on stdout and stderr" "" "$(cat "$PROGRAM_LOG")"
}

case_typed_pattern_filters() {
  # button x | dialog title | pattern typed
  local rows=("$SAVE_X|Save file as...|*.dat" "$LOAD_X|Open file...|*" "$SAVE_X|Save file as...|?.txt"
    "$LOAD_X|Open file...|sub/*.dat")
  local row x title pattern wid dialog before
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  mkdir "$PROGRAM_WORK/sub"
  : >"$PROGRAM_WORK/sub/inner.dat"
  before="$(e2e_files_in "$PROGRAM_WORK")"
  for row in "${rows[@]}"; do
    IFS="|" read -r x title pattern <<<"$row"
    dialog="$(open_dialog "$wid" "$x" "$title")"
    e2e_type_into_dialog "$dialog" "$pattern"
    expect_still_open "$title"
    # Nothing made and nothing read: no file, and no box about one that cannot be opened.
    e2e_expect_eq "files after confirming '$pattern' in '$title'" "$before" \
      "$(e2e_files_in "$PROGRAM_WORK")"
    [ -z "$(_e2e_find_window "Critical Error")" ] || e2e_fail "a box after '$pattern'"
    # The same dialog still takes a plain name afterwards.
    if [ "$title" = "Save file as..." ]; then
      e2e_choose_file "$dialog" "$title" "$PROGRAM_WORK/after-pattern.dat"
      e2e_wait_file "$PROGRAM_WORK/after-pattern.dat"
      rm "$PROGRAM_WORK/after-pattern.dat"
    else
      e2e_answer_box "$dialog" "$title" Escape
    fi
  done
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
  e2e_expect_eq "output on stdout and stderr" "" "$(cat "$PROGRAM_LOG")"
}

case_no_state_left_behind() {
  local wid dialog run
  # Twice: the second run must find nothing of the first, and leave nothing either.
  for run in 1 2; do
    e2e_start_program
    wid="$(e2e_wait_window "$TITLE")"
    dialog="$(open_dialog "$wid" "$SAVE_X" "Save file as...")"
    e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/saved.dat"
    e2e_wait_file "$PROGRAM_WORK/saved.dat"
    dialog="$(open_dialog "$wid" "$LOAD_X" "Open file...")"
    e2e_choose_file "$dialog" "Open file..." "$PROGRAM_WORK/saved.dat"
    # A cancelled run as well, in another folder.
    dialog="$(open_dialog "$wid" "$LOAD_X" "Open file...")"
    e2e_type_into_dialog "$dialog" /tmp
    e2e_answer_box "$dialog" "Open file..." Escape
    e2e_close_window "$wid"
    e2e_wait_exit
    e2e_expect_eq "exit code (run $run)" 0 "$PROGRAM_STATUS"
    # The home is where the toolkit and the desktop's folders (~/.config, ~/.local/share,
    # ~/.cache, ~/.local/state) would keep anything; the harness gives every run an empty one.
    e2e_expect_eq "files in the home (run $run)" "" "$(e2e_files_in "$PROGRAM_HOME")"
    e2e_expect_eq "files in the working folder (run $run)" "saved.dat" \
      "$(e2e_files_in "$PROGRAM_WORK")"
    e2e_expect_eq "files in the runtime folder (run $run)" "" \
      "$(e2e_files_in "$(dirname "$PROGRAM_HOME")/runtime")"
  done
}

e2e_main "$@"
