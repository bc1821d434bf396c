#!/usr/bin/env bash
# The main window as a screen reader meets it: through the real AT-SPI bus, read with pyatspi, in
# the case's own session bus with the AT-SPI bus launcher. What a blind user hears of each
# control, how a value reaches them after a change, and that an assistive tool's actions (Toggle,
# Press, setting a value) act as the user's own: they reach the band settings and the saved file.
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

readonly TITLE="larkspur equalizer"
CLIENT="$(dirname "$0")/atspi_client.py"
readonly CLIENT
readonly NEUTRAL="1.000000000 1.000000000"

# Debian's python3, which has pyatspi, whatever python3 comes first on PATH.
atspi() {
  /usr/bin/python3 "$CLIENT" "$PROGRAM_PID" "$@" || e2e_fail "AT-SPI: $*"
}

start() {
  e2e_start_accessibility_bus
  e2e_start_program
  WID="$(e2e_wait_window "$TITLE")"
}

factor() {
  LC_ALL=C awk -v p="$1" 'BEGIN { printf "%.9f", 10 ^ (p / 10) }'
}

case_window_and_band_controls() {
  start
  local tree expected band channel
  tree="$(atspi tree)"
  expected="$XSESSION_DIR/expected"
  {
    echo "frame|$TITLE"
    for channel in left right; do
      for ((band = 1; band <= 32; band++)); do
        echo "slider|${channel^} channel, band $band"
        echo "check box|Mute $channel channel, band $band"
      done
    done
    echo "check box|Lock right/left"
    echo "push button|Save"
    echo "push button|Load"
    echo "push button|Reset"
  } | sort >"$expected"
  # Every control of the list is there with its role and name (group boxes and labels besides).
  local missing
  missing="$(comm -23 "$expected" <(cut -d'|' -f1,2 <<<"$tree" | sort -u))"
  [ -z "$missing" ] || e2e_fail "missing on the AT-SPI bus:"$'\n'"$missing"$'\n'"tree:"$'\n'"$tree"
  e2e_expect_eq "frames" 1 "$(grep -c '^frame|' <<<"$tree")"
  e2e_expect_eq "the lock box's state" "check box|Lock right/left|checked,focusable,enabled" \
    "$(grep '^check box|Lock' <<<"$tree")"
  # At start the first slider has the focus, and it says what it stands at.
  e2e_expect_eq "the focused control" "slider|Left channel, band 1" \
    "$(grep 'focused' <<<"$tree" | cut -d'|' -f1,2)"
  atspi expect "Left channel, band 1" description "0 dB"
  atspi expect "Mute left channel, band 1" checked false
}

# Keys on the focused slider: the value and its text reach the screen reader after each change,
# announced as it happens, and the lock's copy says the same; a muted band's slider says so.
case_slider_value_text_after_keys() {
  start
  # What a screen reader reads of the slider and its mute box, before and after (in the log).
  atspi show "Left channel, band 1"
  atspi show "Mute left channel, band 1"
  atspi announced "Left channel, band 1" "+1 dB" -- \
    xdotool key --window "$WID" --clearmodifiers Up
  e2e_keys "$WID" Up Prior
  atspi expect "Left channel, band 1" value 7
  atspi expect "Left channel, band 1" description "+7 dB"
  atspi expect "Right channel, band 1" description "+7 dB"
  e2e_keys "$WID" Next Next Next Down
  atspi expect "Left channel, band 1" description "-9 dB"
  atspi announced "Left channel, band 1" "-9 dB, muted" -- \
    /usr/bin/python3 "$CLIENT" "$PROGRAM_PID" action "Mute left channel, band 1" Toggle
  atspi expect "Left channel, band 1" description "-9 dB, muted"
  atspi expect "Right channel, band 1" description "-9 dB, muted"
  atspi show "Left channel, band 1"
  atspi show "Mute left channel, band 1"
}

# Toggle on mute boxes and on the lock box and a value set on a slider reach the band settings:
# the saved file holds them.
case_actions_reach_the_saved_file() {
  start
  # Lock on: band 3 set on the left, band 7 muted on the left; both channels follow.
  atspi set-value "Left channel, band 3" 5
  atspi expect "Right channel, band 3" value 5
  atspi action "Mute left channel, band 7" Toggle
  atspi expect "Mute right channel, band 7" checked true
  # The lock off through its Toggle: band 9 moves on the left only, band 12 is muted on the right
  # only.
  atspi action "Lock right/left" Toggle
  atspi expect "Lock right/left" checked false
  atspi set-value "Left channel, band 9" -4
  atspi expect "Left channel, band 9" description "-4 dB"
  atspi action "Mute right channel, band 12" Toggle
  atspi expect "Mute right channel, band 12" checked true
  # Two Toggles in a row are two clicks: band 20 ends unmuted.
  atspi action "Mute left channel, band 20" Toggle
  atspi action "Mute left channel, band 20" Toggle
  atspi expect "Mute left channel, band 20" checked false
  atspi expect "Right channel, band 9" value 0

  local path="$PROGRAM_WORK/bands.dat" dialog
  e2e_keys "$WID" ctrl+s
  dialog="$(e2e_wait_window "Save file as...")"
  e2e_choose_file "$dialog" "Save file as..." "$path"
  e2e_wait_file "$path"
  local expected=() band line
  for ((band = 1; band <= 32; band++)); do
    case "$band" in
      3) line="$(factor 5) $(factor 5)" ;;
      7) line="0.000000000 0.000000000" ;;
      9) line="$(factor -4) 1.000000000" ;;
      12) line="1.000000000 0.000000000" ;;
      *) line="$NEUTRAL" ;;
    esac
    expected+=("$line")
  done
  e2e_expect_eq "the saved bands" "$(printf '%s\r\n' "${expected[@]}")" "$(cat "$path")"
}

# Press on the buttons: Reset flattens every band; Save brings up its dialog.
case_press_on_buttons() {
  start
  atspi set-value "Right channel, band 30" -7
  atspi action "Mute left channel, band 2" Toggle
  atspi expect "Left channel, band 30" value -7
  atspi action "Reset" Press
  atspi expect "Left channel, band 30" value 0
  atspi expect "Right channel, band 30" description "0 dB"
  atspi expect "Mute left channel, band 2" checked false
  atspi action "Save" Press
  local dialog
  dialog="$(e2e_wait_window "Save file as...")"
  [ -n "$dialog" ] || e2e_fail "no dialog after Press on Save"
}

e2e_main "$@"
