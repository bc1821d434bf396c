#!/usr/bin/env bash
# Undo and redo with the real keys, the band menu opened with Shift+F10 and run with Enter, a drag
# undone as one step and a file dropped from another program, all seen in the file that Save
# writes.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

readonly TITLE="larkspur equalizer"
readonly NEUTRAL="1.000000000 1.000000000"
readonly SAVE_X=780 BUTTON_Y=391

factor() {
  LC_ALL=C awk -v p="$1" 'BEGIN { printf "%.9f", 10 ^ (p / 10) }'
}

# Saves under PATH through the Save button and prints line N of the file.
saved_line() {
  local wid="$1" path="$2" line="$3" dialog
  rm -f "$path"
  dialog="$(e2e_click_for_window "$wid" "$SAVE_X" "$BUTTON_Y" "Save file as...")"
  e2e_choose_file "$dialog" "Save file as..." "$path"
  e2e_wait_file "$path"
  sed -n "${line}p" "$path" | tr -d '\r'
}

# The focus starts on the left slider of band 1.
case_keys_menu_and_undo() {
  e2e_start_program
  local wid
  wid="$(e2e_wait_window "$TITLE")"
  e2e_keys "$wid" Up Up Prior # +7, one step
  # The menu takes the keyboard once it shows; its first entry, "Set to 0 dB", is highlighted.
  xdotool key --clearmodifiers shift+F10
  sleep 1
  xdotool key --clearmodifiers Return
  sleep 0.5
  e2e_keys "$wid" Up                     # +1, a new step
  e2e_keys "$wid" ctrl+z ctrl+z          # back to 0, then to +7
  e2e_keys "$wid" ctrl+shift+z ctrl+y    # 0 again, then +1
  e2e_expect_eq "band 1 after menu, undo and redo" "$(factor 1) $(factor 1)" \
    "$(saved_line "$wid" "$PROGRAM_WORK/a.dat" 1)"
}

# A drag from press to release is one step.
case_drag_is_one_step() {
  e2e_start_program
  local wid line
  wid="$(e2e_wait_window "$TITLE")"
  # The left slider of band 2 (21 x 120 pixels, 24 above the foot of the left group, whose foot
  # is 232 - 180 above the window's): press on its thumb, in the middle at the start, move up.
  local x=$((4 + 32 + 10)) y
  y=$(($(e2e_client_size "$wid" | cut -dx -f2) - (232 - 180) - 24 - 60))
  e2e_activate "$wid"
  xdotool mousemove --window "$wid" --sync "$x" "$y" mousedown 1
  local i
  for ((i = 1; i <= 30; i += 3)); do
    xdotool mousemove --window "$wid" --sync "$x" $((y - i))
  done
  xdotool mouseup 1
  line="$(saved_line "$wid" "$PROGRAM_WORK/drag.dat" 2)"
  [ "$line" != "$NEUTRAL" ] || e2e_fail "the drag did not move band 2"
  [ "${line% *}" = "${line#* }" ] || e2e_fail "the lock did not carry the drag over: $line"
  e2e_keys "$wid" ctrl+z
  e2e_expect_eq "band 2 after one undo" "$NEUTRAL" "$(saved_line "$wid" "$PROGRAM_WORK/undone.dat" 2)"
}

# Mid-drag, the value's box stands beside the thumb, which follows the pointer.
case_drag_value_follows_thumb() {
  e2e_start_program
  local wid wx wy
  wid="$(e2e_wait_window "$TITLE")"
  read -r wx wy < <(e2e_window_origin "$wid")
  # The thumb of band 2's left slider, in the middle at the start.
  local x=46 y=98 offset picture="$XSESSION_DIR/drag.xwd"
  e2e_activate "$wid"
  xdotool mousemove --window "$wid" --sync "$x" "$y" mousedown 1
  for offset in 4 8 12 16 24 32 40; do
    xdotool mousemove --window "$wid" --sync "$x" $((y - offset))
    [ "$offset" = 16 ] || [ "$offset" = 40 ] || continue
    e2e_expect_value_box_at e2e_picture "$picture" "$wx" "$wy" $((y - offset)) \
      "${offset}px into the drag"
  done
  if [ -n "${E2E_PICTURES:-}" ]; then
    python3 "$_e2e_dir/picture.py" png "$picture" "$E2E_PICTURES/value-mid-drag-x11.png" \
      "$wx" "$wy" 240 180
  fi
  xdotool mouseup 1
}

