# shellcheck shell=bash
# A private X session for tests and benchmarks: Xvfb on a free display, optionally the openbox
# window manager, DISPLAY and XAUTHORITY exported, everything stopped by PID when the script ends.
#
# Sourced:
#   source scripts/lib/xsession.sh
#   xsession_start            # Xvfb + openbox
#   xsession_start --no-wm    # Xvfb alone: top-level windows stay direct children of the root
#   xsession_start_wm NAME    # then a window manager of the table below (kwin_x11, mutter, ...)
#   ... DISPLAY is set; the session is stopped when the script exits (see cleanup.sh) ...
#
# Run as a command, like xvfb-run:
#   scripts/lib/xsession.sh [--no-wm] -- command [args...]
#
# The display number comes from Xvfb itself (-displayfd), so parallel sessions never collide and
# no number is guessed. Access needs a fresh cookie, so other users' clients cannot connect.
# Failing to start is an error, never a reason to skip: callers get a non-zero status and the
# server's log on stderr.

_xsession_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=SCRIPTDIR/cleanup.sh
source "$_xsession_lib_dir/cleanup.sh"

XSESSION_SCREEN="${XSESSION_SCREEN:-1280x1024x24}"
XSESSION_TIMEOUT="${XSESSION_TIMEOUT:-20}" # seconds to wait for the server and the manager

