#!/usr/bin/env bash
# The main window as the window manager and the user meet it: its title and size, that it cannot
# be resized but can be maximized and restored, and that closing it ends the program cleanly
# without writing anything.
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
  read -r x y < <(e2e_window_origin "$wid")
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
  # No maximum size, or the window manager would not maximize the window; a drag keeps the size
  # because the size steps are larger than any screen.
  e2e_expect_eq "size hints" "min $CLIENT_SIZE max none" "$(e2e_size_hints "$wid")"

  # The ways a size change can reach the window: a client's configure request, a request through
  # the window manager's protocol, and the user dragging the frame.
  xdotool windowsize "$wid" 1000 600
  expect_size_kept "$wid" "a configure request"
  wmctrl -i -r "$wid" -e 0,-1,-1,1010,610
  expect_size_kept "$wid" "a window manager resize request"
  drag_frame_corner "$wid"
  expect_size_kept "$wid" "dragging the frame's corner"
}

# Waits until the window manager reports the window maximized in both directions (STATE "on") or
# in neither ("off").
wait_maximized() {
  local wid="$1" wanted="$2" state i
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    state="$(xprop -id "$wid" _NET_WM_STATE)"
    if [[ "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* && "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* ]]; then
      [ "$wanted" = on ] && return 0
    elif [[ "$state" != *_NET_WM_STATE_MAXIMIZED_* ]]; then
      [ "$wanted" = off ] && return 0
    fi
    sleep 0.1
  done
  e2e_fail "the window is not maximized '$wanted' after ${E2E_TIMEOUT}s: $state"
}

# Waits until the client area is SIZE; fails with the last size seen.
wait_client_size() {
  local wid="$1" expected="$2" what="$3" size i
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    size="$(e2e_client_size "$wid")"
    [ "$size" = "$expected" ] && return 0
    sleep 0.1
  done
  e2e_fail "client area $what: expected $expected, got $size"
}

# The client area that a maximized window gets: the screen less the frame (no panels here).
maximized_size() {
  local wid="$1" left right top bottom screen_width screen_height
  read -r left right top bottom < <(e2e_frame_extents "$wid")
  screen_width="$(xwininfo -root | awk '/^ *Width:/ { print $NF }')"
  screen_height="$(xwininfo -root | awk '/^ *Height:/ { print $NF }')"
  echo "$((screen_width - left - right))x$((screen_height - top - bottom))"
}

# Double-clicks the middle of the title bar, which maximizes and restores in the window
# manager's default set-up.
double_click_title() {
  local wid="$1" top x y width
  read -r _ _ top _ < <(e2e_frame_extents "$wid")
  read -r x y < <(e2e_window_origin "$wid")
  width="$(xwininfo -id "$wid" | awk '/^ *Width:/ { print $NF }')"
  xdotool mousemove --sync $((x + width / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1
}

case_maximize_and_restore() {
  e2e_start_program
  local wid actions action how wanted dialog
  wid="$(e2e_wait_window "$TITLE")"
  e2e_frame_extents "$wid" >/dev/null
  actions="$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)"
  for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
    [[ "$actions" == *"$action,"* || "$actions" == *"$action" ]] ||
      e2e_fail "the window manager does not offer $action: $actions"
  done
  # A request through the window manager's protocol, as a taskbar sends it, and the user's
  # double click on the title bar.
  for how in request "title bar"; do
    e2e_activate "$wid"
    if [ "$how" = request ]; then
      wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    else
      double_click_title "$wid"
    fi
    wait_maximized "$wid" on
    wanted="$(maximized_size "$wid")"
    wait_client_size "$wid" "$wanted" "maximized by $how"
    # The controls keep their places from the top-left corner: Save is where it was.
    dialog="$(e2e_click_for_window "$wid" 780 391 "Save file as...")"
    e2e_answer_box "$dialog" "Save file as..." Escape
    if [ "$how" = request ]; then
      wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
    else
      double_click_title "$wid"
    fi
    wait_maximized "$wid" off
    wait_client_size "$wid" "$CLIENT_SIZE" "restored after $how"
  done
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

# A picture of the window's content as the screen shows it.
window_picture() {
  xwd -id "$1" -silent >"$2" || e2e_fail "xwd could not take a picture of the window"
}

# Another window dragged over the program's and away: what the program changed meanwhile (its
# picture kept up to date under the cover) shows as soon as it is uncovered, exactly as the
# program draws it afresh when its window comes back from being minimized.
case_uncovered_window_shows_its_changes() {
  e2e_start_program
  local wid cover_pid cover="" x y width height i pictures="$PROGRAM_WORK/../pictures"
  mkdir -p "$pictures"
  wid="$(e2e_wait_window "$TITLE")"
  e2e_click "$wid" 22 98 # the first left slider's thumb: the keys go to it
  sleep 0.5
  window_picture "$wid" "$pictures/before"
  read -r x y < <(e2e_window_origin "$wid")
  read -r width height < <(e2e_client_size "$wid" | tr x ' ')
  xlogo -geometry "${width}x${height}+${x}+$((y - 40))" -bg black 2>/dev/null &
  cover_pid=$!
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    cover="$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1)" || true
    [ -n "$cover" ] && break
    sleep 0.1
  done
  [ -n "$cover" ] || e2e_fail "the covering window did not show"
  # The keyboard back to the program, its window left below the cover.
  xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers --delay 30 Up Up Prior
  sleep 1.5 # the value beside the thumb hides a second after the last change
  [[ "$(xprop -root _NET_CLIENT_LIST_STACKING)" == *"$(printf '0x%x' "$cover")" ]] ||
    e2e_fail "the covering window is no longer on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null || true
  sleep 0.5
  window_picture "$wid" "$pictures/uncovered"
  xdotool windowminimize --sync "$wid"
  e2e_activate "$wid"
  sleep 0.5
  window_picture "$wid" "$pictures/redrawn"
  ! cmp -s "$pictures/before" "$pictures/uncovered" ||
    e2e_fail "the keys under the cover changed nothing on the screen"
  cmp -s "$pictures/redrawn" "$pictures/uncovered" ||
    e2e_fail "the uncovered window differs from the window drawn afresh"
}

e2e_main "$@"
