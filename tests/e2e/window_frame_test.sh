#!/usr/bin/env bash
# Where the main window opens under a real window manager. The frame's size is known only once
# the manager has framed the window, so the program has to place the frame's lower edge after
# that; the offscreen platform of the unit tests cannot show this.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

readonly TITLE="larkspur equalizer"

# Prints "LEFT BOTTOM" of the window's frame in the screen's bottom-up coordinates: the columns
# left of the frame and the rows below it.
frame_place() {
  local wid="$1" extents left bottom x y height screen_height
  extents="$(e2e_frame_extents "$wid")"
  read -r left _ _ bottom <<<"$extents"
  read -r x y < <(e2e_window_origin "$wid")
  height="$(xwininfo -id "$wid" | awk '/^ *Height:/ { print $NF }')"
  screen_height="$(xwininfo -root | awk '/^ *Height:/ { print $NF }')"
  echo "$((x - left)) $((screen_height - (y + height + bottom)))"
}

case_opens_at_its_stored_place() {
  e2e_start_program
  local wid place="" i
  wid="$(e2e_wait_window "$TITLE")"
  # The frame comes a moment after the window is mapped; give the program a second to follow.
  for ((i = 0; i < 20; i++)); do
    place="$(frame_place "$wid")"
    [ "$place" = "123 1" ] && break
    sleep 0.1
  done
  e2e_expect_eq "frame's left edge and rows below it" "123 1" "$place"
}

e2e_main "$@"
