#!/usr/bin/env bash
# What Orca says, key by key, of the program or of a plain Qt window (e2e_plain_sliders), as
# figures to compare: not a test, it asserts nothing and waits for speech to settle after each key.
#   bash tests/e2e/orca_transcript.sh build/dev/src/app/larkspur-eq program
#   bash tests/e2e/orca_transcript.sh build/dev/tests/e2e/e2e_plain_sliders plain
# Prints one line a step: the keys, then what Orca said in quotes.
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"
# shellcheck source=SCRIPTDIR/orca.sh
source "$(dirname "$0")/orca.sh"

# Waits until Orca has said something and then nothing more for a second (at most 6 seconds).
settle() {
  local count last i quiet=0
  last="$(orca_said | wc -l)"
  for ((i = 0; i < 60 && quiet < 10; i++)); do
    sleep 0.1
    count="$(orca_said | wc -l)"
    if [ "$count" != "$last" ] || [ "$count" = 0 ]; then
      quiet=0
      last="$count"
    else
      quiet=$((quiet + 1))
    fi
  done
}

report() {
  local step="$1" line text=""
  while IFS= read -r line; do
    text+="\"$line\" "
  done < <(orca_said)
  printf '%-22s -> %s\n' "$step" "${text:-(nothing)}"
}

step() {
  local wid="$1"
  shift
  orca_mark
  e2e_keys "$wid" "$@"
  settle
  report "$*"
}

# Keys to whichever window has the focus (a dialog).
step_focused() {
  orca_mark
  xdotool key --clearmodifiers "$@"
  settle
  report "$* (in the dialog)"
}

play() {
  local title="$1" wid
  orca_start
  orca_mark
  e2e_start_program
  wid="$(e2e_wait_window "$title")"
  settle
  report "(window appears)"
  step "$wid" Up
  step "$wid" Up
  step "$wid" Prior
  step "$wid" Next
  step "$wid" Down
  step "$wid" ctrl+z
  step "$wid" shift+F10
  step "$wid" Down
  step "$wid" Escape
  step "$wid" Tab
  step "$wid" shift+Tab
  step "$wid" ctrl+s
  step_focused Escape
  step "$wid" Up
}

case_program() {
  play "larkspur equalizer"
}

case_plain() {
  play "plain sliders"
}

e2e_main "$@"
