#!/usr/bin/env bash
# The program natively on the compositors of the desktops people run: every case runs on each
# compositor of WL_DESKTOPS (one CTest test per case and compositor, e2e.wayland_desktop.CASE.
# COMPOSITOR); a case that does not apply to a compositor says why and counts as skipped.
# mutter, KWin and weston run nested in a private X server without the desktop's theme: on mutter
# and weston the program draws its own title bar (the toolkit's), KWin draws its plain one.
# shellcheck source=SCRIPTDIR/wayland_harness.sh
source "$(dirname "$0")/wayland_harness.sh"
# shellcheck source=SCRIPTDIR/typed_names.sh
source "$(dirname "$0")/typed_names.sh"

# shellcheck disable=SC2034 # read by tests/e2e/CMakeLists.txt, which makes a test of each case on each
readonly WL_DESKTOPS="sway mutter kwin weston gnome-shell"

readonly TITLE="larkspur equalizer"
readonly SAVE_TITLE="Save file as..."
# Who draws the title bar on each compositor, and where its maximize button is, from the right
# and the top of the window's frame, and in the maximized window the button that restores it:
# the toolkit's title bar on mutter, GNOME Shell and weston, KWin's own on KWin (which shows more
# buttons when maximized); GNOME Shell's maximized window stands below its top bar.
# compositor | drawn by | maximize: from the right, from the top | restore: the same
readonly TITLE_BARS=(
  "mutter|program|40|15|40|15"
  "kwin|compositor|15|18|49|18"
  "weston|program|40|15|40|15"
  "gnome-shell|program|40|15|40|47"
)

# Sets TITLE_BAR_BY, MAXIMIZE_X, MAXIMIZE_Y, RESTORE_X, RESTORE_Y from the compositor's row of
# TITLE_BARS.
title_bar() {
  local row compositor
  for row in "${TITLE_BARS[@]}"; do
    IFS="|" read -r compositor TITLE_BAR_BY MAXIMIZE_X MAXIMIZE_Y RESTORE_X RESTORE_Y <<<"$row"
    [ "$compositor" = "$WL_COMPOSITOR" ] && return 0
  done
  e2e_fail "no title bar known on $WL_COMPOSITOR"
}

# Sets RX RY RW RH: the main window on the output, with its title bar. A compositor that tells
# where windows are (sway) says where the content is; elsewhere it is what the window changed of
# the empty desktop, which must be the window the program made where the program draws the title
# bar, or that with the compositor's frame around it.
main_window_rect() {
  if wl_offers places; then
    IFS="|" read -r _ _ RX RY RW RH _ <<<"$(wl_wait_window "$TITLE")"
    return 0
  fi
  title_bar
  local picture="$WL_DIR/main.picture" box width height
  wl_rest_pointer
  wl_steady_picture "$picture"
  box="$(python3 "$_e2e_dir/picture.py" changed "$picture" "$WL_DIR/desktop.xwd")"
  read -r RX RY RW RH <<<"$box"
  IFS="x" read -r width height <<<"$(main_window_size)"
  if [ "$TITLE_BAR_BY" = program ]; then
    e2e_expect_eq "the window's width on the output" "$width" "$RW"
    e2e_expect_eq "the window's height on the output" "$height" "$RH"
  elif [ "$RH" -le "$height" ] || [ "$RW" -lt "$width" ] || [ $((RW - width)) -gt 8 ]; then
    # The compositor's frame may have thin sides (KWin 6: one pixel).
    e2e_fail "the window on the output ($RW x $RH) is not its $width x $height in a frame with a title bar"
  fi
}

# The main window's size as the program last gave it.
main_window_size() {
  wl_program_windows | awk -F'|' -v t="$TITLE" '$1 == t { print $2 "x" $3 }'
}

# WANTED WHAT: waits until the main window is WANTED, "WIDTHxHEIGHT" or "WIDTHx" for a width
# alone.
wait_main_window_size() {
  local wanted="$1" what="$2" deadline=$((SECONDS + E2E_TIMEOUT)) size
  while [ "$SECONDS" -lt "$deadline" ]; do
    size="$(main_window_size)"
    case "$wanted" in
      *x) [ "${size%x*}x" = "$wanted" ] ;;
      *) [ "$size" = "$wanted" ] ;;
    esac && return 0
    sleep 0.1
  done
  e2e_fail "$what: the window is $(main_window_size), not $wanted"
}

