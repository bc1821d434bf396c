# shellcheck shell=bash
# End-to-end harness on Wayland: drives the real program binary natively on a private headless
# sway compositor, the way a user of a Wayland desktop would, through a virtual keyboard (wtype),
# a virtual pointer (e2e_wayland_pointer), pictures of the output (grim) and the compositor's
# view of its windows (swaymsg -t get_tree).
#
# A test script defines one function per case, named case_<name>, sources this file and ends with
#   wl_main "$@"
# like the X11 scripts of harness.sh, whose general helpers (e2e_fail, e2e_expect_eq,
# e2e_wait_exit, e2e_wait_file, e2e_files_in) work here too. Every case gets its own compositor,
# and every process a case starts is stopped by PID when it ends, pass or fail.
#
# sway refuses to run as root, so when the tests run as root the compositor, the input tools and
# the program run as the unprivileged user "nobody" (setpriv), with a runtime folder, a HOME and a
# working folder of their own that that user owns. Nothing of the caller's environment reaches
# them: they start from an empty one.
#
# Helpers, failing the case with a message when they cannot do their job:
#   wl_start_program [VAR=value...] [-- ARG...]
#                                 start the program natively on the compositor (QT_QPA_PLATFORM
#                                 wayland) in a fresh empty folder with a fresh HOME; sets
#                                 PROGRAM_PID, PROGRAM_WORK, PROGRAM_HOME, PROGRAM_LOG
#   wl_windows                    the program's windows as the compositor sees them, one a line,
#                                 bottom to top: "TITLE|APP_ID|X|Y|WIDTH|HEIGHT|FOCUSED" with the
#                                 content's place on the output
#   wl_wait_window TITLE [SECONDS]  print the line of wl_windows of a window TITLE once it shows
#   wl_wait_no_window TITLE [SECONDS]
#   wl_wait_focus TITLE           wait until the window TITLE has the keyboard focus
#   wl_keys KEY...                press keys (xkb names; "ctrl+s" holds Ctrl) on the focused window
#   wl_type TEXT [MS]             type a text, MS milliseconds a key (10 unless given)
#   wl_pointer move X Y | down | up   the pointer, in output pixels
#   wl_click X Y                  left click at X,Y of the output
#   wl_picture PATH               a picture of the whole output, as PPM
#   wl_kill_compositor            end the compositor at once (SIGKILL)

# shellcheck source=SCRIPTDIR/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

WL_SIZE="${WL_SIZE:-1280x1024}"
WL_DIR=""
SWAY_PID=""

# Under root, what runs a command as the session's user; nothing otherwise.
WL_AS_USER=()
if [ "$(id -u)" = 0 ]; then
  WL_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --)
fi

