#!/usr/bin/env bash
# Save and Load through the real file dialog, and what the user meets when a loaded file holds a
# number that cannot be read: the "Critical Error" box, the window going on after No with the
# bands read so far applied, the "Exception occured" report after Yes and the end with exit code
# 0. Every case runs under the plain C locale and under a German one, whose decimal separator is
# a comma: the equalizer file uses "." under both.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"

readonly TITLE="larkspur equalizer"
readonly LOCALES=(C.UTF-8 de_DE.UTF-8)
readonly NEUTRAL="1.000000000 1.000000000"

# The factor of slider position $1 as the program writes it: 10^(p/10) with nine decimals.
factor() {
  LC_ALL=C awk -v p="$1" 'BEGIN { printf "%.9f", 10 ^ (p / 10) }'
}

# Writes an equalizer file from lines given as arguments, each ended by CR LF.
write_lines() {
  local path="$1" line
  shift
  for line in "$@"; do printf '%s\r\n' "$line"; done >"$path"
}

# The 32 band lines that leave every band as it starts.
neutral_lines() {
  local band
  for ((band = 1; band <= 32; band++)); do echo "$NEUTRAL"; done
}

save_as() {
  local wid="$1" path="$2" dialog
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_choose_file "$dialog" "Save file as..." "$path"
  e2e_wait_file "$path"
}

load_from() {
  local wid="$1" path="$2" dialog
  dialog="$(e2e_keys_for_window "$wid" "Open file..." ctrl+o)"
  e2e_choose_file "$dialog" "Open file..." "$path"
}

# Fails unless FILE holds exactly the given lines, each ended by CR LF.
expect_lines() {
  local what="$1" path="$2"
  shift 2
  local expected="$XSESSION_DIR/expected"
  write_lines "$expected" "$@"
  cmp -s "$expected" "$path" ||
    e2e_fail "$what: $path differs from the expected lines:$(diff <(od -c "$expected") <(od -c "$path") | head -n 10)"
}

expect_quiet() {
  e2e_expect_eq "output on stdout and stderr ($1)" "" "$(cat "$PROGRAM_LOG")"
}

# A file whose first nine bands are set (band 3 muted), whose tenth line starts with "abc" and
# whose other bands would be set if they were read. Sets BAD_FILE and FIRST_NINE (the lines that
# a save shows for bands 1 to 9 once they are applied).
write_bad_file() {
  local band line
  FIRST_NINE=()
  for ((band = 1; band <= 9; band++)); do
    if [ "$band" = 3 ]; then
      line="0.000000000 0.000000000"
    else
      line="$(factor $((band - 5))) $(factor $((band - 5)))"
    fi
    FIRST_NINE+=("$line")
  done
  local rest=()
  for ((band = 11; band <= 32; band++)); do rest+=("$(factor 6) $(factor 6)"); done
  BAD_FILE="$PROGRAM_WORK/bad.dat"
  write_lines "$BAD_FILE" "# bands 1 to 9, then a line that is not a number" "${FIRST_NINE[@]}" \
    "abc $(factor 6)" "${rest[@]}"
}

