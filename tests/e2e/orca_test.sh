#!/usr/bin/env bash
# What a blind user hears: the Orca screen reader itself, on the case's own session and AT-SPI
# buses, listening to the real program driven by keys. Its speech is read from its debug output
# (orca.sh); a case waits for each expected utterance rather than for a fixed time, and where
# nothing else may be said it checks the whole run of utterances up to a later one: Orca speaks
# the program's events in the order they come, so an utterance that should not be there shows
# up before the next expected one.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"
# The toolkit tells the accessibility bus of every key and waits for an answer, which a busy
# screen reader may not give in time; the key then goes on as usual. A screen reader also asks the
# toolkit's bridge for what it does not offer (Orca 48: a value's text, a window's destruction)
# and for objects of a dialog that has gone, which the bridge says it cannot find (or tells of
# text changes of one that has gone).
E2E_TOOLKIT_EXPECTED=("^QSpiApplication::(keyEventError|notifyKeyboardListenerCallback)"
  "^qt\.accessibility\.atspi: (AtSpiAdaptor::[a-zA-Z]+ does not implement |Could not find accessible on path: |Received text event for invalid interface|Subscription string not handled: )")
# shellcheck source=SCRIPTDIR/orca.sh
source "$(dirname "$0")/orca.sh"

readonly TITLE="larkspur equalizer"
# What Orca says of the first slider when it takes the focus at start: its name, role and value,
# then its description, which carries the unit.
readonly FIRST_SLIDER="Left channel, band 1 slider 0."

# Orca first, then the program, as on a user's desktop; returns once the start-up announcement
# has reached the focused slider, with the mark before it.
start() {
  orca_start
  orca_mark
  e2e_start_program "$@"
  WID="$(e2e_wait_window "$TITLE")"
  orca_wait_say "0 dB."
}

# Presses KEY... and checks that Orca says exactly the lines of EXPECTED, nothing before them.
keys_say_exactly() {
  local expected="$1"
  shift
  orca_mark
  e2e_keys "$WID" "$@"
  orca_expect_said "after $*" "$expected"
}

case_start_up() {
  start
  orca_expect_said "the start-up announcement" "$TITLE frame.
Left Channel panel.
$FIRST_SLIDER
0 dB."
}

# Every change by the keys is said once, with its sign and unit, and never as a bare number.
case_slider_value_changes() {
  start
  local rows=("Up|+1 dB" "Up|+2 dB" "Prior|+7 dB" "Next|+2 dB" "Down|+1 dB" "Next|-4 dB"
    "Next|-9 dB" "Next|-12 dB" "End|" "Prior|-7 dB" "Prior|-2 dB" "Up|-1 dB" "Up|0 dB")
  local row key text
  for row in "${rows[@]}"; do
    IFS="|" read -r key text <<<"$row"
    # A key that does nothing (End) is checked by the next one: nothing is said before it.
    [ -z "$text" ] && {
      e2e_keys "$WID" "$key"
      continue
    }
    keys_say_exactly "$text" "$key"
  done
}

# A muted band's slider says so, at the change of the mute and at every value change after it.
case_muted_slider() {
  start
  keys_say_exactly "+1 dB" Up
  keys_say_exactly "+2 dB" Up
  keys_say_exactly "+3 dB" Up
  # The mute box toggled by an assistive tool: the focus stays on the slider.
  orca_mark
  /usr/bin/python3 "$(dirname "$0")/atspi_client.py" "$PROGRAM_PID" action \
    "Mute left channel, band 1" Toggle || e2e_fail "AT-SPI: Toggle on the mute box"
  orca_expect_said "after muting" "+3 dB, muted"
  keys_say_exactly "+4 dB, muted" Up
  keys_say_exactly "+3 dB, muted" Down
}

# Undo and redo of key steps say the value they go back to.
case_undo_and_redo() {
  start
  keys_say_exactly "+1 dB" Up
  keys_say_exactly "+2 dB" Up
  keys_say_exactly "+7 dB" Prior
  orca_keys_say "$WID" "0 dB" ctrl+z
  orca_keys_say "$WID" "+7 dB" ctrl+shift+z
}

# A mute box, reached by Tab: its name, role and state, then its new state on Space; the lock
# box likewise.
case_mute_and_lock_boxes() {
  start
  local tabs=()
  for ((i = 1; i < 32; i++)); do tabs+=(Tab); done
  orca_keys_say "$WID" "Left channel, band 32 slider 0." "${tabs[@]}"
  keys_say_exactly "Mute left channel, band 1 check box not checked." Tab
  keys_say_exactly "checked" space
  keys_say_exactly "not checked" space
  orca_keys_say "$WID" "Mute left channel, band 32 check box not checked." "${tabs[@]}"
  keys_say_exactly "Lock right/left check box checked." Tab
  keys_say_exactly "not checked" space
}