# Waits until the output looks as in PICTURE but for the main window's title bar at RX RY, whose
# buttons the compositor may draw otherwise once the pointer has been on them (KWin).
wait_picture_but_title_bar_is() {
  local picture="$1" what="$2" now="$WL_DIR/now.picture" box="" deadline=$((SECONDS + E2E_TIMEOUT))
  local left top width height
  while [ "$SECONDS" -lt "$deadline" ]; do
    wl_picture "$now"
    box="$(python3 "$_e2e_dir/picture.py" changed "$now" "$picture")"
    [ -z "$box" ] && return 0
    read -r left top width height <<<"$box"
    [ "$top" -ge "$RY" ] && [ $((top + height)) -le $((RY + 40)) ] &&
      [ "$left" -ge "$RX" ] && [ $((left + width)) -le $((RX + RW)) ] && return 0
    sleep 0.25
  done
  e2e_fail "$what: the output differs at $box"
}

# How often the compositor has given the keyboard to the main window.
keyboard_entries_of_window() {
  wl_protocol keyboard-entries "$TITLE"
}

# A box that blocks the window belongs to it (set_parent), and keeps the keys when the user
# clicks the window: the click gives the window the keyboard, and Return answers the box. Each
# compositor runs at its defaults. Where the compositor grants the program's request to
# activate the box (mutter, KWin, weston), the box has the keyboard again and stays above the
# window; sway's default ("focus_on_window_activation urgent") only marks the box, the keyboard
# stays on the window, and the program hands the keys the window gets to the box (before: the
# box still there 20 s after Return, on sway 1.7 and 1.10).
case_box_keeps_the_keys() {
  wl_start_program QT_QPA_PLATFORM="${PLATFORM_PLUGIN:-wayland}"
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  main_window_rect
  # Where the user clicks: the window's lower left, which the box (in the middle of the window or
  # of the output) leaves free.
  local x=$((RX + 60)) y=$((RY + RH - 60))
  wl_pointer move "$x" "$y"
  # Saving into a folder that does not exist ends in the "Error" box, which is to have the keys as
  # it opens. The name is typed relative to the dialog's folder, the empty working folder, where
  # nothing completes it: a completion's list that pops up while the name is typed takes the
  # keys that follow.
  wl_save_as "missing/folder/a.dat"
  wl_wait_window "Error" >/dev/null
  wl_wait_focus "Error"
  local parents
  parents="$(wl_protocol parents | sort -u | paste -sd, -)"
  e2e_expect_eq "the windows given the main window as parent" \
    "Error|$TITLE,Save file as...|$TITLE" "$parents"
  local before="$WL_DIR/box.picture" entries i
  wl_steady_picture "$before"

  entries="$(keyboard_entries_of_window)"
  wl_pointer down
  wl_pointer up
  # The compositor gives the clicked window the keyboard (sway, mutter) or keeps it on the box
  # (KWin, weston); either way it ends on the box.
  for ((i = 0; i < 20; i++)); do
    [ "$(keyboard_entries_of_window)" -gt "$entries" ] && break
    sleep 0.1
  done
  echo "keyboard entries of the window after the click: $(($(keyboard_entries_of_window) - entries))"
  echo "the keys after the click: $(_wl_window_lines | awk -F'|' '$NF == "focused" { print $1 }')"
  if wl_offers activation raise; then
    wl_wait_focus "Error"
    wl_wait_picture_is "$before" "the box above the window after the click"
  fi
  wl_keys Return
  wl_wait_no_window "Error"
  wl_wait_focus "$TITLE"
  e2e_expect_eq "files in the working folder" "" "$(e2e_files_in "$PROGRAM_WORK")"
}

# The same with the toolkit's other Wayland plugin, which users get by its name in
# QT_QPA_PLATFORM: the program knows Wayland by the toolkit's interfaces, not by the plugin's name.
case_box_keeps_the_keys_with_the_egl_plugin() {
  PLATFORM_PLUGIN=wayland-egl case_box_keeps_the_keys
}