# Runs a command as the session's user, in an empty environment but for the given settings.
_wl_as_user() {
  "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The same for a process started in the background, as `(_wl_exec_as_user ...) &`: the subshell
# becomes the process, so that $! is its PID, by which it is stopped.
_wl_exec_as_user() {
  # The pointer's commands are the harness's alone.
  [ -n "${WL_POINTER_FD:-}" ] && exec {WL_POINTER_FD}>&-
  exec "${WL_AS_USER[@]}" env -i PATH=/usr/bin:/bin "$@"
}

# The settings that reach the compositor's clients: its socket and the user's folders.
_wl_client_env() {
  echo "HOME=$WL_DIR/home" "XDG_RUNTIME_DIR=$WL_DIR/runtime" "WAYLAND_DISPLAY=$WL_DISPLAY" \
    "SWAYSOCK=$WL_SWAYSOCK"
}

_wl_user_dir() {
  mkdir -p "$1"
  [ "$(id -u)" = 0 ] && chown nobody:nogroup "$1"
  chmod 700 "$1"
}

_wl_require_tools() {
  local tool
  for tool in sway swaymsg wtype grim python3 setpriv; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (run ./scripts/deps)"
  done
  [ -x "${E2E_WAYLAND_POINTER:-}" ] || e2e_fail "E2E_WAYLAND_POINTER names no pointer program (libwayland-dev; run ./scripts/deps)"
}

# Under root the session's user must be able to run the program and the pointer and read the
# leak checker's list, but the build tree may lie under a folder only root may enter (a clone in
# a `mktemp -d` folder is 0700). The case then runs copies from its own session folder, which
# that user may enter; the copies change nothing else, as the program finds nothing beside itself.
_wl_reachable_copies() {
  WL_PROGRAM="$E2E_PROGRAM"
  WL_POINTER="$E2E_WAYLAND_POINTER"
  WL_LSAN_SUPPRESSIONS="$_e2e_dir/lsan_suppressions.txt"
  [ ${#WL_AS_USER[@]} -eq 0 ] && return 0
  mkdir -m 755 "$WL_DIR/bin"
  if ! install -m 755 "$E2E_PROGRAM" "$WL_DIR/bin/larkspur-eq" ||
    ! install -m 755 "$E2E_WAYLAND_POINTER" "$WL_DIR/bin/wayland-pointer" ||
    ! install -m 644 "$_e2e_dir/lsan_suppressions.txt" "$WL_DIR/bin/lsan_suppressions.txt"; then
    e2e_fail "could not copy the program where the session's user may run it"
  fi
  WL_PROGRAM="$WL_DIR/bin/larkspur-eq"
  WL_POINTER="$WL_DIR/bin/wayland-pointer"
  WL_LSAN_SUPPRESSIONS="$WL_DIR/bin/lsan_suppressions.txt"
}

# Starts sway headless on an output of WL_SIZE, without Xwayland (the program must not reach an X
# server behind the test's back), then the idle keyboard and the pointer.
wl_session_start() {
  WL_DIR="$(mktemp -d "${TMPDIR:-/tmp}/wlsession.XXXXXX")"
  cleanup_push "rm -rf '$WL_DIR'"
  chmod 755 "$WL_DIR"
  XSESSION_DIR="$WL_DIR" # where harness.sh's helpers keep their scratch files
  _wl_user_dir "$WL_DIR/runtime"
  _wl_user_dir "$WL_DIR/home"
  _wl_reachable_copies
  local width="${WL_SIZE%x*}" height="${WL_SIZE#*x}"
  # A request to activate a window with a valid token focuses and raises it, as on GNOME and
  # Plasma (sway's own default only marks the window urgent).
  cat >"$WL_DIR/sway.conf" <<EOF_CONF
xwayland disable
output HEADLESS-1 resolution $WL_SIZE position 0 0
focus_follows_mouse no
focus_on_window_activation focus
EOF_CONF
  chmod 644 "$WL_DIR/sway.conf"
  (_wl_exec_as_user HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_DIR/runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WL_DIR/sway.conf") \
    >"$WL_DIR/sway.log" 2>&1 </dev/null &
  SWAY_PID=$!
  cleanup_push "stop_pid $SWAY_PID"
  local i socket="" ipc=""
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    socket="$(cd "$WL_DIR/runtime" && find . -maxdepth 1 -type s -name 'wayland-*' | head -n 1)"
    ipc="$(cd "$WL_DIR/runtime" && find . -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)"
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    _pid_gone "$SWAY_PID" && break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ -z "$ipc" ]; then
    e2e_fail "sway did not start: $(tail -n 5 "$WL_DIR/sway.log")"
  fi
  WL_DISPLAY="${socket#./}"
  WL_SWAYSOCK="$WL_DIR/runtime/${ipc#./}"
  # shellcheck disable=SC2046 # the settings are words on purpose
  _wl_as_user $(_wl_client_env) swaymsg -q -t get_version ||
    e2e_fail "sway does not answer: $(tail -n 5 "$WL_DIR/sway.log")"

  # A seat without a keyboard gives no client the keyboard focus: one idle virtual keyboard holds
  # it for the whole case (the keys themselves come from wtype runs of their own).
  # shellcheck disable=SC2046
  (_wl_exec_as_user $(_wl_client_env) wtype -s 86400000) >"$WL_DIR/wtype.log" 2>&1 </dev/null &
  cleanup_push "stop_pid $!"

  mkfifo "$WL_DIR/pointer.in"
  # shellcheck disable=SC2046
  (_wl_exec_as_user $(_wl_client_env) "$WL_POINTER" "$width" "$height") \
    <"$WL_DIR/pointer.in" >"$WL_DIR/pointer.out" 2>"$WL_DIR/pointer.log" &
  cleanup_push "stop_pid $!"
  exec {WL_POINTER_FD}>"$WL_DIR/pointer.in"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    grep -q '^ready$' "$WL_DIR/pointer.out" && break
    sleep 0.1
  done
  grep -q '^ready$' "$WL_DIR/pointer.out" ||
    e2e_fail "no virtual pointer: $(cat "$WL_DIR/pointer.log")"
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    [ "$(_wl_swaymsg -t get_seats | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["capabilities"])')" = 3 ] && return 0
    sleep 0.1
  done
  e2e_fail "the seat has no keyboard and pointer"
}

_wl_swaymsg() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) swaymsg "$@"
}

wl_start_program() {
  _e2e_new_run "$@"
  local settings=("${_e2e_settings[@]}") arguments=("${_e2e_arguments[@]}")
  _wl_user_dir "$PROGRAM_WORK"
  _wl_user_dir "$PROGRAM_HOME"
  chmod 755 "$PROGRAM_WORK" # the test reads what the program saves
  # shellcheck disable=SC2046
  (cd "$PROGRAM_WORK" && _wl_exec_as_user $(_wl_client_env) HOME="$PROGRAM_HOME" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=wayland \
    LSAN_OPTIONS="suppressions=$WL_LSAN_SUPPRESSIONS:print_suppressions=0" \
    "${settings[@]}" "$WL_PROGRAM" "${arguments[@]}") >"$PROGRAM_LOG" 2>&1 </dev/null &
  PROGRAM_PID=$!
  cleanup_push "stop_pid $PROGRAM_PID"
}

wl_windows() {
  _wl_swaymsg -t get_tree | python3 "$_e2e_dir/wayland_tree.py" "$PROGRAM_PID"
}

# harness.sh's e2e_wait_window and e2e_wait_no_window find the program's windows through these
# two; here they ask the compositor.
_e2e_find_window() {
  wl_windows | awk -F'|' -v t="$1" '$1 == t' | tail -n 1
}

_e2e_window_titles() {
  wl_windows | cut -d'|' -f1 | paste -sd, -
}

wl_wait_window() {
  e2e_wait_window "$@"
}

wl_wait_no_window() {
  e2e_wait_no_window "$@"
}

wl_wait_focus() {
  local title="$1" i
  for ((i = 0; i < E2E_TIMEOUT * 10; i++)); do
    wl_windows | awk -F'|' -v t="$title" '$1 == t && $7 == "focused" { found = 1 } END { exit !found }' &&
      return 0
    sleep 0.1
  done
  e2e_fail "window '$title' does not get the focus; windows: $(wl_windows | tr '\n' ';')"
}

# wtype's own words for a chord: -M holds a modifier, -k presses a key by its xkb name.
wl_keys() {
  local key args=()
  for key in "$@"; do
    local modifiers=() name="$key" modifier
    while [[ "$name" == *+?* ]]; do
      modifiers+=("${name%%+*}")
      name="${name#*+}"
    done
    for modifier in "${modifiers[@]}"; do args+=(-M "$modifier"); done
    args+=(-k "$name")
    for modifier in "${modifiers[@]}"; do args+=(-m "$modifier"); done
  done
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) wtype -d 30 "${args[@]}" ||
    e2e_fail "wtype could not press $*"
  # Each wtype run is a keyboard of its own that goes when it ends; a moment for the client to have
  # taken the keys before the next one comes.
  sleep 0.2
}

wl_type() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) wtype -d "${2:-10}" -- "$1" || e2e_fail "wtype could not type '$1'"
  sleep 0.2
}

wl_pointer() {
  local before
  before="$(wc -l <"$WL_DIR/pointer.out")"
  echo "$*" >&"$WL_POINTER_FD"
  local i
  for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
    [ "$(wc -l <"$WL_DIR/pointer.out")" -gt "$before" ] && return 0
    sleep 0.05
  done
  e2e_fail "the virtual pointer did not take '$*': $(cat "$WL_DIR/pointer.log")"
}

wl_click() {
  wl_pointer move "$1" "$2"
  wl_pointer down
  wl_pointer up
}

wl_picture() {
  # shellcheck disable=SC2046
  _wl_as_user $(_wl_client_env) grim -t ppm - >"$1" || e2e_fail "grim could not take a picture"
}

wl_kill_compositor() {
  kill -KILL "$SWAY_PID"
}

# harness.sh's e2e_main runs the case in this session instead of an X one.
_e2e_start_session() {
  _wl_require_tools
  wl_session_start
}

wl_main() {
  e2e_main "$@"
}