# Opens BAD_FILE in the running program and checks the "Critical Error" box; prints its id.
load_bad_file() {
  local wid="$1" box text first
  load_from "$wid" "$BAD_FILE"
  box="$(e2e_wait_window "Critical Error")"
  text="$(e2e_box_text "$box" "Critical Error")"
  first="$(sed -n 4p <<<"$text")"
  [[ "$first" =~ ^\'abc\'\ is\ not\ a\ legal\ floating\ point\ value\ at\ \$([0-9A-F]{8})\ !$ ]] ||
    e2e_fail "first line of the box: '$first'"
  # The address is the raising code's offset in the executable: addr2line names its source line.
  local where
  where="$(addr2line -e "$E2E_PROGRAM" "0x${BASH_REMATCH[1]}")"
  [[ "$where" =~ /src/.+\.(cpp|h):[0-9]+ ]] || e2e_fail "address ${BASH_REMATCH[1]} is at '$where'"
  e2e_expect_eq "second line of the box" "Terminate program ?" "$(sed -n 5p <<<"$text")"
  e2e_expect_eq "buttons of the box" "Yes   No" "$(sed -n 7p <<<"$text")"
  echo "$box"
}

case_save_writes_the_initial_bands() {
  local locale wid neutral
  mapfile -t neutral < <(neutral_lines)
  for locale in "${LOCALES[@]}"; do
    e2e_use_locale "$locale"
    e2e_start_program LC_ALL="$locale"
    wid="$(e2e_wait_window "$TITLE")"
    save_as "$wid" "$PROGRAM_WORK/initial.dat"
    expect_lines "saved at start ($locale)" "$PROGRAM_WORK/initial.dat" "${neutral[@]}"
    e2e_close_window "$wid"
    e2e_wait_exit
    e2e_expect_eq "exit code ($locale)" 0 "$PROGRAM_STATUS"
    expect_quiet "$locale"
  done
}

case_bad_number_answered_no() {
  # locale | how the user answers No
  local rows=("C.UTF-8|Escape" "de_DE.UTF-8|alt+n")
  local row locale key wid box band
  for row in "${rows[@]}"; do
    IFS="|" read -r locale key <<<"$row"
    e2e_use_locale "$locale"
    e2e_start_program LC_ALL="$locale"
    wid="$(e2e_wait_window "$TITLE")"
    write_bad_file
    box="$(load_bad_file "$wid")"
    e2e_answer_box "$box" "Critical Error" "$key"

    # The window goes on, with the bands read before the failure applied and the rest as before.
    local after=("${FIRST_NINE[@]}")
    for ((band = 10; band <= 32; band++)); do after+=("$NEUTRAL"); done
    save_as "$wid" "$PROGRAM_WORK/after-no.dat"
    expect_lines "bands after No ($locale)" "$PROGRAM_WORK/after-no.dat" "${after[@]}"

    # A second Load of a good file works.
    local good=()
    for ((band = 1; band <= 32; band++)); do
      if [ $((band % 8)) = 0 ]; then
        good+=("0.000000000 0.000000000")
      else
        good+=("$(factor $((band % 25 - 12))) $(factor $((band % 25 - 12)))")
      fi
    done
    write_lines "$PROGRAM_WORK/good.dat" "${good[@]}"
    load_from "$wid" "$PROGRAM_WORK/good.dat"
    save_as "$wid" "$PROGRAM_WORK/after-good.dat"
    expect_lines "bands after loading a good file ($locale)" "$PROGRAM_WORK/after-good.dat" \
      "${good[@]}"

    e2e_close_window "$wid"
    e2e_wait_exit
    e2e_expect_eq "exit code ($locale)" 0 "$PROGRAM_STATUS"
    expect_quiet "$locale"
  done
}

case_bad_number_answered_yes() {
  local locale wid box report text
  for locale in "${LOCALES[@]}"; do
    e2e_use_locale "$locale"
    e2e_start_program LC_ALL="$locale"
    wid="$(e2e_wait_window "$TITLE")"
    write_bad_file
    box="$(load_bad_file "$wid")"
    # Yes is the default button.
    e2e_answer_box "$box" "Critical Error" Return
    report="$(e2e_wait_window "Exception occured")"
    text="$(e2e_box_text "$report" "Exception occured")"
    [[ "$(sed -n 4p <<<"$text")" =~ ^Exception\ occured:\ \'abc\'\ is\ not\ a\ legal\ floating\ point\ value\ at\ \$[0-9A-F]{8}$ ]] ||
      e2e_fail "first line of the report: '$(sed -n 4p <<<"$text")'"
    e2e_expect_eq "last line of the report" "Program is terminated." "$(sed -n 5p <<<"$text")"
    e2e_expect_eq "buttons of the report" "OK" "$(sed -n 7p <<<"$text")"
    e2e_answer_box "$report" "Exception occured" Return
    e2e_wait_exit
    e2e_expect_eq "exit code after the report ($locale)" 0 "$PROGRAM_STATUS"
    e2e_expect_eq "files in the working folder ($locale)" "bad.dat" "$(e2e_files_in "$PROGRAM_WORK")"
    expect_quiet "$locale"
  done
}

# A box that blocks the window belongs to it (WM_TRANSIENT_FOR), and so does the file dialog: the
# window manager keeps the box above the window and gives it the keys when the user clicks the
# window.
case_box_stays_above_its_window() {
  e2e_start_program
  local wid dialog box stack
  wid="$(e2e_wait_window "$TITLE")"
  dialog="$(e2e_keys_for_window "$wid" "Save file as..." ctrl+s)"
  e2e_expect_eq "owner of the file dialog" "$wid" "$(transient_for "$dialog")"
  # Saving into a folder that does not exist ends in the "Error" box.
  e2e_choose_file "$dialog" "Save file as..." "$PROGRAM_WORK/missing/folder/a.dat"
  box="$(e2e_wait_window "Error")"
  e2e_expect_eq "owner of the box" "$wid" "$(transient_for "$box")"
  xdotool mousemove --window "$wid" --sync 600 300 click 1
  sleep 0.5
  # The manager's list of its windows from the bottom of the stack to the top.
  stack="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //; s/,//g')"
  awk -v w="$(printf '0x%x' "$wid")" -v b="$(printf '0x%x' "$box")" '
    { for (i = 1; i <= NF; i++) { if ($i == w) wi = i; if ($i == b) bi = i } }
    END { exit !(wi && bi > wi) }' <<<"$stack" ||
    e2e_fail "the box is not above the window after a click on it: stacking $stack"
  e2e_answer_box "$box" "Error" Return
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code" 0 "$PROGRAM_STATUS"
}

# The window that WID is transient for, as a decimal id, or nothing.
transient_for() {
  local hex
  hex="$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')"
  [ -n "$hex" ] && echo $((hex))
}

e2e_main "$@"
