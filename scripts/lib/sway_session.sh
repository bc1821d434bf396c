# shellcheck shell=bash
# A private Wayland session for the benchmarks: sway on its headless backend with the pixman
# renderer and without Xwayland, as the Wayland end-to-end cases start it
# (tests/e2e/wayland_harness.sh), every window floating and borderless, so that a window's content
# lies exactly where `move position` puts it. Stopped by PID when the script ends (cleanup.sh).
#
#   source scripts/lib/sway_session.sh
#   sway_session_start        # exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK, HOME; sets
#                             # SWAY_PID, SWAY_SESSION_DIR and SWAY_SESSION_USER
#
# sway refuses to run as root: under root it runs as the user "nobody" (setpriv), in folders that
# user owns, and SWAY_SESSION_USER names that user, so that the programs measured run as the same
# user as the compositor (the measuring tools take it as --user). Empty otherwise.

_sway_session_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=SCRIPTDIR/cleanup.sh
source "$_sway_session_lib_dir/cleanup.sh"

SWAY_SESSION_SIZE="${SWAY_SESSION_SIZE:-1280x1024}"
SWAY_SESSION_TIMEOUT="${SWAY_SESSION_TIMEOUT:-20}"

_sway_session_fail() {
  echo "sway session: $*" >&2
  [ -s "$SWAY_SESSION_DIR/sway.log" ] && tail -n 20 "$SWAY_SESSION_DIR/sway.log" >&2
  return 1
}

_sway_session_dir() {
  mkdir -p "$1"
  [ -n "$SWAY_SESSION_USER" ] && chown "$SWAY_SESSION_USER:" "$1"
  chmod 700 "$1"
}

sway_session_start() {
  local tool
  for tool in sway swaymsg; do
    command -v "$tool" >/dev/null || {
      echo "sway session: $tool is not installed (run ./scripts/deps)" >&2
      return 1
    }
  done
  SWAY_SESSION_USER=""
  local as_user=()
  if [ "$(id -u)" = 0 ]; then
    SWAY_SESSION_USER=nobody
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all --)
  fi
  SWAY_SESSION_DIR="$(mktemp -d "${TMPDIR:-/tmp}/swaysession.XXXXXX")"
  cleanup_push "rm -rf '$SWAY_SESSION_DIR'"
  chmod 755 "$SWAY_SESSION_DIR"
  _sway_session_dir "$SWAY_SESSION_DIR/runtime"
  _sway_session_dir "$SWAY_SESSION_DIR/home"
  cat >"$SWAY_SESSION_DIR/sway.conf" <<EOF_CONF
xwayland disable
output HEADLESS-1 resolution $SWAY_SESSION_SIZE position 0 0 scale 1
focus_follows_mouse no
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
EOF_CONF
  chmod 644 "$SWAY_SESSION_DIR/sway.conf"
  ("${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_SESSION_DIR/home" \
    XDG_RUNTIME_DIR="$SWAY_SESSION_DIR/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$SWAY_SESSION_DIR/sway.conf") \
    >"$SWAY_SESSION_DIR/sway.log" 2>&1 </dev/null &
  SWAY_PID=$!
  cleanup_push "stop_pid $SWAY_PID"
  local i socket="" ipc=""
  for ((i = 0; i < SWAY_SESSION_TIMEOUT * 10; i++)); do
    socket="$(cd "$SWAY_SESSION_DIR/runtime" && find . -maxdepth 1 -type s -name 'wayland-*' | head -n 1)"
    ipc="$(cd "$SWAY_SESSION_DIR/runtime" && find . -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)"
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    _pid_gone "$SWAY_PID" && break
    sleep 0.1
  done
  [ -n "$socket" ] && [ -n "$ipc" ] || _sway_session_fail "sway did not start" || return 1
  export XDG_RUNTIME_DIR="$SWAY_SESSION_DIR/runtime"
  export WAYLAND_DISPLAY="${socket#./}"
  export SWAYSOCK="$SWAY_SESSION_DIR/runtime/${ipc#./}"
  export HOME="$SWAY_SESSION_DIR/home"
  unset DISPLAY
  swaymsg -q -t get_version || _sway_session_fail "sway does not answer" || return 1
}
