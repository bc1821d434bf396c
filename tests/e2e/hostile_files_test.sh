#!/usr/bin/env bash
# Files that others set up to make a save or a load do harm, and the trace of a save that was
# killed, as the user of the real program meets them: a link that another user planted in a
# sticky folder everyone may write is neither written through nor read ("Permission denied" in
# the "Error" box, the file it points at untouched), and the copy that an interrupted save left
# beside a file is named in one "Warning" box at the next Load and Save, and left where it is.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

readonly TITLE="larkspur equalizer"
readonly OTHER_USER=4321

# Runs Save (ctrl+s) or Load (ctrl+o) on PATH and prints the text of the box that follows,
# answered with Return.
box_after() {
  local wid="$1" keys="$2" title="$3" path="$4" caption="$5" dialog box
  dialog="$(e2e_keys_for_window "$wid" "$title" "$keys")"
  e2e_choose_file "$dialog" "$title" "$path"
  box="$(e2e_wait_window "$caption")"
  e2e_box_text "$box" "$caption"
  e2e_answer_box "$box" "$caption" Return
}

case_link_planted_in_a_shared_folder() {
  [ "$(id -u)" = 0 ] || e2e_skip "needs root to plant a link of another user"
  local wid text shared
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  shared="$PROGRAM_WORK/shared"
  mkdir "$shared"
  chmod 1777 "$shared"
  printf 'precious\n' >"$PROGRAM_WORK/precious.txt"
  ln -s "$PROGRAM_WORK/precious.txt" "$shared/eq.dat"
  chown -h "$OTHER_USER" "$shared/eq.dat"
  ln -s "$PROGRAM_WORK/planted.dat" "$shared/dangling.dat"
  chown -h "$OTHER_USER" "$shared/dangling.dat"

  # action | keys | dialog title | name | verb of the message
  local rows=("save|ctrl+s|Save file as...|eq.dat|save" "load|ctrl+o|Open file...|eq.dat|open"
    "save|ctrl+s|Save file as...|dangling.dat|save")
  local row action keys title name verb
  for row in "${rows[@]}"; do
    IFS="|" read -r action keys title name verb <<<"$row"
    text="$(box_after "$wid" "$keys" "$title" "$shared/$name" "Error")"
    e2e_expect_eq "message of the $action of $name" \
      "Cannot $verb '$shared/$name': Permission denied" "$(sed -n 4p <<<"$text")"
  done
  e2e_expect_eq "the file the link points at" "precious" "$(cat "$PROGRAM_WORK/precious.txt")"
  [ -e "$PROGRAM_WORK/planted.dat" ] && e2e_fail "the save made the file the dangling link names"
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

case_copy_of_an_interrupted_save_is_told() {
  local wid text copy
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  printf '0 0\r\n' >"$PROGRAM_WORK/eq.dat"
  copy="$PROGRAM_WORK/.eq.dat.0123456789ab.bak"
  printf 'old content\r\n' >"$copy"

  local rows=("ctrl+o|Open file..." "ctrl+s|Save file as...")
  local row keys title
  for row in "${rows[@]}"; do
    IFS="|" read -r keys title <<<"$row"
    text="$(box_after "$wid" "$keys" "$title" "$PROGRAM_WORK/eq.dat" "Warning")"
    e2e_expect_eq "first line of the box ($title)" \
      "An earlier save of '$PROGRAM_WORK/eq.dat' was interrupted." "$(sed -n 4p <<<"$text")"
    e2e_expect_eq "second line of the box ($title)" "The old content is in '$copy'." \
      "$(sed -n 5p <<<"$text")"
    e2e_expect_eq "the copy after the box ($title)" "old content" "$(tr -d '\r' <"$copy")"
  done
  # The load went on: band 1 came muted from the file, and the save wrote it so.
  e2e_wait_file "$PROGRAM_WORK/eq.dat"
  e2e_expect_eq "band 1 as saved" "0.000000000 0.000000000" "$(head -n 1 "$PROGRAM_WORK/eq.dat" | tr -d '\r')"
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

# A folder in /tmp that every user may write (sticky, as /tmp itself), with a copy of the program's
# save alone (save_helper) that other users can run: the build may lie in a folder only its owner
# may enter. Prints the folder.
shared_folder() {
  local folder
  folder="$(mktemp -d /tmp/larkspur-shared.XXXXXX)"
  cleanup_push "rm -rf '$folder'"
  chmod 1777 "$folder"
  install -m 0755 "$E2E_SAVE_HELPER" "$folder/save_helper"
  echo "$folder"
}

as_other_user() {
  setpriv --reuid="$OTHER_USER" --regid="$OTHER_USER" --clear-groups -- "$@"
}

needs_root_and_helper() {
  [ "$(id -u)" = 0 ] && [ -x "${E2E_SAVE_HELPER:-}" ] && command -v setpriv >/dev/null
}

# strace may trace here: not where the tests themselves run under a tracer (the package check).
strace_works() {
  command -v strace >/dev/null && strace -qq -o /dev/null true >/dev/null 2>&1
}

# The user's window saves a file that another user's program saves at the same moment (a file with
# a second name, so both overwrite it in place). The window's save is held right before it cuts
# the file to its length; the other save, which used to write its text meanwhile and then be cut
# short, waits for it and is whole at the end. Nothing hidden is left beside the file.
case_saves_of_one_file_by_two_users_take_turns() {
  needs_root_and_helper || e2e_skip "needs root, setpriv and the save helper to act as another user"
  strace_works || e2e_skip "strace cannot trace here (the tests run under a tracer)"
  local shared wid dialog i
  shared="$(shared_folder)"
  printf '0 0\r\n' >"$shared/eq.dat"
  chown "$OTHER_USER:$OTHER_USER" "$shared/eq.dat"
  ln "$shared/eq.dat" "$shared/player.dat"

  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  # strace takes the running program in hand: its cut of this file is held for three seconds.
  strace -f -qq -o /dev/null -p "$PROGRAM_PID" -P "$shared/eq.dat" \
    -e trace=ftruncate -e inject=ftruncate:delay_enter=3000000 &
  local tracer=$!
  cleanup_push "stop_pid $tracer"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$PROGRAM_PID/status")" = "$tracer" ] && break
    sleep 0.05
  done
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$shared/eq.dat"
  # The window's copy of the old content is named right before it overwrites the file.
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ -n "$(find "$shared" -name '.eq.dat.*.bak')" ] && break
    sleep 0.05
  done
  [ -n "$(find "$shared" -name '.eq.dat.*.bak')" ] || e2e_fail "the window's save did not begin"
  as_other_user "$shared/save_helper" "$shared/eq.dat" 10 ||
    e2e_fail "the other user's save failed"

  local expected
  expected="$(for i in $(seq 32); do echo "10.000000000 10.000000000"; done)"
  e2e_expect_eq "the file after both saves" "$expected" "$(tr -d '\r' <"$shared/eq.dat")"
  e2e_expect_eq "hidden files left" "" "$(find "$shared" -name '.eq.dat.*')"
  [ -z "$(_e2e_find_window "Error")" ] || e2e_fail "the window's save reported an error"
  # strace lets go of the program before it ends: the leak checker of sanitizer builds refuses
  # to run in a traced process and would fail its exit.
  stop_pid "$tracer"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$PROGRAM_PID/status")" = 0 ] && break
    sleep 0.05
  done
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