_xsession_fail() {
  echo "xsession: $*" >&2
  local log
  for log in "$XSESSION_DIR"/*.log; do
    [ -s "$log" ] || continue
    echo "---- $(basename "$log") ----" >&2
    tail -n 30 "$log" >&2
  done
  return 1
}

# Starts the session and exports DISPLAY and XAUTHORITY. Sets XSESSION_DIR (scratch space that
# lives as long as the session), XVFB_PID and, with a window manager, WM_PID.
xsession_start() {
  local with_wm=1
  case "${1:-}" in
    --no-wm) with_wm=0 ;;
    "") ;;
    *)
      echo "xsession_start: unknown option $1" >&2
      return 2
      ;;
  esac
  local tool
  for tool in Xvfb xauth xprop; do
    command -v "$tool" >/dev/null || {
      echo "xsession: $tool is not installed (run ./scripts/deps)" >&2
      return 1
    }
  done

  XSESSION_DIR="$(mktemp -d "${TMPDIR:-/tmp}/xsession.XXXXXX")"
  cleanup_push "rm -rf '$XSESSION_DIR'"

  # The server reads every cookie in its -auth file whatever display it names, so the cookie can
  # be put there before the display number is known; clients get it under the real number below.
  local cookie
  cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  local auth="$XSESSION_DIR/Xauthority"
  : >"$auth"
  xauth -q -f "$auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || _xsession_fail "xauth failed" || return 1

  local displayfile="$XSESSION_DIR/display"
  : >"$displayfile"
  Xvfb -displayfd 3 -screen 0 "$XSESSION_SCREEN" -nolisten tcp -auth "$auth" -noreset \
    3>"$displayfile" >"$XSESSION_DIR/xvfb.log" 2>&1 </dev/null &
  XVFB_PID=$!
  cleanup_push "stop_pid $XVFB_PID"

  # Xvfb writes the display number once it accepts connections.
  local i number=""
  for ((i = 0; i < XSESSION_TIMEOUT * 20; i++)); do
    number="$(tr -dc 0-9 <"$displayfile")"
    [ -n "$number" ] && break
    _pid_gone "$XVFB_PID" && break
    sleep 0.05
  done
  [ -n "$number" ] || _xsession_fail "Xvfb did not start" || return 1

  export DISPLAY=":$number"
  export XAUTHORITY="$auth"
  xauth -q -f "$auth" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" ||
    _xsession_fail "xauth failed" || return 1
  xprop -root >/dev/null 2>&1 || _xsession_fail "cannot connect to Xvfb on $DISPLAY" || return 1

  WM_PID=""
  if [ "$with_wm" = 1 ]; then
    xsession_start_wm openbox || return 1
  fi
  return 0
}

# Prints "X Y", where the client area of window WID begins on the screen (the frame around it
# not counted); prints nothing when the window has gone.
xsession_window_origin() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
         END { if (x != "" && y != "") print x, y }'
}

# The window managers that xsession_start_wm knows, and the program each is run as.
declare -A XSESSION_WM_PROGRAMS=(
  [openbox]=openbox [kwin_x11]=kwin_x11 [xfwm4]=xfwm4 [mutter]=mutter [fluxbox]=fluxbox [i3]=i3
)

# Starts window manager NAME (a key of XSESSION_WM_PROGRAMS) on the session's display and waits
# until it has announced itself on the root window; sets WM_PID. Every manager gets a HOME and
# configuration folders of its own under XSESSION_DIR, so nothing of the user's desktop settings
# reaches it: each runs with its own defaults. Managers that talk to the session bus (KWin,
# mutter) use the one of the caller's environment; start that first if it should be a private one.
xsession_start_wm() {
  local name="$1" program
  program="${XSESSION_WM_PROGRAMS[$name]:-}"
  [ -n "$program" ] || {
    echo "xsession: unknown window manager '$name' (known: ${!XSESSION_WM_PROGRAMS[*]})" >&2
    return 2
  }
  command -v "$program" >/dev/null || {
    echo "xsession: $program is not installed (run ./scripts/deps)" >&2
    return 1
  }
  local home="$XSESSION_DIR/wm-home" command=()
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  case "$name" in
    # The system's defaults apply: Alt+F4 closes, windows get a title bar.
    openbox) command=(openbox --sm-disable) ;;
    # Without compositing: the virtual screen has no graphics card to composite with.
    kwin_x11) command=(env KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 --replace) ;;
    xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
    # Settings from memory: the schemas' defaults, nothing written anywhere.
    mutter) command=(env GSETTINGS_BACKEND=memory mutter --x11 --replace --sm-disable) ;;
    # Without its toolbar and slit, which would take a strip of the screen.
    fluxbox) command=(fluxbox -no-toolbar -no-slit) ;;
    # A tiling manager: the program's window floats, as users of i3 have windows of a fixed size
    # float, with the title bar and border i3 gives floating windows; no bar takes a strip of
    # the screen. Without a configuration of its own, i3 would start its set-up wizard.
    i3)
      printf '%s\n' '# i3 config file (v4)' 'for_window [class="^larkspur-eq$"] floating enable' \
        >"$home/config/i3.config"
      command=(i3 -c "$home/config/i3.config")
      ;;
  esac
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    "${command[@]}" >"$XSESSION_DIR/$name.log" 2>&1 </dev/null &
  WM_PID=$!
  cleanup_push "stop_pid $WM_PID"
  # The manager is ready once it has announced itself on the root window.
  local i
  for ((i = 0; i < XSESSION_TIMEOUT * 20; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    _pid_gone "$WM_PID" && break
    sleep 0.05
  done
  _xsession_fail "$name did not start on $DISPLAY"
}

# Prints "LEFT RIGHT TOP BOTTOM", the widths of the frame that the window manager has put around
# window WID. The manager frames a window a moment after it is mapped, and until then the window
# has no _NET_FRAME_EXTENTS: this waits up to SECONDS (default XSESSION_TIMEOUT) for them and
# fails if they do not come.
xsession_frame_extents() {
  local wid="$1" timeout="${2:-$XSESSION_TIMEOUT}" extents i
  for ((i = 0; i < timeout * 10; i++)); do
    # "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 24, 4" once framed, "... not found." before.
    extents="$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null)" || extents=""
    if [[ "$extents" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)$ ]]; then
      echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
      return 0
    fi
    sleep 0.1
  done
  echo "xsession: window $wid has no frame after ${timeout}s" >&2
  return 1
}

# Prints "X Y WIDTH HEIGHT" of the window that the window manager has put window WID into (the
# root's child that holds it), its border included: the frame, for managers that do not say how
# wide their frames are (no _NET_FRAME_EXTENTS). Waits up to SECONDS (default XSESSION_TIMEOUT)
# for the manager to frame the window, and fails if the window is still a child of the root.
xsession_frame_window() {
  local wid="$1" timeout="${2:-$XSESSION_TIMEOUT}" window root parent i
  for ((i = 0; i < timeout * 10; i++)); do
    window="$wid"
    while true; do
      read -r root parent <<<"$(xwininfo -children -id "$window" 2>/dev/null | awk '
        /^ *Root window id:/ { r = $4 } /^ *Parent window id:/ { p = $4 } END { print r, p }')"
      if [ -z "$parent" ] || [ "$parent" = "$root" ]; then
        break
      fi
      window="$parent"
    done
    if [ -n "$parent" ] && [ "$window" != "$wid" ]; then
      xwininfo -id "$window" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } /^ *Border width:/ { b = $NF }
        END { print x - b, y - b, w + 2 * b, h + 2 * b }'
      return 0
    fi
    sleep 0.1
  done
  echo "xsession: window $wid has no frame window after ${timeout}s" >&2
  return 1
}

# Run as a command: start a session, run the command in it, return its status.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  wm_option=""
  while [ "$#" -gt 0 ]; do
    case "$1" in
      --no-wm) wm_option=--no-wm ;;
      --) shift; break ;;
      *) break ;;
    esac
    shift
  done
  if [ "$#" -eq 0 ]; then
    echo "usage: $0 [--no-wm] -- command [args...]" >&2
    exit 2
  fi
  xsession_start $wm_option
  status=0
  "$@" || status=$?
  exit "$status"
fi
