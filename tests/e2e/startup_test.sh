#!/usr/bin/env bash
# How the program starts: nothing on its command line changes what it does, and it writes
# nothing on standard output or standard error, even where the toolkit would warn about its
# environment.
# shellcheck disable=SC2119 # the harness's helpers take optional arguments
# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "$0")/harness.sh"
# What the program prints by default is what these cases are about.
E2E_TOOLKIT_WORDS=default

readonly TITLE="larkspur equalizer"

# Starts the program with the given settings and arguments, checks that its window comes up on
# the X server as always, closes it and checks the quiet end.
start_and_close() {
  local what="$1" wid
  shift
  e2e_start_program "$@"
  wid="$(e2e_wait_window "$TITLE")"
  e2e_expect_eq "client area ($what)" "830x414" "$(e2e_client_size "$wid")"
  e2e_close_window "$wid"
  e2e_wait_exit
  e2e_expect_eq "exit code ($what)" 0 "$PROGRAM_STATUS"
  e2e_expect_eq "output on stdout and stderr ($what)" "" "$(cat "$PROGRAM_LOG")"
  e2e_expect_eq "files written ($what)" "" "$(e2e_files_in "$PROGRAM_WORK")"
}

case_arguments_change_nothing() {
  # Each of these would change the toolkit's platform, display, size, title or layout if the
  # toolkit saw it.
  start_and_close "toolkit options" -- -platform offscreen -display :999 -geometry 100x100+0+0 \
    -qwindowtitle other -reverse -style windows
  start_and_close "a file name" -- "$XSESSION_DIR/no-such.dat"
}

case_quiet_without_runtime_dir() {
  # The toolkit warns on standard error when XDG_RUNTIME_DIR is not set.
  start_and_close "XDG_RUNTIME_DIR empty" XDG_RUNTIME_DIR=
}

e2e_main "$@"
