# shellcheck shell=bash
# A stack of clean-up commands that runs when the sourcing script ends, however it ends
# (normal exit, `set -e` failure, Ctrl-C, kill). Scripts that start background processes
# push a command that stops exactly those processes, by their PID, so nothing outlives them.
#
#   source scripts/lib/cleanup.sh
#   some_daemon & cleanup_push "stop_pid $!"
#
# The commands run in reverse order (last started, first stopped). Sourcing twice is harmless.

if [ -z "${_CLEANUP_SH_LOADED:-}" ]; then
  _CLEANUP_SH_LOADED=1
  _cleanup_commands=()

  cleanup_push() {
    _cleanup_commands+=("$1")
  }

  # Sends TERM to one process, waits up to two seconds for it, then KILLs it. Works for
  # children of this shell (reaped with wait) and for other processes (polled).
  stop_pid() {
    local pid="$1" i
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || {
      wait "$pid" 2>/dev/null
      return 0
    }
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 20; i++)); do
      _pid_gone "$pid" && break
      sleep 0.1
    done
    _pid_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  }

  # True once the process no longer runs: gone, or a zombie waiting to be reaped.
  _pid_gone() {
    local state
    state=$(awk '{ sub(/^.*\) /, ""); print $1 }' "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
  }

  _cleanup_run() {
    local status=$? i
    trap - EXIT INT TERM HUP
    for ((i = ${#_cleanup_commands[@]} - 1; i >= 0; i--)); do
      eval "${_cleanup_commands[i]}" || true
    done
    _cleanup_commands=()
    exit "$status"
  }

  trap _cleanup_run EXIT
  # A signal ends the script through EXIT, so the stack runs exactly once.
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
fi