# The Menu key and the right button open the same menu; Enter runs the highlighted entry.
case_menu_key_and_right_button() {
  e2e_start_program
  local wid
  wid="$(e2e_wait_window "$TITLE")"
  e2e_keys "$wid" Up Up # band 1 at +2 on both channels
  xdotool key --clearmodifiers Menu
  sleep 1
  xdotool key --clearmodifiers Return # "Set to 0 dB", highlighted
  sleep 0.5
  e2e_keys "$wid" Tab Up Up Up # band 2 at +3
  # The right button on the left slider of band 2, below its thumb.
  local x=$((4 + 32 + 10)) y
  y=$(($(e2e_client_size "$wid" | cut -dx -f2) - (232 - 180) - 24 - 20))
  xdotool mousemove --window "$wid" --sync "$x" "$y" click 3
  sleep 1
  xdotool key --clearmodifiers Down Return # the first entry
  sleep 0.5
  e2e_expect_eq "band 1 after the Menu key" "$NEUTRAL" "$(saved_line "$wid" "$PROGRAM_WORK/a.dat" 1)"
  e2e_expect_eq "band 2 after the right button" "$NEUTRAL" "$(sed -n 2p "$PROGRAM_WORK/a.dat" | tr -d '\r')"
}

# The value of NAME in xdotool's --shell output.
shell_value() {
  sed -n "s/^$1=//p" <<<"$2"
}

# A file dragged from another program and dropped on the window, through the XDND protocol as
# from a file manager, is loaded as Load would load it, and taken as a copy: a drop taken as a move
# tells the file manager to delete the user's file.
case_file_dropped_from_another_program() {
  [ -x "${E2E_DRAG_SOURCE:-}" ] || e2e_fail "E2E_DRAG_SOURCE names no drag source program"
  e2e_start_program
  local wid file="$XSESSION_DIR/dropped.dat" band source source_wid="" i
  wid="$(e2e_wait_window "$TITLE")"
  {
    printf '%s %s\r\n' "$(factor 3)" "$(factor 3)"
    for ((band = 2; band <= 32; band++)); do printf '%s\r\n' "$NEUTRAL"; done
  } >"$file"

  "$E2E_DRAG_SOURCE" "$file" >"$XSESSION_DIR/drag.out" 2>"$XSESSION_DIR/drag.err" </dev/null &
  source=$!
  cleanup_push "stop_pid $source"
  for ((i = 0; i < 100; i++)); do
    source_wid="$(xdotool search --onlyvisible --pid "$source" --name '^drag source$' 2>/dev/null |
      head -n 1 || true)"
    [ -n "$source_wid" ] && break
    sleep 0.1
  done
  [ -n "$source_wid" ] || e2e_fail "the drag source shows no window"

  # Press in the source, move over the window's middle in steps (each one an XDND position
  # message), release there.
  local geometry pointer x y from_x from_y
  geometry="$(xdotool getwindowgeometry --shell "$wid")"
  x=$(($(shell_value X "$geometry") + $(shell_value WIDTH "$geometry") / 2))
  y=$(($(shell_value Y "$geometry") + $(shell_value HEIGHT "$geometry") / 2))
  xdotool mousemove --window "$source_wid" --sync 100 75 mousedown 1
  pointer="$(xdotool getmouselocation --shell)"
  from_x="$(shell_value X "$pointer")" from_y="$(shell_value Y "$pointer")"
  for ((i = 1; i <= 10; i++)); do
    xdotool mousemove --sync $((from_x + (x - from_x) * i / 10)) $((from_y + (y - from_y) * i / 10))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  for ((i = 0; i < 100; i++)); do
    [ -s "$XSESSION_DIR/drag.out" ] && break
    sleep 0.1
  done
  e2e_expect_eq "the action the window took" copy "$(head -n 1 "$XSESSION_DIR/drag.out")"
  [ -f "$file" ] || e2e_fail "the dropped file is gone"
  e2e_expect_eq "band 1 after the drop" "$(factor 3) $(factor 3)" \
    "$(saved_line "$wid" "$PROGRAM_WORK/after-drop.dat" 1)"
}

e2e_main "$@"
