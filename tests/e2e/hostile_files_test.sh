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

e2e_main "$@"