# Sets OVER_X OVER_TOP: how far the horizontal middle of what PICTURE shows over the main window's
# picture NORMAL lies from the window's middle, and where its top is. What changes in the window
# as it loses the keys is left out: its title bar, whose title greys, and its left edge, where
# the first slider's focus frame goes.
over_the_window() {
  local picture="$1" normal="$2" box left top width
  box="$(python3 "$_e2e_dir/picture.py" changed "$picture" "$normal" $((RX + 40)) $((RY + 32)) \
    "${WL_SIZE%x*}" "${WL_SIZE#*x}")"
  read -r left top width _ <<<"$box"
  [ -n "$width" ] || e2e_fail "nothing opened over the window"
  OVER_X=$(((2 * left + width - 2 * RX - RW) / 2))
  OVER_TOP="$top"
}

# GNOME centres a modal dialog on its window (and GNOME Shell attaches it there) once it knows
# the dialog is modal, which the program tells it (gtk_shell1, before Qt 6.8): the file dialog
# and the "Error" box open over the window, their middle within 2 pixels of the window's middle,
# their top within the window (before: 5 of 5 opened where the compositor likes, below the
# window or at the output's top left).
case_dialogs_open_over_the_window() {
  case "$WL_COMPOSITOR" in
    mutter | gnome-shell) ;;
    *) wl_skip "no protocol of $WL_COMPOSITOR's tells that a dialog is modal" ;;
  esac
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  main_window_rect
  local normal="$WL_DIR/normal.picture" picture="$WL_DIR/over.picture" title
  wl_rest_pointer
  wl_steady_picture "$normal"
  for title in "Save file as..." "Error"; do
    if [ "$title" = Error ]; then
      wl_keys ctrl+a
      wl_type "missing/a.dat"
      wl_keys Return
      wl_wait_window "Error" >/dev/null
      wl_wait_focus "Error"
    else
      wl_open_dialog "$title" ctrl+s
    fi
    wl_rest_pointer
    wl_steady_picture "$picture"
    over_the_window "$picture" "$normal"
    echo "$title: its middle $OVER_X px from the window's, its top at $OVER_TOP (the window: $RY to $((RY + RH)))"
    [ "${OVER_X#-}" -le 2 ] || e2e_fail "'$title' is not centred on the window: $OVER_X px off"
    [ "$OVER_TOP" -lt $((RY + RH)) ] || e2e_fail "'$title' opened below the window, at $OVER_TOP"
  done
  wl_keys Return
  wl_wait_no_window "Error"
  wl_wait_focus "$TITLE"
}

# A double-click on the free part of the title bar that the toolkit draws maximizes the window,
# as on GNOME's own windows, and another restores it (before: 0 of 4 did anything). The program
# hands the double-click to the compositor (gtk_shell1's title-bar gesture), which answers it by
# the desktop's setting.
case_title_bar_double_click_maximizes() {
  case "$WL_COMPOSITOR" in
    mutter | gnome-shell) ;;
    *) wl_skip "the compositor draws the title bar, or knows no title-bar gesture" ;;
  esac
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  main_window_rect
  local size width
  size="$(main_window_size)"
  width="$(_wl_logical "${WL_SIZE%x*}")"
  # Left of the title, right of the icon.
  wl_pointer move $((RX + 150)) $((RY + 15))
  xdotool click --repeat 2 --delay 80 1
  wait_main_window_size "${width}x" "after a double-click on the title bar"
  # The maximized window's title bar stands at the top of the work area, below GNOME Shell's top
  # bar.
  local top="${E2E_PICTURE_TOP:-0}"
  wl_pointer move 150 $((top + 15))
  xdotool click --repeat 2 --delay 80 1
  wait_main_window_size "$size" "after a double-click on the maximized window's title bar"
}

typed_open_dialog() {
  wl_open_dialog "$@"
}

typed_type() {
  wl_type "$1" 30
  wl_keys Return
}

typed_keys() {
  wl_wait_focus "$TITLE"
  wl_keys "$@"
}

# Names typed into the file dialog at a user's pace: every letter reaches the field (on mutter a
# key pressed while the completer's list closed went to that list, one path in four lost a
# letter), and each file is the one named.
case_names_typed_at_typing_speed() {
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  typed_names_run
}

