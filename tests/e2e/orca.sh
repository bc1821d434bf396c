# shellcheck shell=bash
# The Orca screen reader for end-to-end cases, sourced after harness.sh: what a blind user hears
# of the program, read from Orca's own debug output, where every utterance is logged whether a
# synthesizer speaks it or not (_orca_utterances reads the forms of Orca 43 to 48). Orca runs without one: its speech server factory is
# left empty in its own preferences folder, so it never asks speech-dispatcher to start (it would
# otherwise spawn one on the first utterance), and no braille or sound either.
#
#   orca_start                  start the AT-SPI bus (if the case has not) and Orca on it, with a
#                               preferences folder, HOME and debug file in the case's folder; wait
#                               until Orca has said that it is on. Start it before the program,
#                               as a user's desktop does.
#   orca_mark                   what Orca says from now on is what the next waits look at
#   orca_wait_say TEXT [SECONDS]  wait until Orca has said TEXT (one whole utterance) since the
#                               mark; fails with what it said instead
#   orca_wait_say_start TEXT [SECONDS]  the same for an utterance that begins with TEXT
#   orca_said                   print the utterances since the mark, one a line (in the form
#                               that Orca's releases share, _orca_plain)
#   orca_keys_say WID TEXT KEY...  mark, press keys and wait for TEXT
#   orca_expect_said WHAT EXPECTED  EXPECTED (utterances, one a line) is exactly what Orca said
#                               since the mark; waits for the last line first
#   orca_not_said TEXT          fail if Orca said TEXT since the mark
#   orca_role ROLE              the words Orca says for an AT-SPI role it has no name of its own
#                               for (PUSH_BUTTON: "push button" or "button")
#
# Orca refuses to start while another Orca of the same user runs, which it finds with
# `pgrep -u UID -x orca`; cases run in parallel, each with its own Orca on its own buses, so
# Orca finds a pgrep that answers "none" first on its PATH. The real Orca is started unchanged.

ORCA_DIR=""
_orca_mark=0

_orca_debug_file() {
  echo "$ORCA_DIR/debug.out"
}

# The utterances, one a line, in order: the text between the quotes of each SPEECH OUTPUT line,
# which Orca ends with the voice it speaks in, in the forms its releases write:
#   HH:MM:SS.micro - SPEECH OUTPUT: 'text'{voice}             Orca 43 (Debian 12)
#   HH:MM:SS.micro - SPEECH OUTPUT: 'text' voice=name{voice}  Orca 43, a voice other than the default
#   HH:MM:SS.micro - SPEECH OUTPUT: 'text' {voice}            Orca 48 (Debian 13)
# and "None" for the voice where the utterance names none. Orca writes the lines from one thread
# with the line complete, so a partly written file never yields a partial utterance (the last line
# is only taken once its voice, after the closing quote, is there). A line of a form not known
# here yields nothing, and the wait that looked for it says what Orca wrote instead.
_orca_utterances() {
  [ -f "$(_orca_debug_file)" ] || return 0
  sed -En "s/^[0-9:.]+ - SPEECH OUTPUT: '(.*)'( voice=[A-Za-z_-]+)? ?(\\{.*\\}|None)\$/\\1/p" \
    "$(_orca_debug_file)" | _orca_plain
}

# Utterances (and what a case expects) in the form that Orca's releases share, so that a case
# compares what the program gives Orca to say, not how a release phrases it:
# - without the full stop at the end, which Orca 43 puts after most utterances as a pause and
#   Orca 48 after fewer;
# - without the "N percent" that Orca 48 says after a value (its share of the range, by Orca's
#   own reckoning).
_orca_plain() {
  sed -E 's/ -?[0-9]+ percent(\.?)$/\1/; s/\.$//'
}

# The name under which Orca speaks a role that it has no words of its own for: at-spi2-core's
# name of the role (ROLE: an Atspi.Role member, PUSH_BUTTON), which at-spi2-core's releases
# change ("push button" up to 2.54, "button" from 2.56).
orca_role() {
  /usr/bin/python3 -c 'import sys, gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
name = getattr(Atspi, "role_get_localized_name", Atspi.role_get_name)  # 2.46 has no localized one
print(name(getattr(Atspi.Role, sys.argv[1])))' "$1" ||
    e2e_fail "AT-SPI knows no role $1"
}

# The lines of Orca's debug output that tell speech, for a failure's message: when the reading
# above finds none, these show the form that Orca wrote.
_orca_speech_lines() {
  [ -f "$(_orca_debug_file)" ] || return 0
  grep -F "SPEECH OUTPUT" "$(_orca_debug_file)" | tail -n 5
}

