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
  [ "$(id -u)" = 0 ] || {
    echo "needs root to plant a link of another user; case passed over"
    return 0
  }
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

e2e_main "$@"