# The wheel over a slider moves it one step a notch, before and after a dialog has been shown
# (the keyboard's hand-over between the program's windows, which showing a dialog prepares, once
# made the program a second pointer of the compositor's newest version, and the first wheel event
# after it ended the program on sway and KWin).
case_wheel_before_and_after_a_dialog() {
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  local picture="$WL_DIR/window.picture" left top width height
  wl_rest_pointer
  wl_steady_picture "$picture"
  content_origin "$picture"
  # The middle of band 2's left slider, in output pixels (the output is at scale 1 here).
  IFS="|" read -r _ left top width height <<<"${THIN_LINE_PLACES[2]}"
  wl_pointer move $((CX + left + width / 2)) $((CY + top + height / 2))
  wl_pointer wheel 1
  # The nested mutter 48 turns the wheel of the X server's test device into no wheel event at
  # all (mutter 43 does): without one, nothing here is tested.
  local i
  for ((i = 0; i < 20; i++)); do
    [ "$(wl_protocol wheel-events)" -gt 0 ] && break
    sleep 0.1
  done
  [ "$(wl_protocol wheel-events)" -gt 0 ] ||
    wl_skip "the compositor sent the program no wheel event for the wheel it was given"
  wl_open_dialog "$SAVE_TITLE" ctrl+s
  wl_keys Escape
  wl_wait_no_window "$SAVE_TITLE"
  wl_wait_focus "$TITLE"
  wl_pointer wheel 2
  wl_pointer wheel -1
  sleep 0.5
  if ! _e2e_pid_alive "$PROGRAM_PID"; then
    e2e_wait_exit
    e2e_fail "the program ended at the wheel, exit code $PROGRAM_STATUS"
  fi
  wl_save_as "$PROGRAM_WORK/wheel.dat"
  e2e_wait_file "$PROGRAM_WORK/wheel.dat"
  # Towards the user lowers the band; the lock, on from the start, gives the right channel the
  # same: -1, then -2, then +1.
  local factor
  factor="$(LC_ALL=C awk 'BEGIN { printf "%.9f", 10 ^ (-2 / 10) }')"
  e2e_expect_eq "band 2 in the saved file" "$factor $factor" \
    "$(sed -n 2p "$PROGRAM_WORK/wheel.dat" | tr -d '\r')"
}

# Maximizing gives the window the whole output, the controls at its top left; restoring gives it
# back its size and place. Each row: the compositor | the user's way to maximize | to restore.
# "button" is the maximize button of the title bar; keys are the desktop's (weston's Super+Up and
# Super+Down zoom the output; Super+Shift+M maximizes and restores).
case_maximize_and_restore() {
  local rows=(
    "mutter|button|button"
    "mutter|super+Up|super+Down"
    "gnome-shell|button|button"
    "gnome-shell|super+Up|super+Down"
    "kwin|button|button"
    "weston|button|button"
    "weston|super+shift+m|super+shift+m"
  )
  local row compositor maximize restore ran=0
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  wl_offers maximize || wl_skip "$WL_COMPOSITOR has no maximizing"
  for row in "${rows[@]}"; do
    IFS="|" read -r compositor maximize restore <<<"$row"
    [ "$compositor" = "$WL_COMPOSITOR" ] || continue
    # The desktop's keys where its shortcuts work.
    [ "$maximize" = button ] || wl_offers shortcuts || continue
    ran=1
    wl_start_program
    wl_wait_window "$TITLE" >/dev/null
    wl_wait_focus "$TITLE"
    main_window_rect
    local normal="$WL_DIR/normal.picture" size
    size="$(main_window_size)"
    wl_rest_pointer
    wl_steady_picture "$normal"
    if [ "$maximize" = button ]; then
      wl_click $((RX + RW - MAXIMIZE_X)) $((RY + MAXIMIZE_Y))
    else
      wl_keys "$maximize"
    fi
    wait_main_window_size "${width}x" "maximized by $maximize"
    local maximized="$WL_DIR/maximized.picture"
    wl_steady_picture "$maximized"
    # (GNOME Shell's top bar stays above the work area.)
    local top="${E2E_PICTURE_TOP:-0}"
    e2e_expect_eq "what the maximized window covers (by $maximize)" \
      "0 $top $width $((height - top))" \
      "$(python3 "$_e2e_dir/picture.py" changed "$maximized" "$WL_DIR/desktop.xwd")"
    if [ "$restore" = button ]; then
      wl_click $((width - RESTORE_X)) "$RESTORE_Y"
    else
      wl_keys "$restore"
    fi
    wait_main_window_size "$size" "restored by $restore"
    wl_rest_pointer
    wait_picture_but_title_bar_is "$normal" "the window restored by $restore at its old size and place"
    kill -TERM "$PROGRAM_PID"
    e2e_wait_exit
  done
  [ "$ran" = 1 ] || wl_skip "no way to maximize a window known here"
}