orca_start() {
  e2e_require_tools orca
  [ "$E2E_ACCESSIBILITY" = 1 ] || e2e_start_accessibility_bus
  ORCA_DIR="$XSESSION_DIR/orca"
  local prefs="$ORCA_DIR/prefs" home="$ORCA_DIR/home" bin="$ORCA_DIR/bin"
  mkdir -p "$prefs" "$home" "$bin"
  printf '#!/bin/sh\nexit 1\n' >"$bin/pgrep"
  chmod +x "$bin/pgrep"
  # A complete set of preferences, so that Orca takes this for a configured user and not a first
  # start: no speech server, key echo off (the cases listen to what the program says, not to the
  # keys), no braille, no sounds.
  cat >"$prefs/user-settings.conf" <<'EOF_PREFS'
{
  "general": {
    "enableSpeech": true,
    "speechServerFactory": "",
    "speechServerInfo": null,
    "enableKeyEcho": false,
    "enableBraille": false,
    "enableSound": false,
    "enableTutorialMessages": false,
    "firstStart": false,
    "profile": ["Default", "default"],
    "activeProfile": ["Default", "default"],
    "startingProfile": ["Default", "default"]
  },
  "pronunciations": {},
  "keybindings": {},
  "profiles": {
    "default": {
      "profile": ["Default", "default"]
    }
  }
}
EOF_PREFS
  # Orca writes its debug file through a block buffer: without a line buffer an utterance would
  # reach the file only with the next few kilobytes of log, seconds later or never.
  cat >"$prefs/orca-customizations.py" <<'EOF_CUSTOM'
import orca.debug

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF_CUSTOM
  PATH="$bin:$PATH" HOME="$home" GSETTINGS_BACKEND=memory \
    orca --user-prefs "$prefs" --debug-file "$(_orca_debug_file)" \
    >"$ORCA_DIR/output.log" 2>&1 </dev/null &
  local pid=$!
  cleanup_push "stop_pid $pid"
  ORCA_PID=$pid
  _orca_mark=0
  orca_wait_say "Screen reader on."
  grep -q "SPEECH: Not available" "$(_orca_debug_file)" ||
    e2e_fail "Orca found a speech server; it should run without one"
}

orca_mark() {
  _orca_mark="$(_orca_utterances | wc -l)"
}

orca_said() {
  _orca_utterances | tail -n +"$((_orca_mark + 1))"
}

orca_wait_say() {
  _orca_wait_utterance whole "$@"
}

# As orca_wait_say, for an utterance that begins with TEXT: Orca 48 adds a combo box's value
# after its role ("DAT combo box DAT"), where Orca 43 ends with the role.
orca_wait_say_start() {
  _orca_wait_utterance start "$@"
}

# whole|start TEXT [SECONDS]
_orca_wait_utterance() {
  local text timeout="${3:-$E2E_TIMEOUT}" i
  text="$(_orca_plain <<<"$2")"
  for ((i = 0; i < timeout * 10; i++)); do
    orca_said | awk -v mode="$1" -v t="$text" '
      (mode == "whole" && $0 == t) || (mode == "start" && index($0, t) == 1) { found = 1 }
      END { exit !found }' && return 0
    [ -n "${ORCA_PID:-}" ] && ! _e2e_pid_alive "$ORCA_PID" &&
      e2e_fail "Orca ended while waiting for '$text': $(tail -n 5 "$ORCA_DIR/output.log")"
    sleep 0.1
  done
  local said
  said="$(orca_said)"
  [ -n "$said" ] || [ "$_orca_mark" != 0 ] ||
    said="(nothing read; Orca's last speech lines:)"$'\n'"$(_orca_speech_lines)"
  e2e_fail "Orca did not say '$text' within ${timeout}s; it said:"$'\n'"$said"
}

orca_keys_say() {
  local wid="$1" text="$2"
  shift 2
  orca_mark
  e2e_keys "$wid" "$@"
  orca_wait_say "$text"
}

orca_expect_said() {
  local what="$1" expected="$2"
  orca_wait_say "$(tail -n 1 <<<"$expected")"
  e2e_expect_eq "$what" "$(_orca_plain <<<"$expected")" "$(orca_said)"
}

orca_not_said() {
  local text
  text="$(_orca_plain <<<"$1")"
  ! orca_said | grep -qxF -- "$text" ||
    e2e_fail "Orca said '$text', which it should not; it said:"$'\n'"$(orca_said)"
}