# Names that look like the copies of interrupted saves, planted by another user in a shared folder
# beside the user's file: a file of theirs, a link to a secret file, and ten thousand empty ones.
# Load and Save name only the copy that the user's own save left, in a box of a few lines, and
# the window goes on.
case_copy_names_others_planted_are_not_told() {
  needs_root_and_helper || e2e_skip "needs root, setpriv and the save helper to act as another user"
  local shared wid text own
  shared="$(shared_folder)"
  printf '0 0\r\n' >"$shared/eq.dat"
  own="$shared/.eq.dat.ffffffffffff.bak"
  printf '1 1\r\n' >"$own"
  as_other_user sh -c "cd '$shared' && printf 'planted' >.eq.dat.000000000000.bak &&
    ln -s /etc/shadow .eq.dat.000000000001.bak &&
    python3 -c 'for i in range(2, 10002): open(\".eq.dat.%012x.bak\" % i, \"w\").close()'" ||
    e2e_fail "the other user could not plant the names"

  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  local rows=("ctrl+o|Open file..." "ctrl+s|Save file as...")
  local row keys title
  for row in "${rows[@]}"; do
    IFS="|" read -r keys title <<<"$row"
    text="$(box_after "$wid" "$keys" "$title" "$shared/eq.dat" "Warning")"
    e2e_expect_eq "the box's text ($title)" \
      "An earlier save of '$shared/eq.dat' was interrupted.|The old content is in '$own'." \
      "$(sed -n '4,/^----/p' <<<"$text" | sed '$d' | paste -sd '|')"
  done
  e2e_wait_file "$shared/eq.dat"
  e2e_expect_eq "band 1 as loaded and saved" "0.000000000 0.000000000" \
    "$(head -n 1 "$shared/eq.dat" | tr -d '\r')"
  e2e_expect_eq "the planted file" "planted" "$(cat "$shared/.eq.dat.000000000000.bak")"
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

# A part of the window's client area as a PNG file, from a picture of the screen: two such parts
# are equal when their files are.
window_part() {
  local picture="$1" out="$2" x="$3" y="$4" w="$5" h="$6"
  python3 "$(dirname "$0")/picture.py" png "$picture" "$out" "$x" "$y" "$w" "$h" ||
    e2e_fail "no part of the picture $picture"
}

# Another program takes a lock on FILE (fcntl, as programs that ask for advisory locks do) and
# keeps it until it is stopped; sets LOCK_HOLDER to its PID once it holds the lock.
hold_lock() {
  local file="$1" ready i
  ready="$(mktemp -u "$XSESSION_DIR/lock-held.XXXXXX")"
  python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(3600)' "$file" "$ready" &
  LOCK_HOLDER=$!
  cleanup_push "stop_pid $LOCK_HOLDER"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ -e "$ready" ] && return 0
    sleep 0.05
  done
  e2e_fail "the other program did not lock $file"
}

