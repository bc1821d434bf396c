#!/usr/bin/env bash
# The program natively on Wayland, as on a GNOME or Plasma desktop that starts a Wayland session:
# the window as the compositor names it, a session with the keyboard, the value beside a dragged
# thumb, and every end (signals, the compositor going away, no compositor at all) with exit code 0
# and at most one line, on sway. What is asked of every desktop's compositor (a box that keeps
# the keys, maximizing) is in wayland_desktop_test.sh.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/wayland_harness.sh
source "$(dirname "$0")/wayland_harness.sh"
# What the program prints by default is what these cases are about.
E2E_TOOLKIT_WORDS=default

readonly TITLE="larkspur equalizer"
readonly APP_ID="org.larkspur.EqualizerEditor"
readonly SAVE_TITLE="Save file as..."

factor() {
  LC_ALL=C awk -v p="$1" 'BEGIN { printf "%.9f", 10 ^ (p / 10) }'
}

# Sets WX, WY: where the window's content starts on the output.
window_origin() {
  local line
  line="$(wl_wait_window "$TITLE")"
  IFS="|" read -r _ _ WX WY _ <<<"$line"
}

expect_quiet() {
  e2e_expect_eq "output on stdout and stderr ($1)" "" "$(cat "$PROGRAM_LOG")"
}

expect_nothing_written() {
  e2e_expect_eq "files in the working folder ($1)" "" "$(e2e_files_in "$PROGRAM_WORK")"
  e2e_expect_eq "files in the home folder ($1)" "" "$(e2e_files_in "$PROGRAM_HOME")"
}

case_window_and_app_id() {
  wl_start_program
  local line app_id width height
  line="$(wl_wait_window "$TITLE")"
  IFS="|" read -r _ app_id _ _ width height _ <<<"$line"
  e2e_expect_eq "app_id" "$APP_ID" "$app_id"
  e2e_expect_eq "content size" "830x414" "${width}x${height}"
  # Native, not through an X server: the compositor runs without Xwayland.
  grep -q '^xwayland disable' "$WL_DIR/sway.conf" || e2e_fail "the compositor offers Xwayland"
  wl_close_program
  e2e_wait_exit
  e2e_expect_eq "exit code after closing" 0 "$PROGRAM_STATUS"
  expect_quiet "closed"
  expect_nothing_written "closed"
}

# The focus starts on the left slider of band 1; the lock carries a change over to the right one.
case_keyboard_session_saved() {
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_wait_focus "$TITLE"
  wl_keys Up Up Prior ctrl+z Up Up Up # +7 as one step, undone, then +3
  wl_save_as "$PROGRAM_WORK/keys.dat"
  e2e_wait_file "$PROGRAM_WORK/keys.dat"
  e2e_expect_eq "band 1 in the saved file" "$(factor 3) $(factor 3)" \
    "$(sed -n 1p "$PROGRAM_WORK/keys.dat" | tr -d '\r')"
  e2e_expect_eq "band 2 in the saved file" "1.000000000 1.000000000" \
    "$(sed -n 2p "$PROGRAM_WORK/keys.dat" | tr -d '\r')"
  wl_close_program
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
  expect_quiet "keyboard session"
}

# Mid-drag, the value's box stands beside the thumb, which follows the pointer.
case_drag_value_follows_thumb() {
  wl_start_program
  window_origin
  wl_wait_focus "$TITLE"
  # The thumb of band 2's left slider, in the middle at the start.
  local x=46 y=98 offset picture="$WL_DIR/drag.ppm"
  wl_pointer move $((WX + x)) $((WY + y))
  wl_pointer down
  for offset in 4 8 12 16 24 32 40; do
    wl_pointer move $((WX + x)) $((WY + y - offset))
    [ "$offset" = 16 ] || [ "$offset" = 40 ] || continue
    e2e_expect_value_box_at wl_picture "$picture" "$WX" "$WY" $((y - offset)) \
      "${offset}px into the drag"
  done
  if [ -n "${E2E_PICTURES:-}" ]; then
    python3 "$_e2e_dir/picture.py" png "$picture" "$E2E_PICTURES/value-mid-drag-wayland.png" \
      "$WX" "$WY" 240 180
  fi
  wl_pointer up
}

case_compositor_killed() {
  wl_start_program
  wl_wait_window "$TITLE" >/dev/null
  wl_kill_compositor
  e2e_wait_exit
  e2e_expect_eq "exit code when the compositor went away" 0 "$PROGRAM_STATUS"
  e2e_expect_eq "lines on stderr" 1 "$(wc -l <"$PROGRAM_LOG")"
  local output
  output="$(cat "$PROGRAM_LOG")"
  [[ "$output" == "larkspur-eq: The Wayland connection broke"* ]] ||
    e2e_fail "the line says: '$output'"
  expect_nothing_written "compositor killed"
}

case_no_compositor() {
  # row: what the environment says | its setting | the line
  local rows=(
    "a compositor that does not exist|WAYLAND_DISPLAY=wayland-99|could not connect to the Wayland compositor \"wayland-99\""
    "an empty WAYLAND_DISPLAY|WAYLAND_DISPLAY=|could not connect to a Wayland compositor (WAYLAND_DISPLAY is empty)"
  )
  local row what setting line
  for row in "${rows[@]}"; do
    IFS="|" read -r what setting line <<<"$row"
    wl_start_program "$setting"
    e2e_wait_exit
    e2e_expect_eq "exit code with $what" 0 "$PROGRAM_STATUS"
    e2e_expect_eq "output with $what" "larkspur-eq: $line" "$(cat "$PROGRAM_LOG")"
    expect_nothing_written "$what"
  done
}

case_signals_end_like_closing() {
  # signal | what is up when it comes
  local rows=("TERM|window" "HUP|window" "INT|window" "TERM|save dialog" "INT|save dialog")
  local row signal shown
  for row in "${rows[@]}"; do
    IFS="|" read -r signal shown <<<"$row"
    wl_start_program
    window_origin
    wl_wait_focus "$TITLE"
    wl_keys Up # a change that is not saved and must not be asked about
    if [ "$shown" = "save dialog" ]; then
      wl_keys ctrl+s
      wl_wait_window "$SAVE_TITLE" >/dev/null
    fi
    kill "-$signal" "$PROGRAM_PID"
    e2e_wait_exit
    e2e_expect_eq "exit code after SIG$signal ($shown)" 0 "$PROGRAM_STATUS"
    expect_quiet "SIG$signal, $shown"
    expect_nothing_written "SIG$signal, $shown"
  done
}

# Closed by the compositor or ended by a signal, again and again on a loaded machine: each run
# ends with exit code 0, and soon. The toolkit's own teardown on Wayland could hang for good at a
# few ends in twenty under load (its event thread waiting on a read that was never finished), with
# the window gone and the process left behind.
case_ends_under_load() {
  # how each run ends, in turn
  local ends=(close TERM close INT close HUP) run how
  e2e_load_machine
  for ((run = 1; run <= 24; run++)); do
    how="${ends[run % ${#ends[@]}]}"
    wl_start_program
    wl_wait_window "$TITLE" 60 >/dev/null
    if [ "$how" = close ]; then
      wl_close_program
    else
      kill "-$how" "$PROGRAM_PID"
    fi
    e2e_wait_exit 60
    e2e_expect_eq "exit code of run $run, ended by $how" 0 "$PROGRAM_STATUS"
    expect_quiet "run $run, ended by $how"
  done
}

wl_main "$@"
