# shellcheck shell=bash
# Names typed into the file dialog's name field at a user's pace (30 ms a key), one table of steps
# for every display server: each step opens Save or Load, types the name over what the field
# offers, as a user does without clearing it, and presses Enter; the file saved must then exist
# under exactly that name with the window's bands, and a file loaded must be the one named.
#
# Sourced after harness.sh or wayland_harness.sh. The caller defines
#   typed_open_dialog TITLE KEY   press KEY (ctrl+s, ctrl+o) in the window until the dialog TITLE
#                                 shows, and wait until it has the focus
#   typed_type TEXT               type TEXT at 30 ms a key, then press Enter
#   typed_keys KEY...             press keys in the window
# and runs typed_names_run once the program's window has the focus, with PROGRAM_WORK and
# PROGRAM_HOME set.

readonly _TYPED_NEUTRAL="1.000000000 1.000000000"

# A file of 32 bands, band 1 at +3 dB, as the program writes it (CR LF).
_typed_source() {
  local band
  printf '%s %s\r\n' "$(LC_ALL=C awk 'BEGIN { printf "%.9f", 10 ^ 0.3 }')" \
    "$(LC_ALL=C awk 'BEGIN { printf "%.9f", 10 ^ 0.3 }')"
  for ((band = 2; band <= 32; band++)); do printf '%s\r\n' "$_TYPED_NEUTRAL"; done
}

_typed_neutral() {
  local band
  for ((band = 1; band <= 32; band++)); do printf '%s\r\n' "$_TYPED_NEUTRAL"; done
}

typed_names_run() {
  local work="$PROGRAM_WORK" home="$PROGRAM_HOME"
  _typed_source >"$work/source.dat"
  # The home holds files on both sides of the one saved, which sorts first among them.
  _typed_neutral >"$home/eq.dat"
  _typed_neutral >"$home/zz.dat"
  mkdir -m 777 "$work/other"
  # action | typed | the file that must then hold the source's bands ("-": none)
  local steps=(
    "load|$work/source.dat|-"
    # A path from the home, saved (the toolkit marked the home in its list and kept the mark) ...
    "save|~/aa.dat|$home/aa.dat"
    # ... the window back to flat (undo takes back the load) ...
    "undo||-"
    # ... and the full path of that file typed over the name that the dialog offers.
    "load|$home/aa.dat|-"
    # A new name that begins an existing one (eq.dat): the field suggests the rest.
    "save|eq|$home/eq"
    "save|$work/other/keys.dat|$work/other/keys.dat"
  )
  local step action typed file
  for step in "${steps[@]}"; do
    IFS="|" read -r action typed file <<<"$step"
    case "$action" in
      save) typed_open_dialog "Save file as..." ctrl+s ;;
      load) typed_open_dialog "Open file..." ctrl+o ;;
      undo)
        typed_keys ctrl+z
        continue
        ;;
    esac
    typed_type "$typed"
    if [ "$action" = save ]; then
      e2e_wait_no_window "Save file as..."
      e2e_wait_file "$file"
      cmp -s "$work/source.dat" "$file" ||
        e2e_fail "$file, saved as '$typed', does not hold the window's bands"
    else
      e2e_wait_no_window "Open file..."
    fi
  done
  # Nothing else made, and the neighbours untouched.
  e2e_expect_eq "files in the home" "$(printf '%s\n' aa.dat eq eq.dat zz.dat)" \
    "$(e2e_files_in "$home")"
  e2e_expect_eq "files in the working folder" "$(printf '%s\n' other other/keys.dat source.dat)" \
    "$(e2e_files_in "$work")"
  cmp -s "$home/eq.dat" <(_typed_neutral) || e2e_fail "eq.dat changed"
  cmp -s "$home/zz.dat" <(_typed_neutral) || e2e_fail "zz.dat changed"
}