# A save that must wait for another program's lock on the file (a file with a second name is saved
# in place, under a lock) does not stop the window: it answers the desktop's ping (which GNOME
# sends before it offers to kill a window that seems to hang) and repaints what a box moved over
# it uncovers, while the save waits; a "Please wait" box offers to give the save up, and giving up
# leaves the file as it was. Once the lock is let go, the same save goes through.
case_window_answers_while_a_save_waits_for_a_lock() {
  [ -x "${E2E_WINDOW_PING:-}" ] || e2e_fail "the ping helper e2e_window_ping was not built"
  local wid dialog box holder size ww wh wx wy i same=""
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  printf '0 0\r\n' >"$PROGRAM_WORK/eq.dat"
  ln "$PROGRAM_WORK/eq.dat" "$PROGRAM_WORK/player.dat"
  hold_lock "$PROGRAM_WORK/eq.dat"
  holder="$LOCK_HOLDER"

  e2e_activate "$wid"
  read -r wx wy <<<"$(e2e_window_origin "$wid")"
  size="$(e2e_client_size "$wid")"
  ww="${size%x*}"
  wh="${size#*x}"
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/eq.dat"
  box="$(e2e_wait_window "Please wait")"

  "$E2E_WINDOW_PING" "$wid" "$E2E_TIMEOUT" ||
    e2e_fail "the window did not answer the desktop's ping while its save waited"
  # The box goes over the window and away again; the window draws what the box uncovered. The
  # window is drawn as it was with the box elsewhere (both times not the active window).
  xdotool windowmove "$box" "$((wx + ww + 20))" "$wy"
  e2e_picture "$PROGRAM_WORK/../before.xwd"
  window_part "$PROGRAM_WORK/../before.xwd" "$PROGRAM_WORK/../before.png" "$wx" "$wy" "$ww" "$wh"
  xdotool windowmove "$box" "$((wx + 10))" "$((wy + 10))"
  for ((i = 0; i < E2E_TIMEOUT * 4; i++)); do
    e2e_picture "$PROGRAM_WORK/../over.xwd"
    window_part "$PROGRAM_WORK/../over.xwd" "$PROGRAM_WORK/../over.png" "$wx" "$wy" "$ww" "$wh"
    cmp -s "$PROGRAM_WORK/../before.png" "$PROGRAM_WORK/../over.png" || break
    sleep 0.25
  done
  cmp -s "$PROGRAM_WORK/../before.png" "$PROGRAM_WORK/../over.png" &&
    e2e_fail "the box did not go over the window"
  xdotool windowmove "$box" "$((wx + ww + 20))" "$wy"
  for ((i = 0; i < E2E_TIMEOUT * 4; i++)); do
    e2e_picture "$PROGRAM_WORK/../after.xwd"
    window_part "$PROGRAM_WORK/../after.xwd" "$PROGRAM_WORK/../after.png" "$wx" "$wy" "$ww" "$wh"
    cmp -s "$PROGRAM_WORK/../before.png" "$PROGRAM_WORK/../after.png" && { same=1; break; }
    sleep 0.25
  done
  [ -n "$same" ] || e2e_fail "the window did not repaint what the box uncovered"
  [ -n "$(_e2e_find_window "Please wait")" ] || e2e_fail "the save ended before the checks"
  "$E2E_WINDOW_PING" "$wid" "$E2E_TIMEOUT" ||
    e2e_fail "the window did not answer the desktop's ping after it repainted"

  e2e_answer_box "$box" "Please wait" Escape
  e2e_expect_eq "the file after the save was given up" "0 0" "$(tr -d '\r' <"$PROGRAM_WORK/eq.dat")"
  e2e_expect_eq "hidden files after the save was given up" "" \
    "$(find "$PROGRAM_WORK" -name '.eq.dat.*')"

  stop_pid "$holder"
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/eq.dat"
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(head -n 1 "$PROGRAM_WORK/eq.dat" | tr -d '\r')" = "1.000000000 1.000000000" ] && break
    sleep 0.05
  done
  e2e_expect_eq "band 1 as saved once the lock was let go" "1.000000000 1.000000000" \
    "$(head -n 1 "$PROGRAM_WORK/eq.dat" | tr -d '\r')"
  e2e_expect_eq "the other name" "$(cat "$PROGRAM_WORK/eq.dat")" "$(cat "$PROGRAM_WORK/player.dat")"
  [ -z "$(_e2e_find_window "Error")" ] || e2e_fail "a save reported an error"
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

# The program is told to end (SIGTERM, as a session's end does) while its save waits for another
# program's lock: it ends with exit code 0, as it does with a box up, and the save,
# given up, has changed nothing.
case_told_to_end_while_a_save_waits() {
  local wid dialog
  e2e_start_program
  wid="$(e2e_wait_window "$TITLE")"
  printf '0 0\r\n' >"$PROGRAM_WORK/eq.dat"
  ln "$PROGRAM_WORK/eq.dat" "$PROGRAM_WORK/player.dat"
  hold_lock "$PROGRAM_WORK/eq.dat"
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/eq.dat"
  e2e_wait_window "Please wait" >/dev/null
  kill -TERM "$PROGRAM_PID"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
  e2e_expect_eq "the file" "0 0" "$(tr -d '\r' <"$PROGRAM_WORK/eq.dat")"
  e2e_expect_eq "hidden files" "" "$(find "$PROGRAM_WORK" -name '.eq.dat.*')"
}

e2e_main "$@"
