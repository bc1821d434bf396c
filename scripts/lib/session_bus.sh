# shellcheck shell=bash
# A private D-Bus session bus, as every desktop session has one: without it Qt looks for a way to
# start one in the middle of its start-up, which no user's desktop ever makes it do.
#
#   source scripts/lib/session_bus.sh
#   session_bus_start    # exports DBUS_SESSION_BUS_ADDRESS; the bus stops when the script ends
#   session_bus_start USER   # the bus of another user's session (a tool run as root measuring
#                            # programs that run as USER, next to a compositor that runs as USER)
#
# The bus listens on a socket in a fresh private directory and is stopped by its PID (cleanup.sh).

_session_bus_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=SCRIPTDIR/cleanup.sh
source "$_session_bus_lib_dir/cleanup.sh"

session_bus_start() {
  command -v dbus-daemon >/dev/null || {
    echo "session bus: dbus-daemon is not installed (run ./scripts/deps)" >&2
    return 1
  }
  local dir as_user=()
  dir="$(mktemp -d "${TMPDIR:-/tmp}/session-bus.XXXXXX")"
  cleanup_push "rm -rf '$dir'"
  if [ -n "${1:-}" ]; then
    chown "$1:" "$dir"
    as_user=(setpriv "--reuid=$1" "--regid=$(id -g "$1")" --clear-groups --inh-caps=-all --)
  fi
  local addressfile="$dir/address"
  : >"$addressfile"
  # The daemon writes its address once it accepts connections.
  "${as_user[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" --print-address=3 \
    3>"$addressfile" >"$dir/dbus.log" 2>&1 </dev/null &
  SESSION_BUS_PID=$!
  cleanup_push "stop_pid $SESSION_BUS_PID"
  local i address=""
  for ((i = 0; i < 200; i++)); do
    address="$(head -n 1 "$addressfile")"
    [ -n "$address" ] && break
    _pid_gone "$SESSION_BUS_PID" && break
    sleep 0.05
  done
  if [ -z "$address" ]; then
    echo "session bus: dbus-daemon did not start" >&2
    cat "$dir/dbus.log" >&2
    return 1
  fi
  export DBUS_SESSION_BUS_ADDRESS="$address"
}