# A drag of the border or a corner, or the desktop's resizing drag, leaves the window at its size
# and place. Each row: the compositor | what is dragged | where, from the window's top left
# (negative: from its right or bottom edge) | the drag's direction | the key held meanwhile.
# KWin's plain frame has no border; Meta and the right button resize there, and on weston Super and
# the right button as well as the toolkit's border.
case_border_drag_keeps_the_size() {
  local rows=(
    "mutter|right edge|-2|200|60|0|1|"
    "mutter|bottom edge|300|-2|0|60|1|"
    "mutter|lower right corner|-2|-2|60|60|1|"
    "gnome-shell|right edge|-2|200|60|0|1|"
    "gnome-shell|bottom edge|300|-2|0|60|1|"
    "gnome-shell|lower right corner|-2|-2|60|60|1|"
    "kwin|lower right part with Meta|-60|-60|60|60|3|super"
    "weston|right edge|-2|200|60|0|1|"
    "weston|bottom edge|300|-2|0|60|1|"
    "weston|lower right corner|-2|-2|60|60|1|"
    "weston|lower right part with Super|-60|-60|60|60|3|super"
  )
  local row compositor what x y dx dy button key step started=0 size normal="$WL_DIR/normal.picture"
  for row in "${rows[@]}"; do
    IFS="|" read -r compositor what x y dx dy button key <<<"$row"
    [ "$compositor" = "$WL_COMPOSITOR" ] || continue
    if [ "$started" = 0 ]; then
      started=1
      wl_start_program
      wl_wait_window "$TITLE" >/dev/null
      wl_wait_focus "$TITLE"
      main_window_rect
      size="$(main_window_size)"
      wl_rest_pointer
      wl_steady_picture "$normal"
    fi
    [ "$x" -lt 0 ] && x=$((RW + x))
    [ "$y" -lt 0 ] && y=$((RH + y))
    x=$((RX + x))
    y=$((RY + y))
    local offered
    offered="$(wl_protocol offered "$TITLE" | wc -l)"
    wl_pointer move "$x" "$y"
    [ -n "$key" ] && xdotool keydown "$key"
    xdotool mousedown "$button"
    for step in 1 2 3 4; do
      wl_pointer move $((x + dx * step / 4)) $((y + dy * step / 4))
    done
    xdotool mouseup "$button"
    [ -n "$key" ] && xdotool keyup "$key"
    # The drag reached the compositor, which offered the window other sizes.
    wl_protocol offered "$TITLE" | tail -n "+$((offered + 1))" |
      grep -q -v -x -e "$size" -e 0x0 ||
      e2e_fail "the drag of the $what offered the window no other size"
    wait_main_window_size "$size" "after a drag of the $what"
    wl_rest_pointer
    wl_wait_picture_is "$normal" "the window after a drag of the $what"
  done
  [ "$started" = 1 ] || wl_skip "no drag known that resizes a window here"
}

# The window's content, and the channel groups and one slider in it, as the form lays them out
# in the window's pixels at scale 1: name | left | top | width | height (the tops from the
# distances to the bottom that the form gives).
readonly CONTENT_WIDTH=830 CONTENT_HEIGHT=414
readonly THIN_LINE_PLACES=(
  "Left Channel|4|2|821|180"
  "Right Channel|4|186|821|180"
  "eq_l_2|36|38|21|120"
)

# A length in the window's pixels as the output shows it, in the output's pixels.
scaled() {
  awk -v n="$1" -v s="$WL_SCALE" 'BEGIN { printf "%d\n", n * s + 0.5 }'
}

# Sets CX CY: the top left of the main window's content on the output picture PICTURE, in the
# picture's pixels, at the output's scale. A compositor that tells where windows are (sway) says
# where the content lies; elsewhere it is the lower part of what the window changed of the empty desktop, below the
# title bar, within the frame's borders if it has any.
content_origin() {
  local picture="$1" width height
  width="$(scaled "$CONTENT_WIDTH")"
  height="$(scaled "$CONTENT_HEIGHT")"
  if wl_offers places; then
    IFS="|" read -r _ _ CX CY _ _ _ <<<"$(wl_wait_window "$TITLE")"
    CX="$(scaled "$CX")"
    CY="$(scaled "$CY")"
    return 0
  fi
  local box rx ry rw rh border
  box="$(python3 "$_e2e_dir/picture.py" changed "$picture" "$WL_DIR/desktop.xwd")"
  read -r rx ry rw rh <<<"$box"
  if [ -z "$rh" ] || [ "$rw" -lt "$width" ] || [ "$rh" -lt "$height" ]; then
    e2e_fail "the window on the output ($box) is smaller than its content ($width x $height)"
  fi
  border=$(((rw - width) / 2))
  CX=$((rx + border))
  CY=$((ry + rh - border - height))
}

