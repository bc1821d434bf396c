#!/usr/bin/env bash
# The end-to-end harness's readers of what differs between Debian releases, on hand-made input,
# so that each release's forms are checked on every release, not only where that tool is
# installed: Orca's speech lines as Orca 43 and 48 write them (tests/e2e/orca.sh), and whether a
# missing program skips a case (its package is not in the release) or fails it (harness.sh),
# with apt's answers played by a stand-in apt-cache.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
e2e="$here/../e2e"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- Orca's speech: each row is a line of Orca's debug output and the utterance read from it
# ("-" where none may be read).
speech_rows=(
  "14:02:03.123456 - SPEECH OUTPUT: 'Screen reader on.'{'family': {'name': 'en'}}|Screen reader on"
  "14:02:03.123456 - SPEECH OUTPUT: 'Band 5' voice=uppercase{'average-pitch': 7.0}|Band 5"
  "14:02:03.123456 - SPEECH OUTPUT: 'Screen reader on.' {'established': False, 'rate': 50}|Screen reader on"
  "14:02:03.123456 - SPEECH OUTPUT: 'Left channel, band 1 slider 0 0 percent.' {'rate': 50}|Left channel, band 1 slider 0"
  "14:02:03.123456 - SPEECH OUTPUT: '-12 dB' None|-12 dB"
  "14:02:03.123456 - SPEECH OUTPUT: 'It's -3 dB, muted.' {'rate': 50}|It's -3 dB, muted"
  # A line still being written, and lines that are not speech, give nothing.
  "14:02:03.123456 - SPEECH OUTPUT: 'Left chan|-"
  "14:02:03.123456 - SPEECH OUTPUT: 'Left channel'|-"
  "14:02:03.123456 - SPEECH: Speak 'Left channel' acss: None|-"
)
(
  # shellcheck disable=SC2317 # called by orca.sh
  e2e_fail() {
    echo "e2e_fail: $*" >&2
    exit 1
  }
  # shellcheck source=tests/e2e/orca.sh
  source "$e2e/orca.sh"
  ORCA_DIR="$work/orca"
  mkdir -p "$ORCA_DIR"
  for row in "${speech_rows[@]}"; do
    line="${row%|*}" expected="${row##*|}"
    [ "$expected" = "-" ] && expected=""
    printf '%s\n' "$line" >"$ORCA_DIR/debug.out"
    got="$(_orca_utterances)"
    [ "$got" = "$expected" ] || echo "FAIL: from \"$line\": expected \"$expected\", read \"$got\""
  done
) >"$work/speech.out"
if [ -s "$work/speech.out" ]; then
  cat "$work/speech.out"
  failures=$((failures + $(wc -l <"$work/speech.out")))
fi

# --- A missing program: rows of what apt knows (lists: the release's package lists are there or
# not; candidate: the package's candidate version, "-" for a package apt has never heard of) and
# the case's end (77 skipped, 1 failed).
mkdir -p "$work/bin"
cat >"$work/bin/apt-cache" <<'EOF'
#!/bin/sh
# apt-cache policy [PACKAGE], as the row says.
if [ "$#" -eq 1 ]; then
  echo "Package files:"
  echo " 100 /var/lib/dpkg/status"
  [ "$ROW_LISTS" = yes ] && echo "     release o=Debian,a=stable,n=trixie,l=Debian,c=main,b=amd64"
  exit 0
fi
[ "$ROW_CANDIDATE" = "-" ] && exit 0
echo "$2:"
echo "  Installed: (none)"
echo "  Candidate: $ROW_CANDIDATE"
EOF
chmod +x "$work/bin/apt-cache"
tool_rows=(
  "yes|-|77"             # the release has no such package: skipped, with the reason
  "yes|(none)|77"        # known, but nothing to install in this release: skipped
  "yes|48.0-1|1"         # the release has it and it is not installed: a failure
  "no|-|1"               # apt has no package lists: nothing is known, nothing is excused
)
for row in "${tool_rows[@]}"; do
  IFS="|" read -r lists candidate expected <<<"$row"
  status=0
  out="$(ROW_LISTS="$lists" ROW_CANDIDATE="$candidate" PATH="$work/bin:$PATH" bash -c '
    source "$1/harness.sh"
    E2E_TOOL_PACKAGES[larkspur-no-such-tool]=larkspur-no-such-package
    e2e_require_tools sh larkspur-no-such-tool
    echo "passed"' - "$e2e" 2>&1)" || status=$?
  [ "$status" = "$expected" ] ||
    fail "lists $lists, candidate $candidate: expected exit $expected, got $status: $out"
  if [ "$expected" = 77 ] && ! grep -q "this release has no package larkspur-no-such-package" <<<"$out"; then
    fail "lists $lists, candidate $candidate: the skip does not say why: $out"
  fi
done

[ "$failures" -eq 0 ] && echo "all ${#speech_rows[@]} speech rows and ${#tool_rows[@]} tool rows hold"
[ "$failures" -eq 0 ]
