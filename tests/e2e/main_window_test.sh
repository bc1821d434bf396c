#!/usr/bin/env bash
# The main window as the window manager and the user meet it: its title and size, that it cannot
# be resized, and that closing it ends the program cleanly without writing anything.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

readonly TITLE="larkspur equalizer"
readonly CLIENT_SIZE="830x414"

# Fails if the window's client area leaves 830x414 within a second: long enough for the window
# manager and the program to have answered a resize request.
expect_size_kept() {
  local wid="$1" how="$2" i size
  for ((i = 0; i < 10; i++)); do
    size="$(e2e_client_size "$wid")"
    e2e_expect_eq "client area after $how" "$CLIENT_SIZE" "$size"
    sleep 0.1
  done
}

# Drags the bottom-right corner of the window's frame outwards, as a user resizing it would.
drag_frame_corner() {
  local wid="$1" extents right bottom x y width height
  extents="$(e2e_frame_extents "$wid")"
  read -r _ right _ bottom <<<"$extents"
  x="$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $NF }')"
  y="$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $NF }')"
  IFS=x read -r width height < <(e2e_client_size "$wid")
  local corner_x=$((x + width + right - 1)) corner_y=$((y + height + bottom - 1))
  xdotool mousemove --sync "$corner_x" "$corner_y" mousedown 1 \
    mousemove --sync $((corner_x + 60)) $((corner_y + 40)) \
    mousemove --sync $((corner_x + 120)) $((corner_y + 80)) mouseup 1
}

case_fixed_size() {
  e2e_start_program
  local wid
  wid="$(e2e_wait_window "$TITLE")"
  e2e_expect_eq "client area" "$CLIENT_SIZE" "$(e2e_client_size "$wid")"
  # Min and max size equal tell every window manager that the window has one size only.
  e2e_expect_eq "size hints" "min $CLIENT_SIZE max $CLIENT_SIZE" "$(e2e_size_hints "$wid")"

  # The ways a size change can reach the window: a client's configure request, a request through
  # the window manager's protocol, and the user dragging the frame.
  xdotool windowsize "$wid" 1000 600
  expect_size_kept "$wid" "a configure request"
  wmctrl -i -r "$wid" -e 0,-1,-1,1010,610
  expect_size_kept "$wid" "a window manager resize request"
  drag_frame_corner "$wid"
  expect_size_kept "$wid" "dragging the frame's corner"
}

# A desktop entry named after the program's id, not its command, is tied to the program's
# windows on X11 by StartupWMClass alone: without it the dock shows the window apart from its
# launcher, with no icon of its own.
case_desktop_entry_names_the_window() {
  local entry wid wm_class expected
  entry="$(dirname "${BASH_SOURCE[0]}")/../../packaging/org.larkspur.EqualizerEditor.desktop"
  expected="$(sed -n 's/^StartupWMClass=//p' "$entry")"
  [ -n "$expected" ] || e2e_fail "the desktop entry has no StartupWMClass"
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  # WM_CLASS(STRING) = "instance", "class"
  wm_class="$(xprop -id "$wid" WM_CLASS)"
  [[ "$wm_class" == *"\"$expected\""* ]] ||
    e2e_fail "StartupWMClass=$expected matches neither name in $wm_class"
}

# Moves sliders and ticks mute boxes with the keyboard and the mouse, leaving unsaved changes.
change_some_bands() {
  local wid="$1"
  e2e_keys "$wid" Up Up Prior Tab Down
  e2e_click "$wid" 24 28   # mute box of the left channel's band 1
  e2e_click "$wid" 118 58  # upper track of the left channel's band 5: a page up
  e2e_click "$wid" 60 212  # mute box of the right channel's band 3
}

case_close_through_window_manager() {
  # locale | what the user did before closing
  local cases=(
    "C.UTF-8|nothing"
    "C.UTF-8|changed bands"
    "de_DE.UTF-8|changed bands"
  )
  local row locale action wid
  for row in "${cases[@]}"; do
    IFS="|" read -r locale action <<<"$row"
    e2e_use_locale "$locale"
    e2e_start_program LC_ALL="$locale"
    wid="$(e2e_wait_window "$TITLE")"
    if [ "$action" = "changed bands" ]; then
      change_some_bands "$wid"
    fi
    e2e_close_window "$wid"
    # Nothing may be asked: a question would keep the program running past the timeout.
    e2e_wait_exit
    e2e_expect_eq "exit code ($locale, $action)" 0 "$PROGRAM_STATUS"
    e2e_expect_eq "files written in the working folder ($locale, $action)" "" \
      "$(e2e_files_in "$PROGRAM_WORK")"
    e2e_expect_eq "files written in HOME ($locale, $action)" "" "$(e2e_files_in "$PROGRAM_HOME")"
    e2e_expect_eq "output on stdout and stderr ($locale, $action)" "" "$(cat "$PROGRAM_LOG")"
  done
}

e2e_main "$@"
