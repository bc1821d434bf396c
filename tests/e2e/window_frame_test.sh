#!/usr/bin/env bash
# Where the window and its boxes open, and what becomes of the window's size, under the window
# managers of the big X11 desktops. The frame's size is known only once the manager has framed a
# window, so the program has to place the frame after that; the managers differ in how they treat
# the size steps that keep the window at its one size, and in whether they grant another
# program's resize request. The offscreen platform of the unit tests cannot show any of this.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

# shellcheck disable=SC2034 # read by the build, which makes each case a test under each manager
E2E_WINDOW_MANAGERS=(openbox kwin_x11 xfwm4 mutter fluxbox i3)

readonly TITLE="larkspur equalizer"
readonly SIZE="830x414"
readonly PLACE="123 1" # the stored Left, and one row between the frame and the screen's bottom

# Whether the window manager lists the hint or state ATOM as one it supports.
manager_supports() {
  xprop -root _NET_SUPPORTED | grep -qw -- "$1"
}

# Prints "X Y WIDTH HEIGHT" of the window's frame, the window manager's decoration included. A
# manager that does not say how wide its frames are (i3) is read from the window tree instead:
# the window it has put the program's window into.
frame_geometry() {
  local wid="$1" left right top bottom x y width height
  if ! manager_supports _NET_FRAME_EXTENTS; then
    xsession_frame_window "$wid" "$E2E_TIMEOUT" || e2e_fail "the window manager did not frame $wid"
    return 0
  fi
  read -r left right top bottom <<<"$(e2e_frame_extents "$wid")"
  read -r x y width height <<<"$(xwininfo -id "$wid" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')"
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Prints "LEFT BOTTOM" of the window's frame in the screen's bottom-up coordinates: the columns
# left of the frame and the rows below it.
frame_place() {
  local x y height screen_height
  read -r x y _ height <<<"$(frame_geometry "$1")"
  screen_height="$(xwininfo -root | awk '/^ *Height:/ { print $NF }')"
  echo "$x $((screen_height - (y + height)))"
}

# Prints "X Y WIDTH HEIGHT" of the screen's area for windows: the screen less any panels, or the
# whole screen where the manager does not say (KWin).
work_area() {
  local area
  area="$(xprop -root _NET_WORKAREA 2>/dev/null)" || area=""
  if [[ "$area" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
  else
    xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print 0, 0, w, h }'
  fi
}

# Runs COMMAND... until it prints EXPECTED, for at most E2E_TIMEOUT seconds: the window manager
# and the program answer a change a moment later, and later still on a loaded machine.
expect_settles() {
  local what="$1" expected="$2" actual="" i
  shift 2
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    actual="$("$@")"
    [ "$actual" = "$expected" ] && return 0
    sleep 0.1
  done
  e2e_fail "$what: expected '$expected', got '$actual'"
}

# The window manager handles the requests of all programs in turn: once it has put the window
# above others (i3, which has no such state: on all desktops) and taken it back, everything asked
# of it before has been done.
wait_manager_caught_up() {
  local wid="$1" state=above i
  manager_supports _NET_WM_STATE_ABOVE || state=sticky
  wmctrl -i -r "$wid" -b "add,$state"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    xprop -id "$wid" _NET_WM_STATE | grep -qi "_NET_WM_STATE_$state" && break
    sleep 0.1
  done
  xprop -id "$wid" _NET_WM_STATE | grep -qi "_NET_WM_STATE_$state" ||
    e2e_fail "the window manager does not answer requests"
  wmctrl -i -r "$wid" -b "remove,$state"
}

# The window as it opens, its frame placed and at its size.
settled_window() {
  local wid
  wid="$(e2e_wait_window "$TITLE")"
  expect_settles "frame's left edge and rows below it" "$PLACE" frame_place "$wid"
  expect_settles "size of the window" "$SIZE" e2e_client_size "$wid"
  echo "$wid"
}

case_opens_at_its_stored_place() {
  e2e_start_program
  settled_window >/dev/null
}

# i3 has the maximized states from 4.23 on, for tiled windows that fill their output, and leaves a
# floating window's request for them unanswered: the window keeps its frame, as a user of i3
# expects of a floating window (its way to fill the screen is fullscreen).
case_maximizes_and_restores() {
  manager_supports _NET_WM_STATE_MAXIMIZED_VERT ||
    e2e_skip "the window manager has no maximized state (i3 before 4.23 has fullscreen only)"
  e2e_start_program
  local wid maximized
  wid="$(settled_window)"
  maximized="$(work_area)"
  # shellcheck disable=SC2153 # the harness sets the manager that the case runs under
  if [ "$E2E_WINDOW_MANAGER" = i3 ]; then
    maximized="$(frame_geometry "$wid")"
  fi
  wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
  # A frame that is to stay as it is shows so at once: first the manager has to answer.
  wait_manager_caught_up "$wid"
  expect_settles "maximized window's frame" "$maximized" frame_geometry "$wid"
  wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
  expect_settles "restored window's size" "$SIZE" e2e_client_size "$wid"
  expect_settles "restored window's place" "$PLACE" frame_place "$wid"
}

# A drag of the frame's lower right corner, where the border has a grip, and another program's
# request through the window manager (what a tiling script does): the window keeps its size.
case_keeps_its_size() {
  e2e_start_program
  local wid x y width height
  wid="$(settled_window)"
  read -r x y width height <<<"$(frame_geometry "$wid")"
  xdotool mousemove --sync $((x + width - 1)) $((y + height - 1)) mousedown 1
  xdotool mousemove --sync $((x + width - 101)) $((y + height - 81))
  xdotool mousemove --sync $((x + width + 99)) $((y + height - 181)) mouseup 1
  wait_manager_caught_up "$wid"
  expect_settles "size after a drag of the border" "$SIZE" e2e_client_size "$wid"

  xdotool windowsize "$wid" 1000 600
  wait_manager_caught_up "$wid"
  expect_settles "size after another program's resize request" "$SIZE" e2e_client_size "$wid"
}

# Prints twice the offset of the middle of window WID's frame from the middle of the screen's
# area for windows, across and down, each as 0 where it is at most 4: the middle within 2 pixels,
# as the eye sees it (a frame of odd width in an area of even width cannot be exactly centred).
centre_offset() {
  local x y width height area_x area_y area_width area_height dx dy
  read -r x y width height <<<"$(frame_geometry "$1")"
  read -r area_x area_y area_width area_height <<<"$(work_area)"
  dx=$((2 * x + width - 2 * area_x - area_width))
  dy=$((2 * y + height - 2 * area_y - area_height))
  echo "$(((dx < -4 || dx > 4) ? dx : 0)) $(((dy < -4 || dy > 4) ? dy : 0))"
}

# The "Error" box after a failed save sits in the middle of the screen, frame and all.
case_box_is_centred() {
  e2e_start_program
  local wid dialog box
  wid="$(settled_window)"
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/missing/folder/a.dat"
  box="$(e2e_wait_window "Error")"
  expect_settles "twice the offset of the box's middle from the screen's" "0 0" centre_offset "$box"
  e2e_answer_box "$box" "Error" Return
}

e2e_main "$@"