# The tick marks of a band's slider: one for each step from -12 to +12 dB.
readonly TICKS=25

# At a fractional scale (1.5: the program draws at 2, the compositor shows the picture at 3/4 of
# that) the channel groups show all four lines of their frame, and one slider's tick marks come
# out alike: all of them, each as wide as the others and about as dark. A line one device pixel
# thin, or ticks that fall on the shrinking's runs of pixels each their own way, come out faint,
# lost or uneven. KWin shows the picture by the nearest pixel, sway blends; each line must keep
# at least half the contrast of the darkest line found (a blended line keeps three quarters of
# it or more, a dropped one none).
case_thin_lines_at_a_fractional_scale() {
  # Qt 6.8 finds, at times, that a fractional scale told after the window's first frame left it
  # a stale scale, says so and draws the frame again at the scale told.
  E2E_TOOLKIT_EXPECTED+=("^The cached device pixel ratio value was stale on window update")
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  wl_rest_pointer
  local picture="$WL_DIR/scaled.picture"
  wl_steady_picture "$picture"
  content_origin "$picture"
  echo "the window's content at $CX,$CY of the output at scale $WL_SCALE"
  if [ -n "${E2E_PICTURES:-}" ]; then
    python3 "$_e2e_dir/picture.py" png "$picture" "$E2E_PICTURES/thin-lines-$WL_COMPOSITOR.png" \
      "$CX" "$CY" "$(scaled "$CONTENT_WIDTH")" "$(scaled "$CONTENT_HEIGHT")"
  fi
  local row name left top width height box lines="" ticks=""
  for row in "${THIN_LINE_PLACES[@]}"; do
    IFS="|" read -r name left top width height <<<"$row"
    box="$((CX + $(scaled "$left"))) $((CY + $(scaled "$top"))) $(scaled "$width") $(scaled "$height")"
    if [ "$name" = eq_l_2 ]; then
      # shellcheck disable=SC2086 # the box is four words
      ticks="$(python3 "$_e2e_dir/picture.py" ticks "$picture" $box)"
    else
      # shellcheck disable=SC2086
      lines+="$(python3 "$_e2e_dir/picture.py" frame "$picture" $box | sed "s/^/$name: /")"$'\n'
    fi
  done
  echo "frame lines (group: edge, row or column, the line's lightest grey, the background's):"
  echo -n "$lines"
  echo "tick marks of eq_l_2 (count x width in pixels, darkest grey): $(echo "$ticks" | sort | uniq -c |
    awk '{ printf "%s%d x %d px %d", (NR > 1 ? ", " : ""), $1, $2, $3 }')"

  local faint
  faint="$(echo -n "$lines" | awk '{ contrast[NR] = $NF - $(NF - 1); line[NR] = $0
      if (contrast[NR] > full) full = contrast[NR] }
    END { for (i = 1; i <= NR; i++) if (2 * contrast[i] < full) print line[i] }')"
  [ -z "$faint" ] || e2e_fail "frame lines lost or faint (below half the darkest's contrast): $faint"
  e2e_expect_eq "tick marks seen on eq_l_2" "$TICKS" "$(echo "$ticks" | grep -c .)"
  local widths
  widths="$(echo "$ticks" | cut -d' ' -f1 | sort -u | paste -sd' ')"
  [[ "$widths" != *" "* ]] || e2e_fail "the tick marks are $widths pixels wide by turns"
  local spread
  spread="$(echo "$ticks" | awk 'NR == 1 || $2 < low { low = $2 } $2 > high { high = $2 }
    END { print high - low }')"
  [ "$spread" -le 32 ] || e2e_fail "the tick marks' darkest greys lie $spread apart"
}

declare -A WL_CASE_SCALES=([thin_lines_at_a_fractional_scale]=1.5)

wl_main "$@"