# The band menu opens as a menu: its first entry, highlighted, then the next one on Down; no
# window announced in between. Escape goes back to the slider, announced once as Orca announces
# the focus coming back into a window: the window's name, the group, the slider.
case_band_menu() {
  start
  keys_say_exactly "Set to 0 dB." shift+F10
  keys_say_exactly "Reset band 1." Down
  # The window's name first: Orca 43 says it alone as the focus comes back, Orca 48 with its role.
  orca_mark
  e2e_keys "$WID" Escape
  orca_wait_say "0 dB."
  local said
  said="$(orca_said)"
  local back
  back="$(head -n 1 <<<"$said")"
  case "$back" in
    "$TITLE" | "$TITLE frame") ;;
    *) e2e_fail "after Escape: the window's name first; Orca said:"$'\n'"$said" ;;
  esac
  e2e_expect_eq "after Escape" "Left Channel panel"$'\n'"Left channel, band 1 slider 0"$'\n'"0 dB" \
    "$(tail -n +2 <<<"$said")"
  keys_say_exactly "+1 dB" Up
  # An entry chosen: the menu closes, the slider is announced and its new value said.
  orca_mark
  e2e_keys "$WID" shift+F10
  orca_wait_say "Set to 0 dB."
  e2e_keys "$WID" Return
  orca_wait_say "0 dB"
  # The window is not announced as at start: at most once, in the words of the focus coming back
  # (which Orca 48 gives the start-up words too).
  said="$(orca_said)"
  [ "$(grep -cx -e "$TITLE" -e "$TITLE frame" <<<"$said")" -le 1 ] ||
    e2e_fail "the window announced again after the menu; Orca said:"$'\n'"$said"
  [ "$back" != "$TITLE" ] || orca_not_said "$TITLE frame."
}

# The Save dialog is announced by its title; Escape brings the focus back to the slider.
case_save_dialog() {
  start
  orca_mark
  e2e_keys_for_window "$WID" "Save file as..." ctrl+s >/dev/null
  orca_wait_say "Save file as... dialog Files of type:"
  orca_wait_say "File name: text."
  orca_mark
  e2e_keys "$(e2e_wait_window "Save file as...")" Escape
  e2e_wait_no_window "Save file as..."
  orca_wait_say "$FIRST_SLIDER"
  keys_say_exactly "+1 dB" Up
}

# Tab in the name field moves on, suggestion or none: Orca does not speak the greyed rest of a
# name that the letters typed begin, so Tab must not depend on it. Typing "e" beside eq.dat, Tab
# takes Orca to the next control and Return saves "e"; eq.dat stays as it was (before: Tab took
# the suggestion, stayed in the field, and Return replaced eq.dat).
case_tab_in_the_name_field() {
  start
  printf 'kept' >"$PROGRAM_WORK/eq.dat"
  orca_mark
  local dialog
  dialog="$(e2e_keys_for_window "$WID" "Save file as..." ctrl+s)"
  orca_wait_say "File name: text."
  xdotool type --window "$dialog" --delay 100 e
  orca_mark
  e2e_keys "$dialog" Tab
  orca_wait_say_start "DAT $(orca_role COMBO_BOX)"
  e2e_keys "$dialog" Return
  e2e_wait_no_window "Save file as..."
  e2e_wait_file "$PROGRAM_WORK/e"
  e2e_expect_eq "eq.dat after the save" "kept" "$(cat "$PROGRAM_WORK/eq.dat")"
}

# The box of a file that cannot be read takes the focus on its Yes button, and Orca says so. (Orca
# 43 announces the box as "alert Critical Error." when it is not busy with the file dialog's
# events, and does not read the box's text by itself; the text is the name of the box's label.)
case_critical_error_box() {
  start
  local bad="$PROGRAM_WORK/bad.dat" dialog button
  button="$(orca_role PUSH_BUTTON)"
  printf 'abc 1.0\r\n' >"$bad"
  dialog="$(e2e_keys_for_window "$WID" "Open file..." ctrl+o)"
  e2e_choose_file "$dialog" "Open file..." "$bad"
  orca_mark
  e2e_wait_window "Critical Error" >/dev/null
  orca_wait_say "Yes $button."
  # The window may be announced as the file dialog closes, before the box opens (Orca 48 is
  # quick to); once the box is up, nothing of the window is.
  local since_box
  since_box="$(orca_said | sed -n '/^alert Critical Error/,$p')"
  ! grep -qxF -- "$(_orca_plain <<<"$FIRST_SLIDER")" <<<"$since_box" ||
    e2e_fail "Orca read the window while the box was up; it said:"$'\n'"$(orca_said)"
}

e2e_main "$@"
